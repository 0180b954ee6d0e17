/*
 * Hands a web address to the desktop's opener program and returns without waiting for it. An
 * address that URLConnector objects to is logged and never reaches the opener.
 */
#include "utils/BrowserControl.h"

#include "utils/net/URLConnector.h"

#include <QProcess>

#include <iostream>

namespace orvella {

namespace {

const QString kOpener = QStringLiteral("xdg-open");

void log(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

void BrowserControl::displayURL(const QString &address)
{
    const QString command = kOpener + QLatin1Char(' ') + URLConnector::diagnosticAddress(address);
    if (!URLConnector::addressProblem(address).isNull()) {
        log(QLatin1String("Could not invoke browser, not a web address: ")
            + URLConnector::diagnosticAddress(address));
        return;
    }
    QProcess opener;
    opener.setProgram(kOpener);
    // The address travels as one argument with no shell between, so characters such as & or ? need
    // no quoting. The command string above serves only the log.
    opener.setArguments({address});
    opener.setStandardInputFile(QProcess::nullDevice());
    if (!opener.startDetached()) {
        log(QLatin1String("Could not invoke browser, command=") + command);
        log(QLatin1String("Caught: ") + opener.errorString());
    }
}

} // namespace orvella
