/*
 * Turns key combinations and key events into normalised strokes that serve as hash keys. The
 * factories filter modifiers through keyModifiers, so a stroke registered in a table and one made
 * by fromEvent compare equal.
 */
#include "framework/KeyStroke.h"

#include <QHashFunctions>
#include <QKeyEvent>

namespace orvella {

namespace {

Qt::KeyboardModifiers keyModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

} // namespace

KeyStroke::KeyStroke(Kind kind, Qt::Key key, QChar character, Qt::KeyboardModifiers modifiers)
    : m_kind(kind)
    , m_key(key)
    , m_character(character)
    , m_modifiers(modifiers)
{}

KeyStroke KeyStroke::pressed(QKeyCombination key)
{
    return KeyStroke(Kind::Pressed, key.key(), QChar(), keyModifiers(key.keyboardModifiers()));
}

KeyStroke KeyStroke::released(QKeyCombination key)
{
    return KeyStroke(Kind::Released, key.key(), QChar(), keyModifiers(key.keyboardModifiers()));
}

KeyStroke KeyStroke::typed(QChar character, Qt::KeyboardModifiers modifiers)
{
    // Key 0 keeps the physical key out of the comparison: a typed stroke matches by character and
    // remaining modifiers.
    return KeyStroke(Kind::Typed, Qt::Key(0), character, keyModifiers(modifiers) & ~Qt::ShiftModifier);
}

QList<KeyStroke> KeyStroke::fromEvent(const QKeyEvent &event)
{
    QList<KeyStroke> strokes;
    const QKeyCombination key(event.modifiers(), Qt::Key(event.key()));
    if (event.type() == QEvent::KeyPress) {
        strokes.append(pressed(key));
        // Shift+A gives two strokes, pressed A with Shift and typed 'A' with no modifier. Empty or
        // longer text gives the pressed stroke alone.
        if (event.text().size() == 1)
            strokes.append(typed(event.text().at(0), event.modifiers()));
    } else if (event.type() == QEvent::KeyRelease) {
        strokes.append(released(key));
    }
    return strokes;
}

// Must hash only fields that operator== compares, or equal strokes could land in different
// buckets.
size_t qHash(const KeyStroke &stroke, size_t seed) noexcept
{
    return qHashMulti(seed,
                      int(stroke.kind()),
                      int(stroke.key()),
                      stroke.character().unicode(),
                      stroke.modifiers().toInt());
}

} // namespace orvella
