#pragma once

#include "lan/LanSocket.h"
#include "lan/LanWire.h"

#include "support/EventWait.h"
#include "support/ServedHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace orvella::test {

// The file server of a second installation, in a process of its own with its own home; relative
// paths it is asked for lead into the working folder (by default the test's own).
class TransferServingInstallation
{
public:
    explicit TransferServingInstallation(const QString &home, const QString &workingFolder = QString())
    {
        if (!workingFolder.isEmpty())
            m_process.setWorkingDirectory(workingFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvella_lan_test_server")),
                        {QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return;
        // A line tells the port; the server's own log lines, from its thread, may come before it.
        const QDeadlineTimer deadline(20000);
        while (m_port == 0 && !deadline.hasExpired()) {
            if (!m_process.canReadLine()
                && !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return;
            while (m_port == 0 && m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("listening "))
                    m_port = quint16(line.mid(10).toUInt());
            }
        }
    }
    ~TransferServingInstallation()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// A server that accepts one read, sends the reply and part of a file and resets the connection.
class TransferBreakingServer
{
public:
    TransferBreakingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_worker = std::make_unique<Worker>([this] {
            const int descriptor = ::accept(m_listener, nullptr, nullptr);
            if (descriptor < 0)
                return;
            LanSocket socket(descriptor);
            LanWire::Reader reader([&socket](char *data, qint64 maxSize) {
                return qMax<qint64>(0, socket.receive(data, maxSize, QDeadlineTimer(10000)));
            });
            if (!LanWire::readRequest(reader, nullptr))
                return;
            socket.sendAll(LanWire::acceptedReply() + transferPatternBytes(5000, 3), std::chrono::milliseconds(10000));
            socket.abort();
        });
    }
    ~TransferBreakingServer()
    {
        ::shutdown(m_listener, SHUT_RDWR); // ends a wait in accept
        m_worker.reset();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::unique_ptr<Worker> m_worker;
};

} // namespace orvella::test
