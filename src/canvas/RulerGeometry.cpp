#include "canvas/RulerGeometry.h"

#include "canvas/GuideLine.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvella {

namespace {

constexpr double MIN_TICK_SPACING = 3.0;

bool hasPage(const QSizeF &inches, const QSize &pixels)
{
    return inches.width() > 0 && inches.height() > 0 && !pixels.isEmpty();
}

// The pixels of an axis with a whole number of pixels (at least one) to an eighth of an inch.
int toWholeEighths(int pixels, double inches)
{
    const int perEighth = std::max(1, static_cast<int>(std::floor(pixels / inches / 8.0)));
    return static_cast<int>(std::lround(inches * 8.0 * perEighth));
}

} // namespace

int RulerGeometry::getTicksPerInch(const QSizeF &inches, const QSize &pixels)
{
    int perInch = 8;
    if (!hasPage(inches, pixels))
        return perInch;
    const auto crowded = [&](int count) {
        return pixels.width() / inches.width() / count < MIN_TICK_SPACING
               || pixels.height() / inches.height() / count < MIN_TICK_SPACING;
    };
    while (perInch > 4 && crowded(perInch))
        perInch /= 2;
    return perInch;
}

QSize RulerGeometry::getContainerSize(const QSize &available,
                                      double zoom,
                                      const QSizeF &inches,
                                      bool rulersShown)
{
    if (inches.width() <= 0 || inches.height() <= 0 || available.height() <= 0)
        return available;
    const double ratio = inches.width() / inches.height();
    const double areaRatio = static_cast<double>(available.width()) / available.height();
    double width = 0.0;
    double height = 0.0;
    if (ratio <= areaRatio) {
        height = available.height() * zoom;
        width = height * ratio;
    } else {
        width = available.width() * zoom;
        height = width / ratio;
    }
    if (!rulersShown)
        return QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    const int bandedWidth = static_cast<int>(std::lround(width - RULER_SIZE));
    const int bandedHeight = static_cast<int>(std::lround(height - RULER_SIZE));
    return QSize(toWholeEighths(bandedWidth, inches.width()), toWholeEighths(bandedHeight, inches.height()));
}

std::optional<int> RulerGeometry::getGuideOrientation(const QPoint &press, const QSize &panel)
{
    if (press.x() > RULER_SIZE && press.x() < panel.width() - RULER_SIZE)
        return GuideLine::HORIZONTAL;
    if (press.y() > RULER_SIZE && press.y() < panel.height() - RULER_SIZE)
        return GuideLine::VERTICAL;
    return std::nullopt;
}

std::vector<RulerGeometry::Tick> RulerGeometry::ticks(int count, int perInch)
{
    // The first rule an eighth count k matches: whole, half, quarter, eighth, sixteenth inch.
    struct Rule
    {
        int divisor;
        int length;
        double stroke;
    };
    const Rule rules[] = {{perInch, 16, 2.0},
                          {perInch / 2, 12, 2.0},
                          {perInch / 4, 10, 1.0},
                          {perInch / 8, 8, 1.0},
                          {perInch / 16, 6, 1.0}};
    std::vector<Tick> made;
    for (int k = 1; k <= count; ++k) {
        Tick tick;
        for (const Rule &rule : rules) {
            if (rule.divisor >= 1 && k % rule.divisor == 0) {
                tick.length = rule.length;
                tick.stroke = rule.stroke;
                break;
            }
        }
        if (k % perInch == 0)
            tick.label = QString::number(k / perInch);
        made.push_back(tick);
    }
    return made;
}

void RulerGeometry::resetRuler(const QSizeF &inches, const QSize &pixels)
{
    m_measured = pixels;
    m_horizontalTicks.clear();
    m_verticalTicks.clear();
    m_horizontalSpacing = 0.0;
    m_verticalSpacing = 0.0;
    if (!hasPage(inches, pixels))
        return;
    const int perInch = getTicksPerInch(inches, pixels);
    m_horizontalSpacing = pixels.width() / inches.width() / perInch;
    m_verticalSpacing = pixels.height() / inches.height() / perInch;
    m_horizontalTicks
        = ticks(static_cast<int>(std::lround(pixels.width() / 2.0 / m_horizontalSpacing)), perInch);
    m_verticalTicks
        = ticks(static_cast<int>(std::lround(pixels.height() / 2.0 / m_verticalSpacing)), perInch);
}

void RulerGeometry::paint(QPainter &g) const
{
    if (m_measured.isEmpty())
        return;
    const double w = m_measured.width();
    const double h = m_measured.height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    // A 9-point type on a display of 72 points an inch: 9 pixels. The toolkit's points are larger
    // and would reach into the ticks beside each label.
    QFont font(QStringLiteral("Ariel"));
    font.setPixelSize(9);
    g.setFont(font);
    const QFontMetrics metrics(font);
    const auto textWidth = [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text);
    };
    const QString zero = QStringLiteral("0");
    const auto line = [&g](double stroke, QPointF from, QPointF to) {
        g.setPen(QPen(Qt::black, stroke));
        g.drawLine(from, to);
    };
    // Labels go on last, each on a patch of the band's white: where the ticks beside a label stand
    // closer than its width, they stop at its digits instead of crossing them.
    std::vector<std::pair<QPointF, QString>> labels;
    const auto text = [&labels](QPointF baseline, const QString &label) {
        labels.emplace_back(baseline, label);
    };

    // The zero marks at the centre, across the whole band.
    line(1.0, {cx, -1.0}, {cx, -double(RULER_SIZE)});
    line(1.0, {cx, h + 1.0}, {cx, h + RULER_SIZE});
    line(1.0, {-1.0, cy}, {-double(RULER_SIZE), cy});
    line(1.0, {w + 1.0, cy}, {w + RULER_SIZE, cy});
    text(QPointF(cx - 2 - textWidth(zero), -11), zero);
    text(QPointF(cx - 2 - textWidth(zero), h + RULER_SIZE), zero);
    text(QPointF(-RULER_SIZE, cy - 2), zero);
    text(QPointF(w + RULER_SIZE - textWidth(zero), cy - 2), zero);

    // Left of the centre, then right of it; the left half counts negative.
    for (int side : {-1, 1}) {
        for (size_t i = 0; i < m_horizontalTicks.size(); ++i) {
            const Tick &tick = m_horizontalTicks[i];
            const double x = cx + side * (i + 1.0) * m_horizontalSpacing;
            line(tick.stroke, {x, 0.0}, {x, -double(tick.length)});
            line(tick.stroke, {x, h}, {x, h + tick.length});
            if (tick.label.isEmpty())
                continue;
            const QString label = side < 0 ? QStringLiteral("-") + tick.label : tick.label;
            // A label at the left edge would stand in the corner, over the side band's label:
            // it goes inside the edge's tick instead.
            double left = x - 2 - textWidth(label);
            if (left < 0.0)
                left = x + 2;
            text(QPointF(left, 9 - tick.length), label);
            text(QPointF(left, h + tick.length), label);
        }
    }
    // Below the centre, then above it; the upper half counts negative.
    for (int side : {1, -1}) {
        for (size_t i = 0; i < m_verticalTicks.size(); ++i) {
            const Tick &tick = m_verticalTicks[i];
            const double y = cy + side * (i + 1.0) * m_verticalSpacing;
            line(tick.stroke, {0.0, y}, {-double(tick.length), y});
            line(tick.stroke, {w, y}, {w + tick.length, y});
            if (tick.label.isEmpty())
                continue;
            const QString label = side < 0 ? QStringLiteral("-") + tick.label : tick.label;
            // Likewise a label at the top edge goes below its tick, out of the corner.
            double baseline = y - 2;
            if (baseline - metrics.ascent() < 0.0)
                baseline = y + 2 + metrics.ascent();
            text(QPointF(-tick.length, baseline), label);
            text(QPointF(w + tick.length - textWidth(label), baseline), label);
        }
    }
    g.setPen(Qt::black);
    for (const auto &[baseline, label] : labels) {
        const QRect ink = metrics.tightBoundingRect(label).translated(baseline.toPoint());
        g.fillRect(ink.adjusted(-1, -1, 0, 1), Qt::white);
        g.drawText(baseline, label);
    }
}

} // namespace orvella
