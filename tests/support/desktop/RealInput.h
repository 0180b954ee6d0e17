#pragma once

#include <QPoint>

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
    // A key by its X keysym (XK_Return is 0xff0d), pressed and released.
    void tapKey(unsigned long keysym);

private:
    void sync();

    Display *m_display = nullptr; // owned
    QPoint m_pointer;
};

} // namespace orvella::test
