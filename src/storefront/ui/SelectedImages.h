#pragma once

#include "lighttable/LightTableRoles.h"
#include "storefront/ui/GroupSequence.h"
#include "storefront/ui/WebAlbumGroup.h"

#include <QStringList>
#include <QWidget>


class QComboBox;
class QLabel;

namespace orvella {

class ImageProject;
class ManageImages;
class SelectedImagesLightTable;

// The right list of the event image editor: the groups of the online event, one at a time, with
// the commands that add, remove and order groups and the counts of the chosen group and of the
// whole event. The changed flag tells that the photographer changed the event since it was last
// sent (reordering groups alone does not count).
//
// The event is read from the service off the GUI thread (fetchEvent) and filled in here (fill).
// GUI thread, except fetchEvent.
class SelectedImages : public QWidget,
                       public WebAlbumGroup::WebAlbumGroupModified,
                       public GroupSequence::ResequenceWebGroups
{
public:
    using GroupList = GroupSequence::GroupList;
    using ImageList = WebAlbumGroup::ImageList;

    // What the service holds of an event: its group names in order, the image names of each group
    // as far as they could be read.
    struct EventContents
    {
        QStringList groupNames;
        QList<QStringList> imageNames;
    };

    // The project and the editor outlive the list.
    // The main window's roles, none without one, go to the grid and its compare view.
    SelectedImages(ImageProject &project,
                   ManageImages &editor,
                   LightTableRoles roles,
                   QWidget *parent = nullptr);
    ~SelectedImages() override;

    // The three requests of the event: its groups, each group's images, and the project the event
    // belongs to (whose WebAlbums folder is then made). The project's group names stand in when
    // the event names none. A failure is logged and ends the reading there. Blocks; any thread.
    static EventContents fetchEvent(const QString &eventId,
                                    const QStringList &projectGroupNames,
                                    const QString &projectId,
                                    const QString &projectName,
                                    const QString &labId,
                                    const QString &projectFolder);
    // Makes the groups and fills them with the project's images of those names; the first group
    // is chosen.
    void fill(const EventContents &contents);

    WebAlbumGroup *addGroup(const QString &name);
    void removeGroup(WebAlbumGroup *group);
    WebAlbumGroup *getCurrentGroup() const;
    ImageList getImageList() const;
    void setImageList(const ImageList &images);
    int getNumImagesInGroup() const;
    int getTotalNumSelectedImages() const;
    const GroupList &getGroups() const { return m_groups; }
    void updateLightTables();
    void removeSelectedImages();
    void showCompareImages();

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // The toolbar's commands: "+", "-" and the sequence button.
    void newGroup();
    void removeCurrentGroup();
    void sequenceGroups();

    SelectedImagesLightTable *getLightTable() const { return m_table; }

    void groupModified(WebAlbumGroup &group) override;
    QWidget *getFrame() const override;
    QWidget *getGroupChooser() const override;
    GroupList &getGroupsInSequence() override { return m_groups; }
    void groupsResequenced(GroupList &groups) override;

private:

    ImageProject &m_project;
    ManageImages &m_editor;
    QComboBox *m_chooser;              // child; each item holds its group
    SelectedImagesLightTable *m_table; // child
    QLabel *m_groupCount;              // child
    QLabel *m_eventCount;              // child
    GroupList m_groups;
    bool m_changed = false;
};

} // namespace orvella
