/*
 * Sends a lab's requests to the web services as POST forms and hands back the reply as trimmed
 * lines. Both requests fill a connector of their own and share postForLines for the exchange, so
 * they fail and trim alike. A successful result only means that a reply arrived; the caller still
 * has to look at its lines, for which getFailureMessage translates the known codes.
 */
#include "base/LabUtils.h"

#include "base/PlainText.h"
#include "base/settings/ServiceAddresses.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/net/URLConnector.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QThread>

namespace orvella {

namespace {

const QString kLabConnectText = QStringLiteral(
    "<html>Please make sure you are connected to the internet and <p>then press the continue button. If you "
    "cannot connect <p>and wish to cancel putting this server online please press <p>the \"Cancel\" button.");

// Expects the address and arguments to be set on the connector already. A failed exchange comes
// back as the connector's own status, with no lines.
IoResult<QStringList> postForLines(URLConnector &connector)
{
    connector.setMethod(QStringLiteral("POST"));
    const IoStatus status = connector.connect();
    if (!status.ok())
        return status;
    QStringList lines = connector.getReplyLines();
    // Trimming in place keeps the number and order of the lines, so a line's index still matches
    // its position in the reply. It also lets a code padded with blanks match the table in
    // getFailureMessage.
    for (QString &line : lines)
        line = trimBlanksAndControls(line);
    return lines;
}

} // namespace

IoResult<QStringList> LabUtils::getLabIPs(const QString &labId)
{
    URLConnector connector;
    connector.setUrl(ServiceAddresses::getLabIpLookupAddress());
    connector.addArg(QStringLiteral("lab_id"), labId);
    return postForLines(connector);
}

IoResult<QStringList> LabUtils::setLabIP(const QString &labUserId,
                                         const QString &labPassword,
                                         const QString &ipId,
                                         const QString &newIp,
                                         const QString &labPort)
{
    URLConnector connector;
    connector.setUrl(ServiceAddresses::getLabIpRegistrationAddress());
    connector.addArg(QStringLiteral("lab_user_id"), labUserId);
    connector.addArg(QStringLiteral("lab_password"), labPassword);
    connector.addArg(QStringLiteral("ip_id"), ipId);
    connector.addArg(QStringLiteral("new_ip"), newIp);
    connector.addArg(QStringLiteral("lab_port"), labPort);
    return postForLines(connector);
}

QString LabUtils::getFailureMessage(const QString &code)
{
    static const QHash<QString, QString> messages = {
        {QStringLiteral("bad-user"), QStringLiteral("Incorrect username!")},
        {QStringLiteral("bad-password"), QStringLiteral("Incorrect password!")},
        {QStringLiteral("bad-database"),
         QStringLiteral(
             "<html>There was a problem with the database <p>on the Orvella server. For this reason "
             "<p>we are unable to put your server on-line.<p>Please try again in a few minutes, and if "
             "<p>the problem persists notify Orvella.")},
    };
    // The lookup needs the exact code, case included; value() gives a null string for any other
    // key, which tells an ordinary reply line from a failure.
    return messages.value(code);
}

bool LabUtils::checkUploadConnected()
{
    // No parent window: the question is centred on the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The check is passed as a function so that it can be run again after each answer. Without a
    // primary screen there is no rectangle to centre on, and none is passed.
    return SystemUtils::waitForConnection(
        [] { return SystemUtils::checkInternetConnection(ServiceAddresses::getInternetProbeNewsAddress()); },
        kLabConnectText,
        nullptr,
        screen ? std::optional<QRect>(screen->geometry()) : std::nullopt);
}

} // namespace orvella
