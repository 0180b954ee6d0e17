#pragma once

namespace orvella {

struct HyperlinkEvent;

// Told of a Mac web view's hyperlink events on the GUI thread. A listener that fails throws; the
// view logs it and tells the next one.
class HyperlinkListener
{
public:
    virtual ~HyperlinkListener() = default;
    virtual void hyperlinkUpdate(const HyperlinkEvent &event) = 0;
};

} // namespace orvella
