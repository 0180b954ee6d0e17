#pragma once

#include <QString>
#include <QWidget>

namespace orvella {

class MacWebBrowser;

// The service page panel's holder of the Mac web view, on one cell that fills it. On its first
// paint it gives the view the keyboard focus and loads the page, once, valid address or not.
// GUI thread.
class MacWebHolder : public QWidget
{
public:
    // The view becomes a child of the holder.
    MacWebHolder(MacWebBrowser *view, const QString &address, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MacWebBrowser *m_view; // a child
    QString m_address;
    bool m_firstPaint = true;
};

} // namespace orvella
