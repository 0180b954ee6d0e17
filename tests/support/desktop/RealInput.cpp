/*
 * Sends pointer and key events to the X server over a connection of its own, apart from the one
 * the program's windows use. The constructor keeps the connection only if the server has XTest;
 * otherwise m_display stays null and the senders do nothing. Requests are queued in order and
 * pushed out by sync().
 */
#include "support/desktop/RealInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
    // Sends the queued requests and waits until the server has processed them; False keeps the
    // events already received on this connection.
    XSync(m_display, False);
}

void RealInput::moveTo(const QPoint &point)
{
    // Noted before the check, so pointer() gives the last point asked for even without a display.
    m_pointer = point;
    if (!m_display)
        return;
    // Screen -1 stands for the screen the pointer is on.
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

void RealInput::rightClick()
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, Button3, True, CurrentTime);
    sync();
    XTestFakeButtonEvent(m_display, Button3, False, CurrentTime);
    sync();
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

void RealInput::tapKeyWith(unsigned long modifierKeysym, unsigned long keysym)
{
    if (!m_display)
        return;
    const KeyCode modifier = XKeysymToKeycode(m_display, modifierKeysym);
    XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
    // tapKey() syncs while the modifier is still down, so the server sees modifier down, key down,
    // key up, modifier up.
    tapKey(keysym);
    XTestFakeKeyEvent(m_display, modifier, False, CurrentTime);
    sync();
}

void RealInput::typeText(const QString &text)
{
    if (!m_display)
        return;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    for (const QChar character : text) {
        // Printable ASCII characters are their own keysyms.
        const auto keysym = KeySym(character.unicode());
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        // Code 0 means that no key of the keyboard map gives this character, so it is left out.
        if (code == 0)
            continue;
        // Level 0 is what the key gives without Shift. For "A" the key's level 0 is "a", which
        // differs, so Shift is held; for "a" it is the same.
        const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym;
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    }
    sync();
}

} // namespace orvella::test
