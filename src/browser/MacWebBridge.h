#pragma once

#include "browser/MacWebView.h"

#include <QPointer>

class QLabel;

namespace orvella {

class IconHolder;

// The Mac web view with address loading on threads of their own, the page's title on a window,
// its icon in a holder, a status line and the windows a page opens. GUI thread, except the
// threads of loadURL and loadFromString, whose loads may reach the engine in either order.
class MacWebBridge : public MacWebView
{
public:
    // The frame's title follows the page's; none keeps no title.
    explicit MacWebBridge(QWidget *frame = nullptr, QWidget *parent = nullptr);
    ~MacWebBridge() override;

    void loadURL(const QString &address);
    void loadFromString(const QString &html, const QString &baseAddress = QString());
    // The status line's text; none attached ignores it.
    void setError(const QString &text);
    // Not owned; shows errors and the link under the mouse.
    void setStatusLine(QLabel *statusLine);
    QLabel *statusLine() const;
    QWidget *frame() const { return m_frame; }
    IconHolder &iconHolder() const { return *m_iconHolder; }

    QSize sizeHint() const override { return QSize(480, 270); }
    QSize minimumSizeHint() const override { return QSize(160, 90); }

    // The engine side's callbacks.
    void mouseDidMoveOverElement(const MacWebElementInfo *info) override;
    void setURLTitle(const QString &title);
    void setURLIcon(const QByteArray &bytes);
    void errorOccurred(const QString &description, const QString &address);
    // A top-level window with a bridge of its own and a status line; closing it disposes it.
    MacWebView *createNewWebKit() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_frame;
    QPointer<QLabel> m_statusLine;
    IconHolder *m_iconHolder; // a hidden child
};

} // namespace orvella
