/*
 * Drives image placement on the sides of an open album and checks what each move leaves behind. A
 * test calls open(), which writes a small album to a temporary folder and builds a BuildAlbum on
 * it, then scripts the user's answers, drops or removes images and runs the queued questions
 * before it looks at the result. The outcome is read from several places that must agree: the
 * side's image table, the crop masks on the image, the print quantities in the order and the image
 * ids in the saved page files. Parameterized suites repeat one scenario for the possible answers
 * to a question.
 */
#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/group/TrashGroup.h"

#include "support/AlbumFixture.h"
#include "support/RecordingAlbumViews.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using Page = AlbumPageFile::Content;
using Reply = test::ScriptedUser::Reply;

// The option is an index into the question's buttons as they are shown, so for "Cancel", "OK" a 0
// cancels and a 1 accepts. The second argument stands for the question's tick box.
Reply reply(int option, bool ticked = false)
{
    return Reply{option, ticked, QString()};
}

// The album builder's stand-in that hands a trashed image to the open album, as the window does.
class ForwardingAlbumViews : public test::RecordingAlbumViews
{
public:
    // The call is recorded before it is forwarded, so tests can count it whichever way it is
    // answered. Without an album the answer is removeAnswer, which lets a test play a removal that
    // fails.
    bool removeFromOpenAlbum(const std::shared_ptr<ImageData> &image) override
    {
        RecordingAlbumViews::removeFromOpenAlbum(image);
        return album ? album->removeImageFromAlbum(image) : removeAnswer;
    }
    // Set by open() and cleared in TearDown before the album is destroyed, so that no call is
    // forwarded to a dead object.
    BuildAlbum *album = nullptr; // not owned
};

// An open album of the fixture's company (order multiple 2 for 4x6) with four sides:
// m1 mat 8 (5x7 "1" and 8x10 "2"), m2 mat 7 (4x6 "1"), m3 blank and m4 mat 10 (a 3x5 opening the
// lab does not sell). The default mat for one image is mat 7.
class AlbumPlacingTest : public test::TempHomeTest
{
protected:
    // AlbumCompany is a single shared instance, so mats and attributes loaded by an earlier test
    // would still be there. Both are reset before each test builds its own catalogue.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        AlbumCompany::getInstance().resetCompanyAttributes();
    }
    // Goes from the outside in: first the plain pointer to the album, then the album, then the
    // fixture whose kit holds the project and the order, and the base class's temporary home last.
    void TearDown() override
    {
        m_views.album = nullptr;
        m_album.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // Must run before the other helpers, which go through m_albums and m_album without a check. A
    // test that needs lab limits passes them in. They are copied and the 4x6 multiple is added to
    // the copy, so the caller's options stay as they were.
    void open(const test::TestLabOptions &options = {})
    {
        test::AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        test::AlbumCatalogueBuilder::Size &size = AlbumFixture::albumSize(company);
        // Mat 11 has two 3x5 openings, set apart by their -2 and 2. As the lab does not sell 3x5,
        // laying two images into it raises the order size question once for each image.
        size.mats.append(test::AlbumCatalogueBuilder::Mat{
            QStringLiteral("11"),
            {{"1", "3", "5", "-2", "0", "Rectangle", ""}, {"2", "3", "5", "2", "0", "Rectangle", ""}}});
        size.mats.append(test::AlbumCatalogueBuilder::Mat{QStringLiteral("10"),
                                                          {{"1", "3", "5", "0", "0", "Rectangle", ""}}});
        // The entry reads as number of images, then layout id. Only the count 1 has a default
        // here; a test that needs one for two images sets it itself.
        size.defaultMats = {QStringLiteral("1=C1_M2_S3_7")};
        test::TestLabOptions lab = options;
        // With this multiple, one image in a 4x6 opening books 2 prints, while one in a 5x7 or
        // 8x10 opening books 1. The quantities expected throughout the tests follow from it.
        lab.orderMultiples.insert(QStringLiteral("4x6"), 2);
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company, lab);
        // File number and side id run in step, 1.ap for m1 up to 4.ap for m4, so pageImages(2)
        // reads what was saved for side("m2").
        m_folder = m_albums->writeAlbum(AlbumFixture::record(),
                                        {{"1.ap", Page{"m1", "C1_M2_S3_8", {}, {}}},
                                         {"2.ap", Page{"m2", "C1_M2_S3_7", {}, {}}},
                                         {"3.ap", Page{"m3", "", {}, {}}},
                                         {"4.ap", Page{"m4", "C1_M2_S3_10", {}, {}}}});
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), m_folder, true);
        ASSERT_TRUE(m_album->pageList().isOpened());
        m_album->setMatDefaults();
        // From here on, a removal asked of the views reaches this album.
        m_views.album = m_album.get();
    }

    // An image of the project with a 150 x 100 thumbnail.
    std::shared_ptr<ImageData> image(const QString &name)
    {
        std::shared_ptr<ImageData> added = m_albums->kit.addImage(name);
        // The thumbnail has the same 3 to 2 shape as the 3000 x 2000 file it stands for, so
        // proportions agree between the two.
        QImage thumb(150, 100, QImage::Format_RGB32);
        thumb.fill(Qt::darkCyan);
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, added->getThumbFile(), 1.0f).ok());
        return added;
    }

    std::shared_ptr<AlbumMatPage> side(const QString &matId) const { return m_album->findMat(matId); }
    // The location id of the side's opening with the catalogue number.
    static QString at(const AlbumMatPage &page, const QString &opening)
    {
        // Matching on the underscore as well keeps opening "1" from also matching an id that ends
        // in "_11".
        for (const QString &location : page.getLocationIDs()) {
            if (location.endsWith(QLatin1Char('_') + opening))
                return location;
        }
        // No location carries this text, so lookups with it come back empty, and a failed
        // expectation that prints it names the opening that was sought.
        return QStringLiteral("<no opening ") + opening + QLatin1Char('>');
    }
    // A point of the opening that lies in no other opening.
    static QPointF pointIn(const AlbumMatPage &page, const QString &opening)
    {
        const QString location = at(page, opening);
        const QRectF bounds = page.getOpeningShapes().value(location).boundingRect();
        // Tries a grid of 19 by 19 points, from 1/20 to 19/20 of the bounding box each way, and
        // takes the first that the page itself assigns to this opening. The centre alone would not
        // do, because openings may overlap and the page could report the other one there.
        for (int i = 1; i < 20; ++i) {
            for (int j = 1; j < 20; ++j) {
                const QPointF point(bounds.x() + bounds.width() * i / 20,
                                    bounds.y() + bounds.height() * j / 20);
                if (page.overShape(point) == location)
                    return point;
            }
        }
        // Marks the test as failed but still returns a point, as ADD_FAILURE does not leave the
        // function.
        ADD_FAILURE() << "no point of its own in opening " << location.toStdString();
        return bounds.center();
    }
    // An empty or unknown opening gives nullptr, so a test can compare the result directly with
    // the image it expects.
    static std::shared_ptr<ImageData> placed(const AlbumMatPage &page, const QString &opening)
    {
        const auto entry = page.getImageTable().find(at(page, opening));
        return entry == page.getImageTable().end() ? nullptr : entry->second;
    }
    Order &order() const { return m_albums->kit.order(); }
    // Print-size id -> quantity of the opening's crop mask.
    QMap<QString, int> booked(const AlbumMatPage &page, const QString &opening) const
    {
        // Quantities are looked up by the crop mask of this one opening, so an image placed twice
        // does not mix its two bookings. An opening without an image or a mask gives an empty map,
        // the same as one with nothing booked.
        const std::shared_ptr<CropSet> crop = page.getCropSet(at(page, opening));
        const std::shared_ptr<ImageData> held = placed(page, opening);
        return crop && held ? cropOrderMap(order(), *held, *crop) : QMap<QString, int>();
    }
    // The image ids the side's page file names, in file order.
    QStringList pageImages(int number) const
    {
        // Reads the page file back from disk, so an expectation on it proves that the change was
        // saved and not just made in memory.
        return AlbumFixture::pageImages(m_folder + QStringLiteral("/%1.ap").arg(number));
    }
    // Plays a drop from outside the album. A drag from another side goes through
    // setAlbumImageDropped instead, which is also told the source side and opening. Placement can
    // wait on queued questions, so these are run before returning, and the answers must therefore
    // be scripted before the call.
    void drop(const QString &matId, const QString &location, const std::shared_ptr<ImageData> &dropped)
    {
        const std::shared_ptr<AlbumMatPage> page = side(matId);
        page->setImageList({dropped}, pointIn(*page, location));
        AlbumFixture::runQueuedQuestions();
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    ForwardingAlbumViews m_views;
    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<BuildAlbum> m_album;
    // The album's folder, filled in by open(); page files and snapshots are read from here.
    QString m_folder;
};

// ---- Placing ----------------------------------------------------------------------------------

TEST_F(AlbumPlacingTest, ADropPlacesTheFirstImageWithAnAlbumMaskOfTheOpeningBookedAndWritten)
{
    open();
    QList<std::shared_ptr<ImageData>> images;
    for (int i = 0; i < 5; ++i)
        images << image(QStringLiteral("i%1.jpg").arg(i));
    const std::shared_ptr<AlbumMatPage> page = side("m2");
    // Five images are dropped on a side with a single opening. The first one is placed and the
    // other four must come out untouched, with no album mask left on them.
    page->setImageList(images, pointIn(*page, "1"));
    AlbumFixture::runQueuedQuestions();

    ASSERT_EQ(page->getImageTable().size(), 1u);
    EXPECT_EQ(placed(*page, "1"), images.first());
    EXPECT_TRUE(images.first()->isInAlbum());
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(images.at(i)->isInAlbum()) << i;
        EXPECT_EQ(AlbumFixture::albumMasks(*images.at(i)), 0) << i;
    }
    const std::shared_ptr<CropSet> crop = page->getCropSet(at(*page, "1"));
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->getParent(), CropSet::PARENT_ALBUM);
    // The 4x6 opening stands upright: the crop is 4 wide to 6 high in the 3000 x 2000 file.
    EXPECT_NEAR(crop->getCropSetAspectRatio(QSize(3000, 2000)), 4.0 / 6.0, 0.01);
    // One placed image books 2 prints because of the order multiple set in open().
    EXPECT_EQ(booked(*page, "1"), (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_EQ(pageImages(2), QStringList{images.first()->getID()});
    EXPECT_TRUE(m_user->shown().empty());
}

// Side m3 has no openings, so the point (2, 2) cannot hit one. The side first takes the default
// layout for one image, mat 7, and the image then goes into its opening "1". Both the layout and
// the image have to reach the page file.
TEST_F(AlbumPlacingTest, ABlankSideTakesTheDefaultMatForOneImageAndTheImage)
{
    open();
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    const std::shared_ptr<AlbumMatPage> page = side("m3");
    page->setImageList({dropped}, QPointF(2, 2));
    AlbumFixture::runQueuedQuestions();

    EXPECT_EQ(page->getMatLayoutID(), "C1_M2_S3_7");
    EXPECT_EQ(placed(*page, "1"), dropped);
    EXPECT_EQ(booked(*page, "1"), (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_EQ(pageImages(3), QStringList{dropped->getID()});
}

// The refusal comes before anything is placed or booked: the side stays empty and the order has no
// line for the image.
TEST_F(AlbumPlacingTest, AnImageInTheTrashIsRefusedWithAWarning)
{
    open();
    const std::shared_ptr<ImageData> trashed = image("a.jpg");
    trashed->setTrash(true);
    drop("m2", "1", trashed);

    EXPECT_TRUE(side("m2")->getImageTable().empty());
    ASSERT_EQ(m_user->shownTitled("Remove From Trash").size(), 1u);
    EXPECT_EQ(m_user->shownTitled("Remove From Trash").front().message.text,
              "<html>Please take the image out of the trash <p>before adding it to an album.");
    EXPECT_FALSE(order().hasOrders(*trashed));
}

TEST_F(AlbumPlacingTest, ADropOnTheOpeningItCameFromChangesNothing)
{
    open();
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    drop("m2", "1", dropped);
    const std::shared_ptr<AlbumMatPage> page = side("m2");
    // The id tells whether the mask survived. A mask that was removed and made anew could look the
    // same and carry the same booking, but the id would differ.
    const qint64 cropId = page->getCropSet(at(*page, "1"))->getId();
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);

    // Source and target are the same side and opening. The folder is compared byte for byte
    // afterwards, so a rewrite with other content would show up.
    page->setAlbumImageDropped(dropped, pointIn(*page, "1"), "m2", at(*page, "1"));
    AlbumFixture::runQueuedQuestions();

    EXPECT_EQ(page->getCropSet(at(*page, "1"))->getId(), cropId);
    EXPECT_EQ(booked(*page, "1"), (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);
}

struct DuplicateCase
{
    const char *name;
    int option; // 0 "Cancel", 1 "OK"
    bool placedAgain;
};

class AlbumPlacingDuplicateTest : public AlbumPlacingTest, public ::testing::WithParamInterface<DuplicateCase>
{
};

// The first drop puts the image on m2 without a question; the second, on m1, raises it. After
// "Cancel" the album folder must equal the snapshot taken between the two drops, and the image
// keeps the single mask from m2. After "OK" the image is booked on m1 as one 5x7 as well.
TEST_P(AlbumPlacingDuplicateTest, ASecondPlacementAsksDuplicateImage)
{
    const DuplicateCase &c = GetParam();
    open();
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    drop("m2", "1", dropped);
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);
    m_user->answer("Duplicate Image", reply(c.option));

    drop("m1", "1", dropped);

    ASSERT_EQ(m_user->shownTitled("Duplicate Image").size(), 1u);
    EXPECT_EQ(m_user->shownTitled("Duplicate Image").front().buttons, (QStringList{"Cancel", "OK"}));
    EXPECT_EQ(m_user->shownTitled("Duplicate Image").front().message.initialButton, 1);
    EXPECT_EQ(placed(*side("m1"), "1") == dropped, c.placedAgain);
    if (c.placedAgain) {
        EXPECT_EQ(booked(*side("m1"), "1"), (QMap<QString, int>{{"5x7", 1}}));
        EXPECT_EQ(pageImages(1), QStringList{dropped->getID()});
    } else {
        EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);
        EXPECT_EQ(AlbumFixture::albumMasks(*dropped), 1);
    }
}

// The row's name becomes the end of the test's name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Answers,
                         AlbumPlacingDuplicateTest,
                         ::testing::Values(DuplicateCase{"Cancel", 0, false}, DuplicateCase{"OK", 1, true}),
                         [](const auto &row) { return std::string(row.param.name); });

// A move gives the image a new crop mask for the new opening and drops the old one. Whatever hung
// on the old mask's id has to be carried over: here the print service goes from the 4x6 line to
// the 8x10 line, and the lab service to the new key.
TEST_F(AlbumPlacingTest, AnImageFromAnotherSideMovesIntoAnEmptyOpeningWithItsServices)
{
    open();
    const std::shared_ptr<ImageData> moved = image("a.jpg");
    drop("m2", "1", moved);
    const std::shared_ptr<AlbumMatPage> from = side("m2");
    // Holding the shared pointer keeps the mask alive after the image has let go of it, so the
    // test can still ask whether anything is booked under its id.
    const std::shared_ptr<CropSet> oldCrop = from->getCropSet(at(*from, "1"));
    const QString oldId = QString::number(oldCrop->getId());
    order().addPrintLevelServices(moved->getID(), oldId, "4x6", "RT1", false);
    // Lab services are keyed by the image id with the crop mask's id appended, so the key changes
    // when the mask does.
    order().addLabImageServices(moved->getID() + oldId, QStringLiteral("LAB1"));

    const std::shared_ptr<AlbumMatPage> to = side("m1");
    to->setAlbumImageDropped(moved, pointIn(*to, "2"), "m2", at(*from, "1"));
    AlbumFixture::runQueuedQuestions();

    EXPECT_TRUE(from->getImageTable().empty());
    EXPECT_EQ(placed(*to, "2"), moved);
    EXPECT_EQ(moved->getCropSet(oldCrop->getId()), nullptr);
    EXPECT_EQ(booked(*to, "2"), (QMap<QString, int>{{"8x10", 1}}));
    EXPECT_EQ(cropOrderMap(order(), *moved, *oldCrop), (QMap<QString, int>{}));
    const QString newId = QString::number(to->getCropSet(at(*to, "2"))->getId());
    EXPECT_EQ(order().getPrintLevelServices(moved->getID(), newId, "8x10"), "RT1");
    EXPECT_EQ(order().getLabImageService(moved->getID() + newId), "LAB1");
    EXPECT_TRUE(pageImages(2).isEmpty());
    EXPECT_EQ(pageImages(1), QStringList{moved->getID()});
    // One entry, not two: the move took the old placement off the list as it added the new one.
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{moved->getID()});
}

// Dropping a from m1 on the occupied opening of m2 sends b the other way. Each image is booked
// anew in the size of the opening it lands in, so a goes from one 5x7 to two 4x6 and b from two
// 4x6 to one 5x7. Nothing may stay booked under the old masks, and each image ends with one mask.
TEST_F(AlbumPlacingTest, ASwapBetweenSidesRebooksBothCarriesTheServicesAndSavesBoth)
{
    open();
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    drop("m1", "1", a);
    drop("m2", "1", b);
    const std::shared_ptr<AlbumMatPage> one = side("m1");
    const std::shared_ptr<AlbumMatPage> two = side("m2");
    const std::shared_ptr<CropSet> oldA = one->getCropSet(at(*one, "1"));
    const std::shared_ptr<CropSet> oldB = two->getCropSet(at(*two, "1"));
    // The two services differ, so the checks below can tell whether each one followed its own
    // image or stayed with the opening.
    order().addPrintLevelServices(a->getID(), QString::number(oldA->getId()), "5x7", "RT1", false);
    order().addPrintLevelServices(b->getID(), QString::number(oldB->getId()), "4x6", "RT2", false);

    two->setAlbumImageDropped(a, pointIn(*two, "1"), "m1", at(*one, "1"));
    AlbumFixture::runQueuedQuestions();

    EXPECT_EQ(placed(*two, "1"), a);
    EXPECT_EQ(placed(*one, "1"), b);
    EXPECT_EQ(booked(*two, "1"), (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_EQ(booked(*one, "1"), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_EQ(cropOrderMap(order(), *a, *oldA), (QMap<QString, int>{}));
    EXPECT_EQ(cropOrderMap(order(), *b, *oldB), (QMap<QString, int>{}));
    EXPECT_EQ(order().getPrintLevelServices(
                  a->getID(), QString::number(two->getCropSet(at(*two, "1"))->getId()), "4x6"),
              "RT1");
    EXPECT_EQ(order().getPrintLevelServices(
                  b->getID(), QString::number(one->getCropSet(at(*one, "1"))->getId()), "5x7"),
              "RT2");
    EXPECT_EQ(pageImages(1), QStringList{b->getID()});
    EXPECT_EQ(pageImages(2), QStringList{a->getID()});
    EXPECT_EQ(AlbumFixture::albumMasks(*a), 1);
    EXPECT_EQ(AlbumFixture::albumMasks(*b), 1);
}

TEST_F(AlbumPlacingTest, AMissingOrderSizeIsAskedOnceAndThePlacementResumes)
{
    open();
    // The handler records 5x7 as the size to order for this opening and then resumes. The order
    // matters, since resume() carries on with the placement, which needs the size. The single
    // recorded question shows that the resumed placement does not ask again.
    m_views.answerOrderSize = [](const OrderSizeQuestion &question) {
        question.strip->addUnCorrelatedOrder(QStringLiteral("5x7"), question.locationId, question.matId);
        question.resume();
    };
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    drop("m4", "1", dropped);

    EXPECT_EQ(m_views.calls.filter("askOrderSize"), QStringList{"askOrderSize AddImage 3x5"});
    EXPECT_EQ(placed(*side("m4"), "1"), dropped);
    EXPECT_EQ(booked(*side("m4"), "1"), (QMap<QString, int>{{"5x7", 1}}));
}

// No handler is set, so the question is recorded but neither resumed nor cancelled. Until it is
// answered the placement must leave no trace: no entry in the table, no mask and no album flag on
// the image.
TEST_F(AlbumPlacingTest, AnUnansweredOrderSizePlacesNothing)
{
    open();
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    drop("m4", "1", dropped);

    EXPECT_EQ(m_views.calls.filter("askOrderSize").size(), 1);
    EXPECT_TRUE(side("m4")->getImageTable().empty());
    EXPECT_FALSE(dropped->isInAlbum());
    EXPECT_EQ(AlbumFixture::albumMasks(*dropped), 0);
}

// ---- Resolution -------------------------------------------------------------------------------

struct ResolutionCase
{
    const char *name;
    // Whether the minimum fits into the 3000 x 2000 file decides which buttons appear. 1300 x 1900
    // fits, so the crop can be enlarged to it; 3100 x 2100 does not, so the choice is between
    // "Cancel" and "Continue".
    QSize minimum; // the lab's minimum pixels for 4x6
    bool checkOn;
    // Option 0 means "Set to min size" in one pair of buttons and "Cancel" in the other, so it
    // places the image in some rows and refuses it in others.
    Reply reply;
    QStringList asked; // the buttons, or empty when nothing is asked
    bool placed;
    bool enlarged;   // the crop mask was set to the minimum size
    bool checkAfter; // the project's resolution check afterwards
};

class AlbumPlacingResolutionTest : public AlbumPlacingTest,
                                   public ::testing::WithParamInterface<ResolutionCase>
{
};

// Each row must give a consistent outcome: if the image is placed it has one mask, two 4x6 prints
// and its id in the page file, and if not, none of these. The order of set-up counts, as the
// resolution check is a setting of the project that open() creates.
TEST_P(AlbumPlacingResolutionTest, ATooSmallPrintAsksAndTheAnswerDecides)
{
    const ResolutionCase &c = GetParam();
    test::TestLabOptions lab;
    lab.minimumPixels = {{QStringLiteral("4x6"), c.minimum}};
    open(lab);
    m_albums->kit.project->setCheckResolution(c.checkOn);
    m_user->answer("Print area too small", c.reply);
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    // The album's crop is laid like the image's first crop: a fifth of the file each way.
    *m_albums->kit.firstCrop(*dropped)->getCropSetLocation() = QRectF(0.4, 0.4, 0.2, 0.2);

    drop("m2", "1", dropped);

    const std::vector<test::ScriptedUser::Shown> shown = m_user->shownTitled("Print area too small");
    // Rows with no buttons expect no question at all; the others expect exactly one.
    ASSERT_EQ(shown.size(), c.asked.isEmpty() ? 0u : 1u);
    if (!c.asked.isEmpty()) {
        EXPECT_EQ(shown.front().buttons, c.asked);
        EXPECT_EQ(shown.front().message.initialButton, 1);
        EXPECT_EQ(shown.front().message.messageKind, UserDialogs::INFORMATION_MESSAGE);
        EXPECT_NE(shown.front().message.text.indexOf("a.jpg"), -1);
    }
    const std::shared_ptr<AlbumMatPage> page = side("m2");
    EXPECT_EQ(placed(*page, "1") == dropped, c.placed);
    EXPECT_EQ(dropped->isInAlbum(), c.placed);
    EXPECT_EQ(AlbumFixture::albumMasks(*dropped), c.placed ? 1 : 0);
    const QMap<QString, int> lines = c.placed ? QMap<QString, int>{{"4x6", 2}} : QMap<QString, int>();
    EXPECT_EQ(booked(*page, "1"), lines);
    EXPECT_EQ(pageImages(2), c.placed ? QStringList{dropped->getID()} : QStringList());
    if (c.placed) {
        // A fifth of the file is 600 x 400 pixels, well under either minimum. The width therefore
        // reaches the minimum only in the row where the user has the crop enlarged, and the
        // comparison must match that flag both ways.
        const QSize pixels = page->getCropSet(at(*page, "1"))->getCropSetDimension(QSize(3000, 2000));
        EXPECT_EQ(pixels.width() >= c.minimum.width(), c.enlarged) << pixels.width();
    }
    // Only the row with the ticked box switches the check off; the others must leave it as they
    // found it.
    EXPECT_EQ(m_albums->kit.project->getCheckResolution(), c.checkAfter);
}

// The 4x6 opening's crop of the 3000 x 2000 file is far below 1300 x 1900 until it is set to the
// minimum.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AlbumPlacingResolutionTest,
    ::testing::Values(
        ResolutionCase{"CropTooSmallContinue",
                       {1300, 1900},
                       true,
                       reply(1),
                       {"Set to min size", "Continue"},
                       true,
                       false,
                       true},
        ResolutionCase{"CropTooSmallSetToMinimum",
                       {1300, 1900},
                       true,
                       reply(0),
                       {"Set to min size", "Continue"},
                       true,
                       true,
                       true},
        ResolutionCase{
            "FileTooSmallCancel", {3100, 2100}, true, reply(0), {"Cancel", "Continue"}, false, false, true},
        ResolutionCase{
            "FileTooSmallContinue", {3100, 2100}, true, reply(1), {"Cancel", "Continue"}, true, false, true},
        ResolutionCase{"TickedBoxTurnsTheCheckOff",
                       {3100, 2100},
                       true,
                       reply(1, true),
                       {"Cancel", "Continue"},
                       true,
                       false,
                       false},
        ResolutionCase{"CheckOffAsksNothing", {3100, 2100}, false, reply(0), {}, true, false, false}),
    [](const auto &row) { return std::string(row.param.name); });

struct MovedResolutionCase
{
    const char *name;
    int option; // 0 the first button, 1 "Continue"
    bool moved;
};

class AlbumPlacingMovedResolutionTest : public AlbumPlacingTest,
                                        public ::testing::WithParamInterface<MovedResolutionCase>
{
};

// The minimum applies to 8x10 alone, so the first drop into the 4x6 opening asks nothing and the
// one question comes from the move. "Cancel" must leave the image on m2 with its two 4x6 prints,
// and "Continue" must put it on m1 as one 8x10. In both cases it keeps a single mask and a single
// entry in the album.
TEST_P(AlbumPlacingMovedResolutionTest, AMoveIntoATooSmallPrintAsksFirst)
{
    const MovedResolutionCase &c = GetParam();
    test::TestLabOptions lab;
    lab.minimumPixels = {{QStringLiteral("8x10"), QSize(3100, 2100)}};
    open(lab);
    const std::shared_ptr<ImageData> moving = image("a.jpg");
    drop("m2", "1", moving);
    m_user->answer("Print area too small", reply(c.option));

    side("m1")->setAlbumImageDropped(moving, pointIn(*side("m1"), "2"), "m2", at(*side("m2"), "1"));
    AlbumFixture::runQueuedQuestions();

    const std::vector<test::ScriptedUser::Shown> shown = m_user->shownTitled("Print area too small");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().buttons, (QStringList{"Cancel", "Continue"}));
    EXPECT_EQ(placed(*side("m1"), "2") == moving, c.moved);
    EXPECT_EQ(placed(*side("m2"), "1") == moving, !c.moved);
    EXPECT_EQ(booked(*side(c.moved ? "m1" : "m2"), c.moved ? "2" : "1"),
              c.moved ? (QMap<QString, int>{{"8x10", 1}}) : (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_EQ(AlbumFixture::albumMasks(*moving), 1);
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{moving->getID()});
}

INSTANTIATE_TEST_SUITE_P(Answers,
                         AlbumPlacingMovedResolutionTest,
                         ::testing::Values(MovedResolutionCase{"CancelLeavesItWhereItWas", 0, false},
                                           MovedResolutionCase{"ContinueMovesIt", 1, true}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---- Re-laying --------------------------------------------------------------------------------

TEST_F(AlbumPlacingTest, AReLayIntoFewerOpeningsLeavesTheExtraImageOut)
{
    open();
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    drop("m1", "1", a);
    drop("m1", "2", b);
    const std::shared_ptr<AlbumMatPage> page = side("m1");

    // Mat 7 has one opening for the two images on the side. The one left over loses its mask, its
    // order lines and its album flag, and no question is asked about it.
    page->resetMatLayout(m_album->getMatLayout("C1_M2_S3_7"), "C1_M2_S3_7");
    AlbumFixture::runQueuedQuestions();

    ASSERT_EQ(page->getImageTable().size(), 1u);
    // The image table walks the locations in descending order: "2" first.
    EXPECT_EQ(placed(*page, "1"), b);
    EXPECT_EQ(booked(*page, "1"), (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_FALSE(a->isInAlbum());
    EXPECT_EQ(AlbumFixture::albumMasks(*a), 0);
    EXPECT_FALSE(order().hasOrders(*a));
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{b->getID()});
    EXPECT_EQ(pageImages(1), QStringList{b->getID()});
    EXPECT_TRUE(m_user->shown().empty());
}

// Image a is already on m2, so laying it into m1 raises the duplicate question. Declining uses up
// the opening meant for a: "1" stays empty and b goes into "2". This differs from a cancelled
// resolution question, where the next image takes the opening.
TEST_F(AlbumPlacingTest, ADeclinedDuplicateInAReLayLeavesItsOpeningEmptyAndTheNextImageGoesOn)
{
    open();
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    drop("m2", "1", a);
    m_user->answer("Duplicate Image", reply(0));
    AlbumPlacing::ReplaceValues values;
    values.toPlace = AlbumPlacing::ImageList{a, b};

    side("m1")->replaceMatImages(values);
    AlbumFixture::runQueuedQuestions();

    const std::shared_ptr<AlbumMatPage> page = side("m1");
    ASSERT_EQ(m_user->shownTitled("Duplicate Image").size(), 1u);
    EXPECT_NE(m_user->shownTitled("Duplicate Image").front().message.text.indexOf("Image: a.jpg"), -1);
    EXPECT_EQ(placed(*page, "1"), nullptr);
    EXPECT_EQ(placed(*page, "2"), b);
    EXPECT_EQ(booked(*page, "2"), (QMap<QString, int>{{"8x10", 1}}));
    // This one mask belongs to the placement on m2, which the declined question must not touch.
    EXPECT_EQ(AlbumFixture::albumMasks(*a), 1);
    EXPECT_EQ(pageImages(1), QStringList{b->getID()});
}

TEST_F(AlbumPlacingTest, AFullSideDroppedOnBetweenItsOpeningsSwitchesToTheDefaultMatForOneMore)
{
    open();
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    drop("m2", "1", a);
    const std::shared_ptr<AlbumMatPage> page = side("m2");

    // The side holds one image and gets one more, so the default for two images is the one looked
    // up, here mat 8.
    m_album->setDefaultMats({{2, QStringLiteral("C1_M2_S3_8")}});
    m_album->setMatDefaults();
    // The point (1, 1) lies outside the opening, so the drop asks for room on the side and not for
    // a replacement of the image already there.
    page->setImageList({b}, QPointF(1, 1));
    AlbumFixture::runQueuedQuestions();

    EXPECT_EQ(page->getMatLayoutID(), "C1_M2_S3_8");
    EXPECT_EQ(page->getImageTable().size(), 2u);
    // The side's own image comes first in its table, the dropped one after it.
    EXPECT_EQ(placed(*page, "1"), a);
    EXPECT_EQ(placed(*page, "2"), b);
    EXPECT_EQ(booked(*page, "1"), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_EQ(booked(*page, "2"), (QMap<QString, int>{{"8x10", 1}}));
    EXPECT_EQ(AlbumFixture::albumMasks(*b), 1);
    EXPECT_EQ(AlbumFixture::albumMasks(*a), 1);
    EXPECT_EQ(m_album->orders().getImagesInAlbum().size(), 2);
}

// Combines two steps covered apart above: the blank side takes the default mat for one image, and
// the image moves over from m2. It must end up with one mask and one album entry, and both page
// files have to be saved.
TEST_F(AlbumPlacingTest, AnImageFromAnotherSideDroppedOnABlankSideMovesIntoItsDefaultMat)
{
    open();
    const std::shared_ptr<ImageData> moved = image("a.jpg");
    drop("m2", "1", moved);

    side("m3")->setAlbumImageDropped(moved, QPointF(2, 2), "m2", at(*side("m2"), "1"));
    AlbumFixture::runQueuedQuestions();

    EXPECT_TRUE(side("m2")->getImageTable().empty());
    EXPECT_EQ(side("m3")->getMatLayoutID(), "C1_M2_S3_7");
    EXPECT_EQ(placed(*side("m3"), "1"), moved);
    EXPECT_EQ(booked(*side("m3"), "1"), (QMap<QString, int>{{"4x6", 2}}));
    EXPECT_EQ(AlbumFixture::albumMasks(*moved), 1);
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{moved->getID()});
    EXPECT_TRUE(pageImages(2).isEmpty());
    EXPECT_EQ(pageImages(3), QStringList{moved->getID()});
}

TEST_F(AlbumPlacingTest, AReLayWhoseOrderSizeQuestionIsCancelledPlacesTheOthers)
{
    open();
    const std::shared_ptr<AlbumMatPage> page = side("m3");
    page->resetMatLayout(m_album->getMatLayout("C1_M2_S3_11"), "C1_M2_S3_11");
    int asked = 0;
    // The first question is cancelled and the second answered with 5x7. Cancelling skips one image
    // without stopping the run, so b still goes into its own opening "2" and "1" stays empty.
    m_views.answerOrderSize = [&asked](const OrderSizeQuestion &question) {
        if (asked++ == 0) {
            question.cancel();
            return;
        }
        question.strip->addUnCorrelatedOrder(QStringLiteral("5x7"), question.locationId, question.matId);
        question.resume();
    };
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    AlbumPlacing::ReplaceValues values;
    values.toPlace = AlbumPlacing::ImageList{a, b};

    page->replaceMatImages(values);
    AlbumFixture::runQueuedQuestions();

    // Two questions are expected, one for each image: the cancelled answer does not count for the
    // second opening.
    EXPECT_EQ(m_views.calls.filter("askOrderSize"),
              (QStringList{"askOrderSize ReplaceImages 3x5", "askOrderSize ReplaceImages 3x5"}));
    EXPECT_EQ(placed(*page, "1"), nullptr);
    EXPECT_EQ(placed(*page, "2"), b);
    EXPECT_EQ(booked(*page, "2"), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_FALSE(a->isInAlbum());
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{b->getID()});
}

// The first reply cancels a and the second continues with b. As a gave up opening "1", b is tried
// there too, which is why the 5x7 minimum raises a second question, and why b ends in "1" with "2"
// left empty.
TEST_F(AlbumPlacingTest, ATooSmallImageCancelledInAReLayLeavesItsOpeningToTheNext)
{
    test::TestLabOptions lab;
    lab.minimumPixels = {{QStringLiteral("5x7"), QSize(3100, 2100)}};
    open(lab);
    m_user->answerInTurn("Print area too small", {reply(0), reply(1)});
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    AlbumPlacing::ReplaceValues values;
    values.toPlace = AlbumPlacing::ImageList{a, b};
    const std::shared_ptr<AlbumMatPage> page = side("m1");

    page->replaceMatImages(values);
    AlbumFixture::runQueuedQuestions();

    const std::vector<test::ScriptedUser::Shown> shown = m_user->shownTitled("Print area too small");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown.at(0).message.text.indexOf("a.jpg"), -1);
    EXPECT_NE(shown.at(1).message.text.indexOf("b.jpg"), -1);
    EXPECT_EQ(placed(*page, "1"), b);
    EXPECT_EQ(placed(*page, "2"), nullptr);
    EXPECT_EQ(booked(*page, "1"), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_FALSE(a->isInAlbum());
    EXPECT_EQ(AlbumFixture::albumMasks(*a), 0);
    EXPECT_EQ(pageImages(1), QStringList{b->getID()});
}

// ---- Removing ---------------------------------------------------------------------------------

TEST_F(AlbumPlacingTest, RemoveImageUnbooksDropsTheCropMaskAndSaves)
{
    open();
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    drop("m2", "1", dropped);
    const std::shared_ptr<AlbumMatPage> page = side("m2");

    // Removal takes effect at once: the checks follow without a run of the queued questions.
    page->removeImage(pointIn(*page, "1"));

    EXPECT_TRUE(page->getImageTable().empty());
    EXPECT_TRUE(page->getCropSetTable().isEmpty());
    EXPECT_EQ(AlbumFixture::albumMasks(*dropped), 0);
    EXPECT_FALSE(order().hasOrders(*dropped));
    EXPECT_FALSE(dropped->isInAlbum());
    EXPECT_TRUE(m_album->orders().getImagesInAlbum().isEmpty());
    EXPECT_TRUE(pageImages(2).isEmpty());
}

TEST_F(AlbumPlacingTest, RemovingAnImageWithoutAnOrderSizeBooksNothingButEmptiesTheOpening)
{
    open();
    m_views.answerOrderSize = [](const OrderSizeQuestion &question) {
        question.strip->addUnCorrelatedOrder(QStringLiteral(""), question.locationId, question.matId);
        question.resume();
    };
    const std::shared_ptr<ImageData> dropped = image("a.jpg");
    drop("m4", "1", dropped);
    ASSERT_EQ(placed(*side("m4"), "1"), dropped);
    EXPECT_EQ(m_album->getUnOrderedImages().value(dropped->getID()), (QMap<QString, int>{{"", 1}}));
    // The size noted for the opening is taken away between placing and removing, so removeImage
    // finds none to unbook. It must still clear the opening, the mask, the album flag and the page
    // file.
    m_album->removeUnCorrelatedOrder(at(*side("m4"), "1"), "m4");

    // This form of removeImage takes the location id, where the other takes a point on the side.
    side("m4")->removeImage(at(*side("m4"), "1"));

    EXPECT_TRUE(side("m4")->getImageTable().empty());
    EXPECT_EQ(AlbumFixture::albumMasks(*dropped), 0);
    // Nothing was unbooked: the unordered count stays.
    EXPECT_EQ(m_album->getUnOrderedImages().value(dropped->getID()), (QMap<QString, int>{{"", 1}}));
    EXPECT_FALSE(dropped->isInAlbum());
    EXPECT_TRUE(pageImages(4).isEmpty());
}

// Clearing goes further than removing the images one by one: the side also loses its layout and
// its openings, and the saved page has an empty LayoutID and no NumberOfImages entry.
TEST_F(AlbumPlacingTest, ClearSideTakesEveryImageOutAndTheLayoutAway)
{
    open();
    const std::shared_ptr<ImageData> a = image("a.jpg");
    const std::shared_ptr<ImageData> b = image("b.jpg");
    drop("m1", "1", a);
    drop("m1", "2", b);

    side("m1")->clearMatLayout();

    const std::shared_ptr<AlbumMatPage> page = side("m1");
    EXPECT_TRUE(page->getImageTable().empty());
    EXPECT_FALSE(page->hasOpenings());
    EXPECT_EQ(page->getCatalogueMatID(), "");
    EXPECT_FALSE(order().hasOrders(*a));
    EXPECT_FALSE(order().hasOrders(*b));
    EXPECT_EQ(AlbumFixture::albumMasks(*a) + AlbumFixture::albumMasks(*b), 0);
    EXPECT_TRUE(m_album->orders().getImagesInAlbum().isEmpty());
    const QMap<QString, QString> file = AlbumPageFile::openAlbumPage(m_folder + "/1.ap");
    EXPECT_EQ(file.value("LayoutID"), "");
    EXPECT_FALSE(file.contains("NumberOfImages"));
}

TEST_F(AlbumPlacingTest, ClearAllPagesClearsEverySide)
{
    open();
    drop("m1", "1", image("a.jpg"));
    drop("m2", "1", image("b.jpg"));

    // The four sides start out different: m1 and m2 hold an image, m3 is blank and m4 has an
    // opening but no image. All must end without openings.
    m_album->clearAllPages();

    for (const char *matId : {"m1", "m2", "m3", "m4"})
        EXPECT_FALSE(side(matId)->hasOpenings()) << matId;
    EXPECT_TRUE(m_album->orders().getImagesInAlbum().isEmpty());
}

// The album lists the image once for each placement, hence the size of 2 before the trash. A
// single request through the views must clear both openings, unbook both and save both page files.
TEST_F(AlbumPlacingTest, TrashingAnImagePlacedTwiceTakesItOutOfBothOpenings)
{
    open();
    const std::shared_ptr<ImageData> twice = image("a.jpg");
    drop("m2", "1", twice);
    m_user->answer("Duplicate Image", reply(1));
    drop("m1", "1", twice);
    ASSERT_EQ(m_album->orders().getImagesInAlbum().size(), 2);

    TrashGroup trash(m_albums->kit.project.get(), nullptr);
    EXPECT_TRUE(trash.checkAlbumAndOrders(twice));

    EXPECT_EQ(m_user->shownTitled("Trash image and remove orders?").size(), 1u);
    EXPECT_EQ(m_views.calls.filter("removeFromOpenAlbum"),
              QStringList{"removeFromOpenAlbum " + twice->getID()});
    EXPECT_TRUE(side("m1")->getImageTable().empty());
    EXPECT_TRUE(side("m2")->getImageTable().empty());
    EXPECT_FALSE(order().hasOrders(*twice));
    EXPECT_FALSE(twice->isInAlbum());
    EXPECT_TRUE(m_album->orders().getImagesInAlbum().isEmpty());
    EXPECT_TRUE(pageImages(1).isEmpty());
    EXPECT_TRUE(pageImages(2).isEmpty());
}

TEST_F(AlbumPlacingTest, AFailedAlbumRemovalRefusesTheTrash)
{
    open();
    const std::shared_ptr<ImageData> kept = image("a.jpg");
    drop("m2", "1", kept);
    // Without an album to forward to, the views answer with removeAnswer, so the trash check is
    // told that the removal failed and has to return false.
    m_views.album = nullptr;
    m_views.removeAnswer = false;

    TrashGroup trash(m_albums->kit.project.get(), nullptr);
    EXPECT_FALSE(trash.checkAlbumAndOrders(kept));
}

TEST_F(AlbumPlacingTest, ATrashTheAlbumCannotSaveLeavesTheImagesOtherOrderLines)
{
    open();
    const std::shared_ptr<ImageData> kept = image("a.jpg");
    drop("m2", "1", kept);
    // This print is ordered on the image's first crop and not on the album mask, so it is separate
    // from the two 4x6 prints of the placement.
    m_albums->kit.orderPrint(kept, QStringLiteral("8x10"));
    // A folder holds the name of the page file that would no longer name the image.
    ASSERT_TRUE(QFile::remove(m_folder + QStringLiteral("/2.ap")));
    // A folder in place of 2.ap makes writing that file fail, and the folder inside it keeps it
    // from being empty, so it cannot be taken away by a plain removal of an empty folder.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/2.ap/taken")));

    TrashGroup trash(m_albums->kit.project.get(), nullptr);
    // The refusal has to come before the image's remaining order lines are deleted, as the image
    // is not going to the trash after all.
    EXPECT_FALSE(trash.checkAlbumAndOrders(kept));

    // The album let go of the image and of its album prints; the print ordered apart stays.
    EXPECT_TRUE(side("m2")->getImageTable().empty());
    EXPECT_EQ(cropOrderMap(order(), *kept, *m_albums->kit.firstCrop(*kept)),
              (QMap<QString, int>{{QStringLiteral("8x10"), 1}}));
    EXPECT_EQ(AlbumFixture::albumMasks(*kept), 0);
}

TEST_F(AlbumPlacingTest, DroppingACropMaskTakesOnlyItsOpeningOut)
{
    open();
    const std::shared_ptr<ImageData> twice = image("a.jpg");
    drop("m2", "1", twice);
    m_user->answer("Duplicate Image", reply(1));
    drop("m1", "1", twice);

    // The crop mask, and not the image, picks the placement to take out. The same image on m1 has
    // a mask of its own, so it stays there with its 5x7 print, and the image still counts as being
    // in the album.
    m_album->removeCropSetFromAlbum(*side("m2")->getCropSet(at(*side("m2"), "1")));

    EXPECT_TRUE(side("m2")->getImageTable().empty());
    EXPECT_EQ(placed(*side("m1"), "1"), twice);
    EXPECT_EQ(booked(*side("m1"), "1"), (QMap<QString, int>{{"5x7", 1}}));
    EXPECT_TRUE(twice->isInAlbum());
    EXPECT_EQ(AlbumFixture::albumMasks(*twice), 1);
}

} // namespace
} // namespace orvella
