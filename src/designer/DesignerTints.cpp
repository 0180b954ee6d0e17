/*
 * Keeps the colours last given to the tint and border buttons, and runs one chooser that serves
 * either of them. openChooser records which colour is being chosen and passes this object to the
 * chooser, whose OK comes back through actionPerformed to the chosen callback. The callback's side
 * can then ask chosenColorFor for the result. Both stored colours change only in showButtonColor,
 * so a chooser opens on the colour last put on its button.
 */
#include "designer/DesignerTints.h"

#include "framework/WindowEvent.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/OvColorChooser.h"
#include "widgets/ResourcePack.h"

#include <QAbstractButton>
#include <QPixmap>

namespace orvella {

DesignerTints::DesignerTints(std::function<QAbstractButton *(const QString &command)> button,
                             std::function<void()> chosen)
    : m_button(std::move(button))
    , m_chosen(std::move(chosen))
{}

DesignerTints::~DesignerTints()
{
    // The chooser holds this object's address, so it must not outlive it. If it has already
    // deleted itself the QPointer is null, and deleting null does nothing.
    delete m_chooser.data();
}

void DesignerTints::openChooser(bool border, QWidget *owner)
{
    // A chooser closed a moment ago may still wait for its deletion.
    if (m_chooser)
        m_chooser->close();
    m_choosingBorder = border;
    m_chooser = new OvColorChooser(owner,
                                   border ? QStringLiteral("Choose Border Color")
                                          : QStringLiteral("Choose Layer Color"),
                                   false,
                                   this,
                                   this,
                                   border ? m_borderTint : m_tint,
                                   owner,
                                   false,
                                   true,
                                   true);
}

OvColorChooser *DesignerTints::chooser() const
{
    return m_chooser;
}

std::optional<QColor> DesignerTints::chosenColorFor(const QColor &shown) const
{
    if (!m_chooser)
        return std::nullopt;
    const QColor chosen = m_chooser->getColor();
    if (!chosen.isValid() || chosen == shown)
        return std::nullopt;
    return chosen;
}

void DesignerTints::showButtonColor(const QString &command, const QColor &color)
{
    (command == QLatin1String("selecttint") ? m_tint : m_borderTint) = color;
    // The colour is already stored by now, so it is kept even when no button is found.
    QAbstractButton *button = m_button(command);
    if (!button)
        return;
    if (color.alpha() == 0) {
        button->setIcon(ResourcePack::getImageIcon(QStringLiteral("Transparent.gif")));
        return;
    }
    // The swatch drops partial transparency: red with alpha 128 is painted as solid red.
    QPixmap swatch(14, 14);
    swatch.fill(QColor(color.red(), color.green(), color.blue()));
    button->setIcon(QIcon(swatch));
}

void DesignerTints::actionPerformed(const WindowEvent &event)
{
    if (event.command == QLatin1String(CustomColorChooserDialog::kOkCommand))
        m_chosen();
}

} // namespace orvella
