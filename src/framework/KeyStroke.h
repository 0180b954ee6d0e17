#pragma once

#include <QKeyCombination>
#include <QList>
#include <Qt>

#include <cstddef>

class QKeyEvent;

namespace orvella {

// One key as a hot-key table knows it: a key pressed or released with its modifiers, or a
// character typed with its modifiers. A press that produces one character stands for two strokes,
// the pressed key and the typed character, as a keyboard produces both.
//
// The keypad counts as the main keyboard (its modifier is dropped), and a typed character drops
// Shift as well, since the character already says whether Shift was held.
class KeyStroke
{
public:
    enum class Kind { Pressed, Released, Typed };

    static KeyStroke pressed(QKeyCombination key);
    static KeyStroke released(QKeyCombination key);
    static KeyStroke typed(QChar character, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The strokes of a key press or release, in that order; none for other events.
    static QList<KeyStroke> fromEvent(const QKeyEvent &event);

    Kind kind() const { return m_kind; }
    // For pressed and released strokes: the key without modifiers.
    Qt::Key key() const { return m_key; }
    // For typed strokes.
    QChar character() const { return m_character; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    friend bool operator==(const KeyStroke &a, const KeyStroke &b)
    {
        return a.m_kind == b.m_kind && a.m_key == b.m_key && a.m_character == b.m_character
               && a.m_modifiers == b.m_modifiers;
    }

private:
    KeyStroke(Kind kind, Qt::Key key, QChar character, Qt::KeyboardModifiers modifiers);

    Kind m_kind;
    Qt::Key m_key;
    QChar m_character;
    Qt::KeyboardModifiers m_modifiers;
};

size_t qHash(const KeyStroke &stroke, size_t seed = 0) noexcept;

} // namespace orvella
