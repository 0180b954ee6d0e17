/*
 * Takes one picture of the order summary's dialog by driving the main window as a user would.
 * shoot() goes step by step from project to tab to button to dialog, and since each step needs the
 * widget found before it, a miss is recorded under the picture's name and ends the shot. A dialog
 * that does not close is recorded too, but by then its picture is saved.
 */
#include "ScreenshotsPrintSummary.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "orderentry/InvoiceMain.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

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
    InvoiceMain *invoice = m_window->getInvoiceMain();
    if (!ImageMain::getProject() || !invoice) {
        m_run.fail(name, QStringLiteral("no project is open on an Invoicing tab"));
        return;
    }
    // The button is looked up after the invoice has stopped building, so the search does not run
    // over a half-made tab.
    if (!screenshotSelectTab(m_window->getTabbedPane(), invoice)
        || !test::waitUntil([invoice] { return !invoice->isBuilding(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the Invoicing tab could not be shown"));
        return;
    }
    QAbstractButton *button = test::findButton(invoice, QStringLiteral(" Print Order Summary "));
    if (!button) {
        m_run.fail(name, QStringLiteral("the Invoicing tab shows no \" Print Order Summary \""));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget *dialog = test::waitForWindow(QStringLiteral("Print"), ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!dialog) {
        m_run.fail(name, QStringLiteral("\" Print Order Summary \" opened no window \"Print\""));
        return;
    }
    // Handles events still queued from the opening, such as layout and paint, so that the grab
    // shows the finished dialog.
    QCoreApplication::processEvents();
    m_run.save(name, dialog->grab());
    test::clickButton(dialog, QStringLiteral("Close"));
    if (!test::waitForWindowGone(QStringLiteral("Print"), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Print\" did not close by \"Close\""));
}

} // namespace orvella::screenshots
