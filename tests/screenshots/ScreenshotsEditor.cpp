/*
 * Opens the light table's first image on the Edit/Order tab by a double click and shoots the tab,
 * then two windows reached from it. The later shots use the editor the first one brought up, so
 * they run only when it succeeded; otherwise their names are failed in their place. Whatever
 * happened, the light table tab is selected again at the end.
 */
#include "ScreenshotsEditor.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageEditorProxyLoader.h"
#include "editor/ImageNavigation.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "shell/ImageMain.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

namespace {

constexpr int editorShotDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;

} // namespace

ScreenshotsEditor::ScreenshotsEditor(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsEditor::windowNames()
{
    return {QStringLiteral("edit-order"), QStringLiteral("image-information"), QStringLiteral("find-image")};
}

void ScreenshotsEditor::shoot()
{
    // The first shot has recorded its own failure when it returns false, so only the two that
    // depend on it are failed here.
    if (shootEditOrder()) {
        shootImageInformation();
        shootFindImage();
    } else {
        m_run.fail(QStringLiteral("image-information"),
                   QStringLiteral("the Edit/Order tab did not show an image"));
        m_run.fail(QStringLiteral("find-image"), QStringLiteral("the Edit/Order tab did not show an image"));
    }
    showLightTable();
}

// A double click on the light table's first thumbnail opens it on the Edit/Order tab, shot once
// its proxy is painted and its crop mask stands on it.
bool ScreenshotsEditor::shootEditOrder()
{
    const QString name = QStringLiteral("edit-order");
    m_run.begin(name);
    LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    ImageEditor *editor = ImageMain::getImageEditor();
    // Checked first because the cell at row 0 exists only when the table holds an image.
    if (table->getImages().empty() || !editor) {
        m_run.fail(name, QStringLiteral("no image on the light table to edit"));
        return false;
    }
    // An item view takes its mouse events on the viewport, and visualRect() answers in the
    // viewport's coordinates, so the click must go there and not to the table.
    QWidget *cells = table->viewport();
    const QPoint cell = table->visualRect(table->model()->index(0, 0)).center();
    screenshotInLoop([cells, cell] { QTest::mouseDClick(cells, Qt::LeftButton, {}, cell); });
    QTabWidget *tabs = m_window->getTabbedPane();
    const bool shown = test::waitUntil(
        [tabs, editor, table] {
            // Being on the right tab is not enough: the editor must hold the table's selected
            // image, its proxy must be in and the crop mask must exist. The separate test for an
            // image matters because two null pointers would compare equal when nothing is
            // selected.
            return tabs->currentWidget() == editor && editor->getImageData()
                   && editor->getImageData() == table->getSelectedImage()
                   && !editor->getImagePane()->proxyLoader().isPending() && editor->getCropSetCropper();
        },
        editorShotDeadlineMs);
    if (!shown) {
        // The message repeats the state of each condition, so a timeout shows which one was
        // missing. The four texts go into one arg() call, which fills %2 to %5 in a single pass; a
        // percent sign in a tab's title is then not taken for a place marker.
        m_run.fail(
            name,
            QStringLiteral("a double click on the first thumbnail did not show it with its crop mask on "
                           "the Edit/Order tab within %1 s (tab %2, the image %3, its proxy %4, a mask %5)")
                .arg(editorShotDeadlineMs / 1000)
                .arg(tabs->tabText(tabs->currentIndex()),
                     editor->getImageData() == table->getSelectedImage() ? QStringLiteral("shown")
                                                                         : QStringLiteral("not shown"),
                     editor->getImagePane()->proxyLoader().isPending() ? QStringLiteral("pending")
                                                                       : QStringLiteral("in"),
                     editor->getCropSetCropper() ? QStringLiteral("shown") : QStringLiteral("not shown")));
        return false;
    }
    // The pane's smooth rescale follows the first quick paint.
    QTest::qWait(300);
    QCoreApplication::processEvents();
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);
    return true;
}

// The navigation bar's information button opens the window beside the bar; Escape closes it.
void ScreenshotsEditor::shootImageInformation()
{
    const QString name = QStringLiteral("image-information");
    const QString title = QStringLiteral("Image Information");
    m_run.begin(name);
    QPushButton *info = ImageMain::getImageEditor()->getImageNav()->getInfoButton();
    // A hidden or disabled button would swallow the click, and the failure would then look like a
    // window that did not open.
    if (!info || !info->isVisible() || !info->isEnabled()) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab has no usable information button"));
        return;
    }
    // The click is made here, before the helper looks for the window by its title.
    screenshotInLoop([info] { test::click(info); });
    screenshotShootAndEscape(m_run, name, title, QStringLiteral("the information button"));
}

// Ctrl+F on the Edit/Order tab asks for a name; Cancel finds nothing.
void ScreenshotsEditor::shootFindImage()
{
    const QString name = QStringLiteral("find-image");
    const QString title = QStringLiteral("Find Image");
    m_run.begin(name);
    ImageDisplayPane *pane = ImageMain::getImageEditor()->getImagePane();
    // Here the key press is handed to the helper instead of being sent first, since the modal
    // dialog has to be dealt with while the call that opened it is still running.
    screenshotShootModalAndCancel(m_run, name, title, QStringLiteral("Ctrl+F"), [pane] {
        QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    });
}

void ScreenshotsEditor::showLightTable()
{
    // This step has no picture of its own, so a failure is booked on whichever shot the run began
    // last.
    if (!screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel()))
        m_run.fail(m_run.current(), QStringLiteral("the Light Table tab could not be shown again"));
}

} // namespace orvella::screenshots
