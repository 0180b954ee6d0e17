#include "ScreenshotsPrintSummary.h"

#include "ScreenshotRun.h"

#include "support/UiDriver.h"

#include "orderentry/PrintInvoice.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>

namespace orvella::screenshots {

ScreenshotsPrintSummary::ScreenshotsPrintSummary(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsPrintSummary::windowNames()
{
    return {QStringLiteral("print-summary")};
}

void ScreenshotsPrintSummary::shoot()
{
    const QString name = QStringLiteral("print-summary");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    if (!project) {
        m_run.fail(name, QStringLiteral("no project is open"));
        return;
    }
    auto *dialog = new PrintInvoice(m_window, project);
    dialog->open();
    if (test::waitForWindow(QStringLiteral("Print"), ScreenshotRun::WINDOW_DEADLINE_MS) != dialog) {
        m_run.fail(name, QStringLiteral("no window \"Print\" showed"));
        return;
    }
    QCoreApplication::processEvents();
    m_run.save(name, dialog->grab());
    test::clickButton(dialog, QStringLiteral("Close"));
    if (!test::waitForWindowGone(QStringLiteral("Print"), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Print\" did not close by \"Close\""));
}

} // namespace orvella::screenshots
