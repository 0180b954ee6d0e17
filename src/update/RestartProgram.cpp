/*
 * Launches the restart program as a detached process, with the mode word and launcher path as
 * arguments and this process's id in its environment.
 */
#include "update/RestartProgram.h"

#include "base/Console.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace orvella {

QString RestartProgram::executablePath()
{
    return QDir(DataHome::getInstallDirectory()).absoluteFilePath(QStringLiteral("Photaria v5"));
}

bool RestartProgram::start(bool cleanUp)
{
    // On macOS a clean-up request is dropped and the mode is restart_only.
    const QString mode = QLatin1String(cleanUp && !SystemPlatform::isMac() ? CLEANUP_AND_RESTART : RESTART_ONLY);
    const QString program = QDir(DataHome::getInstallDirectory()).absoluteFilePath(QLatin1String(KESTLOW));
    QProcess process;
    process.setProgram(program);
    process.setArguments({mode, executablePath()});
    // Starts from a copy of the current environment, because the one set below replaces the
    // inherited environment entirely.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(STARTER_VARIABLE), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the child outlives this process, whose end it waits for.
    if (!process.startDetached()) {
        Console::errorLog(QStringLiteral("The restart program could not be started: ") + program);
        return false;
    }
    return true;
}

} // namespace orvella
