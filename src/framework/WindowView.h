#pragma once

namespace orvella {

// The view operations of every form, called by its owner when the form is loaded, shown, hidden or
// dropped. Each answers whether the form agreed. Called on the GUI thread.
class WindowView
{
public:
    virtual ~WindowView() = default;

    virtual bool loadWindowView() = 0;
    virtual bool showWindowView() = 0;
    virtual bool hideWindowView() = 0;
    virtual bool dropWindowView() = 0;
};

} // namespace orvella
