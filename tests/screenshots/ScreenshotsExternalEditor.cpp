/*
 * Photographs three windows that all start from one toolbar button, by changing the
 * external-editor setting between presses. shoot() must get an image into the editor first,
 * because the later steps use the editor and its image without asking again. Windows are handled
 * by watches armed before the press: a watch shoots its window and leaves it by a button, while
 * the calling method waits for a flag the watch sets. The last shot overwrites the image's
 * original file, so its bytes are held in memory and written back at the end.
 */
#include "ScreenshotsExternalEditor.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "base/FileUtils.h"
#include "base/settings/ImagePreferences.h"
#include "editor/ExternalEditTask.h"
#include "editor/ImageEditor.h"
#include "editor/ImageEditorProxyLoader.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "shell/ImageMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTransform>

namespace orvella::screenshots {

namespace {

constexpr int externalEditorShotDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;

} // namespace

ScreenshotsExternalEditor::ScreenshotsExternalEditor(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsExternalEditor::windowNames()
{
    return {QStringLiteral("external-editor-setup"),
            QStringLiteral("please-wait-opening-image"),
            QStringLiteral("image-sizes-do-not-match")};
}

void ScreenshotsExternalEditor::shoot()
{
    // Everything after this relies on an editor with a loaded image, so a failure here fails all
    // three names at once.
    if (!showFirstImage()) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("the Edit/Order tab did not show an image"));
        return;
    }
    // The setting is changed before the press because the same button leads to a different window
    // depending on it.
    ImagePreferences::setExternalEditorPath(QStringLiteral(""));
    shootFromButton(QStringLiteral("external-editor-setup"), QStringLiteral("External Editor Setup"),
                    QStringLiteral("Close"));

    // A program that starts and ends at once: the question stays open all the same.
    const QString program = QDir::home().filePath(QStringLiteral("bin/photo-editor"));
    QDir().mkpath(QDir::home().filePath(QStringLiteral("bin")));
    // The execute bit is added to the permissions the new file already has, and only once the
    // write succeeded; without it the script could not be started.
    if (!FileUtils::writeFile(program, "#!/bin/sh\nexit 0\n")
        || !QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner)) {
        m_run.fail(QStringLiteral("please-wait-opening-image"), QStringLiteral("no program ") + program);
    } else {
        ImagePreferences::setExternalEditorPath(program);
        shootFromButton(QStringLiteral("please-wait-opening-image"), QStringLiteral("Please Wait. Opening Image..."),
                        QStringLiteral("Cancel"));
        // Runs while the program is still set, since its first window is the same waiting question
        // as in the shot before.
        shootImageSizesDoNotMatch();
    }
    ImagePreferences::setExternalEditorPath(QStringLiteral(""));

    QTabWidget *tabs = m_window->getTabbedPane();
    const int lightTable = tabs->indexOf(ImageMain::getLightTablePanel());
    // The tab is clicked at its centre, as a person would do it, and not selected by a call.
    screenshotInLoop([tabs, lightTable] {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(lightTable).center());
    });
    // No picture of its own belongs to this step, so a failure goes to the one begun last.
    if (!test::waitUntil([tabs, lightTable] { return tabs->currentIndex() == lightTable; }, externalEditorShotDeadlineMs))
        m_run.fail(m_run.current(), QStringLiteral("the Light Table tab could not be shown again"));
}

bool ScreenshotsExternalEditor::showFirstImage()
{
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    ImageEditor *editor = ImageMain::getImageEditor();
    // An empty light table has no front() to edit, so it counts as a failure before editImage is
    // reached.
    if (table->getImages().empty() || !editor)
        return false;
    m_window->editImage(table->getImages().front());
    // Image data alone is not enough: the pane's proxy loader must be idle too, or the shots could
    // start on a half-loaded image. The pane is asked only once there is data.
    return test::waitUntil(
        [editor] { return editor->getImageData() && !editor->getImagePane()->proxyLoader().isPending(); },
        externalEditorShotDeadlineMs);
}

void ScreenshotsExternalEditor::shootFromButton(const QString &name, const QString &title, const QString &leaveBy)
{
    m_run.begin(name);
    auto *button = ImageMain::getImageEditor()->findChild<QToolButton *>(QStringLiteral("externalEditorButton"));
    if (!button || !button->isEnabled()) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab has no usable external-editor button"));
        return;
    }
    bool shown = false;
    // Armed before the click so that the window cannot appear unobserved. The callback refers to
    // locals of this method, so the watch is kept in a local and ends with them.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *window) {
        shown = true;
        screenshotShootAndClose(m_run, name, window, [leaveBy](QWidget *open) { test::clickButton(open, leaveBy); });
    });
    screenshotInLoop([button] { test::click(button); });
    // Waiting for the flag first separates a window that never came from one that came but would
    // not close.
    if (!test::waitUntil([&shown] { return shown; }, externalEditorShotDeadlineMs)) {
        m_run.fail(name, QStringLiteral("no window \"%1\" within %2 s of the external-editor button")
                             .arg(title)
                             .arg(externalEditorShotDeadlineMs / 1000));
        return;
    }
    if (!test::waitForWindowGone(title, externalEditorShotDeadlineMs))
        m_run.fail(name, QStringLiteral("the window \"%1\" did not close by \"%2\"").arg(title, leaveBy));
}

void ScreenshotsExternalEditor::shootImageSizesDoNotMatch()
{
    const QString name = QStringLiteral("image-sizes-do-not-match");
    const QString title = QStringLiteral("Image Sizes Do Not Match");
    m_run.begin(name);
    // Not null here, because showFirstImage() waited for the editor's image data.
    const std::shared_ptr<ImageData> image = ImageMain::getImageEditor()->getImageData();
    const QString original = image->getOriginalFile();
    QFile file(original);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    // An unreadable and an empty original are treated alike. Returning now is harmless, as the
    // file has not been touched yet and there would be nothing to restore it from.
    if (bytes.isEmpty()) {
        m_run.fail(name, QStringLiteral("the original ") + original + QStringLiteral(" could not be read"));
        return;
    }
    bool shown = false;
    // Answers the question if leaving the dialog by "Cancel" raises it; whether it came is not
    // checked.
    const std::unique_ptr<test::WindowWatch> cancelUpdate = test::whenWindowShows(
        QStringLiteral("Cancel Update"), [](QWidget *question) { test::clickButton(question, QStringLiteral("Yes")); });
    // Handles the second window of the chain. The flag is set before anything else, so the wait
    // below does not count the time spent here as a missing window.
    const std::unique_ptr<test::WindowWatch> repair = test::whenWindowShows(title, [&](QWidget *dialog) {
        shown = true;
        QAbstractButton *ok = test::findButton(dialog, QStringLiteral("OK"));
        // An enabled OK is taken as the sign that the picture has arrived. When it stays disabled
        // the failure is noted, but the dialog is still shot and closed so that it does not block
        // the run.
        if (!test::waitUntil([ok] { return ok && ok->isEnabled(); }, externalEditorShotDeadlineMs))
            m_run.fail(name, QStringLiteral("the picture of the original did not come"));
        screenshotShootAndClose(m_run, name, dialog, [](QWidget *open) {
            test::clickButton(open, QStringLiteral("Cancel"));
        });
    });
    // The photographer turns the picture in the outside program, saves it and presses OK.
    const std::unique_ptr<test::WindowWatch> question = test::whenWindowShows(
        QStringLiteral("Please Wait. Opening Image..."), [this, name, original](QWidget *open) {
            // A quarter turn swaps width and height, for example 900 x 600 to 600 x 900, and that
            // difference brings up the size dialog. The turned file must be on disk before OK is
            // pressed.
            const ImageResult<QImage> picture = ImageUtils::getImage(original);
            if (!picture || !ImageUtils::saveJPEG(picture->transformed(QTransform().rotate(90)), original, 0.9f))
                m_run.fail(name, QStringLiteral("the original could not be turned"));
            test::clickButton(open, QStringLiteral("OK"));
        });
    auto *button = ImageMain::getImageEditor()->findChild<QToolButton *>(QStringLiteral("externalEditorButton"));
    screenshotInLoop([button] { test::click(button); });
    if (!test::waitUntil([&shown] { return shown; }, externalEditorShotDeadlineMs))
        m_run.fail(name, QStringLiteral("no window \"%1\" after OK with the original turned").arg(title));
    else if (!test::waitForWindowGone(title, externalEditorShotDeadlineMs))
        m_run.fail(name, QStringLiteral("the window \"%1\" did not close by \"Cancel\"").arg(title));
    // The running edit has to end before the original is put back, or it could still be working on
    // the file.
    if (!test::waitUntil([] { return ExternalEditTask::runningCount() == 0; }, externalEditorShotDeadlineMs))
        m_run.fail(name, QStringLiteral("the round trip did not end"));
    // Writes the saved bytes and does not turn the picture back, which would encode the JPEG once
    // more and change it.
    if (!FileUtils::writeFile(original, bytes))
        m_run.fail(name, QStringLiteral("the original could not be put back"));
}

} // namespace orvella::screenshots
