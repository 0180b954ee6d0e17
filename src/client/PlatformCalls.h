#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace orvella {

// Calls around toolkit and runtime features that not every platform offers; each works where
// it can and otherwise does the neutral thing, so callers need no checks of their own.
class PlatformCalls
{
public:
    // Width and height of the (first) image in the file, read from its header without decoding
    // the pixels: through libtiff for the extension "tif" in any case, through Qt's image reader
    // otherwise. A header that cannot be read is logged and the image decoded in full instead;
    // none when the file cannot be opened or the image not decoded. Safe on any thread.
    static std::optional<QSize> getImageDimensions(const QString &file);

    // Every match of the regular expression replaced; the replacement may name groups as
    // "$1" and escape a character with "\". A pattern of one backslash is replaced literally.
    // An invalid pattern or replacement is logged and the pattern is replaced literally.
    // With any argument null the text comes back unchanged.
    static QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
};

} // namespace orvella
