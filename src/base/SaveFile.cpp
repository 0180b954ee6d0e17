/*
 * Writes data under a temporary name and renames it over the target once it is on the disk. The
 * order is open, writes through the QFile base, then commit. m_temporary links the steps: while it
 * is set there is a file to commit or remove. A failed or cancelled commit and the destructor both
 * go through dropTemporary, which leaves the target alone.
 */
#include "base/SaveFile.h"

#include "base/SaveFileLeftovers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella {

SaveFile::SaveFile(const QString &path)
    : m_target(path)
{}

SaveFile::~SaveFile()
{
    dropTemporary();
}

bool SaveFile::open(OpenMode mode)
{
    // ReadWrite is refused as well, since it includes ReadOnly. The check of m_temporary catches a
    // file that was closed but not yet committed.
    if (isOpen() || !m_temporary.isEmpty() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("A save file opens once, for writing only"));
        return false;
    }
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
    if (replaces && !S_ISREG(existing.st_mode)) {
        setErrorString(m_target + QStringLiteral(" is not a file"));
        return false;
    }
    // The mask 07777 keeps the setuid, setgid and sticky bits along with the ordinary permissions.
    const mode_t permissions = replaces ? (existing.st_mode & 07777) : 0666;
    int descriptor = -1;
    QString temporary;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = SaveFileLeftovers::temporaryFor(m_target);
        // O_EXCL makes a taken name fail with EEXIST instead of opening that file, and only then
        // is another name tried. A replacement starts as 0600, so other users cannot open it
        // before its final permissions are set.
        descriptor = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            replaces ? 0600 : permissions);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A replaced file's own permissions, which the umask must not narrow.
    if (replaces && ::fchmod(descriptor, permissions) != 0) {
        // errno is read first because close and unlink may change it.
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(descriptor);
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    m_temporary = temporary;
    setFileName(temporary);
    if (!QFile::open(descriptor, mode | Unbuffered, AutoCloseHandle)) {
        ::close(descriptor);
        dropTemporary();
        return false;
    }
    m_cancelled = false;
    return true;
}

bool SaveFile::commit()
{
    if (m_temporary.isEmpty()) {
        setErrorString(QStringLiteral("The file was not opened"));
        return false;
    }
    const bool written = !m_cancelled && error() == NoError && flush();
    const bool synced = written && ::fdatasync(handle()) == 0;
    // The reason is settled before the file is closed, as closing can overwrite both errno and the
    // error string.
    const QString reason = m_cancelled ? QStringLiteral("The writing was cancelled")
                           : !written  ? errorString()
                           : !synced   ? QString::fromLocal8Bit(std::strerror(errno))
                                       : QString();
    QFile::close();
    if (!reason.isNull()) {
        dropTemporary();
        setErrorString(reason);
        return false;
    }
    // The temporary lies in the target's folder, so the rename replaces the target in one step.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        dropTemporary();
        return false;
    }
    // The name is no longer ours to delete, and a second commit now fails.
    m_temporary.clear();
    return true;
}

void SaveFile::cancelWriting()
{
    m_cancelled = true;
}

void SaveFile::dropTemporary()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

} // namespace orvella
