/*
 * Holds the starter templates as plain data: two functions build lists of Layout values, one for
 * the photographer's library and one for the demo lab. Page sizes are in inches, and positions on
 * the page are fractions of it. A small helper cuts a rectangle into equal picture cells. Pictures
 * and captions share one coordinate system, and nothing here checks that they stay clear of each
 * other, so their numbers must be changed together.
 */
#include "StarterLayouts.h"

namespace orvella::starter {

namespace {

// These constants are built when the program starts, so the two list functions must not be called
// from another file's static initialiser.
const QString kClassic = QStringLiteral("Classic Layouts");
const QString kCollages = QStringLiteral("Collages");
const QColor kWhite(255, 255, 255);
const QColor kLinen(244, 240, 232);
const QColor kCharcoal(58, 58, 62);

// Columns by rows of equal cells inside the margins, with the gap between them.
std::vector<QRectF> grid(int columns, int rows, const QRectF &inside, double gap)
{
    // For grid(2, 2, QRectF(0.06, 0.06, 0.88, 0.88), 0.03) a cell is (0.88 - 0.03) / 2 = 0.425
    // wide, and the second column starts at 0.515 and ends at 0.94. The gap is a page fraction on
    // both axes, so on an 11x14 page 0.025 is 0.275 inches across and 0.35 down.
    std::vector<QRectF> cells;
    const double w = (inside.width() - gap * (columns - 1)) / columns;
    const double h = (inside.height() - gap * (rows - 1)) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            cells.emplace_back(inside.x() + column * (w + gap), inside.y() + row * (h + gap), w, h);
    }
    return cells;
}

Caption caption(const QString &text, const QColor &color, double top, double height)
{
    return Caption{text, QStringLiteral("DejaVu Serif"), color, top, height};
}

} // namespace

std::vector<Layout> libraryLayouts()
{
    std::vector<Layout> layouts;
    // Fields are filled by position, in the order Layout declares them; the bool after the areas
    // is the shadow on the first area.
    layouts.push_back({QStringLiteral("Starter Classic Portrait 8x10"), QStringLiteral("Classic Portrait 8x10"),
                       kClassic, 8.0, 10.0, kWhite, {QRectF(0.12, 0.09, 0.76, 0.78)}, true, {}, {}, {}});
    layouts.push_back({QStringLiteral("Starter Titled Landscape 10x8"), QStringLiteral("Titled Landscape 10x8"),
                       kClassic, 10.0, 8.0, kLinen, {QRectF(0.08, 0.08, 0.84, 0.68)}, false,
                       {caption(QStringLiteral("Our Story"), kCharcoal, 0.8, 0.11)}, {}, {}});
    layouts.push_back({QStringLiteral("Starter Double Portrait 5x7"), QStringLiteral("Double Portrait 5x7"),
                       kClassic, 5.0, 7.0, kWhite, grid(1, 2, QRectF(0.1, 0.06, 0.8, 0.88), 0.04), false, {}, {},
                       {}});
    layouts.push_back({QStringLiteral("Starter Square Pair 10x10"), QStringLiteral("Square Pair 10x10"), kClassic,
                       10.0, 10.0, kLinen, grid(2, 1, QRectF(0.06, 0.2, 0.88, 0.6), 0.04), true, {}, {}, {}});
    layouts.push_back({QStringLiteral("Starter Triptych 10x8"), QStringLiteral("Triptych 10x8"), kCollages, 10.0,
                       8.0, kWhite, grid(3, 1, QRectF(0.05, 0.07, 0.9, 0.72), 0.03), false,
                       {caption(QStringLiteral("Three of a Kind"), kCharcoal, 0.83, 0.1)}, {}, {}});
    layouts.push_back({QStringLiteral("Starter Four Square 10x10"), QStringLiteral("Four Square 10x10"), kCollages,
                       10.0, 10.0, kCharcoal, grid(2, 2, QRectF(0.06, 0.06, 0.88, 0.88), 0.03), false, {}, {}, {}});
    // The large picture goes in first, so it gets the shadow. It ends at 0.52, the small cells run
    // from 0.55 to 0.87, and the caption starts at 0.9.
    std::vector<QRectF> story{QRectF(0.08, 0.05, 0.84, 0.47)};
    for (const QRectF &cell : grid(2, 2, QRectF(0.08, 0.55, 0.84, 0.32), 0.03))
        story.push_back(cell);
    layouts.push_back({QStringLiteral("Starter Story Board 11x14"), QStringLiteral("Story Board 11x14"), kCollages,
                       11.0, 14.0, kLinen, story, true,
                       {caption(QStringLiteral("The Big Day"), kCharcoal, 0.9, 0.06)}, {}, {}});
    // The caption stands above the pictures here: it ends at 0.11 and the grid starts at 0.15.
    layouts.push_back({QStringLiteral("Starter Six Up 11x14"), QStringLiteral("Six Up 11x14"), kCollages, 11.0,
                       14.0, kWhite, grid(2, 3, QRectF(0.07, 0.15, 0.86, 0.8), 0.025), false,
                       {caption(QStringLiteral("Family Moments"), kCharcoal, 0.04, 0.07)}, {}, {}});
    return layouts;
}

// These layouts leave the group empty and set the lab and the print size, which the library
// layouts leave empty.
std::vector<Layout> demoLabLayouts(const QString &labId)
{
    std::vector<Layout> layouts;
    layouts.push_back({QStringLiteral("Northbrook Greeting Card 5x7"), QStringLiteral("Greeting Card 5x7"), {}, 5.0,
                       7.0, kWhite, {QRectF(0.1, 0.07, 0.8, 0.7)}, true,
                       {caption(QStringLiteral("Season's Greetings"), kCharcoal, 0.82, 0.06)}, labId,
                       QStringLiteral("5x7")});
    layouts.push_back({QStringLiteral("Northbrook Collage 8x10"), QStringLiteral("Four Photo Collage 8x10"), {}, 8.0,
                       10.0, kLinen, grid(2, 2, QRectF(0.07, 0.06, 0.86, 0.88), 0.03), false, {}, labId,
                       QStringLiteral("8x10")});
    layouts.push_back({QStringLiteral("Northbrook Panel 11x14"), QStringLiteral("Three Photo Panel 11x14"), {}, 11.0,
                       14.0, kCharcoal, grid(1, 3, QRectF(0.1, 0.05, 0.8, 0.9), 0.03), false, {}, labId,
                       QStringLiteral("11x14")});
    return layouts;
}

} // namespace orvella::starter
