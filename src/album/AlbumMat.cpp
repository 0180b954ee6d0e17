/*
 * Turns a mat's layout definitions into painter paths placed on a mat of a given size, and paints
 * them. The constructor does the work through setupLayout, which scales each opening from album
 * units to mat units, has getShape build its path, and files path, size text, rotation and border
 * under the opening's location id. Painting then only reads those tables. setupLayout starts by
 * clearing them, so it can be run again with other definitions.
 */
#include "album/AlbumMat.h"

#include "album/AlbumFonts.h"
#include "base/Console.h"
#include "base/NumberText.h"

#include <QPainter>
#include <QRectF>

namespace orvella {

AlbumMat::AlbumMat(const QString &matLayoutId, const AlbumMatLayout &definitions, QSize matSize, QSize offset,
                   QSize albumSize, QSize scalePercent)
    : m_albumSize(albumSize)
    , m_matSize(matSize)
    , m_offset(offset)
    , m_scalePercent(scalePercent)
{
    AlbumFonts::installSubstitutions();
    // The id is set before the layout because setupLayout names it in its log message.
    AlbumMat::setMatLayoutID(matLayoutId);
    setupLayout(definitions);
}

AlbumMat::~AlbumMat() = default;

// Gives no value for an unknown shape name, and for a custom shape without an outline or with one
// that has no area. "Custom" matches in any case, the other names only as written. "Square" and
// "Circle" fill the given bounds and are not forced to equal sides.
std::optional<QPainterPath> AlbumMat::getShape(const QString &shapeName, double x, double y, double w, double h,
                                               const QPainterPath *outline)
{
    const QRectF bounds(x, y, w, h);
    QPainterPath path;
    // With the winding rule, overlapping parts drawn in the same direction are filled together;
    // Qt's default odd-even rule would leave a hole where they overlap.
    path.setFillRule(Qt::WindingFill);
    if (shapeName == QLatin1String("Rectangle") || shapeName == QLatin1String("Square")) {
        path.addRect(bounds);
        return path;
    }
    if (shapeName == QLatin1String("Ellipse") || shapeName == QLatin1String("Circle")
        || shapeName == QLatin1String("Oval")) {
        path.addEllipse(bounds);
        return path;
    }
    if (shapeName.compare(QLatin1String("Custom"), Qt::CaseInsensitive) != 0 || !outline)
        return std::nullopt;
    const QRectF own = outline->boundingRect();
    // Both sides are divisors in the scaling below.
    if (own.width() <= 0 || own.height() <= 0)
        return std::nullopt;
    path.addPath(*outline);
    path.setFillRule(Qt::WindingFill);
    path = QTransform::fromScale(w / own.width(), h / own.height()).map(path);
    // Scaling also moves an outline that does not start at the origin: with its left edge at 5 and
    // a factor of 10 it lands at 50, so for x = 275 it is shifted by 225.
    const QRectF scaled = path.boundingRect();
    path.translate(x - scaled.left(), y - scaled.top());
    return path;
}

std::optional<double> AlbumMat::parseDouble(const QString &text)
{
    return NumberText::toDouble(text);
}

// Turns the painter about the centre of the bounds and returns the transform it had before, which
// the caller needs to set back after drawing. No value means the opening has no rotation and the
// painter is unchanged.
std::optional<QTransform> AlbumMat::rotateLayout(QPainter &painter, const QString &locationId,
                                                 const QRectF &bounds) const
{
    const auto it = m_rotations.constFind(locationId);
    if (it == m_rotations.cend())
        return std::nullopt;
    const QTransform kept = painter.transform();
    const QPointF centre = bounds.center();
    // Painter transforms act on points in reverse order of these calls: the centre goes to the
    // origin, the turn happens there, and the centre goes back. Without the shifts the turn would
    // be about the painter's origin.
    painter.translate(centre);
    painter.rotate(*it);
    painter.translate(-centre);
    return kept;
}

void AlbumMat::setMatLayoutID(const QString &id)
{
    m_matLayoutId = id;
}

void AlbumMat::setupLayout(const AlbumMatLayout &definitions)
{
    m_layout = definitions;
    m_shapes.clear();
    m_sizes.clear();
    m_rotations.clear();
    m_borders.clear();
    m_locationIds.clear();
    if (definitions.isEmpty())
        return;
    // The album's sides are divisors below. The tables are already cleared, so the mat simply has
    // no openings.
    if (m_albumSize.width() <= 0 || m_albumSize.height() <= 0) {
        Console::log(QStringLiteral(" ALBUM SIZE HAS NO AREA, NO OPENINGS FOR MAT ") + m_matLayoutId);
        return;
    }
    // For a 10x8 album on a 500x400 mat at 100 percent, both factors are 50 and, without an
    // offset, the centre is (250, 200). The cast keeps the division from being done in whole
    // numbers.
    const double sx = double(m_matSize.width()) / m_albumSize.width() * m_scalePercent.width() / 100.0;
    const double sy = double(m_matSize.height()) / m_albumSize.height() * m_scalePercent.height() / 100.0;
    const double cx = m_matSize.width() / 2.0 + m_offset.width();
    const double cy = m_matSize.height() / 2.0 + m_offset.height();

    const AlbumCompany::Table &openings = definitions.getOpenings();
    for (auto it = openings.cbegin(); it != openings.cend(); ++it) {
        const QString &location = it.key();
        const AlbumCompany::Attributes &attributes = it.value();
        const std::optional<double> width = parseDouble(attributes.value(QStringLiteral("Width")));
        const std::optional<double> height = parseDouble(attributes.value(QStringLiteral("Height")));
        const std::optional<double> offsetX = parseDouble(attributes.value(QStringLiteral("OffsetX")));
        const std::optional<double> offsetY = parseDouble(attributes.value(QStringLiteral("OffsetY")));
        // Left out before anything is stored, so no table holds a trace of the opening.
        if (!width || !height || !offsetX || !offsetY) {
            Console::log(QStringLiteral(" OPENING WITHOUT SIZE OR POSITION LEFT OUT OF MAT ") + location);
            continue;
        }
        const QString shapeName = attributes.value(QStringLiteral("Shape"));
        const QPainterPath *outline = definitions.getOutline(location);
        if (shapeName.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0 && !outline) {
            Console::log(QStringLiteral(" CUSTOM OPENING WITHOUT OUTLINE LEFT OUT OF MAT ") + location);
            continue;
        }
        // Keeps the catalogue's own text, unscaled, such as "4x6".
        m_sizes.insert(location, attributes.value(QStringLiteral("Width")) + QLatin1Char('x')
                                     + attributes.value(QStringLiteral("Height")));
        m_locationIds.append(location);
        const double w = *width * sx;
        const double h = *height * sy;
        // Offsets run from the mat's centre to the opening's centre. With the factors above, a 4x6
        // opening at offset (2.5, 0) is 200 wide and 300 high, with x = 125 + 250 - 100 = 275 and
        // y = 0 + 200 - 150 = 50.
        const double x = *offsetX * sx + cx - w / 2;
        const double y = *offsetY * sy + cy - h / 2;
        // When getShape gives nothing, the opening keeps its id and size but has no path, so a
        // listed location id need not be found in m_shapes.
        if (std::optional<QPainterPath> shape = getShape(shapeName, x, y, w, h, outline))
            m_shapes.insert(location, *shape);
        const auto rotation = attributes.constFind(QStringLiteral("Rotation"));
        if (rotation != attributes.cend()) {
            // A rotation that does not read is logged and the opening stays, unrotated.
            if (const std::optional<double> degrees = parseDouble(*rotation))
                m_rotations.insert(location, *degrees);
            else
                Console::log(QStringLiteral(" ERROR TRYING TO READ ROTATION IN ALBUMMAT ")
                             + NumberText::forInputString(*rotation));
        }
        if (attributes.value(QStringLiteral("DrawLayoutBorder")) == QLatin1String("true"))
            m_borders.insert(location);
    }
}

void AlbumMat::paint(QPainter &painter)
{
    // The background covers the whole mat, so it has to come before the openings.
    painter.fillRect(QRect(QPoint(0, 0), m_matSize), m_background);
    paintMat(painter);
}

void AlbumMat::paintMat(QPainter &painter)
{
    for (const QPainterPath &shape : std::as_const(m_shapes))
        painter.fillPath(shape, Qt::white);
}

} // namespace orvella
