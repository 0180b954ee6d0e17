#pragma once

#include <QString>

namespace orvella {

// Calls around toolkit and runtime features that not every platform offers; each works where
// it can and otherwise does the neutral thing, so callers need no checks of their own.
class PlatformCalls
{
public:
    // Every match of the regular expression replaced; the replacement may name groups as
    // "$1" and escape a character with "\". A pattern of one backslash is replaced literally.
    // An invalid pattern or replacement is logged and the pattern is replaced literally.
    // With any argument null the text comes back unchanged.
    static QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
};

} // namespace orvella
