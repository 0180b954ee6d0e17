#pragma once

#include <QProxyStyle>

namespace orvella {

// The dark theme's style: Fusion, with what Fusion draws in shades of the window colour drawn so
// that it reads on a dark window. An unticked check box or radio button gets a light rim, and a
// scroll bar's handle a light fill, each a blend of the palette's text and window colours (so
// hovering and disabled states keep their meaning). GUI thread.
class DarkThemeStyle final : public QProxyStyle
{
public:
    // Over the given style (Fusion); the style takes it over.
    explicit DarkThemeStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element,
                       const QStyleOption *option,
                       QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control,
                            const QStyleOptionComplex *option,
                            QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

} // namespace orvella
