#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

namespace orvella {

// The lab side of the maker's web services: the addresses of a lab's upload servers, registering a
// lab server's address, and the wait for a connection before a server goes online.
//
// Stateless. The requests block their thread for the whole exchange and belong on worker threads;
// checkUploadConnected asks the user on the GUI thread and waits for the answer.
class LabUtils
{
public:
    LabUtils() = delete;

    // The lab's upload-server address lines, in reply order, each trimmed of blanks and control
    // characters at both ends; empty lines are kept.
    static IoResult<QStringList> getLabIPs(const QString &labId);

    // Registers a lab server's address with the maker's lab script; the reply lines, trimmed as
    // above. A first line that is a failure code has its message in getFailureMessage.
    static IoResult<QStringList> setLabIP(const QString &labUserId,
                                          const QString &labPassword,
                                          const QString &ipId,
                                          const QString &newIp,
                                          const QString &labPort);

    // The message for one of the lab script's failure codes ("bad-user", "bad-password",
    // "bad-database"); null for any other text.
    static QString getFailureMessage(const QString &code);

    // Waits until the news site answers, asking the user between checks (a dialog centred on the
    // screen, without owner): true once connected, false when the user cancels.
    static bool checkUploadConnected();
};

} // namespace orvella
