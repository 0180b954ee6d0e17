/*
 * Checks a mat side from fitting a picture to saving its page, on mats where one catalogue unit is
 * 100 pixels. Sides are built either empty from a layout or from the entries of a page file;
 * images and crop masks are then added, and the tests read back rectangles, tables, painted pixels
 * and the rewritten file. A recording strip stands in for the surroundings: it supplies the order
 * size, default mats and page file paths, and it counts repaints and label updates. Panorama
 * halves and a full-screen clone are checked for sharing one picture across different pixel sizes
 * and offsets.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumMatPageCloneFullScreen.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageFile.h"
#include "base/settings/DataHome.h"
#include "image/ImageUtils.h"

#include "support/LogCapture.h"
#include "support/OrderTestProject.h"
#include "support/RecordingAlbumStrip.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using Attributes = AlbumCompany::Attributes;

using test::rectangleOpening;

// Mats of 1000 x 1000 pixels over a 10 x 10 album: 100 pixels a catalogue unit, centre (500, 500).
const QSize matSize(1000, 1000);
const QSize albumSize(10, 10);
const QString matKey = QStringLiteral("C1_M1_S1_7");

// Builds the key that ties a layout opening to its image, crop mask and rectangle: the mat key, an
// underscore and the opening number, as in C1_M1_S1_7_1.
QString location(int n)
{
    return matKey + QLatin1Char('_') + QString::number(n);
}

// Gives each test its own project on disk and a strip that points to it, with helpers for images,
// crop masks, sides and page files.
class AlbumMatPageTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p1")));
        m_strip.project = m_kit->project.get();
        // The catalogue entry that the tool tips read: their "Mat ID: 105" comes from here, not
        // from the mat key.
        m_strip.catalogue.addModelSizeMat(matKey, {{QStringLiteral("ID"), QStringLiteral("105")}});
    }

    // An image whose thumbnail is a plain picture of that size and colour, with one crop mask.
    std::shared_ptr<ImageData> imageWithThumb(const QString &name, QSize thumb, const QColor &colour = Qt::red)
    {
        std::shared_ptr<ImageData> image = m_kit->addImage(name);
        QImage picture(thumb, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, image->getThumbFile(), 1.0f).ok());
        return image;
    }

    // Adds an album crop mask to the image and sets its area. The rectangle is in fractions of the
    // whole image, so {0.5, 0.5, 0.5, 0.5} is the lower right quarter whatever the pixel size.
    std::shared_ptr<CropSet> cropOf(ImageData &image, const QRectF &rect)
    {
        std::shared_ptr<CropSet> crop = m_kit->addCrop(image, CropSet::PARENT_ALBUM);
        *crop->getCropSetLocation() = rect;
        return crop;
    }

    // A side with no images yet, built from the openings alone. It has no mat offset, so an
    // opening without an offset of its own is centred on (500, 500).
    std::unique_ptr<AlbumMatPage> newSide(const AlbumCompany::Table &openings, const QColor &background = Qt::black)
    {
        return std::make_unique<AlbumMatPage>(&m_strip, AlbumMatLayout(openings, {}), matKey, matSize, QSize(0, 0),
                                              albumSize, background);
    }

    // Only builds the path. Tests that let a side write its file without calling writePage first
    // have to create the folder themselves.
    QString pagePath(int n) const
    {
        return pathInHome(QStringLiteral("Orvella/Projects/p1/Albums/1/%1.ap").arg(n));
    }

    // A page file of the given images, each (image id, location, crop id).
    QString writePage(int n, const QString &matId, const QList<AlbumPageFile::Image> &images,
                      const QString &opposite = QString())
    {
        // The folder is created first because a new project may not have this album folder yet,
        // and the file could not be opened for writing without it.
        QDir().mkpath(QFileInfo(pagePath(n)).absolutePath());
        EXPECT_TRUE(AlbumPageFile::writeAlbumPage(pagePath(n), {matId, matKey, opposite, images}).ok());
        return pagePath(n);
    }

    // Declared before the strip, which points into this project, so that the strip is destroyed
    // first.
    std::unique_ptr<test::OrderTestProject> m_kit;
    test::RecordingAlbumStrip m_strip;
};

// One fitting example: an opening, a thumbnail and a crop, with the rectangle the whole picture
// must get. The rectangle may start left of or above the opening, since the parts outside the crop
// hang over its edges.
struct FitCase
{
    const char *name;
    double openingWidth; // catalogue units: 100 pixels each
    double openingHeight;
    QSize thumb;
    QRectF crop;
    QRectF expected; // relative to the opening's top left corner
};

// Adds the parameter to the common fixture, so each case runs with a fresh project and strip.
class AlbumMatPageFitTest : public AlbumMatPageTest, public ::testing::WithParamInterface<FitCase>
{
};

// The picture is scaled by the larger of the two factors that make the crop as wide and as high as
// the opening, then moved so that the centre of the crop meets the centre of the opening. What is
// too much on one axis hangs over equally on both sides.
TEST_P(AlbumMatPageFitTest, TheCropCoversTheOpeningCentredOnIt)
{
    const FitCase &c = GetParam();
    std::unique_ptr<AlbumMatPage> side
        = newSide({{location(1), rectangleOpening(c.openingWidth, c.openingHeight)}});
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("a.jpg"), c.thumb);
    const std::shared_ptr<CropSet> crop = cropOf(*image, c.crop);

    // The image is not added to the side first: the fitting alone is enough to fill in the
    // rectangle.
    side->setImageDimensions(location(1), image, crop);

    const QRectF bounds = side->getOpeningShapes().value(location(1)).boundingRect();
    const QRectF rect = side->getImageRectangles().value(location(1));
    // Measured from the opening's corner, so the expected values do not depend on where the
    // opening lies on the mat.
    EXPECT_DOUBLE_EQ(rect.x() - bounds.x(), c.expected.x());
    EXPECT_DOUBLE_EQ(rect.y() - bounds.y(), c.expected.y());
    EXPECT_DOUBLE_EQ(rect.width(), c.expected.width());
    EXPECT_DOUBLE_EQ(rect.height(), c.expected.height());
}

// In the second case the crop is 100 x 100 of a 200 x 100 thumbnail and the opening 80 x 100: the
// factor is max(0.8, 1) = 1, the crop's centre is at x 100 and the opening's at 40, so x is 40 -
// 100 = -60. In the last case a 50 x 50 crop fills 100 x 100 at factor 2; its centre, then at 150,
// moves to 50, which gives -100.
INSTANTIATE_TEST_SUITE_P(
    Openings, AlbumMatPageFitTest,
    ::testing::Values(
        FitCase{"WideImageInATallOpening", 0.8, 1.0, {150, 100}, {0, 0, 1, 1}, {-35, 0, 150, 100}},
        FitCase{"HalfCropOfAWideImage", 0.8, 1.0, {200, 100}, {0.25, 0, 0.5, 1}, {-60, 0, 200, 100}},
        FitCase{"SquareImageInAWideOpening", 2.0, 1.0, {100, 100}, {0, 0, 1, 1}, {0, -50, 200, 200}},
        FitCase{"LowerRightQuarter", 1.0, 1.0, {100, 100}, {0.5, 0.5, 0.5, 0.5}, {-100, -100, 200, 200}}),
    [](const auto &param) { return std::string(param.param.name); });

// Without a mask the side asks the strip for the ordered size and makes a mask of those
// proportions; if there is no size, the opening's own are used. An 8x10 print gives 8 / 10 = 0.8,
// and the 2 x 3 opening gives 2 / 3.
TEST_F(AlbumMatPageTest, FittingWithoutACropMaskMakesOneOfThePrintsProportions)
{
    const struct
    {
        const char *name;
        QString orderSize;
        double ratio;
    } cases[] = {
        {"the ordered size", QStringLiteral("8x10"), 0.8},
        {"no size chosen yet: the opening's own", QString(), 2.0 / 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_strip.orderSize = c.orderSize;
        std::unique_ptr<AlbumMatPage> side = newSide({{location(1), rectangleOpening(2, 3)}});
        const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("b.jpg"), QSize(150, 100));
        // The image may already have masks of its own, so the test compares counts instead of
        // expecting a fixed number.
        const qsizetype before = image->getCropSets().size();

        side->setImageDimensions(location(1), image);

        ASSERT_EQ(image->getCropSets().size(), before + 1);
        const std::shared_ptr<CropSet> made = image->getCropSets().last();
        EXPECT_EQ(made->getParent(), CropSet::PARENT_ALBUM);
        // The mask's area is in fractions, so its proportions only mean something together with
        // the image's real size. The tolerance leaves room for rounding.
        EXPECT_NEAR(made->getCropSetAspectRatio(image->loadDefaultHighResDim()), c.ratio, 0.01);
        // The mask's ID is noted for the opening at once, but getCropSet finds the mask only when
        // the opening also has an image, as the next check shows.
        EXPECT_EQ(side->getCropSetTable().value(location(1)), made->getId());
        EXPECT_EQ(side->getCropSet(location(1)), nullptr) << "the opening holds no image yet";
        EXPECT_TRUE(side->getImageRectangles().contains(location(1)));
        // The question put to the strip carries the opening's size, the mat ID and the location,
        // so a size can be chosen for this very opening.
        EXPECT_TRUE(m_strip.orderSizeQuestions.contains(QStringLiteral("2x3 ") + side->getMatID()
                                                        + QLatin1Char(' ') + location(1)));
        // Asked again, the opening's crop mask is the one it already has.
        side->addImageData(location(1), image);
        side->setImageDimensions(location(1), image);
        EXPECT_EQ(image->getCropSets().size(), before + 1);
        EXPECT_EQ(side->getCropSet(location(1)), made);
    }
}

TEST_F(AlbumMatPageTest, OverlappingOpeningsBelongToTheLaterOne)
{
    // Opening 1 spans x 400..600, opening 2 x 550..750; both y 450..550.
    std::unique_ptr<AlbumMatPage> side
        = newSide({{location(1), rectangleOpening(2, 1)}, {location(2), rectangleOpening(2, 1, 1.5, 0)}});
    // x 575 lies in both openings and must go to the second, while 450 and 700 lie in one each.
    // (500, 300) is above both and gives a null string, which isOverShape turns into false.
    const struct
    {
        QPointF point;
        QString expected;
    } cases[] = {
        {{575, 500}, location(2)},
        {{450, 500}, location(1)},
        {{700, 500}, location(2)},
        {{500, 300}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point.x());
        EXPECT_EQ(side->overShape(c.point), c.expected);
        EXPECT_EQ(side->isOverShape(c.point), !c.expected.isNull());
    }
}

TEST_F(AlbumMatPageTest, ToolTipsNameTheSideAndItsMatOrTheImageUnderThePoint)
{
    // The first opening covers 400..600 on both axes and gets the image; the second covers
    // 750..850 and stays empty.
    std::unique_ptr<AlbumMatPage> side
        = newSide({{location(1), rectangleOpening(2, 2)}, {location(2), rectangleOpening(1, 1, 3, 3)}});
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("bride.jpg"), QSize(100, 100));
    side->addImageData(location(1), image);

    // No index has been set yet, so nothing stands before the blank.
    EXPECT_EQ(side->getToolTipText(), QStringLiteral(" Mat ID: 105"));
    side->setMatIndex(3);
    // Zero and negative indexes are ignored: the side keeps the 3 set before.
    side->setMatIndex(0);
    side->setMatIndex(-2);
    EXPECT_EQ(side->getToolTipText(), QStringLiteral("#3 Mat ID: 105"));
    EXPECT_EQ(side->getToolTipText(QPointF(800, 800)), QStringLiteral("#3 Mat ID: 105")) << "empty opening";
    EXPECT_EQ(side->getToolTipText(QPointF(500, 500)), QStringLiteral("bride.jpg"));
    EXPECT_EQ(side->getToolTipText(QPointF(10, 10)), QStringLiteral("#3 Mat ID: 105"));

    std::unique_ptr<AlbumMatPage> bare = std::make_unique<AlbumMatPage>(
        &m_strip, AlbumMatLayout(), QString(), matSize, QSize(0, 0), albumSize, Qt::black);
    EXPECT_EQ(bare->getToolTipText(), QStringLiteral(""));
    // A null QString compares equal to an empty one, so the check above cannot tell them apart; a
    // side without a mat must give the empty, non-null text.
    EXPECT_FALSE(bare->getToolTipText().isNull());
}

TEST_F(AlbumMatPageTest, HighlightsAreDarkGrayOnlyOnAGrayMat)
{
    // The choice depends on the exact background colour. Gray needs the darker highlight because
    // the usual one is gray as well and would not show.
    EXPECT_EQ(newSide({}, Qt::gray)->getHighlightColor(), QColor(Qt::darkGray));
    EXPECT_EQ(newSide({}, Qt::black)->getHighlightColor(), QColor(Qt::gray));
    EXPECT_EQ(newSide({}, Qt::white)->getHighlightColor(), QColor(Qt::gray));
}

// The default mats are keyed by the number of images they hold, and the side looks up its own
// count plus one: empty it gets entry 1, with one image entry 2, with two it finds no entry 3 and
// returns nothing.
TEST_F(AlbumMatPageTest, TheDefaultMatIsTheOneForOneMoreImage)
{
    auto defaults = std::make_shared<AlbumStrip::DefaultMats>();
    defaults->insert(1, {QStringLiteral("C1_M1_S1_1"), AlbumMatLayout()});
    defaults->insert(2, {QStringLiteral("C1_M1_S1_2"), AlbumMatLayout()});
    m_strip.defaultMats = defaults;
    std::unique_ptr<AlbumMatPage> side = newSide({{location(1), rectangleOpening(2, 2)}});
    // The strip's mats alone are not enough: the side knows of none until setDefaultMats is
    // called.
    EXPECT_FALSE(side->getDefaultMat().has_value());

    side->setDefaultMats(nullptr); // the strip's
    ASSERT_TRUE(side->getDefaultMat().has_value());
    EXPECT_EQ(side->getDefaultMat()->matId, QStringLiteral("C1_M1_S1_1"));
    side->addImageData(location(1), imageWithThumb(QStringLiteral("c.jpg"), QSize(10, 10)));
    EXPECT_EQ(side->getDefaultMat()->matId, QStringLiteral("C1_M1_S1_2"));
    // The layout has no second opening, yet the image still counts: the number comes from the
    // image table, not from the openings.
    side->addImageData(location(2), imageWithThumb(QStringLiteral("d.jpg"), QSize(10, 10)));
    EXPECT_FALSE(side->getDefaultMat().has_value());
}

// Loads a page whose middle entry cannot be resolved, once for a lost image and once for a lost
// mask, each with the order check on and off. In all four runs the entry is left out and logged;
// only with the check on is the file rewritten and the first image marked as in the album.
TEST_F(AlbumMatPageTest, ALoadedSideLeavesOutWhatNoLongerExistsAndRewritesItsFileWithTheOrderCheckOn)
{
    const std::shared_ptr<ImageData> first = imageWithThumb(QStringLiteral("one.jpg"), QSize(150, 100));
    const std::shared_ptr<ImageData> third = imageWithThumb(QStringLiteral("three.jpg"), QSize(150, 100));
    const std::shared_ptr<CropSet> firstCrop = cropOf(*first, {0, 0, 1, 1});
    const std::shared_ptr<CropSet> thirdCrop = cropOf(*third, {0, 0, 1, 1});
    const AlbumCompany::Table openings = {{location(1), rectangleOpening(1, 1, -2)},
                                          {location(2), rectangleOpening(1, 1)},
                                          {location(3), rectangleOpening(1, 1, 2)}};

    const struct
    {
        const char *name;
        AlbumPageFile::Image missing;
    } cases[] = {
        {"an image gone from the project", {QStringLiteral("id-gone"), location(2), 77, {}}},
        {"a crop mask gone from its image", {first->getID(), location(2), 78, {}}},
    };
    for (const bool orderCheck : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (orderCheck ? " with the order check" : " without"));
            m_strip.orderCheck = orderCheck;
            // The images and the strip are shared by all four runs, so marks left by one run would
            // otherwise satisfy the checks of the next.
            m_strip.imagesInAlbum.clear();
            first->setInAlbum(false);
            third->setInAlbum(false);
            const QString file = writePage(1, QStringLiteral("42"),
                                           {{first->getID(), location(1), firstCrop->getId(), {}},
                                            c.missing,
                                            {third->getID(), location(3), thirdCrop->getId(), {}}});
            // The rewriting happens while the side is being built, so the strip must know the file
            // for mat 42 before that.
            m_strip.pageFiles.insert(QStringLiteral("42"), file);
            const QByteArray before = test::fileBytes(file);

            // Must exist before the side does, because the message is logged during construction.
            test::LogCapture log;
            AlbumMatPage side(&m_strip, QStringLiteral("42"), AlbumMatLayout(openings, {}), matSize, QSize(0, 0),
                              albumSize, AlbumPageFile::openAlbumPage(file), Qt::black);

            EXPECT_EQ(side.getImageTable().size(), 2u);
            EXPECT_EQ(side.getImageTable().count(location(2)), 0u);
            EXPECT_EQ(side.getCropSet(location(1)), firstCrop);
            EXPECT_EQ(side.getCropSet(location(3)), thirdCrop);
            // The entries are taken from last to first, so the third image is reported before the
            // first one. The rewritten file below keeps this reversed order.
            EXPECT_EQ(m_strip.imagesInAlbum, (QStringList{third->getID(), first->getID()}));
            EXPECT_NE(log.text().find("REMOVING IMAGE FROM ALBUM BECUASE CROPSET DOES NOT EXIST !!! YOU MIGHT WANT TO "
                                      "CHECK ALBUM MAT PAGE LN ~187 \nIMAGE :"
                                      + c.missing.imageId.toStdString() + " crop id "
                                      + std::to_string(c.missing.cropSetId) + "\n"),
                      std::string::npos)
                << log.text();
            // The file is read from disk again, since the map given to the constructor still holds
            // the old entries.
            const QMap<QString, QString> reread = AlbumPageFile::openAlbumPage(file);
            if (orderCheck) {
                EXPECT_EQ(reread.value(QStringLiteral("NumberOfImages")), QStringLiteral("2"));
                EXPECT_EQ(reread.value(QStringLiteral("MatImageName0")), third->getID());
                EXPECT_EQ(reread.value(QStringLiteral("MatImageName1")), first->getID());
                EXPECT_TRUE(first->isInAlbum());
            } else {
                // Bytes are compared rather than values, so even a rewrite with the same content
                // but another layout would show.
                EXPECT_EQ(test::fileBytes(file), before);
                EXPECT_FALSE(first->isInAlbum());
                EXPECT_FALSE(third->isInAlbum());
            }
        }
    }
}

// The project holds the image under " 17" while the page file says "17". The side has to find the
// image all the same instead of dropping the entry as missing.
TEST_F(AlbumMatPageTest, AnIdThatLostItsLeadingBlankIsFoundWithIt)
{
    auto image = std::make_shared<ImageData>(pathInHome(QStringLiteral("Orvella/Projects/p1")),
                                             QStringLiteral("blank.jpg"), QString(), 1, m_kit->project.get());
    // The ID is set by hand, blank included, and the image added to the project directly, so the
    // test controls the exact string the lookup has to match.
    image->setImageID(QStringLiteral(" 17"));
    m_kit->project->addImage(image, false);
    const std::shared_ptr<CropSet> crop = cropOf(*image, {0, 0, 1, 1});
    const QString file = writePage(1, QStringLiteral("7"), {{QStringLiteral("17"), location(1), crop->getId(), {}}});

    AlbumMatPage side(&m_strip,
                      QStringLiteral("7"),
                      AlbumMatLayout({{location(1), rectangleOpening(1, 1)}}, {}),
                      matSize,
                      QSize(0, 0),
                      albumSize,
                      AlbumPageFile::openAlbumPage(file),
                      Qt::black);
    ASSERT_EQ(side.getImageTable().size(), 1u);
    // Compares the pointer: the side must hold the project's own image object, not another one
    // with a similar ID.
    EXPECT_EQ(side.getImageTable().at(location(1)), image);
}

TEST_F(AlbumMatPageTest, ASavedCropMaskIsFittedAgainAndTheSideWritten)
{
    std::unique_ptr<AlbumMatPage> side = newSide({{location(1), rectangleOpening(1, 1)}});
    // The strip is told where this mat's page belongs, and the folder is made, but no file exists
    // yet: it appears only when the side saves itself.
    m_strip.pageFiles.insert(side->getMatID(), pagePath(3));
    QDir().mkpath(QFileInfo(pagePath(3)).absolutePath());
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("e.jpg"), QSize(100, 100));
    const std::shared_ptr<CropSet> crop = cropOf(*image, {0, 0, 1, 1});
    side->addImageData(location(1), image);
    side->addCropSet(crop, *image, location(1));
    side->setImageDimensions(location(1), image, crop);
    EXPECT_EQ(side->getImageRectangles().value(location(1)), QRectF(450, 450, 100, 100));

    *crop->getCropSetLocation() = QRectF(0.5, 0.5, 0.5, 0.5);
    // The saving is announced on the mask, not on the side, so this also checks that the side
    // listens to the masks it holds.
    crop->cropSetSaved(image->getID());

    // The lower right quarter is 50 x 50 of the thumbnail and fills 100 x 100 at factor 2. Its
    // centre, at 150 in the enlarged picture, lands on 500, so the picture starts at 350 with
    // sides of 200.
    EXPECT_EQ(side->getImageRectangles().value(location(1)), QRectF(350, 350, 200, 200));
    EXPECT_EQ(m_strip.pageRepaints, 1);
    // Widths are written as text with one decimal here, so the expected value is "200.0" and not
    // "200".
    EXPECT_EQ(AlbumPageFile::openAlbumPage(pagePath(3)).value(QStringLiteral("ImageW0")), QStringLiteral("200.0"));
    // The mask outlives the side, so a listener still registered for the destroyed side would be
    // called on the next line.
    side.reset();
    crop->cropSetSaved(image->getID()); // a side gone listens no more
}

// Puts three kinds of opening on one mat and reads single pixels: a filled one in the middle, a
// highlighted empty one on the left and a bordered empty one on the right.
TEST_F(AlbumMatPageTest, PaintsImagesClippedToTheirOpeningsAndEmptyOpeningsLightGray)
{
    Attributes bordered = rectangleOpening(1, 1, 3, 0);
    bordered.insert(QStringLiteral("DrawLayoutBorder"), QStringLiteral("true"));
    std::unique_ptr<AlbumMatPage> side = newSide({{location(1), rectangleOpening(1, 2)},
                                                  {location(2), rectangleOpening(1, 1, -3)},
                                                  {location(3), bordered}});
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("f.jpg"), QSize(100, 100), Qt::red);
    const std::shared_ptr<CropSet> crop = cropOf(*image, {0, 0, 1, 1});
    side->addImageData(location(1), image);
    side->addCropSet(crop, *image, location(1));
    side->setImageDimensions(location(1), image, crop);
    side->setHighlightLocation(location(2));

    // The picture starts with undefined content, so the black pixels found below were painted as
    // background by the side itself.
    QImage picture(matSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    side->paint(painter);
    painter.end();

    // JPEG does not keep colours exactly, so pixels that come from the thumbnail get a tolerance.
    // Directly painted colours are compared exactly.
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12
               && std::abs(a.blue() - b.blue()) < 12;
    };
    // The square picture covers the 100 x 200 opening, 50 pixels on each side clipped away.
    EXPECT_TRUE(near(picture.pixelColor(500, 500), Qt::red));
    // Just inside the upper left corner of the opening, which covers x 450..550 and y 400..600.
    // The next check, at x 420, is inside the picture's rectangle but outside the opening, so it
    // must show the mat.
    EXPECT_TRUE(near(picture.pixelColor(455, 405), Qt::red));
    EXPECT_EQ(picture.pixelColor(420, 500), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(200, 500), side->getHighlightColor());  // highlighted, empty
    EXPECT_EQ(picture.pixelColor(200, 450), QColor(Qt::yellow));         // its outline
    EXPECT_EQ(picture.pixelColor(800, 500), QColor(Qt::lightGray));      // bordered, empty
    EXPECT_EQ(picture.pixelColor(750, 500), QColor(Qt::black));          // its border

    // A black-and-white crop shows the picture in gray.
    crop->setIsBlackAndWhite(true);
    // The same side is painted a second time with no new fitting: the black-and-white setting must
    // take effect from the mask at painting time.
    QImage gray(matSize, QImage::Format_RGB32);
    QPainter grayPainter(&gray);
    side->paint(grayPainter);
    grayPainter.end();
    const QColor shown = gray.pixelColor(500, 500);
    // Gray means nearly equal channels. How bright the gray is stays open.
    EXPECT_LT(std::abs(shown.red() - shown.green()), 4);
    EXPECT_LT(std::abs(shown.red() - shown.blue()), 4);
}

// Only the first half's file exists at the start. Building the left half from it also makes the
// right half, with the same image and mask, the ID named as opposite, side number 2 and the
// mirrored offset; saving both then gives two files that point at each other.
TEST_F(AlbumMatPageTest, APanoramaIsReadFromItsFirstFileAndWritesBothNamingEachOther)
{
    // A spread of two 500 x 1000 halves over a 10 x 10 album; the opening straddles the fold.
    const QSize half(500, 1000);
    const AlbumCompany::Table openings = {{location(1), rectangleOpening(4, 2)}};
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("wide.jpg"), QSize(200, 100));
    const std::shared_ptr<CropSet> crop = cropOf(*image, {0, 0, 1, 1});
    const QString first = writePage(5, QStringLiteral("501"), {{image->getID(), location(1), crop->getId(), {}}},
                                    QStringLiteral("601"));
    m_strip.pageFiles.insert(QStringLiteral("501"), first);
    // The path for 601 is known but nothing has been written there, so the right half's content
    // must come from the file of 501.
    m_strip.pageFiles.insert(QStringLiteral("601"), pagePath(6));

    // The offset moves the middle of the spread from the half's own centre: 250 + 250 = 500, its
    // right edge. For the other half 250 - 250 = 0 is its left edge, so the two meet at the fold.
    AlbumMatPagePanorama left(&m_strip, QStringLiteral("501"), AlbumMatLayout(openings, {}), half, QSize(250, 0),
                              QSize(10, 10) /* the spread */, AlbumPageFile::openAlbumPage(first), Qt::black, 1);
    // The left half first owns the page it made; taking it hands ownership to the test. The two
    // stay linked by plain pointers.
    std::unique_ptr<AlbumMatPagePanorama> right = left.takeOwnedOppositePage();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left.getOppositePage(), right.get());
    EXPECT_EQ(right->getOppositePage(), &left);
    EXPECT_EQ(right->getSideNumber(), 2);
    EXPECT_EQ(right->getMatID(), QStringLiteral("601"));
    EXPECT_EQ(right->getMatOffset(), QSize(-250, 0));
    ASSERT_EQ(right->getImageTable().size(), 1u);
    EXPECT_EQ(right->getCropSet(location(1)), crop);

    // Each half places the same picture in its own pixels: together they show the whole crop.
    const QRectF onLeft = left.getImageRectangles().value(location(1));
    const QRectF onRight = right->getImageRectangles().value(location(1));
    // The opening is 400 x 200 pixels around (500, 500), and the thumbnail of 200 x 100 fills it
    // at factor 2. The left half shows x 300..500 of it; on the right half the same picture starts
    // at -200 and shows 0..200.
    EXPECT_EQ(onLeft, QRectF(300, 400, 400, 200));
    EXPECT_EQ(onRight, onLeft.translated(-500, 0));
    // The picture is twice the thumbnail: both halves draw from a display raster.
    EXPECT_EQ(left.getDisplayRasters().value(location(1)).size(), QSize(400, 200));

    left.savePage();
    right->savePage();
    const QMap<QString, QString> five = AlbumPageFile::openAlbumPage(first);
    const QMap<QString, QString> six = AlbumPageFile::openAlbumPage(pagePath(6));
    EXPECT_EQ(five.value(QStringLiteral("OppositePageID")), QStringLiteral("601"));
    EXPECT_EQ(six.value(QStringLiteral("OppositePageID")), QStringLiteral("501"));
    // Each file must carry its own half's ID, although both halves were read from the same file.
    EXPECT_EQ(six.value(QStringLiteral("MatID")), QStringLiteral("601"));
    EXPECT_EQ(six.value(QStringLiteral("MatImageName0")), image->getID());
    EXPECT_EQ(m_strip.labelUpdates, 0) << "panorama halves keep no information label";
}

// Adding an image to one half has to serve both: one mask is made, and the other half takes over
// the image with that same mask. Two separate masks could show different parts of the picture on
// either side of the fold.
TEST_F(AlbumMatPageTest, ANewPanoramaHalfAdoptsTheCropMaskTheOtherHalfMade)
{
    const AlbumCompany::Table openings = {{location(1), rectangleOpening(4, 2)}};
    // A 10x5 print has the same 2 : 1 proportions as the opening of 4 x 2 units.
    m_strip.orderSize = QStringLiteral("10x5");
    AlbumMatPagePanorama left(&m_strip, AlbumMatLayout(openings, {}), matKey, QSize(500, 1000), QSize(250, 0),
                              albumSize, Qt::black, 1);
    AlbumMatPagePanorama right(&m_strip, AlbumMatLayout(openings, {}), matKey, QSize(500, 1000), QSize(-250, 0),
                               albumSize, Qt::black, 2);
    // Linked by hand and in both directions, since these halves are built from a layout and no
    // page file names the opposite one.
    left.setOppositePage(&right);
    right.setOppositePage(&left);
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("g.jpg"), QSize(200, 100));
    const qsizetype before = image->getCropSets().size();

    // Added to the right half, so the checks on the left half can only succeed through the link.
    right.addImageData(location(1), image);

    EXPECT_EQ(image->getCropSets().size(), before + 1);
    ASSERT_NE(left.getCropSet(location(1)), nullptr);
    EXPECT_EQ(left.getCropSet(location(1)), right.getCropSet(location(1)));
    EXPECT_TRUE(image->isInAlbum());

    // Unlike adding, this removal stays within the half it is called on: the image and its
    // rectangle go here, and the left half keeps its image.
    right.removePanoImageData(location(1));
    EXPECT_TRUE(right.getImageTable().empty());
    EXPECT_FALSE(right.getImageRectangles().contains(location(1)));
    EXPECT_EQ(left.getImageTable().size(), 1u) << "only the half asked";
}

TEST_F(AlbumMatPageTest, AClonePaintsTheSideAtItsOwnSizeAndMapsPoints)
{
    std::unique_ptr<AlbumMatPage> side = newSide({{location(1), rectangleOpening(2, 2)}});
    // The thumbnail is blue and the low-resolution picture green, so a single pixel tells which of
    // the two the clone drew from.
    const std::shared_ptr<ImageData> image = imageWithThumb(QStringLiteral("h.jpg"), QSize(100, 100), Qt::blue);
    QImage low(400, 400, QImage::Format_RGB32);
    low.fill(Qt::green);
    ASSERT_TRUE(ImageUtils::saveJPEG(low,
                                     DataHome::getLowResDir(pathInHome(QStringLiteral("Orvella/Projects/p1")))
                                         + QLatin1Char('/') + image->getID(),
                                     1.0f)
                    .ok());
    const std::shared_ptr<CropSet> crop = cropOf(*image, {0, 0, 1, 1});
    side->addImageData(location(1), image);
    side->addCropSet(crop, *image, location(1));
    side->setImageDimensions(location(1), image, crop);

    // Made without registering: the clone has to take over the openings and images that the side
    // holds at this moment.
    const std::shared_ptr<FullScreenClone> made = side->createClone(QSize(500, 500), QSize(0, 0));
    // The concrete type is needed for the printing switch. The plain pointer stays valid because
    // made keeps the clone alive to the end of the test.
    auto *clone = dynamic_cast<AlbumMatPageCloneFullScreen *>(made.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getMatID(), side->getMatID());
    EXPECT_EQ(clone->getParentPoint(QPoint(100, 50)), QPoint(200, 100));
    EXPECT_EQ(clone->getPointFromParent(QPoint(201, 101)), QPoint(100, 50));
    // The side's picture covers (400, 400) to (600, 600), and half of that is (200, 200) with
    // sides of 100. The opening shrinks by the same factor, so picture and opening still match.
    EXPECT_EQ(clone->getImageRectangles().value(location(1)), QRectF(200, 200, 100, 100));
    EXPECT_EQ(clone->getOpeningShapes().value(location(1)).boundingRect(), QRectF(200, 200, 100, 100));

    // The picture source must be the same on screen and in print, so one clone is painted in both
    // modes.
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        clone->setIsPrintingObject(printing);
        QImage page(clone->getMatDimension(), QImage::Format_RGB32);
        QPainter painter(&page);
        clone->paint(painter);
        painter.end();
        const QColor shown = page.pixelColor(250, 250);
        EXPECT_GT(shown.green(), 200) << "drawn from the low-resolution picture";
        EXPECT_LT(shown.blue(), 60);
        EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::black));
    }
    // With a path on record for the mat, a missing file afterwards means that the clone declined
    // to write, not that it had nowhere to write to.
    m_strip.pageFiles.insert(clone->getMatID(), pagePath(9));
    // Taken just before saving, so that only label updates caused by the save itself would change
    // it.
    const int labels = m_strip.labelUpdates;
    clone->savePage();
    EXPECT_FALSE(QFileInfo::exists(pagePath(9))) << "a clone writes no page file";
    EXPECT_EQ(m_strip.labelUpdates, labels);
}

} // namespace
} // namespace orvella
