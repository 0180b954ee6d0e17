/*
 * Checks the low-resolution and thumbnail proxies that an image record derives from its original
 * file. The tests paint a picture with a different colour in each quadrant, save it as an
 * original, let a record build or turn its proxies, and then decode the files to compare sizes and
 * corner colours. Around this they check what the record keeps in step with the proxies: its
 * sizes, its event list, its crop masks, its saved XML and its proxy version. Failing reads and
 * writes, cropped and tinted pictures and high-resolution copies are covered as well.
 */
#include "image/ImageData.h"

#include "project/ImageProject.h"
#include "image/CropSet.h"
#include "image/ImageUtils.h"
#include "base/settings/ImagePreferences.h"
#include "base/XmlUtils.h"

#include "image/ImageFileNames.h"
#include "image/ImageProxies.h"
#include "image/ImageRecordFile.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/RecordEvents.h"
#include "support/TempHomeTest.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

// Quadrants of four colours, so that every turn puts a known colour in each corner.
const QRgb kTopLeft = qRgb(220, 30, 30);
const QRgb kTopRight = qRgb(30, 200, 30);
const QRgb kBottomRight = qRgb(30, 30, 220);
const QRgb kBottomLeft = qRgb(240, 240, 240);

// With an odd side the right or bottom quadrants take the extra pixel: a height of 907 splits into
// 453 and 454 rows. No pixel is left unpainted.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, QColor(kTopLeft));
    painter.fillRect(w, 0, width - w, h, QColor(kTopRight));
    painter.fillRect(w, h, width - w, height - h, QColor(kBottomRight));
    painter.fillRect(0, h, w, height - h, QColor(kBottomLeft));
    return image;
}

// The colours near the four corners (a tenth of the way in), clockwise from the top left.
std::array<QRgb, 4> cornerColours(const QImage &image)
{
    // The sample points stay clear of the borders between quadrants, where scaling and JPEG blend
    // colours. For 500 x 333 they are x 50 and 449, y 33 and 299.
    const int x0 = image.width() / 10;
    const int y0 = image.height() / 10;
    const int x1 = image.width() - 1 - x0;
    const int y1 = image.height() - 1 - y0;
    return {image.pixel(x0, y0), image.pixel(x1, y0), image.pixel(x1, y1), image.pixel(x0, y1)};
}

// The tolerance of 12 per channel absorbs the losses of JPEG encoding and scaling, and is far
// smaller than the distance between the four colours. A null image ends only this helper, not the
// test that called it.
void expectCorners(const QImage &image, const std::array<QRgb, 4> &expected)
{
    ASSERT_FALSE(image.isNull());
    const std::array<QRgb, 4> actual = cornerColours(image);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(qRed(actual[i]), qRed(expected[i]), 12);
        EXPECT_NEAR(qGreen(actual[i]), qGreen(expected[i]), 12);
        EXPECT_NEAR(qBlue(actual[i]), qBlue(expected[i]), 12);
    }
}

class CropSetSavedListener : public CropSet::CropSetSavedNotify
{
public:
    // Collects one id per notification, so the list shows how many times a mask was saved as well
    // as for which image.
    void cropSetSaved(const QString &imageId, CropSet &) override { ids << imageId; }
    QStringList ids;
};

class ImageDataProxiesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_project = std::make_unique<ImageProject>(m_folder);
        // The sizes expected below rest on these two values: a long side of 500 for the
        // low-resolution proxy and 160 for the thumbnail. A test that needs others sets them for
        // itself.
        ImagePreferences::setLowResSize(500);
        ImagePreferences::setThumbSize(160);
    }

    // The extension in the name chooses the format. A failed save is reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value, and the path is returned even
    // then.
    QString original(const QString &name, const QImage &image) const
    {
        const QString path = pathInHome(QStringLiteral("photos/") + name);
        QDir().mkpath(pathInHome(QStringLiteral("photos")));
        const ImageStatus saved = ImageUtils::isTIFF(name) ? ImageUtils::saveAsTIFF(image, path)
                                                           : ImageUtils::saveJPEG(image, path, 0.9f);
        EXPECT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
        return path;
    }

    // The file need not exist, which several tests use to work without an original. The id names
    // the proxy files, so two records with the same id in this folder share them. The record gets
    // a plain pointer to the project and has to be gone before the fixture is.
    std::unique_ptr<ImageData> record(const QString &file,
                                      const QString &id = QStringLiteral("41700000000001"))
    {
        auto image = std::make_unique<ImageData>(
            m_folder, QFileInfo(file).fileName(), file, 1700000000000, m_project.get());
        image->setImageID(id);
        return image;
    }

    QString thumbPath(const QString &id) const { return m_folder + QStringLiteral("/thumbs/") + id; }
    QString lowResPath(const QString &id) const { return m_folder + QStringLiteral("/lowres/") + id; }

    // A file that cannot be decoded marks the test as failed and yields a null image, so a
    // caller's size comparison fails instead of the program stopping.
    static QImage decoded(const QString &file)
    {
        const ImageResult<QImage> image = ImageUtils::getImage(file);
        EXPECT_TRUE(image.ok()) << file.toStdString() << " " << image.errorMessage().toStdString();
        return image ? image.value() : QImage();
    }

    QString m_folder;
    std::unique_ptr<ImageProject> m_project;
};

TEST_F(ImageDataProxiesTest, ProxySizesFollowTheFullSizeWhateverTheDecodeScale)
{
    // 1500 x 907 decodes at 6/8 (1125 x 681), which scaled to 500 would give 303 rows, not 302.
    const QString large = original(QStringLiteral("IMG_6001.JPG"), quadrants(6001, 4001));
    const struct
    {
        QString file;
        int lowSide;
        int thumbSide;
        // The switch can change the rounding: 4001 * 160 / 6001 is about 106.7, for which high
        // quality gives a thumbnail of 107 rows and fast scaling one of 106.
        bool fast;
        // The long side is always brought to the configured size, even by enlarging: the 400 x 300
        // original becomes 1000 x 750, and its thumbnail 125 x 94.
        QSize low;
        QSize thumb;
    } cases[] = {
        {large, 1000, 125, true, {1000, 667}, {125, 83}},
        {large, 500, 160, true, {500, 333}, {160, 106}},
        {large, 500, 160, false, {500, 333}, {160, 107}},
        {original("wide.jpg", quadrants(1500, 907)), 500, 160, true, {500, 302}, {160, 97}},
        {original("wide-hq.jpg", quadrants(1500, 907)), 500, 160, false, {500, 302}, {160, 97}},
        {original("tall.jpg", quadrants(907, 1500)), 500, 160, true, {302, 500}, {97, 160}},
        {original("square.jpg", quadrants(1200, 1200)), 500, 160, true, {500, 500}, {160, 160}},
        {original("small.jpg", quadrants(400, 300)), 1000, 125, true, {1000, 750}, {125, 94}},
        {original("scan.tif", quadrants(1500, 907)), 500, 160, true, {500, 302}, {160, 97}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.fast ? " fast" : " high quality"));
        ImagePreferences::setLowResSize(c.lowSide);
        ImagePreferences::setThumbSize(c.thumbSide);
        ImagePreferences::setUseFastScaling(c.fast);
        // A fresh id for each case gives each record its own proxy files, so a proxy left by an
        // earlier case cannot satisfy the checks.
        const QString id = QString::number(++n) + QStringLiteral("1700000000000");
        std::unique_ptr<ImageData> image = record(c.file, id);
        // Marked before the build so that the check for outdated proxies afterwards means
        // something: a build that fails leaves the record outdated after this same call.
        image->markDirty();
        const ImageStatus built = image->updateImages();
        ASSERT_TRUE(built.ok()) << built.errorMessage().toStdString();
        EXPECT_FALSE(ImageProxies(*image).isOutdated());

        const QImage full = decoded(c.file);
        EXPECT_EQ(image->getHighResOriginalSize(), full.size());
        EXPECT_EQ(image->getHighResSize(), full.size());
        EXPECT_EQ(test::sizeEvent(*image), QStringLiteral("size %1 %2").arg(full.width()).arg(full.height()));
        EXPECT_EQ(image->getLowResDimension(), c.low);
        EXPECT_EQ(image->getLowResImageFile(), lowResPath(id));
        EXPECT_EQ(image->getThumbFile(), thumbPath(id));
        // FF D8 opens a JPEG file. The proxies are JPEG even when the original is a TIFF, and
        // their names carry no extension to tell it.
        for (const QString &proxy : {lowResPath(id), thumbPath(id)})
            EXPECT_TRUE(test::contentsOf(proxy).startsWith("\xFF\xD8")) << proxy.toStdString();
        const QImage low = decoded(lowResPath(id));
        EXPECT_EQ(low.size(), c.low);
        EXPECT_EQ(decoded(thumbPath(id)).size(), c.thumb);
        EXPECT_EQ(image->getThumbImage().size(), c.thumb);
        expectCorners(low, {kTopLeft, kTopRight, kBottomRight, kBottomLeft});
    }
}

TEST_F(ImageDataProxiesTest, RecordedTurnsTurnTheProxiesAndSwapTheSize)
{
    const QString file = original(QStringLiteral("IMG_3000.JPG"), quadrants(3000, 2000));
    const struct
    {
        // Net quarter turns, clockwise when positive. Five turns must look like one, since four of
        // them bring the picture back to its start.
        int count;
        QSize highRes;
        QSize low;
        // Listed clockwise from the top left, so one clockwise turn shifts the list by one place:
        // the colour from the bottom left arrives at the top left.
        std::array<QRgb, 4> corners;
    } cases[] = {
        {-1, {2000, 3000}, {333, 500}, {kTopRight, kBottomRight, kBottomLeft, kTopLeft}},
        {1, {2000, 3000}, {333, 500}, {kBottomLeft, kTopLeft, kTopRight, kBottomRight}},
        {2, {3000, 2000}, {500, 333}, {kBottomRight, kBottomLeft, kTopLeft, kTopRight}},
        {5, {2000, 3000}, {333, 500}, {kBottomLeft, kTopLeft, kTopRight, kBottomRight}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        std::unique_ptr<ImageData> image = record(file);
        // Each quarter turn is recorded as an event of its own before the build. The build has to
        // add them up, because the original on disk stays unturned.
        for (int i = 0; i < std::abs(c.count); ++i)
            image->addEvent(QStringLiteral("rotate"),
                            c.count > 0 ? QStringLiteral("90") : QStringLiteral("-90"));
        ASSERT_TRUE(image->updateImages().ok());
        // The original size describes the file and does not change with turns, whereas the
        // high-resolution size has its sides swapped after an odd number of them.
        EXPECT_EQ(image->getHighResOriginalSize(), QSize(3000, 2000));
        EXPECT_EQ(image->getHighResSize(), c.highRes);
        EXPECT_EQ(test::sizeEvent(*image),
                  QStringLiteral("size %1 %2").arg(c.highRes.width()).arg(c.highRes.height()));
        const QImage low = decoded(lowResPath(image->getID()));
        EXPECT_EQ(low.size(), c.low);
        expectCorners(low, c.corners);
        expectCorners(image->getThumbImage(), c.corners);
        // The size event must also have reached the record's file, without a separate call to save
        // it.
        EXPECT_TRUE(test::contentsOf(image->getDataFile())
                        .contains(QStringLiteral("<event>size %1 %2</event>")
                                      .arg(c.highRes.width())
                                      .arg(c.highRes.height())
                                      .toUtf8()));
    }
}

TEST_F(ImageDataProxiesTest, QuarterTurnsTurnTheProxyFilesPixelForPixel)
{
    const QString file = original(QStringLiteral("IMG_0400.JPG"), quadrants(400, 300));
    std::unique_ptr<ImageData> image = record(file);
    ASSERT_TRUE(image->updateImages().ok());
    const QImage thumbBefore = image->getThumbImage();
    const QString id = image->getID();

    // The proxies exist by now, at 500 x 375 and 160 x 120, and this call has to turn both files
    // and the record's size together.
    image->rotateRight();
    EXPECT_EQ(test::rotationCount(*image), 1);
    EXPECT_EQ(image->getHighResSize(), QSize(300, 400));
    EXPECT_EQ(image->getHighResOriginalSize(), QSize(400, 300));
    const QImage thumbAfter = image->getThumbImage();
    ASSERT_EQ(thumbAfter.size(), thumbBefore.size().transposed());
    // The thumbnail moves pixels without resampling: the source's (x, y) lands on (h - 1 - y, x).
    // Both are read back from their files (the record keeps no thumbnail it wrote), so the second
    // JPEG encoding may move a channel by a few steps.
    for (const QPoint p : {QPoint(0, 0), QPoint(159, 0), QPoint(159, 119), QPoint(7, 100), QPoint(70, 50)}) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        // With a thumbnail 120 rows high, the source pixel (7, 100) is looked up at (120 - 1 -
        // 100, 7), that is (19, 7).
        const QRgb after = thumbAfter.pixel(thumbBefore.height() - 1 - p.y(), p.x());
        const QRgb before = thumbBefore.pixel(p);
        EXPECT_NEAR(qRed(after), qRed(before), 6);
        EXPECT_NEAR(qGreen(after), qGreen(before), 6);
        EXPECT_NEAR(qBlue(after), qBlue(before), 6);
    }
    const QImage low = decoded(lowResPath(id));
    EXPECT_EQ(low.size(), QSize(375, 500));
    expectCorners(low, {kBottomLeft, kTopLeft, kTopRight, kBottomRight});
    expectCorners(decoded(thumbPath(id)), {kBottomLeft, kTopLeft, kTopRight, kBottomRight});
    EXPECT_EQ(image->getLowResDimension(), QSize(375, 500));

    image->rotateLeft();
    image->rotateLeft();
    // From one turn clockwise, two to the left end at one turn anticlockwise. The sides therefore
    // stay swapped while the colours sit two corners further on.
    EXPECT_EQ(test::rotationCount(*image), -1);
    EXPECT_EQ(image->getHighResSize(), QSize(300, 400));
    expectCorners(decoded(lowResPath(id)), {kTopRight, kBottomRight, kBottomLeft, kTopLeft});
    expectCorners(decoded(thumbPath(id)), {kTopRight, kBottomRight, kBottomLeft, kTopLeft});
}

TEST_F(ImageDataProxiesTest, QuarterTurnRefitsTheCropMasksAndRewritesTheRecord)
{
    // There is no original and no proxy here, so the masks and the record's file have to be
    // updated without any picture to turn.
    std::unique_ptr<ImageData> image = record(QStringLiteral("/photos/absent.jpg"));
    image->setHighResSize(QSize(3000, 2000));
    // 1200 x 1000 pixels (1.2 : 1) around (0.3, 0.45).
    auto horizontal = std::make_shared<CropSet>(
        std::make_shared<QRectF>(0.1, 0.2, 0.4, 0.5), CropSet::CROP_HORIZONTAL, 1);
    auto square = std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 1, 1), CropSet::CROP_SQUARE, 1);
    // Fits the square to the 3000 x 2000 image first. Its rectangle of fractions covered the whole
    // image until then, which is 3 : 2 in pixels and not square.
    CropSet::resetCropSet(1.0, 1.0, QSizeF(3000, 2000), *square, true);
    image->addCropSet(horizontal);
    image->addCropSet(square);
    CropSetSavedListener listener;
    // Registered only after the masks were added, so that what it collects comes from the turn
    // alone.
    horizontal->addListener(&listener);
    const QPointF centre = horizontal->getCropSetLocation()->center();

    image->rotateRight();
    // Taken off while the listener still exists: it is declared after the mask and therefore
    // destroyed before it.
    horizontal->removeListener(&listener);
    EXPECT_EQ(horizontal->getCropType(), CropSet::CROP_VERTICAL);
    EXPECT_EQ(square->getCropType(), CropSet::CROP_SQUARE);
    // The shape in pixels turns with the image: 1.2 : 1 on 3000 x 2000 becomes 1 : 1.2 on 2000 x
    // 3000.
    EXPECT_NEAR(horizontal->getCropSetAspectRatio(QSize(2000, 3000)), 1 / 1.2, 1e-9);
    EXPECT_NEAR(square->getCropSetAspectRatio(QSize(2000, 3000)), 1.0, 1e-9);
    const QRectF turned = *horizontal->getCropSetLocation();
    // The centre keeps its fractions (0.3, 0.45). The mask does not follow the picture's content,
    // which would have carried the centre to (0.55, 0.3).
    EXPECT_NEAR(turned.center().x(), centre.x(), 1e-9);
    EXPECT_NEAR(turned.center().y(), centre.y(), 1e-9);
    EXPECT_GE(turned.left(), 0);
    // Right and bottom are sums of a position and a length, so a rounding error just above 1 is
    // tolerated.
    EXPECT_LE(turned.right(), 1 + 1e-9);
    EXPECT_GE(turned.top(), 0);
    EXPECT_LE(turned.bottom(), 1 + 1e-9);
    EXPECT_EQ(listener.ids, QStringList{image->getID()});

    // The record is read back from disk to show that the turn itself saved the event, the swapped
    // size and the refitted masks.
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(image->getDataFile());
    ASSERT_TRUE(document.ok());
    IoResult<std::unique_ptr<ImageData>> back
        = ImageRecordFile::fromXml(m_folder, document.value()->document_element(), m_project.get());
    ASSERT_TRUE(back.ok()) << back.errorMessage().toStdString();
    EXPECT_EQ(test::rotationCount(*back.value()), 1);
    EXPECT_EQ(back.value()->getHighResSize(), QSize(2000, 3000));
    ASSERT_EQ(back.value()->getCropSets().size(), 2);
    EXPECT_EQ(back.value()->getCropSets()[0]->toSaveToken(), horizontal->toSaveToken());
}

TEST_F(ImageDataProxiesTest, CompositeImagesAreNeverTurned)
{
    std::unique_ptr<ImageData> image = record(QStringLiteral("/photos/composite.jpg"));
    image->setHighResSize(QSize(300, 200));
    image->setIsCompositeImage(true);
    image->rotateRight();
    image->rotateLeft();
    EXPECT_EQ(test::rotationCount(*image), 0);
    EXPECT_EQ(image->getHighResSize(), QSize(300, 200));
    // An empty folder shows that a refused turn does not write the record either.
    EXPECT_TRUE(test::namesIn(m_folder + QStringLiteral("/ImageData")).isEmpty());
    EXPECT_FALSE(QFile::exists(thumbPath(image->getID())));
}

TEST_F(ImageDataProxiesTest, UnreadableOriginalsFailAndLeaveTheRecordAsItWas)
{
    QByteArray jpeg = test::contentsOf(original(QStringLiteral("whole.jpg"), quadrants(640, 480)));
    const struct
    {
        const char *name;
        // The three inputs break at different points: a real JPEG cut off halfway, JPEG opening
        // bytes followed by text, and bytes without any JPEG opening.
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"truncated.jpg", jpeg.left(jpeg.size() / 2), "corrupt"},
        {"random.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture at all, only noise"), "corrupt"},
        {"noise.jpg", QByteArray(4096, '\x5A'), "corrupt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QStringLiteral("photos/") + c.name, c.bytes);
        std::unique_ptr<ImageData> image = record(file);
        image->markDirty();
        test::LogCapture log;
        const ImageStatus built = image->updateImages();
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(built.failure().kind(), ImageFailure::Kind::InputOutput);
        EXPECT_EQ(built.errorMessage(), QString::fromLatin1(c.message));
        EXPECT_TRUE(ImageProxies(*image).isOutdated());
        // The size stays unset and no proxy path is given out, so a failed build does not leave
        // the record half filled.
        EXPECT_FALSE(image->getHighResSize().has_value());
        EXPECT_TRUE(image->getLowResImageFile().isNull());
    }

    std::unique_ptr<ImageData> missing = record(pathInHome(QStringLiteral("photos/gone.jpg")));
    const ImageStatus built = missing->updateImages();
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.failure().kind(), ImageFailure::Kind::InputOutput);
    // A missing file is the same kind of failure as a damaged one, so only the message tells the
    // two apart.
    EXPECT_NE(built.errorMessage(), QStringLiteral("corrupt"));
}

TEST_F(ImageDataProxiesTest, AFailedProxyWriteIsReported)
{
    const QString file = original(QStringLiteral("IMG_0002.JPG"), quadrants(400, 300));
    std::unique_ptr<ImageData> image = record(file);
    // A plain file where the folder of the low-resolution proxies belongs.
    writeFile(QDir(homePath()).relativeFilePath(m_folder + QStringLiteral("/lowres")), "in the way");
    image->markDirty();
    test::LogCapture log;
    const ImageStatus built = image->updateImages();
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.failure().kind(), ImageFailure::Kind::InputOutput);
    EXPECT_TRUE(ImageProxies(*image).isOutdated());
    EXPECT_NE(log.text().find("COULD NOT WRITE THE PROXY IMAGE"), std::string::npos);
    // The thumbnail is still written, at 160 x 120, after the low-resolution proxy has failed: one
    // failed write does not stop the other.
    EXPECT_EQ(decoded(thumbPath(image->getID())).size(), QSize(160, 120));
}

// Every write of a proxy gives the record a version no record had before, and the pictures it
// wrote are not kept in memory: a grid of ten thousand images caches by that version instead.
TEST_F(ImageDataProxiesTest, EveryProxyWriteGivesANewVersionAndKeepsNoPicture)
{
    const QString file = original(QStringLiteral("IMG_0500.JPG"), quadrants(400, 300));
    const struct
    {
        const char *write;
        std::function<void(ImageData &)> run;
    } cases[] = {
        {"the generator's build", [](ImageData &image) { ASSERT_TRUE(image.updateImages().ok()); }},
        {"a build from a decoded original",
         [&file](ImageData &image) { ASSERT_TRUE(image.updateLowResImages(decoded(file)).ok()); }},
        {"a quarter turn", [](ImageData &image) { image.rotateRight(); }},
        {"the low-resolution rebuild", [](ImageData &image) { ASSERT_TRUE(image.updateLowResImages().ok()); }},
    };
    std::unique_ptr<ImageData> image = record(file);
    // The set starts with the versions of two records that have written nothing yet. They must
    // already differ, or a cache keyed by version would mix up the two images.
    QSet<quint64> seen{ImageProxies(*image).version(),
                       ImageProxies(*record(file, QStringLiteral("41700000000002"))).version()};
    ASSERT_EQ(seen.size(), 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.write);
        // The cases run on one record in sequence, so the quarter turn finds the proxies of the
        // builds before it. An ASSERT inside the function leaves only that function, and the loop
        // goes on.
        c.run(*image);
        EXPECT_FALSE(seen.contains(ImageProxies(*image).version()));
        seen.insert(ImageProxies(*image).version());
        // Read back from the file, not from memory: with the file gone there is no thumbnail.
        const QByteArray written = test::contentsOf(thumbPath(image->getID()));
        ASSERT_FALSE(written.isEmpty());
        ASSERT_TRUE(QFile::remove(thumbPath(image->getID())));
        test::LogCapture log;
        EXPECT_TRUE(image->getThumbImage().isNull());
        // Puts the thumbnail back as it was, so that the next case, such as the quarter turn,
        // starts with both proxy files in place.
        writeFile(QDir(homePath()).relativeFilePath(thumbPath(image->getID())), written);
    }
}

TEST_F(ImageDataProxiesTest, AFailedThumbnailWriteKeepsThePicture)
{
    const QString file = original(QStringLiteral("IMG_0501.JPG"), quadrants(400, 300));
    std::unique_ptr<ImageData> image = record(file);
    // A folder where the thumbnail file belongs.
    ASSERT_TRUE(QDir().mkpath(thumbPath(image->getID())));
    const quint64 before = ImageProxies(*image).version();
    test::LogCapture log;
    ASSERT_FALSE(image->updateLowResImages(decoded(file)).ok());
    // The low-resolution proxy was written (a new version), the thumbnail was not and stays.
    EXPECT_NE(ImageProxies(*image).version(), before);
    EXPECT_EQ(decoded(lowResPath(image->getID())).size(), QSize(500, 375));
    // With a folder at its path the thumbnail cannot be read from disk, so this picture can come
    // only from memory.
    EXPECT_EQ(image->getThumbImage().size(), QSize(160, 120));
}

TEST_F(ImageDataProxiesTest, LowResRebuildFromTheFileKeepsTheOriginalUnturned)
{
    const QString file = original(QStringLiteral("IMG_0003.JPG"), quadrants(1500, 907));
    const struct
    {
        bool fast;
        // Here the fast path does show the decode scale: 681 * 500 / 1125 is about 302.7 and gives
        // 303 rows, while 907 * 500 / 1500 is about 302.3 and gives 302.
        QSize low;
    } cases[] = {{true, {500, 303}}, {false, {500, 302}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fast);
        ImagePreferences::setUseFastScaling(c.fast);
        std::unique_ptr<ImageData> image = record(file);
        // This rebuild, unlike the full build, does not apply recorded turns: the size, the size
        // event and the corners below are those of the unturned file.
        image->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
        ASSERT_TRUE(image->updateLowResImages().ok());
        EXPECT_EQ(image->getHighResSize(), QSize(1500, 907));
        EXPECT_EQ(test::sizeEvent(*image), QStringLiteral("size 1500 907"));
        EXPECT_EQ(image->getLowResDimension(), c.low);
        const QImage low = decoded(lowResPath(image->getID()));
        EXPECT_EQ(low.size(), c.low);
        expectCorners(low, {kTopLeft, kTopRight, kBottomRight, kBottomLeft});
    }

    std::unique_ptr<ImageData> given = record(file, QStringLiteral("9"));
    // A size that no picture here has, so that any overwriting would show. When the picture is
    // passed in, the record keeps its size and gets no size event, and only the proxies follow the
    // picture.
    given->setHighResSize(QSize(1, 1));
    ASSERT_TRUE(given->updateLowResImages(quadrants(907, 1500)).ok());
    EXPECT_EQ(given->getHighResSize(), QSize(1, 1));
    EXPECT_TRUE(test::sizeEvent(*given).isEmpty());
    EXPECT_EQ(decoded(lowResPath(QStringLiteral("9"))).size(), QSize(302, 500));
    EXPECT_EQ(decoded(thumbPath(QStringLiteral("9"))).size(), QSize(97, 160));
}

TEST_F(ImageDataProxiesTest, DerivedPictures)
{
    std::unique_ptr<ImageData> empty = record(QStringLiteral("/photos/none.jpg"));
    const QImage placeholder = empty->getLowResImage(false);
    EXPECT_EQ(placeholder.size(), QSize(160, 120));
    EXPECT_EQ(placeholder.format(), QImage::Format_RGB32);
    EXPECT_EQ(empty->getLowResDimension(), QSize(160, 120));
    EXPECT_TRUE(empty->getCroppedThumbImage().isNull());

    const QString file = original(QStringLiteral("IMG_0004.JPG"), quadrants(400, 300));
    std::unique_ptr<ImageData> image = record(file);
    ASSERT_TRUE(image->updateImages().ok());
    EXPECT_EQ(image->getLowResImageBW().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image->getThumbImageBW().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image->getLowResImageSepia().format(), QImage::Format_RGB888);
    EXPECT_EQ(image->getThumbImageSepia().format(), QImage::Format_RGB888);

    // The left half of the image, kept whole in every proxy.
    auto left = std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 0.5, 1), CropSet::CROP_VERTICAL, 1);
    left->setIsBlackAndWhite(true);
    image->addCropSet(left);
    // Without a mask there is nothing to ask for a tint, so the picture keeps its own format.
    EXPECT_EQ(image->getLowResImageColorized(nullptr).format(), image->getLowResImage().format());
    EXPECT_EQ(image->getLowResImageColorized(left.get()).format(), QImage::Format_Grayscale8);
    // Black and white is switched off first, so that the sepia result does not depend on which of
    // the two flags would win.
    left->setIsBlackAndWhite(false);
    left->setIsSepia(true);
    EXPECT_EQ(image->getLowResImageColorized(left.get()).format(), QImage::Format_RGB888);

    EXPECT_EQ(image->getCroppedLowResImage(*left).size(), QSize(250, 375));
    EXPECT_EQ(image->getCroppedLowResImageColorized(*left).size(), QSize(250, 375));
    // Masks can also be named by their index in the list. The only valid one here is 0, and an
    // index below or above the list gives the whole 500 x 375 picture.
    EXPECT_EQ(image->getCroppedLowResImage(0).size(), QSize(250, 375));
    EXPECT_EQ(image->getCroppedLowResImage(-1).size(), QSize(500, 375));
    EXPECT_EQ(image->getCroppedLowResImage(1).size(), QSize(500, 375));
    EXPECT_EQ(image->getCroppedThumbImage().size(), QSize(80, 120));
    const ImageResult<QImage> high = image->getCroppedHighResImage(*left);
    ASSERT_TRUE(high.ok());
    // The high-resolution crop is measured on the original: half of 400 x 300 is 200 x 300, not
    // half of the enlarged proxy.
    EXPECT_EQ(high->size(), QSize(200, 300));
    expectCorners(high.value(), {kTopLeft, kTopLeft, kBottomLeft, kBottomLeft});

    // The bottom half of the image turned clockwise: its left side shows the original's bottom
    // right quadrant, its right side the top right one.
    image->rotateRight();
    // This mask is not added to the record, as the crop works from the mask passed in. Its
    // fractions refer to the turned image of 300 x 400, hence the 300 x 200 below.
    const CropSet bottom(std::make_shared<QRectF>(0, 0.5, 1, 0.5), CropSet::CROP_HORIZONTAL, 1);
    const ImageResult<QImage> turned = image->getCroppedHighResImage(bottom);
    ASSERT_TRUE(turned.ok());
    EXPECT_EQ(turned->size(), QSize(300, 200));
    expectCorners(turned.value(), {kBottomRight, kTopRight, kTopRight, kBottomRight});

    const QString copies = pathInHome(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(copies));
    ASSERT_TRUE(image->copyHighResFile(copies).ok());
    EXPECT_EQ(test::contentsOf(copies + QStringLiteral("/IMG_0004.JPG")), test::contentsOf(file));
    // A missing original counts as success and creates no file, so an ok result does not prove
    // that a copy exists.
    EXPECT_TRUE(empty->copyHighResFile(copies).ok());
    EXPECT_FALSE(QFile::exists(copies + QStringLiteral("/none.jpg")));

    // The list holds the thumbnail, the low-resolution proxy and the record's XML, in this
    // sequence. The original is not among them.
    EXPECT_EQ(
        image->getFilesToDelete(),
        (QStringList{thumbPath(image->getID()),
                     lowResPath(image->getID()),
                     m_folder + QStringLiteral("/ImageData/") + image->getID() + QStringLiteral(".xml")}));
}

TEST_F(ImageDataProxiesTest, LegacyHighResCopyAppliesTheEventLines)
{
    m_project->setProjectFileVersion(1.2);
    const QString file = original(QStringLiteral("IMG_0005.JPG"), quadrants(400, 300));
    std::unique_ptr<ImageData> image = record(file);
    // No event is added to the record itself, so the turn and the crop can come only from these
    // lines. The crop gives x, y, width and height as fractions of the turned 300 x 400 picture,
    // which leaves its lower half, 300 x 200.
    writeFile(QDir(homePath()).relativeFilePath(ImageFileNames(*image).eventFile()),
              "rotate 90\nsize 300 400\ncrop 0.0 0.5 1.0 0.5\n");
    const ImageResult<QImage> high = image->generateHighResImage();
    ASSERT_TRUE(high.ok()) << high.errorMessage().toStdString();
    EXPECT_EQ(high->size(), QSize(300, 200));
    expectCorners(high.value(), {kBottomRight, kTopRight, kTopRight, kBottomRight});

    const QString out = pathInHome(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    // The result goes into the given folder under the original's file name, with the same turn and
    // crop applied.
    ASSERT_TRUE(image->generateHighRes(out).ok());
    EXPECT_EQ(decoded(out + QStringLiteral("/IMG_0005.JPG")).size(), QSize(300, 200));
}

} // namespace
} // namespace orvella
