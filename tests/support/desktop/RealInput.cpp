#include "support/desktop/RealInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvella::test {

RealInput::RealInput()
    : m_display(XOpenDisplay(nullptr))
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

RealInput::~RealInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void RealInput::sync()
{
    XSync(m_display, False);
}

void RealInput::moveTo(const QPoint &point)
{
    m_pointer = point;
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, point.x(), point.y(), CurrentTime);
    sync();
}

void RealInput::press()
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    sync();
}

void RealInput::release()
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    sync();
}

void RealInput::click()
{
    press();
    release();
}

void RealInput::tapKey(unsigned long keysym)
{
    if (!m_display)
        return;
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    sync();
}

} // namespace orvella::test
