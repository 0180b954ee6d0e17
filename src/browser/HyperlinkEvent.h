#pragma once

#include <QUrl>

namespace orvella {

class MacWebView;

// A link the mouse entered or left in a Mac web view, or the start of a page's load there.
struct HyperlinkEvent
{
    enum class Type { ENTERED, EXITED, ACTIVATED };

    Type type;
    MacWebView *source; // not owned
    QUrl address;
};

} // namespace orvella
