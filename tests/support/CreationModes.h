#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>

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

// The modes of the files made while it watches, each read as soon as its folder reports it new: a
// file made open to others and narrowed after shows its first mode (when the read comes before
// the narrowing, as it mostly does). It watches either one file and its temporaries
// ("<name>.orvella-tmp-AbCdEf"), or every plain file made in some folders and in the folders made
// inside them meanwhile (a folder's files made before its watch began are read as the watch
// begins).
class CreationModes
{
public:
    struct Made
    {
        QString path;
        mode_t mode;
    };

    explicit CreationModes(const QString &file)
        : m_notify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(QFileInfo(file).fileName())
    {
        addWatch(QFileInfo(file).path());
        m_thread = std::thread([this] { watch(); });
    }
    // Every plain file made below the folders.
    explicit CreationModes(const QStringList &folders)
        : m_notify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_tree(true)
    {
        for (const QString &folder : folders)
            addWatch(folder);
        m_thread = std::thread([this] { watch(); });
    }
    ~CreationModes()
    {
        stop();
        ::close(m_notify);
    }
    // Every mode seen; call once the writes are done.
    std::vector<mode_t> stop()
    {
        std::vector<mode_t> modes;
        for (const Made &made : stopAndList())
            modes.push_back(made.mode);
        return modes;
    }
    // Every file seen with its first mode, in the order seen; call once the writes are done.
    std::vector<Made> stopAndList()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_made;
    }

private:
    void addWatch(const QString &folder)
    {
        // A temporary renamed before its mode is read leaves the file it became to be read.
        const int watch
            = ::inotify_add_watch(m_notify, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
        if (watch >= 0)
            m_folders.insert(watch, folder);
    }

    void take(const QString &path)
    {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return;
        if (S_ISDIR(status.st_mode) && m_tree) {
            addWatch(path);
            const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
            for (const QString &name : QDir(path).entryList(all))
                take(QDir(path).filePath(name));
        } else if (S_ISREG(status.st_mode)) {
            m_made.push_back({path, mode_t(status.st_mode & 07777)});
        }
    }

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
                const QString name = QFile::decodeName(QByteArray(event->len > 0 ? event->name : ""));
                const bool ours = m_tree || name == m_name || name.startsWith(m_name + QLatin1Char('.'));
                if (ours && !name.isEmpty() && m_folders.contains(event->wd))
                    take(QDir(m_folders.value(event->wd)).filePath(name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_notify;
    QString m_name;
    bool m_tree = false;
    QHash<int, QString> m_folders; // by watch; touched by the thread once it runs
    std::atomic<bool> m_stop{false};
    std::vector<Made> m_made; // written by the thread until it is joined
    std::thread m_thread;
};

} // namespace orvella::test
