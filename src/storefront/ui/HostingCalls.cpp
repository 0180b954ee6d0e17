/*
 * Shows the dialogs that tell the user how a hosting request went. askTryAgain waits for an
 * answer, which the request template uses to choose between running the command again and
 * redrawing the panel. The other methods hand their text to showMessageLater and expect no answer.
 * The page is held as a reference to the caller's QPointer, so a message goes to the page that is
 * current when the method is called.
 */
#include "storefront/ui/HostingCalls.h"

#include "base/Question.h"
#include "base/UiUtils.h"

namespace orvella {

HostingCalls::HostingCalls(QWidget *panel, QWidget *mainWindow, const QPointer<QWidget> &currentPage)
    : m_panel(panel)
    , m_mainWindow(mainWindow)
    , m_currentPage(currentPage)
{}

bool HostingCalls::askTryAgain(const QString &description)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(m_mainWindow,
                   QStringLiteral("Trouble Connecting"),
                   QStringLiteral("<html>There was a problem connecting to the Orvella server <p><p>")
                       + description.toHtmlEscaped() + QStringLiteral("<p><p>")
                       + QStringLiteral("Do you want to try again?"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Try Again")})
              .defaultButton(1)
              .ask();
    // Cancel is button 0 and Try Again is button 1. An ask() that yields no answer counts as Try
    // Again.
    return !answer || answer.value().option != 0;
}

void HostingCalls::showConnectionError(const QString &description)
{
    // The QPointer turns null when the page is destroyed; that case and a hidden page both fall
    // back to the main window.
    QWidget *parent = m_currentPage && m_currentPage->isVisible() ? m_currentPage.data() : m_mainWindow;
    UiUtils::showMessageLater(
        parent,
        QStringLiteral("<html>There was a problem connecting to the Orvella <p>server. Please "
                       "wait a few seconds and try again. If<p>this problem persists please "
                       "report the follow error <p>to Orvella:<p><p>")
            + description.toHtmlEscaped(),
        QStringLiteral("Connection Error"),
        UserDialogs::ERROR_MESSAGE);
}

void HostingCalls::warn(const QString &text, const QString &title)
{
    UiUtils::showMessageLater(m_currentPage, text, title, UserDialogs::WARNING_MESSAGE);
}

void HostingCalls::inform(const QString &text, const QString &title)
{
    UiUtils::showMessageLater(m_currentPage, text, title, UserDialogs::INFORMATION_MESSAGE);
}

} // namespace orvella
