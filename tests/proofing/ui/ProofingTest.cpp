// The loose proof ordering wizard as the photographer meets it: from the main window's Tools menu
// through its pages to the order files on a disc or at the lab's upload server.

#include "proofing/ui/Proofing.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "framework/MainWindowRoles.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "labupload/OrderBuildWindows.h"
#include "labupload/UploadOrder.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofOrder.h"
#include "shell/ImageMain.h"

#include "editor/ImageEditorFixture.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainState.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/LabArchiveFixture.h"
#include "support/LabUploadServing.h"
#include "support/NoiseOriginals.h"
#include "support/OutsideTool.h"
#include "support/PartnerServing.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedBuildWindows.h"
#include "support/UiDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>

namespace orvella {
namespace {

using test::ScriptedUser;

// The title by which the tests find the wizard, wait for it and wait for it to go. The menu item
// that opens it for an ordinary lab reads differently, "Loose Proof Ordering", so the two texts
// cannot share this constant.
const QString kWizard = QStringLiteral("Proof Ordering");

// Two sizes, one with a note; no frames; a studio-logo id and no watermark id.
const QByteArray kPlainCatalog = "<proof-info><proof-size><width>5</width><height>7</height><description>5x7"
                                 "</description><id>12</id><note>glossy</note></proof-size><proof-size><width>4"
                                 "</width><height>6</height><description>4x6</description><id>46</id></proof-size>"
                                 "<studio-logo-id>77</studio-logo-id></proof-info>";

// The fixture for the whole wizard. A test first opens a project, then the wizard, then walks its
// pages with createOrder and toCompletePage, each of which starts on the page where the one before
// it ended. The void helpers use ASSERT, which leaves just the helper itself, so callers wrap them
// in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class ProofingTest : public test::ImageEditorFixture
{
protected:
    // The timeouts, the build windows and the lab reader are set through static functions and so
    // outlast the test object. Each is put back here whether or not the test had changed it, or
    // the next test in the same process would run with this one's settings.
    void TearDown() override
    {
        // Read before the base fixture takes its own things down, so the count covers the test
        // body and not the teardown that follows.
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        UploadOrder::setTimeouts({});
        OrderBuildWindows::install(nullptr);
        ImageMainState::setLabReader({});
        ImageEditorFixture::TearDown();
    }

    // The main window over an installation whose lab.zip holds the proof catalogue, with a
    // project of a test lab of these options: the images a to m (originals beside them) and the groups
    // "Smith" (a to i), "Twelve" (a to l) and "Mixed" (l and a composite m).
    void openProject(const QByteArray &catalog, const test::TestLabOptions &options = {})
    {
        // The archive has to lie in the folder before that folder becomes the installation,
        // because the wizard reads the proof catalogue out of lab.zip each time it opens and not
        // from the lab object.
        const QString install = emptyInstallFolder();
        ASSERT_TRUE(test::writeArchive(QDir(install).filePath(QStringLiteral("lab.zip")),
                                       test::LabArchiveFixture::labZip({}, catalog, {})));
        setInstallFolder(install);
        openProjectOfLab(test::makeTestLab(options));
    }

    // The same project of the lab, which the main window reads as the installation's.
    void openProjectOfLab(const std::shared_ptr<OrvelLab> &lab)
    {
        // The reader holds its own reference to the lab, so the main window and the project work
        // on one and the same object, and the lab lives until TearDown clears the reader.
        ImageMainState::setLabReader([lab] { return IoResult<std::shared_ptr<OrvelLab>>(lab); });
        QStringList names;
        // Thirteen names, so image a has index 0, i has 8, l has 11 and m has 12. The group ranges
        // below count on this order.
        for (char letter = 'a'; letter <= 'm'; ++letter)
            names << QString(QLatin1Char(letter)) + QStringLiteral(".jpg");
        ASSERT_NO_FATAL_FAILURE(openEditorProject(
            names,
            [&](test::EditorTestProject &project) {
                const QString originals = pathInHome(QStringLiteral("originals"));
                // Within the lambda a fatal failure returns from the lambda alone. The
                // ASSERT_NO_FATAL_FAILURE around openEditorProject is what ends this function too.
                ASSERT_NO_FATAL_FAILURE(test::writeNoiseOriginals(project, originals));
            },
            lab));
        // The sizes are chosen for the book test: at 6 images a page, the nine of "Smith" leave
        // the second page half empty, while the twelve of "Twelve" fill two pages exactly. "Mixed"
        // takes indexes 11 and 12, so its m is the one composite in any of the three groups.
        addGroup(QStringLiteral("Smith"), 0, 9);
        addGroup(QStringLiteral("Twelve"), 0, 12);
        kit->images.at(12)->setIsCompositeImage(true);
        addGroup(QStringLiteral("Mixed"), 11, 13);
    }

    // The range is half open: from is included and to is not, so 11 and 13 give the two images l
    // and m.
    void addGroup(const QString &name, int from, int to)
    {
        auto group = std::make_shared<ImageGroup>(name, kit->project.get());
        for (int index = from; index < to; ++index)
            group->addImage(kit->images.at(std::size_t(index)), false);
        kit->project->addGroup(group, false);
    }

    // Goes the photographer's way through the menu rather than calling the wizard directly. A
    // wizard that does not appear within ten seconds comes back as null, which callers check
    // before they use it. A test that expects no wizard chooses the menu item itself instead of
    // waiting here.
    QWidget *openFromMenu()
    {
        test::chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Loose Proof Ordering")});
        return test::waitForWindow(kWizard, 10000);
    }

    // Saved orders lie inside the project's own folder, so each project has its own list, and
    // tests can read the files while the wizard is still open.
    QString ordersFolder() const { return QDir(kit->project->getProjectDir()).filePath(QStringLiteral("proof-orders")); }

    // A missing child is recorded as a failure and handed back as null. ASSERT cannot be used in a
    // function that returns a value, so it is EXPECT, and the test goes on after it. To check that
    // a control is absent, call findChild directly.
    static QWidget *child(QWidget *root, const QString &name)
    {
        auto *found = root->findChild<QWidget *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <typename T>
    static T *child(QWidget *root, const QString &name)
    {
        // This calls the plain overload above, since T cannot be deduced from these arguments. The
        // cast gives null when the child exists under that name but is of another type.
        return qobject_cast<T *>(child(root, name));
    }

    // Picks the entry as the keyboard does: typing its first letters into the focused choice.
    static void pick(QWidget *root, const QString &name, const QString &entry)
    {
        auto *combo = child<QComboBox>(root, name);
        ASSERT_NE(combo, nullptr);
        // The keyboard search moves the choice step by step as the letters arrive, so each change
        // is one the wizard reacts to as it would to a user. The text is compared afterwards
        // because a search without a match leaves the old entry standing.
        combo->setFocus();
        QTest::keyClicks(combo, entry);
        ASSERT_EQ(combo->currentText(), entry);
    }

    // Labels count just while they are visible, so text on a hidden page does not pass for the
    // current page. The text need only be contained, yet the page titles stay distinct: "Proofing
    // Options" does not contain "Proof Options".
    static bool shows(QWidget *root, const QString &text)
    {
        for (const QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(text))
                return true;
        }
        return false;
    }

    // A check box or radio button is clicked on its indicator, others in their middle.
    static void clickIn(QWidget *root, const QString &name)
    {
        QWidget *control = child(root, name);
        ASSERT_NE(control, nullptr);
        // Qt lets a check box or radio button react on its indicator and text alone. One stretched
        // wider than its text would ignore a click in its middle, so the click goes 8 pixels in
        // from the left edge, at half height.
        if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control))
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
        else
            test::click(control);
    }

    // A new order of the name up to the page after Proofing Options, with the size and sets.
    void createOrder(QWidget *wizard, const QString &name, const QString &sizeButton, const QString &sets = "1")
    {
        // Needs the wizard on its first page. Which page follows is left to the caller to check,
        // as it depends on the choice made here: a proof size leads to Proof Options, a proof book
        // to Portfolio Options.
        test::typeInto(child(wizard, QStringLiteral("newprooforder")), name);
        test::clickButton(wizard, QStringLiteral("Create Proof Order >"));
        ASSERT_TRUE(shows(wizard, QStringLiteral("Proofing Options")));
        // An empty button name leaves every size unticked. The wizard still lets such an order go
        // on to its last page, which the test of a missing proof size relies on.
        if (!sizeButton.isEmpty())
            clickIn(wizard, sizeButton);
        test::typeInto(child(wizard, QStringLiteral("proofsets")), sets);
        test::clickButton(wizard, QStringLiteral("Next >"));
    }

    // From Proof Options with the group picked, to the last page.
    void toCompletePage(QWidget *wizard, const QString &group)
    {
        // The group must hold no composite, or the wizard would put the choice back and pick would
        // fail. The page titles are checked on the way, so a click on Next that was refused shows
        // up here and not several steps later.
        test::clickButton(wizard, QStringLiteral("Next >"));
        ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Image Information")));
        ASSERT_NO_FATAL_FAILURE(pick(wizard, QStringLiteral("proofgroup"), group));
        test::clickButton(wizard, QStringLiteral("Next >"));
        ASSERT_TRUE(shows(wizard, QStringLiteral("Complete Proof Order")));
    }

    // Gives null when no wizard is open. The order is handed out as a shared pointer by value, so
    // the result is itself one more owner while it lasts, which matters where a test looks at the
    // use count.
    std::shared_ptr<ProofOrder> current() const
    {
        auto *wizard = qobject_cast<Proofing *>(test::findWindow(kWizard));
        return wizard ? wizard->getCurrentOrder() : nullptr;
    }

    // The messages shown under this title so far, the newest at the back. The record grows
    // throughout the test, so a loop that expects the same title again takes the size first and
    // then waits for one more than that.
    static std::vector<ScriptedUser::Shown> shown(const QString &title) { return shownTitled(title); }

    // A member, so it is in place before the test opens any window and still counts when TearDown
    // asks it.
    test::QtThreadWarnings m_threadWarnings;
};

// Follows one order from an empty project to its file and back. The file is checked while the
// wizard still stands on the page after creation, which shows that saving does not wait for the
// order to be completed or the wizard to close.
TEST_F(ProofingTest, TheToolsItemOpensTheModalWizardAndANamedOrderIsWrittenAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isModal());
    EXPECT_EQ(wizard->size(), QSize(425, 420));

    // No orders yet.
    auto *orders = child<QComboBox>(wizard, QStringLiteral("proofordercombo"));
    // With no orders the list holds one placeholder line, so the count is 1 both for none and for
    // one saved order. The text tells the two apart, and opening the placeholder has to be
    // refused.
    ASSERT_EQ(orders->count(), 1);
    EXPECT_EQ(orders->itemText(0), QStringLiteral(" You have no Proof Orders for this project"));
    test::clickButton(wizard, QStringLiteral("Open Proof Order >"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("No Orders")));
    EXPECT_EQ(shown(QStringLiteral("No Orders")).front().message.text, QStringLiteral("You have no orders to open."));

    // A name of blanks counts as no name: the message appears and no file is written. Had the
    // order been created first and the name checked after, the folder would no longer be empty.
    test::typeInto(child(wizard, QStringLiteral("newprooforder")), QStringLiteral("   "));
    test::clickButton(wizard, QStringLiteral("Create Proof Order >"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Enter Name")));
    EXPECT_TRUE(QDir(ordersFolder()).isEmpty());

    test::typeInto(child(wizard, QStringLiteral("newprooforder")), QStringLiteral("Smith"));
    test::clickButton(wizard, QStringLiteral("Create Proof Order >"));
    EXPECT_TRUE(shows(wizard, QStringLiteral("Proofing Options")));
    const QStringList files = QDir(ordersFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    ASSERT_TRUE(current());
    // The file is named by the order's id and not by the name typed, which stands inside it as
    // order-name.
    EXPECT_EQ(files.first(), current()->getId() + QStringLiteral(".xml"));
    const QString file = QDir(ordersFolder()).filePath(files.first());
    // A tool from outside checks that the document is well formed, so the test does not rest on
    // the parser used below being as strict.
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}).exitCode, 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(file).constData()));
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "tarrows-proofing");
    QStringList names;
    for (const pugi::xml_node &element : root.children())
        names << QString::fromUtf8(element.name());
    // Both the set of elements and their order are fixed: the keys as proofOrderKeys lists them,
    // then the ordered images. A new field has to be added to that list as well as to the writer.
    // The images per page are written as 6 although nobody has chosen them.
    EXPECT_EQ(names, proofOrderKeys() + QStringList{QStringLiteral("ordered-images")});
    EXPECT_STREQ(root.child_value("portImagesPerPage"), "6");
    EXPECT_STREQ(root.child_value("order-name"), "Smith");

    // Closed and opened again, the order is offered by its name.
    test::clickButton(wizard, QStringLiteral("Close"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard));
    // Closing takes the first window away, so both the wizard and its list have to be fetched
    // again. The old pointers must not be used past this point.
    wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    orders = child<QComboBox>(wizard, QStringLiteral("proofordercombo"));
    ASSERT_EQ(orders->count(), 1);
    EXPECT_EQ(orders->itemText(0), QStringLiteral("Smith"));
    test::clickButton(wizard, QStringLiteral("Open Proof Order >"));
    EXPECT_TRUE(shows(wizard, QStringLiteral("Proofing Options")));
    test::clickButton(wizard, QStringLiteral("Close"));
}

// Leaves the wizard from its first page in two ways and compares the orders folder before and
// after. An order becomes a file through the Create button, so a name that was merely typed must
// leave no trace.
TEST_F(ProofingTest, TheFirstPageClosesByItsCloseButtonOrEscapeAndKeepsTheSavedOrders)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    test::typeInto(child(wizard, QStringLiteral("newprooforder")), QStringLiteral("Smith"));
    test::clickButton(wizard, QStringLiteral("Create Proof Order >"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proofing Options")));
    test::clickButton(wizard, QStringLiteral("< Back"));
    // The names on disk after the one real order, taken before the loop as the measure for both
    // rounds. QDir lists by name, so two listings of an unchanged folder compare equal.
    const QStringList saved = QDir(ordersFolder()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    test::clickButton(wizard, QStringLiteral("Close"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard));

    // A name typed but not yet created makes no order, whichever way the page is left.
    const struct
    {
        const char *name;
        std::function<void(QWidget *)> leave;
    } cases[] = {
        {"Close", [](QWidget *page) { test::clickButton(page, QStringLiteral("Close")); }},
        {"Escape", [](QWidget *page) { test::pressKey(child(page, QStringLiteral("newprooforder")), Qt::Key_Escape); }},
    };
    // Each round opens a new wizard. The second round also shows that the first left nothing
    // behind: the list still starts with "Smith" and not with "Jones".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        wizard = openFromMenu();
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(child<QComboBox>(wizard, QStringLiteral("proofordercombo"))->itemText(0), QStringLiteral("Smith"));
        test::typeInto(child(wizard, QStringLiteral("newprooforder")), QStringLiteral("Jones"));
        c.leave(wizard);
        ASSERT_TRUE(test::waitForWindowGone(kWizard));
        EXPECT_EQ(QDir(ordersFolder()).entryList(QDir::Files), saved);
    }
}

// The wizard sorts failures into two kinds. XML that breaks off in the middle is reported as a
// SAXException; an archive that cannot be opened, or one without the catalogue in it, is reported
// as an IOException.
TEST_F(ProofingTest, ACatalogueThatNoLongerReadsTellsAMalformedDocumentFromAnUnreadableOne)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    const struct
    {
        const char *what;
        QByteArray archive;
        QString kind;
    } cases[] = {
        {"malformed", test::LabArchiveFixture::labZip({}, "<proof-info><proof-size>", {}), "SAXException"},
        {"no zip archive", "not a zip archive", "IOException"},
        {"no proof catalogue", test::LabArchiveFixture::labZip({}, QByteArray(), {}), "IOException"},
    };
    // The lab was loaded with a sound catalogue; the wizard reads it again as it opens.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites lab.zip in the folder the main window already runs from. The lab in memory
        // stays sound, so an error can come from nothing but the new read when the wizard opens.
        ASSERT_TRUE(
            test::writeArchive(QDir(emptyInstallFolder()).filePath(QStringLiteral("lab.zip")), c.archive));
        const std::size_t before = shown(QStringLiteral("Xml Loading Error")).size();
        // The item is chosen directly because openFromMenu would wait ten seconds for a window
        // that must not come.
        test::chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Loose Proof Ordering")});
        ASSERT_TRUE(waitForMessage(QStringLiteral("Xml Loading Error"), before + 1));
        // The text is compared in full, markup included. Only the kind at its start differs from
        // case to case.
        EXPECT_EQ(shown(QStringLiteral("Xml Loading Error")).back().message.text,
                  QStringLiteral("<html><p>") + c.kind
                      + QStringLiteral(":</p><p>An error occured while loading the proof_info.xml document"));
        EXPECT_EQ(test::findWindow(kWizard), nullptr);
    }
}

// Checks the catalogue's way into the pages and from there into the order. What the catalogue
// offers decides which buttons exist and which boxes are enabled, and each choice reaches the
// order before the wizard closes.
TEST_F(ProofingTest, TheOptionsComeFromTheLabsProofCatalogue)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    test::typeInto(child(wizard, QStringLiteral("newprooforder")), QStringLiteral("Smith"));
    test::clickButton(wizard, QStringLiteral("Create Proof Order >"));

    // Gathers every radio button in the wizard, so a further one would make the comparison fail.
    // The text ends with the note after a colon when there is one, as in "5x7 proofs: glossy"; the
    // object name joins the size and its id with a question mark, as in "5x7?12".
    QStringList sizes;
    for (const QRadioButton *button : wizard->findChildren<QRadioButton *>())
        sizes << button->text() + QLatin1Char('|') + button->objectName();
    EXPECT_EQ(sizes, (QStringList{"5x7 proofs: glossy|5x7?12", "4x6 proofs|4x6?46"}));
    // The click alone puts the size and its id on the order. Next has not been pressed yet.
    clickIn(wizard, QStringLiteral("5x7?12"));
    EXPECT_EQ(current()->getOrderSize(), QStringLiteral("5x7"));
    EXPECT_EQ(current()->getOrderSizeId(), QStringLiteral("12"));

    // Zero, a negative number and a word are all refused, and the wizard stays where it is. The 3
    // typed afterwards shows that a refusal does not block the page for good.
    for (const QString &sets : {QStringLiteral("0"), QStringLiteral("-2"), QStringLiteral("two")}) {
        SCOPED_TRACE(sets.toStdString());
        const std::size_t before = shown(QStringLiteral("Use Whole Numbers")).size();
        test::typeInto(child(wizard, QStringLiteral("proofsets")), sets);
        test::clickButton(wizard, QStringLiteral("Next >"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Use Whole Numbers"), before + 1));
        EXPECT_TRUE(shows(wizard, QStringLiteral("Proofing Options")));
    }
    test::typeInto(child(wizard, QStringLiteral("proofsets")), QStringLiteral("3"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Options")));
    EXPECT_EQ(current()->getQuantity(), 3);

    // As with the list of orders, an empty choice holds one line that says so, and the count is 1
    // rather than 0.
    auto *frames = child<QComboBox>(wizard, QStringLiteral("digitalframe"));
    ASSERT_EQ(frames->count(), 1);
    EXPECT_EQ(frames->itemText(0), QStringLiteral("No Frame Options Available"));
    // A box is enabled when the catalogue gives an id for it. This catalogue has a logo id and
    // neither of the others, so one box of the three can be ticked.
    EXPECT_TRUE(child(wizard, QStringLiteral("stdinsertstudiologo"))->isEnabled());
    EXPECT_FALSE(child(wizard, QStringLiteral("stdinsertfilename"))->isEnabled());
    EXPECT_FALSE(child(wizard, QStringLiteral("stdinsertproofwatermark"))->isEnabled());
    // The id is on the order before the box is ticked: having a logo service and wanting it are
    // kept apart, and getInsertStudioLogo tells the second. A watermark the lab does not offer is
    // a null string.
    EXPECT_EQ(current()->getStudioLogoId(), QStringLiteral("77"));
    EXPECT_TRUE(current()->getWatermarkId().isNull());
    clickIn(wizard, QStringLiteral("stdinsertstudiologo"));
    // Reads the file again while the wizard is open on the same order, so the tick has to have
    // been written by the click and not by Next or Close.
    const std::shared_ptr<ProofOrder> reread = ProofOrder::load(proofOrderFile(*current())).value();
    EXPECT_TRUE(reread->getInsertStudioLogo()) << "saved at once";
    test::clickButton(wizard, QStringLiteral("Close"));
}

// A composite anywhere in the group is enough to refuse the whole group. The refusal has to undo
// the choice in three places that must agree: the entry shown in the list, the group on the order
// and the count of images on the page.
TEST_F(ProofingTest, AGroupWithACompositeIsRefusedAndThePreviousGroupKept)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7?12")));
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Image Information")));
    EXPECT_TRUE(shows(wizard, QStringLiteral("Images in group (0)")));

    // Next without a group is refused with a message. This has to be tried before the first pick.
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Select Group")));

    ASSERT_NO_FATAL_FAILURE(pick(wizard, QStringLiteral("proofgroup"), QStringLiteral("Smith")));
    EXPECT_TRUE(shows(wizard, QStringLiteral("Images in group (9)")));
    ASSERT_NE(wizard->findChild<QListWidget *>(), nullptr);
    EXPECT_EQ(wizard->findChild<QListWidget *>()->count(), 9);
    auto *groups = child<QComboBox>(wizard, QStringLiteral("proofgroup"));
    groups->setFocus();
    // The groups are listed by name: "Mixed" stands above "Smith".
    QTest::keyClick(groups, Qt::Key_Up);
    // "Mixed" was chosen for a moment, so the checks below look for a choice that was put back,
    // not for one that never changed. The order keeps its group as well as the list its text.
    ASSERT_TRUE(waitForMessage(QStringLiteral("No Composites Please")));
    EXPECT_EQ(groups->currentText(), QStringLiteral("Smith"));
    ASSERT_TRUE(current()->getOrderGroup());
    EXPECT_EQ(current()->getOrderGroup()->getGroupName(), QStringLiteral("Smith"));
    EXPECT_TRUE(shows(wizard, QStringLiteral("Images in group (9)")));
    test::clickButton(wizard, QStringLiteral("Close"));
}

// Builds a complete order to a folder that stands for the disc. Bad sizes are tried first and must
// leave the wizard open; a good one must build, say so and close it.
TEST_F(ProofingTest, MediaSizesMustBeWholeMegabytesAndAMediaBuildClosesTheWizard)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    // Stands in for the windows of the build until TearDown takes it out again. It has to be
    // installed before Complete is clicked, as the build asks for its windows from then on.
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), pathInHome(QStringLiteral("media")));
    // Answers are laid down before the message comes up, because the box would otherwise wait for
    // a user in the middle of the build.
    ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"), ScriptedUser::Reply{1, false, QString()});
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7?12")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    // Shipping to the customer belongs to the partner lab's pages, so here the box must not exist
    // at all. It is looked up without child, which would count its absence as a failure.
    EXPECT_EQ(wizard->findChild<QCheckBox *>(QStringLiteral("dropshipcheckbox")), nullptr);

    // The upload choice disables the size, the media choice brings it back with its text.
    auto *size = child<QLineEdit>(wizard, QStringLiteral("mediasize"));
    EXPECT_EQ(size->text(), QStringLiteral("700"));
    clickIn(wizard, QStringLiteral("uploadorder"));
    EXPECT_FALSE(size->isEnabled());
    clickIn(wizard, QStringLiteral("mediaorder"));
    EXPECT_TRUE(size->isEnabled());

    // The first has two letters O in place of the zeros, the last carries its unit. Neither may be
    // read up to the point where the digits end, as that would give 7 or 700 without a word.
    for (const QString &typed : {QStringLiteral("7OO"), QStringLiteral("0"), QStringLiteral("700MB")}) {
        SCOPED_TRACE(typed.toStdString());
        const std::size_t before = shown(QStringLiteral("Use whole numbers")).size();
        test::typeInto(size, typed);
        test::clickButton(wizard, QStringLiteral("Complete"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Use whole numbers"), before + 1));
        EXPECT_NE(test::findWindow(kWizard), nullptr);
    }
    test::typeInto(size, QStringLiteral("700"));
    test::clickButton(wizard, QStringLiteral("Complete"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard, 60000));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Order Created Successfully")));

    QStringList parts;
    // Searched through all subfolders, so the test does not fix where in the media folder the part
    // is put. That there is one part shows that nine small images fit the 700 allowed.
    QDirIterator walk(pathInHome(QStringLiteral("media")), {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        parts << walk.next();
    ASSERT_EQ(parts.size(), 1);
    // zipinfo with -1 prints bare names, one to a line, in the archive's own order. The comparison
    // therefore also fixes that order: the images as they stand in the group, then order.xml at
    // the end.
    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", parts.first()});
    QStringList expected;
    for (int index = 0; index < 9; ++index)
        expected << kit->images.at(std::size_t(index))->getName();
    expected << QStringLiteral("order.xml");
    EXPECT_EQ(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    const test::OutsideToolRun lint = test::runOutsideTool(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("unzip -p \"$0\" order.xml | xmllint --noout -"), parts.first()});
    // The path reaches the shell as $0, so it needs no quoting inside the script. The exit code of
    // the pipe is that of xmllint, its last command.
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

// The order's one zip part on the media, tested whole by unzip, and its order.xml checked by xmllint.
pugi::xml_document mediaOrderDocument(const QString &media)
{
    // Collects failures with EXPECT because it returns a value. Where no part can be read it hands
    // back an empty document, and the caller's own count of nodes then fails.
    pugi::xml_document document;
    QStringList parts;
    QDirIterator walk(media, {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        parts << walk.next();
    EXPECT_EQ(parts.size(), 1);
    // EXPECT does not stop the function, so this check does. Without it, first would be called on
    // an empty list when the build wrote nothing.
    if (parts.size() != 1)
        return document;
    const test::OutsideToolRun tested = test::runOutsideTool(QStringLiteral("unzip"), {"-t", parts.first()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("sh"),
                               {QStringLiteral("-c"),
                                QStringLiteral("unzip -p \"$0\" order.xml | xmllint --noout -"),
                                parts.first()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const test::OutsideToolRun unzipped
        = test::runOutsideTool(QStringLiteral("unzip"), {"-p", parts.first(), "order.xml"});
    EXPECT_TRUE(document.load_string(unzipped.output.toUtf8().constData())) << unzipped.output.toStdString();
    return document;
}

// A composite image may not be ordered, but an image used inside one may. Such images carry crop
// sets of their own, and the order must print none of them: one line for each image, at the proof
// size.
TEST_F(ProofingTest, ImagesPlacedInCompositesAndPortfoliosAreOrderedAtTheProofSizeAlone)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    // Three of the group's images sit in a composite and in a portfolio page.
    for (int index = 0; index < 3; ++index) {
        const std::shared_ptr<ImageData> &image = kit->images.at(std::size_t(index));
        // Where the size of the original is not known, 1 by 1 takes its place, so that a crop set
        // can still be made.
        const QSizeF full(image->getHighResSize().value_or(QSize(1, 1)));
        for (int page = 0; page < 2; ++page)
            image->addCropSet(image->createCropSet(full, 1.25, 1.0, -1, CropSet::PARENT_COMPOSITE, true, -1),
                              false);
        // Makes sure of the precondition. Were the crop sets not to count as composite use, the
        // rest would pass without testing anything.
        ASSERT_TRUE(image->isUsedInComposite());
    }
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), pathInHome(QStringLiteral("media")));
    ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"),
                                   ScriptedUser::Reply{1, false, QString()});
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7?12"), QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    test::clickButton(wizard, QStringLiteral("Complete"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard, 60000));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Order Created Successfully")));

    const pugi::xml_document document = mediaOrderDocument(pathInHome(QStringLiteral("media")));
    const pugi::xpath_node_set infos = document.select_nodes("/orvella-order/image-info");
    ASSERT_EQ(infos.size(), 9u);
    for (const pugi::xpath_node &info : infos) {
        const QString name = QString::fromUtf8(info.node().child_value("name"));
        SCOPED_TRACE(name.toStdString());
        const pugi::xpath_node_set lines = info.node().select_nodes("image-sizes/image-size");
        // Holds for a to c with their added crop sets as well as for the six images without. The
        // size and id are those of the button ticked, 5x7?12, written with a decimal as 5.0 and
        // 7.0, and the quantity is the 2 sets asked for.
        ASSERT_EQ(lines.size(), 1u) << "one print line: the proof";
        const pugi::xml_node line = lines.first().node();
        EXPECT_STREQ(line.child_value("width"), "5.0");
        EXPECT_STREQ(line.child_value("height"), "7.0");
        EXPECT_STREQ(line.child_value("size-id"), "12");
        EXPECT_STREQ(line.child_value("qty"), "2");
        // The crop mask the line prints is the one the list describes.
        const pugi::xpath_node_set crops = info.node().select_nodes("crop-set-list/crop-set");
        // Just one crop set may be listed, and its id must be the one the print line names. With
        // the composite crop sets in the list there would be three for the first images.
        ASSERT_EQ(crops.size(), 1u);
        EXPECT_STREQ(crops.first().node().child_value("crop-set-id"), line.attribute("crop-set-id").value());
    }
}

// The missing size is found at Complete and not at Next, so the message has to name the page to go
// back to. Both ways of ordering must refuse, keep the wizard on its last page and leave the media
// folder empty.
TEST_F(ProofingTest, CompleteWithoutAProofSizeSaysWhatToTickAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), pathInHome(QStringLiteral("media")));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QString()));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    for (const QString &method : {QStringLiteral("mediaorder"), QStringLiteral("uploadorder")}) {
        SCOPED_TRACE(method.toStdString());
        const std::size_t before = shown(QStringLiteral("Choose a Proof Size")).size();
        clickIn(wizard, method);
        test::clickButton(wizard, QStringLiteral("Complete"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Choose a Proof Size"), before + 1));
        const QString text = shown(QStringLiteral("Choose a Proof Size")).back().message.text;
        EXPECT_TRUE(text.contains(QStringLiteral("proof size"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Proofing Options"))) << text.toStdString();
        EXPECT_NE(test::findWindow(kWizard), nullptr);
        EXPECT_TRUE(shows(wizard, QStringLiteral("Complete Proof Order")));
    }
    EXPECT_TRUE(test::namesIn(pathInHome(QStringLiteral("media"))).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("Order Created Successfully")).empty());

    // Back on Proofing Options with a size ticked, the same order completes.
    ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"),
                                   ScriptedUser::Reply{1, false, QString()});
    // The way back is the same three steps in reverse: image page, Proof Options, Proofing
    // Options. The order stays the same object of work throughout; no new one is created.
    test::clickButton(wizard, QStringLiteral("< Back"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Image Information")));
    test::clickButton(wizard, QStringLiteral("< Back"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Options")));
    test::clickButton(wizard, QStringLiteral("< Back"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proofing Options")));
    clickIn(wizard, QStringLiteral("4x6?46"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    // The loop above ended on the upload choice, so media has to be chosen again or the order
    // would go out for upload.
    clickIn(wizard, QStringLiteral("mediaorder"));
    test::clickButton(wizard, QStringLiteral("Complete"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard, 60000));
    const pugi::xml_document document = mediaOrderDocument(pathInHome(QStringLiteral("media")));
    // One print line for each of the nine images, all with the id of the size ticked on the second
    // visit.
    EXPECT_EQ(document.select_nodes("//image-size[size-id='46']").size(), 9u);
}

// Closing the progress window ends the build but not the work on the order: the wizard must still
// be there on its last page, so that the photographer can try again.
TEST_F(ProofingTest, ACancelledBuildKeepsTheWizardOnItsLastPage)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    // Laid down before Complete is clicked, since the progress window comes up during the build
    // and nobody is there to close it.
    windows->closeProgressAt(1);
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), pathInHome(QStringLiteral("media")));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7?12")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    test::clickButton(wizard, QStringLiteral("Complete"));
    ASSERT_TRUE(test::waitUntil([&] { return windows->progressClosed(); }, 60000));
    // The runner has let the order go once it has decided on the wizard.
    ASSERT_TRUE(test::waitUntil([&] { return current().use_count() <= 2; }, 60000));
    // The wait before this allows two owners: the wizard and the copy that current returns. A
    // third would be the build still holding the order. With the wizard gone the count would be 0
    // and pass as well, so the window has to be looked for on its own.
    EXPECT_NE(test::findWindow(kWizard), nullptr);
    EXPECT_TRUE(shows(wizard, QStringLiteral("Complete Proof Order")));
    test::clickButton(wizard, QStringLiteral("Close"));
}

// Saves the same summary twice under one name. The first save adds the .txt ending, the second
// must find that very file and refuse, so the check for an existing file has to be made on the
// name with its ending.
TEST_F(ProofingTest, TheSummaryIsSavedAsANewTextFile)
{
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7?12")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    test::clickButton(wizard, QStringLiteral("Preview Order Summary"));
    QWidget *summary = test::waitForWindow(QStringLiteral("Proof Order Summary"), 10000);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->size(), QSize(410, 400));

    const QString saved = pathInHome(QStringLiteral("summary"));
    {
        // The handle is set before the click, because the click itself opens the chooser, and it
        // is kept to ask whether the chooser really came up. Each save has a block and a handle of
        // its own.
        const auto chooser = test::acceptNextFileChooser({saved});
        test::clickButton(summary, QStringLiteral("Save To Text File"));
        ASSERT_TRUE(chooser->fired());
    }
    QFile file(saved + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is in the platform's local encoding, so it is read back that way and not as UTF-8.
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"      Order Information", "", "Order Description : Smith"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("      Images In Order")));
    // The image i is the last of the nine in "Smith", so finding it shows that the list runs to
    // the end of the group.
    EXPECT_TRUE(lines.contains(QStringLiteral("i.jpg")));

    {
        // The same name again: the file it gives is there now and stays as it is.
        const auto chooser = test::acceptNextFileChooser({saved});
        test::clickButton(summary, QStringLiteral("Save To Text File"));
        ASSERT_TRUE(chooser->fired());
    }
    ASSERT_TRUE(waitForMessage(QStringLiteral("File exists")));
    // The message belongs to the summary window and not to the wizard behind it, so it stands in
    // front of the window the user clicked in.
    EXPECT_EQ(shown(QStringLiteral("File exists")).front().message.parent, summary);
    EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".txt.txt")));
    test::clickButton(summary, QStringLiteral("Close"));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Proof Order Summary")));
    test::clickButton(wizard, QStringLiteral("Close"));
}

// The same order as for the disc, but sent to the lab. What is checked is the file as the server
// put it together from what it received, opened with unzip, and not anything the sender kept.
TEST_F(ProofingTest, AnUploadHandsThePartToTheLabsUploadServer)
{
    test::FakeWebServer maker;
    test::FakeLabUploadServer lab;
    ASSERT_TRUE(maker.isListening());
    ASSERT_TRUE(lab.isListening());
    test::serveLabUpload(maker, lab);
    // These values apply to the whole process and not just to this upload. TearDown sets the
    // defaults again.
    UploadOrder::setTimeouts({std::chrono::milliseconds(30000),
                              std::chrono::milliseconds(30000),
                              std::chrono::milliseconds(30000),
                              std::chrono::milliseconds(100)});
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog));
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("4x6?46"), QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    clickIn(wizard, QStringLiteral("uploadorder"));
    test::clickButton(wizard, QStringLiteral("Complete"));
    // The wizard closes by itself, and the upload's own message follows separately, so each is
    // waited for. The server must be idle too: both servers are locals and go away at the end of
    // the body, when nothing may still be talking to them.
    ASSERT_TRUE(test::waitForWindowGone(kWizard, 60000));
    ASSERT_TRUE(test::waitUntil(
        [&] { return !shownTitled(QStringLiteral("Upload Successful")).empty() && lab.isIdle(); }, 60000));

    const QByteArray held = lab.assembledFile();
    ASSERT_FALSE(held.isEmpty());
    const QString heldFile = pathInHome(QStringLiteral("held.zip"));
    {
        // The inner block closes the file before unzip reads it, so that all bytes are on disk by
        // then.
        QFile out(heldFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(held), held.size());
    }
    const test::OutsideToolRun unzipped = test::runOutsideTool(QStringLiteral("unzip"), {"-p", heldFile, "order.xml"});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(unzipped.output.toUtf8().constData()));
    EXPECT_STREQ(document.document_element().child_value("order-type"), "proofs");
    const pugi::xpath_node_set sizes = document.select_nodes("//image-size");
    ASSERT_EQ(sizes.size(), 9u);
    // The size id and quantity come from the choices in the wizard, 4x6?46 and 2 sets, and have
    // passed through the order, the archive and the upload on the way.
    EXPECT_STREQ(sizes.first().node().child_value("size-id"), "46");
    EXPECT_STREQ(sizes.first().node().child_value("qty"), "2");
    ASSERT_GE(lab.connectionCount(), 1);
}

// ---- The demo lab ------------------------------------------------------------------------------

// The lab a fresh installation starts with, its catalogue archive as the build makes it.
TEST_F(ProofingTest, TheDemoLabsProofCatalogueLeadsToAnOrderAtTheLab)
{
    // The two servers are declared before the session that uses them, so they are also destroyed
    // after it.
    test::FakeWebServer maker;
    test::FakeLabUploadServer lab;
    ASSERT_TRUE(maker.isListening());
    ASSERT_TRUE(lab.isListening());
    const test::LabUploadSession session(maker, lab);
    IoResult<std::shared_ptr<OrvelLab>> demo = OrvelLab::loadLab();
    ASSERT_TRUE(demo) << demo.errorMessage().toStdString();
    EXPECT_EQ(demo.value()->getLabName(), QStringLiteral("Northbrook Demo Photo Lab"));
    // Goes past openProject, which would put the small test catalogue in place. Here the wizard
    // has to read the archive the demo lab comes with.
    ASSERT_NO_FATAL_FAILURE(openProjectOfLab(demo.value()));
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    QWidget *wizard = openFromMenu();
    ASSERT_NE(wizard, nullptr);

    test::typeInto(child(wizard, QStringLiteral("newprooforder")), QStringLiteral("Smith"));
    test::clickButton(wizard, QStringLiteral("Create Proof Order >"));
    QStringList sizes;
    for (const QRadioButton *button : wizard->findChildren<QRadioButton *>())
        sizes << button->text() + QLatin1Char('|') + button->objectName();
    // The same form of text and name as with the test catalogue: just the size with a note gets a
    // colon, and a size in fractions of an inch keeps its point in the name, "3.5x5?101".
    EXPECT_EQ(
        sizes,
        (QStringList{"3.5x5 proofs|3.5x5?101", "4x6 proofs: lustre paper|4x6?102", "5x7 proofs|5x7?103"}));
    clickIn(wizard, QStringLiteral("4x6?102"));
    test::typeInto(child(wizard, QStringLiteral("proofsets")), QStringLiteral("2"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Options")));

    auto *frames = child<QComboBox>(wizard, QStringLiteral("digitalframe"));
    QStringList offered;
    for (int index = 0; index < frames->count(); ++index)
        offered << frames->itemText(index);
    // Where the lab has frames, the first entry is blank and stands for no frame. The line that
    // says there are none is absent then.
    EXPECT_EQ(offered, (QStringList{"", "Thin Black Line", "Soft White Edge"}));
    ASSERT_NO_FATAL_FAILURE(pick(wizard, QStringLiteral("digitalframe"), QStringLiteral("Thin Black Line")));
    for (const QString &box : {QStringLiteral("stdinsertstudiologo"),
                               QStringLiteral("stdinsertfilename"),
                               QStringLiteral("stdinsertproofwatermark")}) {
        // This catalogue offers all three services, so unlike with the test catalogue no box is
        // greyed out.
        EXPECT_TRUE(child(wizard, box)->isEnabled()) << box.toStdString();
    }
    clickIn(wizard, QStringLiteral("stdinsertfilename"));
    clickIn(wizard, QStringLiteral("stdinsertproofwatermark"));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    clickIn(wizard, QStringLiteral("uploadorder"));
    test::clickButton(wizard, QStringLiteral("Complete"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard, 60000));
    ASSERT_TRUE(test::waitUntil(
        [&] { return !shownTitled(QStringLiteral("Upload Successful")).empty() && lab.isIdle(); }, 60000));

    const QString held = pathInHome(QStringLiteral("held.zip"));
    ASSERT_TRUE(test::writeArchive(held, lab.assembledFile()));
    const test::OutsideToolRun unzipped
        = test::runOutsideTool(QStringLiteral("unzip"), {"-p", held, "order.xml"});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(unzipped.output.toUtf8().constData())) << unzipped.output.toStdString();
    EXPECT_STREQ(document.document_element().child_value("order-type"), "proofs");
    const pugi::xpath_node_set prints = document.select_nodes("//image-size");
    ASSERT_EQ(prints.size(), 9u);
    // A framed proof is ordered under one joined id: 102 is the size ticked, and the frame adds
    // _201. Without a frame the id stands alone, as 46 does in the upload test above.
    EXPECT_STREQ(prints.first().node().child_value("size-id"), "102_201") << "the size in its frame";
    EXPECT_STREQ(prints.first().node().child_value("qty"), "2");
    QStringList services;
    for (const pugi::xpath_node &id : document.select_nodes("//lab-order-services/order-service/id"))
        services << QString::fromUtf8(id.node().text().get());
    // Two boxes were ticked and two services are ordered. The studio logo was enabled but left
    // alone, so it must add none.
    EXPECT_EQ(services, (QStringList{"301", "303"}));
}

// ---- The partner lab's pages ---------------------------------------------------------------------

class PartnerProofingTest : public ProofingTest
{
protected:
    // Opens the wizard with the partner lab's pages. The lab id is what makes a lab the partner's,
    // which is checked at once, as an ordinary lab would bring up other pages under the same
    // window title.
    QWidget *openPartner()
    {
        test::TestLabOptions options;
        options.labId = QStringLiteral("5");
        openProject(kPlainCatalog, options);
        EXPECT_TRUE(window().lab().isPartnerLab());
        // Without the partner's web address its own item is not offered; its pages open as it opens them.
        window().createMenuBar();
        const QAction *partnerItem
            = test::findMenuAction(window().getImageMainMenu(), {QStringLiteral("Tools"), QStringLiteral("Proof Ordering")});
        EXPECT_TRUE(partnerItem && !partnerItem->isEnabled());
        Proofing::open({window().roles().lab, window().roles().messages});
        return test::waitForWindow(kWizard, 10000);
    }

    // A proof book of the images per page, to the image page.
    void toImagesOfABook(QWidget *wizard, const QString &perPage)
    {
        // The kind of order is chosen by the same row of buttons as a size, so createOrder serves
        // here too. A book goes through Portfolio Options and Event Information where loose proofs
        // go through Proof Options.
        ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Book"), QStringLiteral("portfolioproofs")));
        ASSERT_TRUE(shows(wizard, QStringLiteral("Portfolio Options")));
        ASSERT_NO_FATAL_FAILURE(pick(wizard, QStringLiteral("imagespersheet"), perPage));
        EXPECT_EQ(child<QCheckBox>(wizard, QStringLiteral("proofprintfilenames"))->text(),
                  QStringLiteral("Print file names under images."));
        EXPECT_EQ(child<QCheckBox>(wizard, QStringLiteral("proofprintborder"))->text(),
                  QStringLiteral("Print border around images."));
        test::clickButton(wizard, QStringLiteral("Next >"));
        ASSERT_TRUE(shows(wizard, QStringLiteral("Event Information")));
        // Ten years back to two ahead, so that this year's events can be dated.
        auto *years = child<QComboBox>(wizard, QStringLiteral("eventyear"));
        ASSERT_NE(years, nullptr);
        const int year = QDate::currentDate().year();
        // Fourteen entries: the word "Year", ten past years, this one and two to come. This year
        // therefore stands at index 11.
        ASSERT_EQ(years->count(), 14);
        EXPECT_EQ(years->itemText(0), QStringLiteral("Year"));
        EXPECT_EQ(years->itemText(1), QString::number(year - 10));
        EXPECT_EQ(years->itemText(13), QString::number(year + 2));
        // Nothing was filled in on the event page, and Next must still go on.
        test::clickButton(wizard, QStringLiteral("Next >"));
        ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Image Information")));
    }
};

// Nine images at 6 a page take two pages, and the second has 3 places left: 2 x 6 - 9 = 3. The
// wizard asks before it goes on with such a book. Twelve images fill both pages, so no question
// may come.
TEST_F(PartnerProofingTest, ABookWithRoomOnItsLastPageAsksFirst)
{
    QWidget *wizard = openPartner();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(toImagesOfABook(wizard, QStringLiteral("6")));
    EXPECT_TRUE(current()->isProofBookOrder());

    // The reply gives the button by its place, counted from 0. The buttons are "No" and "Yes", so
    // 0 says No and the wizard has to stay on the image page.
    ScriptedUser::current().answer(QStringLiteral("Room for more"), ScriptedUser::Reply{0, false, QString()});
    ASSERT_NO_FATAL_FAILURE(pick(wizard, QStringLiteral("proofgroup"), QStringLiteral("Smith")));
    test::clickButton(wizard, QStringLiteral("Next >"));
    const std::vector<ScriptedUser::Shown> asked = shown(QStringLiteral("Room for more"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front().message.text.contains(QStringLiteral("for 3 more images")));
    EXPECT_EQ(asked.front().buttons, (QStringList{"No", "Yes"}));
    EXPECT_TRUE(shows(wizard, QStringLiteral("Proof Image Information"))) << "No stays";

    auto *groups = child<QComboBox>(wizard, QStringLiteral("proofgroup"));
    // The groups are listed by name as "Mixed", "Smith", "Twelve", so one step down from "Smith"
    // is "Twelve". The question must not come again: the count stays at the 1 from before.
    QTest::keyClick(groups, Qt::Key_Down);
    ASSERT_EQ(groups->currentText(), QStringLiteral("Twelve"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    EXPECT_EQ(shown(QStringLiteral("Room for more")).size(), 1u);
    EXPECT_TRUE(shows(wizard, QStringLiteral("Complete Proof Order")));
    test::clickButton(wizard, QStringLiteral("Close"));
}

// Ticking the box, closing the dialog and saving it each have to leave the check box, the order
// and the order's file in agreement. The test goes through a refused save, a dialog closed without
// saving and a save that succeeds.
TEST_F(PartnerProofingTest, TheDropShipDialogNeedsAStateAndItsCloseBoxClearsTheChoice)
{
    QWidget *wizard = openPartner();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7proofs")));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Options")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    EXPECT_TRUE(child(wizard, QStringLiteral("completeorder"))->isEnabled());

    auto *box = child<QCheckBox>(wizard, QStringLiteral("dropshipcheckbox"));
    EXPECT_EQ(box->text(), QStringLiteral("Ship this order directly to my customer"));
    clickIn(wizard, QStringLiteral("dropshipcheckbox"));
    QWidget *dialog = test::waitForWindow(QStringLiteral("Drop Ship Information"), 10000);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(425, 450));
    // The order is marked for drop shipping as soon as the box is ticked, before the dialog is
    // filled in. That is why closing the dialog has to take the mark back.
    EXPECT_TRUE(current()->getDropShip());
    test::typeInto(child(dialog, QStringLiteral("setdsname")), QStringLiteral("Ann Lee"));
    // The name goes onto the order although the save is refused for want of a state, and the
    // dialog stays open for it to be chosen.
    test::clickButton(dialog, QStringLiteral("Save & Close"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Select State")));
    EXPECT_EQ(shown(QStringLiteral("Select State")).front().message.text, QStringLiteral("Please select a State"));
    EXPECT_NE(test::findWindow(QStringLiteral("Drop Ship Information")), nullptr);
    EXPECT_EQ(current()->getDSName(), QStringLiteral("Ann Lee"));

    dialog->close();
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Drop Ship Information")));
    // Closing without saving undoes the choice everywhere: the box, the order in memory and the
    // file, which is read again to make sure.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(current()->getDropShip());
    EXPECT_FALSE(ProofOrder::load(proofOrderFile(*current())).value()->getDropShip()) << "saved";

    clickIn(wizard, QStringLiteral("dropshipcheckbox"));
    dialog = test::waitForWindow(QStringLiteral("Drop Ship Information"), 10000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(pick(dialog, QStringLiteral("dsstate"), QStringLiteral("NY")));
    test::clickButton(dialog, QStringLiteral("Save & Close"));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Drop Ship Information")));
    EXPECT_TRUE(box->isChecked());
    const std::shared_ptr<ProofOrder> reread = ProofOrder::load(proofOrderFile(*current())).value();
    EXPECT_TRUE(reread->getDropShip());
    EXPECT_EQ(reread->getDSState(), QStringLiteral("NY"));
    // The name was not typed a second time. It has stayed on the order since the refused save, so
    // closing the dialog clears the choice but not the details entered.
    EXPECT_EQ(reread->getDSName(), QStringLiteral("Ann Lee"));
    test::clickButton(wizard, QStringLiteral("Close"));
}

// ---- The partner lab's proof orders ------------------------------------------------------------

TEST_F(PartnerProofingTest, WithThePartnersAddressAProofOrderIsBuiltAndUploadedToThePartner)
{
    // These stand for the partner's web site and its upload server. The site's pages are served
    // before the menu bar is built again, which in this test must offer the partner's own item.
    test::FakeWebServer site;
    test::FakePartnerUploadServer partner;
    ASSERT_TRUE(site.isListening());
    ASSERT_TRUE(partner.isListening());
    test::servePartnerUpload(site, partner, QStringLiteral("/Support/orvellaproofGet.aspx"), "U-7", "4711",
                             QStringLiteral("/Support/orvellaproofcomplete.aspx"));
    test::TestLabOptions options;
    options.labId = QStringLiteral("5");
    ASSERT_NO_FATAL_FAILURE(openProject(kPlainCatalog, options));
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    // The login is laid down ahead, as the upload asks for it on its own. It is asked for once,
    // although ten files are sent.
    windows->addLogin({QStringLiteral("778899"), QStringLiteral("pw"), true});
    window().createMenuBar();

    // The partner's own item, "Proof Ordering", which openPartner finds disabled. Here it has to
    // be enabled, and it opens the same wizard.
    test::chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Proof Ordering")});
    QWidget *wizard = test::waitForWindow(kWizard, 10000);
    ASSERT_NE(wizard, nullptr);
    ASSERT_NO_FATAL_FAILURE(createOrder(wizard, QStringLiteral("Smith"), QStringLiteral("5x7proofs")));
    ASSERT_TRUE(shows(wizard, QStringLiteral("Proof Options")));
    ASSERT_NO_FATAL_FAILURE(toCompletePage(wizard, QStringLiteral("Smith")));
    clickIn(wizard, QStringLiteral("uploadorder"));
    test::clickButton(wizard, QStringLiteral("Complete"));
    ASSERT_TRUE(test::waitForWindowGone(kWizard, 60000));
    ASSERT_TRUE(test::waitUntil([&] { return !shownTitled(QStringLiteral("Upload Complete")).empty(); }, 60000));

    ASSERT_EQ(windows->loginsAsked().size(), 1u);
    EXPECT_TRUE(windows->loginsAsked().front().accountVariant);
    EXPECT_FALSE(windows->loginsAsked().front().showContactButton)
        << "the partner's prompt asks for the account number";
    // The account number from the login is kept in the studio's preferences once the upload has
    // gone through.
    EXPECT_EQ(StudioPreferences::getUserAccountNumber(), QStringLiteral("778899"));
    EXPECT_TRUE(shownTitled(QStringLiteral("Upload Complete")).front().message.text.contains(QStringLiteral("4711")));
    const QList<test::FakePartnerUploadServer::Received> received = partner.received();
    ASSERT_EQ(received.size(), 10); // the nine images of Smith, then the order file
    // The 4711 served by the site appears both in the message to the photographer and in the
    // header line of the order file, so the two can be matched.
    EXPECT_EQ(received.last().headerLine, QStringLiteral("Orvella\\4711\\1234567.ini"));
    // The order file's count must agree with the nine images sent before it. Lines end in carriage
    // return and line feed.
    EXPECT_TRUE(received.last().bytes.contains("NumberOfFrames=9\r\n"));
    for (const test::FakePartnerUploadServer::Received &file : received)
        EXPECT_TRUE(file.whole) << file.headerLine.toStdString();
}

} // namespace
} // namespace orvella
