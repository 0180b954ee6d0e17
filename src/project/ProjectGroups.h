#pragma once

#include "base/IoResult.h"
#include "project/ImageProject.h"

#include <QString>

#include <memory>
#include <vector>

class QFileInfo;

namespace pugi {
class xml_document;
} // namespace pugi

namespace orvella {

class CompositeImagesGroup;
class ImageGroup;
class OrderedImagesGroup;
class ProjectImports;
class ProjectRecords;
class ProjectSaving;
class RankedImageGroup;
class TaskbarListener;
class TrashGroup;
class UnGroupedImageGroup;

// A project's groups: the built-in ones ("All Images", the Trash, "Ungrouped", the ordered and
// the composite images), the user, album and ranking groups read from and written to the groups
// folder, the current group, the last accessed group's file, and the listeners told when the list
// changes. ImageProject owns it and forwards its group calls here; the project's own listeners on
// the groups save the project as the groups change.
//
// Threads: the lists are changed on the thread that opens the project and afterwards on the GUI
// thread; a group's file is written on the thread that changed the group. Membership changes are
// the groups' own, under the project lock.
class ProjectGroups
{
public:
    // None is owned: the project owns this and its siblings, the records (whose files the Trash
    // writes), the import (whose quick pass holds the Trash's saves back) and the saving (which
    // writes a changed group's file when its batch ends).
    ProjectGroups(ImageProject &project,
                  ProjectRecords &records,
                  ProjectImports &imports,
                  ProjectSaving &saving);
    ~ProjectGroups();
    ProjectGroups(const ProjectGroups &) = delete;
    ProjectGroups &operator=(const ProjectGroups &) = delete;

    void createBuiltInGroups();
    // Every group file of the folder (a save's leftover temporary is removed), then the built-in
    // groups that are made, the ranking groups the settings ask for, and the project's listeners.
    void loadGroups(TaskbarListener *progress);
    // The project's listeners off every group, after the Trash's workers have ended; Ordered and
    // Composite Images go.
    void unregisterListeners();
    // The project's listener on a group it takes.
    void listenTo(ImageGroup &group);

    bool addGroup(const std::shared_ptr<ImageGroup> &group, bool save);
    void addGroup(const QString &name);
    void addRankedGroup(const std::shared_ptr<RankedImageGroup> &group, bool save);
    bool deleteGroup(ImageGroup *group);
    ImageGroup *getGroupObjectByName(const QString &name) const;
    std::vector<std::shared_ptr<ImageGroup>> getGroups() const { return m_groups; }
    std::vector<ImageGroup *> getLightTableGroups() const;
    std::vector<std::shared_ptr<RankedImageGroup>> getRankedImageGroups() const { return m_rankedGroups; }
    // The built-in groups; null before they are made.
    ImageGroup *allImages() const { return m_allImages.get(); }
    TrashGroup *trash() const { return m_trash.get(); }
    UnGroupedImageGroup *ungrouped() const { return m_ungrouped.get(); }
    CompositeImagesGroup *getCompositeImagesGroup() const { return m_compositeImages.get(); }
    OrderedImagesGroup *getOrderedImagesGroup() const { return m_orderedImages.get(); }
    ImageGroup *getCurrentGroup() const { return m_currentGroup; }
    void setCurrentGroup(ImageGroup *group) { m_currentGroup = group; }
    void groupUpdated();

    void addListener(ImageProject::ImageGroupListChanged *listener);
    void removeListener(ImageProject::ImageGroupListChanged *listener);
    void notifyListeners();

    QString getLastAccessedGroup();
    void setLastAccessedGroup(const QString &name);

    IoStatus writeGroupFile(ImageGroup &group);

private:
    // The project's own listeners on its groups.
    struct Listeners;

    // Whether a file of the groups folder is a save's temporary that a kill left, not a group.
    bool isGroupSaveLeftover(const QFileInfo &file,
                             const IoResult<std::unique_ptr<pugi::xml_document>> &document) const;
    void registerListeners();

    ImageProject &m_project;
    ProjectRecords &m_records;
    ProjectImports &m_imports;
    ProjectSaving &m_saving;
    std::vector<std::shared_ptr<ImageGroup>> m_groups;
    std::vector<std::shared_ptr<RankedImageGroup>> m_rankedGroups;
    std::vector<ImageProject::ImageGroupListChanged *> m_listListeners; // not owned
    std::shared_ptr<TrashGroup> m_trash;
    std::shared_ptr<UnGroupedImageGroup> m_ungrouped;
    std::shared_ptr<ImageGroup> m_allImages;
    std::shared_ptr<OrderedImagesGroup> m_orderedImages;
    std::shared_ptr<CompositeImagesGroup> m_compositeImages;
    std::unique_ptr<Listeners> m_listeners;
    ImageGroup *m_currentGroup = nullptr; // not owned
    QString m_lastAccessedGroup;
};

} // namespace orvella
