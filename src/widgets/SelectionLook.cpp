/*
 * Reads both colours from the active group at each call, so they follow theme changes and don't
 * fade in inactive windows.
 */
#include "widgets/SelectionLook.h"

#include <QGuiApplication>
#include <QPalette>

namespace orvella {

QColor SelectionLook::background()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor SelectionLook::text()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
}

} // namespace orvella
