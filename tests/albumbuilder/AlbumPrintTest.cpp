/*
 * Drives the print dialog as a user would and reads the PDF it produces to see what was printed.
 * Most tests install a callback that answers for the printer dialog, open the print dialog from
 * the menu, run a body while it shows, and then wait for the file, since printing goes on in a
 * thread of its own. That callback is also the point at which tests change settings, close the
 * dialog or close the album in the middle of a print. The failure test starts an export directly,
 * to choose a resolution the dialog tests do not set.
 */
#include "albumbuilder/AlbumPrint.h"

#include "base/SystemResources.h"
#include "framework/GuiThreadCheck.h"
#include "framework/PrintPreview.h"
#include "albumbuilder/AlbumStructureExport.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/PdfText.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QTest>

#include <atomic>

namespace orvella {
namespace {

using test::PdfText;

const QString kLayoutDescription = QStringLiteral(
    "<html><font size=4><b><u>Description</u></b></font><p>The album layout prints the album mats and their images "
    "as they are shown in Album Builder.");
const QString kStructureDescription = QStringLiteral(
    "<html><font size=4><b><u>Description</u></b></font><p>The album structure shows the mats, their layout id's, the "
    "location of the images, and the corresponding image names.");

// The album builder with an album of three sides open (mat 7 holding a.jpg, mat 7 empty, a blank
// side); "Print Album" from its File menu, worked by clicks and keys while it shows.
class AlbumPrintTest : public test::AlbumMainFixture
{
protected:
    // The base fixture comes first, then the scripted user, so that a message raised while the
    // column is shown or the album opened already finds it installed. ASSERT_NO_FATAL_FAILURE ends
    // the set-up when a helper fails; a plain call would carry on without an album.
    void SetUp() override
    {
        AlbumMainFixture::SetUp();
        test::ScriptedUser::install();
        ASSERT_NO_FATAL_FAILURE(showColumn());
        ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000000"),
                                                                 QStringLiteral("Smith Wedding")))));
        m_pdf = pathInHome(QStringLiteral("album.pdf"));
    }
    void TearDown() override
    {
        // The callback is set through a static call and the tests' lambdas capture the fixture and
        // locals by reference, so it must not outlive the test.
        PrintPreview::setPrintDialog({});
        // Checked after each test, so widget use from the print thread fails a test whose own
        // expectations all hold.
        EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        AlbumMainFixture::TearDown();
    }

    // The body works the dialog while it shows; the dialog is closed afterwards when still open.
    void whilePrintAlbumShown(const std::function<void(AlbumPrint &)> &body)
    {
        bool shown = false;
        // The watch is set before the menu item is chosen because the dialog is modal: the body
        // has to run while it is up, not after the menu call. It stays in a local so that it lives
        // until the dialog has been handled.
        const auto watch = test::whenWindowShows(QStringLiteral("Print Album"), [&](QWidget *dialog) {
            shown = true;
            auto *print = qobject_cast<AlbumPrint *>(dialog);
            ASSERT_NE(print, nullptr);
            // A failed ASSERT inside the body returns from the body alone, so the dialog is still
            // closed below and the menu call can come back.
            body(*print);
            // Some bodies end with the dialog already closed, by the print callback; there is then
            // no Close button to press.
            if (dialog->isVisible())
                test::clickButton(dialog, QStringLiteral("Close"));
        });
        chooseFrameItem({QStringLiteral("File"), QStringLiteral("Print Album")});
        QCoreApplication::processEvents();
        // Without this a dialog that never appeared would let the test pass with its body not run.
        EXPECT_TRUE(shown);
    }

    static QComboBox *combo(AlbumPrint &dialog, const char *name)
    {
        return dialog.findChild<QComboBox *>(QString::fromLatin1(name));
    }
    // Chooses the entry by keys, as a person does on the closed list.
    static void choose(QComboBox *list, const QString &entry)
    {
        const int target = list->findText(entry);
        // findText gives -1 for an unknown entry. The second loop would then press Up for ever, as
        // the index stops at 0.
        ASSERT_GE(target, 0);
        // At most one of the two loops runs, and none when the entry is already current, so no key
        // is sent and no change is signalled.
        while (list->currentIndex() < target)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > target)
            QTest::keyClick(list, Qt::Key_Up);
    }
    static QCheckBox *box(AlbumPrint &dialog, const QString &text)
    {
        // Boxes are matched by their label, so a changed label makes this return null and the
        // callers must be changed with it.
        for (QCheckBox *candidate : dialog.findChildren<QCheckBox *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    static bool showsPicture(AlbumPrint &dialog, const QString &name)
    {
        const QLabel *label = dialog.findChild<QLabel *>(QStringLiteral("picture"));
        const QImage expected = SystemResources::getImageIcon(name);
        // A picture that fails to load must not count as shown: a null image would equal that of a
        // label without a pixmap. Both sides are brought to one format because QImage's comparison
        // also looks at the format, and equal pixels in two formats would differ.
        return label && !expected.isNull()
               && label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      == expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    static QString description(AlbumPrint &dialog)
    {
        return dialog.findChild<QLabel *>(QStringLiteral("description"))->text();
    }
    bool printed(int pages) const
    {
        // Opens the file afresh on each try, so a PDF that the print thread has not finished is
        // simply looked at again until the page count fits or the time is up.
        return test::waitUntil([this, pages] { return PdfText(m_pdf).pages() == pages; }, 30000);
    }

    test::QtThreadWarnings m_threadWarnings;
    QString m_pdf;
    // Raised by the print callbacks and polled by the tests to learn that a print has got as far
    // as asking for its printer. It starts at 0 with each test; a loop that waits for 1 in every
    // round must reset it.
    std::atomic<int> m_printDialogs{0};
};

TEST_F(AlbumPrintTest, OpensFixedAndCentredAtThumbnailsAndTheAlbumLayout)
{
    whilePrintAlbumShown([this](AlbumPrint &dialog) {
        EXPECT_EQ(dialog.size(), QSize(AlbumPrint::WIDTH, AlbumPrint::HEIGHT));
        // Equal smallest and largest sizes mean that the dialog cannot be resized.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_TRUE(dialog.isModal());
        const QRect main = window().geometry();
        // The corner is expected 220 left of and 186 above the main window's centre. The offsets
        // in x and y are added and may come to 8 for window placement: 5 and 3 pass, 5 and 4 do
        // not.
        EXPECT_LE((dialog.pos() - QPoint(main.x() + main.width() / 2 - 220, main.y() + main.height() / 2 - 186))
                      .manhattanLength(),
                  8);
        EXPECT_EQ(combo(dialog, "size")->currentText(), "Thumbnails");
        EXPECT_EQ(combo(dialog, "print")->currentText(), "Album Layout");
        EXPECT_TRUE(showsPicture(dialog, QStringLiteral("Structure4.gif")));
        EXPECT_EQ(description(dialog), kLayoutDescription);
        EXPECT_FALSE(box(dialog, QStringLiteral("Print image names on the mats"))->isChecked());
        EXPECT_FALSE(box(dialog, QStringLiteral("Print white mats (to save ink)"))->isChecked());
    });
}

TEST_F(AlbumPrintTest, ThePictureFollowsTheSizeAloneAndTheDescriptionWhatIsPrinted)
{
    // The rows run in one dialog, so each starts from the choices of the row before. Row two
    // changes the size alone and must keep the description; row three changes the print kind alone
    // and must keep the picture. The last row goes back to the layout, to show that the
    // description returns as well.
    const struct
    {
        const char *size;
        const char *print;
        const char *picture;
        int printSize;
        bool structure;
    } cases[] = {
        {"Medium", "Album Layout", "Structure2.gif", 200, false},
        {"Large", "Album Layout", "Structure1.gif", 300, false},
        {"Large", "Album Structure", "Structure1.gif", 300, true},
        {"Thumbnails", "Album Structure", "Structure4.gif", 110, true},
        {"Medium", "Album Structure", "Structure2.gif", 200, true},
        {"Medium", "Album Layout", "Structure2.gif", 200, false},
    };
    whilePrintAlbumShown([&](AlbumPrint &dialog) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.size) + " " + c.print);
            choose(combo(dialog, "size"), QString::fromLatin1(c.size));
            choose(combo(dialog, "print"), QString::fromLatin1(c.print));
            EXPECT_TRUE(showsPicture(dialog, QString::fromLatin1(c.picture)));
            EXPECT_EQ(description(dialog), c.structure ? kStructureDescription : kLayoutDescription);
            EXPECT_EQ(dialog.getPrintSize(), c.printSize);
            EXPECT_EQ(dialog.isStructure(), c.structure);
        }
    });
}

TEST_F(AlbumPrintTest, PrintAtOnceGivesTheThumbnailLayoutAndLeavesTheDialogOpen)
{
    PdfText::answerPrintDialog(m_pdf, true, &m_printDialogs);
    whilePrintAlbumShown([this](AlbumPrint &dialog) {
        test::clickButton(&dialog, QStringLiteral("Print"));
        // Waits inside the body, so that the next check sees the dialog after the print has
        // finished and not just after the click.
        ASSERT_TRUE(printed(1));
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(m_printDialogs.load(), 1);
    const PdfText pdf(m_pdf);
    // PDF sizes are in points of 1/72 inch: 612 x 792 is 8.5 x 11 inches.
    EXPECT_EQ(pdf.pageSize(1), "612 x 792");
    const QString text = pdf.text(1);
    EXPECT_TRUE(text.contains(QStringLiteral("Smith Wedding")));
    EXPECT_TRUE(text.contains(QStringLiteral("1)")));
    // This heading would tell a structure print; its absence shows that the dialog's first choice,
    // the layout, was used.
    EXPECT_FALSE(text.contains(QStringLiteral("Album Structure")));
}

TEST_F(AlbumPrintTest, CancellingThePrintDialogPrintsNothing)
{
    PdfText::answerPrintDialog(m_pdf, false, &m_printDialogs);
    whilePrintAlbumShown([this](AlbumPrint &dialog) {
        test::clickButton(&dialog, QStringLiteral("Print"));
        // Waits for the question to be asked; otherwise the test could pass because the print had
        // not yet begun.
        ASSERT_TRUE(test::waitUntil([this] { return m_printDialogs.load() == 1; }));
    });
    // A file that must not appear cannot be waited for, so a cancelled print is given a moment in
    // which it could still write one.
    QTest::qWait(50);
    EXPECT_FALSE(QFileInfo::exists(m_pdf));
}

TEST_F(AlbumPrintTest, ABoxTickedAfterPrintAndCloseWhilePrintingLeaveThatPrintAsStarted)
{
    // The structure without names: a mat page and a list page. The box is ticked and the dialog
    // closed while the print asks for the printer; the print still has its list page.
    QPointer<AlbumPrint> shown;
    // The callback holds the variable and not its value: the pointer is filled later, in the body,
    // before Print is clicked.
    PrintPreview::setPrintDialog([this, &shown](QPrinter &printer, QWidget *) {
        ++m_printDialogs;
        if (shown) {
            // A print that read the box only now would put the names on the mats and lose the list
            // page, and the wait for two pages below would fail.
            test::click(box(*shown, QStringLiteral("Print image names on the mats")));
            EXPECT_TRUE(box(*shown, QStringLiteral("Print image names on the mats"))->isChecked());
            test::clickButton(shown, QStringLiteral("Close"));
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        return true;
    });
    whilePrintAlbumShown([&](AlbumPrint &dialog) {
        shown = &dialog;
        choose(combo(dialog, "print"), QStringLiteral("Album Structure"));
        test::clickButton(&dialog, QStringLiteral("Print"));
        ASSERT_TRUE(test::waitUntil([this] { return m_printDialogs.load() == 1; }));
        EXPECT_FALSE(dialog.isVisible());
    });
    // The dialog is closed by now, so the pages can only come from what the print took with it at
    // its start.
    ASSERT_TRUE(printed(2));
    EXPECT_TRUE(PdfText(m_pdf).text(2).contains(QStringLiteral("1. a.jpg")));
}

TEST_F(AlbumPrintTest, APrintGoesOnWhenTheAlbumIsClosedMeanwhile)
{
    // While the print asks for the printer the dialog is closed and then the album; the print
    // thread then draws its pages with the album gone.
    const struct
    {
        const char *name;
        const char *kind;
        int pages;
        const char *text; // on the first page
    } cases[] = {
        {"layout", "Album Layout", 1, "Smith Wedding"},
        {"structure", "Album Structure", 2, "Album Name: Smith Wedding"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first round uses the album from SetUp; the callback closes it, so the next round has
        // to open one again.
        if (!album().getBuildAlbum()) {
            ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000000"),
                                                                     QStringLiteral("Smith Wedding")))));
        }
        // Removes the last round's file, so that a page count or text read below must come from
        // this print.
        QFile::remove(m_pdf);
        m_printDialogs = 0;
        QPointer<AlbumPrint> shown;
        bool closed = false;
        // Captures this round's locals by reference. That holds because the next round installs a
        // new callback and TearDown clears the last one.
        PrintPreview::setPrintDialog([&](QPrinter &printer, QWidget *) {
            ++m_printDialogs;
            // The dialog goes first: it is modal and would block the main window's menu, from
            // which the album is closed.
            if (shown)
                test::clickButton(shown, QStringLiteral("Close"));
            chooseFrameItem({QStringLiteral("File"), QStringLiteral("Close Album")});
            // Noted before the callback returns, which proves that the album had gone before the
            // print had its printer.
            closed = album().getBuildAlbum() == nullptr;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        });
        whilePrintAlbumShown([&](AlbumPrint &dialog) {
            shown = &dialog;
            choose(combo(dialog, "print"), QString::fromLatin1(c.kind));
            test::clickButton(&dialog, QStringLiteral("Print"));
            ASSERT_TRUE(test::waitUntil([this] { return m_printDialogs.load() == 1; }));
        });
        EXPECT_TRUE(closed);
        ASSERT_TRUE(printed(c.pages));
        EXPECT_TRUE(PdfText(m_pdf).text(1).contains(QString::fromLatin1(c.text)));
    }
}

TEST_F(AlbumPrintTest, PrintPreviewShowsTheSamePagesAtSeventyTwoDotsAnInch)
{
    whilePrintAlbumShown([](AlbumPrint &dialog) {
        choose(combo(dialog, "print"), QStringLiteral("Album Structure"));
        test::clickButton(&dialog, QStringLiteral("Print Preview"));
        auto *preview = dialog.findChild<PrintPreview *>();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->windowTitle(), "Print Preview");
        EXPECT_EQ(preview->getPage(), 0);
        // 8.5 x 11 inches at 72 dots an inch gives 612 x 792, one dot for each PDF point.
        EXPECT_EQ(preview->getPageImage().size(), QSize(612, 792));
        const QStringList labels = [preview] {
            QStringList texts;
            for (const QLabel *label : preview->findChildren<QLabel *>())
                texts << label->text();
            return texts;
        }();
        // The label counts from 1 while getPage counts from 0, so page 0 of two reads 1/2. All
        // label texts are gathered so that a failure prints them.
        EXPECT_TRUE(labels.contains(QStringLiteral("1/2"))) << labels.join('|').toStdString();
        test::clickButton(preview, QStringLiteral("Next"));
        EXPECT_EQ(preview->getPage(), 1);
    });
}

TEST_F(AlbumPrintTest, AFailedPrintTellsErrorPrintingAndOnlyAnOtherFailureIsLogged)
{
    const struct
    {
        const char *name;
        // Dots an inch: 20000 times 8.5 and 11 inches gives the page named below, while 150 gives
        // a modest 1275 x 1650.
        int resolution;
        bool missingFolder;
        const char *text;
        bool logged;
    } cases[] = {
        // A page of 170,000 x 220,000 dots has no image.
        {"out of memory", 20000, false,
         "<html>There is not enough available memory to finish printing the album. <p>", false},
        {"printer failure", 150, true,
         "<html>There was an error printing your album. <p>Please restart the program to see if this fixes the "
         "<p>problem. If the problem persists, plase notify <p>Orvella of the following error: <p><p>The printer "
         "could not be started.",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer ends the process where the page's allocation would fail.
        if (c.resolution > 150)
            continue;
#endif
        // A printer cannot open a file in a folder that does not exist, so this path makes the
        // start of the print fail.
        const QString file = c.missingFolder ? pathInHome(QStringLiteral("no such folder/album.pdf")) : m_pdf;
        PdfText::answerPrintDialog(file, true, &m_printDialogs);
        // The scripted user still holds the messages of earlier rounds, so the wait below looks
        // for one more than there were and not for any at all.
        const std::size_t before = test::ScriptedUser::current().shownTitled(QStringLiteral("Error Printing")).size();
        test::LogCapture log(std::cerr);
        // 110 is the print size of Thumbnails. Nothing here holds the export once the statement
        // ends, so what the running print needs of it must be kept by start().
        std::make_shared<AlbumStructureExport>(*album().getBuildAlbum(), 110, false, false, false, c.resolution,
                                               nullptr)
            ->start();
        ASSERT_TRUE(test::waitUntil(
            [before] {
                return test::ScriptedUser::current().shownTitled(QStringLiteral("Error Printing")).size() > before;
            },
            30000));
        const test::ScriptedUser::Shown shown
            = test::ScriptedUser::current().shownTitled(QStringLiteral("Error Printing")).back();
        EXPECT_EQ(shown.message.text, QString::fromLatin1(c.text));
        EXPECT_EQ(shown.message.messageKind, UserDialogs::ERROR_MESSAGE);
        // Compared with the expected flag, so the test fails both when a printer failure goes
        // unlogged and when a lack of memory is logged.
        EXPECT_EQ(log.text().find(" printer exception ") != std::string::npos, c.logged) << log.text();
    }
}

} // namespace
} // namespace orvella
