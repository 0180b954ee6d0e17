// The album summary: its lines in both forms, the "Album Summary" dialog reached from the album
// builder's View menu, and saving it to a file.

#include "albumbuilder/AlbumMain.h"

#include "album/BuildAlbum.h"
#include "image/ImageData.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::ScriptedUser;

// Adds two helpers to the shared fixture: one cuts a section out of the text form, the other opens
// the dialog by way of the menu.
class AlbumMainSummaryTest : public test::AlbumMainFixture
{
protected:
    // The lines after the heading up to the next empty line (text form).
    static QStringList section(const QStringList &lines, const QString &heading)
    {
        // In the text form a heading is marked by six spaces before it, so the whole line must
        // match.
        const qsizetype at = lines.indexOf(QStringLiteral("      ") + heading);
        // A marker that equals no expected section, so that a missing heading shows as such in the
        // failure message and not as an empty section.
        if (at < 0)
            return {QStringLiteral("<no heading>")};
        QStringList found;
        // Skips the heading and the empty line after it. With "Album Information" at 0 and the
        // empty line at 1, the section starts at 2 with the album's name.
        for (qsizetype i = at + 2; i < lines.size() && !lines.at(i).isEmpty(); ++i)
            found << lines.at(i);
        return found;
    }

    // Gives null when no dialog of that title is found, so callers assert the result before using
    // it.
    QDialog *openSummary()
    {
        chooseFrameItem({"View", "Album Summary"});
        return qobject_cast<QDialog *>(test::waitForWindow(QStringLiteral("Album Summary")));
    }
};

TEST_F(AlbumMainSummaryTest, TheTextFormListsTheRecordTheMatsInSequenceAndTheirTotalsAndTheImages)
{
    QMap<QString, QString> values = AlbumFixture::record();
    values.insert(QStringLiteral("AlbumNotesID"), QStringLiteral("Outdoor"));
    values.insert(QStringLiteral("CoverMaterialID"), QStringLiteral("Linen"));
    values.insert(QStringLiteral("CoverTitleID"), QStringLiteral("Jane & John"));
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(values)));

    // The argument chooses the form: false for plain text, true for HTML.
    const QStringList lines = album().getAlbumDescription(false);

    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(
        lines.mid(0, 4),
        (QStringList{"      Album Information", "", "Album Name : Smith Wedding", "Album Notes : Outdoor"}));
    const QStringList information = section(lines, QStringLiteral("Album Information"));
    for (const char *expected : {"Album Company : Velmora",
                                 "Album Design : Classic",
                                 "Album Size : Square",
                                 "Cover Material : Linen",
                                 "Cover Color : Navy",
                                 "Cover Border : ",
                                 "Imprinting : Gold",
                                 "Insert Color : Ivory",
                                 "Cover Title : Jane & John",
                                 "Spine Title : ",
                                 "Notes To Album Company : "})
        EXPECT_TRUE(information.contains(QString::fromLatin1(expected))) << expected;
    // The stored "Ivory" appears under "Insert Color" here. The next test shows the same value
    // under "Frame Color" for the special company.
    EXPECT_FALSE(information.contains(QStringLiteral("Frame Color : Ivory"))) << "another company's lines";
    // Of the three sides two use mat 7 and the third is blank, which gives one line with a total
    // of 2.
    EXPECT_EQ(section(lines, QStringLiteral("Mat Useage Totals")), (QStringList{"7     Total: 2"}))
        << "the blank side is not counted";
    EXPECT_EQ(section(lines, QStringLiteral("Mats Used (in sequence)")),
              (QStringList{"1) 7", "2) 7", "3) BLANK"}))
        << "the cover is no page";
    EXPECT_EQ(section(lines, QStringLiteral("Images Used (total: 1)")), (QStringList{"a.jpg"}));
}

// Both rows store the same name, imprinting and slip case and differ in the company. What changes
// between the two lists of lines therefore comes from the company alone.
TEST_F(AlbumMainSummaryTest, TheHtmlFormEscapesOutsideTextAndTheSpecialCompanyShowsItsImprinting)
{
    struct Case
    {
        const char *name;
        QString company;
        QStringList present;
        QStringList absent;
    };
    const QString indent = QStringLiteral("<br>&nbsp;&nbsp;&nbsp;");
    const Case cases[] = {
        {"special",
         QStringLiteral("corvanholt"),
         {QStringLiteral("Frame Color : Ivory"),
          QStringLiteral("Lower Right Imprinting : ") + indent + QStringLiteral("Line &lt;1&gt;") + indent
              + QStringLiteral("Line 2"),
          QStringLiteral("Center Imprinting : "),
          QStringLiteral("Slip Case :yes")},
         {QStringLiteral("Insert Color : Ivory")}},
        {"other",
         QStringLiteral("C1"),
         {QStringLiteral("Insert Color : Ivory")},
         {QStringLiteral("Slip Case :yes")}},
    };
    qint64 id = 1700000000001;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QString> values = record(QString::number(id++), QStringLiteral("<b>Smith & Jones</b>"));
        values.insert(QStringLiteral("AlbumCompanyID"), c.company);
        values.insert(QStringLiteral("imprinting-one"), QStringLiteral("Line <1>\nLine 2"));
        // Stored for the other company too, where the line must still be absent.
        values.insert(QStringLiteral("slip-case"), QStringLiteral("yes"));
        ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(values)));

        const QStringList lines = album().getAlbumDescription(true);

        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("<font size=4><b>Album Information</b></font><font size=3>"));
        // The brackets and the ampersand are each escaped once; escaping twice would give
        // "&amp;lt;" and show the entities to the user.
        EXPECT_TRUE(lines.contains(QStringLiteral("Album Name : &lt;b&gt;Smith &amp; Jones&lt;/b&gt;")));
        EXPECT_TRUE(lines.contains(QStringLiteral("3) BLANK")));
        EXPECT_TRUE(
            lines.contains(QStringLiteral("<font size=4><b>Images Used (total: 1)</b></font><font size=3>")));
        // contains() on a list compares whole lines, so extra text around an expected line would
        // fail the check.
        for (const QString &line : c.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
    }
}

TEST_F(AlbumMainSummaryTest, TheSummaryDialogShowsTheHtmlFormAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());

    // Without an album only a message.
    chooseFrameItem({"View", "Album Summary"});
    // The message is the whole reaction: no dialog may have been created, as the null check below
    // confirms.
    ASSERT_TRUE(waitForMessage(QStringLiteral("Open album")));
    EXPECT_EQ(shownTitled(QStringLiteral("Open album")).front().message.text,
              QStringLiteral("Please open an album first"));
    EXPECT_EQ(album().getSummaryDialog(), nullptr);

    // The name has an ampersand so that the dialog shows whether escaping and rendering cancel
    // out: "A&amp;B" in HTML must read "A&B" again in the plain text.
    ASSERT_NO_FATAL_FAILURE(
        openAlbum(writeThreeSides(record(QStringLiteral("1700000000001"), QStringLiteral("A&B")))));
    QDialog *dialog = openSummary();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, album().getSummaryDialog());
    // Not modal, so the album builder can be used while the summary is open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(400, 410));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
    auto *view = dialog->findChild<QTextBrowser *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    const QString shown = view->toPlainText();
    // This is the text after rendering. HTML folds runs of spaces, so "7 Total: 2" has a single
    // space here where the text form has five.
    for (const char *text : {"Album Information",
                             "Album Name : A&B",
                             "Mat Useage Totals",
                             "7 Total: 2",
                             "Mats Used (in sequence)",
                             "3) BLANK",
                             "Images Used (total: 1)",
                             "a.jpg"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    const QLabel *heading = dialog->findChild<QLabel *>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("<html><font size=5><b>Album Summary"));
    // The layout from top to bottom is the heading, the text and the buttons, with "Save To File"
    // to the left of "Close".
    EXPECT_LT(heading->geometry().bottom(), view->geometry().top());
    QAbstractButton *save = test::findButton(dialog, QStringLiteral("Save To File"));
    QAbstractButton *close = test::findButton(dialog, QStringLiteral("Close"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_LT(save->geometry().right(), close->geometry().left());
    EXPECT_GT(save->geometry().top(), view->geometry().bottom());

    test::click(close);
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Album Summary")));
    // A widget released with deleteLater() goes when its DeferredDelete event is handled, which
    // plain event processing inside a test may leave pending. Sending those events here makes the
    // null check below dependable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(album().getSummaryDialog(), nullptr) << "disposed";
}

// One dialog serves all the rows, so a refused or failed save must leave it usable. Each row
// scripts the choice of form, supplies a file name and waits for the message that reports the
// outcome.
TEST_F(AlbumMainSummaryTest, SavingAddsTheFormsExtensionOnceRefusesAnExistingFileAndReportsTheOutcome)
{
    struct Case
    {
        const char *name;
        QString typed;
        int form; // 0 "Save As Text File", 1 "Save As MS Word File"
        // The file expected in the folder; null when the row must not write one.
        QString written;
        QString message;
    };
    const QString folder = pathInHome(QStringLiteral("Summaries"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString taken = folder + QStringLiteral("/taken.txt");
    {
        // The inner block closes the file before the dialog is used, so its content is on the disk
        // by then.
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The form decides the extension: "plain" becomes plain.txt and "letter" becomes letter.doc,
    // while "named.txt" stays as typed. "taken" collides just because the extension is added
    // before the look for an existing file.
    const Case cases[] = {
        {"text", QStringLiteral("plain"), 0, QStringLiteral("plain.txt"), QStringLiteral("Success")},
        {"text named",
         QStringLiteral("named.txt"),
         0,
         QStringLiteral("named.txt"),
         QStringLiteral("Success")},
        {"word", QStringLiteral("letter"), 1, QStringLiteral("letter.doc"), QStringLiteral("Success")},
        {"existing", QStringLiteral("taken"), 0, QString(), QStringLiteral("File exists")},
        // No file can be made there, whoever runs the test.
        {"unwritable", QStringLiteral("/proc/summary"), 0, QString(), QStringLiteral("Error writing file")},
    };
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(AlbumFixture::record())));
    // Created before the dialog opens, so that it covers the opening and each save; the count is
    // checked at the end.
    test::QtThreadWarnings threadWarnings;
    QDialog *dialog = openSummary();
    ASSERT_NE(dialog, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser &user = *ScriptedUser::install();
        user.answer(QStringLiteral("Text or MS Word File?"), {c.form, false, QString()});
        // Prepared before the click that opens the chooser. A name with a leading slash is used as
        // it stands; the others are placed in the test's folder.
        const auto chooser = test::acceptNextFileChooser(
            {c.typed.startsWith(QLatin1Char('/')) ? c.typed : folder + QLatin1Char('/') + c.typed});

        test::clickButton(dialog, QStringLiteral("Save To File"));

        ASSERT_TRUE(waitForMessage(c.message));
        const std::vector<ScriptedUser::Shown> form = shownTitled(QStringLiteral("Text or MS Word File?"));
        ASSERT_EQ(form.size(), 1u);
        EXPECT_EQ(form.front().buttons, (QStringList{"Save As Text File", "Save As MS Word File"}));
        // Both messages belong to the summary dialog and not to the main window, so they appear
        // over the dialog that caused them.
        EXPECT_EQ(form.front().message.parent, dialog);
        const ScriptedUser::Shown outcome = shownTitled(c.message).front();
        EXPECT_EQ(outcome.message.parent, dialog);
        // The two refused rows end here, since they have no file to read.
        if (c.written.isNull())
            continue;
        EXPECT_EQ(outcome.message.text, QStringLiteral("Summary saved successfully!"));
        const QString text = QString::fromUtf8(test::fileBytes(folder + QLatin1Char('/') + c.written));
        // The file holds the text form whichever of the two kinds was chosen: its lines are joined
        // by line breaks, and the last one is ended by a break as well.
        EXPECT_TRUE(
            text.startsWith(QLatin1String("      Album Information\n\nAlbum Name : Smith Wedding\n")));
        EXPECT_TRUE(text.contains(QLatin1String("\n3) BLANK\n")));
        EXPECT_TRUE(text.endsWith(QLatin1String("Images Used (total: 1)\n\na.jpg\n")));
    }
    EXPECT_EQ(test::fileBytes(taken), QByteArray("keep")) << "nothing is overwritten";
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/named.txt.txt")));
    // Reads the messages of the last row's user, so "unwritable" has to stay the last case.
    EXPECT_TRUE(
        shownTitled(QStringLiteral("Error writing file"))
            .front()
            .message.text.startsWith(QLatin1String("<html>There was a problem writing out the album")));
    EXPECT_EQ(threadWarnings.seen(), 0);
}

} // namespace
} // namespace orvella
