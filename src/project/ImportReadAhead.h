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
// the pass, so the memory held stays small whatever the size of the import. The readers also turn
// the import thumbnail by the camera's orientation (when the import turns images) and encode it;
// given the project's thumbnail folder, they also make the record's image id and write the
// thumbnail under it, so that the pass writes nothing. A thumbnail whose facts no record takes
// is deleted again (forget, and the destructor for the files never taken).
//
// Threads: made and asked (take) on the importer thread; the readers share the state under one
// mutex. A reader wakes the pass only for the file it waits for, and the pass wakes a reader only
// when the window moves. The destructor stops the readers after their current file and joins them.
class ImportReadAhead
{
public:
    // Reads from files[first] on; thumbnails are written into thumbsFolder unless it is empty.
    ImportReadAhead(QStringList files, int first, QString thumbsFolder);
    ~ImportReadAhead();
    ImportReadAhead(const ImportReadAhead &) = delete;
    ImportReadAhead &operator=(const ImportReadAhead &) = delete;

    // The facts of files[index], once a reader has them; index grows from one call to the next.
    ImportedFileFacts take(int index);
    // Deletes the thumbnail written for facts that no record took.
    static void forget(const ImportedFileFacts &facts);

private:
    void read();
    ImportedFileFacts readFile(int index) const;

    const QStringList m_files;
    const QString m_thumbsFolder;
    const int m_window;
    std::mutex m_mutex;
    std::condition_variable m_windowMoved; // readers wait on it for room, or for the end
    std::condition_variable m_factsRead;   // the pass waits on it for its file
    std::vector<std::optional<ImportedFileFacts>> m_facts; // guarded by m_mutex; taken ones emptied
    int m_next;                                            // guarded by m_mutex: the next file to read
    int m_taken;                                           // guarded by m_mutex: the pass's file
    int m_awaited = -1;                                    // guarded by m_mutex: the file the pass waits for
    bool m_stopping = false;                               // guarded by m_mutex
    std::vector<std::unique_ptr<QThread>> m_readers;
};

} // namespace orvella
