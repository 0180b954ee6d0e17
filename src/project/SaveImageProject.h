#pragma once

#include <memory>

class QThread;

namespace orvella {

class ProjectSaving;

// The save thread of one project. It takes the project lock, writes every save that has been
// asked for and not yet started (merged into one: a full save when any request was full), and
// ends when none is left, clearing the project's saving flag and waking its waiters.
//
// Made and started by the project's saving (ProjectSaving) under the project lock; joined by it
// before a new one starts and when the project goes. The thread is a QThread; destroying the object requests
// its interruption before joining it, so a wait of the thread (a question it asks) gives up.
class SaveImageProject
{
public:
    explicit SaveImageProject(ProjectSaving &saving);
    ~SaveImageProject();
    SaveImageProject(const SaveImageProject &) = delete;
    SaveImageProject &operator=(const SaveImageProject &) = delete;

    void start();
    // True until run has returned; read under the project lock.
    bool isRunning() const { return m_running; }
    void join();

private:
    void run();

    ProjectSaving &m_owner;
    std::unique_ptr<QThread> m_thread;
    bool m_running = false; // guarded by the project lock
};

} // namespace orvella
