/*
 * Exercises the three-step album wizard against a catalogue of small companies written afresh for
 * each test. A test hands a body to runNew() or runEdit(); both go through run(), which queues the
 * body on a timer and then opens the modal wizard, so the body works the controls from within the
 * wizard's event loop. A scripted user answers and records the message boxes, and a listener
 * records the albums announced. The edit tests first make an album through the wizard itself and
 * then open it again.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "album/MatInformation.h"
#include "albumbuilder/AlbumMain.h"
#include "project/ImageProject.h"
#include "widgets/spinner/SpinnerControl.h"

#include "album/ui/AlbumSetupDriver.h"
#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/AnnouncedInstallation.h"
#include "support/BuiltInstallation.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace orvella {
namespace {

using test::AlbumCatalogueBuilder;
using test::AlbumFixture;
using Builder = AlbumCatalogueBuilder;

// Hears the album list change.
struct AlbumListRecorder final : AlbumFiling::AlbumListModified
{
    void albumCreated(const QString &albumName) override { created << albumName; }
    void albumDeleted(const QString &albumName) override { deleted << albumName; }
    // Every announcement is appended, repeats included, so comparing with a list of one name also
    // proves that there was just one. Tests that make several albums clear it in between.
    QStringList created;
    QStringList deleted;
};

// A size with one mat of one opening, which is enough for the wizard. maxPages is text because an
// empty one stands for a size that states no maximum.
Builder::Size wizardSize(const QString &id, const QString &description, const QString &maxPages)
{
    Builder::Size size;
    size.id = id;
    size.description = description;
    size.maxPages = maxPages;
    size.mats = {{"1", {{"1", "4", "6", "1", "1", "Rectangle", ""}}}};
    return size;
}

// Company "Orchard" (ID OR): design "Zebra" with the sizes 12x12 (MaxPages 100), 10x10 (40), 9x9
// (none) and an inactive 8x8 in that order, the cover Linen in Navy and Sand, two borders, two
// titles, the text colour Gold and two inserts; the design "apple" without sizes; "Hidden", inactive.
Builder::Company orchard()
{
    // The IDs and descriptions are deliberately out of order. Sorting by either would put 10x10
    // (ID A) before 12x12 (ID B), so the expected list can only come from the catalogue's order.
    Builder::Size large = wizardSize("B", "12x12", "100");
    large.coverMaterials
        = {{"Linen", "Linen", {{"Navy", "Navy", 0, 0, 128}, {"Sand", "Sand", 200, 190, 150}}},
           {"Silk", "Silk", {{"Pearl", "Pearl", 240, 240, 240}}}};
    large.coverTextColours = {{"Gold", "Gold", 212, 175, 55}};
    // Given as white, black but expected in the wizard as black, white, so this list is sorted.
    large.insertColours = {QStringLiteral("white"), QStringLiteral("black")};
    // The borders are expected sorted, "Line Border" before "Plain", while the titles keep this
    // order, "Our Wedding" before "Family". Changing the order here changes what the step two test
    // proves.
    large.extraXml
        = QStringLiteral("<CoverDesign ID='Plain' Name='Plain'/><CoverDesign ID='Line' Name='Line Border'/>"
                         "<CoverTitle ID='T1' Title='Our Wedding'/><CoverTitle ID='T2' Title='Family'/>");
    // "Zebra" and "apple" tell the two ways of sorting apart: by character code Z (90) comes
    // before a (97), while ignoring case would put apple first. The last value of a design is its
    // active flag; "TRUE" is offered and "no" is not.
    return {
        QStringLiteral("Orchard"),
        QStringLiteral("OR"),
        QStringLiteral("Orchard"),
        {{QStringLiteral("Z"),
          QStringLiteral("Zebra"),
          {large, wizardSize("A", "10x10", "40"), wizardSize("N", "9x9", ""), wizardSize("C", "8x8", "30")}},
         {QStringLiteral("P"), QStringLiteral("apple"), {}, QStringLiteral("TRUE")},
         {QStringLiteral("H"),
          QStringLiteral("Hidden"),
          {wizardSize("H1", "7x7", "30")},
          QStringLiteral("no")}}};
}

// "Dunmarrow Fine" (ID Dunmarrow1): one design with one size that has liner colours and no text
// colours.
Builder::Company dunmarrow()
{
    // Has no cover text colours, so the imprinting list must say that there are no options. The
    // liner colours have no field in the builder's use here and are added as raw XML.
    Builder::Size size = wizardSize("D1", "11x14", "50");
    size.coverMaterials = {{"Leather", "Leather", {{"Black", "Black", 0, 0, 0}}}};
    size.extraXml
        = QStringLiteral("<LinerColor ID='Cream' Color='Cream'/><LinerColor ID='Wine' Color='Wine'/>");
    // The company ID becomes the first part of the stored keys, as in "Dunmarrow1_DM_D1_Wine". The
    // wizard shows other fields for this company than for Orchard.
    return {QStringLiteral("Dunmarrow Fine"),
            QStringLiteral("Dunmarrow1"),
            QStringLiteral("Dunmarrow Fine"),
            {{QStringLiteral("DM"), QStringLiteral("Grand"), {size}}}};
}

// Owns everything the wizard needs to run without a main window. The driver is a base class so
// that test bodies can call choose(), click() and the rest without a prefix.
class AlbumSetupTest : public test::TempHomeTest, protected test::AlbumSetupDriver
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        // The company object is shared by the whole process, so mats left by an earlier test have
        // to be dropped before a new catalogue is written.
        AlbumCompany::getInstance().resetAllMats();
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")));
        Builder catalogue(m_albums->catalogueFolder());
        Builder::Company zebraFolder = orchard();
        // The size 8x8 is made inactive by editing the finished XML. If the builder's wording of
        // SizeDescription changed, the replacement would match nothing and 8x8 would turn up in
        // the lists.
        const QByteArray orchardXml
            = Builder::companyXml(zebraFolder)
                  .replace("SizeDescription='8x8'", "SizeDescription='8x8' Active='false'");
        catalogue.write(zebraFolder);
        // Must come after write(), because it replaces the company's file with the edited text.
        catalogue.writeFile(QStringLiteral("Orchard/Orchard.XML"), orchardXml);
        catalogue.write(dunmarrow());
        m_window = std::make_unique<QWidget>();
        m_main = std::make_unique<AlbumMain>(m_window.get());
        // Registered by address, so it has to be removed again before the fixture goes.
        AlbumFiling::addAlbumListModifiedListener(&m_listener);
    }
    // Takes things down in the reverse order of SetUp: the listener first, then the album builder
    // before the window it was given, and the files last.
    void TearDown() override
    {
        AlbumFiling::removeListener(&m_listener);
        m_main.reset();
        m_window.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // Opens the new-album wizard and runs the body while it is shown; whatever stays open is
    // cancelled afterwards.
    void runNew(const std::function<void(AlbumSetup &)> &body)
    {
        // A new reader for each run, made after the test has finished altering the catalogue
        // folder. It lives on this stack frame until the wizard has closed.
        MatInformation reader(m_albums->catalogueFolder());
        run(body, [&] { AlbumSetup::openNew(*m_main, reader); });
    }
    // Needs an open album. The assertion returns without running the body, so the test is failed
    // but goes on after the call.
    void runEdit(const std::function<void(AlbumSetup &)> &body)
    {
        ASSERT_NE(m_main->getBuildAlbum(), nullptr);
        run(body, [&] { AlbumSetup::openEdit(*m_main, *m_main->getBuildAlbum()); });
    }
    // Common part of both modes. open() blocks in the wizard's event loop, and that loop fires the
    // timer queued before it. The body's references to locals hold because this frame is still
    // waiting in open().
    void run(const std::function<void(AlbumSetup &)> &body, const std::function<void()> &open)
    {
        bool ran = false;
        QTimer::singleShot(0, m_window.get(), [&] {
            // Null when no modal window is up, and the cast also gives null for a window of
            // another type. Both are reported instead of being dereferenced.
            auto *dialog = qobject_cast<AlbumSetup *>(QApplication::activeModalWidget());
            ran = true;
            if (!dialog) {
                ADD_FAILURE() << "the wizard is not shown";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            body(*dialog);
            // A body that stopped early, or that expects the wizard to stay, leaves it open.
            // Without this click open() would not return and the test would hang.
            if (dialog->isVisible())
                QTest::mouseClick(shown<QPushButton>(*dialog, "cancel"), Qt::LeftButton);
        });
        open();
        // Catches a wizard that returned without entering its event loop, in which case nothing in
        // the body was checked.
        EXPECT_TRUE(ran);
    }

    // Step 1 filled for the design and size of Orchard, the name typed.
    static void chooseOrchardSize(AlbumSetup &dialog, const QString &name, const QString &size)
    {
        // The name is typed into the field as it stands, so in a new wizard this is the whole
        // name, and an empty one types nothing. The lists have to follow in this order, since each
        // is filled by the choice in the one before.
        type(dialog, "AlbumNameID", name);
        choose(dialog, "albumcompanyselect", QStringLiteral("Orchard"));
        choose(dialog, "albumdesignselected", QStringLiteral("Zebra"));
        choose(dialog, "albumsizeselected", size);
    }
    // Counts from when the scripted user was installed and not from the current run, so tests that
    // loop must compare with an earlier count.
    int shownTitled(const QString &title) const { return int(m_user->shownTitled(title).size()); }
    QString albumsFolder() const { return m_albums->albumsFolder(); }
    // The album folder keeps one name file per album, named by the album's ID. Hidden files are
    // listed as well, so a stray one would show up, and a folder that does not exist gives an
    // empty list.
    QStringList albumIds() const
    {
        return QDir(albumsFolder() + QStringLiteral("/AlbumNames")).entryList(QDir::Files | QDir::Hidden);
    }
    // A file that cannot be opened reads as empty, so a check that something is absent needs
    // another check that the file is there.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Records every message box shown. Installing a new one gives a test an empty record to count
    // from.
    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<AlbumFixture> m_albums;
    // Handed to the album builder as a plain pointer, so it has to outlive m_main.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<AlbumMain> m_main;
    AlbumListRecorder m_listener;
};

// ---- Step 1 --------------------------------------------------------------------------------------

TEST_F(AlbumSetupTest, StepOneListsCompaniesAndDesignsByCharacterCodeAndSizesInCatalogueOrder)
{
    runNew([&](AlbumSetup &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "New Album");
        EXPECT_EQ(dialog.size(), QSize(AlbumSetup::WIDTH, AlbumSetup::HEIGHT));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.currentStep(), 1);
        // "F" is the company that AlbumFixture itself supplies. The other two were written by
        // SetUp.
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumcompanyselect")),
                  QStringList({"Select...", "Dunmarrow Fine", "F", "Orchard"}));
        // Each list waits for the one before it: the designs are disabled and the sizes hold a
        // single prompt until there is something to offer.
        EXPECT_FALSE(shown<QComboBox>(dialog, "albumdesignselected")->isEnabled());
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumsizeselected")), QStringList{"Select Design First"});
        QPushButton *next = shown<QPushButton>(dialog, "next");
        EXPECT_FALSE(next->isEnabled());
        EXPECT_FALSE(shown<QPushButton>(dialog, "back")->isEnabled());

        // Tab leaves the notes for the company list.
        QWidget *notes = shown<QWidget>(dialog, "AlbumNotesID");
        // A text field would normally take Tab as a character, so the key has to be handled for
        // the focus to move on.
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), shown<QComboBox>(dialog, "albumcompanyselect"));

        choose(dialog, "albumcompanyselect", QStringLiteral("Orchard"));
        // The inactive design "Hidden" is left out.
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumdesignselected")),
                  QStringList({"Select...", "Zebra", "apple"}));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumsizeselected")),
                  QStringList{"Select Album Design First"});
        // The record keeps both the company's ID, from which the later keys are formed, and the
        // name of its folder.
        EXPECT_EQ(dialog.selections().value("AlbumCompanyID"), "OR");
        EXPECT_EQ(dialog.selections().value("AlbumDirectory"), "Orchard");

        choose(dialog, "albumdesignselected", QStringLiteral("Zebra"));
        // The inactive size 8x8 is missing, and the rest are in the order of the catalogue.
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumsizeselected")),
                  QStringList({"Select...", "12x12", "10x10", "9x9"}));
        EXPECT_EQ(dialog.selections().value("AlbumDesignID"), "OR_Z");
        EXPECT_FALSE(next->isEnabled());
        choose(dialog, "albumsizeselected", QStringLiteral("10x10"));
        // No name has been typed yet, so Next depends on the size alone; the name is only checked
        // when Next is clicked.
        EXPECT_TRUE(next->isEnabled());
        // A key joins the IDs of company, design and size: OR, Z and A give "OR_Z_A", where A is
        // the ID of 10x10.
        EXPECT_EQ(dialog.selections().value("AlbumSizeID"), "OR_Z_A");
        choose(dialog, "albumsizeselected", QStringLiteral("Select..."));
        EXPECT_FALSE(next->isEnabled());

        // A design without sizes offers none and keeps Next off.
        choose(dialog, "albumdesignselected", QStringLiteral("apple"));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumsizeselected")), QStringList{"Select..."});
        EXPECT_FALSE(next->isEnabled());

        // Another company starts the cascade again.
        choose(dialog, "albumcompanyselect", QStringLiteral("F"));
        // The ID comes from the company's file and need not resemble the folder name "F".
        EXPECT_EQ(dialog.selections().value("AlbumCompanyID"), "C1");
        // The design and size of the former company must leave the record, or an album could be
        // stored with keys of two companies.
        EXPECT_FALSE(dialog.selections().contains("AlbumDesignID"));
        EXPECT_FALSE(dialog.selections().contains("AlbumSizeID"));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumdesignselected")),
                  QStringList({"Select...", "Classic"}));
    });
}

TEST_F(AlbumSetupTest, ALabWithoutAlbumCompaniesGetsTheDemoCompanyToMakeAnAlbumFrom)
{
    const QString install = pathInHome(QStringLiteral("install"));
    const IoStatus copied
        = test::BuiltInstallation::copyInto(install, {test::BuiltInstallation::albumCompanies()});
    ASSERT_TRUE(copied.ok()) << copied.errorMessage().toStdString();
    const test::AnnouncedInstallation installation(install);
    // Removes the companies that SetUp wrote and makes the folder again, so the wizard meets a
    // catalogue folder that exists but is empty.
    ASSERT_TRUE(QDir(m_albums->catalogueFolder()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(m_albums->catalogueFolder()));
    runNew([&](AlbumSetup &dialog) {
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumcompanyselect")),
                  QStringList({"Select...", "Halloway Bindery"}));
        type(dialog, "AlbumNameID", QStringLiteral("First"));
        choose(dialog, "albumcompanyselect", QStringLiteral("Halloway Bindery"));
        // The demo company has to offer its designs at once, in the same run of the wizard in
        // which it was put in place.
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumdesignselected")),
                  QStringList({"Select...", "Coastline Landscape", "Heritage Mat"}));
        choose(dialog, "albumdesignselected", QStringLiteral("Heritage Mat"));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumsizeselected")),
                  QStringList({"Select...", "10x10 Square", "12x12 Square"}));
        choose(dialog, "albumsizeselected", QStringLiteral("10x10 Square"));
        click(dialog, "next");
        choose(dialog, "albumcoverselected", QStringLiteral("Leather"));
        choose(dialog, "albumcovercolorselected", QStringLiteral("Burgundy"));
        click(dialog, "next");
        click(dialog, "finish");
    });
    // Supplying the demo company and making the album from it must not bring up a single message.
    EXPECT_EQ(m_user->shownCount(), 0u);
    ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    // The page count was left as offered, so these are 40 pages and the one entry more that an
    // album's list holds.
    EXPECT_EQ(m_main->getBuildAlbum()->getMatList().size(), 41);
}

TEST_F(AlbumSetupTest, ACompanyFolderWithoutItsFileWarnsAndOffersNoDesign)
{
    // A folder without a company file is enough to be listed as a company; the missing file only
    // shows when the company is chosen.
    ASSERT_TRUE(QDir().mkpath(m_albums->catalogueFolder() + QStringLiteral("/Barren")));
    runNew([&](AlbumSetup &dialog) {
        choose(dialog, "albumcompanyselect", QStringLiteral("Barren"));
        // Lets a warning that was queued by the choice appear before it is counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(shownTitled(QStringLiteral("Could not locate album company file")), 1);
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumdesignselected")), QStringList{"Select..."});
        EXPECT_FALSE(shown<QPushButton>(dialog, "next")->isEnabled());
        // The wizard stays usable.
        choose(dialog, "albumcompanyselect", QStringLiteral("Orchard"));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumdesignselected")),
                  QStringList({"Select...", "Zebra", "apple"}));
    });
}

TEST_F(AlbumSetupTest, NextChecksTheNameAgainstTheProjectsAlbums)
{
    // Puts the name on the project's list directly, without going through the wizard.
    AlbumFiling::addAlbum(
        *m_albums->kit.project, QStringLiteral("1600000000000"), QStringLiteral("Smith Wedding"));
    // Names are compared exactly: another case or a trailing space makes a different name. A name
    // of three blanks is not empty and is accepted.
    const struct
    {
        QString name;
        QString warning; // null: step 2 follows
    } cases[] = {
        {"", "Name Album"},
        {"Smith Wedding", "Name already used"},
        {"   ", QString()},
        {"smith wedding", QString()},
        {"Smith Wedding ", QString()},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        // The messages of the earlier cases are still on record, so each case looks at the
        // difference.
        const int before = int(m_user->shownCount());
        runNew([&](AlbumSetup &dialog) {
            chooseOrchardSize(dialog, entry.name, QStringLiteral("10x10"));
            click(dialog, "next");
            if (entry.warning.isNull()) {
                EXPECT_EQ(dialog.currentStep(), 2);
                EXPECT_EQ(int(m_user->shownCount()), before);
            } else {
                EXPECT_EQ(dialog.currentStep(), 1);
                // Must be fatal, because the next line reads the last message and there may be
                // none.
                ASSERT_EQ(int(m_user->shownCount()), before + 1);
                EXPECT_EQ(m_user->shown().back().message.title, entry.warning);
            }
        });
    }
    // The texts are checked once after the loop, as each warning came up in one case only.
    EXPECT_EQ(
        m_user->shownTitled("Name already used").at(0).message.text,
        "<html>There is already an album with this name in this project.<p>Please choose a different name. ");
    EXPECT_EQ(m_user->shownTitled("Name Album").at(0).message.text, "Please enter a name for the album.");
}

// ---- Steps 2 and 3 -------------------------------------------------------------------------------

TEST_F(AlbumSetupTest, StepTwoAndThreeStoreTheirChoicesAndAnotherSizeClearsOnlyStepTwos)
{
    runNew([&](AlbumSetup &dialog) {
        chooseOrchardSize(dialog, QStringLiteral("Lake"), QStringLiteral("12x12"));
        type(dialog, "AlbumNotesID", QStringLiteral("rush"));
        click(dialog, "next");
        ASSERT_EQ(dialog.currentStep(), 2);

        // This pointer is used only while step 2 stays as it is. After another size has been
        // chosen the step is built anew, so the controls are looked up again below.
        QComboBox *colours = shown<QComboBox>(dialog, "albumcovercolorselected");
        EXPECT_EQ(items(colours), QStringList{"Select material first..."});
        EXPECT_FALSE(colours->isEnabled());
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumcoverselected")),
                  QStringList({"Select...", "Linen", "Silk"}));
        // Choosing the material fills the list of its colours; Linen offers Navy and Sand but not
        // Silk's Pearl.
        choose(dialog, "albumcoverselected", QStringLiteral("Linen"));
        EXPECT_EQ(items(colours), QStringList({"Select...", "Navy", "Sand"}));
        choose(dialog, "albumcovercolorselected", QStringLiteral("Sand"));
        // "Select..." again keeps the earlier choice.
        choose(dialog, "albumcovercolorselected", QStringLiteral("Select..."));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "coverborderselected")),
                  QStringList({"Select...", "Line Border", "Plain"}));
        choose(dialog, "coverborderselected", QStringLiteral("Plain"));
        choose(dialog, "albumimprintingcolorselected", QStringLiteral("Gold"));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "insertcolorselected")),
                  QStringList({"Select...", "black", "white"}));
        choose(dialog, "insertcolorselected", QStringLiteral("white"));
        QComboBox *titles = shown<QComboBox>(dialog, "settitles");
        // Unlike the borders and insert colours, the titles are not sorted, and the first entry is
        // a prompt that can be typed over.
        EXPECT_EQ(items(titles), QStringList({"Select OR type your own...", "Our Wedding", "Family"}));
        choose(dialog, "settitles", QStringLiteral("Our Wedding"));
        type(dialog, "CoverText1ID", QStringLiteral("Anna"));
        type(dialog, "SpineTitleID", QStringLiteral("2026"));
        click(dialog, "next");
        ASSERT_EQ(dialog.currentStep(), 3);
        choose(dialog, "setmarkalbum", QStringLiteral("Volume #2"));
        choose(dialog, "setstudioimprents", QStringLiteral("Yes"));
        type(dialog, "NotesToAlbumCompanyID", QStringLiteral("gloss"));
        setPages(dialog, 12);

        // Taken while step 3 is still shown, so it proves that these fields reach the record
        // without the step being left.
        const AlbumSetup::Record chosen = dialog.selections();
        // Choices from the catalogue are stored as keys that extend the size's key: OR_Z_B, then
        // Linen, then Sand. Typed texts and the fixed lists are stored as they read.
        EXPECT_EQ(chosen.value("CoverMaterialID"), "OR_Z_B_Linen");
        EXPECT_EQ(chosen.value("CoverColorID"), "OR_Z_B_Linen_Sand");
        EXPECT_EQ(chosen.value("CoverBorderID"), "OR_Z_B_Plain");
        EXPECT_EQ(chosen.value("CoverImprintingColorID"), "OR_Z_B_Gold");
        EXPECT_EQ(chosen.value("InsertColorID"), "OR_Z_B_white");
        // The title is stored as its text and not by its ID T1, so that a chosen title and a typed
        // one look alike.
        EXPECT_EQ(chosen.value("CoverTitleID"), "Our Wedding");
        EXPECT_EQ(chosen.value("CoverText1ID"), "Anna");
        EXPECT_EQ(chosen.value("SpineTitleID"), "2026");
        EXPECT_EQ(chosen.value("AlbumVolumeID"), "Volume #2");
        EXPECT_EQ(chosen.value("StudioImprintsID"), "Yes");
        EXPECT_EQ(chosen.value("NotesToAlbumCompanyID"), "gloss");
        EXPECT_EQ(chosen.value("AlbumNotesID"), "rush");
        // A field that was not touched has no key at all, not an empty value.
        EXPECT_FALSE(chosen.contains("CoverText2ID"));
        EXPECT_FALSE(chosen.contains("AlbumAssemblyID"));

        // Back and forth keeps every entry.
        click(dialog, "back");
        // The count typed into the spinner is read when the step is left, here by Back.
        EXPECT_EQ(dialog.selections().value("inital_num_pages"), "12");
        // The list shows "Select..." as it was left, although the record still holds the colour
        // Sand.
        EXPECT_EQ(shown<QComboBox>(dialog, "albumcovercolorselected")->currentText(), "Select...");
        EXPECT_EQ(shown<QLineEdit>(dialog, "CoverText1ID")->text(), "Anna");
        click(dialog, "back");
        ASSERT_EQ(dialog.currentStep(), 1);

        choose(dialog, "albumsizeselected", QStringLiteral("10x10"));
        const AlbumSetup::Record after = dialog.selections();
        // Another size drops the choices made for the former one, including the volume, studio
        // imprints and company notes entered on step 3. The album notes and the page count stay.
        for (const char *key : {"CoverMaterialID",
                                "CoverColorID",
                                "CoverBorderID",
                                "CoverImprintingColorID",
                                "InsertColorID",
                                "CoverTitleID",
                                "CoverText1ID",
                                "SpineTitleID",
                                "AlbumVolumeID",
                                "StudioImprintsID",
                                "NotesToAlbumCompanyID"})
            EXPECT_FALSE(after.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(after.value("AlbumNotesID"), "rush");
        EXPECT_EQ(after.value("inital_num_pages"), "12");
        // The key of the new size has replaced OR_Z_B.
        EXPECT_EQ(after.value("AlbumSizeID"), "OR_Z_A");
        click(dialog, "next");
        // Step 2 is built anew for the other size; step 3 keeps its controls.
        EXPECT_EQ(shown<QLineEdit>(dialog, "CoverText1ID")->text(), "");
        click(dialog, "next");
        EXPECT_EQ(shown<QComboBox>(dialog, "setmarkalbum")->currentText(), "Volume #2");
    });
}

TEST_F(AlbumSetupTest, ATypedCoverTitleIsStoredButItsPromptNever)
{
    runNew([&](AlbumSetup &dialog) {
        chooseOrchardSize(dialog, QStringLiteral("Lake"), QStringLiteral("12x12"));
        click(dialog, "next");
        choose(dialog, "settitles", QStringLiteral("Family"));
        choose(dialog, "settitles", QStringLiteral("Select OR type your own..."));
        // Going back to the prompt leaves the last real title in place.
        EXPECT_EQ(dialog.selections().value("CoverTitleID"), "Family");
        QComboBox *titles = shown<QComboBox>(dialog, "settitles");
        // The list's field still holds the prompt, so it is selected for the typed text to replace
        // it; otherwise "Ours" would be added to the prompt.
        titles->lineEdit()->selectAll();
        QTest::keyClicks(titles->lineEdit(), QStringLiteral("Ours"));
        EXPECT_EQ(dialog.selections().value("CoverTitleID"), "Ours");
        // Gilding without text colours, and the plain company's labels.
        click(dialog, "back");
        // The size 9x9 has no text colours, so the imprinting list can only show its notice, and
        // that notice must not be stored as a choice.
        choose(dialog, "albumsizeselected", QStringLiteral("9x9"));
        click(dialog, "next");
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumimprintingcolorselected")),
                  QStringList{"No options available"});
        EXPECT_FALSE(dialog.selections().contains("CoverImprintingColorID"));
        // Hidden widgets are counted too, so this shows that the liner list is not even created
        // for an ordinary company.
        EXPECT_EQ(dialog.findChildren<QComboBox *>("albumlinercolorselected").size(), 0);
        QStringList labels;
        // The labels of the other steps may exist in the dialog as well, so only the visible ones
        // are gathered.
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible())
                labels << label->text();
        EXPECT_TRUE(labels.contains("Insert / Mat Color"));
        EXPECT_TRUE(labels.contains("* Denotes required fields."));
    });
}

TEST_F(AlbumSetupTest, TheSpecialCompanyChoosesFrameLinerAndImprintingInsteadOfCoverTexts)
{
    runNew([&](AlbumSetup &dialog) {
        type(dialog, "AlbumNameID", QStringLiteral("Grand"));
        choose(dialog, "albumcompanyselect", QStringLiteral("Dunmarrow Fine"));
        choose(dialog, "albumdesignselected", QStringLiteral("Grand"));
        choose(dialog, "albumsizeselected", QStringLiteral("11x14"));
        click(dialog, "next");
        ASSERT_EQ(dialog.currentStep(), 2);
        QStringList labels;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible())
                labels << label->text();
        // The cover material goes by another label for this company. Checking that "Cover Title :"
        // is gone shows that the ordinary fields were replaced and not merely added to.
        EXPECT_TRUE(labels.contains("Frame Color"));
        EXPECT_TRUE(labels.contains("Liner Color :"));
        EXPECT_FALSE(labels.contains("Cover Title :"));
        EXPECT_EQ(dialog.findChildren<QLineEdit *>("CoverText1ID").size(), 0);
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumimprintingcolorselected")),
                  QStringList{"No options available"});
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumlinercolorselected")),
                  QStringList({"Select...", "Cream", "Wine"}));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "imprintingstyle")),
                  QStringList({"Select...", "Block", "Italic", "Old English", "Modern (large font size)"}));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "imprintingcolor")),
                  QStringList({"Select...", "Black", "Branded", "Gold", "Silver"}));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "studiologo")), QStringList({"Select...", "No", "Yes"}));
        choose(dialog, "albumlinercolorselected", QStringLiteral("Wine"));
        choose(dialog, "imprintingcolor", QStringLiteral("Gold"));
        // Chooses Yes and then the prompt again, to show below that this list overwrites its
        // value, whereas the cover lists keep the earlier choice.
        choose(dialog, "studiologo", QStringLiteral("Yes"));
        choose(dialog, "studiologo", QStringLiteral("Select..."));
        click(dialog, "next");
        ASSERT_EQ(dialog.currentStep(), 3);
        EXPECT_EQ(items(shown<QComboBox>(dialog, "slipcase")),
                  QStringList({"None", "Single", "Double", "Triple", "Quadruple"}));
        EXPECT_EQ(items(shown<QComboBox>(dialog, "coat")),
                  QStringList(
                      {"Select...", "Sprayed Only", "Textured & sprayed (recommended)", "Already Sprayed"}));
        choose(dialog, "monogramsize", QStringLiteral("Small"));
        choose(dialog, "slipcase", QStringLiteral("Double"));
        // The driver turns each line break into the Return key, so four lines are really entered
        // and all four must be stored.
        type(dialog, "imprinting-one", QStringLiteral("one\ntwo\nthree\nfour"));
        type(dialog, "monogram", QStringLiteral("AJ"));

        const AlbumSetup::Record chosen = dialog.selections();
        // The liner colour comes from the catalogue and is stored as a full key, while the
        // imprinting colour comes from a fixed list and is stored as the word shown.
        EXPECT_EQ(chosen.value("album-liner-color"), "Dunmarrow1_DM_D1_Wine");
        EXPECT_EQ(chosen.value("cover-imprinting-color"), "Gold");
        // The fixed lists store what they show, "Select..." too.
        EXPECT_EQ(chosen.value("studio-logo"), "Select...");
        EXPECT_EQ(chosen.value("monogram-size"), "Small");
        EXPECT_EQ(chosen.value("slip-case"), "Double");
        EXPECT_EQ(chosen.value("imprinting-one"), "one\ntwo\nthree\nfour");
        EXPECT_EQ(chosen.value("monogram"), "AJ");

        // Another size keeps the special page-three choices.
        click(dialog, "back");
        click(dialog, "back");
        // Leaving the size and choosing the same one again counts as a change of size, which is
        // needed here because the company has only one.
        choose(dialog, "albumsizeselected", QStringLiteral("Select..."));
        choose(dialog, "albumsizeselected", QStringLiteral("11x14"));
        // The liner's key belongs to the size and goes. The values from fixed lists and typed
        // texts do not depend on the size and stay, including the imprinting colour chosen on step
        // 2.
        EXPECT_FALSE(dialog.selections().contains("album-liner-color"));
        EXPECT_EQ(dialog.selections().value("monogram-size"), "Small");
        EXPECT_EQ(dialog.selections().value("imprinting-one"), "one\ntwo\nthree\nfour");
        EXPECT_EQ(dialog.selections().value("cover-imprinting-color"), "Gold");
    });
}

TEST_F(AlbumSetupTest, ThePageCountOffersTheSizesMaximumUpToSixtyWithinOneToThreeHundred)
{
    const struct
    {
        QString size;
        // The count offered is the size's MaxPages but at most 60, and 25 when the size has none:
        // 100 gives 60, 40 gives 40, and an empty value gives 25.
        int recommended;
    } cases[] = {{"12x12", 60}, {"10x10", 40}, {"9x9", 25}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.size.toStdString());
        runNew([&](AlbumSetup &dialog) {
            chooseOrchardSize(dialog, QStringLiteral("Lake"), entry.size);
            click(dialog, "next");
            click(dialog, "next");
            ASSERT_EQ(dialog.currentStep(), 3);
            SpinnerControl *spinner = shown<SpinnerControl>(dialog, "pages");
            EXPECT_EQ(spinner->getValue().toInt(), entry.recommended);
            // The offered count is recorded next to the chosen one, as soon as step 3 is reached.
            EXPECT_EQ(dialog.selections().value("recommended_num_pages"), QString::number(entry.recommended));
            // Leaving the step reads the count, kept within 1 to 300.
            const struct
            {
                // Covers both ends of the range: 301 is brought down to 300 and 0 up to 1, while
                // 300 and 1 pass unchanged.
                int typed;
                int kept;
            } counts[] = {{300, 300}, {301, 300}, {0, 1}, {1, 1}};
            for (const auto &count : counts) {
                setPages(dialog, count.typed);
                click(dialog, "back");
                EXPECT_EQ(dialog.selections().value("inital_num_pages"), QString::number(count.kept))
                    << count.typed;
                click(dialog, "next");
                // The spinner found before the loop is still the one on show, because step 3 keeps
                // its controls. It must display the corrected count and not what was typed.
                EXPECT_EQ(spinner->getValue().toInt(), count.kept);
            }
        });
    }
}

// ---- Finish --------------------------------------------------------------------------------------

TEST_F(AlbumSetupTest, FinishAsksOverTheMaximumAndCreatesTheAlbumWithItsFilesAndSides)
{
    const struct
    {
        QString size; // MaxPages 100 offers 60, none offers 25
        // Each size gets one count within what it offers and one above it. The question names the
        // offered count, so 101 pages of 12x12 are held against 60 and not against its MaxPages of
        // 100.
        int pages;
        QString named; // null: no question
    } cases[] = {
        {"12x12", 60, QString()},
        {"12x12", 101, "60"},
        {"9x9", 20, QString()},
        {"9x9", 30, "25"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.size.toStdString() + " " + std::to_string(entry.pages));
        // The albums and messages of the earlier cases remain, so each case is measured against
        // what was there before it.
        const int asked = shownTitled(QStringLiteral("Over recommended capacity"));
        const QStringList before = albumIds();
        m_listener.created.clear();
        // Answers with button 1, which the check of the buttons below shows to be "Continue". It
        // is set in every case, so an unwanted question would not block the run but would be
        // caught by the count.
        m_user->answer(QStringLiteral("Over recommended capacity"), {1, false, QString()});
        runNew([&](AlbumSetup &dialog) {
            chooseOrchardSize(dialog, QStringLiteral("Lake ") + QString::number(entry.pages), entry.size);
            click(dialog, "next");
            click(dialog, "next");
            setPages(dialog, entry.pages);
            click(dialog, "finish");
            EXPECT_FALSE(dialog.isVisible());
        });
        const auto questions = m_user->shownTitled(QStringLiteral("Over recommended capacity"));
        // Must be fatal, since the last question is read next and there may be none.
        ASSERT_EQ(int(questions.size()), asked + (entry.named.isNull() ? 0 : 1));
        if (!entry.named.isNull()) {
            EXPECT_TRUE(questions.back().message.text.contains(
                QStringLiteral("album <p>company of ") + entry.named + QStringLiteral(" pages. We allow")));
            EXPECT_EQ(questions.back().buttons, QStringList({"Cancel", "Continue"}));
            EXPECT_EQ(questions.back().message.initialButton, 1);
        }

        const QStringList ids = albumIds();
        ASSERT_EQ(ids.size(), before.size() + 1);
        QString id;
        // The ID is made by the wizard and not known here, so it is found as the one name file
        // that was not there before.
        for (const QString &candidate : ids)
            if (!before.contains(candidate))
                id = candidate;
        const QString name = QStringLiteral("Lake ") + QString::number(entry.pages);
        // The name file holds the album's name and a line break, and the ID is only in its file
        // name.
        EXPECT_EQ(read(albumsFolder() + QStringLiteral("/AlbumNames/") + id),
                  (name + QStringLiteral("\n")).toUtf8());
        const QMap<QString, QString> record = AlbumFiling::loadAlbumPrefs(
            albumsFolder() + QLatin1Char('/') + id + QLatin1Char('/') + id + ".album");
        EXPECT_EQ(record.value("AlbumID"), id);
        // Each case adds an album to the same project, yet every record starts with order number
        // 1.
        EXPECT_EQ(record.value("OrderNumber"), "1");
        EXPECT_EQ(record.value("AlbumNameID"), name);
        EXPECT_EQ(record.value("AlbumSizeID"), "OR_Z_" + QString(entry.size == "9x9" ? "N" : "B"));
        // The page count serves only to make the sides and must not be written to the record. The
        // AlbumID read above has already shown that this file exists.
        EXPECT_FALSE(read(albumsFolder() + QLatin1Char('/') + id + QLatin1Char('/') + id + ".album")
                         .contains("inital_num_pages"));
        EXPECT_EQ(m_listener.created, QStringList{name});

        BuildAlbum *album = m_main->getBuildAlbum();
        ASSERT_NE(album, nullptr);
        EXPECT_EQ(album->getAlbumPreferencesMap().value("AlbumID"), id);
        // The list holds one entry more than the pages, for example 61 for 60.
        EXPECT_EQ(album->getMatList().size(), entry.pages + 1);
        // Looks only at the first and the last side: with 60 pages the step is 59, so side takes
        // the values 1 and 60. A case needs at least two pages, because with one the step would be
        // 0 and the loop would not end.
        for (int side = 1; side <= entry.pages; side += entry.pages - 1)
            EXPECT_TRUE(QFileInfo::exists(album->pageList().folder().getAlbumFolder() + QLatin1Char('/')
                                          + QString::number(side) + ".ap"))
                << side;
    }
}

TEST_F(AlbumSetupTest, CancelInTheCapacityQuestionStaysOnStepThreeAndWritesNothing)
{
    // Button 0 is "Cancel" in this question.
    m_user->answer(QStringLiteral("Over recommended capacity"), {0, false, QString()});
    runNew([&](AlbumSetup &dialog) {
        chooseOrchardSize(dialog, QStringLiteral("Lake"), QStringLiteral("10x10"));
        click(dialog, "next");
        click(dialog, "next");
        // One page above the 40 that 10x10 offers, the smallest count that has to raise the
        // question.
        setPages(dialog, 41);
        click(dialog, "finish");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.currentStep(), 3);
        // The count is already in the record although nothing was created, so the user can correct
        // it from where he is.
        EXPECT_EQ(dialog.selections().value("inital_num_pages"), "41");
        EXPECT_EQ(shownTitled(QStringLiteral("Over recommended capacity")), 1);
    });
    // These checks run after run() has cancelled the wizard that was still open, so they cover
    // that way out too.
    EXPECT_TRUE(albumIds().isEmpty());
    EXPECT_EQ(m_main->getBuildAlbum(), nullptr);
    EXPECT_TRUE(m_listener.created.isEmpty());
}

TEST_F(AlbumSetupTest, AFailedWriteReportsTheErrorOpensNothingAndLeavesNoHalfAlbum)
{
    const struct
    {
        const char *what;
        // Prepares the folder so that creating the album must fail, and unblock makes it removable
        // again. Both get the path of the Albums folder.
        std::function<void(const QString &albums)> block;
        std::function<void(const QString &albums)> unblock;
        bool needsNonRoot;
    } cases[] = {
        {"a read-only Albums folder",
         [](const QString &albums) {
             // The folder has to exist before its permissions can be taken away. Without write
             // permission neither the name folder nor an album folder can be made in it.
             QDir().mkpath(albums);
             QFile::setPermissions(albums, QFile::ReadOwner | QFile::ExeOwner);
         },
         [](const QString &albums) {
             QFile::setPermissions(albums, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         },
         true},
        {"an Albums folder that takes the name file but no album folder",
         [](const QString &albums) {
             // Here the name folder exists and stays writable, so the name file can be written
             // before the album folder fails. The unchanged snapshot then proves that this first
             // file was taken back.
             QDir().mkpath(albums + QStringLiteral("/AlbumNames"));
             QFile::setPermissions(albums, QFile::ReadOwner | QFile::ExeOwner);
         },
         [](const QString &albums) {
             QFile::setPermissions(albums, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         },
         true},
        {"a file in the way of the name folder",
         [](const QString &albums) { AlbumFixture::write(albums + QStringLiteral("/AlbumNames"), "x"); },
         [](const QString &) {},
         false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        // Root is not held back by permission bits, so these two cases would not fail for it. The
        // skip comes before block(), so there is nothing to undo.
        if (entry.needsNonRoot && geteuid() == 0)
            continue;
        entry.block(albumsFolder());
        // Taken after blocking, so that the obstacle itself counts as part of the state to be
        // kept.
        const auto before = AlbumFixture::snapshot(albumsFolder());
        runNew([&](AlbumSetup &dialog) {
            chooseOrchardSize(dialog, QStringLiteral("Lake"), QStringLiteral("10x10"));
            click(dialog, "next");
            click(dialog, "next");
            // The count is left at the 40 offered, so no question about capacity comes in between.
            click(dialog, "finish");
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.currentStep(), 3);
            const auto errors = m_user->shownTitled(QStringLiteral("Message"));
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(errors.front().message.text.startsWith(" There has been an error "));
            // The text must go on after the fixed beginning, so the message has to carry a reason.
            EXPECT_GT(errors.front().message.text.size(), QString(" There has been an error ").size());
        });
        EXPECT_EQ(AlbumFixture::snapshot(albumsFolder()), before);
        EXPECT_EQ(m_main->getBuildAlbum(), nullptr);
        EXPECT_TRUE(m_listener.created.isEmpty());
        // The permissions must be restored first, or the folder could not be emptied for the next
        // case.
        entry.unblock(albumsFolder());
        QDir(albumsFolder()).removeRecursively();
        // Each case expects exactly one "Message", so the count has to start from nothing again.
        m_user = test::ScriptedUser::install();
    }
}

// ---- Edit mode -----------------------------------------------------------------------------------

class AlbumSetupEditTest : public AlbumSetupTest
{
protected:
    // Makes the album with the wizard itself, so that the edit tests work on a record and files as
    // the wizard leaves them.
    void SetUp() override
    {
        AlbumSetupTest::SetUp();
        runNew([&](AlbumSetup &dialog) {
            chooseOrchardSize(dialog, QStringLiteral("Lake"), QStringLiteral("12x12"));
            click(dialog, "next");
            choose(dialog, "albumcoverselected", QStringLiteral("Linen"));
            choose(dialog, "albumcovercolorselected", QStringLiteral("Navy"));
            click(dialog, "next");
            setPages(dialog, 4);
            click(dialog, "finish");
        });
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on an
        // open album.
        ASSERT_NE(m_main->getBuildAlbum(), nullptr);
        m_id = m_main->getBuildAlbum()->getAlbumPreferencesMap().value("AlbumID");
        // Forgets the announcement of this album, so the tests see only what editing announces.
        m_listener.created.clear();
    }
    // The album's ID, which has to stay the same through every edit.
    QString m_id;
};

TEST_F(AlbumSetupEditTest, EditingShowsTheAlbumsFixedChoicesAndKeepsItsIdUnderANewName)
{
    runEdit([&](AlbumSetup &dialog) {
        QComboBox *company = shown<QComboBox>(dialog, "albumcompanyselect");
        // The lists hold only the album's own company, design and size and no prompt; the disabled
        // state keeps them from being changed.
        EXPECT_EQ(items(company), QStringList{"Orchard"});
        EXPECT_FALSE(company->isEnabled());
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumdesignselected")), QStringList{"Zebra"});
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumsizeselected")), QStringList{"12x12"});
        EXPECT_FALSE(shown<QComboBox>(dialog, "albumsizeselected")->isEnabled());
        EXPECT_EQ(shown<QLineEdit>(dialog, "AlbumNameID")->text(), "Lake");
        // Its own name is no name already used.
        click(dialog, "next");
        ASSERT_EQ(dialog.currentStep(), 2);
        EXPECT_EQ(shown<QComboBox>(dialog, "albumcoverselected")->currentText(), "Linen");
        EXPECT_EQ(shown<QComboBox>(dialog, "albumcovercolorselected")->currentText(), "Navy");
        click(dialog, "back");
        // The field already holds "Lake" and the text is typed at its end, giving "Lake Shore".
        type(dialog, "AlbumNameID", QStringLiteral(" Shore"));
        click(dialog, "next");
        click(dialog, "next");
        SpinnerControl *spinner = shown<SpinnerControl>(dialog, "pages");
        EXPECT_EQ(spinner->getValue().toInt(), 4);
        // Asks for nine pages, but the list is expected to keep its five entries for four pages at
        // the end: editing does not change the number of sides.
        setPages(dialog, 9);
        click(dialog, "finish");
        EXPECT_FALSE(dialog.isVisible());
    });
    // The same single ID shows that the name file was rewritten and no second album was made.
    EXPECT_EQ(albumIds(), QStringList{m_id});
    EXPECT_EQ(read(albumsFolder() + QStringLiteral("/AlbumNames/") + m_id), "Lake Shore\n");
    const QMap<QString, QString> record = AlbumFiling::loadAlbumPrefs(
        AlbumFiling::getAlbumRecordFile(albumsFolder() + QLatin1Char('/') + m_id));
    EXPECT_EQ(record.value("AlbumID"), m_id);
    EXPECT_EQ(record.value("AlbumNameID"), "Lake Shore");
    // A rename is announced through the same call as a new album, with the new name.
    EXPECT_EQ(m_listener.created, QStringList{"Lake Shore"});
    ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    EXPECT_EQ(m_main->getBuildAlbum()->getAlbumPreferencesMap().value("AlbumNameID"), "Lake Shore");
    EXPECT_EQ(m_main->getBuildAlbum()->getMatList().size(), 5);
}

TEST_F(AlbumSetupEditTest, CancelLeavesTheOpenAlbumsRecordAndFilesAsTheyWere)
{
    const auto files = AlbumFixture::snapshot(albumsFolder());
    // A copy of the record as it was, so that changes the wizard might make to the album's own map
    // would show in the comparison.
    const AlbumSetup::Record record = m_main->getBuildAlbum()->getAlbumPreferencesMap();
    runEdit([&](AlbumSetup &dialog) {
        type(dialog, "AlbumNameID", QStringLiteral(" Shore"));
        click(dialog, "next");
        // Changes a choice on step 2 as well, so the test covers the catalogue keys besides the
        // typed name.
        choose(dialog, "albumcovercolorselected", QStringLiteral("Sand"));
        click(dialog, "cancel");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(AlbumFixture::snapshot(albumsFolder()), files);
    ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    EXPECT_EQ(m_main->getBuildAlbum()->getAlbumPreferencesMap(), record);
    EXPECT_TRUE(m_listener.created.isEmpty());
}

TEST_F(AlbumSetupEditTest, NewAlbumClosesTheOpenAlbumBeforeItShows)
{
    runNew([&](AlbumSetup &dialog) {
        // Checked while the wizard is up, so the album is closed at that point and not only when a
        // new one is finished.
        EXPECT_EQ(m_main->getBuildAlbum(), nullptr);
        // The prompt and three companies: the list is the full one again and not the single fixed
        // entry of editing.
        EXPECT_EQ(items(shown<QComboBox>(dialog, "albumcompanyselect")).size(), 4);
    });
}

TEST_F(AlbumSetupEditTest, ARecordThatCannotBeRewrittenIsReportedAndTheAlbumStaysAsItWas)
{
    const QString recordFile = AlbumFiling::getAlbumRecordFile(albumsFolder() + QLatin1Char('/') + m_id);
    // The file is replaced by a folder of the same name that is not empty. The record cannot be
    // written there, whatever the user's rights, so this test needs no exception for root.
    ASSERT_TRUE(QFile::remove(recordFile));
    ASSERT_TRUE(QDir().mkpath(recordFile + QStringLiteral("/in-the-way")));
    // The open album still has its record in memory although the file is gone, and this is what
    // must survive the failed edit.
    const AlbumSetup::Record record = m_main->getBuildAlbum()->getAlbumPreferencesMap();
    runEdit([&](AlbumSetup &dialog) {
        type(dialog, "AlbumNameID", QStringLiteral(" Shore"));
        click(dialog, "next");
        click(dialog, "next");
        click(dialog, "finish");
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
        // The wizard stays on its last step with the entries in place after the error, as it does
        // when creating an album fails.
        EXPECT_EQ(dialog.currentStep(), 3);
        EXPECT_EQ(shownTitled(QStringLiteral("Message")), 1);
    });
    ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    // The new name must not have reached the open album, since it could not be stored.
    EXPECT_EQ(m_main->getBuildAlbum()->getAlbumPreferencesMap(), record);
    EXPECT_TRUE(m_listener.created.isEmpty());
}

} // namespace
} // namespace orvella
