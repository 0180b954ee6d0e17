#pragma once

#include <QString>

namespace orvella {

class OrvelLab;

// The maker's statistics of lab uploads: an upload's start, which gives the upload's registration
// id, and its completion under that id. The registration id has nothing to do with the upload id of
// the lab's server. A failed report loses nothing of the upload and is only logged.
//
// Threads: any thread but the GUI thread (the requests block).
class UploadStatistics
{
public:
    // The registration id of an upload the statistics gave none for.
    static inline const QString NO_ID = QStringLiteral("NOID");

    // The registration id of the upload of a file of that length to the lab; NO_ID when none came.
    static QString registerUploadStarted(const OrvelLab &lab, qint64 fileLength);
    // Whatever the id, NO_ID included.
    static void registerUploadCompleted(const QString &registrationId);
};

} // namespace orvella
