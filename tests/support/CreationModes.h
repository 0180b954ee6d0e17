#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella::test {

// No umask during a case, so a file made with the default mode shows it (0666).
class NoUmask
{
public:
    NoUmask() : m_previous(::umask(0)) {}
    ~NoUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// The modes of a file and of its temporaries ("<name>.orvella-tmp-AbCdEf") made while it watches, each read
// as soon as the folder reports the file new: a file made open to others and narrowed after
// shows its first mode (when the read comes before the narrowing, as it mostly does).
class CreationModes
{
public:
    explicit CreationModes(const QString &file)
        : m_notify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_folder(::open(QFile::encodeName(QFileInfo(file).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , m_name(QFile::encodeName(QFileInfo(file).fileName()))
    {
        // A temporary renamed before its mode is read leaves the file it became to be read.
        ::inotify_add_watch(
            m_notify, QFile::encodeName(QFileInfo(file).path()).constData(), IN_CREATE | IN_MOVED_TO);
        m_thread = std::thread([this] { watch(); });
    }
    ~CreationModes()
    {
        stop();
        ::close(m_notify);
        ::close(m_folder);
    }
    // Every mode seen; call once the writes are done.
    std::vector<mode_t> stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_modes;
    }

private:
    void watch()
    {
        alignas(inotify_event) char buffer[4096];
        // Once stopped, the events the folder reported meanwhile are still read: on a busy machine
        // this thread may not have run since the writes.
        for (bool last = false; !last;) {
            last = m_stop;
            pollfd ready{m_notify, POLLIN, 0};
            if (::poll(&ready, 1, last ? 0 : 5) <= 0)
                continue;
            const ssize_t length = ::read(m_notify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                struct stat status {};
                const QByteArray name(event->len > 0 ? event->name : "");
                const bool ours = name == m_name || name.startsWith(QByteArray(m_name + '.'));
                if (ours && ::fstatat(m_folder, event->name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    m_modes.push_back(status.st_mode & 07777);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_notify;
    int m_folder;
    QByteArray m_name;
    std::atomic<bool> m_stop{false};
    std::vector<mode_t> m_modes; // written by the thread until it is joined
    std::thread m_thread;
};

} // namespace orvella::test
