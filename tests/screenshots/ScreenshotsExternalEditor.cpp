#include "ScreenshotsExternalEditor.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "base/FileUtils.h"
#include "base/settings/SystemPreferences.h"
#include "editor/ImageEditor.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "shell/ImageMain.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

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
    return {QStringLiteral("external-editor-setup"), QStringLiteral("please-wait-opening-image")};
}

void ScreenshotsExternalEditor::shoot()
{
    if (!showFirstImage()) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("the Edit/Order tab did not show an image"));
        return;
    }
    SystemPreferences::setExternalEditorPath(QStringLiteral(""));
    shootFromButton(QStringLiteral("external-editor-setup"), QStringLiteral("External Editor Setup"),
                    QStringLiteral("Close"));

    // A program that starts and ends at once: the question stays open all the same.
    const QString program = QDir::home().filePath(QStringLiteral("bin/photo-editor"));
    QDir().mkpath(QDir::home().filePath(QStringLiteral("bin")));
    if (!FileUtils::writeFile(program, "#!/bin/sh\nexit 0\n")
        || !QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner)) {
        m_run.fail(QStringLiteral("please-wait-opening-image"), QStringLiteral("no program ") + program);
    } else {
        SystemPreferences::setExternalEditorPath(program);
        shootFromButton(QStringLiteral("please-wait-opening-image"), QStringLiteral("Please Wait. Opening Image..."),
                        QStringLiteral("Cancel"));
    }
    SystemPreferences::setExternalEditorPath(QStringLiteral(""));

    QTabWidget *tabs = m_window->getTabbedPane();
    const int lightTable = tabs->indexOf(ImageMain::getLightTablePanel());
    screenshotInLoop([tabs, lightTable] {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(lightTable).center());
    });
    if (!test::waitUntil([tabs, lightTable] { return tabs->currentIndex() == lightTable; }, externalEditorShotDeadlineMs))
        m_run.fail(m_run.current(), QStringLiteral("the Light Table tab could not be shown again"));
}

bool ScreenshotsExternalEditor::showFirstImage()
{
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    ImageEditor *editor = ImageMain::getImageEditor();
    if (table->getImages().empty() || !editor)
        return false;
    m_window->editImage(table->getImages().front());
    return test::waitUntil([editor] { return editor->getImageData() && !editor->isProxyPending(); },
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
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *window) {
        shown = true;
        screenshotShootAndClose(m_run, name, window, [leaveBy](QWidget *open) { test::clickButton(open, leaveBy); });
    });
    screenshotInLoop([button] { test::click(button); });
    if (!test::waitUntil([&shown] { return shown; }, externalEditorShotDeadlineMs)) {
        m_run.fail(name, QStringLiteral("no window \"%1\" within %2 s of the external-editor button")
                             .arg(title)
                             .arg(externalEditorShotDeadlineMs / 1000));
        return;
    }
    if (!test::waitForWindowGone(title, externalEditorShotDeadlineMs))
        m_run.fail(name, QStringLiteral("the window \"%1\" did not close by \"%2\"").arg(title, leaveBy));
}

} // namespace orvella::screenshots
