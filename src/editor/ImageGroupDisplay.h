#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

class QCheckBox;

namespace orvella {

class ImageData;
class ImageEditor;
class ImageGroup;
class ImageProject;

// The editor's group selector: a scrolling list of check boxes, one per group of the open project,
// ticked for the groups that hold the current image. Ticking adds the image to the group, clearing
// removes it; clearing the group the light table shows moves the editor to a neighbouring image
// first. GUI thread.
class ImageGroupDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit ImageGroupDisplay(ImageEditor *editor);
    ~ImageGroupDisplay() override;

    // Rebuilds the list for the project's groups; none empties it.
    void setProject(ImageProject *project);
    // Ticks the boxes of the image's groups; all are disabled for an image in the Trash.
    void setImage(const std::shared_ptr<ImageData> &image);
    void updateGroupList();
    void initGroupList();
    // The box of a group, null when there is none.
    QCheckBox *getCheckBox(const QString &groupName) const { return m_boxes.value(groupName); }

private:
    void itemStateChanged(QCheckBox *box, bool ticked);

    ImageEditor *m_editor; // not owned
    ImageProject *m_project = nullptr; // not owned
    std::shared_ptr<ImageData> m_image;
    QMap<QString, ImageGroup *> m_groups;
    QMap<QString, QCheckBox *> m_boxes;
    QWidget *m_listPanel = nullptr;
    bool m_ready = false;
};

} // namespace orvella
