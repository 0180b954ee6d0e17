#pragma once

#include <QProcess>
#include <QString>

namespace orvella::test {

// Another installation: a process (util-linux flock) that holds a project's lock file until its
// input is closed.
class LockHolder
{
public:
    explicit LockHolder(const QString &lockFile)
    {
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("--nonblock"), lockFile, QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo held; exec cat")});
    }
    ~LockHolder() { end(); }

    // Waits until the process holds the lock; false when it could not take it.
    bool holds()
    {
        return m_process.waitForReadyRead(10000) && m_process.readAllStandardOutput().trimmed() == "held";
    }
    // Gives the lock back and waits for the process to end.
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
};

} // namespace orvella::test
