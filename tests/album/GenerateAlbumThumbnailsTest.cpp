#include "album/GenerateAlbumThumbnails.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"

#include "support/AlbumFixture.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::AlbumPageText;

// Mat 7: one 4x5 opening in the middle; mat 6: a 4x5 opening whose lower half hangs below the page.
test::AlbumCatalogueOptions catalogue(const QString &width = QStringLiteral("10"),
                                      const QString &height = QStringLiteral("10"))
{
    test::AlbumCatalogueOptions options;
    options.albumWidth = width;
    options.albumHeight = height;
    options.maxPages = QStringLiteral("10");
    options.mats = QStringLiteral(
        "<AlbumMat ID='7' NumImages='1' Pages='1'>"
        "<MatImage ID='1' Width='4' Height='5' OffsetX='0' OffsetY='0' Shape='Rectangle'/></AlbumMat>"
        "<AlbumMat ID='6' NumImages='1' Pages='1'>"
        "<MatImage ID='1' Width='4' Height='5' OffsetX='0' OffsetY='5' Shape='Rectangle'/></AlbumMat>");
    return options;
}

class GenerateAlbumThumbnailsTest : public test::TempHomeTest
{
protected:
    void TearDown() override
    {
        m_album.reset();
        m_fixture.reset();
        TempHomeTest::TearDown();
    }

    void makeFixture(const test::AlbumCatalogueOptions &options = catalogue())
    {
        m_fixture = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Orvella/Projects/Wedding")), options);
        const auto image = m_fixture->kit.addImage(QStringLiteral("b.jpg"));
        // A picture in the opening, so the name's white box shows over it.
        QImage thumbnail(150, 100, QImage::Format_RGB32);
        thumbnail.fill(QColor(20, 40, 90));
        QDir().mkpath(m_fixture->kit.project->getProjectDir() + QStringLiteral("/thumbs"));
        ASSERT_TRUE(thumbnail.save(m_fixture->kit.project->getProjectDir() + QStringLiteral("/thumbs/id-b.jpg")));
        m_crop = QString::number(m_fixture->kit.addCrop(*image, CropSet::PARENT_ALBUM)->getId());
    }

    // Sides 1 to n: "L" laid out with mat 7 and empty, "I" mat 7 holding the image, "H" mat 6
    // holding it, "-" blank.
    const BuildAlbum &open(const QString &sides)
    {
        std::vector<std::pair<QString, AlbumPageText>> pages;
        for (qsizetype index = 0; index < sides.size(); ++index) {
            AlbumPageText page{QStringLiteral("side-%1").arg(index + 1), QString(), QString()};
            const QChar kind = sides.at(index);
            if (kind != QLatin1Char('-'))
                page.layoutId = kind == QLatin1Char('H') ? QStringLiteral("C1_M2_S3_6") : QStringLiteral("C1_M2_S3_7");
            if (kind == QLatin1Char('I') || kind == QLatin1Char('H'))
                page.images = {{page.layoutId + QStringLiteral("_1"), QStringLiteral("id-b.jpg"), m_crop}};
            pages.emplace_back(QStringLiteral("%1.ap").arg(index + 1), page);
        }
        const QString folder = m_fixture->writeAlbum(AlbumFixture::record(), pages);
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, false);
        return *m_album;
    }

    std::unique_ptr<AlbumFixture> m_fixture;
    std::unique_ptr<BuildAlbum> m_album;
    QString m_crop;
};

// ---- Image size -----------------------------------------------------------------------------------

struct SizeCase
{
    const char *width;
    const char *height;
    QSize expected;
};

class ImageSizeTest : public GenerateAlbumThumbnailsTest, public ::testing::WithParamInterface<SizeCase>
{};

TEST_P(ImageSizeTest, TheLongSideIsTheLengthAndTheOtherFollowsTheAlbumTruncated)
{
    makeFixture(catalogue(QString::fromLatin1(GetParam().width), QString::fromLatin1(GetParam().height)));
    const GenerateAlbumThumbnails renderer(700, open(QStringLiteral("L")), false, false);

    EXPECT_EQ(renderer.getImageSize(), GetParam().expected);
    EXPECT_EQ(renderer.generateImage(1).size(), GetParam().expected);
    EXPECT_FALSE(renderer.generateImage(1).hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(Albums,
                         ImageSizeTest,
                         ::testing::Values(SizeCase{"12", "8", QSize(700, 466)},
                                           SizeCase{"8", "12", QSize(466, 700)},
                                           SizeCase{"10", "10", QSize(700, 700)}));

// ---- Page list -------------------------------------------------------------------------------------

struct PageListCase
{
    const char *sides;
    qsizetype kept;
};

class PageListTest : public GenerateAlbumThumbnailsTest, public ::testing::WithParamInterface<PageListCase>
{};

TEST_P(PageListTest, TrailingPairsWithoutALayoutAreDropped)
{
    makeFixture();
    const BuildAlbum &album = open(QString::fromLatin1(GetParam().sides));
    const GenerateAlbumThumbnails renderer(700, album, false, false);

    ASSERT_EQ(renderer.getPageList().size(), GetParam().kept);
    const BuildAlbum::Pages pages = album.getPages();
    for (qsizetype index = 0; index < GetParam().kept; ++index)
        EXPECT_EQ(renderer.getPageList().at(index), pages.at(index)) << index;
    EXPECT_FALSE(renderer.getAlbumMat(int(GetParam().kept)));
    EXPECT_TRUE(renderer.generateImage(int(GetParam().kept)).isNull());
}

INSTANTIATE_TEST_SUITE_P(Albums,
                         PageListTest,
                         ::testing::Values(PageListCase{"-", 2},
                                           PageListCase{"LL----", 3},
                                           PageListCase{"LLL---", 4},
                                           PageListCase{"L--L--", 5},
                                           PageListCase{"------", 2}));

TEST(GenerateAlbumThumbnailsPages, AnEmptyMatListGivesAnEmptyPageList)
{
    EXPECT_TRUE(GenerateAlbumThumbnails::getNonEmptyPages({}).isEmpty());
}

// ---- Rendering ------------------------------------------------------------------------------------

QImage paintedCover(const AlbumMatCover &albumCover, QSize size, const QString &title)
{
    AlbumMatCover cover(QString(), {}, size, albumCover.getAlbumDimension(), albumCover.getBackground(),
                        albumCover.getTextColor(), int(size.width() * 0.12));
    cover.setTitle(title);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), cover.getBackground());
    cover.paintMat(painter);
    return image;
}

TEST_F(GenerateAlbumThumbnailsTest, TheCoverSaysCoverNeverTheAlbumsTitle)
{
    makeFixture();
    const BuildAlbum &album = open(QStringLiteral("L"));
    ASSERT_TRUE(album.getCover());
    album.getCover()->setTitle(QStringLiteral("Our Day"));
    const GenerateAlbumThumbnails renderer(700, album, false, false);

    const QImage rendered = renderer.generateImage(0);

    EXPECT_EQ(rendered.convertToFormat(QImage::Format_RGB32), paintedCover(*album.getCover(), {700, 700}, "Cover"));
    EXPECT_NE(rendered.convertToFormat(QImage::Format_RGB32), paintedCover(*album.getCover(), {700, 700}, "Our Day"));
    EXPECT_EQ(rendered.pixelColor(2, 2), album.getCover()->getBackground());
}

// The part of the image where the two renderings differ.
QRect difference(const QImage &one, const QImage &other)
{
    QRect changed;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

bool holds(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                return true;
    return false;
}

struct NamesCase
{
    const char *name;
    const char *sides;
    bool bottomAtImageEdge;
};

class ImageNamesTest : public GenerateAlbumThumbnailsTest, public ::testing::WithParamInterface<NamesCase>
{};

TEST_P(ImageNamesTest, TheNameIsBlackOnWhiteAtTheBottomOfItsOpening)
{
    makeFixture();
    const BuildAlbum &album = open(QString::fromLatin1(GetParam().sides));
    const GenerateAlbumThumbnails named(700, album, false, true);
    const GenerateAlbumThumbnails plain(700, album, false, false);

    const QImage withNames = named.generateImage(1);
    const QImage withoutNames = plain.generateImage(1);
    const QRect changed = difference(withNames, withoutNames);

    const std::shared_ptr<AlbumMat> mat = named.getAlbumMat(1);
    ASSERT_EQ(mat->getOpeningShapes().size(), 1);
    const QRect opening = mat->getOpeningShapes().first().boundingRect().toAlignedRect();
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(holds(withNames, changed, qRgb(0, 0, 0)));
    EXPECT_TRUE(holds(withNames, changed, qRgb(255, 255, 255)));
    EXPECT_FALSE(holds(withoutNames, changed, qRgb(255, 255, 255)));
    EXPECT_LE(std::abs(changed.center().x() - (opening.x() + opening.width() / 2)), 1);
    EXPECT_LT(changed.height(), 20);
    if (GetParam().bottomAtImageEdge)
        EXPECT_EQ(changed.bottom(), withNames.height() - 1);
    else
        EXPECT_EQ(changed.bottom(), opening.y() + opening.height() - 1);
}

INSTANTIATE_TEST_SUITE_P(Openings,
                         ImageNamesTest,
                         ::testing::Values(NamesCase{"InsideThePage", "I", false},
                                           NamesCase{"HangingBelowThePage", "H", true}),
                         [](const ::testing::TestParamInfo<NamesCase> &row) { return std::string(row.param.name); });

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
    GenerateAlbumThumbnails::drawMatImageNames(painter, *cover, renderer.getImageSize());
    painter.end();

    EXPECT_EQ(image, before);
}

TEST_F(GenerateAlbumThumbnailsTest, RenderingChangesNoAlbumFile)
{
    makeFixture();
    const BuildAlbum &album = open(QStringLiteral("IL-"));
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_fixture->albumsFolder());
    const GenerateAlbumThumbnails renderer(700, album, false, true);

    for (int index = 0; index < renderer.getPageList().size(); ++index)
        EXPECT_FALSE(renderer.generateImage(index).isNull()) << index;

    const QMap<QString, QByteArray> after = AlbumFixture::snapshot(m_fixture->albumsFolder());
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_TRUE(after == before);
}

} // namespace
} // namespace orvella
