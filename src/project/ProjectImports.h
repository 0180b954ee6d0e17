#pragma once

#include "base/IoResult.h"
#include "image/ImageResult.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class ImageData;
class ImageProject;
struct ImportedFileFacts;
class ImportInstance;
class PassiveImageImporter;
class ProjectRecords;
class TaskbarListener;

// What a project imports: the background generator (made and started on first use, ended once
// every hold on it is given back), the quick pass that files a record for each imported file, the
// proxy check of the opening with its search for lost originals, the ordering of a finished
// import, the import records of project.xml, and the conversion of a project older than 1.3,
// whose images are elements of project.xml. ImageProject owns it and forwards its import calls
// here.
//
// Threads: the generator is made and ended under a lock of its own, so any thread may ask for it;
// the proxy checks run on workers of the generator. The import records are changed on the thread
// that opens the project and afterwards on the GUI thread. The importing flag is set on the
// import thread while it files a record.
class ProjectImports
{
public:
    // Keeps the project's generator, and so the project, from ending while a worker started on
    // the GUI thread has yet to load through it: the project ends its generator only once every
    // hold is given back. Made on the thread that starts the worker, used and dropped on the
    // worker; a hold made while no generator runs holds nothing and loads nothing.
    class ImporterHold
    {
    public:
        explicit ImporterHold(ImageProject &project);
        ~ImporterHold();
        ImporterHold(const ImporterHold &) = delete;
        ImporterHold &operator=(const ImporterHold &) = delete;

        // As ImageProject::loadImageNow; false when no generator was held.
        bool loadImageNow(ImageData &image);
        // The generator still holds the record (the load did not process it).
        bool isQueued(const ImageData &image) const;

    private:
        ProjectImports &m_imports;
        PassiveImageImporter *m_importer; // not owned; null when none ran
    };

    // Neither is owned: the project owns this and its records, which the conversion of an old
    // project files.
    ProjectImports(ImageProject &project, ProjectRecords &records);
    ~ProjectImports();
    ProjectImports(const ProjectImports &) = delete;
    ProjectImports &operator=(const ProjectImports &) = delete;

    // The background generator, or null while none runs. Any thread.
    PassiveImageImporter *getRunningImageImporter() const;
    // The running generator, made and started on first use. Any thread.
    PassiveImageImporter *getImageImporter();
    // Stops the generator (with the warning of an old project when asked) and forgets it, after
    // its worker has ended.
    void endImporter(bool warnOfUnfinished);

    // The quick pass over one file, from the facts already read of it (ImageProject::importImage).
    ImageResult<std::shared_ptr<ImageData>> importImage(const QString &originalFile,
                                                        const QString &name,
                                                        qint64 importTimeStamp,
                                                        bool loadNow,
                                                        const ImportedFileFacts &facts);
    // True while the quick pass files its record.
    bool isImporting() const { return m_importing; }
    bool attemptResumeImport();
    void showPassiveImporter();

    // The proxy check of the opening, on a worker thread of the generator.
    void checkForNonGeneratedProxys();
    // Queues the given records again (their proxies are rebuilt), on a worker thread.
    void updateProxyImages(const std::vector<std::shared_ptr<ImageData>> &records);
    // Sorts the imported records by the sort settings and moves those still in Ungrouped, in that
    // order, to the end of Ungrouped and All Images; each of the two notifies once.
    void completeImport(const std::vector<std::shared_ptr<ImageData>> &records);
    // Asks whether to look for the lost originals, then relinks each record whose original
    // exists again or lies in the folder found for an earlier one, and asks for the others with
    // the locate dialog. Answers the relinked records. Any thread but, waiting for the answers,
    // better not the GUI thread.
    std::vector<std::shared_ptr<ImageData>>
    attemptFindLostImages(const std::vector<std::shared_ptr<ImageData>> &records);

    // The image elements of a project below 1.3, filed as records; one whose name names no file
    // is not built and its name joins leftOut. A missing original is asked for with the locate
    // dialog; a found one is queued in the generator, which is made suspended, so that its
    // proxies are made again.
    IoStatus
    convertLegacyImages(const pugi::xml_document &document, TaskbarListener *progress, QStringList &leftOut);

    const std::vector<std::shared_ptr<ImportInstance>> &getImportInstances() const
    {
        return m_importInstances;
    }
    void addImportInstance(const std::shared_ptr<ImportInstance> &instance);
    // One record per import-instance element; fails on a malformed time stamp.
    IoStatus loadImportInstances(const pugi::xml_node &root);

private:
    // The check itself, on the caller's thread: each record (skipped when skipWithProxy and its
    // low-resolution proxy exists) is queued when its original exists, else offered to the lost
    // originals' search; then the generator shows its progress and resumes.
    void runProxyCheck(const std::vector<std::shared_ptr<ImageData>> &records, bool skipWithProxy);
    // The locate dialog for one missing original of the conversion, with the thumbnail of
    // thumbs/<image name>. Answers the located file or null; a look-in folder becomes
    // locatedFolder; "Cancel remaining images" sets cancelRemaining.
    QString locateLegacyOriginal(const QString &original,
                                 const QString &imageName,
                                 QString &locatedFolder,
                                 bool &cancelRemaining);
    void queueLegacyOriginal(const std::shared_ptr<ImageData> &image, const QString &originalFile);

    ImageProject &m_project;
    ProjectRecords &m_records;
    std::unique_ptr<PassiveImageImporter> m_importer;
    // Holds on the generator, loadImageNow's own included; it is not ended under them. Guarded by
    // the importer-creation lock.
    int m_importerLoads = 0;
    std::condition_variable m_importerLoadsEnded;
    std::vector<std::shared_ptr<ImportInstance>> m_importInstances;
    bool m_importing = false;
};

} // namespace orvella
