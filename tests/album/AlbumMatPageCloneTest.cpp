/*
 * Checks how a mat side and the full-screen clones made from it stay in step. The fixture builds a
 * side with two openings on a temporary project; createClone then gives a copy at another size,
 * and the tests push changes in from either end. Changes on the side go to the one clone
 * registered with it, while gestures on the clone go back to the side at a point scaled by the two
 * sizes, drags and drops only in the designer. Painting a clone fills a picture cache, and its
 * count shows what was kept or dropped.
 */
#include "album/AlbumMatPageCloneFullScreen.h"

#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumMatPagePanoramaCloneFullScreen.h"
#include "base/settings/DataHome.h"
#include "image/ImageUtils.h"

#include "support/OrderTestProject.h"
#include "support/RecordingAlbumStrip.h"
#include "support/RecordingAlbumViews.h"
#include "support/TempHomeTest.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvella::page_clone_test {
namespace {

using test::rectangleOpening;

// Sides of 1000 x 1000 pixels over a 10 x 10 album: 100 pixels a catalogue unit.
const QSize matSize(1000, 1000);
const QSize albumSize(10, 10);
const QString matKey = QStringLiteral("C1_M1_S1_7");

// Key of opening n: the mat key, an underscore and the number, so location(2) is C1_M1_S1_7_2.
// Layout, image table and rectangles are looked up by this same key, so both the openings and the
// expectations are built from it.
QString location(int n)
{
    return matKey + QLatin1Char('_') + QString::number(n);
}

// Gives each test a fresh project in a temporary home, a strip pointing at that project, and
// helpers to make sides, fill openings and paint.
class AlbumMatPageCloneTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the project path below is built with the base
        // fixture's pathInHome.
        TempHomeTest::SetUp();
        m_kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p1")));
        // The strip gets a plain pointer out of the kit's smart pointer. Members are destroyed in
        // reverse order, so the strip, declared after m_kit, goes before the project does.
        m_strip.project = m_kit->project.get();
    }

    // Two openings side by side: 1 at the left (centre (300, 500)), 2 at the right ((700, 500)).
    std::unique_ptr<AlbumMatPage> newSide()
    {
        // Offsets count from the centre of the mat: -2 units is 200 pixels left of 500, which
        // gives 300. At 2 x 2 units the left opening covers x 200..400 and the right one x
        // 600..800, both y 400..600.
        return std::make_unique<AlbumMatPage>(&m_strip,
                                              AlbumMatLayout({{location(1), rectangleOpening(2, 2, -2, 0)},
                                                              {location(2), rectangleOpening(2, 2, 2, 0)}},
                                                             {}),
                                              matKey,
                                              matSize,
                                              QSize(0, 0),
                                              albumSize,
                                              Qt::black);
    }

    // An image with green square pictures, placed in the opening.
    std::shared_ptr<ImageData> place(AlbumMatPage &side, const QString &locationId, const QString &name)
    {
        std::shared_ptr<ImageData> image = m_kit->addImage(name);
        QImage low(200, 200, QImage::Format_RGB32);
        low.fill(Qt::green);
        // The thumbnail is 100 x 100 and the low-resolution picture 200 x 200, both square, so the
        // whole picture fills a square opening exactly with nothing cut off.
        EXPECT_TRUE(ImageUtils::saveJPEG(low.scaled(100, 100), image->getThumbFile(), 1.0f).ok());
        // The low-resolution picture is stored under the image's ID, with no extension added.
        EXPECT_TRUE(ImageUtils::saveJPEG(low,
                                         DataHome::getLowResDir(pathInHome(QStringLiteral("Orvella/Projects/p1")))
                                             + QLatin1Char('/') + image->getID(),
                                         1.0f)
                        .ok());
        std::shared_ptr<CropSet> crop = m_kit->addCrop(*image, CropSet::PARENT_ALBUM);
        *crop->getCropSetLocation() = QRectF(0, 0, 1, 1);
        // The image goes in first, then its crop mask, then the fitting. The fitting gets the mask
        // as an argument, so it has no need to make one of its own.
        side.addImageData(locationId, image);
        side.addCropSet(crop, *image, locationId);
        side.setImageDimensions(locationId, image, crop);
        return image;
    }

    // Paints into a picture that is thrown away: callers look only at what painting leaves behind
    // in the side, such as the number of cached pictures. The painter is declared after the page,
    // so it is destroyed first, as QPainter requires of its device.
    static void paint(AlbumMatPage &mat)
    {
        QImage page(mat.getMatDimension(), QImage::Format_RGB32);
        QPainter painter(&page);
        mat.paint(painter);
    }

    // Gives access to the cache methods of the concrete clone. A clone of another type makes the
    // cast throw std::bad_cast, which fails the test. The reference is valid only while the caller
    // keeps the shared pointer.
    static AlbumMatPageCloneFullScreen &asClone(const std::shared_ptr<FullScreenClone> &clone)
    {
        return dynamic_cast<AlbumMatPageCloneFullScreen &>(*clone);
    }

    std::unique_ptr<test::OrderTestProject> m_kit;
    test::RecordingAlbumStrip m_strip;
    // Tests switch inDesigner here to say whether the designer is the current view.
    test::RecordingAlbumViews m_views;
};

// One clone size with a point mapped in each direction. The parent is 1000 x 1000 in every case,
// so only the clone's size changes the factors.
struct MappingCase
{
    QSize cloneSize;
    QPoint clonePoint;
    QPoint parentPoint;    // getParentPoint of clonePoint
    QPoint fromParent;     // a parent point ...
    QPoint backInTheClone; // ... and getPointFromParent of it
};

TEST_F(AlbumMatPageCloneTest, PointsMapByTheTwoSizesTruncatedTowardZero)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    // Width and height scale separately. For the 2000 x 500 clone, (100, 50) becomes 100 * 1000 /
    // 2000 = 50 and 50 * 1000 / 500 = 100; back again, y 3 gives 1.5, cut to 1. For 300 x 300, 1
    // becomes 3.33, cut to 3, and 5 becomes 1.5, cut to 1. Rounding to nearest would fail here.
    const MappingCase cases[] = {
        {{500, 500}, {100, 50}, {200, 100}, {201, 101}, {100, 50}},
        {{2000, 500}, {100, 50}, {50, 100}, {51, 3}, {102, 1}},
        {{300, 300}, {1, 1}, {3, 3}, {5, 5}, {1, 1}},
    };
    for (const MappingCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cloneSize.width() << " x " << c.cloneSize.height());
        const std::shared_ptr<FullScreenClone> clone = side->createClone(c.cloneSize, QSize(0, 0));
        EXPECT_EQ(clone->getParentPoint(c.clonePoint), c.parentPoint);
        EXPECT_EQ(clone->getPointFromParent(c.fromParent), c.backInTheClone);
        EXPECT_EQ(&clone->getParentSide(), side.get());
    }
}

TEST_F(AlbumMatPageCloneTest, ASecondRegisteredCloneReplacesTheFirstAndOnlyItIsUpdated)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    // The third argument registers the clone with its side. The clone made without it further down
    // must not push out the registered one.
    const std::shared_ptr<FullScreenClone> first = side->createClone(QSize(500, 500), QSize(0, 0), true);
    const std::shared_ptr<FullScreenClone> second = side->createClone(QSize(500, 500), QSize(0, 0), true);
    const std::shared_ptr<FullScreenClone> unregistered = side->createClone(QSize(500, 500), QSize(0, 0));
    EXPECT_EQ(side->getRegisteredClone(), second);
    int secondRepaints = 0;
    second->setRepaintHandler([&secondRepaints] { ++secondRepaints; });

    place(*side, location(1), QStringLiteral("a.jpg"));
    // (700, 500) is the centre of the right opening, while the image sits in the left one, so
    // highlight and image cannot be mistaken for each other.
    side->dragOverNotify(QPointF(700, 500));

    EXPECT_EQ(second->getCloneSide().getHighlightLocation(), location(2));
    EXPECT_EQ(second->getCloneSide().getImageTable().size(), 1u);
    // On the side the picture covers (200, 400) to (400, 600); at half size that is (100, 200)
    // with sides of 100.
    EXPECT_EQ(second->getCloneSide().getImageRectangles().value(location(1)), QRectF(100, 200, 100, 100));
    // Only the fact of a repaint is checked, not how many there are, so the side may notify more
    // than once for one change.
    EXPECT_GT(secondRepaints, 0);
    // The replaced clone is still alive through its shared pointer, so its empty state shows that
    // it was no longer told, not that it was destroyed.
    for (const auto &stale : {first, unregistered}) {
        EXPECT_TRUE(stale->getCloneSide().getHighlightLocation().isNull());
        EXPECT_TRUE(stale->getCloneSide().getImageTable().empty());
    }
}

TEST_F(AlbumMatPageCloneTest, TheSideTellsItsCloneBackgroundDragStateAndHighlight)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    const std::shared_ptr<FullScreenClone> clone = side->createClone(QSize(500, 500), QSize(0, 0), true);
    AlbumMatPage &shown = clone->getCloneSide();

    side->tellClonesSetBackground(Qt::white);
    EXPECT_EQ(shown.getBackground(), QColor(Qt::white));
    side->setClonesBeingDragged(true);
    EXPECT_TRUE(shown.isBeingDragged());
    side->setClonesStrHighlightLayoutID(location(1));
    EXPECT_EQ(shown.getHighlightLocation(), location(1));
    side->nullClonesStrHighlightLayoutID();
    EXPECT_TRUE(shown.getHighlightLocation().isNull());
    // The end of a drag on the side also clears the dragged state that the clone was given above.
    side->dragDropEnd();
    EXPECT_FALSE(shown.isBeingDragged());
}

TEST_F(AlbumMatPageCloneTest, ARemovalOnTheCloneReachesTheSideAtTheMappedPoint)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    place(*side, location(1), QStringLiteral("a.jpg"));
    place(*side, location(2), QStringLiteral("b.jpg"));
    const std::shared_ptr<FullScreenClone> clone = side->createClone(QSize(500, 500), QSize(0, 0), true);

    // (350, 250) on the clone is (700, 500) on the side: the right opening. Outside the designer too.
    clone->getCloneSide().removeImage(QPointF(350, 250));

    EXPECT_EQ(side->getImageTable().count(location(2)), 0u);
    EXPECT_EQ(side->getImageTable().count(location(1)), 1u);
    EXPECT_EQ(clone->getCloneSide().getImageTable().count(location(2)), 0u) << "told back by the side";
}

TEST_F(AlbumMatPageCloneTest, DragFeedbackAndDropsReachTheSideOnlyInTheDesigner)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    const std::shared_ptr<FullScreenClone> clone = side->createClone(QSize(500, 500), QSize(0, 0), true);
    const std::shared_ptr<ImageData> image = m_kit->addImage(QStringLiteral("c.jpg"));
    // The same gesture runs first outside the designer and then in it. (150, 250) on the clone is
    // (300, 500) on the side, the left opening.
    for (const bool designer : {false, true}) {
        SCOPED_TRACE(designer);
        m_views.inDesigner = designer;
        clone->getCloneSide().dragOverNotify(QPointF(150, 250));
        EXPECT_EQ(side->getHighlightLocation(), designer ? location(1) : QString());
        clone->getCloneSide().dragExitNotify();
        // Checked in both rounds, so the highlight from the designer round has to be taken back by
        // the exit, and nothing is left over for the drop below.
        EXPECT_TRUE(side->getHighlightLocation().isNull());
    }
    // Switched back because the loop ended with the designer on. The drop aims at an opening that
    // is empty, so only the view can be what stops it.
    m_views.inDesigner = false;
    clone->getCloneSide().setImage(image, QPointF(150, 250), QString(), QString());
    EXPECT_TRUE(side->getImageTable().empty()) << "no drop outside the designer";
}

TEST_F(AlbumMatPageCloneTest, AfterDisposePaintingMakesANewCache)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    place(*side, location(1), QStringLiteral("a.jpg"));
    const std::shared_ptr<FullScreenClone> made = side->createClone(QSize(500, 500), QSize(0, 0), true);
    AlbumMatPageCloneFullScreen &clone = asClone(made);

    paint(clone);
    EXPECT_EQ(clone.getCachedPictureCount(), 1u);
    // Disposing empties the cache but leaves the clone usable: the next paint fills it again.
    clone.dispose();
    EXPECT_EQ(clone.getCachedPictureCount(), 0u);
    paint(clone);
    EXPECT_EQ(clone.getCachedPictureCount(), 1u);

    clone.setIsPrintingObject(true);
    // The picture cached by the paint above has to be gone before the last paint, or a count of 0
    // could not show that printing keeps nothing.
    clone.resetBImages();
    paint(clone);
    EXPECT_EQ(clone.getCachedPictureCount(), 0u) << "nothing is kept while printing";
}

TEST_F(AlbumMatPageCloneTest, ASavedCropMaskOrANewImageDropsOnlyThatOpeningsPicture)
{
    const std::unique_ptr<AlbumMatPage> side = newSide();
    const std::shared_ptr<ImageData> first = place(*side, location(1), QStringLiteral("a.jpg"));
    place(*side, location(2), QStringLiteral("b.jpg"));
    const std::shared_ptr<FullScreenClone> made = side->createClone(QSize(500, 500), QSize(0, 0), true);
    AlbumMatPageCloneFullScreen &clone = asClone(made);
    paint(clone);
    ASSERT_EQ(clone.getCachedPictureCount(), 2u);

    // The notification names the image and its mask, and only the left opening holds that image,
    // so one of the two pictures remains.
    side->cropSetSaved(first->getID(), *side->getCropSet(location(1)));
    EXPECT_EQ(clone.getCachedPictureCount(), 1u);
    paint(clone);
    // The paint before this brought the count back to 2; a highlight change must not lower it
    // again.
    side->dragOverNotify(QPointF(300, 500)); // a repaint with nothing changed
    EXPECT_EQ(clone.getCachedPictureCount(), 2u);

    side->removeImage(location(2), false);
    // The count is read after this drag has made the side update its clone; by then the removed
    // image's picture must be out of the cache.
    side->dragOverNotify(QPointF(700, 500));
    EXPECT_EQ(clone.getCachedPictureCount(), 1u);
}

TEST_F(AlbumMatPageCloneTest, ACloneWhoseSideIsGoneStaysShownAndRelaysNothing)
{
    std::unique_ptr<AlbumMatPage> side = newSide();
    place(*side, location(1), QStringLiteral("a.jpg"));
    const std::shared_ptr<FullScreenClone> clone = side->createClone(QSize(500, 500), QSize(0, 0), true);
    // Destroys the side while the clone is still held. From here on the clone must notice that its
    // parent is gone rather than call into it.
    side.reset();

    EXPECT_FALSE(clone->hasParent());
    // With the designer on, the view is no reason to hold the gestures back, so the calls below
    // depend on the missing parent alone.
    m_views.inDesigner = true;
    clone->getCloneSide().removeImage(QPointF(150, 250));
    clone->getCloneSide().dragOverNotify(QPointF(150, 250));
    clone->getCloneSide().clearMatLayout();
    paint(clone->getCloneSide());
    // Neither the removal nor the clearing of the layout touched the clone's own table: the image
    // copied from the side is still there.
    EXPECT_EQ(clone->getCloneSide().getImageTable().size(), 1u);
}

TEST_F(AlbumMatPageCloneTest, APanoramaHalfMakesAPanoramaClone)
{
    // The last argument is the side number, which the clone has to take over.
    AlbumMatPagePanorama half(&m_strip,
                              AlbumMatLayout({{location(1), rectangleOpening(2, 2)}}, {}),
                              matKey,
                              matSize,
                              QSize(0, 0),
                              albumSize,
                              Qt::black,
                              1);
    const std::shared_ptr<FullScreenClone> clone = half.createClone(QSize(500, 500), QSize(0, 0), true);
    // createClone returns the common base type, so the cast is what shows that the half made its
    // own kind of clone.
    auto *panorama = dynamic_cast<AlbumMatPagePanoramaCloneFullScreen *>(clone.get());
    ASSERT_NE(panorama, nullptr);
    EXPECT_EQ(panorama->getSideNumber(), 1);
    EXPECT_EQ(half.getRegisteredClone(), clone);
    EXPECT_EQ(clone->getParentPoint(QPoint(100, 50)), QPoint(200, 100));
}

} // namespace
} // namespace orvella::page_clone_test
