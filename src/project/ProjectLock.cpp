/*
 * Keeps a project from being opened twice by holding an exclusive flock on a file beside the
 * project folder, with the holder's host name in a second file. acquire takes the lock without
 * waiting and answers a lock, a text or both; the lock object owns the descriptor until release or
 * its destructor gives it back.
 */
#include "project/ProjectLock.h"

#include "base/Console.h"
#include "base/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvella {

namespace {

// For /work/Wedding the files are /work/locks/Wedding.lock and Wedding.info. The path must not end
// in a slash, since its file name would then be empty.
QString locksDir(const QString &projectDir)
{
    return QFileInfo(projectDir).absolutePath() + QStringLiteral("/locks");
}

QString lockFileBase(const QString &projectDir)
{
    return locksDir(projectDir) + QLatin1Char('/') + QFileInfo(projectDir).fileName();
}

void printFailure(const QString &what, const char *reason)
{
    Console::log(QStringLiteral(" COULD NOT LOCK THE PROJECT: ") + what + QStringLiteral(": ")
                 + QString::fromLocal8Bit(reason));
}

QString readHolder(const QString &infoFile)
{
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readLine()).trimmed();
}

bool writeHolder(const QString &infoFile)
{
    return FileUtils::writeFile(infoFile, QSysInfo::machineHostName().toLocal8Bit() + '\n').ok();
}

} // namespace

QString ProjectLock::lockFilePath(const QString &projectDir)
{
    return lockFileBase(projectDir) + QStringLiteral(".lock");
}

QString ProjectLock::infoFilePath(const QString &projectDir)
{
    return lockFileBase(projectDir) + QStringLiteral(".info");
}

// The text is null only when the lock is held and the holder's name is written. If just the name
// fails, the lock is still handed over, with a text.
ProjectLock::Attempt ProjectLock::acquire(const QString &projectDir)
{
    const QString noLock = QStringLiteral("");
    if (!QDir().mkpath(locksDir(projectDir))) {
        printFailure(locksDir(projectDir), "the folder cannot be made");
        return {nullptr, noLock};
    }
    const QByteArray lockFile = QFile::encodeName(lockFilePath(projectDir));
    // Opened for appending: the lock file's content is never changed.
    const int descriptor = ::open(lockFile.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        printFailure(lockFilePath(projectDir), std::strerror(errno));
        return {nullptr, noLock};
    }
    // The lock belongs to this open descriptor, so a second attempt in the same process is refused
    // too. The system drops it when the process ends, so a lock file left behind blocks nobody.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        std::unique_ptr<ProjectLock> lock(new ProjectLock(descriptor));
        if (!writeHolder(infoFilePath(projectDir))) {
            printFailure(infoFilePath(projectDir), "the holder's name cannot be written");
            return {std::move(lock), noLock};
        }
        return {std::move(lock), QString()};
    }
    // Saved before close, which may overwrite errno. EWOULDBLOCK alone means that someone else
    // holds the lock.
    const int error = errno;
    ::close(descriptor);
    if (error != EWOULDBLOCK) {
        printFailure(lockFilePath(projectDir), std::strerror(error));
        return {nullptr, noLock};
    }
    // A holder that left no name cannot be told to close the project, so it does not block it.
    const QString holder = readHolder(infoFilePath(projectDir));
    return {nullptr, holder.isEmpty() ? noLock : holder};
}

ProjectLock::~ProjectLock()
{
    if (m_descriptor >= 0)
        release();
}

bool ProjectLock::release()
{
    if (m_descriptor < 0)
        return true;
    const bool unlocked = ::flock(m_descriptor, LOCK_UN) == 0;
    const int error = errno;
    const bool closed = ::close(m_descriptor) == 0;
    // Forgotten even after a failure, so that a later call or the destructor cannot close a number
    // the system has since given to another file.
    m_descriptor = -1;
    if (!unlocked || !closed) {
        Console::errorLog(QStringLiteral(" COULD NOT RELEASE THE PROJECT LOCK: ")
                          + QString::fromLocal8Bit(std::strerror(unlocked ? errno : error)));
        return false;
    }
    return true;
}

} // namespace orvella
