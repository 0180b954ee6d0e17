/*
 * Finds out whether the Internet answers by opening known addresses in turn, and keeps asking the
 * user to connect until it does. The checks all end in one probe of a single address, which logs
 * its own failure, so callers only see true or false. The waits differ in wording, parent and
 * button question but share one loop, which takes the check as a function and blocks its thread
 * between questions. The probe time-out is the one setting shared between threads. The error
 * report is a separate, single request.
 */
#include "base/SystemUtils.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/net/URLConnector.h"
#include "base/settings/ServiceAddresses.h"

#include <QThread>

#include <atomic>
#include <mutex>

namespace orvella {

namespace {

using namespace std::chrono_literals;

// Worded for sending an order, so only checkUploadConnected uses it; askUntilOnline has its own
// text.
const QString kConnectText = QStringLiteral(
    "<html>Please make sure you are connected to the internet and <p>then press the continue button. If you "
    "cannot connect <p>and wish to cancel creating and upload this order press <p>the \"Cancel\" button");

// Atomic because a probe may read it on one thread while another sets it. The bare count is in
// milliseconds (5s is stored as 5000), and probe turns it back into that unit.
std::atomic<std::chrono::milliseconds::rep> probeTimeout{std::chrono::milliseconds(5s).count()};

// Whether the address answers: the first byte of its body, or an empty body, is enough.
bool probe(const QString &address)
{
    // A null problem means the address is usable; a malformed one is refused here, before a
    // connector is made.
    const QString problem = URLConnector::addressProblem(address);
    if (!problem.isNull()) {
        Console::log(QLatin1String(" BAD URL ") + URLConnector::diagnosticAddress(address)
                     + QLatin1String(": ") + problem);
        return false;
    }
    const std::chrono::milliseconds timeout(probeTimeout.load());
    URLConnector connector;
    connector.setUrl(address);
    connector.setTimeouts({timeout, timeout, 0ms});
    // The content does not matter, so the sink refuses more as soon as it is handed any bytes, and
    // a large page is not read to its end.
    connector.setReplySink([](const QByteArray &, qint64) { return false; });
    const IoStatus status = connector.connect();
    if (!status.ok())
        Console::log(QLatin1String(" COULD NOT REACH THE INTERNET THROUGH ") + status.errorMessage());
    return status.ok();
}

bool probeFrom(const QStringList &addresses, qsizetype start)
{
    // A negative start counts as 0, and one past the end probes nothing and gives false. The loop
    // stops at the first address that answers, so later ones cost time only when earlier ones
    // fail.
    for (qsizetype i = std::max<qsizetype>(start, 0); i < addresses.size(); ++i) {
        if (probe(addresses.at(i)))
            return true;
    }
    return false;
}

} // namespace

QStringList SystemUtils::getInternetProbeAddresses()
{
    // The order matters: checkInternetConnection(int) takes an index into this list, so 1 skips
    // the first address.
    return {ServiceAddresses::getInternetProbeSearchAddress(),
            ServiceAddresses::getInternetProbeNewsAddress(),
            ServiceAddresses::getInternetProbeTechAddress()};
}

void SystemUtils::setProbeTimeoutForTests(std::chrono::milliseconds timeout)
{
    // Applies to probes that start afterwards; one already running has read its value.
    probeTimeout = timeout.count();
}

bool SystemUtils::checkInternetConnection()
{
    return probeFrom(getInternetProbeAddresses(), 0);
}

bool SystemUtils::checkInternetConnection(const QString &address)
{
    // Only null selects the probe sites. An empty but non-null address goes to probe like any
    // other.
    if (address.isNull())
        return checkInternetConnection();
    return probe(address);
}

bool SystemUtils::checkInternetConnection(int startIndex)
{
    return probeFrom(getInternetProbeAddresses(), startIndex);
}

void SystemUtils::notifyAdminOfError(const QString &message)
{
    // No time-outs are set here, so the connector's own defaults apply rather than the probe's.
    URLConnector connector;
    connector.setUrl(ServiceAddresses::getErrorNotificationAddress());
    connector.addArg(QStringLiteral("message"), message);
    const IoStatus status = connector.connect();
    if (!status.ok())
        Console::log(QLatin1String("THERE WAS AN ERROR TRYING TO EMAIL Ov ADMIN ABOUT ERROR ")
                     + status.errorMessage());
}

bool SystemUtils::checkUploadConnected()
{
    // One wait at a time: a second caller finds the connection the first one waited for.
    static std::mutex waitMutex;
    // Held through the questions as well as the checks. The next caller then runs its own check,
    // so after a cancelled wait it may ask the user again.
    const std::lock_guard lock(waitMutex);
    return waitForConnection([] { return checkInternetConnection(); },
                             kConnectText,
                             AppState::getDialogParent(),
                             std::nullopt);
}

bool SystemUtils::waitForConnection(const std::function<bool()> &isConnected,
                                    const QString &text,
                                    QWidget *parent,
                                    const std::optional<QRect> &screen)
{
    // Built once and asked again on each round of the loop. "Cancel" has to stay the first button,
    // because askUntilConnected takes option 0 as giving up.
    const Question message
        = Question::cancelOrContinue(
              parent, QStringLiteral("Please connect to internet"), text, UserDialogs::INFORMATION_MESSAGE)
              .centredIn(screen)
              .withoutWindow();
    return askUntilConnected(isConnected, message);
}

bool SystemUtils::askUntilOnline(QWidget *parent, const QString &noteHtml)
{
    // The note is appended inside the already opened <html> text, so it should be a fragment; a
    // null note adds nothing.
    const QString text
        = QStringLiteral("<html>Please make sure you are connected to the Internet and press the <p>"
                         "\"Continue\" button. If you are connected to the Internet and you keep <p>"
                         "receiving this message, you may need to restart the program for it to detect <p>"
                         "your connection.")
          + noteHtml;
    return askUntilConnected(
        [] { return checkInternetConnection(); },
        Question::cancelOrContinue(
            parent, QStringLiteral("Please connect to the Internet"), text, UserDialogs::WARNING_MESSAGE));
}

bool SystemUtils::askUntilConnected(const std::function<bool()> &isConnected, const Question &question)
{
    // The check runs before the first question, so a user who is online is never asked. "Continue"
    // only leads back to this check; true is returned solely when it succeeds.
    while (!isConnected()) {
        const IoResult<UserDialogs::Answer> answer = question.ask();
        if (!answer) {
            // No answer can come any more; asking again would only check for ever.
            Console::log(QLatin1String(" COULD NOT WAIT! ") + answer.errorMessage());
            return false;
        }
        if (answer.value().option == 0)
            return false;
    }
    return true;
}

} // namespace orvella
