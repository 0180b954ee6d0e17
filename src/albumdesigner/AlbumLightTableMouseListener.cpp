/*
 * Turns the strip's mouse events into selection, the pop-up or the compare view. A press that is
 * the platform's trigger stops at the pop-up and leaves the selection alone.
 */
#include "albumdesigner/AlbumLightTableMouseListener.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/settings/SystemPlatform.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace orvella {

AlbumLightTable::MyMouseListener::MyMouseListener(AlbumLightTable &table)
    : m_table(table)
{}

void AlbumLightTable::MyMouseListener::mousePressed(QMouseEvent &event)
{
    m_pressed = true;
    const bool mac = SystemPlatform::isMac();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // On a Mac the modifier decides, whichever button is pressed; elsewhere the right button does.
    const bool trigger = mac ? (modifiers & (Qt::AltModifier | Qt::MetaModifier)) != 0
                             : event.button() == Qt::RightButton;
    if (trigger) {
        m_table.popup(event.globalPosition().toPoint());
        return;
    }
    if (event.button() != Qt::LeftButton)
        return;
    m_table.selectOnPress(event);
    if (mac && modifiers.testFlag(Qt::ControlModifier)) {
        const QPointer<AlbumLightTable> table = &m_table;
        // The flag and the cursor are read when the timer fires, so the menu opens where the
        // pointer is then.
        QTimer::singleShot(PRESS_AND_HOLD_MS, &m_table, [table] {
            if (table && table->m_mouse->isPressed())
                table->popup(QCursor::pos());
        });
    }
}

void AlbumLightTable::MyMouseListener::mouseReleased(QMouseEvent &event)
{
    // Cleared before the button test, so releasing any button calls off a held pop-up.
    m_pressed = false;
    if (event.button() != Qt::LeftButton)
        return;
    m_table.selectOnRelease(event);
}

void AlbumLightTable::MyMouseListener::mouseDoubleClicked(QMouseEvent &event)
{
    // Qt sends a double click in place of the second press, so the flag is set here too.
    m_pressed = true;
    if (event.button() == Qt::LeftButton)
        m_table.getPanel().showCompareImages();
}

} // namespace orvella
