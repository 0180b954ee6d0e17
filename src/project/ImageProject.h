#pragma once

#include "base/IoResult.h"
#include "image/ImageResult.h"
#include "project/ProjectLock.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class AlbumGroup;
class CompositeImagesGroup;
class CropSet;
class ImageData;
struct ImportedFileFacts;
class ImageGroup;
class ImageGroupListener;
class ImageSize;
class ImportInstance;
class Order;
class OrderedImagesGroup;
class OrvelLab;
class Package;
class PassiveImageImporter;
class ProductGroup;
class ProjectGroups;
class ProjectImports;
class ProjectLabBinding;
class ProjectOrders;
class ProjectLink;
class ProjectRecords;
class ProjectSaving;
class ProjectPreferences;
class RankedImageGroup;
class TaskbarListener;
class TrashGroup;
class UnGroupedImageGroup;

// One photographer's job: its image records, groups, orders, packages, import records and
// preferences, kept in its folder <data home>/Projects/<folder name>, and the lab it is bound to.
// The main window holds the one open project; everything else reaches it through the main window.
//
// Ownership: the project owns its records (shared with the groups, which hold them as shared
// pointers), its groups, orders, import records, preferences and background generator, each job in
// a collaborator of its own (ProjectRecords, ProjectImports, ProjectGroups, ProjectOrders,
// ProjectLabBinding, ProjectSaving) that the calls below forward to and that are handed the
// siblings they work with; ProjectMaking makes or reads the project for the factories. Groups and
// orders point back to it with plain pointers, records through the project's link (ProjectLink),
// which outlives it.
//
// Threads: a project is made or opened on a worker, then used from the GUI thread, the import
// thread and the background generator. The project lock (getProjectLock, re-entrant)
// guards the membership changes of every group, removeImage, the saving flag and the whole of a
// save; the save condition on it wakes those who wait for a save. The record table is guarded by
// a mutex of its own, so getImageData may be called from any thread. The lists of groups, orders, packages
// and import records are not locked: they are changed on the thread that opens the project and
// afterwards on the GUI thread. Group, order and LastAccessedGroup files are written on the
// thread that caused the change. Listeners that touch widgets are told through a queued call by
// the listener itself (the project calls them on the changing thread). The order listeners may be
// added and removed from any thread: they are told while their own lock is held, so a listener
// must not wait for another thread that adds or removes one. Closing a project (its destructor,
// on the GUI thread) first detaches its link, then stops and joins its generator, its trash
// workers and its saves: a worker that still holds a record afterwards reads only the record.
class ImageProject
{
public:
    // The version every new project is written with.
    static constexpr double CURRENT_PROJECT_FILE_VERSION = 1.3;
    // The text of the halted-opening result kind.
    static constexpr char HALT_OPEN_PROJECT_TEXT[] = "Unable to open project";

    // Told when the project's list of groups changes.
    class ImageGroupListChanged
    {
    public:
        virtual ~ImageGroupListChanged();
        virtual void imageGroupListChanged(ImageProject &project) = 0;
    };

    // Told when the current order changes; receives the current order (may be null).
    class OrderListener
    {
    public:
        virtual ~OrderListener();
        virtual void orderChanged(Order *order) = 0;
    };

    // The outcome of an opening. Halted stands for ImageProject.HaltOpenProjectException: the
    // user refused the production-edition conversion or no lab was chosen for it; the caller
    // abandons the opening without a message. Failed is every other failure: the factory has
    // printed " error loading project " and the failure, and has shown what the user must see.
    struct OpenResult
    {
        // Locked: another installation holds the project's lock; nothing was written.
        enum class Kind { Opened, Failed, Halted, Locked };

        Kind kind = Kind::Failed;
        std::unique_ptr<ImageProject> project; // set when opened
        // The failure's text; HALT_OPEN_PROJECT_TEXT when halted; the holder's computer name when
        // locked.
        QString message;
        // Failed only: the factory has told the person itself ("Unable to open project"), so the
        // caller adds no message of its own.
        bool shown = false;

        explicit operator bool() const { return kind == Kind::Opened; }
        bool isHalted() const { return kind == Kind::Halted; }
    };

    // ---- Construction and opening (ImageProject_open.cpp) ----------------------------------

    // Whether a bare project has the built-in groups (All Images, the Trash, Ungrouped) that making
    // or opening a project starts with; it never has the others, nor listeners on them.
    enum class Groups { None, BuiltIn };

    // A bare project over a folder: nothing read or written; for records that need a project and
    // for tools.
    explicit ImageProject(const QString &projectDir,
                          double projectFileVersion = CURRENT_PROJECT_FILE_VERSION,
                          Groups groups = Groups::None);
    ~ImageProject();
    ImageProject(const ImageProject &) = delete;
    ImageProject &operator=(const ImageProject &) = delete;

    // A new project: folder, registry line, first order "Order1", built-in groups, preferences.
    // The caller saves it. Null when its folder cannot be made.
    static std::unique_ptr<ImageProject> createProject(const QString &name);

    // Opens the folder's project with the lab-mismatch warning on.
    // The progress (may be null; not owned) is told each step: its ticks, its text and, as its
    // briefing, the step's title.
    static OpenResult getProject(const QString &projectFolder, TaskbarListener *progress);
    // The same with the mismatch warning switched to the flag for this opening.
    static OpenResult getProject(const QString &projectFolder, TaskbarListener *progress, bool showMismatch);
    // A project id (project.xml's project-id), told apart from a folder.
    struct ProjectId
    {
        QString text;
    };
    // The registered project whose project.xml carries that project id, opened with the mismatch
    // warning off; Failed with an empty message when none matches.
    static OpenResult getProject(const ProjectId &projectId, TaskbarListener *progress);

    static void setShowMismatchLabError(bool show);

    // ---- Images (ProjectRecords) ----------------------------------------------------------

    // Files the record (under its id, or its name when the id is "-1"), adds it to All Images and
    // Ungrouped, clears the generator's first-image flag and offers it to the ranking groups.
    void addImage(const std::shared_ptr<ImageData> &image);
    void addImage(const std::shared_ptr<ImageData> &image, bool notify);
    // Under the project lock: out of the insertion-order list and the table.
    void removeImage(const std::shared_ptr<ImageData> &image);
    // Hands the record to the Trash (with the order and album prompt).
    void trashImage(const std::shared_ptr<ImageData> &image);
    std::shared_ptr<ImageData> getImageData(const QString &key) const;
    // The keys of every record, in the order they were filed.
    QStringList getAllImageNames() const;
    // All Images' records.
    std::vector<std::shared_ptr<ImageData>> getList() const;
    // Every record ever added, in insertion order.
    std::vector<std::shared_ptr<ImageData>> getImagesInOrder() const;
    // The records, in insertion order, whose trashed state equals the flag.
    std::vector<std::shared_ptr<ImageData>> getTrashed(bool trashed) const;
    std::vector<std::shared_ptr<ImageData>> getTrashList() const { return getTrashed(true); }

    // ---- Import and proxies (ProjectImports) -----------------------------------------------

    // The running generator, made and started on first use. Any thread.
    PassiveImageImporter *getImageImporter();
    // The generator, or null while none runs. Any thread.
    PassiveImageImporter *getRunningImageImporter() const;
    // True while the quick pass files its record.
    bool isImporting() const;
    // The quick pass over one file: the record made from the file's embedded data and preview,
    // queued in the generator with its original (processed at once with loadNow) and added to
    // the project while the importing flag is set. Fails, adding nothing, when the file cannot
    // be opened (input/output), its pixel size cannot be read from its header (corrupt) or is
    // above the decode budget (too big), or for want of memory (" OUT OF MEMORY IMPORTING IMAGE
    // IN IMAGE PROJECT " is printed).
    ImageResult<std::shared_ptr<ImageData>> importImage(const QString &originalFile, const QString &name,
                                                        qint64 importTimeStamp, bool loadNow = false);
    // The same from the facts already read of the file.
    ImageResult<std::shared_ptr<ImageData>> importImage(const QString &originalFile, const QString &name,
                                                        qint64 importTimeStamp, bool loadNow,
                                                        const ImportedFileFacts &facts);
    ImageResult<std::shared_ptr<ImageData>> importImage(const QString &originalFile, qint64 importTimeStamp);
    // Has the record's proxies built at once by the generator when it is queued there; true
    // for a record that was processed or no longer queued.
    bool loadImageNow(ImageData &image);

    // The Add Images dialog's offer to resume a suspended import (GUI thread); true when the
    // photographer wants to add no more images.
    bool attemptResumeImport();
    void showPassiveImporter();
    // Stops the generator (the warning of an old project included) and forgets it, after its
    // worker has ended.
    void terminateImport();
    // The proxy check of the opening's last step, on a worker thread of the generator.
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

    // ---- Groups (ProjectGroups) -------------------------------------------------------------

    // False, adding nothing, for a null group, "All Images" or a name the project holds already.
    bool addGroup(const std::shared_ptr<ImageGroup> &group, bool save = true);
    void addGroup(const QString &name);
    void addRankedGroup(const std::shared_ptr<RankedImageGroup> &group, bool save = true);
    // Deletes the group's file (a plain file only); only then drops the group. The result.
    bool deleteGroup(const std::shared_ptr<ImageGroup> &group);
    bool deleteGroup(ImageGroup *group);
    ImageGroup *getGroupObjectByName(const QString &name) const;
    // The user and album groups, sorted.
    std::vector<std::shared_ptr<ImageGroup>> getGroups() const;
    // The user groups followed by Ungrouped.
    std::vector<ImageGroup *> getLightTableGroups() const;
    std::vector<std::shared_ptr<RankedImageGroup>> getRankedImageGroups() const;
    ImageGroup &getAllGroup();
    TrashGroup &getTrash();
    UnGroupedImageGroup &getUngroupedImageGroup();
    CompositeImagesGroup *getCompositeImagesGroup() const;
    OrderedImagesGroup *getOrderedImagesGroup() const;
    ImageGroup *getCurrentGroup() const;
    void setCurrentGroup(ImageGroup *group);
    // Ungrouped recomputes itself.
    void groupUpdated();
    void addListener(ImageGroupListChanged *listener);
    void removeListener(ImageGroupListChanged *listener);
    void notifyListeners();
    // The LastAccessedGroup file's first line; "Ungrouped" when missing or empty.
    QString getLastAccessedGroup();
    // Ignored when null or equal to the remembered name; else remembered and written.
    void setLastAccessedGroup(const QString &name);

    // ---- Orders (ProjectOrders) -------------------------------------------------------------

    void addOrder(std::unique_ptr<Order> order);
    void addOrder(const QString &name);
    void addOrder();
    // Loads the orders first when there is no current order; by name ignoring case; else null.
    Order *getOrder(const QString &name);
    Order *getCurrentOrder() const;
    void setCurrentOrder(Order *order);
    std::vector<Order *> getAllOrders() const;
    int getNumberOfOrders() const;
    int getCurrentOrderNumber() const;
    // Tells the order listeners (unless notifications are held) and writes the current order.
    void orderChanged();
    // The same for a change of that order: its own file is written, so a change of an order that
    // is not the current one (the Trash removes an image from every order) is kept too.
    void orderChanged(Order &order);
    IoStatus saveOrder(const pugi::xml_document &document);
    IoStatus saveOrder(const pugi::xml_document &document, const QString &file);
    void removeAllCropSetsOrders(const CropSet &crop, const ImageData &image);
    // Every order's crop-order map for that crop mask merged, by print-size id.
    QMap<QString, int> getCropOrdersInAllOrders(const CropSet &crop, const ImageData &image) const;
    void addOrderChangedListener(OrderListener *listener);
    void removeOrderChangedListener(OrderListener *listener);

    // ---- Lab, packages and print sizes (ProjectLabBinding) ----------------------------------

    // Stores the lab and makes it the main window's current lab.
    void setLab(std::shared_ptr<OrvelLab> lab);
    std::shared_ptr<OrvelLab> getLab() const;
    // The stored lab id; the bound lab's id once bound.
    const QString &getLabID() const;
    void addPackage(const std::shared_ptr<Package> &package);
    void clearPackages();
    // The last package of that id, else null.
    std::shared_ptr<Package> getPackage(const QString &id) const;
    std::vector<std::shared_ptr<Package>> getPackages() const;
    void setPackages(std::vector<std::shared_ptr<Package>> packages);
    // Every package file of the bound lab; fails when a broken file is kept by the user.
    IoStatus loadPackages();
    // The print sizes and packages the project offers to ordering, priced by its price list.
    std::vector<std::shared_ptr<ImageSize>> getAvailablePrintSizes(bool offeredOnly, const ProductGroup &group);
    std::vector<std::shared_ptr<ImageSize>> getAvailablePrintSizes(bool offeredOnly);

    // ---- Saving (ProjectSaving) --------------------------------------------------------------

    // Asks for a full save: project.xml and every record changed since its last write. Returns
    // at once; the save runs on the save thread. Merged with any save not yet started.
    void saveProject();
    // Asks for project.xml only.
    void saveProjectXmlFile();
    // True from the first request of a save until it has been written.
    bool isProjectSaving() const;
    // Waits on the project's condition until no save is asked for or running (closing waits so).
    void waitForSaves() const;
    // The save thread's work done on the caller's thread; the failure of writing project.xml.
    IoStatus saveProjectNow();
    // The project's own lock (re-entrant): the saving flag, the save itself, removeImage and the
    // membership changes of every group.
    std::recursive_mutex &getProjectLock() const;
    // The lock on the project's folder taken when it was opened, handed over once to whoever
    // keeps the project open (its holder is empty when the file system gave no lock); none for
    // a project that was not opened from its folder.
    std::optional<ProjectLock::Attempt> takeOpeningLock();
    std::unique_ptr<pugi::xml_document> toXmlOnly();
    // toXmlOnly, and the changed records written under the project lock.
    std::unique_ptr<pugi::xml_document> toXml();
    void saveGroup(ImageGroup &group);

    // ---- Paths -------------------------------------------------------------------------------

    const QString &getProjectDir() const { return m_projectDir; }
    QString getGroupDir() const;
    // Null when the group's safe file name is not a plain name.
    QString getGroupFile(const ImageGroup &group) const;
    QString getGroupFile(const QString &groupName) const;
    QString getLastAccessedGroupFile() const;
    QString getOrderFile(int number) const;
    QString getLabFile() const;
    QString getProjectLayoutPath() const;
    QStringList getProjectLayouts() const;
    QString getProjectTemplatePath() const;

    // ---- Getters and setters -----------------------------------------------------------------

    const QString &getProjectName() const { return m_projectName; }
    void setName(const QString &name) { m_projectName = name; }
    // Made from the clock and saved when missing.
    QString getProjectID();
    double getProjectFileVersion() const;
    void setProjectFileVersion(double version);
    ProjectPreferences *getProjectPreferences() const { return m_preferences.get(); }
    const std::vector<std::shared_ptr<ImportInstance>> &getImportInstances() const;
    void addImportInstance(const std::shared_ptr<ImportInstance> &instance);
    // One record per import-instance element; fails on a malformed time stamp.
    IoStatus loadImportInstances(const pugi::xml_node &root);
    bool getWasCreatedWithNorlith() const { return m_createdWithNorlith; }
    bool getCheckResolution() const { return m_checkResolution; }
    void setCheckResolution(bool check) { m_checkResolution = check; }
    // The project's flag and the "check-res" setting both on.
    bool checkRes() const;

private:
    friend class ImageData;      // a record takes the project's link (ProjectLink) as it is made
    friend class ProjectSaving;  // a save batch holds back the saves of the project it is given
    friend class ProjectImports; // its holds on the generator are taken from the project
    friend class ProjectMaking;  // makes a new project or reads one from its folder

    // The factories' project before it is made or opened (ImageProject_open.cpp).
    ImageProject();
    IoStatus loadComposites();
    // Lab binding; false when the opening is halted.
    bool loadLabFile(TaskbarListener *progress);
    bool checkLabID();

    // Declared first so that it goes last: its locks and its save thread outlive every other
    // part, and the folder's lock is released when nothing writes into the folder any more.
    std::unique_ptr<ProjectSaving> m_saving;
    // The opening has shown its own failure message.
    bool m_openingFailureShown = false;
    QString m_projectName;
    QString m_projectId;
    QString m_projectDir;
    std::unique_ptr<ProjectPreferences> m_preferences;
    std::unique_ptr<ProjectRecords> m_records;
    std::unique_ptr<ProjectImports> m_imports;
    std::unique_ptr<ProjectOrders> m_orders;
    std::unique_ptr<ProjectGroups> m_groupRegistry;
    std::unique_ptr<ProjectLabBinding> m_labBinding;
    bool m_createdWithNorlith = false;
    bool m_checkResolution = true;
};

} // namespace orvella
