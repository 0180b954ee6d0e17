/*
 * Prints project thumbnails into a PDF and checks the file with the outside tools pdfinfo and
 * pdftotext, and the on-screen preview by its pixels. A hook stands in for the printer dialog,
 * while the scripted user answers and records messages. Printing runs on a worker thread, so the
 * tests wait for a window, a message or the worker's end before they look at results. Images are
 * added before the project is opened, and the print dialog is created after that. A sheet holds
 * sixteen images, which makes seventeen the smallest job with two pages.
 */
#include "lighttable/PrintThumbnails.h"

#include "base/UiUtils.h"
#include "framework/GuiThreadCheck.h"
#include "framework/PrintPreview.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lighttable/PrintLightTable.h"
#include "project/ImageProject.h"
#include "project/ProjectWork.h"
#include "project/group/ImageGroup.h"
#include "shell/ImageMain.h"

#include "../shell/MainWindowFixture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMutexLocker>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

using test::ScriptedUser;

const QString kPrintTitle = QStringLiteral("Print Reference Images");

// A main window with a project of named images whose thumbnails are on disk; the printer dialog
// answers with a PDF file or is cancelled.
class PrintThumbnailsTest : public test::MainWindowFixture
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use m_project
    // without checking it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        m_project = newProject(QStringLiteral("Contact Sheets"));
        ASSERT_TRUE(m_project);
        m_pdf = pathInHome(QStringLiteral("sheets.pdf"));
    }

    void TearDown() override
    {
        // The hook is shared by the whole process and captures this fixture, so it must be cleared
        // before the fixture is destroyed.
        PrintPreview::setPrintDialog({});
        EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
        MainWindowFixture::TearDown();
    }

    void addImages(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // The number is padded to two digits, so image 7 is IMG_07.jpg.
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            auto image = std::make_shared<ImageData>(m_project->getProjectDir(), name, QString(), 1, m_project.get());
            // A 5 followed by four digits: image 7 gets 50007.
            image->setImageID(QStringLiteral("5%1").arg(i, 4, 10, QLatin1Char('0')));
            // Odd images are landscape and even ones portrait, so sheets mix both shapes.
            QImage thumb(i % 2 ? 125 : 94, i % 2 ? 94 : 125, QImage::Format_RGB32);
            // The hue moves on by 29 degrees for each image and wraps at 360: image 1 has 29,
            // image 13 has 377 - 360 = 17. The preview test relies on the hue of image 1.
            thumb.fill(QColor::fromHsv((i * 29) % 360, 220, 160));
            EXPECT_TRUE(ImageUtils::saveJPEG(thumb, image->getThumbFile(), 0.9f).ok());
            m_project->addImage(image, false);
        }
    }

    // The printer dialog: confirmed into the PDF file, or cancelled. Counts its showings.
    void answerPrinterDialog(bool confirm)
    {
        PrintPreview::setPrintDialog([this, confirm](QPrinter &printer, QWidget *) {
            // Printing is started from a worker, but a dialog may only be shown on the GUI thread.
            EXPECT_TRUE(UiUtils::isGuiThread());
            ++m_printerDialogs;
            // The output file is set even when the dialog is cancelled, so a job that printed
            // regardless would leave a file the test can find.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return confirm;
        });
    }

    // Returns null if the window does not appear within five seconds; callers must check before
    // using it.
    QWidget *openPrintDialog()
    {
        EXPECT_TRUE(openOnWorker(m_project).isNull());
        new PrintLightTable(ImageMain::getLightTablePanel(), nullptr);
        return test::waitForWindow(kPrintTitle, 5000);
    }

    // The image names on a page of the PDF, in reading order.
    QStringList namesOnPage(int page) const
    {
        // The same number as first and last page limits the text to that page, and the final dash
        // sends it to standard output.
        const test::OutsideToolRun text = test::runOutsideTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), m_pdf, QStringLiteral("-")});
        EXPECT_EQ(text.exitCode, 0) << text.output.toStdString();
        QStringList names;
        QRegularExpressionMatchIterator found = QRegularExpression(QStringLiteral("IMG_\\d+\\.jpg")).globalMatch(text.output);
        while (found.hasNext())
            names << found.next().captured();
        return names;
    }

    std::shared_ptr<ImageProject> m_project;
    QString m_pdf;
    // Counts calls of the printer dialog hook.
    std::atomic<int> m_printerDialogs{0};
};

TEST_F(PrintThumbnailsTest, SixteenImagesFillALetterPageAndTheSeventeenthStandsAloneOnTheNext)
{
    const struct
    {
        int images;
        int pages;
    } cases[] = {{16, 1}, {17, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.images);
        // From the second round on, the previous round's project is still open and has to be
        // closed before another is opened.
        if (ImageMain::getProject()) {
            // The success message is queued before the print worker lets go of the project.
            ASSERT_TRUE(test::waitUntil([] { return !ProjectWork::isRunning(); }, 60000));
            ASSERT_TRUE(closeOnWorker());
        }
        // A new project for each round keeps the image count exact; adding to the old one would
        // give 33 images in the second round.
        m_project = newProject(QStringLiteral("Sheets %1").arg(c.images));
        addImages(c.images);
        // Starts the message record afresh, so that each round can wait for exactly one success
        // message.
        ScriptedUser::install();
        // Without this, the PDF of the previous round could be taken for the result of this one.
        QFile::remove(m_pdf);
        answerPrinterDialog(true);
        QWidget *dialog = openPrintDialog();
        ASSERT_NE(dialog, nullptr);
        test::clickButton(dialog, QStringLiteral("Print"));
        ASSERT_TRUE(test::waitUntil([this] { return shownWithTitle(QStringLiteral("Success!")) == 1; }, 60000));
        EXPECT_EQ(lastShownText(QStringLiteral("Success!")), QStringLiteral("Thumbnails printed successfully!"));
        // Reads the count and sets it back to zero for the next round.
        EXPECT_EQ(m_printerDialogs.exchange(0), 1);

        // Given a page range, pdfinfo prints a size line for each page in it, so those lines can
        // be counted against the expected pages.
        const test::OutsideToolRun info = test::runOutsideTool(
            QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QString::number(c.pages), m_pdf});
        ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
            << info.output.toStdString();
        // Letter paper, 8.5 by 11 inches at 72 points to the inch, is 612 by 792.
        EXPECT_EQ(info.output.count(QRegularExpression(QStringLiteral("Page +\\d+ size: +612 x 792 pts"))), c.pages)
            << info.output.toStdString();

        QStringList expected;
        for (int i = 1; i <= 16; ++i)
            expected << QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(namesOnPage(1), expected);
        if (c.pages == 2) {
            EXPECT_EQ(namesOnPage(2), QStringList{QStringLiteral("IMG_17.jpg")});
        }
        test::clickButton(dialog, QStringLiteral("Close"));
        // The next round finds its dialog by the same title, so the old window must be gone first.
        ASSERT_TRUE(test::waitForWindowGone(kPrintTitle));
    }
}

TEST_F(PrintThumbnailsTest, ClosingTheProgressAsksAndYesLeavesThePagesAfterTheCurrentOneUnprinted)
{
    // Yes keeps the page in progress and drops the second, with no success message; No lets both
    // pages print and ends in success.
    const struct
    {
        int answer; // 0 "Yes", 1 "No"
        int pages;
        int successes;
    } cases[] = {{0, 1, 0}, {1, 2, 1}};
    addImages(17);
    QWidget *dialog = openPrintDialog();
    ASSERT_NE(dialog, nullptr);
    // The job needs this image first, so holding its lock stops the job on page 1.
    const std::shared_ptr<ImageData> first = m_project->getImageData(m_project->getAllGroup().getImageList().first());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedUser::install();
        ScriptedUser::Reply reply;
        reply.option = c.answer;
        ScriptedUser::current().answer(QStringLiteral("Cancel Printing"), reply);
        QFile::remove(m_pdf);
        answerPrinterDialog(true);
        QWidget *progress = nullptr;
        {
            // The job waits at the first image of page 1 while the close box is pressed.
            const QMutexLocker hold(&first->getLock());
            test::clickButton(dialog, QStringLiteral("Print"));
            progress = test::waitForWindow(QStringLiteral("Please Wait..."), 60000);
            ASSERT_NE(progress, nullptr);
            auto *bar = progress->findChild<QProgressBar *>();
            ASSERT_NE(bar, nullptr);
            // The close request must come while page 1 is current, since that fixes how many pages
            // the Yes case leaves in the file.
            ASSERT_TRUE(test::waitUntil([bar] { return bar->text() == QLatin1String("Printing Page 1 of 2"); }, 60000))
                << bar->text().toStdString();
            QCloseEvent close;
            // sendEvent delivers the event before it returns, so the question has already been
            // asked and answered when the next line counts it.
            QApplication::sendEvent(progress, &close);
            EXPECT_EQ(shownWithTitle(QStringLiteral("Cancel Printing")), 1);
            EXPECT_EQ(lastShownText(QStringLiteral("Cancel Printing")),
                      QStringLiteral("<html><b>Do you want to cancel printing?"));
            EXPECT_TRUE(progress->isVisible()) << "the progress stays until the job ends";
        }
        // The lock was released at the end of the block above; waiting while still holding it
        // would never end, as the job could not go on.
        ASSERT_TRUE(test::waitForWindowGone(QStringLiteral("Please Wait..."), 60000));
        // Lets messages still queued for the GUI thread be shown, so that a count of zero really
        // means none was sent.
        QCoreApplication::processEvents();
        EXPECT_EQ(shownWithTitle(QStringLiteral("Success!")), c.successes);
        EXPECT_EQ(shownWithTitle(QStringLiteral("Error Printing")), 0);
        const test::OutsideToolRun info = test::runOutsideTool(QStringLiteral("pdfinfo"), {m_pdf});
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
            << info.output.toStdString();
    }
}

TEST_F(PrintThumbnailsTest, ACancelledPrinterDialogPrintsAndShowsNothing)
{
    addImages(3);
    answerPrinterDialog(false);
    ASSERT_TRUE(openOnWorker(m_project).isNull());
    const auto job = std::make_shared<PrintThumbnails>(m_project.get(), m_project->getAllGroup().getImageList());
    // The lambda holds its own shared pointer, so the job lives as long as the worker needs it.
    test::Worker worker([job] { job->startPrinting(); });
    // The printer dialog hook has to run on this thread, so the wait must keep handling events
    // instead of blocking.
    ASSERT_TRUE(test::waitUntil([&worker] { return worker.isFinished(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_printerDialogs.load(), 1);
    // An empty file is accepted; only written content counts as printing.
    EXPECT_FALSE(QFileInfo::exists(m_pdf) && QFileInfo(m_pdf).size() > 0);
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
    EXPECT_EQ(test::findWindow(QStringLiteral("Please Wait...")), nullptr);
}

TEST_F(PrintThumbnailsTest, AnEmptyGroupIsRefusedBeforeAnyDialog)
{
    // No images were added, so the group to print is empty.
    ASSERT_TRUE(openOnWorker(m_project).isNull());
    new PrintLightTable(ImageMain::getLightTablePanel(), nullptr);
    ASSERT_TRUE(test::waitUntil([] { return shownWithTitle(QStringLiteral("No Images")) == 1; }));
    EXPECT_EQ(lastShownText(QStringLiteral("No Images")), QStringLiteral("There are no images to print!"));
    EXPECT_EQ(test::findWindow(kPrintTitle), nullptr);
}

TEST_F(PrintThumbnailsTest, ThePreviewShowsTheFirstSheetOfThePreparedJob)
{
    addImages(17);
    QWidget *dialog = openPrintDialog();
    ASSERT_NE(dialog, nullptr);
    test::clickButton(dialog, QStringLiteral("Print Preview"));
    auto *preview = qobject_cast<PrintPreview *>(test::waitForWindow(QStringLiteral("Print Preview"), 5000));
    ASSERT_NE(preview, nullptr);
    // Pages are counted from 0 here, while the label looked for below counts from 1.
    EXPECT_EQ(preview->getPage(), 0);
    const QImage page = preview->getPageImage();
    ASSERT_EQ(page.size(), QSize(612, 792));
    // The first thumbnail lies in the first cell, 42 and 63 units in at 72/85 of a point each.
    const QColor first = QColor::fromHsv(29, 220, 160);
    // Samples the middle of a square of 150.375 units: (42 + 75.1875) * 72 / 85 gives x = 99 and
    // (63 + 75.1875) * 72 / 85 gives y = 117.
    const QColor painted = page.pixelColor(int((42 + 150.375 / 2) * 72 / 85), int((63 + 150.375 / 2) * 72 / 85));
    // The thumbnail went through lossy JPEG, so its colour is compared with a tolerance.
    EXPECT_NEAR(painted.red(), first.red(), 12);
    EXPECT_NEAR(painted.green(), first.green(), 12);
    EXPECT_NEAR(painted.blue(), first.blue(), 12);
    bool foundPageNumber = false;
    for (const QLabel *label : preview->findChildren<QLabel *>())
        foundPageNumber = foundPageNumber || label->text() == QLatin1String("1/2");
    EXPECT_TRUE(foundPageNumber);
    preview->hide();
}

} // namespace
} // namespace orvella
