#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

namespace orvella::test {

// Counts the files replaced in the watched folders: every write of the program ends with a rename
// onto the file's name. Only the folders themselves are watched, not their sub-folders. The
// counts are read after drain, on the thread that made the counter.
class WriteCounter
{
public:
    explicit WriteCounter(const QStringList &folders)
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
        for (const QString &folder : folders) {
            const int watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
            m_folders.insert(watch, folder);
        }
    }
    ~WriteCounter() { close(m_fd); }
    WriteCounter(const WriteCounter &) = delete;
    WriteCounter &operator=(const WriteCounter &) = delete;

    // Takes in what the system has reported so far.
    void drain()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (char *p = buffer; p < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len > 0)
                    ++m_writes[m_folders.value(event->wd) + QLatin1Char('/')
                               + QString::fromLocal8Bit(event->name)];
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

    int files() const { return static_cast<int>(m_writes.size()); }
    int writes() const
    {
        int total = 0;
        for (const int count : m_writes)
            total += count;
        return total;
    }
    // The writes of one file, by its path as folder + "/" + name.
    int writesOf(const QString &path) const { return m_writes.value(path); }

private:
    int m_fd;
    QHash<int, QString> m_folders;
    QHash<QString, int> m_writes;
};

} // namespace orvella::test
