#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

namespace orvella {

class ProgressReceiver;

// Every transfer of the updates: manifests, descriptions and lists read into memory, downloads
// written beside their target and checked before anything uses them. Stateless; each call blocks
// its thread for the whole transfer, so callers run it on a worker.
//
// Only https addresses are fetched (libcurl verifies the certificate). A download must match the
// SHA-256 its manifest publishes; where none is published it must come from the update service's
// own scheme, host and port. A download is complete only when it reached the length its server
// announced; it is refused when it would pass that length or the size bound, before those bytes
// are written. A refused or failed download leaves no file.
class UpdateDownload
{
public:
    UpdateDownload() = delete;

    static constexpr qint64 kMaxDocumentBytes = qint64(1) << 20;
    static constexpr qint64 kMaxDownloadBytes = qint64(4) << 30;
    static constexpr qint64 kMaxNameBytes = 255;

    // A manifest, description or list: its bytes, at most kMaxDocumentBytes. responseCode, when
    // given, gets the server's HTTP status: 0 when no answer came (the host unknown, no
    // connection, nothing in time), -1 when the address is not one that is fetched. A
    // raised cancel flag ends the request within about a second, stalled or not, as a failure.
    static IoResult<QByteArray> fetchDocument(const QString &url,
                                              int *responseCode = nullptr,
                                              const std::atomic<bool> *cancelled = nullptr);

    // A finished download: the file, or the failure. A refused one arrived (or was about to) but
    // failed a check; the others could not be fetched at all or were cancelled.
    struct Downloaded
    {
        QString file;
        QString error;
        bool refused = false;
        bool ok() const { return error.isNull(); }
    };

    // Downloads into the folder as the file name + ".tmp" and gives that file once it is whole and
    // checked. The name must be a plain name of at most kMaxNameBytes. sha256 is the manifest's
    // hash, or null. The progress is told the announced length and the bytes so far; a raised
    // cancel flag ends the transfer within about a second, stalled or not, as a failure: the
    // connection is closed and the ".tmp" file removed.
    static Downloaded download(const QString &url,
                                      const QString &folder,
                                      const QString &fileName,
                                      const QString &sha256,
                                      ProgressReceiver *progress = nullptr,
                                      const std::atomic<bool> *cancelled = nullptr);

    // Null when the address may be downloaded with that hash (or none), else why not.
    static QString sourceProblem(const QString &url, const QString &sha256);

    // The length the server announces for the address; 0 when it announces none or cannot be
    // asked. The cancel flag as for fetchDocument.
    static qint64 announcedLength(const QString &url, const std::atomic<bool> *cancelled = nullptr);

    // Lowers the size bound of downloads for the test kit, which cannot send 4 GiB; empty, the
    // default: kMaxDownloadBytes.
    static void setMaxDownloadBytesForTests(std::optional<qint64> bound);
};

} // namespace orvella
