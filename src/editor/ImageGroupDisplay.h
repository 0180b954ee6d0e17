#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;

namespace orvella {

class ImageData;
class ImageEditor;
class ImageGroup;
class ImageProject;
class TableLayout;

// The editor's group selector: a scrolling list of check boxes, one per group of the open project,
// ticked for the groups that hold the current image. Ticking adds the image to the group, clearing
// removes it; clearing the group the light table shows moves the editor to a neighbouring image
// first. GUI thread: group changes made elsewhere come through the editor, which calls setProject
// and setImage here.
class ImageGroupDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit ImageGroupDisplay(ImageEditor *editor);
    ~ImageGroupDisplay() override;

    // Not owned. Rebuilds the list for the project's groups; none empties it.
    void setProject(ImageProject *project);
    // Ticks the boxes of the image's groups; all are disabled for an image in the Trash.
    void setImage(const std::shared_ptr<ImageData> &image);
    void updateGroupList();
    void initGroupList();
    // The box of a group, null when there is none.
    QCheckBox *getCheckBox(const QString &groupName) const { return m_boxes.value(groupName); }
    // The boxes' grid: a 10-pixel top row, then one 22-pixel row per group.
    TableLayout *getListGrid() const { return m_listGrid; }
    // True once the boxes show the current image.
    bool isReady() const { return m_ready; }

private:
    void itemStateChanged(const QString &groupName, bool ticked);
    // The image the editor shows after the image left the light table's group; null for none.
    std::shared_ptr<ImageData> nextImageAfterRemoval() const;

    ImageEditor *m_editor;             // not owned
    ImageProject *m_project = nullptr; // not owned
    std::shared_ptr<ImageData> m_image;
    QMap<QString, ImageGroup *> m_groups; // the project's
    QMap<QString, QCheckBox *> m_boxes;   // children of the list panel
    QWidget *m_listPanel = nullptr;
    TableLayout *m_listGrid = nullptr;
    QLabel *m_emptyNote = nullptr; // child of the list panel, outside the grid
    bool m_ready = false;
};

} // namespace orvella
