#include "shell/ErrorLog.h"

#include "base/Console.h"
#include "shell/ImageMain.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace orvella {

namespace {

const QString kStars(46, QLatin1Char('*'));

// The value of a "Name:   1234 kB" line of a /proc file, in bytes.
std::optional<qint64> readProcKilobytes(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray prefix = name + ':';
    // Read whole: /proc files report a size of 0, so the device would claim to be at its end.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> fields = line.mid(prefix.size()).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.value(0).toLongLong(&ok);
        if (!ok || kilobytes < 0)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

QString memoryFigure(const QString &path, const char *name)
{
    return QString::number(readProcKilobytes(path, name).value_or(0));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString ErrorLog::logFolder()
{
    return QDir(DataHome::getOrvellaLabDirs()).filePath(QStringLiteral("logs"));
}

QString ErrorLog::removeOldestWhenFull(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (entries.size() < MAX_ENTRIES)
        return QString();

    const QFileInfo *oldest = &entries.first();
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified() < oldest->lastModified())
            oldest = &entry;
    }
    const QString path = oldest->filePath();
    const bool removed = oldest->isDir() && !oldest->isSymLink() ? QDir().rmdir(path) : QFile::remove(path);
    if (!removed) {
        Console::log(QStringLiteral("Could not delete the old log entry ") + path);
        return QString();
    }
    return path;
}

QString ErrorLog::header(const QDateTime &startTime)
{
    const QString meminfo = QStringLiteral("/proc/meminfo");
    const QString status = QStringLiteral("/proc/self/status");
    const QStringList lines = {
        kStars,
        QLatin1String("Orvella Software: ") + QLatin1String(ImageMain::PROGRAM_NAME),
        QLatin1String("Version: ") + QLatin1String(ImageMain::VERSION),
        QLatin1String("Runtime Version: ") + SystemPlatform::getRuntimeVersion(),
        QLatin1String("Operating System: ") + SystemPlatform::getOS() + QLatin1String(" v")
            + SystemPlatform::getOSVersion(),
        QLatin1String("Free Memory: ") + memoryFigure(meminfo, "MemAvailable"),
        QLatin1String("Max Memory: ") + memoryFigure(meminfo, "MemTotal"),
        QLatin1String("Total Memory: ") + memoryFigure(status, "VmRSS"),
        QLatin1String("Processor: ") + SystemPlatform::getProcessor(),
        // The form of a date printed by default: "Tue Mar 05 14:03:07 CET 2024", English names.
        QLocale::c().toString(startTime, QStringLiteral("ddd MMM dd HH:mm:ss t yyyy")),
        kStars,
        QString(""),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

IoResult<QString> ErrorLog::createLogFile()
{
    const QString folder = logFolder();
    if (!QDir().mkpath(folder))
        return IoStatus::failure(folder, QStringLiteral("the folder could not be created"));
    removeOldestWhenFull(folder);

    const QString path
        = QDir(folder).filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1String(".log"));
    // Appended to, not replaced: a second start in the same millisecond adds to the first's log,
    // and the file grows for the whole run, so it is never written through a temporary file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return IoStatus::failure(path, file.errorString());
    const QByteArray text = header(QDateTime::currentDateTime()).toLocal8Bit();
    if (file.write(text) != text.size() || !file.flush())
        return IoStatus::failure(path, file.errorString());
    return path;
}

IoStatus ErrorLog::redirectStandardStreams(const QString &logFile)
{
    const int log
        = ::open(QFile::encodeName(logFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (log < 0)
        return IoStatus::failure(logFile, systemError());

    // What is still buffered belongs to the streams as they were. The program's own lines go out
    // through Console, which flushes each one, so only C's streams can hold any.
    std::fflush(stdout);
    std::fflush(stderr);

    // Kept so that a failure half-way can put standard output back.
    const int previousOutput = ::dup(STDOUT_FILENO);
    if (previousOutput < 0 || ::dup2(log, STDOUT_FILENO) < 0) {
        const IoStatus failure = IoStatus::failure(logFile, systemError());
        if (previousOutput >= 0)
            ::close(previousOutput);
        ::close(log);
        return failure;
    }
    if (::dup2(log, STDERR_FILENO) < 0) {
        const IoStatus failure = IoStatus::failure(logFile, systemError());
        ::dup2(previousOutput, STDOUT_FILENO);
        ::close(previousOutput);
        ::close(log);
        return failure;
    }
    ::close(previousOutput);
    ::close(log);

    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return IoStatus::success();
}

} // namespace orvella
