// The restart program of an update: started by the program just before it ends, with the mode
// word and the launcher's path. It waits until the program has ended, in "cleanup_and_restart"
// deletes the update's leftovers (".tmp" and ".tmp2" files directly in its own folder), and starts
// the launcher again, but only the launcher of its own folder.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <iostream>

namespace {

// Must match RestartProgram: the restart program does not link the library.
constexpr char kStarterVariable[] = "ORVELLA_RESTART_AFTER_PID";
constexpr char kLauncherName[] = "Photaria v5";
constexpr int kMostWaitMilliseconds = 60000;

// A process that has exited but was not yet reaped still answers kill.
bool isRunning(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = status.readAll();
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName < 0 || text.mid(afterName + 2, 1) != "Z";
}

void waitForStarter()
{
    bool ok = false;
    const qint64 starter = qEnvironmentVariable(kStarterVariable).toLongLong(&ok);
    if (!ok)
        return;
    const QDeadlineTimer deadline(kMostWaitMilliseconds);
    while (isRunning(starter) && !deadline.hasExpired())
        QThread::msleep(50);
}

void deleteLeftovers(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString name = entry.fileName();
        if (name.endsWith(QLatin1String(".tmp")) || name.endsWith(QLatin1String(".tmp2")))
            QFile::remove(entry.filePath());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::cerr << "usage: Kestlow cleanup_and_restart|restart_only <launcher>" << std::endl;
        return 2;
    }
    const QString &mode = arguments.at(1);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString launcher = QDir(folder).filePath(QLatin1String(kLauncherName));

    waitForStarter();
    if (mode == QLatin1String("cleanup_and_restart"))
        deleteLeftovers(folder);

    const QFileInfo given(arguments.at(2));
    if (given.absoluteFilePath() != launcher || given.isSymLink()) {
        std::cerr << "Kestlow starts only the launcher of its own folder" << std::endl;
        return 1;
    }
    if (!QProcess::startDetached(launcher, {}, folder)) {
        std::cerr << "Kestlow could not start the launcher" << std::endl;
        return 1;
    }
    return 0;
}
