#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>

#include <vector>

typedef struct _XDisplay Display;

namespace orvella::test {

// What the X server holds, read on a connection of the test's own: the pixels the screen shows,
// the window manager's stacking of the top-level windows and the properties it reads from them.
// Window ids are those of QWidget::winId(). GUI thread only.
class XServerView
{
public:
    XServerView();
    ~XServerView();
    XServerView(const XServerView &) = delete;
    XServerView &operator=(const XServerView &) = delete;

    bool isConnected() const { return m_display != nullptr; }

    // The screen's pixels in the rectangle (in screen coordinates), clipped to the screen.
    QImage screenPixels(const QRect &rect) const;
    // The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING).
    std::vector<unsigned long> stackingOrder() const;
    // Whether the window manager stacks upper above lower; false when it manages either not.
    bool isStackedAbove(unsigned long upper, unsigned long lower) const;
    // The window that WM_TRANSIENT_FOR names; 0 when none.
    unsigned long transientFor(unsigned long window) const;
    // The names of the window's _NET_WM_WINDOW_TYPE atoms ("_NET_WM_WINDOW_TYPE_DIALOG").
    QStringList windowTypes(unsigned long window) const;

private:
    Display *m_display = nullptr; // owned
};

} // namespace orvella::test
