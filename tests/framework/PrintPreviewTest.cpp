/*
 * Drives the preview window and the printing code with documents made of plain grey pages.
 * GreyPages is both the document and the painter of its pages: it gives page count and formats,
 * hands itself out as the printable and can fail on a chosen page. Tests step through pages by
 * button or by command and compare labels, button states and pixels. For printing, a function set
 * through setPrintDialog takes the place of the dialog; it is shared by all previews, so the
 * fixture clears it after each test. The PDF files land in the temporary home, and pdfinfo, which
 * must be installed, counts and measures their pages.
 */
#include "framework/PrintPreview.h"

#include "base/AppState.h"
#include "base/UiUtils.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "framework/Pageable.h"
#include "framework/Printable2D.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// Paints its imageable area grey; a page listed as failing reports an error instead.
class GreyPages : public Pageable, public Printable2D
{
public:
    // The failing page is a zero-based index, and the default of -1 matches no page. The error
    // text counts from one, so index 1 reports "Page 2 is missing its picture."
    explicit GreyPages(std::vector<PageFormat> formats, int failingPage = -1)
        : m_formats(std::move(formats))
        , m_failingPage(failingPage)
    {}

    int getNumberOfPages() const override { return static_cast<int>(m_formats.size()); }
    PageFormat getPageFormat(int pageIndex) const override { return m_formats.at(pageIndex); }
    // The printable is the document itself, so it lives as long as the document and must not be
    // deleted separately. The cast is needed because print is not const, though it changes no
    // member.
    Printable2D *getPrintable(int) const override { return const_cast<GreyPages *>(this); }

    IoStatus print(QPainter &painter, const PageFormat &format, int pageIndex) override
    {
        if (pageIndex == m_failingPage)
            return IoStatus::failure("Page " + QString::number(pageIndex + 1) + " is missing its picture.");
        // Paints over the margins too: the preview must show them white.
        painter.fillRect(QRectF(QPointF(0, 0), format.getSize()), Qt::gray);
        return IoStatus::success();
    }

private:
    std::vector<PageFormat> m_formats;
    int m_failingPage;
};

// A page of 612 by 792 points with margins of 36 on each side: 36 + 540 + 36 = 612 and 36 + 720 +
// 36 = 792.
PageFormat letter()
{
    return PageFormat(612, 792, QRectF(36, 36, 540, 720));
}

class PrintPreviewTest : public test::TempHomeTest
{
protected:
    // The functions that tests install capture a local path by reference, so one left in place
    // would refer to a string that no longer exists.
    void TearDown() override
    {
        PrintPreview::setPrintDialog({});
        TempHomeTest::TearDown();
    }

    // Looks a button up by its object name, which equals its command. The result is null when the
    // preview has no such button, and one test relies on that.
    static QPushButton *button(PrintPreview &preview, const QString &command)
    {
        return preview.findChild<QPushButton *>(command);
    }

    // Takes the first label with a slash in its text as the page counter, and gives a null string
    // if there is none.
    static QString pageNumber(PrintPreview &preview)
    {
        for (QLabel *label : preview.findChildren<QLabel *>()) {
            if (label->text().contains('/'))
                return label->text();
        }
        return QString();
    }
};

TEST_F(PrintPreviewTest, AnOwnerThatAsksForItIsPassedOverForTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 1400, 1000);
    QWidget toolBox;
    // The tool box and the other window have the same geometry, so a different result can come
    // only from the tool box having been named to centreOverMainWindow.
    toolBox.setGeometry(1500, 50, 230, 300);
    QWidget other;
    other.setGeometry(1500, 50, 230, 300);
    AppState::setDialogParent(&mainWindow);
    PrintPreview::centreOverMainWindow(toolBox);
    const struct
    {
        const char *name;
        QWidget *owner;
        QWidget *centredOver;
    } cases[] = {{"the tool box", &toolBox, &mainWindow}, {"another window", &other, &other}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintPreview preview(c.owner, false);
        // The window frame may change by a few pixels once shown.
        const QPoint expected
            = UiUtils::getLocationRelativeTo(preview.frameGeometry().size(), c.centredOver->frameGeometry());
        // The Manhattan length adds the horizontal and vertical distances, so both together may
        // differ by 8 pixels.
        EXPECT_LE((preview.pos() - expected).manhattanLength(), 8) << preview.pos().x() << "," << preview.pos().y();
    }
    // The application state holds a pointer to a local widget, which has to be cleared before that
    // widget goes out of scope.
    AppState::setDialogParent(nullptr);
}

TEST_F(PrintPreviewTest, StepsThroughThePagesWithTheButtonsEnabledAtTheEnds)
{
    PrintPreview preview(nullptr, false);
    EXPECT_EQ(preview.windowTitle(), "Print Preview");
    EXPECT_EQ(preview.size(), QSize(800, 700));
    EXPECT_FALSE(preview.isModal());
    preview.setDocument(std::make_shared<GreyPages>(std::vector<PageFormat>{letter(), letter(), letter()}));

    struct Step
    {
        const char *command; // null: the state right after setDocument
        QString label;
        bool previous;
        bool next;
    };
    // The rows act on one preview in turn, so each starts from the page the row before it left.
    // Both directions are covered, with the middle page reached once from each side.
    const std::vector<Step> steps = {
        {nullptr, "1/3", false, true},
        {"Next", "2/3", true, true},
        {"Next", "3/3", true, false},
        {"Previous", "2/3", true, true},
        {"Previous", "1/3", false, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label.toStdString());
        if (step.command)
            QTest::mouseClick(button(preview, step.command), Qt::LeftButton);
        EXPECT_EQ(pageNumber(preview), step.label);
        EXPECT_EQ(button(preview, "Previous")->isEnabled(), step.previous);
        EXPECT_EQ(button(preview, "Next")->isEnabled(), step.next);
    }
}

TEST_F(PrintPreviewTest, OnePageDocumentHasNoWhereToStep)
{
    // With true as the second argument the preview offers Print and has no close button; the
    // previews built with false are the ones where a close button is clicked.
    PrintPreview preview(nullptr, true);
    preview.setDocument(std::make_shared<GreyPages>(std::vector<PageFormat>{letter()}));
    EXPECT_EQ(pageNumber(preview), "1/1");
    EXPECT_FALSE(button(preview, "Previous")->isEnabled());
    EXPECT_FALSE(button(preview, "Next")->isEnabled());
    EXPECT_EQ(button(preview, "Print")->text(), "Print");
    EXPECT_EQ(button(preview, "close"), nullptr);
}

TEST_F(PrintPreviewTest, PageShowsWhiteMarginsAndAFrameAndFollowsThePageSize)
{
    PrintPreview preview(nullptr, false);
    // The imageable area spans 10 to 160 across and 20 to 80 down, which leaves margins of 10 and
    // 40 at the sides and 20 above and below.
    const PageFormat small(200, 100, QRectF(10, 20, 150, 60));
    preview.setDocument(std::make_shared<GreyPages>(std::vector<PageFormat>{small, letter()}));
    const QImage page = preview.getPageImage();
    ASSERT_EQ(page.size(), QSize(200, 100));
    struct Probe
    {
        QPoint at;
        QColor colour;
    };
    // One pixel stands for one point. The corners hit the black frame, and the next four probes
    // hit the left, top, right and bottom margins: x = 165 lies beyond 160 and y = 85 beyond 80.
    // The last two are inside, with 155,75 close to the far corner. GreyPages fills the whole
    // sheet, so white margins must come from the preview.
    const std::vector<Probe> probes = {
        {{0, 0}, Qt::black},
        {{199, 99}, Qt::black},
        {{5, 50}, Qt::white},
        {{50, 10}, Qt::white},
        {{165, 50}, Qt::white},
        {{50, 85}, Qt::white},
        {{100, 50}, Qt::gray},
        {{155, 75}, Qt::gray},
    };
    for (const Probe &probe : probes) {
        SCOPED_TRACE(QString("%1,%2").arg(probe.at.x()).arg(probe.at.y()).toStdString());
        EXPECT_EQ(QColor(page.pixel(probe.at)), probe.colour);
    }
    preview.actionPerformed("Next");
    EXPECT_EQ(preview.getPageImage().size(), QSize(612, 792));
}

TEST_F(PrintPreviewTest, PageThatFailsToDrawShowsTheErrorText)
{
    PrintPreview preview(nullptr, false);
    preview.setDocument(std::make_shared<GreyPages>(std::vector<PageFormat>{letter(), letter()}, 1));
    preview.actionPerformed("Next");
    bool shown = false;
    // The error text may stand in any label of the preview. The counter still moves to the failed
    // page, so the user can step on from it.
    for (QLabel *label : preview.findChildren<QLabel *>())
        shown = shown || label->text() == "Page 2 is missing its picture.";
    EXPECT_TRUE(shown);
    EXPECT_EQ(pageNumber(preview), "2/2");
}

TEST_F(PrintPreviewTest, CloseHidesAndTheSharedPreviewComesBackOnTheFirstPage)
{
    PrintPreview closing(nullptr, false);
    QTest::mouseClick(button(closing, "close"), Qt::LeftButton);
    EXPECT_FALSE(closing.isVisible());

    auto three = std::make_shared<GreyPages>(std::vector<PageFormat>{letter(), letter(), letter()});
    PrintPreview *shared = PrintPreview::showPreview(nullptr, three);
    shared->actionPerformed("Next");
    shared->close();
    EXPECT_FALSE(shared->isVisible());
    // The second document also has a page at index 1, where the first one was left. Page 0
    // therefore shows a real reset and not just an index cut to fit.
    auto two = std::make_shared<GreyPages>(std::vector<PageFormat>{letter(), letter()});
    EXPECT_EQ(PrintPreview::showPreview(nullptr, two), shared);
    EXPECT_TRUE(shared->isVisible());
    EXPECT_EQ(shared->getPage(), 0);
    EXPECT_EQ(pageNumber(*shared), "1/2");
    // The shared window is not owned by this test and outlives it, so it is hidden here.
    shared->hide();
}

TEST_F(PrintPreviewTest, PrintingGivesOnePdfPageOfItsOwnSizePerPage)
{
    const QString pdf = pathInHome("preview.pdf");
    // Plays the user who accepts the dialog: it points the printer at a PDF file and returns true.
    PrintPreview::setPrintDialog([&pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The landscape page stands between two upright ones, so the page size has to change for page
    // 2 and change back for page 3.
    const PageFormat landscape(792, 612, QRectF(18, 18, 756, 576));
    PrintPreview preview(nullptr, true);
    preview.setDocument(std::make_shared<GreyPages>(std::vector<PageFormat>{letter(), landscape, letter()}));
    QTest::mouseClick(button(preview, "Print"), Qt::LeftButton);

    // Given a first and last page, pdfinfo lists the size of each page in that range instead of a
    // single size.
    const test::OutsideToolRun info = test::runOutsideTool("pdfinfo", {"-f", "1", "-l", "3", pdf});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression("Page\\s+1 size:\\s+612 x 792 pts")));
    EXPECT_TRUE(info.output.contains(QRegularExpression("Page\\s+2 size:\\s+792 x 612 pts")))
        << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression("Page\\s+3 size:\\s+612 x 792 pts")));
}

TEST_F(PrintPreviewTest, AStopBeforeAPageKeepsThePagesPrintedSoFar)
{
    const QString pdf = pathInHome("stopped.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    int asked = 0;
    const GreyPages pages({letter(), letter(), letter()});
    // The function is asked before a page is printed. It answers false at the counts 1 and 2 and
    // true at 3, so two pages are printed and the third is not. Stopping counts as success, and
    // the count of 3 shows that nothing is asked after the stop.
    EXPECT_TRUE(PrintPreview::printDocument(printer, pages, [&asked] { return ++asked > 2; }).ok());
    EXPECT_EQ(asked, 3);
    const test::OutsideToolRun info = test::runOutsideTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.output.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.output.toStdString();
}

TEST_F(PrintPreviewTest, DeclinedPrintDialogPrintsNothing)
{
    const QString pdf = pathInHome("declined.pdf");
    // The output file is set before declining, so a preview that ignored the answer would create
    // the file and fail the test.
    PrintPreview::setPrintDialog([&pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    PrintPreview preview(nullptr, true);
    preview.setDocument(std::make_shared<GreyPages>(std::vector<PageFormat>{letter()}));
    preview.actionPerformed("Print");
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintPreviewTest, PageThatFailsToPrintIsReported)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pathInHome("failed.pdf"));
    // The stop function is left out here, as it is optional. The failure is at index 1, so page 1
    // prints first, and the page's own message must come back unchanged.
    const IoStatus printed
        = PrintPreview::printDocument(printer, GreyPages(std::vector<PageFormat>{letter(), letter()}, 1));
    ASSERT_FALSE(printed);
    EXPECT_EQ(printed.errorMessage(), "Page 2 is missing its picture.");
}

} // namespace
} // namespace orvella
