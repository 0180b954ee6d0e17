#pragma once

#include "base/BackgroundWorker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvella {

// Waits off the GUI thread for an order-file builder that a wizard started, then, back on the GUI
// thread, tells the person of a failure of the wait ("<failure title>") and closes the wizard
// unless the build was cancelled or failed, when it stays open on its last page.
//
// Threads: made and started on the GUI thread; the builder runs and is waited for on the task's
// thread; finished runs on the GUI thread, where the wizard may be gone already.
class OrderBuildWait final : public BackgroundWorker
{
public:
    // runBuilder starts the builder and waits for it; canceled answers the builder's verdict;
    // close ends the wizard and is called only while the wizard lives.
    OrderBuildWait(QWidget *wizard,
                   QString failureTitle,
                   std::function<void()> runBuilder,
                   std::function<bool()> canceled,
                   std::function<void()> close);

protected:
    QVariant construct() override;
    void finished() override;

private:
    QPointer<QWidget> m_wizard; // read on the GUI thread only
    const QString m_failureTitle;
    const std::function<void()> m_runBuilder;
    const std::function<bool()> m_canceled;
    const std::function<void()> m_close;
};

} // namespace orvella
