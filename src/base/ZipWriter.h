#pragma once

#include "base/IoResult.h"

#include <QString>

#include <functional>
#include <memory>

struct zip;

namespace orvella {

// Told once for each file, as that file's data goes into the archive.
using ZipProgress = std::function<void()>;

// A new zip archive under construction. Files are added under entry names and are read and
// deflated (default level) only when the archive is closed. libzip builds the archive in a
// temporary file beside the target and renames it over the target at close, so a failed close,
// or a writer destroyed without closing, leaves whatever was there before untouched.
//
// Not thread-safe: one thread adds and closes; the progress callbacks run on that thread,
// inside close(), in the order the files were added.
class ZipWriter
{
public:
    // Who may read the archive. An owner's archive (it holds customers' data) and the temporary
    // it is built in are readable and writable by the owner alone from their first byte: the
    // file is made so (or an existing one narrowed) before libzip builds its temporary, which
    // takes the mode of the file it replaces. A shared one takes the mode the umask leaves.
    enum class Access { Shared, OwnerOnly };

    // Fails when no archive can be made at that path (its folder is missing, or it is a folder).
    // An existing file there is replaced at close.
    static IoResult<std::unique_ptr<ZipWriter>> create(const QString &zipPath,
                                                       Access access = Access::Shared);
    // An existing archive that keeps its entries; the files added go after them, and a name it
    // already holds is refused. Fails when the file there is missing or is no zip archive.
    static IoResult<std::unique_ptr<ZipWriter>> extend(const QString &zipPath);
    ~ZipWriter();

    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    const QString &path() const { return m_path; }

    // The file must be a plain file (a link to one counts) and must stay readable until close.
    // The name is stored as given, in UTF-8; a name already added, or longer than 65535 bytes,
    // is refused.
    IoStatus addFile(const QString &filePath, const QString &entryName, const ZipProgress &onWritten = {});

    // Writes the archive and puts it in place; an archive without entries is still written.
    // The writer is finished afterwards, whatever the outcome.
    IoStatus close();

private:
    ZipWriter(const QString &zipPath, struct zip *archive, Access access);
    // Removes the empty file that create made for an owner's archive, unless it was closed well.
    void dropPlaceholder();

    QString m_path;
    struct zip *m_archive = nullptr; // owned; null once closed
    Access m_access;
    bool m_placeholder = false; // the empty file made for an owner's archive is still there
    qint64 m_entryCount = 0;
    // Why a file could not be read at close; libzip itself only knows an error code.
    QString m_sourceFailure;
};

} // namespace orvella
