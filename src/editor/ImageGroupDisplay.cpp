/*
 * Fills and serves the check boxes that show and change which groups hold the current image.
 * updateGroupList() builds the boxes and connects them to itemStateChanged(), and initGroupList()
 * then ticks them for the image. Boxes and groups are looked up by group name, so both maps are
 * emptied and filled together. setProject() only rebuilds the boxes; setImage() has to follow
 * before their ticks mean anything.
 */
#include "editor/ImageGroupDisplay.h"

#include "base/PlainText.h"
#include "base/settings/ImagePreferences.h"
#include "editor/ImageEditor.h"
#include "framework/LightTableWork.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "widgets/EmptyNote.h"
#include "widgets/LightSurface.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

constexpr int kGroupDisplayEdge = 10;
constexpr int kGroupDisplayRow = 22;

} // namespace

ImageGroupDisplay::ImageGroupDisplay(ImageEditor *editor)
    : m_editor(editor)
{
    m_listPanel = new QWidget;
    LightSurface::apply(m_listPanel);
    m_listGrid = new TableLayout(
        {kGroupDisplayEdge, TableLayout::FILL, kGroupDisplayEdge}, {kGroupDisplayEdge}, m_listPanel);
    m_emptyNote = EmptyNote::overPane(
        m_listPanel, QStringLiteral("No groups in this project yet."), Qt::AlignTop | Qt::AlignLeft);
    m_emptyNote->hide();

    auto *scroll = new QScrollArea(this);
    // The scroll area takes ownership of the panel, which was created without a parent.
    scroll->setWidget(m_listPanel);
    scroll->setWidgetResizable(true);
    LightSurface::apply(scroll->viewport());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

ImageGroupDisplay::~ImageGroupDisplay() = default;

void ImageGroupDisplay::setProject(ImageProject *project)
{
    m_project = project;
    updateGroupList();
}

void ImageGroupDisplay::setImage(const std::shared_ptr<ImageData> &image)
{
    m_image = image;
    initGroupList();
}

void ImageGroupDisplay::updateGroupList()
{
    m_groups.clear();
    const QList<QCheckBox *> boxes = m_boxes.values();
    // Emptied before the boxes are deleted, so no lookup can return a deleted box.
    m_boxes.clear();
    for (QCheckBox *box : boxes) {
        m_listGrid->removeWidget(box);
        delete box;
    }
    // Deletes from the end and keeps row 0, the top margin: three groups make four rows, of which
    // one remains.
    while (m_listGrid->rowCount() > 1)
        m_listGrid->deleteRow(m_listGrid->rowCount() - 1);

    if (m_project) {
        int row = 0;
        for (const std::shared_ptr<ImageGroup> &group : m_project->getGroups()) {
            ++row;
            const QString name = group->getGroupName();
            m_groups.insert(name, group.get());
            // Escaping keeps an ampersand in the name from becoming a shortcut mark. The maps and
            // the handler use the unescaped name.
            auto *box = new QCheckBox(escapeMnemonics(name), m_listPanel);
            LightSurface::apply(box);
            box->setFocusPolicy(Qt::NoFocus);
            connect(box, &QCheckBox::toggled, this, [this, name](bool ticked) {
                itemStateChanged(name, ticked);
            });
            m_boxes.insert(name, box);
            m_listGrid->insertRow(row, kGroupDisplayRow);
            // Column first, then row: the first group sits at "1,1", below the margin row and
            // between the side margins.
            m_listGrid->addWidget(box, QStringLiteral("1,") + QString::number(row));
            box->show();
        }
    }
    m_emptyNote->setVisible(m_project && m_boxes.isEmpty());
    m_listGrid->invalidate();
    m_listPanel->updateGeometry();
    update();
}

void ImageGroupDisplay::initGroupList()
{
    if (!m_project || !m_image)
        return;
    // setChecked() emits toggled for each box that changes; while this is false,
    // itemStateChanged() ignores it and no group is altered.
    m_ready = false;
    for (const std::shared_ptr<ImageGroup> &group : m_project->getGroups()) {
        QCheckBox *box = m_boxes.value(group->getGroupName());
        if (!box)
            continue;
        box->setChecked(group->contains(m_image));
        box->setEnabled(!m_image->isTrash());
    }
    m_ready = true;
}

void ImageGroupDisplay::itemStateChanged(const QString &groupName, bool ticked)
{
    if (!m_image || !m_ready)
        return;
    ImageGroup *group = m_groups.value(groupName);
    if (!group)
        return;
    // A copy, because a group change can come back through setImage() and replace m_image.
    const std::shared_ptr<ImageData> image = m_image;
    if (ticked) {
        group->addImage(image);
        return;
    }
    // When the editor shows all images, the light table is left out of account and clearing a box
    // is a plain removal.
    const LightTableWork *lightTable
        = ImagePreferences::getShowAllImagesInEditOrder() ? nullptr : m_editor->m_roles.lightTable.get();
    if (!lightTable || lightTable->lightTableGroup() != group) {
        group->remove(image);
        return;
    }
    // Chosen before the removal, while the image's position in the editor's list can still be
    // found.
    const std::shared_ptr<ImageData> next = nextImageAfterRemoval();
    group->remove(image);
    if (next)
        m_editor->setImageData(next);
}

std::shared_ptr<ImageData> ImageGroupDisplay::nextImageAfterRemoval() const
{
    const ImageEditor::ImageList &images = m_editor->getImageList();
    const auto found = std::find(images.begin(), images.end(), m_image);
    // An image not in the list gets -1, so the step forward below yields the first image. In a
    // list of three, position 1 leads to 2 and position 2 back to 1.
    const int position = found == images.end() ? -1 : int(found - images.begin());
    const int count = int(images.size());
    if (position + 1 < count)
        return images[std::size_t(position + 1)];
    // Stepping back never reaches position 0: clearing the second of two images leaves the editor there.
    if (position - 1 > 0)
        return images[std::size_t(position - 1)];
    return nullptr;
}

} // namespace orvella
