#pragma once

#include <QString>

namespace orvella {

// Replacing every match of a pattern in a text, as file names and outside text are cleaned.
// Stateless; safe on any thread.
class TextReplace
{
public:
    TextReplace() = delete;

    // Every match of the regular expression replaced; the replacement may name groups as
    // "$1" and escape a character with "\". A pattern of one backslash is replaced literally.
    // An invalid pattern or replacement is logged and the pattern is replaced literally.
    // With any argument null the text comes back unchanged.
    static QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
};

} // namespace orvella
