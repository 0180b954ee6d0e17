/*
 * Checks that mats and covers turn catalogue attributes into openings placed in pixels, and that
 * they paint those openings and their titles as expected. A typical test fills a table with
 * opening(), wraps it with layoutOf(), constructs an AlbumMat from it and asks for shapes, sizes,
 * ids, rotations or borders. Painting is judged by reading pixels out of a QImage. The font test
 * stands apart: it asks Qt which installed family a requested name resolves to, so its result
 * depends on the fonts of the machine.
 */
#include "album/AlbumMat.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFonts.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatLayout.h"

#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using Attributes = AlbumCompany::Attributes;

// All values are text, so a test can also pass an unreadable number such as "down". Rotation and
// DrawLayoutBorder are absent until a test inserts them, and openings without them are neither
// turned nor bordered.
Attributes opening(const QString &width, const QString &height, const QString &offsetX = QStringLiteral("0"),
                   const QString &offsetY = QStringLiteral("0"), const QString &shape = QStringLiteral("Rectangle"))
{
    return {{QStringLiteral("Width"), width},
            {QStringLiteral("Height"), height},
            {QStringLiteral("OffsetX"), offsetX},
            {QStringLiteral("OffsetY"), offsetY},
            {QStringLiteral("Shape"), shape}};
}

AlbumMatLayout layoutOf(const AlbumCompany::Table &openings, const QHash<QString, QPainterPath> &outlines = {})
{
    return AlbumMatLayout(openings, outlines);
}

QImage render(AlbumMat &mat)
{
    QImage image(mat.getMatDimension(), QImage::Format_RGB32);
    // Magenta is not painted by any mat rendered here, so a pixel that paint() leaves untouched
    // can't pass for black, white or the brown cover.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    mat.paint(painter);
    return image;
}

const QString key = QStringLiteral("C1_M1_S1_7_1");

// matSize and offset are in pixels, while offsetX is text in the unit of the album's 10 x 10
// dimension.
struct GeometryCase
{
    const char *name;
    QSize matSize;
    QSize scalePercent;
    QSize offset;
    QString offsetX;
    QRectF expected;
};

class AlbumMatGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

// The scale is mat pixels over album units, taken for each axis: 105 / 10 gives 10.5, so a 4 x 6
// opening measures 42 x 63 and, centred, starts at (105 - 42) / 2 = 31.5 and (105 - 63) / 2 = 21.
// The size text stays 4x6 whatever the scale percentage.
TEST_P(AlbumMatGeometryTest, PlacesTheOpeningAboutTheMatsCentreInPixels)
{
    const GeometryCase &c = GetParam();
    AlbumMat mat(QStringLiteral("C1_M1_S1_7"), layoutOf({{key, opening("4", "6", c.offsetX)}}), c.matSize,
                 c.offset, QSize(10, 10), c.scalePercent);

    ASSERT_TRUE(mat.getOpeningShapes().contains(key));
    EXPECT_EQ(mat.getOpeningShapes().value(key).boundingRect(), c.expected);
    EXPECT_EQ(mat.getOpeningSizes().value(key), QStringLiteral("4x6"));
    EXPECT_EQ(mat.getLocationIDs(), QStringList{key});
}

// An offset of -2.5 x 10.5 = -26.25 moves the left edge from 31.5 to 5.25. At 50 percent the
// opening shrinks to 21 x 31.5 around the same centre. The spread has 10 pixels per unit across
// but 5 down, giving 40 x 30, and its pixel offset of -50 takes the left edge from 30 to -20. The
// names end up in the test names, so GoogleTest needs them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Openings, AlbumMatGeometryTest,
    ::testing::Values(GeometryCase{"Centred", {105, 105}, {100, 100}, {0, 0}, "0", {31.5, 21.0, 42.0, 63.0}},
                      GeometryCase{"MovedLeft", {105, 105}, {100, 100}, {0, 0}, "-2.5", {5.25, 21.0, 42.0, 63.0}},
                      GeometryCase{"HalfScale", {105, 105}, {50, 50}, {0, 0}, "0", {42.0, 36.75, 21.0, 31.5}},
                      GeometryCase{"RightHalfOfASpread", {100, 50}, {100, 100}, {-50, 0}, "0", {-20.0, 10.0, 40.0, 30.0}}),
    [](const auto &param) { return std::string(param.param.name); });

// These names match by exact case, so "rectangle" gives no path. Bounds alone can't tell a
// rectangle from an ellipse, so a point one pixel in from the corner decides: with radii 20 and 15
// it gives 0.90 + 0.87 = 1.77, which is above 1 and so outside the ellipse.
TEST(AlbumMatTest, ShapeNamesGiveRectanglesEllipsesOrNothing)
{
    const struct
    {
        QString name;
        bool shaped;
        bool cornerInside; // a point near the bounds' corner
    } cases[] = {
        {QStringLiteral("Rectangle"), true, true}, {QStringLiteral("Square"), true, true},
        {QStringLiteral("Ellipse"), true, false},  {QStringLiteral("Circle"), true, false},
        {QStringLiteral("Oval"), true, false},     {QStringLiteral("rectangle"), false, false},
        {QStringLiteral("Triangle"), false, false}, {QString(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<QPainterPath> shape = AlbumMat::getShape(c.name, 10, 20, 40, 30, nullptr);
        ASSERT_EQ(shape.has_value(), c.shaped);
        if (!shape)
            continue;
        EXPECT_EQ(shape->boundingRect(), QRectF(10, 20, 40, 30));
        EXPECT_EQ(shape->contains(QPointF(11, 21)), c.cornerInside);
    }
}

// An unknown shape costs the opening its path but not its size text or location id, even though
// hasOpenings() is then false. Openings with unusable numbers or a missing outline lose their id
// as well.
TEST(AlbumMatTest, AnUnknownShapeKeepsItsSizeNameAndPlaceInTheLayout)
{
    AlbumMat mat(QStringLiteral("m"), layoutOf({{key, opening("4", "6", "0", "0", QStringLiteral("rectangle"))}}),
                 QSize(105, 105), QSize(0, 0), QSize(10, 10));
    EXPECT_FALSE(mat.hasOpenings());
    EXPECT_EQ(mat.getOpeningSizes().value(key), QStringLiteral("4x6"));
    EXPECT_EQ(mat.getLocationIDs(), QStringList{key});
}

// The outline is stretched for each axis as well as moved: its 10 x 20 bounds become 42 x 63,
// factors of 4.2 and 3.15. The name Custom matches in any case, unlike the plain shape names.
TEST(AlbumMatTest, ACustomOpeningIsItsOutlineMovedOntoTheOpeningInAnyCase)
{
    // A triangle whose own bounds are (100, 100, 10, 20).
    QPainterPath triangle;
    // The input is odd-even, so the winding rule checked below must have been set while the
    // opening was built.
    triangle.setFillRule(Qt::OddEvenFill);
    triangle.moveTo(100, 100);
    triangle.lineTo(110, 120);
    triangle.lineTo(100, 120);
    triangle.closeSubpath();
    const QString second = QStringLiteral("C1_M1_S1_7_2");
    AlbumMat mat(QStringLiteral("m"),
                 layoutOf({{key, opening("4", "6", "0", "0", QStringLiteral("custom"))},
                           {second, opening("2", "2", "3", "3", QStringLiteral("CUSTOM"))}},
                          {{key, triangle}, {second, triangle}}),
                 QSize(105, 105), QSize(0, 0), QSize(10, 10));

    const QPainterPath shape = mat.getOpeningShapes().value(key);
    EXPECT_EQ(shape.fillRule(), Qt::WindingFill);
    const QRectF bounds = shape.boundingRect();
    EXPECT_NEAR(bounds.x(), 31.5, 1e-9);
    EXPECT_NEAR(bounds.y(), 21.0, 1e-9);
    EXPECT_NEAR(bounds.width(), 42.0, 1e-9);
    EXPECT_NEAR(bounds.height(), 63.0, 1e-9);
    // The triangle's right-angle corner is at the bottom left: the top right stays outside.
    EXPECT_TRUE(shape.contains(QPointF(33, 82)));
    EXPECT_FALSE(shape.contains(QPointF(72, 23)));
    EXPECT_TRUE(mat.getOpeningShapes().contains(second));
}

TEST(AlbumMatTest, TwoCustomOpeningsOfTheCatalogueShareTheOutlineReadOnce)
{
    AlbumCompany catalogue;
    const QString second = QStringLiteral("C1_M1_S1_7_2");
    catalogue.addModelSizeMatImage(key, opening("4", "6", "0", "0", QStringLiteral("Custom")));
    catalogue.addModelSizeMatImage(second, opening("4", "6", "0", "0", QStringLiteral("Custom")));
    QPainterPath outline;
    outline.addEllipse(0, 0, 10, 10);
    catalogue.addModelSizeMatImageOutline(key, outline);
    catalogue.addModelSizeMatImageOutline(second, outline);

    const AlbumMatLayout layout = AlbumMatLayout::fromCatalogue(catalogue, QStringLiteral("C1_M1_S1_7"));
    EXPECT_EQ(layout.getOpenings().keys(), (QStringList{key, second}));
    // getOutline() gives a pointer, so both are asserted before they are dereferenced; a null one
    // ends the test here instead of crashing it.
    ASSERT_NE(layout.getOutline(key), nullptr);
    ASSERT_NE(layout.getOutline(second), nullptr);
    EXPECT_EQ(*layout.getOutline(key), *layout.getOutline(second));
    // An empty mat id selects nothing, although the catalogue holds two openings at this point.
    EXPECT_TRUE(AlbumMatLayout::fromCatalogue(catalogue, QString()).isEmpty());
}

// Each layout pairs the failing opening with a good one, to show that one bad entry is dropped
// while the rest still builds. A missing attribute and an unreadable number lead to the same
// message.
TEST(AlbumMatTest, OpeningsThatCannotBeBuiltAreLeftOutAndLogged)
{
    Attributes noWidth = opening("4", "6");
    noWidth.remove(QStringLiteral("Width"));
    const struct
    {
        const char *name;
        Attributes attributes;
        const char *logged;
    } cases[] = {
        {"missing Width", noWidth, "OPENING WITHOUT SIZE OR POSITION"},
        {"OffsetY no number", opening("4", "6", "0", "down"), "OPENING WITHOUT SIZE OR POSITION"},
        {"custom without outline", opening("4", "6", "0", "0", QStringLiteral("Custom")), "CUSTOM OPENING WITHOUT OUTLINE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString good = QStringLiteral("C1_M1_S1_7_9");
        // The capture has to exist before the mat, because the messages are logged while the mat
        // is constructed.
        test::LogCapture log;
        AlbumMat mat(QStringLiteral("m"), layoutOf({{key, c.attributes}, {good, opening("1", "1")}}),
                     QSize(105, 105), QSize(0, 0), QSize(10, 10));
        EXPECT_EQ(mat.getLocationIDs(), QStringList{good});
        EXPECT_EQ(mat.getOpeningShapes().keys(), QStringList{good});
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
}

// A rotation that can't be read is logged and left out, but its opening stays. The border flag is
// case-sensitive: "true" sets it and "TRUE" does not.
TEST(AlbumMatTest, RotationsAndBordersComeFromTheLatestLayout)
{
    Attributes turned = opening("4", "6");
    turned.insert(QStringLiteral("Rotation"), QStringLiteral("15"));
    turned.insert(QStringLiteral("DrawLayoutBorder"), QStringLiteral("true"));
    Attributes unreadable = opening("2", "2");
    unreadable.insert(QStringLiteral("Rotation"), QStringLiteral("steep"));
    unreadable.insert(QStringLiteral("DrawLayoutBorder"), QStringLiteral("TRUE"));
    const QString other = QStringLiteral("C1_M1_S1_7_2");

    test::LogCapture log;
    AlbumMat mat(QStringLiteral("m"), layoutOf({{key, turned}, {other, unreadable}}), QSize(105, 105), QSize(0, 0),
                 QSize(10, 10));
    EXPECT_EQ(mat.getRotations(), (QMap<QString, double>{{key, 15.0}}));
    EXPECT_EQ(mat.getBorderedOpenings(), QSet<QString>{key});
    EXPECT_TRUE(mat.getOpeningShapes().contains(other));
    EXPECT_NE(log.text().find(" ERROR TRYING TO READ ROTATION IN ALBUMMAT "), std::string::npos);

    // A new layout replaces the old state completely; otherwise the 15 degrees and the border of
    // key would outlive its opening.
    mat.setupLayout(layoutOf({{other, opening("2", "2")}}));
    EXPECT_TRUE(mat.getRotations().isEmpty());
    EXPECT_TRUE(mat.getBorderedOpenings().isEmpty());
    EXPECT_EQ(mat.getLocationIDs(), QStringList{other});
}

// The whole text has to be a finite number: 1e999 overflows a double, 4in has trailing text and an
// empty string has no digits, so these give nullopt rather than infinity, 4 or 0.
TEST(AlbumMatTest, NumbersAreFiniteDecimals)
{
    EXPECT_EQ(AlbumMat::parseDouble(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(AlbumMat::parseDouble(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(AlbumMat::parseDouble(QStringLiteral("1e999")), std::nullopt);
    EXPECT_EQ(AlbumMat::parseDouble(QStringLiteral("4in")), std::nullopt);
    EXPECT_EQ(AlbumMat::parseDouble(QString()), std::nullopt);
}

TEST(AlbumMatTest, PaintsItsOpeningsWhiteOnItsBackgroundTurnedClockwise)
{
    // A 2 x 8 upright opening turned by 90 degrees lies across the mat.
    Attributes turned = opening("2", "8");
    turned.insert(QStringLiteral("Rotation"), QStringLiteral("90"));
    // At 10 pixels per unit the opening is 20 x 80 at (40, 10). A quarter turn about its centre
    // (50, 50) makes it cover x 10 to 90 and y 40 to 60, which puts (20, 50) inside and (50, 20)
    // outside.
    AlbumMat mat(QStringLiteral("m"), layoutOf({{key, turned}}), QSize(100, 100), QSize(0, 0), QSize(10, 10));
    // An id without a rotation yields nullopt, which tells the caller that there is no transform
    // to put back.
    const std::optional<QTransform> none = [&] {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        return mat.rotateLayout(painter, QStringLiteral("elsewhere"), QRectF(0, 0, 1, 1));
    }();
    EXPECT_FALSE(none.has_value());

    QImage image(mat.getMatDimension(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // The background is filled before the painter is turned, so it covers the whole image.
    painter.fillRect(image.rect(), mat.getBackground());
    const QRectF bounds = mat.getOpeningShapes().value(key).boundingRect();
    // rotateLayout() turns the painter and hands back the transform it had before. The caller
    // restores that after painting, or later drawing would be turned too.
    const std::optional<QTransform> kept = mat.rotateLayout(painter, key, bounds);
    ASSERT_TRUE(kept.has_value());
    mat.paintMat(painter);
    painter.setTransform(*kept);
    painter.end();

    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::white)); // across after the turn
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::black)); // upright it would be white here
    // Unturned, the plain mat paints its openings as the catalogue holds them.
    const QImage plain = render(mat);
    EXPECT_EQ(plain.pixelColor(50, 20), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(5, 5), QColor(Qt::black));
}

TEST(AlbumMatCoverTest, TheStripsCoverShowsCoverInBoldCentredAtHalfHeight)
{
    AlbumMatCover cover(QString(), AlbumMatLayout(), QSize(200, 120), QSize(12, 8), QColor(128, 64, 0), Qt::white);
    EXPECT_EQ(cover.getTitle(), QStringLiteral("Cover"));
    EXPECT_EQ(cover.getFontSize(), 24);
    EXPECT_FALSE(cover.hasOpenings());
    const QImage image = render(cover);

    // The title's ink: light pixels on the brown cover.
    int left = image.width(), right = -1, bottom = -1;
    // The brown has a qGray of (128 x 11 + 64 x 16) / 32 = 76 and white has 255, so a limit of 160
    // picks out the letters. right stays -1 when no pixel passes, which the assertion below
    // catches.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "no title drawn";
    EXPECT_NEAR((left + right) / 2.0, 100, 4);
    EXPECT_NEAR(bottom, 60, 2); // the baseline at half height; "Cover" has no descender
    EXPECT_EQ(image.pixelColor(2, 2), QColor(128, 64, 0));
    EXPECT_TRUE(test::matchesGoldenImage(image, QStringLiteral("album/golden/cover.png"), 48, 30));
}

// The clone takes its colours and album dimension from the source, but its size and font size from
// the arguments. The title is not carried over: "Smith Wedding" becomes "Cover" again.
TEST(AlbumMatCoverTest, ACloneKeepsTheColoursAtItsOwnSizeTitledCover)
{
    AlbumMatCover cover(QString(), AlbumMatLayout(), QSize(200, 120), QSize(12, 8), Qt::gray, Qt::black);
    cover.setTitle(QStringLiteral("Smith Wedding"));
    cover.setTextColor(Qt::blue);

    const std::unique_ptr<AlbumMatCover> clone = cover.createClone(QSize(700, 466), 84);
    EXPECT_EQ(clone->getMatDimension(), QSize(700, 466));
    EXPECT_EQ(clone->getFontSize(), 84);
    EXPECT_EQ(clone->getTitle(), QStringLiteral("Cover"));
    EXPECT_EQ(clone->getBackground(), QColor(Qt::gray));
    EXPECT_EQ(clone->getTextColor(), QColor(Qt::blue));
    EXPECT_EQ(clone->getAlbumDimension(), QSize(12, 8));
    EXPECT_EQ(clone->getMatOffset(), QSize(0, 0));
}

// QFont keeps the requested name, while QFontInfo reports the family that was matched, so the
// check goes through QFontInfo. The substitutions have to be installed before the lookups. For
// MatFont any family will do.
TEST(AlbumFontsTest, TheCataloguesTypefacesComeFromTheInstalledFonts)
{
    AlbumFonts::installSubstitutions();
    const struct
    {
        const char *named;
        const char *shown;
    } cases[] = {
        {"Monotype Corsiva", "Z003"},
        {"Arial", "Liberation Sans"},
        {"Ariel", "Liberation Sans"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        // Fontconfig may add the foundry: "Z003 [urw]".
        const QString family = QFontInfo(QFont(QLatin1String(c.named))).family();
        EXPECT_TRUE(family.startsWith(QLatin1String(c.shown))) << family.toStdString();
    }
    EXPECT_FALSE(QFontInfo(QFont(QStringLiteral("MatFont"))).family().isEmpty());
}

} // namespace
} // namespace orvella
