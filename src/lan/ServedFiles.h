#pragma once

#include <QString>

#include <memory>

namespace orvella {

class RecordedOriginals;

// Which files of this computer the file server lets out and takes in. Reads: the recorded
// originals (imported and high-resolution files) of every project in the data home's `Projects`
// folder, wherever they lie, and the files inside that `Projects` folder. Writes: recorded
// originals that exist. A recorded original counts only when its content is an image's (JPEG,
// TIFF, PNG or Photoshop), so that a record, which may come from another installation, cannot
// open any other file of this computer. Everything is judged on the canonical path ("." and ".."
// removed, links resolved), which is also the path the server opens.
//
// The originals are indexed from the projects' image records, read without opening a project
// (no lock taken, no generator started); a project that is new, or whose folders changed, is read
// again at the next check. The first refresh reads every record (some 50 us each, seconds for a
// studio's data home); later ones, and the checks, read only what changed.
//
// Not thread-safe: one instance per server thread.
class ServedFiles
{
public:
    explicit ServedFiles(const QString &dataHome);
    ~ServedFiles();
    ServedFiles(const ServedFiles &) = delete;
    ServedFiles &operator=(const ServedFiles &) = delete;

    // Brings the index of recorded originals up to date, as every check does first: the server
    // builds it before it lets the first peer in.
    void refresh();

    // The canonical path to open for reading the requested path, or a null text with a short
    // reason when the read is refused.
    QString checkRead(const QString &requestedPath, QString *reason);
    // The same for replacing or extending the requested file.
    QString checkWrite(const QString &requestedPath, QString *reason);

private:
    bool isInsideProjects(const QString &canonical) const;
    // Refreshes the index first.
    bool isRecordedOriginal(const QString &canonical, const QString &requestedPath);

    QString m_dataHome;
    std::unique_ptr<RecordedOriginals> m_originals;
};

} // namespace orvella
