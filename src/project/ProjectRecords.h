#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace orvella {

class ImageData;
class ImageGroup;
class ImageProject;
class ProjectLink;
class ProjectSaving;
class TaskbarListener;

// A project's image records: the table by key (the record's id, or its name when the id is
// "-1"), the list in the order they were filed, the trashed state each record's file was last
// written or read with, and the link the records hold of their project (ProjectLink). It reads
// the records of the ImageData folder at the opening, writes the changed ones with a full save,
// and removes what a kill left beside their proxies and side files. ImageProject owns it and
// forwards its image calls here.
//
// Threads: the table and the list are guarded by a mutex of their own, so lookups may come from
// any thread. The written trashed states are guarded by the project lock.
class ProjectRecords
{
public:
    // Neither is owned: the project owns this and the saving, whose project lock guards the
    // written trashed states. The link starts with that file version.
    ProjectRecords(ImageProject &project, ProjectSaving &saving, double projectFileVersion);
    ~ProjectRecords();
    ProjectRecords(const ProjectRecords &) = delete;
    ProjectRecords &operator=(const ProjectRecords &) = delete;

    // What the project's records hold of it; the same link for the project's life.
    const std::shared_ptr<ProjectLink> &getProjectLink() const { return m_projectLink; }

    // Into the insertion-order list and the table.
    void fileRecord(const std::shared_ptr<ImageData> &image);
    // Under the project lock: out of the insertion-order list and the table.
    void removeRecord(const std::shared_ptr<ImageData> &image);
    std::shared_ptr<ImageData> getImageData(const QString &key) const;
    // The keys of every record, in the order they were filed.
    QStringList getAllImageNames() const;
    // The records, in insertion order, whose trashed state equals the flag.
    std::vector<std::shared_ptr<ImageData>> getTrashed(bool trashed) const;
    // Every record ever added, in insertion order.
    std::vector<std::shared_ptr<ImageData>> getImagesInOrder() const;

    // Builds the records of the ImageData folder; answers the names of the files that failed.
    // A record whose id names no file of its own is not built: its file's name joins leftOut.
    QStringList readImageRecords(TaskbarListener *progress,
                                 std::vector<std::shared_ptr<ImageData>> &records,
                                 QStringList &leftOut);
    // Tells the person which image records the opening left out.
    static void reportLeftOutRecords(const QStringList &leftOut);
    // Removes the temporaries that a kill left beside the records' thumbnails, low-res images and
    // side files (sizes, events, crop sets).
    void removeSideFileLeftovers();

    // Under the project lock, with a full save: writes each record of All Images and the Trash
    // whose file does not hold its group's trashed state yet; nothing while either group is
    // missing.
    void writeChangedRecords(const ImageGroup *allImages, const ImageGroup *trash);
    // Writes each record's file now with its trash mark, under the project lock. Trashing and
    // restoring write the records before any group file: on opening, a record's own mark puts it
    // into All Images or the Trash, so a process ended between two of the writes loses no record.
    void writeRecordsNow(const std::vector<std::shared_ptr<ImageData>> &records);
    // The record's file now holds that trashed state.
    void noteRecordWritten(const ImageData &image, bool trashed);

private:
    static QString recordKey(const ImageData &image);

    ImageProject &m_project;
    ProjectSaving &m_saving;
    // The file version lives in the link, so records read it on any thread.
    std::shared_ptr<ProjectLink> m_projectLink;
    mutable std::mutex m_tableMutex; // guards m_images and m_imagesInOrder
    QHash<QString, std::shared_ptr<ImageData>> m_images;
    std::vector<std::shared_ptr<ImageData>> m_imagesInOrder;
    // Guarded by the project lock.
    QHash<const ImageData *, bool> m_writtenTrashState;
};

} // namespace orvella
