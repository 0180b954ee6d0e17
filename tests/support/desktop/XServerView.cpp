/*
 * Answers questions about the desktop by asking the X server anew on each call, over one
 * connection that the constructor opens and the destructor closes. Without a connection the
 * queries give an empty result or 0, so a display that could not be opened looks like a desktop
 * with nothing on it unless isConnected() is asked first. Stacking order and window types come
 * through one shared property reader, and pixels come from an image of the root window.
 */
#include "support/desktop/XServerView.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace orvella::test {

namespace {

// The property's items of 32 bits (which Xlib hands out as longs), at most a thousand.
std::vector<unsigned long> xLongProperty(Display *display, Window window, const char *name, Atom type)
{
    // Stays empty when the property is missing, has another type or does not hold 32-bit items, so
    // callers cannot tell these cases from an empty list.
    std::vector<unsigned long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(
            display, window, property, 0, 1000, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    // Freed outside the check above, because Xlib may hand out a buffer whose format is then
    // refused.
    if (data)
        XFree(data);
    return items;
}

} // namespace

XServerView::XServerView()
    : m_display(XOpenDisplay(nullptr))
{}

XServerView::~XServerView()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QImage XServerView::screenPixels(const QRect &rect) const
{
    if (!m_display)
        return QImage();
    const Window root = DefaultRootWindow(m_display);
    const QRect screen(0,
                       0,
                       DisplayWidth(m_display, DefaultScreen(m_display)),
                       DisplayHeight(m_display, DefaultScreen(m_display)));
    // XGetImage raises an X error for a rectangle that reaches off the screen, so it is clipped
    // first. A rectangle at x = -10 and 50 wide becomes 40 wide from x = 0, and pixel (0, 0) of
    // the result is then the clipped corner, not the requested one.
    const QRect shown = rect.intersected(screen);
    if (shown.isEmpty())
        return QImage();
    XImage *pixels = XGetImage(m_display,
                               root,
                               shown.x(),
                               shown.y(),
                               unsigned(shown.width()),
                               unsigned(shown.height()),
                               AllPlanes,
                               ZPixmap);
    if (!pixels)
        return QImage();
    QImage image(shown.size(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            // The shifts fit a visual with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
            // 7: pixel 0x336699 gives 0x33, 0x66 and 0x99.
            line[x] = qRgb(int((pixel & pixels->red_mask) >> 16),
                           int((pixel & pixels->green_mask) >> 8),
                           int(pixel & pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return image;
}

std::vector<unsigned long> XServerView::stackingOrder() const
{
    if (!m_display)
        return {};
    return xLongProperty(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

bool XServerView::isStackedAbove(unsigned long upper, unsigned long lower) const
{
    const std::vector<unsigned long> order = stackingOrder();
    const auto upperAt = std::find(order.begin(), order.end(), upper);
    const auto lowerAt = std::find(order.begin(), order.end(), lower);
    // A window that is not in the list is found at end(), which compares above every real
    // position, so both must be ruled out before the positions count.
    return upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
}

unsigned long XServerView::transientFor(unsigned long window) const
{
    Window owner = 0;
    if (!m_display || !XGetTransientForHint(m_display, window, &owner))
        return 0;
    return owner;
}

QStringList XServerView::windowTypes(unsigned long window) const
{
    QStringList names;
    if (!m_display)
        return names;
    for (const unsigned long atom : xLongProperty(m_display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
        if (char *name = XGetAtomName(m_display, atom)) {
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    return names;
}

} // namespace orvella::test
