#pragma once

namespace orvella {

// The main window's other screens that a view brings up: the welcome dialog and the composite
// designer's window. The shell implements it; GUI thread.
class WindowScreens
{
public:
    // The welcome dialog, waited for with the events running.
    virtual void showWelcomeAgain() = 0;
    // Whether the composite designer's window is built; raising it shows it at the front.
    virtual bool compositeDesignerWindowOpen() const = 0;
    virtual void raiseCompositeDesignerWindow() = 0;

protected:
    ~WindowScreens() = default;
};

} // namespace orvella
