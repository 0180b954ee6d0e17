#pragma once

#include <QLabel>
#include <QList>
#include <QString>

namespace orvella {

class WindowViewListener;
struct WindowEvent;

// A label that looks like a web link: the hand cursor over it, and a click opens its address in
// the system browser (when it has one) and then tells its action listeners, with the action
// command set by setActionCommand (null until then). GUI thread only.
class HyperLinkButton : public QLabel
{
public:
    // The text is also the address.
    explicit HyperLinkButton(const QString &text, QWidget *parent = nullptr);
    // A null or empty address opens nothing; listeners are told all the same.
    HyperLinkButton(const QString &text, const QString &address, QWidget *parent = nullptr);

    // Not owned; told on every click.
    void addActionListener(WindowViewListener *listener);
    void removeActionListener(WindowViewListener *listener);
    void setActionCommand(const QString &command) { mActionCommand = command; }
    QString actionCommand() const { return mActionCommand; }
    QString linkText() const { return mLinkText; }
    QString address() const { return mAddress; }

    // Puts tags (a font, a colour) in front of the link in the label's html.
    void setExtraHtmlTagString(const QString &tags);

    // Opens the address; the click's first step.
    void actionPerformed(const WindowEvent &event);
    void notifyListeners(const WindowEvent &event);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void mouseClicked();

    QString mLinkText;
    QString mAddress;
    QString mActionCommand;
    QList<WindowViewListener *> mListeners; // not owned
    Qt::MouseButton mPressedButton = Qt::NoButton;
};

} // namespace orvella
