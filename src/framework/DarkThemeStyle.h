#pragma once

#include <QProxyStyle>

namespace orvella {

// The dark theme's style: Fusion, with what Fusion draws in shades of the window colour drawn so
// that it reads on a dark window and on a light surface alike. A check box's or radio button's
// indicator and the frame of a line edit, spin box or editable combo box get a rim, and a scroll
// bar's handle a fill, each a blend of the palette's text and window colours that stands at least
// 3:1 from the window colour (hovering, focus and disabled states keep their own shades). GUI
// thread.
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
