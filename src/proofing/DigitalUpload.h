#pragma once

#include "labupload/UploadOrder.h"

#include <QStringList>

namespace orvella {

class OrvelLab;
class TaskbarListener;

// Sends a sealed portfolio order to the lab's upload server, part after part in part order, each
// over the lab upload's own protocol (UploadOrder: new, keyless and resumed uploads, reconnection
// after a loss) and registered with the lab API when it starts and when it has arrived. Progress
// and texts go to the portfolio wizard's listener instead of a window of its own; messages are
// posted over the listener's window and the upload goes on.
//
// The order folder (with the upload folder below Uploads it was made in) is deleted once every
// part has arrived; after a failure or a cancel it stays,
// so nothing of the built order is lost.
//
// Threads: made and run on the portfolio tool's generator thread; setCancelUpload may be called
// (UploadOrder's) from any thread.
class DigitalUpload : public UploadOrder
{
public:
    // orderFiles: the order's part files in part order, all in one order folder. The listener is not
    // owned and must outlive the upload; it may be null. Made with std::make_shared.
    DigitalUpload(std::shared_ptr<const OrvelLab> lab,
                  const QStringList &orderFiles,
                  TaskbarListener *listener);
    ~DigitalUpload() override;

    // The whole upload on the calling thread, then the clean-up; true when every part arrived.
    bool run();
    const QStringList &getOrderFiles() const { return m_orderFiles; }

protected:
    QVariant construct() override;
    bool uploadOrderFile() override;
    // Deletes the upload folder below Uploads that holds the order folder; any other folder
    // stays.
    void cleanup() override;

private:
    QStringList m_orderFiles;
    QString m_orderFolder;
};

} // namespace orvella
