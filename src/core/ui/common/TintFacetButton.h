#pragma once

#include <QColor>
#include <QPushButton>

namespace orvella {

// A push button showing a colour swatch: a rectangle of the colour inset by 2 pixels on every side.
// Opaque black until a colour is given. GUI thread only.
class TintFacetButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TintFacetButton(QWidget *parent = nullptr);

    void updateTintStyle(const QColor &tint);
    QColor getTintStyle() const { return mTintStyle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mTintStyle = QColor(0, 0, 0);
};

} // namespace orvella
