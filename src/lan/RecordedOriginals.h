#pragma once

#include <QHash>
#include <QString>

namespace orvella {

// The original files that the image records of every project folder below one `Projects` folder
// name, whatever the project's lab. Records are read from each project's ImageData folder with
// the project model's record reader, without opening the project: no lock is taken, nothing is
// written and no generator starts.
//
// refresh() brings the index up to date cheaply: a project folder is listed again only when it
// is new or its ImageData folder changed, and only the record files that changed are read again.
// A folder or file that changed so recently that a further change could still carry the same
// time stamp is looked at again at the next refresh.
//
// Not thread-safe: one instance per thread that uses it.
class RecordedOriginals
{
public:
    explicit RecordedOriginals(const QString &projectsFolder);
    ~RecordedOriginals();
    RecordedOriginals(const RecordedOriginals &) = delete;
    RecordedOriginals &operator=(const RecordedOriginals &) = delete;

    void refresh();

    // Whether some record names this path, absolute and cleaned of "." and ".." as text, or names
    // a file by this path once the links of the file's folder are resolved (as they were when the
    // record was read). The caller checks that the path still leads where it wants.
    bool isRecorded(const QString &cleanAbsolutePath) const;

    // Record files read so far: what a refresh read again shows in it.
    qint64 recordsRead() const { return m_recordsRead; }

private:
    struct RecordFile
    {
        qint64 stamp = 0; // modification time in ns; unsettled: read again at the next refresh
        qint64 size = 0;
        QString original; // cleaned absolute path; null when the record names none
        QString resolved; // the same with its folder's links resolved; null when no different
    };
    struct Project
    {
        qint64 folderStamp = 0;             // of its ImageData folder, as for a record file
        QHash<QString, RecordFile> records; // by file name
    };

    void rescan(const QString &folderName, Project &project, qint64 scanStart);
    void remember(const RecordFile &record);
    void forget(const RecordFile &record);

    QString m_projectsFolder;
    QHash<QString, Project> m_projects; // by folder name
    QHash<QString, int> m_originals;    // original or resolved path -> number of records naming it
    qint64 m_recordsRead = 0;
};

} // namespace orvella
