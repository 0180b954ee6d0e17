/*
 * Holds the groups of a project and ties each change of a group to the saving it needs. User and
 * album groups sit in one sorted list, ranking groups in another, and the built-in groups in
 * members of their own. createBuiltInGroups must run before loadGroups, which fills both lists
 * from the group files and connects the Trash and All Images listeners last. A changed group then
 * calls its listener, which writes a file or saves the project. unregisterListeners undoes the
 * connections and must run while the groups and the orders still exist.
 */
#include "project/ProjectGroups.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/SaveFileLeftovers.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectImports.h"
#include "project/ProjectSaving.h"
#include "project/group/AlbumGroup.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/ImageGroupListener.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

const QString LAST_ACCESSED_GROUP = QStringLiteral("LastAccessedGroup");

// Strictly less, as the sort requires: groups that compare equal return false both ways round.
bool sortsBefore(const std::shared_ptr<ImageGroup> &a, const std::shared_ptr<ImageGroup> &b)
{
    return a->compareTo(b.get()) < 0;
}

} // namespace

// ---- The project's listeners ---------------------------------------------------------------------

// Each is called on the thread that changed the group and touches no widget.
struct ProjectGroups::Listeners
{
    // A change of the Trash saves the whole project, unless an import is adding the record or the
    // change is one step of a larger operation.
    class Trash : public ImageGroupListener
    {
    public:
        Trash(ImageProject &project, const ProjectImports &imports)
            : m_project(project)
            , m_imports(imports)
        {}
        void groupChanged(ImageGroup &group) override
        {
            // An import or a larger operation can change the Trash many times over, and each pass
            // beyond this test saves the whole project.
            if (m_imports.isImporting() || group.isChangePartOfLargerOperation())
                return;
            m_project.saveProject();
        }

    private:
        ImageProject &m_project;
        const ProjectImports &m_imports;
    };

    // A change of All Images saves project.xml below version 1.3, else writes its group file.
    class AllImages : public ImageGroupListener
    {
    public:
        AllImages(ImageProject &project, ProjectGroups &groups)
            : m_project(project)
            , m_groups(groups)
        {}
        void groupChanged(ImageGroup &group) override
        {
            // Projects below the current version keep the order of All Images in project.xml, and
            // loadGroups ignores a group file of that name for them, so writing one here would
            // have no effect on the next load.
            if (m_project.getProjectFileVersion() < ImageProject::CURRENT_PROJECT_FILE_VERSION) {
                m_project.saveProjectXmlFile();
                return;
            }
            m_groups.writeGroupFile(group);
            m_groups.groupUpdated();
        }

    private:
        ImageProject &m_project;
        ProjectGroups &m_groups;
    };

    // A change of a user, album or ranking group writes its file and refreshes Ungrouped.
    class Member : public ImageGroupListener
    {
    public:
        Member(ProjectGroups &groups, ProjectSaving &saving)
            : m_groups(groups)
            , m_saving(saving)
        {}
        void groupChanged(ImageGroup &group) override
        {
            // The saving object decides whether the file is written now or later, but Ungrouped is
            // refreshed at once in either case, because it depends on the groups in memory and not
            // on their files.
            m_saving.writeGroupFileOrDefer(group);
            m_groups.groupUpdated();
        }

    private:
        ProjectGroups &m_groups;
        ProjectSaving &m_saving;
    };

    Listeners(ImageProject &project,
              ProjectGroups &groups,
              const ProjectImports &imports,
              ProjectSaving &saving)
        : trash(project, imports)
        , allImages(project, groups)
        , member(groups, saving)
    {}

    // Groups are given the addresses of these three members, so this object must stay in place
    // until unregisterListeners has taken them back.
    Trash trash;
    AllImages allImages;
    Member member;
};

ProjectGroups::ProjectGroups(ImageProject &project,
                             ProjectRecords &records,
                             ProjectImports &imports,
                             ProjectSaving &saving)
    : m_project(project)
    , m_records(records)
    , m_imports(imports)
    , m_saving(saving)
{}

// Defined here because Listeners is a complete type only in this source file.
ProjectGroups::~ProjectGroups() = default;

// ---- The built-in groups -----------------------------------------------------------------------

void ProjectGroups::createBuiltInGroups()
{
    // The listeners must exist before any group is added, because listenTo silently skips the
    // registration without them. Making them connects nothing yet.
    m_listeners = std::make_unique<Listeners>(m_project, *this, m_imports, m_saving);
    m_allImages = std::make_shared<ImageGroup>(QString::fromLatin1(ImageGroup::ALL_IMAGES_NAME), &m_project);
    // The importer is looked up on each call and not captured, since there may be none running
    // when the Trash hands over an image.
    m_trash = std::make_shared<TrashGroup>(
        &m_project, &m_records, [&imports = m_imports](const std::shared_ptr<ImageData> &image) {
            if (PassiveImageImporter *importer = imports.getRunningImageImporter())
                importer->remove(image);
        });
    m_ungrouped = std::make_shared<UnGroupedImageGroup>(&m_project);
    // A plain pointer that owns nothing: m_allImages keeps the group alive, which also makes it
    // the fallback when the current group is deleted.
    m_currentGroup = m_allImages.get();
}

// Kept apart from createBuiltInGroups so that loading can sort All Images and reconcile the Trash
// first. Connected earlier, these listeners would answer such changes with saves of a project that
// is only half loaded.
void ProjectGroups::registerListeners()
{
    m_trash->addListener(&m_listeners->trash);
    m_allImages->addListener(&m_listeners->allImages);
}

void ProjectGroups::listenTo(ImageGroup &group)
{
    // A project record made without its built-in groups (the test kit's bare records) has no
    // listeners to register.
    if (m_listeners)
        group.addListener(&m_listeners->member);
}

// The order matters: workers end first, then the listeners are taken off, then the groups that
// depend on orders go. The null tests let it run on a project whose built-in groups were never
// created.
void ProjectGroups::unregisterListeners()
{
    // Trash workers may still change groups: they end before anything goes.
    if (m_trash)
        m_trash->finishWorkers();
    if (!m_listeners)
        return;
    if (m_trash)
        m_trash->removeListener(&m_listeners->trash);
    if (m_allImages)
        m_allImages->removeListener(&m_listeners->allImages);
    for (const auto &group : m_groups)
        group->removeListener(&m_listeners->member);
    for (const auto &group : m_rankedGroups)
        group->removeListener(&m_listeners->member);
    // Ordered Images unregisters itself as an order listener when it goes; it goes before the
    // orders it reads.
    m_orderedImages.reset();
    m_compositeImages.reset();
}

// Tells a save's leftover from a real group in three steps: an ordinary file name is never a
// leftover, a temporary name with unreadable content is one, and a readable file is one only when
// the group inside belongs to another path.
bool ProjectGroups::isGroupSaveLeftover(const QFileInfo &file,
                                        const IoResult<std::unique_ptr<pugi::xml_document>> &document) const
{
    // A group's file is named after the group it holds; a save's temporary, whole or cut short by
    // a kill, holds no group of its own name.
    if (!SaveFileLeftovers::isTemporaryName(file.fileName()))
        return false;
    if (!document)
        return true;
    const QString name
        = XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("image-group-name"));
    // A temporary file holding the group "Family" maps to the path of "Family", not to its own, so
    // it is a leftover. A real group whose name merely looks temporary maps back to this very file
    // and is kept.
    return m_project.getGroupFile(name) != file.filePath();
}

// Reads the group files in one pass, then does the work that needs the complete lists: exclusions,
// the Trash marks, the groups derived from orders and composites, and the ranking groups that had
// no file. A bad file is skipped and does not stop the load. Progress may be null.
void ProjectGroups::loadGroups(TaskbarListener *progress)
{
    const QDir folder(m_project.getGroupDir());
    // Hidden and system files are listed too, so leftovers are found whatever their attributes.
    // Sorting by name fixes which of two equal groups is kept, since addGroup refuses the second.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (progress) {
        progress->updateProgressTick(0);
        progress->configProgressTick(static_cast<int>(files.size()));
        progress->updateBriefingText(QStringLiteral("Loading Groups..."));
    }
    QStringList unreadable;
    int done = 0;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        // Counted before any of the skips below, so the bar reaches its full length even when
        // files are passed over.
        if (progress)
            progress->updateProgressTick(++done);
        if (name == LAST_ACCESSED_GROUP)
            continue;
        if (!PathContainment::isSafeName(name) || file.isSymLink() || !file.isFile()) {
            Console::log(QStringLiteral(" SKIPPED A GROUP FILE WHOSE NAME IS NOT SAFE: ") + name);
            continue;
        }
        if (name == QLatin1String(ImageGroup::ALL_IMAGES_NAME)) {
            if (m_project.getProjectFileVersion() >= ImageProject::CURRENT_PROJECT_FILE_VERSION)
                m_allImages->sortByFile(file.filePath(), &m_project);
            continue;
        }
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file.filePath());
        // Tested before the read error is reported: a temporary file cut short cannot be parsed
        // either, and would otherwise reach the user as a lost group.
        if (isGroupSaveLeftover(file, document)) {
            if (!QFile::remove(file.filePath()))
                Console::log(QStringLiteral(" COULD NOT REMOVE A LEFTOVER TEMPORARY FILE ")
                             + file.filePath());
            continue;
        }
        if (!document) {
            Console::log(QStringLiteral(" THERE WAS AN ERROR LOADING THE GROUP FILE ")
                         + document.errorMessage());
            unreadable.append(name);
            continue;
        }
        const pugi::xml_node root = document.value()->document_element();
        // The file name's prefix picks the class. A ranking group is held in both pointers,
        // because the checks below need the common base while addRankedGroup needs the derived
        // type.
        std::shared_ptr<RankedImageGroup> ranked;
        std::shared_ptr<ImageGroup> group;
        if (name.startsWith(QLatin1String(RankedImageGroup::NAME_PREFIX)))
            group = ranked = std::make_shared<RankedImageGroup>(root, &m_project);
        else if (name.startsWith(QLatin1String(AlbumGroup::NAME_PREFIX)))
            group = std::make_shared<AlbumGroup>(root, &m_project);
        else
            group = std::make_shared<ImageGroup>(root, &m_project);
        // The group's own name, read from the file, names the file it is saved to.
        if (m_project.getGroupFile(*group).isNull()) {
            Console::log(QStringLiteral(" SKIPPED A GROUP WHOSE NAME IS NOT SAFE: ") + name);
            unreadable.append(name);
            continue;
        }
        // Nothing is saved here, as the content has just come from disk.
        if (ranked)
            addRankedGroup(ranked, false);
        else
            addGroup(group, false);
    }

    // A second pass, begun only when both lists hold what was read, so the result cannot depend on
    // the order of the files.
    for (const auto &group : m_groups)
        group->loadMutualExclusions();
    for (const auto &group : m_rankedGroups)
        group->loadMutualExclusions();
    m_trash->reconcileWithTrashMarks();

    // Until this point, and again after unregisterListeners, getGroupObjectByName returns null for
    // the composite group.
    m_orderedImages = std::make_shared<OrderedImagesGroup>(&m_project);
    m_compositeImages = std::make_shared<CompositeImagesGroup>(&m_project);

    // Fills in the standard ranking groups that no file supplied. They are compared by name, so a
    // loaded group keeps its contents, and a missing one is saved at once and found as a file by
    // the next load.
    for (const auto &created : RankedImageGroup::createRankedGroups(&m_project)) {
        const QString name = created->getGroupName();
        const bool loaded = std::any_of(m_rankedGroups.begin(),
                                        m_rankedGroups.end(),
                                        [&name](const auto &group) { return group->getGroupName() == name; });
        if (!loaded)
            addRankedGroup(created, true);
    }
    registerListeners();

    if (!unreadable.isEmpty()) {
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral("<html>These group files of the project could not be read and were "
                           "left out:<br><br>")
                + unreadable.join(QStringLiteral("<br>")).toHtmlEscaped(),
            QStringLiteral("Groups Not Loaded"),
            UserDialogs::WARNING_MESSAGE);
    }
}

// ---- The group list ----------------------------------------------------------------------------

bool ProjectGroups::addGroup(const std::shared_ptr<ImageGroup> &group, bool save)
{
    // All Images has a member of its own and must not appear in the list a second time.
    if (!group || group->getGroupName() == QLatin1String(ImageGroup::ALL_IMAGES_NAME))
        return false;
    // Compared by content as well as by pointer, so a second object for the same group is refused.
    // This comes before listenTo, so a refused group never gets a listener.
    const bool known = std::any_of(m_groups.begin(), m_groups.end(), [&group](const auto &held) {
        return held == group || held->equals(*group);
    });
    if (known)
        return false;
    listenTo(*group);
    m_groups.push_back(group);
    // A stable sort leaves groups that compare equal in the order they were added.
    std::stable_sort(m_groups.begin(), m_groups.end(), sortsBefore);
    // A failed write is logged by writeGroupFile, and the group stays in the list.
    if (save)
        writeGroupFile(*group);
    notifyListeners();
    return true;
}

void ProjectGroups::addGroup(const QString &name)
{
    addGroup(std::make_shared<ImageGroup>(name, &m_project), true);
}

void ProjectGroups::addRankedGroup(const std::shared_ptr<RankedImageGroup> &group, bool save)
{
    if (!group)
        return;
    // The same steps as addGroup, on the separate ranking list and with that list's own order.
    const bool known = std::any_of(m_rankedGroups.begin(), m_rankedGroups.end(), [&group](const auto &held) {
        return held == group || held->equals(*group);
    });
    if (known)
        return;
    listenTo(*group);
    m_rankedGroups.push_back(group);
    std::stable_sort(m_rankedGroups.begin(), m_rankedGroups.end(), RankedImageGroup::RankedComparator());
    if (save)
        writeGroupFile(*group);
    notifyListeners();
}

// The file goes first and the list entry second, so a file that cannot be removed leaves the group
// listed and the call returns false. The same happens for a group that has no file yet.
bool ProjectGroups::deleteGroup(ImageGroup *group)
{
    if (!group)
        return false;
    const QString file = m_project.getGroupFile(*group);
    if (file.isNull())
        return false;
    // Only ever a plain file: a folder or a link of that name stays.
    const QFileInfo info(file);
    if (!info.isFile() || info.isSymLink() || !QFile::remove(file))
        return false;
    const auto held = std::find_if(m_groups.begin(), m_groups.end(), [group](const auto &candidate) {
        return candidate.get() == group;
    });
    if (held != m_groups.end()) {
        if (m_listeners)
            group->removeListener(&m_listeners->member);
        // The current group is a plain pointer and would dangle after the erase, so it moves to
        // All Images first.
        if (m_currentGroup == group)
            m_currentGroup = m_allImages.get();
        // This may release the last owner of the group, so the pointer passed in must not be used
        // from here on, by the caller either.
        m_groups.erase(held);
    }
    notifyListeners();
    return true;
}

// The lists are searched before the built-in names, so a listed group wins over a built-in one of
// the same name. The result is not owned by the caller, and is null for an unknown name.
ImageGroup *ProjectGroups::getGroupObjectByName(const QString &name) const
{
    for (const auto &group : m_groups) {
        if (group->getGroupName() == name)
            return group.get();
    }
    for (const auto &group : m_rankedGroups) {
        if (group->getGroupName() == name)
            return group.get();
    }
    if (name == QLatin1String(ImageGroup::ALL_IMAGES_NAME))
        return m_allImages.get();
    if (name == QLatin1String(ImageGroup::COMPOSITE_IMAGES_NAME))
        return m_compositeImages.get();
    if (name == QLatin1String(ImageGroup::TRASH_NAME))
        return m_trash.get();
    if (name == QLatin1String(ImageGroup::UNGROUPED_NAME))
        return m_ungrouped.get();
    return nullptr;
}

std::vector<ImageGroup *> ProjectGroups::getLightTableGroups() const
{
    std::vector<ImageGroup *> groups;
    for (const auto &group : m_groups)
        groups.push_back(group.get());
    // Ungrouped comes last, after the sorted groups. Ranking groups are not part of this list.
    if (m_ungrouped)
        groups.push_back(m_ungrouped.get());
    return groups;
}

void ProjectGroups::groupUpdated()
{
    if (m_ungrouped)
        m_ungrouped->updated();
}

void ProjectGroups::addListener(ImageProject::ImageGroupListChanged *listener)
{
    // Adding a listener twice has no effect, so it is told once per change and a single
    // removeListener is enough.
    if (listener
        && std::find(m_listListeners.begin(), m_listListeners.end(), listener) == m_listListeners.end())
        m_listListeners.push_back(listener);
}

void ProjectGroups::removeListener(ImageProject::ImageGroupListChanged *listener)
{
    std::erase(m_listListeners, listener);
}

void ProjectGroups::notifyListeners()
{
    // The calls run over a copy, so a listener may add or remove listeners while being told. One
    // removed during the round is still called in it, so it must stay alive until the round ends.
    const std::vector<ImageProject::ImageGroupListChanged *> listeners = m_listListeners;
    for (ImageProject::ImageGroupListChanged *listener : listeners)
        listener->imageGroupListChanged(m_project);
}

// ---- Group files -------------------------------------------------------------------------------

IoStatus ProjectGroups::writeGroupFile(ImageGroup &group)
{
    const QString file = m_project.getGroupFile(group);
    // A null path means the group's name cannot be used as a file name. Stopping here keeps such a
    // name from reaching the disk.
    if (file.isNull()) {
        Console::log(QStringLiteral(" NOT WRITING A GROUP FILE WHOSE NAME IS NOT SAFE: ")
                     + group.getGroupName());
        return IoStatus::failure(QStringLiteral("Unsafe group file name: ") + group.getGroupName());
    }
    const std::unique_ptr<pugi::xml_document> document = group.toXml();
    const IoStatus written = XmlDocumentWriter::write(*document, file);
    if (!written)
        Console::log(QStringLiteral(" COULD NOT SAVE THE GROUP FILE ") + written.errorMessage());
    return written;
}

// Reads the first line only and drops its line ends, so "Family\r\n" gives "Family". A missing,
// unreadable or empty file gives Ungrouped.
QString ProjectGroups::getLastAccessedGroup()
{
    QFile file(m_project.getLastAccessedGroupFile());
    QString name;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        name = QString::fromLocal8Bit(line);
    }
    if (name.isEmpty()) {
        // The remembered name stays null although Ungrouped is returned, so a later
        // setLastAccessedGroup with Ungrouped differs from it and still writes the file.
        m_lastAccessedGroup = QString();
        return QString::fromLatin1(ImageGroup::UNGROUPED_NAME);
    }
    m_lastAccessedGroup = name;
    return name;
}

void ProjectGroups::setLastAccessedGroup(const QString &name)
{
    // Choosing the same group again costs no write. An empty name that is not null passes, and
    // getLastAccessedGroup reads it back as Ungrouped.
    if (name.isNull() || name == m_lastAccessedGroup)
        return;
    m_lastAccessedGroup = name;
    // Written in the local 8-bit encoding because getLastAccessedGroup decodes it that way; the
    // two must change together.
    const IoStatus written = FileUtils::writeFile(m_project.getLastAccessedGroupFile(), name.toLocal8Bit());
    if (!written)
        Console::log(QStringLiteral(" COULD NOT SAVE THE LAST ACCESSED GROUP ") + written.errorMessage());
}

} // namespace orvella
