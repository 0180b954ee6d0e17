#pragma once

#include "proofing/LineStyle.h"

#include <QColor>
#include <QPen>
#include <QPushButton>
#include <QSize>

namespace orvella {

// A push button that previews a line style: while enabled and the style's size or tint changed it
// shows no text and a horizontal line in the style's tint across its middle, kExternalOffset pixels
// in from each side; otherwise its own text and colour. GUI thread only.
class LineStyleButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kExternalOffset = 20;

    explicit LineStyleButton(const QString &text, QWidget *parent = nullptr);

    void setLineStyle(const LineStyle &style);
    const LineStyle &lineStyle() const { return mLineStyle; }
    // Whether the button shows the line now, rather than its text.
    bool showsLine() const;
    void setPreferredSize(const QSize &size);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mButtonText;
    QColor mBaseStyleForegroundColor;
    LineStyle mLineStyle;
    QColor mLineStyleForegroundColor;
    QPen mButtonLine;
    QSize mPreferredSize;
};

} // namespace orvella
