// The order summary reached as a user reaches it: the Invoicing tab's " Print Order Summary ",
// then "Print" in the dialog, printed into a PDF file through the print dialog's seam.

#include "orderentry/InvoiceMain.h"

#include "base/UiUtils.h"
#include "framework/GuiThreadCheck.h"
#include "framework/PrintPreview.h"
#include "project/ProjectWork.h"

#include "editor/ImageEditorFixture.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

class PrintOrderSummaryTest : public test::ImageEditorFixture
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(test::waitUntil([] { return !ProjectWork::isRunning(); }, 60000));
        PrintPreview::setPrintDialog({});
        EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ImageEditorFixture::TearDown();
    }

    // As a member it exists before SetUp and until after TearDown, so opening the project is
    // covered as well as the printing.
    test::QtThreadWarnings threadWarnings;
};

TEST_F(PrintOrderSummaryTest, ThePrintOrderSummaryButtonPrintsTheCurrentOrder)
{
    // The images are named b first and a second, so the row order checked at the end cannot come
    // from the order they were added in.
    ASSERT_NO_FATAL_FAILURE(openEditorProject({QStringLiteral("b.jpg"), QStringLiteral("a.jpg")},
                                              [](test::EditorTestProject &made) {
                                                  made.orderPrint(made.images[0], QStringLiteral("5x7"));
                                                  made.orderPrint(made.images[1], QStringLiteral("4x6"));
                                              }));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    const QString pdf = pathInHome(QStringLiteral("summary.pdf"));
    PrintPreview::setPrintDialog([&pdf](QPrinter &printer, QWidget *) {
        EXPECT_TRUE(UiUtils::isGuiThread());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ScriptedUser::Reply medium;
    // Options count from 0, so this takes the second choice of the prompt.
    medium.option = 1;
    ScriptedUser::current().answer(QStringLiteral("What Print Size?"), medium);

    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Invoicing")));
    InvoiceMain *invoice = window().getInvoiceMain();
    // The invoice is built after the tab is clicked, and its table may be null until then.
    ASSERT_TRUE(test::waitUntil([invoice] { return !invoice->isBuilding() && invoice->getOrderTable(); }));
    test::clickButton(invoice, QStringLiteral(" Print Order Summary "));
    QWidget *dialog = test::waitForWindow(QStringLiteral("Print"), 5000);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(225, 350));
    EXPECT_TRUE(dialog->isModal());
    test::clickButton(dialog, QStringLiteral("Print"));
    ASSERT_TRUE(test::waitUntil([] { return !shownTitled(QStringLiteral("Success!")).empty(); }, 60000));
    EXPECT_EQ(shownTitled(QStringLiteral("Success!")).front().message.text, QStringLiteral("Summary printed successfully!"));

    // The final dash sends the text to standard output, and -layout keeps the columns of a row on
    // one line for the patterns below.
    const test::OutsideToolRun text = test::runOutsideTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains(QRegularExpression(QStringLiteral("Order Name: Order1 +Project Name: Editor"))))
        << text.output.toStdString();
    // Pins order and pairing: a.jpg comes first with its one 4x6, then b.jpg with its one 5x7,
    // each with its crop mask.
    const QRegularExpression items(QStringLiteral("1\\) a\\.jpg[\\s\\S]*4x6 +1 +Crop Mask 1\\s+2\\) b\\.jpg[\\s\\S]*5x7 +1 +Crop Mask 1"));
    EXPECT_TRUE(text.output.contains(items)) << text.output.toStdString();

    test::clickButton(dialog, QStringLiteral("Close"));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Print"), 5000));
}

} // namespace
} // namespace orvella
