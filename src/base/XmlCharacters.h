#pragma once

#include <QString>

namespace orvella {

// The characters XML 1.0 can carry. Every writer and the reader's carried-tree check pass text
// through this, so a written file always reads back. Pure functions, any thread.
class XmlCharacters
{
public:
    XmlCharacters() = delete;

    // Whether XML 1.0 can carry the character: tab, line feed, carriage return, and everything
    // from U+0020 up except the surrogates, U+FFFE and U+FFFF.
    static bool isXmlCharacter(char32_t c);
    // The text XML 1.0 can carry: every other character, a lone surrogate included, is dropped.
    static QString xmlCharacters(const QString &text);
};

} // namespace orvella
