#pragma once

#include "framework/WindowViewListener.h"
#include "widgets/PaintedButton.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

namespace orvella {

class OvColorChooser;

// A colour setting of a Preferences section: a "Click" button whose background is the colour,
// framed in its section's text colour so that a colour close to the section's own still reads
// as a swatch.
// Pressing it opens the colour chooser, modal, without eye dropper or transparent colour, at the
// button's colour; OK gives the button the chosen colour and hands it to the store as the signed
// decimal of its packed value (alpha in the top byte), Cancel changes nothing. GUI thread only.
class PreferencesColorButton : public PaintedButton, public WindowViewListener
{
public:
    // Stores the colour's packed value, QColor::rgba() read as a signed integer.
    using Store = std::function<void(int argb)>;

    // The command is the button's object name; the title is the chooser's.
    PreferencesColorButton(const QString &command, const QString &chooserTitle, int argb, Store store);
    ~PreferencesColorButton() override;

    QColor color() const;
    // The chooser while it is open; null otherwise.
    OvColorChooser *chooser() const;

    void actionPerformed(const WindowEvent &event) override;
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openChooser();
    void showColor(const QColor &color);

    QString m_chooserTitle;
    Store m_store;
    QPointer<OvColorChooser> m_chooser; // owns itself; deletes itself once closed
};

} // namespace orvella
