#pragma once

#include "proofing/LineStyle.h"

#include <QLabel>
#include <QPen>

namespace orvella {

// A label that shows a line style: its view tint over the whole label and a line of the style's
// size and tint across the middle, Offset pixels in from each side. GUI thread only.
class LineStyleLabel : public QLabel
{
    Q_OBJECT

public:
    static constexpr int Offset = 15;

    explicit LineStyleLabel(QWidget *parent = nullptr);

    void updateLineStyle(const LineStyle &style);
    const LineStyle &lineStyle() const { return mLineStyle; }
    const QPen &lineStroke() const { return mLineStroke; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LineStyle mLineStyle;
    QPen mLineStroke;
};

} // namespace orvella
