/*
 * Runs a real album, built on disk from a small catalogue, through the life of a panorama: two
 * facing sides that share one mat. The tests make one by choosing a two-page layout, then fill,
 * crop, re-lay, empty or undo it. Each test starts with open(), which the other helpers depend on,
 * and then acts on a side through drop(), choose() or a direct call. What follows is compared
 * across both halves in memory, the page files, the crop masks and the booked prints, since these
 * have to agree after every step.
 */
#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include "image/ImageRecordFile.h"
#include "support/AlbumFixture.h"
#include "support/RecordingAlbumViews.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using Page = AlbumPageFile::Content;
using Builder = test::AlbumCatalogueBuilder;

// The last part of each id is the mat's number. Mat 7 comes with the fixture's catalogue, while
// open() appends 12 and 13, so the numbers there and here must match.
constexpr char kOneImageMat[] = "C1_M2_S3_7";      // one 4x6 opening
constexpr char kTwoPageMat[] = "C1_M2_S3_12";      // a 4x6 opening on the left half, a 5x7 across the fold
constexpr char kOtherTwoPageMat[] = "C1_M2_S3_13"; // one 5x7 opening across the fold

// What the strip tells a window: the cursor types in their order.
class PanoramaStripDisplay : public BuildAlbum::Display
{
public:
    void pagesChanged() override {}
    void labelChanged(const AlbumMat *) override {}
    void pageChanged(const AlbumMat *page) override { repainted.append(page); }
    void preferredSizeChanged(const QSize &) override {}
    void cursorChanged(int cursorType) override { cursors.append(cursorType); }

    QList<int> cursors;
    // The pointers are kept to compare identity; they are not dereferenced here and do not keep a
    // page alive.
    QList<const AlbumMat *> repainted;
};

// An open album of the fixture's company with the two-page mats 12 and 13 added; its sides are
// written as "m<k>" in k.ap, blank unless given a layout.
class AlbumPanoramaTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        // AlbumCompany is one instance shared by all tests in the process, so mats and attributes
        // from an earlier catalogue are cleared before a new one is used.
        AlbumCompany::getInstance().resetAllMats();
        AlbumCompany::getInstance().resetCompanyAttributes();
    }
    void TearDown() override
    {
        // The album is null if a test has already closed it. Otherwise it is detached from the
        // display first, so that closing it reports nothing to the recorder.
        if (m_album)
            m_album->display().setDisplay(nullptr);
        // The album goes before the fixture whose project it works on, and both go before the base
        // class takes down the home folder.
        m_album.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // Side k is stored in k.ap and sits at index k, because index 0 is the cover. Nine sides
    // therefore make ten entries.
    void open(int sides, const QMap<int, QString> &layouts = {}, const QStringList &defaultMats = {})
    {
        Builder::Company company = AlbumFixture::albumCompany();
        Builder::Size &size = AlbumFixture::albumSize(company);
        // Making a panorama can add sides, up to twelve entries in these tests, and the limit has
        // to leave room for them.
        size.maxPages = QStringLiteral("30");
        // The offset -3 puts opening 1 on the left half. Opening 2 has offset 0 and so lies across
        // the fold, which makes it the one to use where both halves must show a part of the
        // picture.
        size.mats.append(Builder::Mat{
            QStringLiteral("12"),
            {{"1", "4", "6", "-3", "0", "Rectangle", ""}, {"2", "5", "7", "0", "0", "Rectangle", ""}},
            true});
        size.mats.append(
            Builder::Mat{QStringLiteral("13"), {{"1", "5", "7", "0", "0", "Rectangle", ""}}, true});
        size.defaultMats = defaultMats;
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company);
        std::vector<std::pair<QString, Page>> pages;
        // A side without an entry in the map gets a null layout and stays blank. No opposite page
        // or image is written either, so a panorama exists only once a test has made it.
        for (int k = 1; k <= sides; ++k)
            pages.emplace_back(QString::number(k) + QStringLiteral(".ap"),
                               Page{QStringLiteral("m%1").arg(k), layouts.value(k), {}, {}});
        m_folder = m_albums->writeAlbum(AlbumFixture::record(), pages);
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), m_folder, true);
        ASSERT_TRUE(m_album->pageList().isOpened());
        m_album->setMatDefaults();
        // The display is attached last, so that what it records comes from the test's own actions
        // and not from opening the album.
        m_album->display().setDisplay(&m_display);
    }

    // An image of the project with a 150 x 100 thumbnail.
    std::shared_ptr<ImageData> image(const QString &name)
    {
        std::shared_ptr<ImageData> added = m_albums->kit.addImage(name);
        // The 3:2 shape fits a 4x6 print exactly, but a 5x7 print has to cut it: at the full
        // height of 100, the ratio 7:5 leaves 140 of the 150 pixels.
        QImage thumb(150, 100, QImage::Format_RGB32);
        thumb.fill(Qt::darkCyan);
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, added->getThumbFile(), 1.0f).ok());
        return added;
    }

    std::shared_ptr<AlbumMatPage> sideAt(int index) const
    {
        return std::dynamic_pointer_cast<AlbumMatPage>(m_album->getAlbumPage(index));
    }
    // Null for an ordinary side, which is how the tests tell the two kinds apart. The raw pointer
    // is good only while the album keeps that side.
    AlbumMatPagePanorama *panoramaAt(int index) const
    {
        return dynamic_cast<AlbumMatPagePanorama *>(m_album->getAlbumPage(index).get());
    }
    int entries() const { return static_cast<int>(m_album->getMatList().size()); }
    // The location id of the side's opening with the catalogue number.
    static QString at(const AlbumMatPage &page, const QString &opening)
    {
        for (const QString &location : page.getLocationIDs()) {
            if (location.endsWith(QLatin1Char('_') + opening))
                return location;
        }
        return QStringLiteral("<no opening ") + opening + QLatin1Char('>');
    }
    // The point is in the pixels of the page passed in. The halves of a panorama measure from
    // different origins, so a point must come from the half it is handed to.
    static QPointF centreOf(const AlbumMatPage &page, const QString &opening)
    {
        return page.getOpeningShapes().value(at(page, opening)).boundingRect().center();
    }
    // Null means that the opening is empty or that the mat has no such opening.
    static std::shared_ptr<ImageData> placed(const AlbumMatPage &page, const QString &opening)
    {
        const auto entry = page.getImageTable().find(at(page, opening));
        return entry == page.getImageTable().end() ? nullptr : entry->second;
    }
    Order &order() const { return m_albums->kit.order(); }
    // Gives print sizes with their quantities, for example 5x7 with 1. Without both an image and a
    // crop mask on the opening there is nothing to look up, and the map is empty.
    QMap<QString, int> booked(const AlbumMatPage &page, const QString &opening) const
    {
        const std::shared_ptr<CropSet> crop = page.getCropSet(at(page, opening));
        const std::shared_ptr<ImageData> held = placed(page, opening);
        return crop && held ? cropOrderMap(order(), *held, *crop) : QMap<QString, int>();
    }
    // Reads from disk on each call, so it shows what was saved and not what the side holds in
    // memory.
    QMap<QString, QString> pageFile(int number) const
    {
        return AlbumPageFile::openAlbumPage(m_folder + QStringLiteral("/%1.ap").arg(number));
    }
    QStringList pageImages(int number) const
    {
        return AlbumFixture::pageImages(m_folder + QStringLiteral("/%1.ap").arg(number));
    }
    void drop(AlbumMatPage &page, const QString &opening, const std::shared_ptr<ImageData> &dropped)
    {
        page.setImageList({dropped}, centreOf(page, opening));
        // The queued questions are run before returning, so the caller can check the finished
        // result at once.
        AlbumFixture::runQueuedQuestions();
    }
    // Chooses the layout for the side, as the mat browser does.
    void choose(AlbumMatPage &page, const QString &layoutId)
    {
        page.resetMatLayout(m_album->getMatLayout(layoutId), layoutId);
        AlbumFixture::runQueuedQuestions();
    }
    // Makes a panorama of the mat at the side at the index; its first half ends there.
    AlbumMatPagePanorama &makePanorama(int index, const QString &layoutId = QString::fromLatin1(kTwoPageMat))
    {
        // The choice replaces the side with a new object. The pointer returned by sideAt() lives
        // until the end of this statement and so keeps the old side alive while it is working.
        choose(*sideAt(index), layoutId);
        AlbumMatPagePanorama *first = panoramaAt(index);
        // The ASSERT macros cannot stand in a function that returns a value, hence EXPECT.
        EXPECT_NE(first, nullptr);
        return *first;
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    test::RecordingAlbumViews m_views;
    PanoramaStripDisplay m_display;
    std::unique_ptr<AlbumFixture> m_albums;
    // Members are destroyed in reverse order, so the album goes before the fixture, the display
    // and the user declared above it.
    std::unique_ptr<BuildAlbum> m_album;
    QString m_folder;
};

// ---- Making and undoing a panorama ----------------------------------------------------------------

struct MakingCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char *name;
    int sides;
    int chosenAt;     // the side given the two-page mat
    int filledAt;     // a side holding an image before, 0 for none
    int entriesAfter; // cover included
    int firstHalfAt;  // 0: no panorama made
};

class AlbumPanoramaMakingTest : public AlbumPanoramaTest, public ::testing::WithParamInterface<MakingCase>
{
};

TEST_P(AlbumPanoramaMakingTest, TheSpreadTakesThePanoramaAndEveryPageFileFollows)
{
    const MakingCase &c = GetParam();
    QMap<int, QString> layouts;
    for (int k = 1; k <= c.sides; ++k)
        layouts.insert(k, QString::fromLatin1(kOneImageMat));
    // The partner of the chosen side is blank unless it holds the image.
    const int partner = c.chosenAt % 2 == 0 ? c.chosenAt + 1 : c.chosenAt - 1;
    // An even index faces the next odd one: 4 pairs with 5, and 5 with 4. Side 1 gives 0, the
    // cover, and side 8 of 8 gives 9, which does not exist; neither is in the map, so removing
    // them changes nothing.
    if (partner != c.filledAt)
        layouts.remove(partner);
    open(c.sides, layouts);
    std::shared_ptr<ImageData> held;
    if (c.filledAt > 0) {
        held = image(QStringLiteral("held.jpg"));
        drop(*sideAt(c.filledAt), QStringLiteral("1"), held);
        ASSERT_EQ(placed(*sideAt(c.filledAt), QStringLiteral("1")), held);
    }
    // Holding the side keeps the object alive even if the album drops it, so the later comparison
    // by identity stays meaningful.
    const std::shared_ptr<AlbumMatPage> chosen = sideAt(c.chosenAt);

    choose(*chosen, QString::fromLatin1(kTwoPageMat));

    EXPECT_EQ(entries(), c.entriesAfter);
    // The -1 stands for no cursor report at all, because last() must not be called on an empty
    // list.
    EXPECT_EQ(m_display.cursors.isEmpty() ? -1 : m_display.cursors.last(), 0) << "the arrow comes back";
    // On the cover's spread the choice is refused: the user is told, and the same side remains
    // with the layout it had.
    if (c.firstHalfAt == 0) {
        EXPECT_EQ(m_user->shownTitled(QStringLiteral("Cover Interference")).size(), 1u);
        EXPECT_EQ(sideAt(c.chosenAt), chosen);
        EXPECT_EQ(chosen->getMatLayoutID(), QString::fromLatin1(kOneImageMat));
        return;
    }
    EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Cover Interference")).empty());
    AlbumMatPagePanorama *first = panoramaAt(c.firstHalfAt);
    AlbumMatPagePanorama *second = panoramaAt(c.firstHalfAt + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getSideNumber(), 1);
    EXPECT_EQ(second->getSideNumber(), 2);
    EXPECT_EQ(first->getOppositePage(), second);
    EXPECT_EQ(second->getOppositePage(), first);
    EXPECT_EQ(first->getMatLayoutID(), QString::fromLatin1(kTwoPageMat));
    // The halves are linked on disk by mat id, crosswise, so each file must name the other side.
    EXPECT_EQ(pageFile(c.firstHalfAt).value(QStringLiteral("OppositePageID")), second->getMatID());
    EXPECT_EQ(pageFile(c.firstHalfAt + 1).value(QStringLiteral("OppositePageID")), first->getMatID());
    // Applies when the panorama had to go to another spread: side 5 was chosen, but the halves are
    // at 6 and 7.
    if (sideAt(c.chosenAt).get() != first && sideAt(c.chosenAt).get() != second) {
        EXPECT_FALSE(sideAt(c.chosenAt)->hasOpenings()) << "the chosen side is left empty";
    }
    // Page files follow the indexes: one per entry after the cover, each naming its side.
    for (int k = 1; k < entries(); ++k)
        EXPECT_EQ(pageFile(k).value(QStringLiteral("MatID")), sideAt(k)->getMatID()) << k;
    // With ten entries the files run from 1.ap to 9.ap, so a 10.ap would be a leftover.
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/%1.ap").arg(entries())));
    // The image appears in the tables of both halves but has one crop mask, since the halves share
    // it.
    if (held && c.filledAt == c.chosenAt) {
        EXPECT_EQ(first->getImageTable().size(), 1u) << "the chosen side's image goes into the panorama";
        EXPECT_EQ(second->getImageTable().size(), 1u);
        EXPECT_EQ(AlbumFixture::albumMasks(*held), 1);
    }
}

// Side 4 faces a blank side, so the spread is converted in place and the ten entries remain. Side
// 5 faces an image that must not be lost, so two sides are inserted and ten entries become twelve.
// Side 1 faces the cover and is refused. Side 8 of 8 has no partner, so one side is added and nine
// entries become ten.
INSTANTIATE_TEST_SUITE_P(Cases,
                         AlbumPanoramaMakingTest,
                         ::testing::Values(MakingCase{"EvenSideWithEmptyPartner", 9, 4, 4, 10, 4},
                                           MakingCase{"OddSideWhosePartnerHoldsImages", 9, 5, 4, 12, 6},
                                           MakingCase{"CoverSpread", 9, 1, 0, 10, 0},
                                           MakingCase{"LastSideAtAnEvenIndex", 8, 8, 0, 10, 8}),
                         [](const ::testing::TestParamInfo<MakingCase> &param) {
                             return std::string(param.param.name);
                         });

TEST_F(AlbumPanoramaTest, APanoramaWhoseLastPageFileCannotGoKeepsBothHalvesTheirImagesAndPrints)
{
    // Removal is asked of the first half and then, on a new album, of the second; both must end
    // the same way.
    for (const int actedOn : {4, 5}) {
        SCOPED_TRACE(actedOn);
        // A new user starts with no dialogs shown, so the count below covers this round alone.
        m_user = test::ScriptedUser::install();
        open(9);
        AlbumMatPagePanorama &first = makePanorama(4);
        const std::shared_ptr<ImageData> held = image(QStringLiteral("held.jpg"));
        drop(first, QStringLiteral("1"), held);
        ASSERT_EQ(placed(first, QStringLiteral("1")), held);
        const QMap<QString, int> prints = booked(first, QStringLiteral("1"));
        // Without this, the later comparison could pass with two empty maps.
        ASSERT_FALSE(prints.isEmpty());
        // The page file the removal would leave over is missing, so it cannot be deleted.
        ASSERT_TRUE(QFile::remove(m_folder + QStringLiteral("/9.ap")));

        sideAt(actedOn)->removeMat();
        // The removal finishes in the event queue, so it has to be run before the checks.
        QCoreApplication::processEvents();

        EXPECT_EQ(m_user->shownTitled(QStringLiteral("Could not remove page")).size(), 1u)
            << "the second half is not tried once the first could not go";
        EXPECT_EQ(entries(), 10);
        EXPECT_EQ(panoramaAt(4), &first);
        EXPECT_EQ(panoramaAt(5), first.getOppositePage());
        EXPECT_EQ(placed(first, QStringLiteral("1")), held);
        EXPECT_EQ(placed(*first.getOppositePage(), QStringLiteral("1")), held);
        EXPECT_EQ(booked(first, QStringLiteral("1")), prints);
        EXPECT_EQ(pageImages(4), QStringList{held->getID()});
        EXPECT_EQ(pageImages(5), QStringList{held->getID()});
        // The next round builds its album in the same folder, so this one is closed first, in the
        // order TearDown() uses. TearDown() accepts the null pointers left after the last round.
        m_album.reset();
        m_albums.reset();
    }
}

TEST_F(AlbumPanoramaTest, AOneImageLayoutTurnsThePanoramaIntoTwoOrdinarySidesBookingItsImageOnce)
{
    open(5);
    AlbumMatPagePanorama &first = makePanorama(2);
    const std::shared_ptr<ImageData> held = image(QStringLiteral("a.jpg"));
    drop(*panoramaAt(3), QStringLiteral("1"), held);
    ASSERT_EQ(placed(first, QStringLiteral("1")), held);

    // The choice is made on the second half. The image goes with the half acted on, so side 3
    // keeps it and side 2 ends up empty, with one print booked and not two.
    choose(*panoramaAt(3), QString::fromLatin1(kOneImageMat));

    EXPECT_EQ(entries(), 6);
    EXPECT_EQ(panoramaAt(2), nullptr);
    EXPECT_EQ(panoramaAt(3), nullptr);
    const std::shared_ptr<AlbumMatPage> left = sideAt(2);
    const std::shared_ptr<AlbumMatPage> right = sideAt(3);
    EXPECT_EQ(left->getMatLayoutID(), QString::fromLatin1(kOneImageMat));
    EXPECT_EQ(right->getMatLayoutID(), QString::fromLatin1(kOneImageMat));
    EXPECT_TRUE(left->getImageTable().empty());
    EXPECT_EQ(placed(*right, QStringLiteral("1")), held) << "the second half was acted on";
    EXPECT_EQ(booked(*right, QStringLiteral("1")), (QMap<QString, int>{{"4x6", 1}}));
    EXPECT_EQ(AlbumFixture::albumMasks(*held), 1);
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{held->getID()});
    // An ordinary side has no opposite page id, and the writer leaves the element out in that
    // case.
    EXPECT_FALSE(pageFile(2).contains(QStringLiteral("OppositePageID")));
    EXPECT_EQ(pageImages(3), QStringList{held->getID()});
    EXPECT_TRUE(pageImages(2).isEmpty());
}

TEST_F(AlbumPanoramaTest, ATwoPageDefaultMatTurnsADroppedOnBlankSideIntoAPanoramaWithTheImage)
{
    open(3, {}, {QStringLiteral("1=") + QString::fromLatin1(kOtherTwoPageMat)});
    const std::shared_ptr<ImageData> dropped = image(QStringLiteral("a.jpg"));

    // A blank side has no opening under the point, so the default mat has to supply one before the
    // image can be placed.
    sideAt(2)->setImageList({dropped}, QPointF(50, 50));
    AlbumFixture::runQueuedQuestions();

    AlbumMatPagePanorama *first = panoramaAt(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(panoramaAt(3), nullptr);
    // Sides 2 and 3 are both blank and face each other, so the panorama takes their places: three
    // sides and the cover, as before.
    EXPECT_EQ(entries(), 4);
    EXPECT_EQ(placed(*first, QStringLiteral("1")), dropped);
    EXPECT_EQ(placed(*panoramaAt(3), QStringLiteral("1")), dropped);
    EXPECT_EQ(booked(*first, QStringLiteral("1")), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_EQ(pageImages(3), QStringList{dropped->getID()});
}

TEST_F(AlbumPanoramaTest, AnImageFromAnotherSideDroppedOnASideWhoseNextDefaultIsTwoPagesStaysWhereItWas)
{
    open(3,
         {{1, QString::fromLatin1(kOneImageMat)}},
         {QStringLiteral("1=") + QString::fromLatin1(kOtherTwoPageMat)});
    const std::shared_ptr<ImageData> moved = image(QStringLiteral("a.jpg"));
    drop(*sideAt(1), QStringLiteral("1"), moved);

    // The last two arguments name the side and opening the image comes from. Unlike a new image,
    // one taken from another side is not placed by this drop: the blank side only receives its
    // mat, and the source must not lose the image.
    sideAt(2)->setAlbumImageDropped(moved, QPointF(50, 50), sideAt(1)->getMatID(), at(*sideAt(1), "1"));
    AlbumFixture::runQueuedQuestions();

    ASSERT_NE(panoramaAt(2), nullptr) << "the side takes its default mat";
    EXPECT_EQ(placed(*sideAt(1), QStringLiteral("1")), moved);
    EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Could not move image")).empty());
    EXPECT_EQ(AlbumFixture::albumMasks(*moved), 1);
}

// ---- Placing on a panorama --------------------------------------------------------------------

TEST_F(AlbumPanoramaTest, ADropOnTheSecondHalfPlacesThroughTheFirstAndBooksOnePrint)
{
    open(3);
    AlbumMatPagePanorama &first = makePanorama(2);
    AlbumMatPagePanorama &second = *first.getOppositePage();
    const std::shared_ptr<ImageData> dropped = image(QStringLiteral("a.jpg"));

    drop(second, QStringLiteral("2"), dropped);

    EXPECT_EQ(placed(first, QStringLiteral("2")), dropped);
    EXPECT_EQ(placed(second, QStringLiteral("2")), dropped);
    // Compares pointers: two equal but separate masks would drift apart when one is edited.
    EXPECT_EQ(first.getCropSet(at(first, "2")), second.getCropSet(at(second, "2"))) << "one shared crop mask";
    EXPECT_EQ(AlbumFixture::albumMasks(*dropped), 1);
    EXPECT_EQ(booked(first, QStringLiteral("2")), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_EQ(pageImages(2), QStringList{dropped->getID()});
    EXPECT_EQ(pageImages(3), QStringList{dropped->getID()});
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{dropped->getID()});

    // Across the fold: each half places the picture in its own pixels, one panel apart.
    const QRectF onFirst = first.getImageRectangles().value(at(first, "2"));
    const QRectF onSecond = second.getImageRectangles().value(at(second, "2"));
    // One panel is the width of a side's thumbnail. If it were 200, a picture from 150 to 250 on
    // the first half would lie from -50 to 50 on the second, so each half shows the part within
    // its own 0 to 200.
    const int panel = m_album->display().getThumbnailSize().width();
    EXPECT_LT(onFirst.left(), panel);
    EXPECT_GT(onFirst.right(), panel);
    EXPECT_EQ(onSecond, onFirst.translated(-panel, 0));

    // Removing it from either half empties both and unbooks it.
    second.removeImage(centreOf(second, QStringLiteral("2")));
    EXPECT_TRUE(first.getImageTable().empty());
    EXPECT_TRUE(second.getImageTable().empty());
    EXPECT_TRUE(second.getCropSetTable().isEmpty());
    EXPECT_EQ(AlbumFixture::albumMasks(*dropped), 0);
    // One removal clears the order as well, although both halves held the image.
    EXPECT_FALSE(order().hasOrders(*dropped));
    EXPECT_TRUE(pageImages(2).isEmpty());
    EXPECT_TRUE(pageImages(3).isEmpty());
}

TEST_F(AlbumPanoramaTest, APictureLargerThanItsCroppedThumbnailIsDrawnFromTheLowResolutionPicture)
{
    open(3);
    AlbumMatPagePanorama &first = makePanorama(2);
    const std::shared_ptr<ImageData> held = image(QStringLiteral("a.jpg"));
    // Same 3:2 shape as the thumbnail but four times its width, and in another colour, so the
    // drawn picture reveals its source.
    QImage low(600, 400, QImage::Format_RGB32);
    low.fill(Qt::green);
    const QString lowResFolder = DataHome::getLowResDir(m_albums->kit.project->getProjectDir());
    QDir().mkpath(lowResFolder);
    // The file is named by the image's id inside the project's low-resolution folder; under
    // another name it would not be found.
    ASSERT_TRUE(ImageUtils::saveJPEG(low, lowResFolder + QLatin1Char('/') + held->getID(), 1.0f).ok());
    const QString location = at(first, "2");

    drop(first, QStringLiteral("2"), held);

    // The picture across the fold is wider than the 5x7 cut of the 150 x 100 thumbnail.
    ASSERT_GT(first.getImageRectangles().value(location).width(),
              held->getCroppedThumbImage(first.getCropSet(location).get()).width());
    const QImage raster = first.getDisplayRasters().value(location);
    const QRectF rect = first.getImageRectangles().value(location);
    // The raster is rounded half up to whole pixels, so a width of 212.5 would give 213.
    EXPECT_EQ(raster.size(),
              QSize(int(std::floor(rect.width() + 0.5)), int(std::floor(rect.height() + 0.5))));
    QImage picture(first.getMatDimension(), QImage::Format_RGB32);
    QPainter painter(&picture);
    first.paint(painter);
    painter.end();
    // The opening is centred on the fold, at the edge of this half, so the sample is taken 10
    // pixels to the left to fall inside the picture.
    const QColor shown = picture.pixelColor(centreOf(first, QStringLiteral("2")).toPoint() - QPoint(10, 0));
    // JPEG storage can shift colours slightly, so limits are used. Pure green has green 255 and
    // blue 0; the thumbnail's dark cyan has 128 for both and would fail either check.
    EXPECT_GT(shown.green(), 200) << "the low-resolution picture's green, not the thumbnail's cyan";
    EXPECT_LT(shown.blue(), 60);
}

TEST_F(AlbumPanoramaTest, AnImageDraggedOutOfTheSecondHalfLeavesBothHalves)
{
    open(3, {{1, QString::fromLatin1(kOneImageMat)}});
    AlbumMatPagePanorama &first = makePanorama(2);
    AlbumMatPagePanorama &second = *first.getOppositePage();
    const std::shared_ptr<ImageData> moved = image(QStringLiteral("a.jpg"));
    drop(first, QStringLiteral("1"), moved);
    const std::shared_ptr<AlbumMatPage> to = sideAt(1);

    // The image was dropped on the first half, but the source given here is the second, so the
    // move has to clear both whichever half it is told of.
    to->setAlbumImageDropped(moved, centreOf(*to, QStringLiteral("1")), second.getMatID(), at(second, "1"));
    AlbumFixture::runQueuedQuestions();

    EXPECT_EQ(placed(*to, QStringLiteral("1")), moved);
    EXPECT_TRUE(first.getImageTable().empty());
    EXPECT_TRUE(second.getImageTable().empty());
    EXPECT_TRUE(second.getCropSetTable().isEmpty());
    // The move must leave one mask, the new side's, and not a second from the panorama.
    EXPECT_EQ(AlbumFixture::albumMasks(*moved), 1);
    EXPECT_EQ(booked(*to, QStringLiteral("1")), (QMap<QString, int>{{"4x6", 1}}));
    EXPECT_EQ(pageImages(1), QStringList{moved->getID()});
    EXPECT_TRUE(pageImages(2).isEmpty());
    EXPECT_TRUE(pageImages(3).isEmpty());
}

TEST_F(AlbumPanoramaTest, EditingACropMaskRefitsAndSavesBothHalves)
{
    open(3);
    AlbumMatPagePanorama &first = makePanorama(2);
    AlbumMatPagePanorama &second = *first.getOppositePage();
    const std::shared_ptr<ImageData> held = image(QStringLiteral("a.jpg"));
    drop(first, QStringLiteral("2"), held);
    // Both halves use the same location ids, so this one serves for either.
    const QString location = at(first, "2");
    const QRectF before = second.getImageRectangles().value(location);
    // With both page files deleted, finding them again below proves that each half was saved.
    QFile::remove(m_folder + QStringLiteral("/2.ap"));
    QFile::remove(m_folder + QStringLiteral("/3.ap"));

    const std::shared_ptr<CropSet> crop = first.getCropSet(location);
    crop->setCropSetLocation(std::make_shared<QRectF>(0.1, 0.1, 0.5, 0.5));
    // The test tells the mask alone, not the pages, so both halves have to pick up the change from
    // it.
    crop->cropSetSaved(held->getID());

    // Shows that the picture moved at all; the check after it would also hold if neither half had
    // refitted.
    EXPECT_NE(second.getImageRectangles().value(location), before);
    EXPECT_EQ(second.getImageRectangles().value(location),
              first.getImageRectangles().value(location).translated(
                  -m_album->display().getThumbnailSize().width(), 0));
    EXPECT_EQ(pageImages(2), QStringList{held->getID()});
    EXPECT_EQ(pageImages(3), QStringList{held->getID()});
}

TEST_F(AlbumPanoramaTest, AnotherTwoPageMatKeepsTheImagesCropAndOrderedServices)
{
    open(3);
    AlbumMatPagePanorama &first = makePanorama(2);
    const std::shared_ptr<ImageData> held = image(QStringLiteral("a.jpg"));
    drop(first, QStringLiteral("2"), held);
    // The image is in opening 2 of the first mat and will be in opening 1 of the other. Both are
    // 5x7, so the crop still fits.
    const std::shared_ptr<CropSet> crop = first.getCropSet(at(first, "2"));
    const QRectF cropRect(0.2, 0.1, 0.4, 0.56);
    crop->setCropSetLocation(std::make_shared<QRectF>(cropRect));
    crop->setIsBlackAndWhite(true);
    ASSERT_TRUE(held->saveCropSets().ok());
    const QString oldId = QString::number(crop->getId());
    // Services are booked under the image, the mask's id and the print size, so they are lost from
    // view if a new mask takes over without them.
    order().addPrintLevelServices(held->getID(), oldId, "5x7", "BW", false);

    choose(first, QString::fromLatin1(kOtherTwoPageMat));

    AlbumMatPagePanorama *again = panoramaAt(2);
    // The same object must remain, since the reference taken before the change is used in the
    // checks below.
    ASSERT_EQ(again, &first) << "the panorama is re-laid in place";
    EXPECT_EQ(first.getMatLayoutID(), QString::fromLatin1(kOtherTwoPageMat));
    EXPECT_EQ(first.getOppositePage()->getMatLayoutID(), QString::fromLatin1(kOtherTwoPageMat));
    ASSERT_EQ(placed(first, QStringLiteral("1")), held);
    ASSERT_EQ(placed(*first.getOppositePage(), QStringLiteral("1")), held);
    const std::shared_ptr<CropSet> kept = first.getCropSet(at(first, "1"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(first.getOppositePage()->getCropSet(at(first, "1")), kept);
    EXPECT_TRUE(kept->isBlackAndWhite());
    EXPECT_EQ(AlbumFixture::albumMasks(*held), 1);
    // The id is read again from the mask now in use, because the services have to be found under
    // that one even if it differs from the old.
    const QString newId = QString::number(kept->getId());
    EXPECT_EQ(order().getPrintLevelServices(held->getID(), newId, "5x7"), "BW");
    EXPECT_EQ(booked(first, QStringLiteral("1")), (QMap<QString, int>{{"5x7", 1}}));

    // What was written reads back: the crop record and the page files.
    IoResult<std::unique_ptr<pugi::xml_document>> record = XmlUtils::getDocument(held->getDataFile());
    ASSERT_TRUE(record.ok());
    IoResult<std::unique_ptr<ImageData>> reread
        = ImageRecordFile::fromXml(m_albums->kit.project->getProjectDir(),
                                   record.value()->child("image-data"),
                                   m_albums->kit.project.get());
    ASSERT_TRUE(reread.ok());
    const std::shared_ptr<CropSet> stored = reread.value()->getCropSet(kept->getId());
    ASSERT_NE(stored, nullptr);
    // The numbers have passed through text, so a tiny difference is allowed.
    EXPECT_NEAR(stored->getCropSetLocation()->x(), cropRect.x(), 1e-6);
    EXPECT_NEAR(stored->getCropSetLocation()->width(), cropRect.width(), 1e-6);
    EXPECT_EQ(pageFile(2).value(QStringLiteral("CropSetID0")), newId);
    EXPECT_EQ(pageFile(3).value(QStringLiteral("CropSetID0")), newId);
}

TEST_F(AlbumPanoramaTest, DraggingOverAnOpeningHighlightsItOnBothHalves)
{
    open(3);
    AlbumMatPagePanorama &first = makePanorama(2);
    AlbumMatPagePanorama &second = *first.getOppositePage();
    // Making the panorama repaints sides too. Clearing the list leaves only the repaints caused by
    // the drag.
    m_display.repainted.clear();

    second.dragOverNotify(centreOf(second, QStringLiteral("2")));

    EXPECT_EQ(second.getHighlightLocation(), at(second, "2"));
    EXPECT_EQ(first.getHighlightLocation(), at(first, "2"));
    EXPECT_TRUE(m_display.repainted.contains(&first));
    EXPECT_TRUE(m_display.repainted.contains(&second));

    second.dragExitNotify();
    // A null location means no highlight; leaving the second half has to clear the first as well.
    EXPECT_TRUE(first.getHighlightLocation().isNull());
    EXPECT_TRUE(second.getHighlightLocation().isNull());
}

} // namespace
} // namespace orvella
