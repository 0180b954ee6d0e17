#pragma once

#include "image/ImportedFileFacts.h"

#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace orvella {

// Reads the facts of an import's coming files on several threads while the quick pass puts the
// files in one by one, in order: a reader takes the next file that is at most a window ahead of
// the pass, so the memory held stays small whatever the size of the import.
//
// Threads: made and asked (take) on the importer thread; the readers share the state under one
// mutex. The destructor stops the readers after their current file and joins them.
class ImportReadAhead
{
public:
    // Reads from files[first] on.
    ImportReadAhead(QStringList files, int first);
    ~ImportReadAhead();
    ImportReadAhead(const ImportReadAhead &) = delete;
    ImportReadAhead &operator=(const ImportReadAhead &) = delete;

    // The facts of files[index], once a reader has them; index grows from one call to the next.
    ImportedFileFacts take(int index);

private:
    void read();

    const QStringList m_files;
    const int m_window;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<ImportedFileFacts>> m_facts; // guarded by m_mutex; taken ones emptied
    int m_next;                                            // guarded by m_mutex: the next file to read
    int m_taken;                                           // guarded by m_mutex: the pass's file
    bool m_stopping = false;                               // guarded by m_mutex
    std::vector<std::unique_ptr<QThread>> m_readers;
};

} // namespace orvella
