#include "base/net/BrowserControl.h"

#include "base/Console.h"
#include "base/net/URLConnector.h"

#include <QMutex>
#include <QProcess>

namespace orvella {

namespace {

const QString kOpener = QStringLiteral("xdg-open");

QMutex openerMutex;
BrowserControl::Opener replacementOpener; // guarded by openerMutex

} // namespace

void BrowserControl::setOpener(Opener opener)
{
    const QMutexLocker locker(&openerMutex);
    replacementOpener = std::move(opener);
}

void BrowserControl::displayURL(const QString &address)
{
    Opener replacement;
    {
        const QMutexLocker locker(&openerMutex);
        replacement = replacementOpener;
    }
    if (replacement) {
        replacement(address);
        return;
    }
    const QString command = kOpener + QLatin1Char(' ') + URLConnector::diagnosticAddress(address);
    if (!URLConnector::addressProblem(address).isNull()) {
        Console::log(QLatin1String("Could not invoke browser, not a web address: ")
                     + URLConnector::diagnosticAddress(address));
        return;
    }
    QProcess opener;
    opener.setProgram(kOpener);
    opener.setArguments({address});
    opener.setStandardInputFile(QProcess::nullDevice());
    if (!opener.startDetached()) {
        Console::log(QLatin1String("Could not invoke browser, command=") + command);
        Console::log(QLatin1String("Caught: ") + opener.errorString());
    }
}

} // namespace orvella
