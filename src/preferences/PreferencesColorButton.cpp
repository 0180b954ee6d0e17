/*
 * The button's palette is where the colour is kept: showColor() writes it and color() reads it
 * back. A press opens a chooser that starts from that colour and reports to the button through
 * actionPerformed(), where an OK first recolours the button and then calls the store.
 */
#include "preferences/PreferencesColorButton.h"

#include "framework/WindowEvent.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/OvColorChooser.h"

#include <QPainter>
#include <QPalette>

namespace orvella {

PreferencesColorButton::PreferencesColorButton(const QString &command,
                                               const QString &chooserTitle,
                                               int argb,
                                               Store store)
    : PaintedButton(QStringLiteral("Click"))
    , m_chooserTitle(chooserTitle)
    , m_store(std::move(store))
{
    setObjectName(command);
    // The int carries the bits of the packed value, so opaque colours are negative: -1 is
    // 0xFFFFFFFF, opaque white.
    showColor(QColor::fromRgba(QRgb(argb)));
    connect(this, &QPushButton::clicked, this, [this] { openChooser(); });
}

PreferencesColorButton::~PreferencesColorButton()
{
    // The chooser would call this listener when it closes.
    if (m_chooser)
        m_chooser->close();
}

QColor PreferencesColorButton::color() const
{
    return palette().color(QPalette::Button);
}

OvColorChooser *PreferencesColorButton::chooser() const
{
    return m_chooser;
}

void PreferencesColorButton::openChooser()
{
    // The pointer clears itself when the chooser is deleted, so a press is ignored only while an
    // earlier chooser still exists.
    if (m_chooser)
        return;
    m_chooser = new OvColorChooser(this, m_chooserTitle, true, this, this, color(), window(), false, false, true);
}

void PreferencesColorButton::actionPerformed(const WindowEvent &event)
{
    if (event.command != QLatin1String(CustomColorChooserDialog::kOkCommand) || !m_chooser)
        return;
    const QColor chosen = m_chooser->getColor();
    if (!chosen.isValid())
        return;
    showColor(chosen);
    m_store(int(chosen.rgba()));
}

void PreferencesColorButton::paintEvent(QPaintEvent *event)
{
    PaintedButton::paintEvent(event);
    QPainter painter(this);
    const QWidget *surface = parentWidget() ? parentWidget() : this;
    painter.setPen(surface->palette().color(QPalette::WindowText));
    // A one-pixel outline reaches one pixel past the rectangle's width and height. A 40 by 20
    // button therefore draws 39 by 19, or its right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PreferencesColorButton::showColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Button, color);
    // "Click" stays readable on any colour.
    colors.setColor(QPalette::ButtonText, color.lightness() < 128 ? Qt::white : Qt::black);
    setPalette(colors);
}

} // namespace orvella
