/*
 * Runs a blocking builder callback and carries its outcome to the GUI thread as one QVariant.
 * construct returns an invalid value for success or the exception's text for a failure, and
 * finished reads it back through getValue. A failure only adds a message; whether the wizard then
 * closes depends on m_canceled alone, as long as the wizard lives.
 */
#include "labupload/ui/OrderBuildWait.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/ServiceAddresses.h"

#include <exception>

namespace orvella {

OrderBuildWait::OrderBuildWait(QWidget *wizard,
                               QString failureTitle,
                               std::function<void()> runBuilder,
                               std::function<bool()> canceled,
                               std::function<void()> close)
    : m_wizard(wizard)
    , m_failureTitle(std::move(failureTitle))
    , m_runBuilder(std::move(runBuilder))
    , m_canceled(std::move(canceled))
    , m_close(std::move(close))
{}

QVariant OrderBuildWait::construct()
{
    try {
        m_runBuilder();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QVariant();
}

void OrderBuildWait::finished()
{
    // A QString makes the QVariant valid even when it is empty, so an exception without text is
    // still reported.
    if (const QVariant error = getValue(); error.isValid()) {
        // The message is HTML, so the exception's text is escaped: a "<" in it would otherwise be
        // read as markup.
        UiUtils::showMessageLater(
            m_wizard,
            QStringLiteral("<html>There was an error creating your order. Please restart the <p>application "
                           "and try again. If this problem persists, please <p>contact Orvella (see ")
                + ServiceAddresses::getMakerSiteAddress()
                + QStringLiteral(" for contact info) <p>and we will assist you in finding and fixing the "
                                 "problem. <p>Please reference the error : <p><p>")
                + error.toString().toHtmlEscaped(),
            m_failureTitle,
            UserDialogs::ERROR_MESSAGE);
    }
    // The upload path has closed the wizard already; it may be gone.
    if (m_wizard && !m_canceled())
        m_close();
}

} // namespace orvella
