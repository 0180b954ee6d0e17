#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orvella {

class ZipReader;

// Access to the lab's catalogue archive (the installation's lab.zip): opened as a zip archive
// for reading and closed again after it. One thread at a time.
class CatalogManager
{
public:
    explicit CatalogManager(const QString &archivePath);
    ~CatalogManager();
    CatalogManager(const CatalogManager &) = delete;
    CatalogManager &operator=(const CatalogManager &) = delete;

    const QString &getArchivePath() const { return m_archivePath; }
    bool exists() const;

    // Opens the archive; a failure names the reason.
    IoStatus openArchive();
    // The bytes of one entry of the open archive; a failure when it is not open or has no such
    // entry.
    IoResult<QByteArray> readEntry(const QString &entryName) const;
    IoStatus closeArchive();

private:
    QString m_archivePath;
    std::unique_ptr<ZipReader> m_archive;
};

} // namespace orvella
