#pragma once

#include "base/IoResult.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

namespace orvella {

class ProgressReceiver;

// The requests the order road, the lab search and the updates make to the maker's web API, and the
// addresses of its scripts.
//
// A service request is base + "function=" + name, then "&parameters=" and the parameters joined by
// "|*|" (the separators themselves never encoded); each operation form-encodes the parameters its
// function expects encoded, and in the others percent-encodes only the characters a query cannot
// carry (URLConnector::encodeUnsafe), so that the request can be sent at all. The reply's lines
// come back unchanged; judging them is the caller's. The addresses are read from the settings at
// each call.
//
// Stateless; every operation blocks its thread for the whole request, so callers run them on
// worker threads. Log lines never show a query or a body. An operation given a cancel flag (not
// owned) ends its request within about a second of the flag being raised, as a failure.
class WebUtils
{
public:
    WebUtils() = delete;

    // Program updates: the folder, and the update check of this version.
    static QString getUpdateBase();
    static QString getUpdateLog();
    // Each ends in "?".
    static QString getStatsApiPath();
    static QString getLabApiPath();
    static QString getLabConfigDownloadPath();

    // The form encoding of query values in UTF-8 (a blank becomes "+"); null for null.
    static QString encode(const QString &text);

    // An HTTP GET of the complete address; the reply's lines without their line ends, in order.
    // Fails when the address is malformed, when the request cannot be made or read, and on an HTTP
    // status of 400 or more.
    static IoResult<QStringList> getServerResponse(const QString &url,
                                                   const std::atomic<bool> *cancelled = nullptr);

    // The service operations. Each returns the reply lines; after a failure, which is logged, the
    // complete lines read before it, possibly none.
    static QStringList setUploadStarted(const QString &accountId, qint64 fileLength, const QString &labId);
    static QStringList setUploadCompleted(const QString &registrationId);
    static QStringList checkPasswordRequired(const QString &labId, const std::atomic<bool> *cancelled = nullptr);
    static QStringList checkPhotographerLabLogin(const QString &labId,
                                                 const QString &password,
                                                 const std::atomic<bool> *cancelled = nullptr);
    static QStringList getLabInfo(const QString &labId);
    static QStringList getLabs();
    static QStringList getLabLiteLabs();
    // The pairs go as name=value joined by ",", encoded as one parameter with the first two texts.
    static QStringList setLabOrderProcessed(const QString &first,
                                            const QString &second,
                                            const QString &third,
                                            const QString &fourth,
                                            const QString &fifth,
                                            const QList<QPair<QString, QString>> &pairs);
    // A GET of address?uid=<user id>&ps=<password>, both encoded.
    static QStringList checkPassword(const QString &address,
                                     const QString &userId,
                                     const QString &password,
                                     const std::atomic<bool> *cancelled = nullptr);

    // Copies the resource into the file, reporting progress to the receiver when one is given (not
    // owned). The file is replaced only when the whole resource arrived; after a failure the file
    // that was there before is left as it was.
    static IoStatus
    downloadFile(const QString &url, const QString &destination, ProgressReceiver *receiver = nullptr);

    // The progress line after that many bytes of a resource of the announced length.
    static QString downloadProgressText(qint64 bytesSoFar, qint64 announcedLength);
};

} // namespace orvella
