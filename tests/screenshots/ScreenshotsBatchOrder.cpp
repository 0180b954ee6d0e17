/*
 * Opens the batch order dialog from the Tools menu, photographs it and closes it with its own
 * button. The watch that does the shooting is set up before the menu item is chosen, since the
 * choice does not return while the dialog is open.
 */
#include "ScreenshotsBatchOrder.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/UiDriver.h"

#include "shell/ImageMain.h"

#include <QAction>

namespace orvella::screenshots {

ScreenshotsBatchOrder::ScreenshotsBatchOrder(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsBatchOrder::windowNames()
{
    return {QStringLiteral("batch-order")};
}

void ScreenshotsBatchOrder::shoot()
{
    const QString name = QStringLiteral("batch-order");
    const QString title = QStringLiteral("Batch Order");
    m_run.begin(name);
    // Looked up first so that a missing or disabled item gets its own failure message, apart from
    // an item that opens nothing.
    QAction *item = test::findMenuAction(m_window->getImageMainMenu(),
                                         {QStringLiteral("Tools"), QStringLiteral("Batch Order Tool")});
    if (!item || !item->isEnabled()) {
        m_run.fail(name, QStringLiteral("Tools > \"Batch Order Tool\" is missing or disabled"));
        return;
    }
    // The dialog is modal: the menu item returns only once it is closed again.
    const auto watch = test::whenWindowShows(title, [this, name](QWidget *dialog) {
        screenshotShootAndClose(
            m_run, name, dialog, [](QWidget *shown) { test::clickButton(shown, QStringLiteral("Close")); });
    });
    test::chooseMenuItem(m_window, {QStringLiteral("Tools"), QStringLiteral("Batch Order Tool")});
    // By now the dialog has come and gone or never appeared, so no wait is needed to ask whether
    // the watch fired.
    if (!watch->fired())
        m_run.fail(name, QStringLiteral("Tools > \"Batch Order Tool\" opened no window \"Batch Order\""));
    else if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("\"Batch Order\" did not close by \"Close\""));
}

} // namespace orvella::screenshots
