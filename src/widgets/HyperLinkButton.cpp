/*
 * Draws a rich-text link in a label but handles the mouse itself, so the anchor gives only the
 * look and mAddress decides what opens. A press is remembered, and a matching release runs
 * mouseClicked, which builds one event, opens the address and then passes the same event to the
 * listeners.
 */
#include "widgets/HyperLinkButton.h"

#include "framework/GuiThreadCheck.h"
#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"
#include "base/net/BrowserControl.h"

#include <QMouseEvent>

namespace orvella {

namespace {

// The text serves as both the href and the visible words; the tags stand before the anchor and are
// not closed here.
QString linkHtml(const QString &tags, const QString &text)
{
    return QLatin1String("<html>") + tags + QLatin1String("<a href=") + text + QLatin1Char('>') + text
           + QLatin1String("</a>");
}

} // namespace

HyperLinkButton::HyperLinkButton(const QString &text, QWidget *parent)
    : HyperLinkButton(text, text, parent)
{}

HyperLinkButton::HyperLinkButton(const QString &text, const QString &address, QWidget *parent)
    : QLabel(parent)
    , mLinkText(text)
    , mAddress(address)
{
    GuiThreadCheck::assertGuiThread("HyperLinkButton");
    setTextFormat(Qt::RichText);
    // The click is ours: the label must neither follow the link itself nor take the press.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    setText(linkHtml(QString(""), mLinkText));
}

void HyperLinkButton::addActionListener(WindowViewListener *listener)
{
    if (listener)
        mListeners.append(listener);
}

void HyperLinkButton::removeActionListener(WindowViewListener *listener)
{
    // Drops one entry only: a listener added twice is told twice for each click and needs two
    // removals.
    mListeners.removeOne(listener);
}

void HyperLinkButton::setExtraHtmlTagString(const QString &tags)
{
    GuiThreadCheck::assertGuiThread("HyperLinkButton::setExtraHtmlTagString");
    // Rebuilt from mLinkText, so new tags replace earlier ones instead of piling up.
    setText(linkHtml(tags, mLinkText));
}

void HyperLinkButton::actionPerformed(const WindowEvent &)
{
    if (!mAddress.isEmpty())
        BrowserControl::displayURL(mAddress);
}

void HyperLinkButton::notifyListeners(const WindowEvent &event)
{
    // A copy: a listener may remove itself while it is told.
    const QList<WindowViewListener *> listeners = mListeners;
    for (WindowViewListener *listener : listeners)
        listener->actionPerformed(event);
}

void HyperLinkButton::mouseClicked()
{
    GuiThreadCheck::assertGuiThread("HyperLinkButton::mouseClicked");
    WindowEvent event;
    event.source = this;
    event.sourceName = objectName();
    event.command = mActionCommand;
    actionPerformed(event);
    notifyListeners(event);
}

void HyperLinkButton::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void HyperLinkButton::leaveEvent(QEvent *event)
{
    unsetCursor();
    QLabel::leaveEvent(event);
}

void HyperLinkButton::mousePressEvent(QMouseEvent *event)
{
    mPressedButton = event->button();
    QLabel::mousePressEvent(event);
}

void HyperLinkButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release of the same mouse button over the label.
    const bool clicked = mPressedButton != Qt::NoButton && event->button() == mPressedButton
                         && rect().contains(event->position().toPoint());
    // Cleared on every release, inside the label or not, so a later release without its own press
    // cannot count as a click.
    mPressedButton = Qt::NoButton;
    QLabel::mouseReleaseEvent(event);
    // Runs last, after the label's own release handling, because listeners may run any code.
    if (clicked)
        mouseClicked();
}

} // namespace orvella
