#pragma once

#include <QPoint>
#include <QString>

typedef struct _XDisplay Display;

namespace orvella::test {

// The person's mouse and keyboard: input made by the X server's test extension (XTest), which the
// server delivers as it delivers a device's, to the window it finds under the pointer, through the
// window manager's grabs. Each call returns once the server has taken the input; the program sees
// it when its event loop next runs. GUI thread only.
class RealInput
{
public:
    RealInput();
    ~RealInput();
    RealInput(const RealInput &) = delete;
    RealInput &operator=(const RealInput &) = delete;

    // False without the X server or its test extension.
    bool isAvailable() const { return m_display != nullptr; }

    // Screen coordinates.
    void moveTo(const QPoint &point);
    QPoint pointer() const { return m_pointer; }
    void press();
    void release();
    // Press and release of the left button where the pointer is.
    void click();
    // The same of the right button, which asks for a context menu.
    void rightClick();
    // A key by its X keysym (XK_Return is 0xff0d), pressed and released.
    void tapKey(unsigned long keysym);
    // The key tapped while the modifier key (XK_Control_L) is held.
    void tapKeyWith(unsigned long modifierKeysym, unsigned long keysym);
    // The text's printable ASCII characters typed in turn, Shift held for those that need it; the
    // window that has the keyboard focus gets them.
    void typeText(const QString &text);

private:
    void sync();

    Display *m_display = nullptr; // owned
    QPoint m_pointer;
};

} // namespace orvella::test
