/*
 * Opens albums from page files, catalogues and records written into a temporary home, and checks
 * the resulting entries, files, dialogs and calls to the windows. The constructor's last argument
 * is the thread through the tests: true opens an album for work, which may renumber, rewrite, ask
 * and mark images, while false reads it and leaves the disk and the user alone. A test first sets
 * up its catalogue through albums(), then writes the folder, then constructs BuildAlbum. Calls
 * that a strip queues to the GUI thread show up once the test has run the event loop.
 */
#include "album/BuildAlbum.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageFile.h"
#include "album/AlbumViews.h"
#include "base/AppState.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"

#include "support/AlbumFixture.h"
#include "support/LogCapture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingAlbumViews.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::RecordingAlbumViews;
using Page = AlbumPageFile::Content;
using Company = test::AlbumCatalogueBuilder::Company;

class BuildAlbumTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        // AlbumCompany is a single shared instance, so mats and attributes loaded by an earlier
        // test would otherwise still be there.
        AlbumCompany::getInstance().resetAllMats();
        AlbumCompany::getInstance().resetCompanyAttributes();
    }
    void TearDown() override
    {
        // Goes before the base TearDown because the fixture's project lies inside the temporary
        // home.
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // Creates the fixture on the first call and returns the same one afterwards. The company
    // counts on that first call only, so a test with its own catalogue must pass it before
    // anything else calls albums().
    AlbumFixture &albums(const Company &company = AlbumFixture::albumCompany())
    {
        if (!m_albums)
            m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company);
        return *m_albums;
    }
    static Page side(const QString &matId, const QString &layout = QStringLiteral("C1_M2_S3_7"))
    {
        return Page{matId, layout, QString(), {}};
    }
    // Gives a readable marker instead of a null dereference when the index holds no mat page, so a
    // failed comparison shows which entry was wrong.
    static QString matIdOf(const BuildAlbum &album, int index)
    {
        const auto page = std::dynamic_pointer_cast<AlbumMatPage>(album.getAlbumPage(index));
        return page ? page->getMatID() : QStringLiteral("<no side>");
    }
    // Sorts by file name and not by number, so 10.ap comes before 2.AP in the expected lists.
    static QStringList pageFiles(const QString &folder)
    {
        return QDir(folder).entryList(
            {QStringLiteral("*.ap"), QStringLiteral("*.AP")}, QDir::Files, QDir::Name);
    }
    // Runs the pending events before counting, so a dialog still waiting in the event loop is
    // counted too.
    std::size_t shown(const QString &title) const
    {
        QCoreApplication::processEvents();
        return m_user->shownTitled(title).size();
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<AlbumFixture> m_albums;
};

// ---- Reading the page files ------------------------------------------------------------------

struct StripNumberingCase
{
    const char *name;
    std::vector<std::pair<QString, Page>> files;
    // Passed on as the last constructor argument; it also decides whether the folder may change.
    bool orderCheck;
    QStringList matIds;    // of the entries after the cover, in order
    QStringList filesLeft; // the album folder's page files afterwards
};

class BuildAlbumNumberingTest : public BuildAlbumTest,
                                public ::testing::WithParamInterface<StripNumberingCase>
{
};

TEST_P(BuildAlbumNumberingTest, SidesFollowThePageFileNumbersWithoutGaps)
{
    const StripNumberingCase &c = GetParam();
    const QString folder = albums().writeAlbum(AlbumFixture::record(), c.files);
    // Taken before the album opens, as the reference for the cases that must not write.
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(folder);
    test::LogCapture log;

    BuildAlbum album(AlbumFixture::record(), folder, c.orderCheck);

    ASSERT_TRUE(album.pageList().isOpened());
    const BuildAlbum::Pages pages = album.getMatList();
    // The cover sits at index 0 and has no page file, hence one entry more than there are mat ids.
    ASSERT_EQ(pages.size(), c.matIds.size() + 1);
    EXPECT_NE(std::dynamic_pointer_cast<AlbumMatCover>(pages.first()), nullptr);
    QStringList matIds;
    for (int i = 1; i < pages.size(); ++i)
        matIds << matIdOf(album, i);
    EXPECT_EQ(matIds, c.matIds);
    EXPECT_EQ(album.pageList().getPageCount(), c.matIds.size());
    EXPECT_EQ(pageFiles(folder), c.filesLeft);
    // Without the check the files keep their numbers, so the index no longer has to match the
    // name: in the gap case m4 is at index 3 but stays in 4.ap. The folder must be identical byte
    // for byte, and the comparison by index below does not apply.
    if (!c.orderCheck) {
        EXPECT_EQ(AlbumFixture::snapshot(folder), before);
        return;
    }
    // Every side's file is the one of its index.
    for (int i = 1; i < pages.size(); ++i)
        EXPECT_EQ(AlbumPageFile::openAlbumPage(folder + QStringLiteral("/%1.ap").arg(i)).value("MatID"),
                  matIds.at(i - 1))
            << i;
}

// The two gap cases share the files 1, 2 and 4: with the check 4.ap becomes 3.ap, without it the
// sides close up in memory alone. The third case sorts by number, giving 1, 2, 10 where a sort by
// name would give 1, 10, 2. In the last one 0.ap and cover.ap yield no side, yet both stay on
// disk.
INSTANTIATE_TEST_SUITE_P(Numbering,
                         BuildAlbumNumberingTest,
                         ::testing::Values(StripNumberingCase{"GapClosedWithTheOrderCheck",
                                                              {{"1.ap", {"m1", "C1_M2_S3_7", {}, {}}},
                                                               {"2.ap", {"m2", "C1_M2_S3_8", {}, {}}},
                                                               {"4.ap", {"m4", "C1_M2_S3_7", {}, {}}}},
                                                              true,
                                                              {"m1", "m2", "m4"},
                                                              {"1.ap", "2.ap", "3.ap"}},
                                           StripNumberingCase{"GapReadWithoutWriting",
                                                              {{"1.ap", {"m1", "C1_M2_S3_7", {}, {}}},
                                                               {"2.ap", {"m2", "C1_M2_S3_8", {}, {}}},
                                                               {"4.ap", {"m4", "C1_M2_S3_7", {}, {}}}},
                                                              false,
                                                              {"m1", "m2", "m4"},
                                                              {"1.ap", "2.ap", "4.ap"}},
                                           StripNumberingCase{"UpperCaseSuffixAndNumberOrder",
                                                              {{"10.ap", {"m10", "", {}, {}}},
                                                               {"2.AP", {"m2", "", {}, {}}},
                                                               {"1.ap", {"m1", "", {}, {}}}},
                                                              false,
                                                              {"m1", "m2", "m10"},
                                                              {"1.ap", "10.ap", "2.AP"}},
                                           StripNumberingCase{"NamesWithoutANumberAreSkipped",
                                                              {{"1.ap", {"m1", "", {}, {}}},
                                                               {"cover.ap", {"mx", "", {}, {}}},
                                                               {"0.ap", {"m0", "", {}, {}}}},
                                                              false,
                                                              {"m1"},
                                                              {"0.ap", "1.ap", "cover.ap"}}),
                         [](const auto &row) { return std::string(row.param.name); });

// Four plain sides take indexes 1 to 4, the panorama 5 and 6, and the last side 7, which makes 8
// entries with the cover.
TEST_F(BuildAlbumTest, APanoramaTakesTwoIndexesAndItsSecondFileIsNotReadAgain)
{
    std::vector<std::pair<QString, Page>> files;
    for (int i = 1; i <= 4; ++i)
        files.emplace_back(QStringLiteral("%1.ap").arg(i), side(QStringLiteral("m%1").arg(i)));
    // The third field names the mat id of the other half, so 5.ap and 6.ap point at each other.
    files.emplace_back(QStringLiteral("5.ap"), Page{"p5", "C1_M2_S3_9", "p6", {}});
    files.emplace_back(QStringLiteral("6.ap"), Page{"p6", "C1_M2_S3_9", "p5", {}});
    files.emplace_back(QStringLiteral("7.ap"), side(QStringLiteral("m7")));
    const QString folder = albums().writeAlbum(AlbumFixture::record(), files);

    BuildAlbum album(AlbumFixture::record(), folder, false);

    const BuildAlbum::Pages pages = album.getMatList();
    ASSERT_EQ(pages.size(), 8);
    auto first = std::dynamic_pointer_cast<AlbumMatPagePanorama>(pages.at(5));
    auto second = std::dynamic_pointer_cast<AlbumMatPagePanorama>(pages.at(6));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getMatID(), "p5");
    // Both entries must be the two halves of one panorama, so object identity is compared and not
    // just the ids.
    EXPECT_EQ(first->getOppositePage(), second.get());
    // Had 6.ap been read once more as a page of its own, m7 would have been pushed beyond index 7.
    EXPECT_EQ(matIdOf(album, 7), "m7");
    // The second half has a position of its own and does not report that of the first.
    EXPECT_EQ(album.getPagePosition(second.get()), 6);
}

// ---- A new album -----------------------------------------------------------------------------

TEST_F(BuildAlbumTest, ANewAlbumGetsThePageLimitOfBlankSidesTheirFilesAndTheLabsCorrelations)
{
    AlbumFixture &kit = albums();
    // Written before the album is constructed, so that the new album can take over the lab's
    // table.
    AlbumFixture::write(DataHome::getLabAlbumSizeCorrelationsFile(), "6x4=8x12\n3x3=4x6\n");

    // With a record alone the constructor makes a new album; no folder is written beforehand.
    BuildAlbum album(AlbumFixture::record());

    ASSERT_TRUE(album.pageList().isOpened());
    EXPECT_EQ(album.pageList().getPageLimit(), 4); // MaxPages 5
    // Four blank sides and the cover.
    EXPECT_EQ(album.getMatList().size(), 5);
    EXPECT_EQ(pageFiles(kit.albumFolder()), (QStringList{"1.ap", "2.ap", "3.ap", "4.ap"}));
    for (int i = 1; i <= 4; ++i) {
        const QMap<QString, QString> page
            = AlbumPageFile::openAlbumPage(kit.albumFolder() + QStringLiteral("/%1.ap").arg(i));
        // The mat id in memory and the one in the file must agree, since later lookups by mat id
        // have to hold after the album is opened again.
        EXPECT_EQ(page.value("MatID"), matIdOf(album, i));
        // A blank side has an id from the start but no layout yet.
        EXPECT_EQ(page.value("LayoutID"), "");
    }
    EXPECT_EQ(album.openAlbumSizeCorrelations(), (QMap<QString, QString>{{"6x4", "8x12"}, {"3x3", "4x6"}}));
}

TEST_F(BuildAlbumTest, ANewAlbumTakesItsPageCountFromTheRecordAndMaxPagesDefaultsTo25)
{
    Company company = AlbumFixture::albumCompany();
    // A null value stands for a catalogue without a page maximum, which makes the default of 25
    // apply.
    AlbumFixture::albumSize(company).maxPages = QString();
    albums(company);
    BuildAlbum::Record record = AlbumFixture::record();
    record.insert(QStringLiteral("inital_num_pages"), QStringLiteral("2"));

    BuildAlbum album(record);

    // Two sides from the record plus the cover. The limit does not follow that count: it is the
    // default maximum less one, 25 - 1 = 24.
    EXPECT_EQ(album.getMatList().size(), 3);
    EXPECT_EQ(album.pageList().getPageLimit(), 24);
    EXPECT_EQ(pageFiles(albums().albumFolder()), (QStringList{"1.ap", "2.ap"}));
}

// A default mat is written as page=mat. A short id is completed with the prefix of the size, so
// 1=7 becomes C1_M2_S3_7, while a full key such as C1_M2_S3_8 is taken as it is.
TEST_F(BuildAlbumTest, TheCatalogueNamesDefaultMatsByTheirIdWithinTheSize)
{
    Company company = AlbumFixture::albumCompany();
    AlbumFixture::albumSize(company).defaultMats = {
        QStringLiteral("1=7"), QStringLiteral("2=8"), QStringLiteral("3=C1_M2_S3_8"), QStringLiteral("4=99")};
    albums(company);

    BuildAlbum album(AlbumFixture::record());
    const std::shared_ptr<const BuildAlbum::DefaultMats> mats = album.getDefaultMats();

    // The pointer is dereferenced just below, so a null result has to end the test here.
    ASSERT_TRUE(mats);
    QMap<int, QString> ids;
    QMap<int, int> openings;
    for (auto entry = mats->cbegin(); entry != mats->cend(); ++entry) {
        ids.insert(entry.key(), entry.value().matId);
        openings.insert(entry.key(), int(entry.value().layout.getOpenings().size()));
    }
    // The id 99 is not in the catalogue: it is kept unchanged, and its layout has no openings
    // instead of the entry being dropped.
    EXPECT_EQ(ids, (QMap<int, QString>{{1, "C1_M2_S3_7"}, {2, "C1_M2_S3_8"}, {3, "C1_M2_S3_8"}, {4, "99"}}));
    EXPECT_EQ(openings, (QMap<int, int>{{1, 1}, {2, 2}, {3, 2}, {4, 0}}));
}

// ---- Another order's album -------------------------------------------------------------------

struct StripOrderCase
{
    const char *name;
    // The index of the button pressed: 0 is Cancel and 1 is Open Correct Order.
    int answer; // -1 closes the dialog
    bool opened;
    // The project's current order after the attempt; it moves to 2 only when the user agrees.
    int currentOrder;
};

class BuildAlbumOrderCheckTest : public BuildAlbumTest, public ::testing::WithParamInterface<StripOrderCase>
{
};

TEST_P(BuildAlbumOrderCheckTest, AnotherOrdersAlbumOpensOnlyWithThatOrder)
{
    const StripOrderCase &c = GetParam();
    AlbumFixture &kit = albums();
    // The project needs the second order to be able to switch to it. The first is then made
    // current, so that the album, which belongs to order 2, does not match.
    kit.kit.project->addOrder(std::make_unique<Order>(2, QStringLiteral("Order2"), kit.kit.project.get()));
    kit.kit.project->setCurrentOrder(kit.kit.project->getAllOrders().front());
    BuildAlbum::Record record = AlbumFixture::record();
    record.insert(QStringLiteral("OrderNumber"), QStringLiteral("2"));
    const QString folder = kit.writeAlbum(record, {{"1.ap", side("m1")}});
    // The answer has to be in place before the album is constructed, because the question is asked
    // inside the constructor.
    m_user->answer(QStringLiteral("Open Correct Order?"), {c.answer, false, QString()});

    BuildAlbum album(record, folder, true);

    const std::vector<test::ScriptedUser::Shown> asked
        = m_user->shownTitled(QStringLiteral("Open Correct Order?"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{"Cancel", "Open Correct Order"}));
    // Button 1 is preselected, so the default choice is to open the order the album belongs to.
    EXPECT_EQ(asked.front().message.initialButton, 1);
    EXPECT_EQ(asked.front().message.messageKind, UserDialogs::WARNING_MESSAGE);
    EXPECT_EQ(album.pageList().isOpened(), c.opened);
    // A refused album stays empty, without even a cover; an opened one has the cover and its one
    // side.
    EXPECT_EQ(album.getMatList().size(), c.opened ? 2 : 0);
    EXPECT_EQ(kit.kit.project->getCurrentOrderNumber(), c.currentOrder);
}

// Closing the dialog must act like Cancel: the album stays shut and order 1 remains current.
INSTANTIATE_TEST_SUITE_P(Answers,
                         BuildAlbumOrderCheckTest,
                         ::testing::Values(StripOrderCase{"Cancel", 0, false, 1},
                                           StripOrderCase{"Closed", -1, false, 1},
                                           StripOrderCase{"OpenCorrectOrder", 1, true, 2}),
                         [](const auto &row) { return std::string(row.param.name); });

// Each round takes away one of the two conditions for the question. The first has order number 2
// but no check; the second has the check but a null number.
TEST_F(BuildAlbumTest, WithoutTheOrderCheckOrAnOrderNumberNothingIsAsked)
{
    AlbumFixture &kit = albums();
    for (const QString &number : {QStringLiteral("2"), QString()}) {
        BuildAlbum::Record record = AlbumFixture::record();
        record.insert(QStringLiteral("OrderNumber"), number);
        const QString folder = kit.writeAlbum(record, {{"1.ap", side("m1")}});
        // The null test turns the check on for the round without a number and off for the round
        // with number 2.
        BuildAlbum album(record, folder, number.isNull());
        EXPECT_TRUE(album.pageList().isOpened()) << number.toStdString();
    }
    EXPECT_EQ(shown(QStringLiteral("Open Correct Order?")), 0u);
}

// ---- Albums that do not open -----------------------------------------------------------------

TEST_F(BuildAlbumTest, AMissingFolderIsToldWithAWindowAndReturnedWithoutOne)
{
    AlbumFixture &kit = albums();
    // Just the path: no album 42 is ever written, so the folder does not exist.
    const QString missing = kit.albumFolder(QStringLiteral("42"));

    BuildAlbum windowless(AlbumFixture::record(QStringLiteral("42")), missing, false);
    // The caller of a windowless read learns of the problem from this flag, as no dialog appears.
    EXPECT_TRUE(windowless.pageList().folder().isFolderMissing());
    EXPECT_FALSE(windowless.pageList().isOpened());
    EXPECT_EQ(shown(QStringLiteral("Could not locate album files!")), 0u);

    BuildAlbum shownAlbum(AlbumFixture::record(QStringLiteral("42")), missing, true);
    EXPECT_TRUE(shownAlbum.pageList().folder().isFolderMissing());
    // Still one after both attempts, so the message comes from the album with a window.
    ASSERT_EQ(shown(QStringLiteral("Could not locate album files!")), 1u);
    EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Could not locate album files!"))
                    .front()
                    .message.text.startsWith(
                        "<html>We could not locate the album files associated with <p>this album."));
    // Neither attempt may create the folder, as an empty one would no longer count as missing.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(BuildAlbumTest, ARecordWithoutADigitAlbumIdOrASizeWithoutDimensionsDoesNotOpen)
{
    Company company = AlbumFixture::albumCompany();
    // A height of zero leaves the size without usable dimensions, though its catalogue entry
    // exists.
    AlbumFixture::albumSize(company).height = QStringLiteral("0");
    AlbumFixture &kit = albums(company);
    // The folder is valid and present, so the two failures below come from the id and the size and
    // not from missing files.
    const QString folder = kit.writeAlbum(AlbumFixture::record(), {{"1.ap", side("m1")}});
    // Covers the whole albums folder, so that a stray file beside this album would be noticed as
    // well.
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(kit.albumsFolder());

    BuildAlbum::Record badId = AlbumFixture::record();
    badId.insert(QStringLiteral("AlbumID"), QStringLiteral("../x"));
    BuildAlbum unsafe(badId, folder, true);
    BuildAlbum flat(AlbumFixture::record(), folder, true);

    EXPECT_FALSE(unsafe.pageList().isOpened());
    EXPECT_FALSE(flat.pageList().isOpened());
    // One message for each of the two albums.
    EXPECT_EQ(shown(QStringLiteral("Could not locate album files!")), 2u);
    EXPECT_EQ(AlbumFixture::snapshot(kit.albumsFolder()), before);
}

// ---- Geometry and colours --------------------------------------------------------------------

struct StripGeometryCase
{
    const char *name;
    // Text as the catalogue holds it, so fractions such as 8.5 are possible.
    QString width;
    QString height;
    QSize thumbnail;
    int inset;
    QSize albumSize;
};

class BuildAlbumGeometryTest : public BuildAlbumTest, public ::testing::WithParamInterface<StripGeometryCase>
{
};

// The long side becomes 105 and the short one follows in proportion: 8 by 10 gives 8 * 105 / 10 =
// 84, and 12 by 8 gives 70. The inset makes up for a narrow thumbnail, 5 + (105 - width), so a
// width of 84 has an inset of 26 and a full width has 5.
TEST_P(BuildAlbumGeometryTest, ThumbnailsHaveALongSideOf105)
{
    const StripGeometryCase &c = GetParam();
    Company company = AlbumFixture::albumCompany();
    AlbumFixture::albumSize(company).width = c.width;
    AlbumFixture::albumSize(company).height = c.height;
    const QString folder = albums(company).writeAlbum(AlbumFixture::record(), {});

    BuildAlbum album(AlbumFixture::record(), folder, false);

    EXPECT_EQ(album.display().getThumbnailSize(), c.thumbnail);
    EXPECT_EQ(album.display().getSideInset(), c.inset);
    EXPECT_EQ(album.getAlbumDimension(), c.albumSize);
    EXPECT_EQ(album.pageList().getCover()->getMatDimension(), c.thumbnail);
}

// In the fractional case the thumbnail is worked out from 8.5, as 8.5 * 105 / 11 = 81.1 gives 81;
// starting from 8 it would be 76. The album dimension, in contrast, drops the fraction and is 8 by
// 11.
INSTANTIATE_TEST_SUITE_P(Sizes,
                         BuildAlbumGeometryTest,
                         ::testing::Values(StripGeometryCase{"Portrait", "8", "10", {84, 105}, 26, {8, 10}},
                                           StripGeometryCase{"Square", "10", "10", {105, 105}, 5, {10, 10}},
                                           StripGeometryCase{"Landscape", "12", "8", {105, 70}, 5, {12, 8}},
                                           StripGeometryCase{
                                               "Fractional", "8.5", "11", {81, 105}, 29, {8, 11}}),
                         [](const auto &row) { return std::string(row.param.name); });

// Two entries share a row and an odd one takes a row of its own, so 9 entries need 5 rows. A row
// is 121 high with the label and 110 without, and 5 is added once: 5 * 121 + 5 = 610, 5 * 110 + 5
// = 555, and a single row gives 126 or 115.
TEST_F(BuildAlbumTest, TheStripIs230WideAndItsRowsFollowTheLabelSetting)
{
    const QString folder = albums().writeAlbum(AlbumFixture::record(), {});
    BuildAlbum album(AlbumFixture::record(), folder, false);
    const struct
    {
        // Null means the preference is absent, which must give the same size as TRUE. Both upper
        // and lower case are accepted.
        QString setting;
        int entries;
        QSize size;
    } cases[] = {{QString(), 9, {230, 610}},
                 {QStringLiteral("TRUE"), 9, {230, 610}},
                 {QStringLiteral("FALSE"), 9, {230, 555}},
                 {QStringLiteral("false"), 2, {230, 115}},
                 {QStringLiteral("true"), 1, {230, 126}}};
    for (const auto &c : cases) {
        // An absent preference is not the same as an empty one, so it is removed and not set to an
        // empty text.
        if (c.setting.isNull())
            PreferencesFile::removePreference(QStringLiteral("info-above-album-pages"));
        else
            PreferencesFile::putPreference(QStringLiteral("info-above-album-pages"), c.setting);
        EXPECT_EQ(album.display().getPreferredSize(c.entries), c.size)
            << c.setting.toStdString() << " " << c.entries;
    }
}

struct StripColourCase
{
    const char *name;
    QString insertColour;
    QString coverColour;
    QString imprintColour;
    QColor mats;
    QColor cover;
    QColor imprint;
};

class BuildAlbumColourTest : public BuildAlbumTest, public ::testing::WithParamInterface<StripColourCase>
{
};

// The record names the colours, by plain name or by catalogue key, and the album turns them into
// colours to paint with. Sides take the insert colour, while the cover has one colour for its
// background and one for its text.
TEST_P(BuildAlbumColourTest, ColoursComeFromTheCatalogueRecordsTheRecordNames)
{
    const StripColourCase &c = GetParam();
    Company company = AlbumFixture::albumCompany();
    // The mixed spelling is deliberate input: brown and GRAY must be found as written here. Red is
    // listed too but has no colour of its own in the result and ends up black.
    AlbumFixture::albumSize(company).insertColours = {"Ivory", "brown", "GRAY", "Red"};
    BuildAlbum::Record record = AlbumFixture::record();
    record.insert(QStringLiteral("InsertColorID"), c.insertColour);
    record.insert(QStringLiteral("CoverColorID"), c.coverColour);
    record.insert(QStringLiteral("CoverImprintingColorID"), c.imprintColour);
    const QString folder = albums(company).writeAlbum(record, {{"1.ap", side("m1")}});

    BuildAlbum album(record, folder, false);

    EXPECT_EQ(album.getMatColor(), c.mats);
    EXPECT_EQ(album.pageList().getCover()->getBackground(), c.cover);
    EXPECT_EQ(album.pageList().getCover()->getTextColor(), c.imprint);
    // A side has to show the same colour as the album reports for its mats.
    EXPECT_EQ(album.getAlbumPage(1)->getBackground(), c.mats);
}

// Names that give no colour fall back to black for mats and cover and to white for the imprint, so
// the text stays readable on the cover. An empty name, a null one and an unknown one such as Teal
// all lead there.
INSTANTIATE_TEST_SUITE_P(
    Colours,
    BuildAlbumColourTest,
    ::testing::Values(
        StripColourCase{"Ivory", "Ivory", "Navy", "Gold", Qt::white, QColor(0, 0, 128), QColor(200, 160, 0)},
        StripColourCase{
            "Brown", "brown", "Navy", "Gold", QColor(128, 64, 0), QColor(0, 0, 128), QColor(200, 160, 0)},
        // As the New Album wizard writes them: by catalogue key.
        StripColourCase{"ByKey",
                        "C1_M2_S3_Ivory",
                        "C1_M2_S3_Linen_Navy",
                        "C1_M2_S3_Gold",
                        Qt::white,
                        QColor(0, 0, 128),
                        QColor(200, 160, 0)},
        StripColourCase{"Gray", "GRAY", "", "", Qt::gray, Qt::black, Qt::white},
        StripColourCase{"OtherName", "Red", "Teal", "Silver", Qt::black, Qt::black, Qt::white},
        StripColourCase{"NotInCatalogue", "Green", QString(), QString(), Qt::black, Qt::black, Qt::white}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Access ----------------------------------------------------------------------------------

TEST_F(BuildAlbumTest, PagesAreFoundByIndexAndMatIdAndNamedByTheirIndex)
{
    AlbumFixture &kit = albums();
    const QString folder
        = kit.writeAlbum(AlbumFixture::record(), {{"1.ap", side("m1")}, {"2.ap", side("m2")}});
    BuildAlbum album(AlbumFixture::record(), folder, false);
    // Starts after the album has opened, so that the messages found below come from the lookups.
    test::LogCapture log;

    // Valid indexes here are 0 to 2, the cover and two sides. Both ends out of range give null and
    // do not throw.
    EXPECT_EQ(album.getAlbumPage(-1), nullptr);
    EXPECT_EQ(album.getAlbumPage(3), nullptr);
    EXPECT_EQ(album.findMat("m2").get(), album.getAlbumPage(2).get());
    EXPECT_EQ(album.findMat("nothing"), nullptr);
    EXPECT_EQ(album.getAlbumPageFile(2), folder + "/2.ap");
    // The overload for a page must find the same file as the one for an index.
    EXPECT_EQ(album.getAlbumPageFile(*album.findMat("m1")), folder + "/1.ap");
    // Null and not just empty, so a caller can tell that there is no such page.
    EXPECT_TRUE(album.getAlbumPageFile(-1).isNull());
    // The log texts are compared letter by letter, including their spelling, so changing a message
    // means changing it here as well.
    EXPECT_NE(log.text().find("BAD PAGE NUMBER: BuildAlbum.getAlbumPage()"), std::string::npos);
    EXPECT_NE(log.text().find("ERRROR NEG PAGE NUMBER"), std::string::npos);
    EXPECT_TRUE(album.getMatLayout(QString()).isEmpty());
    EXPECT_EQ(album.getMatLayout("C1_M2_S3_8").getOpenings().size(), 2);
    EXPECT_EQ(album.getAlbumPreferences("AlbumNameID"), "Smith Wedding");
    EXPECT_TRUE(album.getAlbumPreferences("NoSuchKey").isNull());
}

// ---- Reading without a window ----------------------------------------------------------------

TEST_F(BuildAlbumTest, AReadWithoutAWindowOnAWorkerChangesNothingAndKeepsTheOpenStripsCatalogue)
{
    AlbumFixture &kit = albums();
    const std::shared_ptr<ImageData> placed = kit.kit.addImage(QStringLiteral("a.jpg"));
    const qint64 cropId = kit.kit.firstCrop(*placed)->getId();
    // The second side names an image the project does not have.
    const QString folder
        = kit.writeAlbum(AlbumFixture::record(),
                         {{"1.ap", {"m1", "C1_M2_S3_7", {}, {{placed->getID(), "1", cropId, {}}}}},
                          {"2.ap", {"m2", "C1_M2_S3_8", {}, {{"id-gone", "2", 7, {}}}}},
                          {"4.ap", side("m4")}});
    // Opened before the snapshots on purpose: an opening for work may renumber and rewrite page
    // files, and those changes must not be blamed on the read.
    BuildAlbum open(AlbumFixture::record(), folder, true);
    ASSERT_TRUE(open.pageList().isOpened());
    const AlbumCompany::Table openMats = open.getAlbumCompany().getAllModelSizeMats(QString());
    // The open strip has marked the image. Clearing the mark lets the check at the end see whether
    // the read sets it again.
    placed->setInAlbum(false);
    const QMap<QString, QByteArray> project = AlbumFixture::snapshot(kit.kit.project->getProjectDir());
    const QMap<QString, QByteArray> home = AlbumFixture::snapshot(homePath());
    // Lives in the test and is filled on the worker, so the album outlasts the thread that made
    // it. It is touched here again after the thread has finished.
    std::unique_ptr<BuildAlbum> read;
    test::QtThreadWarnings warnings;

    // The result is captured by reference and the folder by value; the wait below keeps the
    // reference valid while the thread runs.
    QThread *worker = QThread::create(
        [&read, folder] { read = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, false); });
    worker->start();
    // The wait is bounded to 30 seconds, so a deadlock between the threads fails the test instead
    // of hanging it.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(30000)));
    delete worker;
    // Anything the worker queued to this thread, such as a dialog, has to arrive before the counts
    // are checked.
    QCoreApplication::processEvents();

    ASSERT_TRUE(read->pageList().isOpened());
    EXPECT_EQ(read->getMatList().size(), 4);
    // Each strip has a catalogue object of its own, which is what keeps a read from replacing the
    // mats of the open one.
    EXPECT_NE(&read->getAlbumCompany(), &open.getAlbumCompany());
    EXPECT_EQ(warnings.seen(), 0);
    EXPECT_EQ(m_user->shownCount(), 0u);
    EXPECT_FALSE(placed->isInAlbum());
    EXPECT_EQ(AlbumFixture::snapshot(kit.kit.project->getProjectDir()), project);
    EXPECT_EQ(AlbumFixture::snapshot(homePath()), home);
    EXPECT_EQ(open.getAlbumCompany().getAllModelSizeMats(QString()), openMats);
}

TEST_F(BuildAlbumTest, TemporariesOfSavesKilledBeforeTheirRenameGoWhenTheAlbumOpensForWork)
{
    AlbumFixture &kit = albums();
    const QString folder
        = kit.writeAlbum(AlbumFixture::record(), {{"1.ap", side("m1")}, {"2.ap", side("m2")}});
    const QString record = QFileInfo(AlbumFiling::getAlbumRecordFile(folder)).fileName();
    // A temporary is named after its target plus a marker and six letters. One belongs to a page
    // and one to the album record, the two kinds of file that must be cleared.
    const QStringList leftovers{QStringLiteral("1.ap.orvella-tmp-AbCdEf"), record + QStringLiteral(".orvella-tmp-qWeRtY")};
    for (const QString &left : leftovers)
        ASSERT_TRUE(FileUtils::writeFile(folder + QLatin1Char('/') + left, "<half written"));
    // Bears the same marker, but its target is no file of the album, so it has to survive.
    ASSERT_TRUE(FileUtils::writeFile(folder + QStringLiteral("/notes.txt.orvella-tmp-AbCdEf"), "not a page"));

    // A read for an order file leaves them: the album builder may be saving that album.
    {
        // Scoped so that the read is gone before the album is opened for work.
        const BuildAlbum read(AlbumFixture::record(), folder, false);
        ASSERT_TRUE(read.pageList().isOpened());
    }
    for (const QString &left : leftovers)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + left)) << left.toStdString();

    const BuildAlbum open(AlbumFixture::record(), folder, true);
    ASSERT_TRUE(open.pageList().isOpened());
    // The cover and two sides: the half-written copy of 1.ap must not turn up as a page.
    EXPECT_EQ(open.getMatList().size(), 3);
    for (const QString &left : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + left)) << left.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/notes.txt.orvella-tmp-AbCdEf")));
    EXPECT_EQ(pageFiles(folder), QStringList({"1.ap", "2.ap"}));
}

// ---- What the windows are told ---------------------------------------------------------------

TEST_F(BuildAlbumTest, PlacedImagesAreCountedAndMarkedUntilTheAlbumCloses)
{
    AlbumFixture &kit = albums();
    const std::shared_ptr<ImageData> placed = kit.kit.addImage(QStringLiteral("a.jpg"));
    const qint64 cropId = kit.kit.firstCrop(*placed)->getId();
    // The same image fills both openings of one side, which sets the count of placements apart
    // from the count of images.
    const QString folder
        = kit.writeAlbum(AlbumFixture::record(),
                         {{"1.ap",
                           {"m1",
                            "C1_M2_S3_8",
                            {},
                            {{placed->getID(), "1", cropId, {}}, {placed->getID(), "2", cropId, {}}}}}});
    // Recording starts before the album is opened, so the single call expected at the end also
    // covers the opening.
    RecordingAlbumViews views;
    BuildAlbum album(AlbumFixture::record(), folder, true);
    ASSERT_TRUE(album.pageList().isOpened());
    // The id appears once per opening, hence twice for one image.
    EXPECT_EQ(album.orders().getImagesInAlbum(), (QStringList{placed->getID(), placed->getID()}));
    EXPECT_TRUE(placed->isInAlbum());
    EXPECT_EQ(album.getOrderSize("5x7", "m1", "1", placed->getID(), false), "AlreadyInAlbum");

    // Stands for the closing of the album: the mark is taken off the image and the light table is
    // asked to repaint.
    album.setImagesNotInAlbum();
    QCoreApplication::processEvents();

    EXPECT_FALSE(placed->isInAlbum());
    // One repaint is enough, even though the image was placed twice.
    EXPECT_EQ(views.calls, QStringList{"repaintLightTable"});
}

TEST_F(BuildAlbumTest, TheEditorHearsOfCropMasksOnlyForTheImageItShows)
{
    AlbumFixture &kit = albums();
    const std::shared_ptr<ImageData> shownImage = kit.kit.addImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> other = kit.kit.addImage(QStringLiteral("b.jpg"));
    const QString folder = kit.writeAlbum(AlbumFixture::record(), {});
    RecordingAlbumViews views;
    BuildAlbum album(AlbumFixture::record(), folder, true);
    BuildAlbum windowless(AlbumFixture::record(), folder, false);
    // The editor's image is application state and not part of a strip, and the updates below are
    // compared with it.
    AppState::setEditorImage(shownImage);

    // Four updates, of which two get through. The third names an image the editor does not show,
    // and the fourth comes from a strip without a window.
    album.updateImageEditorCropSets(shownImage);
    album.updateImageEditorCropSets(shownImage, kit.kit.firstCrop(*shownImage));
    album.updateImageEditorCropSets(other, kit.kit.firstCrop(*other));
    windowless.updateImageEditorCropSets(shownImage);
    EXPECT_TRUE(views.calls.isEmpty()); // queued to the GUI thread
    QCoreApplication::processEvents();

    EXPECT_EQ(views.calls, (QStringList{"editor id-a.jpg", "editor id-a.jpg with mask"}));
    // Clears the shared state, so the next test does not start with this image in the editor.
    AppState::setEditorImage(nullptr);
}

TEST_F(BuildAlbumTest, TheAlbumBuilderClosesAnAlbumWhoseFolderIsMissingAndSwitchesToTheAlbumsOrder)
{
    AlbumFixture &kit = albums();
    kit.kit.project->addOrder(std::make_unique<Order>(2, QStringLiteral("Order2"), kit.kit.project.get()));
    kit.kit.project->setCurrentOrder(kit.kit.project->getAllOrders().front());
    BuildAlbum::Record record = AlbumFixture::record();
    record.insert(QStringLiteral("OrderNumber"), QStringLiteral("2"));
    const QString folder = kit.writeAlbum(record, {{"1.ap", side("m1")}});
    m_user->answer(QStringLiteral("Open Correct Order?"), {1, false, QString()});
    RecordingAlbumViews views;

    // A missing folder makes the strip ask for the album file to be closed, in addition to telling
    // the user.
    BuildAlbum missing(
        AlbumFixture::record(QStringLiteral("42")), kit.albumFolder(QStringLiteral("42")), true);
    BuildAlbum switched(record, folder, true);

    // Checked without running the event loop here: both calls have been made by the time the
    // constructors return, in the order of the two albums.
    EXPECT_EQ(views.calls, (QStringList{"closeAlbumFile", "openOrder 2"}));
    EXPECT_TRUE(switched.pageList().isOpened());
}

// Records what a strip tells the view that shows it.
class RecordingDisplay : public BuildAlbum::Display
{
public:
    void pagesChanged() override { calls << QStringLiteral("pages"); }
    void labelChanged(const AlbumMat *page) override
    {
        // A null page is recorded as an empty entry, so it fails the comparison instead of passing
        // for a real label change.
        calls << (page ? QStringLiteral("label") : QString());
    }
    void pageChanged(const AlbumMat *page) override { calls << (page ? QStringLiteral("page") : QString()); }
    void preferredSizeChanged(const QSize &size) override
    {
        calls << QStringLiteral("size %1x%2").arg(size.width()).arg(size.height());
    }
    void cursorChanged(int cursorType) override { calls << QStringLiteral("cursor %1").arg(cursorType); }

    QStringList calls;
};

TEST_F(BuildAlbumTest, TheViewHearsOnTheGuiThreadAndNotAfterTheStripIsGone)
{
    const QString folder
        = albums().writeAlbum(AlbumFixture::record(), {{"1.ap", side("m1")}, {"2.ap", side("m2")}});
    // Held by pointer so that the strip can be destroyed in the middle of the test, with a call
    // still queued.
    auto album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, true);
    RecordingDisplay display;
    album->display().setDisplay(&display);
    auto side = std::dynamic_pointer_cast<AlbumMatPage>(album->getAlbumPage(1));

    // On the GUI thread the view is told at once, without a turn of the event loop.
    album->resetMatList();
    // Three entries, the cover and two sides, need two rows: 2 * 121 + 5 = 247 with the label
    // shown.
    EXPECT_EQ(display.calls, (QStringList{"pages", "size 230x247"}));
    display.calls.clear();

    QThread *worker = QThread::create([&album, &side] {
        album->updateLabel(*side);
        album->changeCursor(3);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(30000)));
    delete worker;
    // The thread has finished, but its calls wait in the queue of the GUI thread and reach the
    // view in the order they were made.
    EXPECT_TRUE(display.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(display.calls, (QStringList{"label", "cursor 3"}));

    display.calls.clear();
    worker = QThread::create([&album, &side] { album->display().repaintPage(*side); });
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(30000)));
    delete worker;
    // The order matters: the strip goes while the repaint is still queued, and only then do the
    // events run. The queued call must be dropped and not reach the view through a strip that no
    // longer exists.
    album.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(display.calls.isEmpty());
}

TEST_F(BuildAlbumTest, ASideWhoseImageIsGoneRewritesItsOwnFileWithAWindowOnly)
{
    AlbumFixture &kit = albums();
    const std::shared_ptr<ImageData> kept = kit.kit.addImage(QStringLiteral("a.jpg"));
    const qint64 keptCrop = kit.kit.firstCrop(*kept)->getId();
    // The second side has one image the project knows and one it does not, so the cleaning must
    // remove a single placement and keep its neighbour.
    const QString folder = kit.writeAlbum(
        AlbumFixture::record(),
        {{"1.ap", side("m1")},
         {"2.ap", {"m2", "C1_M2_S3_8", {}, {{kept->getID(), "1", keptCrop, {}}, {"id-gone", "2", 7, {}}}}}});
    const QByteArray before = AlbumFixture::snapshot(folder).value("2.ap");
    test::LogCapture log;

    BuildAlbum windowless(AlbumFixture::record(), folder, false);
    // In memory the placement is dropped, as the log shows, yet the file keeps both images.
    EXPECT_EQ(AlbumFixture::snapshot(folder).value("2.ap"), before);
    EXPECT_NE(log.text().find("REMOVING IMAGE FROM ALBUM BECUASE CROPSET DOES NOT EXIST !!!"),
              std::string::npos);

    BuildAlbum album(AlbumFixture::record(), folder, true);

    // The rewritten page must go back to 2.ap, without a new file and without touching the number
    // of the first side.
    EXPECT_EQ(pageFiles(folder), (QStringList{"1.ap", "2.ap"}));
    const QMap<QString, QString> page = AlbumPageFile::openAlbumPage(folder + "/2.ap");
    EXPECT_EQ(page.value("MatID"), "m2");
    // The count and the numbered names go together: with one image left it is number 0, and the
    // mat id stays m2.
    EXPECT_EQ(page.value("NumberOfImages"), "1");
    EXPECT_EQ(page.value("MatImageName0"), kept->getID());
}

} // namespace
} // namespace orvella
