/*
 * Checks the images rendered for the sides of an album: their size, which sides are listed, what
 * the cover shows and where image names are drawn. A fixture test first calls makeFixture(), which
 * builds a project with one image, its thumbnail and a crop, and then open(), which writes an
 * album from a string with one letter per side. The renderer works on the BuildAlbum that open()
 * returns and the fixture owns until TearDown(). In the page list the cover has index 0, so side 1
 * is index 1.
 */
#include "album/GenerateAlbumThumbnails.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

using Builder = test::AlbumCatalogueBuilder;

// Mat 7: one 4x5 opening in the middle; mat 6: a 4x5 opening whose lower half hangs below the page.
Builder::Company renderedCatalogue(const QString &width = QStringLiteral("10"),
                                   const QString &height = QStringLiteral("10"))
{
    Builder::Company company = AlbumFixture::albumCompany();
    Builder::Size &size = AlbumFixture::albumSize(company);
    size.width = width;
    size.height = height;
    size.maxPages = "10";
    // Offsets count from the centre of the page. On a page 10 high, an offset of 5 puts the middle
    // of mat 6's opening on the bottom edge, so the opening runs from 7.5 to 12.5.
    size.mats = {Builder::Mat{"7", {{"1", "4", "5", "0", "0", "Rectangle", ""}}},
                 Builder::Mat{"6", {{"1", "4", "5", "0", "5", "Rectangle", ""}}}};
    return company;
}

class GenerateAlbumThumbnailsTest : public test::TempHomeTest
{
protected:
    // The album goes before the fixture whose folder it was opened from, and both go before the
    // base class ends the temporary home.
    void TearDown() override
    {
        m_album.reset();
        m_fixture.reset();
        TempHomeTest::TearDown();
    }

    // Must run before open(), which needs both m_fixture and the crop id stored here. Tests that
    // depend on the page's proportions pass their own catalogue.
    void makeFixture(const Builder::Company &company = renderedCatalogue())
    {
        m_fixture
            = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Orvella/Projects/Wedding")), company);
        const auto image = m_fixture->kit.addImage(QStringLiteral("b.jpg"));
        // A picture in the opening, so the name's white box shows over it.
        QImage thumbnail(150, 100, QImage::Format_RGB32);
        thumbnail.fill(QColor(20, 40, 90));
        // QImage::save() creates no folders, so thumbs has to exist first. The file name is the
        // image id that open() puts on the page.
        QDir().mkpath(m_fixture->kit.project->getProjectDir() + QStringLiteral("/thumbs"));
        ASSERT_TRUE(
            thumbnail.save(m_fixture->kit.project->getProjectDir() + QStringLiteral("/thumbs/id-b.jpg")));
        m_crop = m_fixture->kit.addCrop(*image, CropSet::PARENT_ALBUM)->getId();
    }

    // Sides 1 to n: "L" laid out with mat 7 and empty, "I" mat 7 holding the image, "H" mat 6
    // holding it, "-" blank.
    const BuildAlbum &open(const QString &sides)
    {
        std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
        for (qsizetype index = 0; index < sides.size(); ++index) {
            // A blank side keeps its id and its file but has an empty layoutId and no images, so
            // the position of a letter in the string still gives the side number.
            AlbumPageFile::Content page{QStringLiteral("side-%1").arg(index + 1), QString(), QString(), {}};
            const QChar kind = sides.at(index);
            if (kind != QLatin1Char('-'))
                page.layoutId
                    = kind == QLatin1Char('H') ? QStringLiteral("C1_M2_S3_6") : QStringLiteral("C1_M2_S3_7");
            if (kind == QLatin1Char('I') || kind == QLatin1Char('H'))
                page.images
                    = {{"id-b.jpg", page.layoutId + QStringLiteral("_1"), m_crop, QRectF(0, 0, 1, 1)}};
            pages.emplace_back(QStringLiteral("%1.ap").arg(index + 1), page);
        }
        const QString folder = m_fixture->writeAlbum(AlbumFixture::record(), pages);
        // Replaces the album of an earlier call, so a reference returned before is no longer valid
        // after a second open().
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, false);
        return *m_album;
    }

    std::unique_ptr<AlbumFixture> m_fixture;
    std::unique_ptr<BuildAlbum> m_album;
    qint64 m_crop = 0;
};

// ---- Image size -----------------------------------------------------------------------------------

struct PageImageSizeCase
{
    const char *width;
    const char *height;
    QSize expected;
};

class PageImageSizeTest : public GenerateAlbumThumbnailsTest,
                          public ::testing::WithParamInterface<PageImageSizeCase>
{
};

TEST_P(PageImageSizeTest, TheLongSideIsTheLengthAndTheOtherFollowsTheAlbumTruncated)
{
    makeFixture(
        renderedCatalogue(QString::fromLatin1(GetParam().width), QString::fromLatin1(GetParam().height)));
    const GenerateAlbumThumbnails renderer(700, open(QStringLiteral("L")), false, false);

    EXPECT_EQ(renderer.getImageSize(), GetParam().expected);
    EXPECT_EQ(renderer.generateImage(1).size(), GetParam().expected);
    EXPECT_FALSE(renderer.generateImage(1).hasAlphaChannel());
}

// The long side takes the full 700 and the other is cut, not rounded: 700 * 8 / 12 is 466.67,
// which gives 466. A square album has 700 on both sides.
INSTANTIATE_TEST_SUITE_P(Albums,
                         PageImageSizeTest,
                         ::testing::Values(PageImageSizeCase{"12", "8", QSize(700, 466)},
                                           PageImageSizeCase{"8", "12", QSize(466, 700)},
                                           PageImageSizeCase{"10", "10", QSize(700, 700)}));

// ---- Page list -------------------------------------------------------------------------------------

struct PageListCutCase
{
    const char *sides;
    qsizetype kept;
};

class PageListCutTest : public GenerateAlbumThumbnailsTest,
                        public ::testing::WithParamInterface<PageListCutCase>
{
};

TEST_P(PageListCutTest, TrailingPairsWithoutALayoutAreDropped)
{
    makeFixture();
    const BuildAlbum &album = open(QString::fromLatin1(GetParam().sides));
    const GenerateAlbumThumbnails renderer(700, album, false, false);

    ASSERT_EQ(renderer.getPageList().size(), GetParam().kept);
    // The shortened list has to be the unchanged front part of the album's own mat list, so an
    // index means the same side in both.
    const BuildAlbum::Pages pages = album.getMatList();
    for (qsizetype index = 0; index < GetParam().kept; ++index)
        EXPECT_EQ(renderer.getPageList().at(index), pages.at(index)) << index;
    // The kept count is also the first index past the end, where the renderer has to answer with
    // no mat and a null image.
    EXPECT_FALSE(renderer.getAlbumMat(int(GetParam().kept)));
    EXPECT_TRUE(renderer.generateImage(int(GetParam().kept)).isNull());
}

// The count includes the cover. "LL----" keeps the cover and sides 1 and 2, which makes 3. In
// "L--L--" side 4 is laid out, so the blank sides 2 and 3 before it stay and the count is 5. With
// no layout at all, the cover and side 1 still remain, hence 2.
INSTANTIATE_TEST_SUITE_P(Albums,
                         PageListCutTest,
                         ::testing::Values(PageListCutCase{"-", 2},
                                           PageListCutCase{"LL----", 3},
                                           PageListCutCase{"LLL---", 4},
                                           PageListCutCase{"L--L--", 5},
                                           PageListCutCase{"------", 2}));

TEST(GenerateAlbumThumbnailsPages, AnEmptyMatListGivesAnEmptyPageList)
{
    EXPECT_TRUE(GenerateAlbumThumbnails::getNonEmptyPages({}).isEmpty());
}

// ---- Rendering ------------------------------------------------------------------------------------

QImage paintedCover(const AlbumMatCover &albumCover, QSize size, const QString &title)
{
    // Builds a separate cover with the dimension and colours of the album's own, so the title can
    // be chosen without touching the album. For a width of 700 the last argument is int(700 *
    // 0.12), or 84.
    AlbumMatCover cover(QString(),
                        {},
                        size,
                        albumCover.getAlbumDimension(),
                        albumCover.getBackground(),
                        albumCover.getTextColor(),
                        int(size.width() * 0.12));
    cover.setTitle(title);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // A QImage made from a size holds undefined pixels, so the whole area is filled before the mat
    // is painted.
    painter.fillRect(image.rect(), cover.getBackground());
    cover.paintMat(painter);
    return image;
}

TEST_F(GenerateAlbumThumbnailsTest, TheCoverSaysCoverNeverTheAlbumsTitle)
{
    makeFixture();
    const BuildAlbum &album = open(QStringLiteral("L"));
    ASSERT_TRUE(album.pageList().getCover());
    // The title is set before the renderer exists, so it is there to be picked up if rendering
    // used it.
    album.pageList().getCover()->setTitle(QStringLiteral("Our Day"));
    const GenerateAlbumThumbnails renderer(700, album, false, false);

    const QImage rendered = renderer.generateImage(0);

    // QImage treats images of different formats as unequal, so the rendering is converted to the
    // format of the reference. The second comparison proves that the title makes a visible
    // difference; without it the first could pass on a cover that shows no text.
    EXPECT_EQ(rendered.convertToFormat(QImage::Format_RGB32),
              paintedCover(*album.pageList().getCover(), {700, 700}, "Cover"));
    EXPECT_NE(rendered.convertToFormat(QImage::Format_RGB32),
              paintedCover(*album.pageList().getCover(), {700, 700}, "Our Day"));
    EXPECT_EQ(rendered.pixelColor(2, 2), album.pageList().getCover()->getBackground());
}

// The part of the image where the two renderings differ.
QRect changedArea(const QImage &one, const QImage &other)
{
    // Starts as a null rectangle and grows to the bounding box of the differing pixels, so
    // identical images give an empty result. Both images must have the same size, since the loops
    // follow the first one only.
    QRect changed;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// The mask leaves out the alpha byte, so only red, green and blue count. QRect's bottom and right
// are inclusive, and an empty area runs no loop and gives false.
bool holdsColour(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                return true;
    return false;
}

struct ImageNameCase
{
    const char *name;
    const char *sides;
    bool bottomAtImageEdge;
};

class PageImageNamesTest : public GenerateAlbumThumbnailsTest,
                           public ::testing::WithParamInterface<ImageNameCase>
{
};

TEST_P(PageImageNamesTest, TheNameIsBlackOnWhiteAtTheBottomOfItsOpening)
{
    makeFixture();
    const BuildAlbum &album = open(QString::fromLatin1(GetParam().sides));
    // The two renderers differ only in the last flag, so the pixels that change between their
    // images are exactly what drawing the names adds.
    const GenerateAlbumThumbnails named(700, album, false, true);
    const GenerateAlbumThumbnails plain(700, album, false, false);

    const QImage withNames = named.generateImage(1);
    const QImage withoutNames = plain.generateImage(1);
    const QRect changed = changedArea(withNames, withoutNames);

    const std::shared_ptr<AlbumMat> mat = named.getAlbumMat(1);
    ASSERT_EQ(mat->getOpeningShapes().size(), 1);
    const QRect opening = mat->getOpeningShapes().first().boundingRect().toAlignedRect();
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(holdsColour(withNames, changed, qRgb(0, 0, 0)));
    EXPECT_TRUE(holdsColour(withNames, changed, qRgb(255, 255, 255)));
    // White must be absent without names, or finding it above would not show that the box was
    // drawn. The dark blue thumbnail behind the name ensures this.
    EXPECT_FALSE(holdsColour(withoutNames, changed, qRgb(255, 255, 255)));
    EXPECT_LE(std::abs(changed.center().x() - (opening.x() + opening.width() / 2)), 1);
    EXPECT_LT(changed.height(), 20);
    // The box is kept inside the image. At 70 pixels per unit, mat 6's opening ends near 875, far
    // below the last row, 699, so the box has to end at 699. Mat 7's opening ends inside the page,
    // and there the box shares its last row.
    if (GetParam().bottomAtImageEdge)
        EXPECT_EQ(changed.bottom(), withNames.height() - 1);
    else
        EXPECT_EQ(changed.bottom(), opening.y() + opening.height() - 1);
}

INSTANTIATE_TEST_SUITE_P(Openings,
                         PageImageNamesTest,
                         ::testing::Values(ImageNameCase{"InsideThePage", "I", false},
                                           ImageNameCase{"HangingBelowThePage", "H", true}),
                         [](const ::testing::TestParamInfo<ImageNameCase> &row) {
                             return std::string(row.param.name);
                         });

TEST_F(GenerateAlbumThumbnailsTest, NamesAreDrawnOnPageSidesOnly)
{
    makeFixture();
    const BuildAlbum &album = open(QStringLiteral("I"));
    const GenerateAlbumThumbnails renderer(700, album, false, false);
    const std::shared_ptr<AlbumMat> cover = renderer.getAlbumMat(0);
    QImage image(renderer.getImageSize(), QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QImage before = image;

    QPainter painter(&image);
    // Draws straight onto a plain green image instead of rendering the cover, so a single changed
    // pixel would show that a name was drawn for it.
    GenerateAlbumThumbnails::drawMatImageNames(painter, *cover, renderer.getImageSize());
    painter.end();

    EXPECT_EQ(image, before);
}

TEST_F(GenerateAlbumThumbnailsTest, RenderingChangesNoAlbumFile)
{
    makeFixture();
    const BuildAlbum &album = open(QStringLiteral("IL-"));
    // Taken after open() has written the album, so only what the renderer does can make a
    // difference.
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_fixture->albumsFolder());
    const GenerateAlbumThumbnails renderer(700, album, false, true);

    for (int index = 0; index < renderer.getPageList().size(); ++index)
        EXPECT_FALSE(renderer.generateImage(index).isNull()) << index;

    const QMap<QString, QByteArray> after = AlbumFixture::snapshot(m_fixture->albumsFolder());
    // The file names are compared first, so a file that was added or removed is reported by name
    // before the contents are checked.
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_TRUE(after == before);
}

} // namespace
} // namespace orvella
