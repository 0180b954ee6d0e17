/*
 * Filters UTF-16 text down to what XML 1.0 allows, building a new string only once a character has
 * to go.
 */
#include "base/XmlCharacters.h"

namespace orvella {

bool XmlCharacters::isXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

QString XmlCharacters::xmlCharacters(const QString &text)
{
    QString kept;
    bool dropped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair stands for U+10000 or above, all of it allowed, so it is kept whole; a lone
        // half reaches isXmlCharacter and fails.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const bool carried = pair || isXmlCharacter(c.unicode());
        if (!carried && !dropped) {
            kept = text.left(i);
            dropped = true;
        }
        if (carried && dropped)
            kept += pair ? text.mid(i, 2) : QString(c);
        if (pair)
            ++i;
    }
    return dropped ? kept : text;
}

} // namespace orvella
