// The portfolio designer's long tasks: one worker per task, the task bar the worker reports
// through, stopping, and the outcome handed to the wizard form on the GUI thread.

#include "proofing/ui/ProofDesignTool.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/TaskbarRelay.h"
#include "framework/WizardPane.h"
#include "lab/OrvelLab.h"
#include "proofing/DigitalUpload.h"
#include "proofing/FolioGenerator.h"
#include "proofing/FolioOrder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/ui/ProofGenerationListener.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace orvella {

namespace {

// The tasks at work in the program, counted from their start until their work has returned.
struct ProofToolTasksAtWork
{
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

ProofToolTasksAtWork &proofToolTasksAtWork()
{
    static ProofToolTasksAtWork tasks;
    return tasks;
}

void proofToolTaskEnded()
{
    ProofToolTasksAtWork &tasks = proofToolTasksAtWork();
    {
        std::lock_guard lock(tasks.mutex);
        --tasks.count;
    }
    tasks.ended.notify_all();
}

} // namespace

// The window's task bar, shared by the tool and its tasks' task bars; empty once the tool has let
// the window go, after which nothing reaches it. Any thread; the lock is held while a call
// reaches the window, which from a worker only queues its widget update.
class ProofDesignTool::WindowLink
{
public:
    explicit WindowLink(TaskbarListener *window)
        : m_window(window)
    {}

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_window = nullptr;
    }

    // Calls call with the window while there is one.
    void reach(const std::function<void(TaskbarListener &)> &call)
    {
        std::lock_guard lock(m_mutex);
        if (m_window)
            call(*m_window);
    }

private:
    std::recursive_mutex m_mutex;
    TaskbarListener *m_window; // not owned
};

// One task on a worker of its own. Everything the work touches is its own hold, taken on the GUI
// thread before it starts; the tool is reached only from finished, on the GUI thread, while it
// lives. stop and upload may be called from any thread.
class ProofDesignTool::GeneratorThread : public BackgroundWorker
{
public:
    struct Work
    {
        Task task;
        std::shared_ptr<ProofDesignTool *> tool;
        std::shared_ptr<StudioProject> studio; // outlives the generator, which refers to it
        std::shared_ptr<FolioGenerator> generator;
        std::shared_ptr<ProofLayout> layout;
        std::shared_ptr<ProofDesign> design;
        std::shared_ptr<WindowLink> window;
        std::shared_ptr<const OrvelLab> lab;
        QString layoutsFolder;
    };

    explicit GeneratorThread(Work work)
        : m_work(std::move(work))
        , m_taskbar(m_work.window)
    {}

    Task task() const { return m_work.task; }
    bool succeeded() const { return m_succeeded; }

    // The task is told to end at its next step; an upload is cancelled.
    void stop()
    {
        m_taskbar.stop();
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        if (m_upload)
            m_upload->setCancelUpload();
    }

    std::shared_ptr<DigitalUpload> upload() const
    {
        std::lock_guard lock(m_mutex);
        return m_upload;
    }

    static QString threadName(Task task)
    {
        switch (task) {
        case GenerateDesign:
            return QStringLiteral("GenerateDesign");
        case GenerateLayout:
            return QStringLiteral("GenerateLayout");
        case GenerateOrders:
            return QStringLiteral("GenerateOrders");
        case GenerateUpload:
            return QStringLiteral("GenerateUpload");
        }
        return QString();
    }

protected:
    QVariant construct() override
    {
        QThread::currentThread()->setObjectName(threadName(m_work.task));
        bool succeeded = false;
        try {
            succeeded = runTask();
        } catch (const std::exception &failure) {
            Console::errorLog(threadName(m_work.task) + QStringLiteral(": ") + QString::fromUtf8(failure.what()));
        }
        m_succeeded = succeeded;
        proofToolTaskEnded();
        return succeeded;
    }

    void finished() override
    {
        if (ProofDesignTool *tool = *m_work.tool)
            tool->taskFinished(*this);
        if (m_windowToRelease)
            m_windowToRelease->deleteLater();
    }

public:
    // A dropped tool's window, deleted once this task has ended; GUI thread.
    void releaseWindowAtEnd(WizardPane *window) { m_windowToRelease = window; }

private:

private:
    // The task's view of the window's task bar. A stop holds for the rest of the task, even where
    // a later step configures the bar again (which raises the window's own flag anew).
    class Taskbar : public TaskbarRelay
    {
    public:
        explicit Taskbar(std::shared_ptr<WindowLink> window)
            : m_window(std::move(window))
        {}

        void stop() { m_stopped = true; }
        // Raised by stop; lent to the task's requests, which end at once on it.
        const std::atomic<bool> &stopFlag() const { return m_stopped; }

        bool continueProcessing() override { return TaskbarRelay::continueProcessing() && !m_stopped; }
        bool continueProcessing(bool flag) override
        {
            return TaskbarRelay::continueProcessing(flag) && !m_stopped;
        }

    protected:
        void pass(const std::function<void(TaskbarListener &)> &call) override { m_window->reach(call); }

    private:
        std::shared_ptr<WindowLink> m_window;
        std::atomic<bool> m_stopped = false;
    };

    bool runTask()
    {
        ProofLayout &layout = *m_work.layout;
        ProofDesign &design = *m_work.design;
        FolioGenerator &generator = *m_work.generator;
        switch (m_work.task) {
        case GenerateDesign:
            m_taskbar.configProgressTick(design.hasCover() ? 2 : 1);
            m_taskbar.updateBriefingText(QStringLiteral("Generating Layout..."));
            if (!generator.generateLayout(layout, design, m_taskbar))
                return false;
            saveLayoutIn(m_work.layoutsFolder, layout);
            return true;
        case GenerateLayout:
            return generator.generatePrints(layout, design, m_taskbar);
        case GenerateOrders:
            if (!generator.generateOrders(layout, design, m_taskbar, &m_taskbar.stopFlag()))
                return false;
            if (layout.getOrderMethod() == DigitalLayout::ORDER_METHOD_FILES)
                saveLayoutIn(m_work.layoutsFolder, layout);
            return true;
        case GenerateUpload:
            return runUpload(generator, layout);
        }
        return false;
    }

    bool runUpload(FolioGenerator &generator, ProofLayout &layout)
    {
        const std::shared_ptr<FolioOrder> &order = generator.getOrder();
        if (!order)
            return false;
        auto upload = std::make_shared<DigitalUpload>(m_work.lab, order->getPartFiles(), &m_taskbar);
        {
            std::lock_guard lock(m_mutex);
            m_upload = upload;
            if (m_stopped)
                upload->setCancelUpload();
        }
        if (!upload->run())
            return false;
        if (layout.getOrderMethod() == DigitalLayout::ORDER_METHOD_SEND)
            saveLayoutIn(m_work.layoutsFolder, layout);
        return true;
    }

    const Work m_work;
    Taskbar m_taskbar;
    mutable std::mutex m_mutex;
    std::shared_ptr<DigitalUpload> m_upload; // guarded by m_mutex
    bool m_stopped = false;                  // guarded by m_mutex
    std::atomic<bool> m_succeeded = false;
    QPointer<WizardPane> m_windowToRelease; // GUI thread
};

void ProofDesignTool::attachWindowLink()
{
    m_windowLink = std::make_shared<WindowLink>(m_window.data());
}

void ProofDesignTool::detachWindowLink()
{
    if (m_windowLink)
        m_windowLink->detach();
}

bool ProofDesignTool::generateDesign()
{
    return startTask(GenerateDesign);
}

bool ProofDesignTool::generateLayout()
{
    return startTask(GenerateLayout);
}

bool ProofDesignTool::generateOrders()
{
    return startTask(GenerateOrders);
}

bool ProofDesignTool::generateUpload()
{
    return startTask(GenerateUpload);
}

bool ProofDesignTool::startTask(Task task)
{
    // One task at a time: the generator and the portfolio are the running task's.
    if (m_dropped || m_generating || !m_window || !m_layout || !m_design)
        return false;
    saveLayout(*m_layout);
    GeneratorThread::Work work{task,
                               m_self,
                               m_studio,
                               m_generator,
                               m_layout,
                               m_design,
                               m_windowLink,
                               AppState::getLab(),
                               m_studio->getProjectLayoutPath()};
    // Raised before the worker starts, so that a Stop pressed at once is not lost.
    m_window->initProgressBar();
    m_thread = std::make_shared<GeneratorThread>(std::move(work));
    m_running = m_thread;
    m_generating = true;
    {
        ProofToolTasksAtWork &tasks = proofToolTasksAtWork();
        std::lock_guard lock(tasks.mutex);
        ++tasks.count;
    }
    m_thread->start();
    return true;
}

bool ProofDesignTool::isTaskRunning()
{
    ProofToolTasksAtWork &tasks = proofToolTasksAtWork();
    std::lock_guard lock(tasks.mutex);
    return tasks.count > 0;
}

bool ProofDesignTool::waitUntilNoTaskRuns(int timeoutMs)
{
    ProofToolTasksAtWork &tasks = proofToolTasksAtWork();
    std::unique_lock lock(tasks.mutex);
    const auto none = [&] { return tasks.count == 0; };
    if (timeoutMs < 0) {
        tasks.ended.wait(lock, none);
        return true;
    }
    return tasks.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), none);
}

bool ProofDesignTool::stopGeneration()
{
    if (m_thread && m_window && m_window->continueProcessing()) {
        m_window->stopProgressBar();
        m_thread->stop();
        if (m_thread->task() == GenerateUpload)
            m_upload = m_thread->upload();
        m_thread.reset();
    }
    return true;
}

std::shared_ptr<DigitalUpload> ProofDesignTool::upload() const
{
    if (m_thread && m_thread->task() == GenerateUpload) {
        if (std::shared_ptr<DigitalUpload> running = m_thread->upload())
            return running;
    }
    return m_upload;
}

void ProofDesignTool::releaseWindow(WizardPane *window)
{
    if (const std::shared_ptr<GeneratorThread> running = m_running.lock())
        running->releaseWindowAtEnd(window);
    else
        window->deleteLater();
}

void ProofDesignTool::taskFinished(GeneratorThread &thread)
{
    m_generating = false;
    m_running.reset();
    if (thread.task() == GenerateUpload && thread.upload())
        m_upload = thread.upload();
    ProofGenerationListener *listener = m_listener;
    if (!listener)
        return;
    const bool succeeded = thread.succeeded();
    switch (thread.task()) {
    case GenerateDesign:
        return succeeded ? listener->layoutGenerated()
                         : listener->failedGeneration(QStringLiteral(" Failed to generate layout!"));
    case GenerateLayout:
        return succeeded ? listener->printsGenerated()
                         : listener->failedGeneration(QStringLiteral(" Failed to generate prints!"));
    case GenerateOrders:
        return succeeded ? listener->ordersGenerated()
                         : listener->failedGeneration(QStringLiteral(" Failed to generate order!"));
    case GenerateUpload:
        return succeeded ? listener->uploadGenerated()
                         : listener->failedGeneration(QStringLiteral(" Failed to upload order!"));
    }
}

} // namespace orvella
