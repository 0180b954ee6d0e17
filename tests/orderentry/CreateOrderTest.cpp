/*
 * Drives the lab order wizard through its own widgets and checks the messages shown, the order
 * data handed on and the settings left behind. A test opens a project with openWith, then the
 * wizard with openWizard, which fills m_wizard; the helpers for pages, fields and buttons work
 * through that pointer and need it set. toPageTwo and finishAndWaitForClose take a test through to
 * the end. Answers to questions are given to ScriptedUser before the step that asks them. Three
 * parameterised groups cover page one's rows, the partner lab's album rules and its digital-order
 * question.
 */
#include "orderentry/CreateOrder.h"

#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "order/QuillEx.h"
#include "project/ProjectPreferences.h"

#include "editor/ImageEditorFixture.h"
#include "support/ServiceText.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::TestLabOptions;

// Names the menu item as well as the window, so the same text opens the wizard and finds it.
const QString kWizardTitle = QStringLiteral("Create Lab Order");

// An album of the project as the album builder files it.
struct AlbumRecord
{
    // The cases expect a match anywhere in the text and in any case: "xVELMORALABx" counts as the
    // partner's, "Other" does not.
    const char *company;
    // 1 stands for the order being made in these tests; an album with 2 belongs to another order
    // and is expected to be ignored.
    int orderNumber;
    // In the cases "c2" and "C" bring up the cameo question, while "B" and "B1" do not.
    const char *coverBorder;
};

// Common ground for the wizard tests: an editor with a project, no way to the internet, and
// helpers that act on the wizard as a user would. Helpers that assert return early from themselves
// alone, so tests wrap them in ASSERT_NO_FATAL_FAILURE.
class CreateOrderTest : public test::ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        // An upload started by an upload build finds no connection at once instead of asking outside.
        for (auto setProbe : {&ServiceAddresses::setInternetProbeSearchAddress,
                              &ServiceAddresses::setInternetProbeNewsAddress,
                              &ServiceAddresses::setInternetProbeTechAddress})
            setProbe(QStringLiteral("http://127.0.0.1:1/"));
    }
    void TearDown() override
    {
        // Such an upload ends by removing its folder; its message belongs to this test.
        EXPECT_TRUE(test::waitUntil(
            [this] { return QDir(pathInHome(QStringLiteral("Orvella/Uploads"))).isEmpty(); }));
        // The Quill Ex folder is set through static functions and would otherwise carry over into
        // the next test.
        QuillEx::resetForTests();
        ImageEditorFixture::TearDown();
    }

    // The project of the lab open on the main window, three images, the first with the prints.
    void openWith(const TestLabOptions &options,
                  int prints = 1,
                  const std::function<void(test::EditorTestProject &)> &prepare = {})
    {
        ASSERT_NO_FATAL_FAILURE(openEditorProject(
            {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")},
            [&](test::EditorTestProject &project) {
                // Zero prints leaves the order empty, which the refusal test needs and which lets
                // the album tests book their own.
                if (prints > 0) {
                    EXPECT_TRUE(project.order().updateQty(project.images[0],
                                                          project.images[0]->getCropSets().first(),
                                                          project.size(QStringLiteral("4x6")),
                                                          prints,
                                                          false));
                }
                // The default argument is an empty function, and calling that would throw.
                if (prepare)
                    prepare(project);
                // Comes after prepare because the originals are drawn at the recorded sizes, and
                // prepare may have just changed those.
                giveOriginals(project);
            },
            test::makeTestLab(options)));
        // Menu and keyboard steps need an active window; on a busy desktop it may take a moment,
        // so the activation is waited for.
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // Each image's original: a JPEG of its recorded original size in the test's home, so that the
    // order file builder finds every ordered image as it is recorded.
    void giveOriginals(test::EditorTestProject &project)
    {
        ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("originals"))));
        for (const std::shared_ptr<ImageData> &image : project.images) {
            // The size is the recorded original size, else the high-resolution size, else 300 x
            // 200. An image with nothing but a high-resolution size of 1101 x 700 thus gets a file
            // of 1101 x 700.
            const QString file = pathInHome(QStringLiteral("originals/") + image->getName());
            QImage original(
                image->getHighResOriginalSize().value_or(image->getHighResSize().value_or(QSize(300, 200))),
                QImage::Format_RGB32);
            // A QImage made from a size holds uninitialised memory, so it is filled before being
            // saved.
            original.fill(Qt::darkCyan);
            ASSERT_TRUE(ImageUtils::saveJPEG(original, file, 0.8f).ok());
            image->setOriginalImage(file);
        }
    }

    // Project > Create Lab Order; the wizard, or null when it did not show.
    CreateOrder *openWizard()
    {
        test::chooseMenuItem(&window(), {QStringLiteral("Project"), kWizardTitle});
        QWidget *shown = test::waitForWindow(kWizardTitle, 10000);
        // The cast gives null both for no window and for a window of another class. The pointer is
        // replaced at each opening, so one kept from an earlier round must not be used.
        m_wizard = qobject_cast<CreateOrder *>(shown);
        return m_wizard;
    }

    // Chooses the item and waits until the queued opening has run its checks.
    void chooseAndExpectRefusal()
    {
        test::chooseMenuItem(&window(), {QStringLiteral("Project"), kWizardTitle});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The opening is queued, so looking for the window straight after the menu click would
        // find none even if the order were accepted. The two event rounds above give it the chance
        // to appear.
        EXPECT_EQ(test::findWindow(kWizardTitle), nullptr);
    }

    // Needs a wizard that opened. Since it returns the page on top, whatever is looked up through
    // it depends on where the wizard stands at that moment.
    QWidget *page() const { return m_wizard->findChild<QStackedWidget *>()->currentWidget(); }
    // Searches the whole wizard by object name, not just the page on top. A key whose row this lab
    // does not show gives null.
    QLineEdit *field(const QString &key) const { return m_wizard->findChild<QLineEdit *>(key); }
    QPlainTextEdit *notes() const { return m_wizard->findChild<QPlainTextEdit *>(QStringLiteral("Notes")); }
    // Limited to the page on top, so a button with the same text on the hidden page is not pressed
    // by mistake.
    void click(const QString &button) const { test::clickButton(page(), button); }
    bool onPageTwo() const { return test::findButton(page(), QStringLiteral("Finish")) != nullptr; }

    // Reads the labels of whichever page is on top; the dialog tests also call it on page two to
    // read the summary of services and drop shipping.
    QStringList pageOneLabels() const
    {
        QStringList texts;
        for (const QLabel *label : page()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }

    // The text has to match in full. A wrong text records a failure and returns null, which
    // callers pass straight on to click or isChecked.
    QRadioButton *choice(const QString &text) const
    {
        for (QRadioButton *button : page()->findChildren<QRadioButton *>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no choice " << text.toStdString();
        return nullptr;
    }
    // Recognised by its tooltip, which must match word for word, markup included. A change to that
    // text in the wizard has to be repeated here.
    QLineEdit *partSizeField() const
    {
        return qobject_cast<QLineEdit *>(test::findByToolTip(
            page(),
            QStringLiteral(
                "<html>The size of the media (storage device), you are going to put the order file on. "
                "<p>We will create multiple order files if the size of the order will not fit on the "
                "<p>size of the media you specify.")));
    }

    // Page one filled so that it passes, then Next.
    void toPageTwo()
    {
        // The studio name is enough for labs that require nothing more. Where an order number,
        // account number, email address or password is required, Next would refuse and the
        // assertion below would fail.
        test::typeInto(field(QStringLiteral("Studio Name")), QStringLiteral("Lee Studio"));
        click(QStringLiteral("Next >"));
        ASSERT_TRUE(onPageTwo());
    }

    // Finish, and the wait until the wizard has gone.
    void finishAndWaitForClose()
    {
        click(QStringLiteral("Finish"));
        // The order is built from here on, and closing can take a while, hence ten seconds instead
        // of an immediate check.
        EXPECT_TRUE(test::waitForWindowGone(kWizardTitle, 10000));
    }

    // Writes the two files that make up an album. For the id 100 these are Albums/AlbumNames/100,
    // holding the line "Album 100", and Albums/100/100.album with the XML record.
    static void fileAlbum(const ImageProject &project, const QString &id, const AlbumRecord &album)
    {
        const QDir albums(project.getProjectDir() + QStringLiteral("/Albums"));
        // Both folders are created first because QFile does not create missing directories when it
        // opens a file for writing.
        ASSERT_TRUE(albums.mkpath(QStringLiteral("AlbumNames")) && albums.mkpath(id));
        QFile name(albums.filePath(QStringLiteral("AlbumNames/") + id));
        ASSERT_TRUE(name.open(QIODevice::WriteOnly));
        name.write("Album " + id.toUtf8() + "\n");
        QFile record(albums.filePath(id + QLatin1Char('/') + id + QStringLiteral(".album")));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(
            QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><AlbumPreferences><AlbumCompanyID>%1"
                           "</AlbumCompanyID><OrderNumber>%2</OrderNumber><CoverBorderID>%3"
                           "</CoverBorderID></AlbumPreferences>")
                .arg(QString::fromUtf8(album.company))
                .arg(album.orderNumber)
                .arg(QString::fromUtf8(album.coverBorder))
                .toUtf8());
    }

    // Returns the raw bytes, so that a comparison before and after notices any change on disk. A
    // file that cannot be opened reads as empty.
    static QByteArray settingsFile()
    {
        QFile file(DataHome::getSystemPrefFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Points at the wizard opened last and does not own it. Once that window has closed it is
    // stale until openWizard sets it again.
    CreateOrder *m_wizard = nullptr;
};

// ---- Page one ----------------------------------------------------------------------------------

struct PageOneCase
{
    // Also becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores but no spaces or dashes.
    const char *name;
    TestLabOptions lab;
    // Listed from top to bottom without the page's header, which the test removes before
    // comparing.
    QStringList labels;
    bool masked; // row three is the password, pre-filled with the lab's stored one
    bool notesEditable;
    const char *notes;
};

// GoogleTest finds this function by the argument's type and prints the case's name with it,
// instead of a dump of the struct's bytes.
void PrintTo(const PageOneCase &page, std::ostream *out)
{
    *out << page.name;
}

// Joins the wizard helpers with GetParam(), so a table row can choose the lab the wizard is opened
// for.
class CreateOrderPageOneTest : public CreateOrderTest, public ::testing::WithParamInterface<PageOneCase>
{
};

TEST_P(CreateOrderPageOneTest, ShowsTheRowsTheLabsSwitchesAndIdAskFor)
{
    const PageOneCase &row = GetParam();
    TestLabOptions lab = row.lab;
    ASSERT_NO_FATAL_FAILURE(openWith(lab));
    // Stored before the wizard opens, as page one takes the password over when it is built. The
    // unmasked cases have one stored too, which shows that a stored password alone does not bring
    // up the row.
    ImageMain::getLab()->setPhotographerLabPW(QStringLiteral("stored-pw"));
    ASSERT_NE(openWizard(), nullptr);

    QStringList labels = pageOneLabels();
    // Takes off the first label found, so the table can list the rows alone.
    labels.removeFirst(); // the header
    EXPECT_EQ(labels, row.labels);
    const QList<QLineEdit *> passwords = page()->findChildren<QLineEdit *>();
    const auto masked = std::find_if(passwords.begin(), passwords.end(), [](const QLineEdit *edit) {
        return edit->echoMode() == QLineEdit::Password;
    });
    EXPECT_EQ(masked != passwords.end(), row.masked);
    // The search may have ended without a match; the second condition keeps the end iterator from
    // being dereferenced after the expectation above has already failed.
    if (row.masked && masked != passwords.end()) {
        EXPECT_EQ((*masked)->text(), QStringLiteral("stored-pw"));
    }
    EXPECT_EQ(notes()->toPlainText(), QString::fromUtf8(row.notes));
    // For the partner lab the notes are switched off and show a fixed text; elsewhere they start
    // with one blank, which later tests type behind.
    EXPECT_EQ(notes()->isEnabled(), row.notesEditable);
}

// Seven labels make up page one, and three of them depend on the lab: the account number, row
// three and the email address. An asterisk in the text marks a required row.
QStringList createOrderLabels(const char *accountNumber, const char *rowThree, const char *email)
{
    return {QStringLiteral("Studio Name* :"),
            QString::fromUtf8(accountNumber),
            QString::fromUtf8(rowThree),
            QStringLiteral("Phone Number :"),
            QString::fromUtf8(email),
            QStringLiteral("Notes To Lab :"),
            QStringLiteral("* Denotes required fields.")};
}

// The switches are positional: order id field, password, account number. createOrderLab("117",
// false, false, true) therefore requires an account number and nothing else.
TestLabOptions
createOrderLab(const char *id, bool orderId = false, bool password = false, bool account = false)
{
    TestLabOptions lab;
    lab.labId = QString::fromUtf8(id);
    lab.showOrderIdField = orderId;
    lab.requirePassword = password;
    lab.requireAccountNumber = account;
    return lab;
}

// The cases settle which rule wins for row three. Lab 16 with the order id switch shows "Order
// Number* :", without it "Studio Order # :", and both times the password requirement gives way.
// Lab 1 with the same requirement shows the password row, and without it the studio's contact.
INSTANTIATE_TEST_SUITE_P(
    Switches,
    CreateOrderPageOneTest,
    ::testing::Values(
        PageOneCase{"orderIdFieldFirst",
                    createOrderLab("16", true, true),
                    createOrderLabels("Account Number :", "Order Number* :", "eMail Address* :"),
                    false,
                    true,
                    " "},
        PageOneCase{"lab16",
                    createOrderLab("16", false, true),
                    createOrderLabels("Account Number :", "Studio Order # :", "eMail Address* :"),
                    false,
                    true,
                    " "},
        PageOneCase{"lab117",
                    createOrderLab("117", false, false, true),
                    createOrderLabels("Account Number* :", "Studio Order # :", "eMail Address :"),
                    false,
                    true,
                    " "},
        PageOneCase{"password",
                    createOrderLab("1", false, true),
                    createOrderLabels("Account Number :", "Acct. Password* :", "eMail Address :"),
                    true,
                    true,
                    " "},
        PageOneCase{"contact",
                    createOrderLab("1"),
                    createOrderLabels("Account Number :", "Studio's Contact :", "eMail Address :"),
                    false,
                    true,
                    " "},
        PageOneCase{"partnerLab",
                    createOrderLab("5"),
                    createOrderLabels("Account Number :", "Studio's Contact :", "eMail Address :"),
                    false,
                    false,
                    "Not available."}),
    [](const ::testing::TestParamInfo<PageOneCase> &row) { return std::string(row.param.name); });

// Walks through the refusals one at a time: each round presses Next, expects one message, then
// fills just the field that message named. A single blank is enough to pass, which shows that the
// checks look for empty text and do not trim.
TEST_F(CreateOrderTest, NextRunsTheChecksInOrderAndAOneBlankStudioNamePasses)
{
    ASSERT_NO_FATAL_FAILURE(openWith(createOrderLab("16", true, false, true)));
    ASSERT_NE(openWizard(), nullptr);

    struct Step
    {
        const char *title;
        const char *message;
        const char *key; // the field then typed into
    };
    // The rows stand in the order in which the wizard checks. Swapping two of them makes the wait
    // for the title fail, as the wizard would report the other field first.
    const Step steps[] = {
        {"Studio Name", "Please provide the Studio Name.", "Studio Name"},
        {"Order Number", "Please enter an Order Number.", "Order ID"},
        {"Account Number", "Please enter your Account Number.", "Account Number"},
        {"eMail Address", "Please enter your eMail Address.", "eMail Address"},
    };
    std::size_t shown = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.title);
        click(QStringLiteral("Next >"));
        ASSERT_TRUE(waitForMessage(QString::fromUtf8(step.title)));
        EXPECT_EQ(shownTitled(QString::fromUtf8(step.title)).back().message.text,
                  QString::fromUtf8(step.message));
        // The counter goes up by one with each refusal, so a second message in the same round, or
        // a check that let the order through, fails here.
        EXPECT_EQ(ScriptedUser::current().shownCount(), ++shown) << "one message a refusal";
        EXPECT_FALSE(onPageTwo());
        // Satisfies this check alone, so the next press gets exactly one check further.
        test::typeInto(field(QString::fromUtf8(step.key)), QStringLiteral(" "));
    }
    click(QStringLiteral("Next >"));
    EXPECT_TRUE(onPageTwo());
    // Still the count from the loop: the Next that succeeds shows no message.
    EXPECT_EQ(ScriptedUser::current().shownCount(), shown);
    EXPECT_EQ(m_wizard->getUserSelections().value(QStringLiteral("Order ID")), QStringLiteral(" "));
    EXPECT_EQ(StudioPreferences::getUserStudioName(), QStringLiteral(" ")) << "typed into the settings";
}

TEST_F(CreateOrderTest, NextAsksForTheLabPasswordAndStoresTheTypedOne)
{
    ASSERT_NO_FATAL_FAILURE(openWith(createOrderLab("1", false, true)));
    // Clears the stored password before opening, since a pre-filled field would satisfy the check
    // and no message would come.
    ImageMain::getLab()->setPhotographerLabPW(QString());
    ASSERT_NE(openWizard(), nullptr);
    test::typeInto(field(QStringLiteral("Studio Name")), QStringLiteral("Lee"));

    click(QStringLiteral("Next >"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Acct. Password")));
    EXPECT_TRUE(
        shownTitled(QStringLiteral("Acct. Password"))
            .back()
            .message.text.startsWith(QStringLiteral("<html>Please enter your Lab Account Password.")));

    // Found by echo mode as there is no object name to go by here. It is looked up after the
    // refusal, while page one is still on top.
    QLineEdit *password = nullptr;
    for (QLineEdit *edit : page()->findChildren<QLineEdit *>()) {
        if (edit->echoMode() == QLineEdit::Password)
            password = edit;
    }
    test::typeInto(password, QStringLiteral("s3cret"));
    click(QStringLiteral("Next >"));
    EXPECT_TRUE(onPageTwo());
    // Read from the lab, not from the field, to show that a Next that passes writes the password
    // back.
    EXPECT_EQ(ImageMain::getLab()->getPhotographerLabPW(), QStringLiteral("s3cret"));
}

// Goes forward, back and forward again. The page one entries must survive the return, and page two
// must come back with its radio button and part size unchanged.
TEST_F(CreateOrderTest, BackAndNextKeepEveryEntryAndTheTransmitChoice)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    ASSERT_NE(openWizard(), nullptr);
    const QStringList keys{
        "Studio Name", "Account Number", "Studio Contact Name", "Phone number", "eMail Address"};
    // Each field gets its own key as part of the text, so an entry that landed in a neighbouring
    // field would be noticed.
    for (const QString &key : keys)
        test::typeInto(field(key), key + QStringLiteral(" typed"));
    notes()->setFocus();
    // Moves to the end first because the notes already hold a blank; typing there gives "
    // fragile", the text compared further down.
    QTest::keyClick(notes(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes(), QStringLiteral("fragile"));
    click(QStringLiteral("Next >"));
    ASSERT_TRUE(onPageTwo());
    // Kept for the comparison after the second Next, which must bring up this very object.
    QWidget *pageTwo = page();
    EXPECT_TRUE(choice(QStringLiteral("Upload through the Internet."))->isChecked());
    // A part size has a meaning for output to media alone, so the field stays locked until that
    // choice is made.
    EXPECT_FALSE(partSizeField()->isEnabled());
    test::click(choice(QStringLiteral("Output compressed order file(s) (to put on CD).")));
    EXPECT_TRUE(partSizeField()->isEnabled());
    test::typeInto(partSizeField(), QStringLiteral("650"));

    click(QStringLiteral("< Back"));
    ASSERT_FALSE(onPageTwo());
    for (const QString &key : keys)
        EXPECT_EQ(field(key)->text(), key + QStringLiteral(" typed"));
    EXPECT_EQ(notes()->toPlainText(), QStringLiteral(" fragile"));
    click(QStringLiteral("Next >"));
    ASSERT_EQ(page(), pageTwo) << "page two is kept, not rebuilt";
    EXPECT_TRUE(choice(QStringLiteral("Output compressed order file(s) (to put on CD)."))->isChecked());
    EXPECT_EQ(partSizeField()->text(), QStringLiteral("650"));
    EXPECT_EQ(m_wizard->getUserSelections().value(QStringLiteral("Notes")), QStringLiteral(" fragile"));
    // The entries go into the studio's settings too, not just into the wizard's own selections.
    EXPECT_EQ(StudioPreferences::getUserEmail(), QStringLiteral("eMail Address typed"));
}

TEST_F(CreateOrderTest, ReturnPressesThePagesWayForwardAndTabLeavesTheNotes)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    ASSERT_NE(openWizard(), nullptr);
    // Focus goes to widgets of the active window, and without it the waits for hasFocus() below
    // would run out.
    m_wizard->activateWindow();

    // Tab from the notes moves on and types nothing; Shift+Tab comes back.
    notes()->setFocus();
    ASSERT_TRUE(test::waitUntil([this] { return notes()->hasFocus(); }));
    QTest::keyClick(notes(), Qt::Key_Tab);
    // Losing focus is the proof that Tab moved on; the unchanged text after it shows that no tab
    // character was typed as well.
    EXPECT_TRUE(test::waitUntil([this] { return !notes()->hasFocus(); })) << "Tab stayed in the notes";
    EXPECT_EQ(notes()->toPlainText(), QStringLiteral(" "));
    EXPECT_EQ(m_wizard->getUserSelections().value(QStringLiteral("Notes")), QStringLiteral(" "));

    // Return in a field presses "Next >": refused without a studio name, then page two.
    QLineEdit *studio = field(QStringLiteral("Studio Name"));
    studio->setFocus();
    QTest::keyClick(studio, Qt::Key_Return);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Studio Name")));
    EXPECT_FALSE(onPageTwo());
    test::typeInto(studio, QStringLiteral("Lee Studio"));
    QTest::keyClick(studio, Qt::Key_Return);
    ASSERT_TRUE(onPageTwo());

    // On page two Return presses "Finish", whose part-size check answers.
    test::click(choice(QStringLiteral("Output compressed order file(s) (to put on CD).")));
    // Letters are chosen so that Finish refuses: the message proves that Return reached that
    // button, and the wizard stays open for the last check.
    test::typeInto(partSizeField(), QStringLiteral("abc"));
    QTest::keyClick(partSizeField(), Qt::Key_Return);
    EXPECT_TRUE(waitForMessage(QStringLiteral("Use whole numbers")));
    EXPECT_TRUE(onPageTwo());
}

// ---- Opening ----------------------------------------------------------------------------------

TEST_F(CreateOrderTest, AnOrderWithoutPrintsIsRefused)
{
    // Zero prints, so the order is empty when the menu item is chosen.
    ASSERT_NO_FATAL_FAILURE(openWith({}, 0));
    ASSERT_NO_FATAL_FAILURE(chooseAndExpectRefusal());
    ASSERT_TRUE(waitForMessage(QStringLiteral("Order image first")));
    EXPECT_EQ(shownTitled(QStringLiteral("Order image first")).front().message.text,
              QStringLiteral("Please order an image first."));
}

// Tests both sides of the limit with one project: seven prints with a maximum of seven open the
// wizard, and an eighth brings the refusal.
TEST_F(CreateOrderTest, TheLabsLimitOpensTheWizardAndOneMoreIsTooBig)
{
    TestLabOptions lab;
    lab.maxImagesInOrder = 7;
    ASSERT_NO_FATAL_FAILURE(openWith(lab, 7));
    ASSERT_NE(openWizard(), nullptr);
    click(QStringLiteral("Cancel"));
    ASSERT_TRUE(test::waitForWindowGone(kWizardTitle));

    // Adds one print of the second image to the seven of the first, which makes the 8 named in the
    // message. The wizard is closed by then, so the next opening checks the changed order.
    kit->order().updateQty(kit->images[1], kit->images[1]->getCropSets().first(), kit->size("4x6"), 1);
    ASSERT_NO_FATAL_FAILURE(chooseAndExpectRefusal());
    ASSERT_TRUE(waitForMessage(QStringLiteral("Order too big")));
    const QString text = shownTitled(QStringLiteral("Order too big")).front().message.text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("<html>Warning: The number of prints you have ordered, 8, is greater")));
    // The limit appears in three places of the text, which the next three checks look at one by
    // one. The count makes sure that none was left with another number.
    EXPECT_EQ(text.count(QLatin1Char('7')), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("which is 7. We recommend")));
    EXPECT_TRUE(text.contains(QStringLiteral("order to under 7 prints).")));
    EXPECT_TRUE(text.contains(QStringLiteral("to under 7.</li><li>")));
    EXPECT_TRUE(text.contains(QStringLiteral("pressing the \"Add Order\" button <p>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</ol>Sorry for any inconvenience.")));
}

// The partner lab's album rules at opening: the albums filed, where the prints are, the answers,
// and what the photographer sees.
struct AlbumRuleCase
{
    const char *name;
    // Filed under the ids 100, 101 and so on, in the order given here.
    std::vector<AlbumRecord> albums;
    int printParent;       // the crop mask kind the extra print is booked on; 0: no extra print
    const char *printSize; // of the extra print
    // The first part is a piece of the question's title, such as "cameo" or "outside". In the
    // cases 0 cancels the opening or stops it, and 1 goes on.
    std::vector<std::pair<const char *, int>> answers; // title -> option
    QStringList titles;                                // the notices shown, in order
    // With false the test expects no window at all after the menu click, whatever notices came up
    // on the way.
    bool opens;
};

// Shows the case by its name in a failure message.
void PrintTo(const AlbumRuleCase &rule, std::ostream *out)
{
    *out << rule.name;
}

// Gives each row of the table a fresh project and the wizard helpers.
class CreateOrderAlbumRuleTest : public CreateOrderTest, public ::testing::WithParamInterface<AlbumRuleCase>
{
};

// The three notices of the album rules, compared in full and in order with what was shown.
const QString kCameoTitle = QStringLiteral("Did you order your cameo image?");
const QString kSingleTitle = QStringLiteral("Only one album per order");
const QString kPrintsTitle = QStringLiteral("No prints orders outside album");

TEST_P(CreateOrderAlbumRuleTest, FollowsThePartnerLabsAlbumRules)
{
    const AlbumRuleCase &rule = GetParam();
    TestLabOptions lab = createOrderLab("6");
    // Adds a 2 x 2 product with the id CAMEO-2 to the lab, so one case can book a print the rules
    // accept outside an album.
    lab.extraPrints = QStringLiteral(
        "<print><width>2.0</width><height>2.0</height><price>1.0</price><description>Cameo</description>"
        "<id>CAMEO-2</id><order-multiple>1</order-multiple><is-standard-print-size>true</"
        "is-standard-print-size>"
        "<product-group>Standard Products</product-group></print>");
    // Handed over before the project opens, because the questions come while the wizard is being
    // opened and would otherwise find no answer.
    for (const auto &[title, option] : rule.answers)
        ScriptedUser::current().answer(QString::fromUtf8(title),
                                       ScriptedUser::Reply{option, false, QString()});
    // The one print every order has sits on an album page.
    ASSERT_NO_FATAL_FAILURE(openWith(lab, 0, [&rule](test::EditorTestProject &project) {
        // Marked with PARENT_ALBUM, this crop set makes the print an album print. openWith books
        // none itself here, so the rules see just the prints added in this function.
        auto albumCrop = std::make_shared<CropSet>(CropSet::getNewId(),
                                                   std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                                   CropSet::CROP_HORIZONTAL,
                                                   CropSet::PARENT_ALBUM,
                                                   0.0,
                                                   1);
        project.images[0]->addCropSet(albumCrop, false);
        EXPECT_TRUE(project.order().updateQty(project.images[0], albumCrop, project.size("4x6"), 1, false));
        // The extra print goes on the second image with a crop set of its own kind, so its parent
        // alone decides whether it counts as inside the album.
        if (rule.printParent != 0) {
            auto crop = std::make_shared<CropSet>(CropSet::getNewId(),
                                                  std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                                  CropSet::CROP_HORIZONTAL,
                                                  rule.printParent,
                                                  0.0,
                                                  1);
            // Added to the image before the quantity is booked on it, as with the album crop
            // above.
            project.images[1]->addCropSet(crop, false);
            EXPECT_TRUE(project.order().updateQty(
                project.images[1], crop, project.size(QString::fromUtf8(rule.printSize)), 1, false));
        }
        // Consecutive ids keep two albums of one case in separate folders; with the same id the
        // second record would overwrite the first.
        int id = 100;
        for (const AlbumRecord &album : rule.albums)
            fileAlbum(*project.project, QString::number(id++), album);
    }));

    if (rule.opens) {
        EXPECT_NE(openWizard(), nullptr);
    } else {
        ASSERT_NO_FATAL_FAILURE(chooseAndExpectRefusal());
    }
    QStringList titles;
    for (const ScriptedUser::Shown &shown : ScriptedUser::current().shown())
        titles << shown.message.title;
    // Compares the whole list, so a notice too many, one missing or a changed order all fail.
    EXPECT_EQ(titles, rule.titles);
}

// In the first case the border "c2" asks about the cameo, answer 1 goes on, the 5x7 booked outside
// an album asks next, and answer 0 keeps the wizard shut. Both titles are therefore expected. The
// last four cases show what raises no question: albums of another order or company, cameo prints,
// and prints on album masks.
INSTANTIATE_TEST_SUITE_P(
    Velmora,
    CreateOrderAlbumRuleTest,
    ::testing::Values(
        AlbumRuleCase{"cameoContinuedThenAPrintOutsideCancelled",
                      {{"VelmoraLab", 1, "c2"}},
                      CropSet::PARENT_EDIT_ORDER,
                      "5x7",
                      {{"cameo", 1}, {"outside", 0}},
                      {kCameoTitle, kPrintsTitle},
                      false},
        AlbumRuleCase{"aPrintOutsideContinued",
                      {{"xVELMORALABx", 1, "B1"}},
                      CropSet::PARENT_EDIT_ORDER,
                      "5x7",
                      {{"outside", 1}},
                      {kPrintsTitle},
                      true},
        AlbumRuleCase{
            "cameoCancelled", {{"VelmoraLab", 1, "C"}}, 0, "", {{"cameo", 0}}, {kCameoTitle}, false},
        AlbumRuleCase{"twoAlbumsOfThisOrder",
                      {{"VelmoraLab", 1, "B"}, {"VelmoraLab", 1, "B"}},
                      0,
                      "",
                      {{"one album", 0}},
                      {kSingleTitle},
                      false},
        AlbumRuleCase{"anotherOrdersAlbumIsIgnored",
                      {{"VelmoraLab", 2, "C"}},
                      CropSet::PARENT_EDIT_ORDER,
                      "5x7",
                      {},
                      {},
                      true},
        AlbumRuleCase{"anotherCompanysAlbumIsIgnored",
                      {{"Other", 1, "C"}},
                      CropSet::PARENT_EDIT_ORDER,
                      "5x7",
                      {},
                      {},
                      true},
        AlbumRuleCase{
            "cameoPrintsPass", {{"VelmoraLab", 1, "B"}}, CropSet::PARENT_EDIT_ORDER, "CAMEO-2", {}, {}, true},
        AlbumRuleCase{
            "albumMasksPass", {{"VelmoraLab", 1, "B"}}, CropSet::PARENT_ALBUM, "5x7", {}, {}, true}),
    [](const ::testing::TestParamInfo<AlbumRuleCase> &row) { return std::string(row.param.name); });

// ---- Finish -----------------------------------------------------------------------------------

TEST_F(CreateOrderTest, FinishHandsTheEntriesAndThePartSizeToTheOrderData)
{
    // Each row gives what is done on page two and what the order data must hold afterwards; typed
    // is null where the part size is left alone.
    struct Case
    {
        const char *name;
        bool media;
        const char *typed;
        const char *fileSize;
        const char *upload;
        qint64 maxSize;
    };
    // An upload leaves the part size at "700" in the selections while the order data keeps its
    // default limit. Output to media with 650 typed changes both to 650.
    const Case cases[] = {
        {"upload", false, nullptr, "700", "true", OrderData::DEFAULT_MAX_ORDER_FILE_SIZE},
        {"media", true, "650", "650", "false", 650},
    };
    // Given before the first Finish, because the build reports its end on its own while the loop
    // has already moved on.
    ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"), ScriptedUser::Reply{1, false, QString()});
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    for (const Case &finish : cases) {
        SCOPED_TRACE(finish.name);
        ASSERT_NE(openWizard(), nullptr);
        ASSERT_NO_FATAL_FAILURE(toPageTwo());
        if (finish.media) {
            test::click(choice(QStringLiteral("Output compressed order file(s) (to put on CD).")));
            test::typeInto(partSizeField(), QString::fromUtf8(finish.typed));
        }
        // Fetched before Finish as a shared pointer, so the order data can still be read when the
        // wizard that held it is gone.
        const std::shared_ptr<OrderData> data = m_wizard->getOrderData();
        ASSERT_NO_FATAL_FAILURE(finishAndWaitForClose());
        const QMap<QString, QString> &selections = data->getOrderSelectionsMap();
        EXPECT_EQ(selections.value(QStringLiteral("file-size")), QString::fromUtf8(finish.fileSize));
        EXPECT_EQ(selections.value(QStringLiteral("upload")), QString::fromUtf8(finish.upload));
        EXPECT_EQ(selections.value(QStringLiteral("Studio Name")), QStringLiteral("Lee Studio"));
        EXPECT_EQ(data->getMaxOrderFileSize(), finish.maxSize);
    }
    // SetUp pointed the connection probes at a local port, so the upload build ends with this
    // message. It is waited for, since builds go on after the wizard has closed.
    ASSERT_TRUE(waitForMessage(QStringLiteral("Please connect to internet")));
    QStringList titles;
    for (const ScriptedUser::Shown &shown : ScriptedUser::current().shown())
        titles << shown.message.title;
    // The two builds may end in either order; sorting makes the comparison independent of that.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Order Created Successfully"), QStringLiteral("Please connect to internet")}))
        << "the media build's end and the upload's";
}

TEST_F(CreateOrderTest, APartSizeThatIsNoWholeNumberAboveZeroKeepsPageTwo)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    ASSERT_NE(openWizard(), nullptr);
    ASSERT_NO_FATAL_FAILURE(toPageTwo());
    test::click(choice(QStringLiteral("Output compressed order file(s) (to put on CD).")));
    // Taken after page one has passed, because Next itself writes the studio name to the settings.
    const QByteArray before = settingsFile();
    std::size_t shown = 0;
    // Covers a decimal, letters, nothing at all, zero, a negative number and a leading blank. The
    // last one shows that the text is not trimmed before it is read.
    for (const char *typed : {"7.5", "abc", "", "0", "-5", " 700"}) {
        SCOPED_TRACE(typed);
        test::typeInto(partSizeField(), QString::fromUtf8(typed));
        click(QStringLiteral("Finish"));
        // Waits for the count to rise, since the title alone would already be matched by the
        // message of the round before.
        ASSERT_TRUE(waitForMessage(QStringLiteral("Use whole numbers"), ++shown));
        EXPECT_EQ(shownTitled(QStringLiteral("Use whole numbers")).back().message.text,
                  QStringLiteral("<html>Please use whole numbers only for the storage media size. "
                                 "<p>(No letters or decimal points)"));
        EXPECT_TRUE(onPageTwo());
        // A refused size must not reach the order data either, so the limit stays at its default.
        EXPECT_EQ(m_wizard->getOrderData()->getMaxOrderFileSize(), OrderData::DEFAULT_MAX_ORDER_FILE_SIZE);
    }
    EXPECT_EQ(settingsFile(), before) << "a refused Finish writes nothing";
}

// Declining applies to the order at hand: the setting goes off while that order is made and must
// be on again afterwards, both in memory and on disk.
TEST_F(CreateOrderTest, TheQuillExAnswerHoldsForThisOrderOnly)
{
    struct Case
    {
        const char *button;
        const char *typedId;
        const char *phoneAfter;
        qsizetype quillExFiles;
    };
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // The dialog offers this number as its first entry, which the watcher below checks.
    kit->project->getProjectPreferences()->setCustomerPhoneNumber(QStringLiteral("555-0100"));
    const QDir quillExFolder(pathInHome(QStringLiteral("QuillEx")));
    ASSERT_TRUE(quillExFolder.mkpath(QStringLiteral(".")));
    QuillEx::resetForTests();
    // Points the output at a folder in the test's home, where the files written can be counted and
    // removed.
    QuillEx::setQuillExPath(quillExFolder.absolutePath());
    // The order of the two cases matters. Declining throws away the typed 555-0199, so the number
    // is still 555-0100 when the second round expects it in the dialog. Continue then stores
    // 555-0123 and writes one file; run first, it would spoil the other round's check.
    for (const Case &answer : {Case{"Don't Send to Quill Ex", "555-0199", "555-0100", 0},
                               Case{"Continue", "555-0123", "555-0123", 1}}) {
        SCOPED_TRACE(answer.button);
        StudioPreferences::setOutputToQuillEx(true);
        // Saved to the file as well, so the reload at the end of the round has a known state to
        // compare with.
        PreferencesFile::saveSystemPreferences();
        ASSERT_NE(openWizard(), nullptr);
        ASSERT_NO_FATAL_FAILURE(toPageTwo());
        bool askedWithPhone = false;
        bool offDuringOrder = false;
        // Registered before Finish, because the dialog appears while that click is still being
        // handled and the test could not act on it afterwards.
        auto watch = test::whenWindowShows(QStringLiteral("Output To Quill Ex"), [&](QWidget *dialog) {
            QLineEdit *id = dialog->findChild<QLineEdit *>();
            askedWithPhone = id && id->text() == QStringLiteral("555-0100");
            test::typeInto(id, QString::fromUtf8(answer.typedId));
            test::clickButton(dialog, QString::fromUtf8(answer.button));
            // Read right after the button, while the order is still being made; once the wizard
            // has closed the setting is back on and the change could no longer be seen.
            offDuringOrder = !StudioPreferences::getOutputToQuillEx();
        });
        ASSERT_NO_FATAL_FAILURE(finishAndWaitForClose());
        EXPECT_TRUE(watch->fired());
        EXPECT_TRUE(askedWithPhone);
        // The label of the declining button starts with a D and the other with a C, so the first
        // letter tells which of them should have turned the setting off.
        EXPECT_EQ(offDuringOrder, answer.button[0] == 'D');
        EXPECT_EQ(kit->project->getProjectPreferences()->getCustomerPhoneNumber(),
                  QString::fromUtf8(answer.phoneAfter));
        const QStringList written = quillExFolder.entryList({QStringLiteral("*.xml")}, QDir::Files);
        EXPECT_EQ(written.size(), answer.quillExFiles) << written.join(QLatin1Char(' ')).toStdString();
        // Clears the folder so the next round counts its own files and not those of this one.
        for (const QString &file : written)
            EXPECT_TRUE(QFile::remove(quillExFolder.filePath(file)));
        EXPECT_TRUE(StudioPreferences::getOutputToQuillEx()) << "in memory";
        // Drops what is in memory and reads the file again, so the second check speaks for the
        // disk.
        PreferencesFile::reloadPrefs();
        EXPECT_TRUE(StudioPreferences::getOutputToQuillEx()) << "in the file";
    }
}

// The partner lab's digital-order questions: the setting, the ordered image's size, the answer.
struct LowResCase
{
    const char *name;
    // Decides which of the two questions can come up at all, and must have its old value again
    // once the wizard has closed.
    bool workingWithLowRes;
    QSize highRes;
    const char *question; // the part of the text asked, or null
    // The option picked: 0 submits the order or says yes, 1 goes on or says no, as the case names
    // tell.
    int answer;
};

void PrintTo(const LowResCase &lowRes, std::ostream *out)
{
    *out << lowRes.name;
}

class CreateOrderLowResTest : public CreateOrderTest, public ::testing::WithParamInterface<LowResCase>
{
};

// Takes an order for the partner lab to its end and looks at two things: whether the right
// question was asked for this image size, and whether the low-resolution setting is as it was
// before, whatever the answer.
TEST_P(CreateOrderLowResTest, AsksAtTheRightSizeAndPutsTheSettingBackAtClose)
{
    const LowResCase &lowRes = GetParam();
    StudioPreferences::setWorkingWithLowRes(lowRes.workingWithLowRes);
    ASSERT_NO_FATAL_FAILURE(openWith(createOrderLab("6"), 1, [&lowRes](test::EditorTestProject &project) {
        // Set while the project is being prepared, so the original is written afterwards and the
        // size is known before Finish looks at it.
        project.images[0]->setHighResSize(lowRes.highRes);
    }));
    // Registered in every case, also where no question is expected; whether it was asked is
    // checked further down.
    ScriptedUser::current().answer(QStringLiteral("Is this a digital order?"),
                                   ScriptedUser::Reply{lowRes.answer, false, QString()});
    ASSERT_NE(openWizard(), nullptr);
    ASSERT_NO_FATAL_FAILURE(toPageTwo());
    ASSERT_NO_FATAL_FAILURE(finishAndWaitForClose());

    const std::vector<ScriptedUser::Shown> asked = shownTitled(QStringLiteral("Is this a digital order?"));
    // No question in the table means that none may be shown, not merely that the text is left
    // unchecked.
    if (!lowRes.question) {
        EXPECT_TRUE(asked.empty());
    } else {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].message.text.contains(QString::fromUtf8(lowRes.question)));
    }
    EXPECT_EQ(StudioPreferences::getWorkingWithLowRes(), lowRes.workingWithLowRes) << "in memory";
    // Reads the settings back from disk, as a value restored in memory alone would come back wrong
    // at the next start.
    PreferencesFile::reloadPrefs();
    EXPECT_EQ(StudioPreferences::getWorkingWithLowRes(), lowRes.workingWithLowRes) << "in the file";
}

// With the setting on, a longer side above 1100 asks: 1101 x 700 and 700 x 1101 do, 1100 x 1100
// does not. With it off, a side of exactly 1000 asks, whichever side it is, and 1001 x 999 passes
// in silence.
INSTANTIATE_TEST_SUITE_P(
    Velmora,
    CreateOrderLowResTest,
    ::testing::Values(
        LowResCase{"over1100Submitted", true, QSize(1101, 700), "Do you wish to submit this order", 0},
        LowResCase{"over1100Continued", true, QSize(700, 1101), "Do you wish to submit this order", 1},
        LowResCase{"exactly1100", true, QSize(1100, 1100), nullptr, 0},
        LowResCase{
            "exactly1000Yes", false, QSize(1000, 1500), "Does Velmora have your high-resolution files", 0},
        LowResCase{
            "exactly1000No", false, QSize(1500, 1000), "Does Velmora have your high-resolution files", 1},
        LowResCase{"notExactly1000", false, QSize(1001, 999), nullptr, 0}),
    [](const ::testing::TestParamInfo<LowResCase> &row) { return std::string(row.param.name); });

TEST_F(CreateOrderTest, CancelOrTheCloseBoxBeforeFinishChangesNoSetting)
{
    // Both settings are ones that Finish may switch for the length of an order. Starting with them
    // on makes a change that was not undone visible.
    StudioPreferences::setOutputToQuillEx(true);
    StudioPreferences::setWorkingWithLowRes(true);
    PreferencesFile::saveSystemPreferences();
    const QByteArray before = settingsFile();
    ASSERT_NO_FATAL_FAILURE(openWith(createOrderLab("6"), 1, [](test::EditorTestProject &project) {
        // Large enough for the partner lab's question at Finish, so the absence of any message at
        // the end shows that leaving early never gets that far.
        project.images[0]->setHighResSize(QSize(2000, 1500));
    }));
    struct Way
    {
        const char *name;
        std::function<void()> close;
    };
    // The functions capture the fixture and read m_wizard when called, so each round closes the
    // wizard it has just opened.
    const Way ways[] = {
        {"Cancel",
         [this] {
             click(QStringLiteral("Cancel"));
         }},
        {"close box",
         [this] {
             // QWidget::close() sends a close event, as the window's own close box does, and so
             // takes another way out than the Cancel button.
             static_cast<QWidget *>(m_wizard)->close();
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NE(openWizard(), nullptr);
        // Goes to page two first, where Finish would be the next step, so the wizard is left at
        // the last moment before the order starts.
        ASSERT_NO_FATAL_FAILURE(toPageTwo());
        way.close();
        ASSERT_TRUE(test::waitForWindowGone(kWizardTitle));
    }

    EXPECT_EQ(settingsFile(), before);
    EXPECT_TRUE(StudioPreferences::getOutputToQuillEx());
    EXPECT_TRUE(StudioPreferences::getWorkingWithLowRes());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
}

// ---- Page two's dialogs -----------------------------------------------------------------------

// Clicks the page-two button and runs the body while the modal window it opens is up; the body
// closes the window.
void whileOpenedBy(QWidget *page,
                   const QString &button,
                   const QString &title,
                   const std::function<void(QWidget &)> &body)
{
    bool ran = false;
    // The click below does not return while the modal window is up, so the work on that window is
    // queued beforehand and runs in the dialog's own event loop. Capturing by reference works
    // because the locals stay alive for as long as the click lasts; the body must close the window
    // or the click never ends.
    QTimer::singleShot(0, page, [&] {
        QWidget *window = test::waitForWindow(title, 10000);
        // A failed assertion leaves just this lambda, so ran stays false and the check after the
        // click reports it too.
        ASSERT_NE(window, nullptr) << title.toStdString();
        body(*window);
        ran = true;
    });
    test::clickButton(page, button);
    EXPECT_TRUE(ran) << title.toStdString();
    EXPECT_EQ(test::findWindow(title), nullptr) << title.toStdString() << " is closed again";
}

// Clicks near the left edge at half height, where a check box or radio button has its indicator; a
// button 20 pixels high is hit at (8, 10). The middle of a wide one may lie beyond its text, where
// a click has no effect.
void clickToggle(QWidget &window, const QString &text)
{
    QAbstractButton *toggle = test::findButton(&window, text);
    ASSERT_NE(toggle, nullptr) << text.toStdString();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
}

// Two order services of one group: 40 "Coating" and 41 "Rush" (order level only).
TestLabOptions servicesLab()
{
    TestLabOptions options;
    // Two services make it possible to tell which of two choices reached the order, as the
    // wizard-panel test needs.
    options.orderServices = test::ServiceText::join({
        test::ServiceText("40", "Coating").group("Finish"),
        test::ServiceText("41", "Rush").group("Finish").orderLevelOnly(),
    });
    return options;
}

// Reduces the selection to its ids in the order kept, so a comparison also notices a service too
// many.
QStringList serviceIds(const std::vector<OrderData::SelectedService> &services)
{
    QStringList ids;
    for (const OrderData::SelectedService &selected : services)
        ids << selected.service->getID();
    return ids;
}

TEST_F(CreateOrderTest, PageTwosButtonsOpenBothDialogsAndWhatTheyHoldReachesTheOrder)
{
    ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"),
                                   ScriptedUser::Reply{1, false, QString()});
    TestLabOptions options = servicesLab();
    // Brings the Drop Ship Order button to page two, next to the one for the services.
    options.dropShip = true;
    ASSERT_NO_FATAL_FAILURE(openWith(options));
    ASSERT_NE(openWizard(), nullptr);
    ASSERT_NO_FATAL_FAILURE(toPageTwo());
    // Page two is on top here, so these are its summary labels.
    EXPECT_TRUE(pageOneLabels().contains(QStringLiteral("No services selected.")));

    whileOpenedBy(page(),
                  QStringLiteral("Add Order Services"),
                  QStringLiteral("Finishing Services"),
                  [](QWidget &dialog) {
                      clickToggle(dialog, QStringLiteral("Rush"));
                      test::clickButton(&dialog, QStringLiteral("Save & Close"));
                  });
    // The summary has to be up to date as soon as the dialog is closed, without leaving the page.
    EXPECT_TRUE(pageOneLabels().contains(QStringLiteral("Rush"))) << pageOneLabels().join(u'|').toStdString();
    EXPECT_FALSE(pageOneLabels().contains(QStringLiteral("Drop ship this order.")));

    whileOpenedBy(page(),
                  QStringLiteral("Drop Ship Order"),
                  QStringLiteral("Drop Ship Information"),
                  [](QWidget &dialog) {
                      // The fields are known by their object names; the state is a combo box and
                      // is handled separately below.
                      for (const auto &[key, text] : {std::pair{"setdsname", "Ann Lee"},
                                                      std::pair{"setdsaddress1", "1 Elm St"},
                                                      std::pair{"setdscity", "Dayton"},
                                                      std::pair{"setdszip", "45402"}}) {
                          QLineEdit *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(key));
                          ASSERT_NE(edit, nullptr) << key;
                          test::typeInto(edit, QString::fromLatin1(text));
                      }
                      auto *state = dialog.findChild<QComboBox *>(QStringLiteral("dsstate"));
                      ASSERT_NE(state, nullptr);
                      // Typing into a focused combo box picks the matching entry, so it needs the
                      // focus before the keys are sent.
                      state->setFocus();
                      QTest::keyClicks(state, QStringLiteral("OH"));
                      test::clickButton(&dialog, QStringLiteral("Save & Close"));
                  });
    // Read again after the second dialog: saving the drop shipping must not push the service out
    // of the summary.
    const QStringList summary = pageOneLabels();
    EXPECT_TRUE(summary.contains(QStringLiteral("Rush")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Drop ship this order.")))
        << summary.join(u'|').toStdString();

    // Holds on to the order data so that the services can be checked after Finish has closed the
    // wizard.
    const std::shared_ptr<OrderData> data = m_wizard->getOrderData();
    EXPECT_TRUE(data->getDropShip());
    EXPECT_EQ(data->getDropShipName(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(data->getDropShipZip(), QStringLiteral("45402"));
    // Output to media keeps an upload out of this test; the message at its end is the one answered
    // at the top.
    test::click(choice(QStringLiteral("Output compressed order file(s) (to put on CD).")));
    ASSERT_NO_FATAL_FAILURE(finishAndWaitForClose());
    EXPECT_EQ(serviceIds(data->getSelectedServices()), QStringList{QStringLiteral("41")});
}

TEST_F(CreateOrderTest, ALabKeepingItsOrderServicesInsideTheWizardTakesThemFromPageTwo)
{
    ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"),
                                   ScriptedUser::Reply{1, false, QString()});
    TestLabOptions options = servicesLab();
    // Puts the services panel on page two itself, in place of the summary line.
    options.orderServicesInternal = true;
    ASSERT_NO_FATAL_FAILURE(openWith(options));
    ASSERT_NE(openWizard(), nullptr);
    ASSERT_NO_FATAL_FAILURE(toPageTwo());
    EXPECT_FALSE(pageOneLabels().contains(QStringLiteral("No services selected.")))
        << "the panel stands there instead";
    // The panel's choice counts, not the dialog's.
    clickToggle(*page(), QStringLiteral("Rush"));
    // Saves a different service in the dialog than the one marked on the panel, so the result
    // shows which of the two was taken.
    whileOpenedBy(page(),
                  QStringLiteral("Add Order Services"),
                  QStringLiteral("Finishing Services"),
                  [](QWidget &dialog) {
                      clickToggle(dialog, QStringLiteral("Coating"));
                      test::clickButton(&dialog, QStringLiteral("Save & Close"));
                  });
    const std::shared_ptr<OrderData> data = m_wizard->getOrderData();
    test::click(choice(QStringLiteral("Output compressed order file(s) (to put on CD).")));
    ASSERT_NO_FATAL_FAILURE(finishAndWaitForClose());
    // Only 41 from the panel remains. Had the dialog counted, 40 would be here, and a merge of
    // both would give two ids.
    EXPECT_EQ(serviceIds(data->getSelectedServices()), QStringList{QStringLiteral("41")});
}

} // namespace
} // namespace orvella
