#pragma once

#include <QColor>
#include <QPushButton>

namespace orvella {

class OvColorChooser;
class WindowViewListener;

// A push button showing a colour swatch: a rectangle of the colour inset by 2 pixels on every side.
// Opaque black until a colour is given. GUI thread only.
class TintFacetButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TintFacetButton(QWidget *parent = nullptr);

    void updateTintStyle(const QColor &tint);
    QColor getTintStyle() const { return mTintStyle; }

    // Opens the colour editor over this button, starting from its tint, with the eye dropper and
    // without the transparent choice; OK and cancel go to the listener. The editor owns itself.
    OvColorChooser *openTintEditor(const QString &title,
                                   bool modal,
                                   WindowViewListener *listener,
                                   QWidget *owner);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mTintStyle = QColor(0, 0, 0);
};

} // namespace orvella
