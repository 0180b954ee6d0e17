#pragma once

#include "framework/WindowViewListener.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace orvella {

class OvColorChooser;

// The designer's two colours, the selected layers' tint and their border's, as their tool-bar
// buttons show them, and the colour chooser that changes one of them. The chooser's OK runs the
// panel's command for the colour being chosen; the panel decides what the colour does to the
// layers. The panel's tool bars own this and an open chooser goes with it. GUI thread.
class DesignerTints final : private WindowViewListener
{
public:
    // button answers the tool-bar button of a command ("selecttint", "selectbordertint"), or
    // none; chosen runs when the chooser's OK is pressed.
    DesignerTints(std::function<QAbstractButton *(const QString &command)> button,
                  std::function<void()> chosen);
    ~DesignerTints() override;

    QColor tint() const { return m_tint; }
    QColor borderTint() const { return m_borderTint; }

    // The chooser on the tint button's colour ("Choose Layer Color") or the border button's
    // ("Choose Border Color"), over the owner window; a chooser still open is closed first.
    void openChooser(bool border, QWidget *owner);
    // Null while none is open.
    OvColorChooser *chooser() const;
    bool isChoosingBorder() const { return m_choosingBorder; }
    // The open chooser's colour when it differs from the one its button shows.
    std::optional<QColor> chosenColorFor(const QColor &shown) const;
    // A colour on its button ("selecttint" or "selectbordertint"): a swatch of it, or the
    // transparent swatch.
    void showButtonColor(const QString &command, const QColor &color);

private:
    // WindowViewListener: the chooser's OK and Cancel.
    void actionPerformed(const WindowEvent &event) override;
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

    std::function<QAbstractButton *(const QString &command)> m_button;
    std::function<void()> m_chosen;
    QPointer<OvColorChooser> m_chooser; // owns itself
    bool m_choosingBorder = false;
    QColor m_tint = Qt::transparent;
    QColor m_borderTint = Qt::transparent;
};

} // namespace orvella
