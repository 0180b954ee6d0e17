#pragma once

#include "base/BackgroundWorker.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace orvella {

// One request of an account screen: the work on a thread of its own, then the outcome on the GUI
// thread, delivered only while the context object still lives (a screen closed meanwhile gets
// nothing). Work and outcome share what they need through their captures; the work must touch no
// widget and no object of the GUI thread.
class AccountTask final : public BackgroundWorker
{
public:
    AccountTask(QObject *context, std::function<void()> work, std::function<void()> done);

    // Starts a task; the task keeps itself alive until its outcome was delivered.
    static void run(QObject *context, std::function<void()> work, std::function<void()> done);

protected:
    QVariant construct() override;
    void finished() override;

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
    std::function<void()> m_done;
};

} // namespace orvella
