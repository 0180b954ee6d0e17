/*
 * Checks the three pictures an upload makes of an image: the zoom, the low-res copy scaled down
 * from that zoom, and the thumbnail. The rendering tests add a photo with its proxies, create a
 * run for a quality and call its image methods directly, without starting an upload. Preferences
 * are shared state: the low-res size has to be set before a photo is added, since proxies are
 * built then, while watermark and crop are set before the picture is asked for. The later tests
 * also save a crop mask for the event and read it back.
 */
#include "StorefrontUploadFixture.h"

#include "order/Order.h"
#include "storefront/WebAlbumUtils.h"

#include "base/settings/ImagePreferences.h"
#include "support/ImageDifference.h"
#include "support/LogCapture.h"
#include "support/OrderTestProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class UploadStorefrontImagesRenderingTest : public StorefrontUploadFixture
{
protected:
    // Renders with a new run and an empty group name. A failed render is recorded and gives a null
    // image, so the size checks of the callers fail on it and nothing reads a missing value.
    QImage zoomAt(ImageData &image, const QString &quality)
    {
        const auto run = eventRun(QString(), quality);
        const ImageResult<QImage> zoom = run->getZoomImage(image);
        EXPECT_TRUE(zoom.ok()) << zoom.errorMessage().toStdString();
        return zoom.ok() ? zoom.value() : QImage();
    }
};

TEST_F(UploadStorefrontImagesRenderingTest, TheThreeSizesFollowTheQualityAndTheLongestSide)
{
    struct Case
    {
        const char *quality;
        QSize original;
        int lowResSize;
        QSize zoom;
        QSize lowRes;
    };
    // The zoom's longer side is 700 and the low-res copy is 0.6 of it, so 420. For 900 x 600 the
    // short side is 600 x 700 / 900 = 466.7, rounded to 467, and then 467 x 0.6 = 280.2, rounded
    // to 280.
    const Case cases[] = {
        {"best", {4000, 3000}, 1000, {700, 525}, {420, 315}},
        {"better", {4000, 3000}, 1000, {700, 525}, {420, 315}},
        {"Best", {4000, 3000}, 1000, {700, 525}, {420, 315}},
        {"good", {900, 600}, 600, {700, 467}, {420, 280}},
        {"good", {1000, 2000}, 1000, {350, 700}, {210, 420}},
        {"better", {1000, 2000}, 1000, {350, 700}, {210, 420}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.quality) + " " + std::to_string(c.original.width()));
        ImagePreferences::setLowResSize(c.lowResSize);
        // A new name per case gives each one its own original and proxies; with a shared name a
        // later case could meet the files of an earlier one.
        const auto image = addPhoto(QStringLiteral("p%1.jpg").arg(++n), c.original);
        const auto run = eventRun(QString(), QString::fromLatin1(c.quality));
        const ImageResult<QImage> zoom = run->getZoomImage(*image);
        ASSERT_TRUE(zoom.ok()) << zoom.errorMessage().toStdString();
        EXPECT_EQ(zoom.value().size(), c.zoom);
        EXPECT_EQ(run->getLowResAlbumImage(zoom.value()).size(), c.lowRes);
        const ImageResult<QImage> thumb = run->getThumbAlbumImage(*image);
        ASSERT_TRUE(thumb.ok());
        EXPECT_EQ(thumb.value(), image->getThumbImage()) << "crop off: the stored thumbnail as it is";
    }
}

// The higher qualities decode the original at a fraction of its size with the JPEG decoder's own
// scaling; their zoom stays what a whole decode gives, within a level or two.
TEST_F(UploadStorefrontImagesRenderingTest, TheZoomFromAReducedDecodeMatchesTheOneFromTheWholeOriginal)
{
    // With watermark and crop off the zoom is nothing but a scaled original, so it can be compared
    // with plain scaling.
    WebAlbumPreferences::setShowWatermark(false);
    WebAlbumPreferences::setShowCroppedImage(false);
    const QSize size(4000, 3000);
    QImage picture(size, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, size.width(), size.height());
        sky.setColorAt(0, QColor(30, 90, 200));
        sky.setColorAt(1, QColor(240, 200, 120));
        painter.fillRect(picture.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            painter.setBrush(QColor::fromHsv(i * 30, 200, 220));
            painter.setPen(QPen(Qt::black, 6));
            painter.drawEllipse(QPointF(300 + i * 300, 600 + (i % 4) * 600), 260, 180);
        }
    }
    const QString file = photoFile(QStringLiteral("scene.jpg"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(ImageUtils::saveJPEG(picture, file, 0.9f).ok());
    // Repeats what addPhoto does, because that helper would paint its own red and blue picture.
    // updateImages comes last, once the original is on disk and the image belongs to the project.
    auto image = std::make_shared<ImageData>(
        project().getProjectDir(), QStringLiteral("scene.jpg"), file, 5, &project());
    image->setImageID(QStringLiteral("id-scene"));
    project().addImage(image);
    ASSERT_TRUE(image->updateImages().ok());

    // The reference starts from the saved file and not from the painted picture, so JPEG losses
    // are the same on both sides.
    const ImageResult<QImage> whole = ImageUtils::getImage(file);
    ASSERT_TRUE(whole.ok());
    // The better quality is expected to match an intermediate step: 4000 x 3000 shrinks by 0.3 to
    // 1200 x 900 and from there by 700 / 1200 to the zoom. The best quality is compared with a
    // single step from 4000 to 700, a factor of 0.175.
    QImage proxy(1200, 900, whole.value().format());
    {
        QPainter painter(&proxy);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(QTransform::fromScale(0.3, 0.3));
        painter.drawImage(0, 0, whole.value());
    }
    const struct
    {
        const char *quality;
        QImage expected;
    } cases[] = {{"best", ImageUtils::scaleImageHQ(whole.value(), 700.0 / 4000.0)},
                 {"better", ImageUtils::scaleImageHQ(proxy, 700.0 / 1200.0)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quality);
        const QImage zoom = zoomAt(*image, QString::fromLatin1(c.quality));
        ASSERT_EQ(zoom.size(), QSize(700, 525));
        // On average a tenth of a level; only pixels on the sharp outlines, where the scaled
        // decode rings differently, differ by more than 8 levels.
        int beyondEightLevels = 0;
        const QImage a = zoom.convertToFormat(QImage::Format_RGB32);
        const QImage b = c.expected.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))})
                    > 8)
                    ++beyondEightLevels;
            }
        }
        // The mean catches a slight shift of the whole picture, the count a strong error in a few
        // places. The count may reach 700 x 525 / 200 = 1837 pixels, half a percent.
        EXPECT_LE(meanChannelDifference(zoom, c.expected), 0.5);
        EXPECT_LE(beyondEightLevels, a.width() * a.height() / 200);
    }
}

TEST_F(UploadStorefrontImagesRenderingTest, AFailedOriginalFailsTheZoomOfTheHigherQualitiesOnly)
{
    const auto image = addPhoto(QStringLiteral("gone.jpg"), {800, 600});
    // The proxies were built in addPhoto, so only the original is missing. The good quality works
    // from the stored proxy and still succeeds; the other two have to decode the original.
    ASSERT_TRUE(QFile::remove(photoFile(QStringLiteral("gone.jpg"))));
    EXPECT_FALSE(eventRun(QString(), QStringLiteral("better"))->getZoomImage(*image).ok());
    EXPECT_FALSE(eventRun(QString(), QStringLiteral("best"))->getZoomImage(*image).ok());
    EXPECT_TRUE(eventRun(QString(), QStringLiteral("good"))->getZoomImage(*image).ok());
}

TEST_F(UploadStorefrontImagesRenderingTest, ATurnedOriginalComesUprightLikeItsProxy)
{
    const auto image = addPhoto(QStringLiteral("turned.jpg"), {1600, 800}, 1);
    const QImage proxy = image->getLowResImage();
    ASSERT_GT(proxy.height(), proxy.width());
    for (const char *quality : {"better", "best"}) {
        SCOPED_TRACE(quality);
        const QImage zoom = zoomAt(*image, QString::fromLatin1(quality));
        EXPECT_EQ(zoom.size(), QSize(350, 700));
        // A clockwise turn puts the red left half at the top.
        EXPECT_EQ(isRed(zoom.pixel(175, 100)), isRed(proxy.pixel(proxy.width() / 2, proxy.height() / 7)));
        // Both pictures are sampled at matching heights, 100 and 600 of 700 being one seventh and
        // six sevenths, so the proxy's own size does not matter.
        EXPECT_EQ(isBlue(zoom.pixel(175, 600)),
                  isBlue(proxy.pixel(proxy.width() / 2, proxy.height() * 6 / 7)));
        // The comparisons above would also hold if neither picture showed a clear colour; this one
        // demands red or blue near the top.
        EXPECT_TRUE(isRed(zoom.pixel(175, 100)) || isBlue(zoom.pixel(175, 100)));
    }
}

TEST_F(UploadStorefrontImagesRenderingTest, TheProofWatermarkIsOnZoomAndLowResButNeverOnTheThumb)
{
    ImagePreferences::setLowResSize(600);
    const auto image = addPhoto(QStringLiteral("mark.jpg"), {900, 600});
    const auto run = eventRun(QString());
    // One run renders both pictures, so the watermark setting has to be read at each render and
    // not kept from the time the run was made.
    WebAlbumPreferences::setShowWatermark(false);
    const QImage plain = run->getZoomImage(*image).value();
    WebAlbumPreferences::setShowWatermark(true);
    const QImage marked = run->getZoomImage(*image).value();
    ASSERT_EQ(marked.size(), QSize(700, 467));

    // watermarkImage draws into the picture it is given, so it gets a copy and plain stays
    // unmarked for the pixel count.
    QImage expected = plain.copy();
    ASSERT_TRUE(ImageUtils::watermarkImage(expected, QStringLiteral("Proof"), 0.5f, 1.5).ok());
    EXPECT_EQ(marked, expected) << "\"Proof\" at half opacity, its baseline at 467 / 1.5";
    // The text stands on the baseline at y 311: lighter pixels above it, none well below it.
    int changedAbove = 0;
    int changedBelow = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) != plain.pixel(x, y))
                (y <= 311 ? changedAbove : changedBelow) += 1;
        }
    }
    EXPECT_GT(changedAbove, 1000);
    EXPECT_LT(changedBelow, changedAbove / 4) << "only descenders reach below the baseline";
    // Both copies are made with the watermark setting on, so the difference can only come from the
    // zoom passed in.
    EXPECT_NE(run->getLowResAlbumImage(marked), run->getLowResAlbumImage(plain));
    EXPECT_EQ(run->getThumbAlbumImage(*image).value(), image->getThumbImage());
}

TEST_F(UploadStorefrontImagesRenderingTest, SharpeningKeepsFlatAreasEdgesAndAlpha)
{
    QImage flat(20, 10, QImage::Format_RGB32);
    flat.fill(QColor(90, 140, 200));
    EXPECT_EQ(UploadStorefrontImages::sharpenAlbumImage(flat), flat);

    // Format_ARGB32 is not premultiplied, so the red values 40 and 220 stay exact although alpha
    // runs from 50 to 210.
    QImage step(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x)
            step.setPixel(x, y, qRgba(x < 4 ? 40 : 220, 100, 100, 50 + 20 * x));
    }
    const QImage sharp = UploadStorefrontImages::sharpenAlbumImage(step);
    ASSERT_EQ(sharp.format(), step.format());
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(qAlpha(sharp.pixel(x, y)), qAlpha(step.pixel(x, y)));
            if (x == 0 || y == 0 || x == 8 || y == 8) {
                EXPECT_EQ(sharp.pixel(x, y), step.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // Rows of equal pixels: corners and edge neighbours of a column cancel, so the step stays.
    EXPECT_EQ(qRed(sharp.pixel(2, 4)), 40);
    // Columns 5 to 7 all hold 220, as columns 1 to 3 hold 40, so both samples lie one pixel clear
    // of the step between columns 3 and 4.
    EXPECT_EQ(qRed(sharp.pixel(6, 4)), 220);
    // A lone bright edge neighbour adds its single-precision third.
    QImage dot(3, 3, QImage::Format_RGB32);
    dot.fill(qRgb(0, 0, 0));
    dot.setPixel(1, 0, qRgb(90, 90, 90));
    EXPECT_EQ(qRed(UploadStorefrontImages::sharpenAlbumImage(dot).pixel(1, 1)), 30) << "0.33333337 x 90";
}

TEST_F(UploadStorefrontImagesRenderingTest, CropOnWithoutAnOrderedPrintUsesTheOrdersFirstMask)
{
    ImagePreferences::setLowResSize(1000);
    const auto image = addPhoto(QStringLiteral("crop.jpg"), {1500, 1000});
    Order &order = *project().getCurrentOrder();
    const auto ordered = std::make_shared<CropSet>(CropSet::getNewId(),
                                                   std::make_shared<QRectF>(0.0, 0.0, 0.5, 1.0),
                                                   CropSet::CROP_VERTICAL,
                                                   CropSet::PARENT_EDIT_ORDER,
                                                   0.0,
                                                   order.getOrderNumber());
    image->addCropSet(ordered, false);
    const QList<std::shared_ptr<CropSet>> masks = image->getCropSets(order);
    ASSERT_FALSE(masks.isEmpty());
    // The order's first mask stands in until a mask has a quantity; the ordered one then decides.
    ASSERT_EQ(image->getDefaultCropSet(order), masks.first());

    WebAlbumPreferences::setShowCroppedImage(true);
    const auto run = eventRun(QString(), QStringLiteral("better"));
    const std::shared_ptr<CropSet> chosen = image->getDefaultCropSet(order);
    const QImage zoom = run->getZoomImage(*image).value();
    // Sizes are derived from the chosen mask and not fixed: the better zoom follows the crop of
    // the high-res image, while the thumbnail follows the crop of the low-res one.
    const QImage croppedHigh = image->getCroppedHighResImage(*chosen).value();
    EXPECT_EQ(zoom.size(), UploadStorefrontImages::scaleToLongestSide(croppedHigh, 700).size());
    const QImage thumb = run->getThumbAlbumImage(*image).value();
    // With crop on, the thumbnail is made new with 125 as its longer side, where crop off hands
    // out the stored one.
    EXPECT_EQ(std::max(thumb.width(), thumb.height()), 125);
    EXPECT_EQ(thumb.size(),
              UploadStorefrontImages::scaleToLongestSide(image->getCroppedLowResImage(*chosen), 125).size());

    run->saveWebAlbumCropMask(*image, kEvent);
    const IoResult<std::shared_ptr<CropSet>> stored
        = WebAlbumUtils::getWebCropSet(kEvent, *image, project().getProjectDir());
    ASSERT_TRUE(stored.ok()) << stored.errorMessage().toStdString();
    EXPECT_EQ((*stored.value()).toSaveToken(), chosen->toSaveToken());
}

TEST_F(UploadStorefrontImagesRenderingTest, AnOrdered5x7MaskCropsAllThreeSizesAndIsTheStoredOne)
{
    const QString original = photoFile(QStringLiteral("ordered.jpg"));
    QDir().mkpath(QFileInfo(original).absolutePath());
    QImage picture(1500, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(ImageUtils::saveJPEG(picture, original, 0.9f).ok());
    // The 5x7 comes from this project's order setup, so the photo is added here and not through
    // addPhoto, which uses the fixture's project.
    OrderTestProject ordering(pathInHome(QStringLiteral("Orvella/Projects/Ordering")));
    const std::shared_ptr<ImageData> image = ordering.addImage(QStringLiteral("ordered.jpg"), original);
    ASSERT_TRUE(image->updateImages().ok());
    // A second mask, upright, is the one the order has a 5x7 of.
    const std::shared_ptr<CropSet> upright
        = ordering.addCrop(*image, CropSet::PARENT_EDIT_ORDER, CropSet::CROP_VERTICAL);
    ordering.order().updateQty(image, upright, ordering.size(QStringLiteral("5x7")), 1, false);
    ASSERT_EQ(image->getDefaultCropSet(ordering.order()), upright);

    WebAlbumPreferences::setShowCroppedImage(true);
    for (const char *quality : {"good", "better"}) {
        SCOPED_TRACE(quality);
        // Built by hand because eventRun passes the fixture's project, which does not hold this
        // image.
        UploadStorefrontImages run(ordering.project.get(),
                                   QString(),
                                   kEvent,
                                   QStringLiteral("77"),
                                   nullptr,
                                   active,
                                   QString::fromLatin1(quality),
                                   QStringLiteral("donotsharpen"));
        const QImage zoom = run.getZoomImage(*image).value();
        EXPECT_EQ(zoom.height(), 700) << "the upright mask's longer side";
        EXPECT_LT(zoom.width(), zoom.height());
        const QImage lowRes = run.getLowResAlbumImage(zoom);
        EXPECT_EQ(lowRes.height(), 420);
        const QImage thumb = run.getThumbAlbumImage(*image).value();
        EXPECT_EQ(thumb.height(), 125);
        EXPECT_LT(thumb.width(), thumb.height());
        run.saveWebAlbumCropMask(*image, kEvent);
        const IoResult<std::shared_ptr<CropSet>> stored
            = WebAlbumUtils::getWebCropSet(kEvent, *image, ordering.project->getProjectDir());
        ASSERT_TRUE(stored.ok()) << stored.errorMessage().toStdString();
        EXPECT_EQ((*stored.value()).toSaveToken(), upright->toSaveToken());
    }
}

TEST_F(UploadStorefrontImagesRenderingTest, CropOffStoresANewDefaultMaskForTheCurrentOrder)
{
    const auto image = addPhoto(QStringLiteral("plain.jpg"), {1500, 1000});
    WebAlbumPreferences::setShowCroppedImage(false);
    const auto run = eventRun(QString());
    EXPECT_EQ(run->getZoomImage(*image).value().size(), QSize(700, 467));
    run->saveWebAlbumCropMask(*image, kEvent);
    const IoResult<std::shared_ptr<CropSet>> stored
        = WebAlbumUtils::getWebCropSet(kEvent, *image, project().getProjectDir());
    ASSERT_TRUE(stored.ok()) << stored.errorMessage().toStdString();
    const std::shared_ptr<CropSet> expected
        = image->createDefaultCropSet(project().getCurrentOrder()->getOrderNumber());
    // Section 1 onwards drops the text before the first space, which is the id: a token of 12 a b
    // would be compared as a b. The ids differ because the expected mask is created separately.
    EXPECT_EQ((*stored.value()).toSaveToken().section(QLatin1Char(' '), 1),
              expected->toSaveToken().section(QLatin1Char(' '), 1))
        << "the default mask for the order, whatever its new id";
}

} // namespace
} // namespace orvella::test
