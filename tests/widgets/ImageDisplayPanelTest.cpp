/*
 * Checks how a panel sizes and places its picture. A small subclass returns a fixed raster of
 * known proportions, so the expected sizes can be worked out by hand, and the second test reads
 * pixels from a grab to see where the scaled picture lands. The panel is resized before its
 * display size is asked for, since the fit depends on it.
 */
#include "widgets/ImageDisplayPanel.h"

#include "support/TempHomeTest.h"
#include "image/ImageData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

// A viewer that supplies its own raster, as the compare view does.
class FixedImagePanel : public ImageDisplayPanel
{
public:
    FixedImagePanel(ImageData *record, QImage image)
        : ImageDisplayPanel(record)
        , m_image(std::move(image))
    {}
    QImage getImage() override { return m_image; }
    QSize getImageDimension() override { return m_image.size(); }

private:
    QImage m_image;
};

using ImageDisplayPanelTest = test::TempHomeTest;

TEST_F(ImageDisplayPanelTest, FitsAndZoomsTheImage)
{
    struct Case
    {
        const char *name;
        QSize panel;
        QSize image;
        double zoom;
        QSize expected;
    };
    // A zoom of -1 fits the picture into the panel less 4 pixels each way: 400 - 4 = 396 wide, and
    // 396 / 1.5 = 264 high. A positive zoom scales the raster and cuts fractions, so 151 x 0.5 =
    // 75.5 becomes 75.
    const std::vector<Case> cases = {
        {"landscape 1.5 in 400 x 300", {400, 300}, {150, 100}, -1, {396, 264}},
        {"wide landscape limited by height", {400, 100}, {300, 100}, -1, {288, 96}},
        {"portrait", {400, 300}, {100, 200}, -1, {148, 296}},
        {"square", {400, 300}, {50, 50}, -1, {296, 296}},
        {"tall portrait limited by width", {100, 400}, {100, 300}, -1, {96, 288}},
        {"zoom 2", {400, 300}, {150, 100}, 2, {300, 200}},
        {"zoom truncates", {400, 300}, {151, 101}, 0.5, {75, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageData record("", "a.jpg", "", 0, nullptr);
        // The record is ten times the raster in both directions, with the same proportions; a zoom
        // of 2 still gives 300 x 200, so it works from the raster.
        record.setHighResSize(QSize(c.image.width() * 10, c.image.height() * 10));
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(Qt::red);
        FixedImagePanel panel(&record, image);
        panel.resize(c.panel);
        panel.zoom(c.zoom);
        EXPECT_EQ(panel.getDisplaySize(), c.expected);
        if (c.zoom > 0) {
            EXPECT_EQ(panel.size(), c.expected);
        }
    }
}

TEST_F(ImageDisplayPanelTest, PaintsTheScaledImageCentred)
{
    ImageData record("", "a.jpg", "", 0, nullptr);
    record.setHighResSize(QSize(1500, 1000));
    QImage image(QSize(150, 100), QImage::Format_RGB32);
    image.fill(Qt::red);
    FixedImagePanel panel(&record, image);
    panel.resize(400, 300);
    // The blue background makes the uncovered margin distinct from the red picture.
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    panel.setPalette(palette);

    const QImage shot = panel.grab().toImage();
    // 396 x 264 centred: columns 2..397, rows 18..281.
    EXPECT_EQ(QColor(shot.pixel(2, 18)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(397, 281)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(1, 150)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shot.pixel(200, 17)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shot.pixel(200, 282)), QColor(Qt::blue));
}

} // namespace
} // namespace orvella
