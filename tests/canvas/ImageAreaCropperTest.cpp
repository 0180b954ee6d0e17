#include "canvas/ImageAreaCropper.h"

#include "image/CropSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

// A picture shown at 400 x 300 whose crop mask starts at (100, 75) with 200 x 150 pixels.
const QSize kShown(400, 300);

std::shared_ptr<CropSet> areaCropperMask(const QRectF &fractions, double rotation = 0.0)
{
    auto crop = std::make_shared<CropSet>(
        1, std::make_shared<QRectF>(fractions), CropSet::CROP_HORIZONTAL, CropSet::PARENT_COMPOSITE, rotation, -1);
    return crop;
}

class ImageAreaCropperTest : public ::testing::Test
{
protected:
    std::shared_ptr<CropSet> m_crop = areaCropperMask(QRectF(0.25, 0.25, 0.5, 0.5));
    ImageAreaCropper m_cropper{m_crop, QSize(4000, 3000)};

    // A press, drags to each point and the release; answers whether the release warned.
    bool drag(const QPoint &from, std::initializer_list<QPoint> to)
    {
        m_cropper.setStartingPoint(from, kShown);
        for (const QPoint &point : to)
            m_cropper.mouseDragged(point, kShown);
        return m_cropper.endAction();
    }
};

TEST_F(ImageAreaCropperTest, APressPicksTheHandleWithinTenPixelsTheInsideOrNothing)
{
    EXPECT_EQ(m_cropper.getPosition(kShown), QRect(100, 75, 200, 150));
    const struct
    {
        const char *name;
        QPoint press;
        ImageAreaCropper::DragAction action;
    } cases[] = {
        {"9 px right of and below the upper-left corner", {109, 84}, ImageAreaCropper::UPPER_LEFT},
        {"10 px right of the upper-left corner", {110, 84}, ImageAreaCropper::MOVE},
        {"10 px below the upper-left corner", {109, 85}, ImageAreaCropper::MOVE},
        {"on the upper-right corner", {300, 75}, ImageAreaCropper::UPPER_RIGHT},
        {"9 px outside the lower-left corner", {91, 234}, ImageAreaCropper::LOWER_LEFT},
        {"on the lower-right corner", {300, 225}, ImageAreaCropper::LOWER_RIGHT},
        {"10 px outside the upper-left corner", {90, 75}, ImageAreaCropper::NONE},
        {"inside", {200, 150}, ImageAreaCropper::MOVE},
        {"outside", {20, 20}, ImageAreaCropper::NONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_cropper.getDragAction(c.press, kShown), c.action);
    }
}

TEST_F(ImageAreaCropperTest, TheCornersOfATurnedCropAreItsOuterPoints)
{
    EXPECT_EQ(m_cropper.getCorners(kShown),
              (std::array<QPoint, 4>{QPoint(100, 75), QPoint(100, 225), QPoint(300, 75), QPoint(300, 225)}));
    // A turn of 10 degrees keeps each corner on its own side of the centre.
    m_crop->setCropSetRotation(0.1);
    const std::array<QPoint, 4> turned = m_cropper.getCorners(kShown);
    const QPolygon polygon = CropSet::getRotatedCropSetPolygon(QRectF(100, 75, 200, 150), 0.1);
    for (const QPoint &corner : turned)
        EXPECT_TRUE(polygon.contains(corner));
    EXPECT_LT(turned[0].x(), 200);
    EXPECT_LT(turned[0].y(), 150);
    EXPECT_LT(turned[1].x(), 200);
    EXPECT_GT(turned[1].y(), 150);
    EXPECT_GT(turned[2].x(), 200);
    EXPECT_LT(turned[2].y(), 150);
    EXPECT_GT(turned[3].x(), 200);
    EXPECT_GT(turned[3].y(), 150);
}

TEST_F(ImageAreaCropperTest, ACornerDragKeepsTheOppositeCornerAndTheRatio)
{
    // Dragging the upper-left handle 40 px right: the lower-right corner stays at (300, 225).
    EXPECT_TRUE(drag({105, 80}, {{145, 80}})) << "0.4 by 0.4 of the picture is a small crop";
    EXPECT_EQ(m_cropper.getPosition(kShown), QRect(140, 105, 160, 120));
    EXPECT_DOUBLE_EQ(m_crop->getX(), 140.0 / 400);
    EXPECT_DOUBLE_EQ(m_crop->getHeight(), 120.0 / 300);
    // The lower-right handle grows the crop only up to the picture's edge.
    drag({300, 225}, {{500, 225}});
    EXPECT_EQ(m_cropper.getPosition(kShown), QRect(140, 105, 260, 195));
}

TEST_F(ImageAreaCropperTest, ACornerDragBelowFivePixelsKeepsTheLastSize)
{
    drag({100, 75}, {{290, 75}, {298, 75}});
    // 290: 10 x 8 px, still valid; 298 would give 2 px.
    EXPECT_EQ(m_cropper.getPosition(kShown), QRect(290, 217, 10, 8)) << "the last valid size";
}

TEST_F(ImageAreaCropperTest, AMoveStopsAtThePicturesEdges)
{
    drag({200, 150}, {{400, 100}});
    EXPECT_EQ(m_cropper.getPosition(kShown), QRect(200, 25, 200, 150));
    drag({250, 100}, {{0, 400}});
    EXPECT_EQ(m_cropper.getPosition(kShown), QRect(0, 150, 200, 150));
}

TEST_F(ImageAreaCropperTest, APressOutsideDoesNothing)
{
    drag({10, 10}, {{50, 50}});
    EXPECT_EQ(*m_crop->getCropSetLocation(), QRectF(0.25, 0.25, 0.5, 0.5));
}

TEST_F(ImageAreaCropperTest, ACropBelowAQuarterWarnsUntilIgnored)
{
    const struct
    {
        const char *name;
        QRectF crop;
        bool warns;
    } cases[] = {
        {"0.49 x 0.5", QRectF(0.1, 0.1, 0.49, 0.5), true},
        {"0.5 x 0.5", QRectF(0.1, 0.1, 0.5, 0.5), false},
        {"the whole picture", QRectF(0, 0, 1, 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto crop = areaCropperMask(c.crop);
        ImageAreaCropper cropper(crop, QSize(4000, 3000));
        const QPoint inside = cropper.getPosition(kShown).center();
        cropper.setStartingPoint(inside, kShown);
        EXPECT_EQ(cropper.endAction(), c.warns);
        // Ignored for the rest of the session, the same cropper no longer warns.
        cropper.setWarnSmallCrops(false);
        cropper.setStartingPoint(inside, kShown);
        EXPECT_FALSE(cropper.endAction());
    }
    // A release without a press on the crop is no action and never warns.
    ImageAreaCropper small(areaCropperMask(QRectF(0.1, 0.1, 0.2, 0.2)), QSize(4000, 3000));
    small.setStartingPoint({399, 299}, kShown);
    EXPECT_FALSE(small.endAction());
}

} // namespace
} // namespace orvella
