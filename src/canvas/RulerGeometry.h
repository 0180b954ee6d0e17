#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QPoint;

namespace orvella {

// The measures of the designer's rulers: the four 20-pixel bands around a canvas that count
// inches outwards from its centre in ticks of an eighth (or, where eighths would crowd, a quarter)
// of an inch, the canvas's pixel size in the designer's view, and which band a press falls in.
// No widget: the ruler panel paints through it. Plain data; one thread at a time.
class RulerGeometry
{
public:
    static constexpr int RULER_SIZE = 20;

    // One tick of a side of the centre; label only on whole inches.
    struct Tick
    {
        int length = 0;
        double stroke = 1.0;
        QString label;
    };

    // 8, or 4 when ticks of an eighth of an inch would stand under 3 pixels apart; 8 without
    // a page or pixels.
    static int getTicksPerInch(const QSizeF &inches, const QSize &pixels);
    // The pixel size a page of the inches takes in the available area at the zoom. With the
    // rulers shown their bands come off first and an eighth of an inch spans whole pixels.
    static QSize
    getContainerSize(const QSize &available, double zoom, const QSizeF &inches, bool rulersShown);
    // The guide a press in a panel of that size starts: GuideLine::HORIZONTAL from the top or
    // bottom band, GuideLine::VERTICAL from the left or right one, none in a corner.
    static std::optional<int> getGuideOrientation(const QPoint &press, const QSize &panel);

    // The ticks for a page of the inches shown at the pixels, which become the measured size.
    void resetRuler(const QSizeF &inches, const QSize &pixels);
    // Whether the canvas's pixels differ from the measured size.
    bool checkResetRuler(const QSize &pixels) const { return pixels != m_measured; }

    QSize getMeasuredSize() const { return m_measured; }
    double getHorizontalSpacing() const { return m_horizontalSpacing; }
    double getVerticalSpacing() const { return m_verticalSpacing; }
    const std::vector<Tick> &getHorizontalTicks() const { return m_horizontalTicks; }
    const std::vector<Tick> &getVerticalTicks() const { return m_verticalTicks; }

    // The four bands around the measured canvas, whose top-left corner the painter's origin is.
    void paint(QPainter &g) const;

private:
    static std::vector<Tick> ticks(int count, int perInch);

    QSize m_measured;
    double m_horizontalSpacing = 0.0;
    double m_verticalSpacing = 0.0;
    std::vector<Tick> m_horizontalTicks;
    std::vector<Tick> m_verticalTicks;
};

} // namespace orvella
