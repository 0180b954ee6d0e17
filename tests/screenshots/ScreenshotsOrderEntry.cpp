#include "ScreenshotsOrderEntry.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/QuantityEntry.h"

#include "editor/ImageEditor.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

ScreenshotsOrderEntry::ScreenshotsOrderEntry(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsOrderEntry::windowNames()
{
    return {QStringLiteral("edit-order-quantities")};
}

void ScreenshotsOrderEntry::shoot()
{
    const QString name = QStringLiteral("edit-order-quantities");
    m_run.begin(name);
    ImageEditor *editor = ImageMain::getImageEditor();
    ImageOrderQuickDisplay *panel = editor ? editor->getOrderDisplay() : nullptr;
    if (!panel || !screenshotSelectTab(m_window->getTabbedPane(), editor) || !editor->getImageData()) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab did not show an image with its quantities"));
        return;
    }
    const QList<QLineEdit *> fields = panel->findChildren<QLineEdit *>();
    if (fields.isEmpty()) {
        m_run.fail(name, QStringLiteral("the quantities panel shows no rows"));
        return;
    }
    bool typed = false;
    screenshotInLoop([panel, field = fields.front(), &typed] { typed = test::typeQuantity(*panel, field, QStringLiteral("2")); });
    if (!typed || !test::waitUntil([panel] { return !panel->isUpdatePending(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the quantity typed into the first row was not taken"));
        return;
    }
    QCoreApplication::processEvents();
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);
    if (!screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel()))
        m_run.fail(m_run.current(), QStringLiteral("the Light Table tab could not be shown again"));
}

} // namespace orvella::screenshots
