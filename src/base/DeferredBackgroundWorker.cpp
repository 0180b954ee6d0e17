#include "base/DeferredBackgroundWorker.h"

#include <QCoreApplication>

namespace orvella {

DeferredBackgroundWorker::DeferredBackgroundWorker() = default;

void DeferredBackgroundWorker::launch()
{
    // The task keeps itself alive until its run has ended, so the posted call may hold it bare.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { run(); }, Qt::QueuedConnection);
}

} // namespace orvella
