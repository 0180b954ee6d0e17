/*
 * Hands web addresses and folders to the desktop opener as a detached process. For addresses, a
 * replacement set through setOpener comes first and bypasses the check; otherwise URLConnector
 * judges the address before anything is started. Folders go straight to the desktop opener and its
 * result goes back to the caller.
 */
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

// Null when started, else the reason.
QString startDesktopOpener(const QString &argument)
{
    QProcess opener;
    opener.setProgram(kOpener);
    opener.setArguments({argument});
    opener.setStandardInputFile(QProcess::nullDevice());
    return opener.startDetached() ? QString() : opener.errorString();
}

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
        // Copied under the lock and called after its release, so a replacement may itself call
        // setOpener without a deadlock, and a slow one holds up no other thread.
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
    const QString failure = startDesktopOpener(address);
    if (!failure.isNull()) {
        Console::log(QLatin1String("Could not invoke browser, command=") + command);
        Console::log(QLatin1String("Caught: ") + failure);
    }
}

QString BrowserControl::openFolder(const QString &folder)
{
    return startDesktopOpener(folder);
}

} // namespace orvella
