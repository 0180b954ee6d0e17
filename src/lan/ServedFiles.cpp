#include "lan/ServedFiles.h"

#include "image/ImageSignature.h"
#include "lan/RecordedOriginals.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

namespace {

const QString kServedRefused = QStringLiteral("Not served: ");
const QString kServedReadOnly = QStringLiteral("Not open to writing: ");

QString servedRefusal(const QString &why, const QString &requestedPath, QString *reason)
{
    if (reason)
        *reason = why + requestedPath;
    return QString();
}

// The existing regular file the path leads to, canonical; null for anything else. A missing file
// and a file that is not served get the same refusal, so that a peer learns nothing of what lies
// outside.
QString servedCanonicalFile(const QString &requestedPath)
{
    // The file system cannot take a NUL, and an empty path would name the working folder.
    if (requestedPath.isEmpty() || requestedPath.contains(QChar(0)))
        return QString();
    const QString canonical = QFileInfo(requestedPath).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return QString();
    return canonical;
}

} // namespace

ServedFiles::ServedFiles(const QString &dataHome)
    : m_dataHome(dataHome)
    , m_originals(std::make_unique<RecordedOriginals>(dataHome + QStringLiteral("/Projects")))
{}

ServedFiles::~ServedFiles() = default;

void ServedFiles::refresh()
{
    m_originals->refresh();
}

QString ServedFiles::checkRead(const QString &requestedPath, QString *reason)
{
    const QString canonical = servedCanonicalFile(requestedPath);
    if (canonical.isNull())
        return servedRefusal(kServedRefused, requestedPath, reason);
    if (isInsideProjects(canonical) || isRecordedOriginal(canonical, requestedPath))
        return canonical;
    return servedRefusal(kServedRefused, requestedPath, reason);
}

QString ServedFiles::checkWrite(const QString &requestedPath, QString *reason)
{
    const QString canonical = servedCanonicalFile(requestedPath);
    if (canonical.isNull())
        return servedRefusal(kServedRefused, requestedPath, reason);
    if (isRecordedOriginal(canonical, requestedPath))
        return canonical;
    return servedRefusal(
        isInsideProjects(canonical) ? kServedReadOnly : kServedRefused, requestedPath, reason);
}

bool ServedFiles::isInsideProjects(const QString &canonical) const
{
    // Canonical too, so that a data home reached through a link compares alike.
    const QString projects = QFileInfo(m_dataHome + QStringLiteral("/Projects")).canonicalFilePath();
    return !projects.isEmpty() && canonical.startsWith(projects + QLatin1Char('/'));
}

bool ServedFiles::isRecordedOriginal(const QString &canonical, const QString &requestedPath)
{
    refresh();
    // A record holds the path as it was imported, which may lead through links: the client sends
    // it so, or in its canonical form. Either must still lead to the file judged.
    const QString asSent = QDir::cleanPath(QFileInfo(requestedPath).absoluteFilePath());
    for (const QString &recorded : {canonical, asSent}) {
        if (m_originals->isRecorded(recorded) && QFileInfo(recorded).canonicalFilePath() == canonical)
            return ImageSignature::isImageFile(canonical);
    }
    return false;
}

} // namespace orvella
