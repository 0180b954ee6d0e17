/*
 * Shows a project's groups and images as a tree and turns presses, double clicks, menus and drags
 * on it into actions on groups. DNDTree forwards its mouse events to ImageFiling, which asks the
 * model for the group or image at an index. The model is rebuilt by updateTreeData and is null
 * without a project, so handlers test it first. A drag begun here records its source group until
 * it ends, which tells setImageList where dropped images come from. Trash deletions run on threads
 * that are joined before the project changes or the column is destroyed.
 */
#include "project/ui/ImageFiling.h"

#include "framework/ImageOpening.h"
#include "framework/LightTableWork.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTablePanel.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/TrashDeletion.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "project/ui/ExportGroup.h"
#include "project/ui/ImageFiling_internal.h"
#include "project/ui/ImageGroupManager.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace orvella {

namespace {

// Ungrouped, Ordered Images and Composite Images are made by the program from other groups.
bool filingTakesNoDrops(const ImageGroup *group)
{
    // The Trash is not among these types and so accepts drops. A null group gives false, so
    // callers test for null first.
    return dynamic_cast<const UnGroupedImageGroup *>(group) || dynamic_cast<const OrderedImagesGroup *>(group)
           || dynamic_cast<const CompositeImagesGroup *>(group);
}

} // namespace

// ---- The tree ---------------------------------------------------------------------------------

ImageFiling::DNDTree::DNDTree(ImageFiling &filing, QWidget *parent)
    : QTreeView(parent)
    , m_filing(filing)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // Lets the view measure one row for all, which holds only while every row has the same height.
    setUniformRowHeights(true);
}

void ImageFiling::DNDTree::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is up to date when pressed reads the current
    // index.
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_filing.pressed(indexAt(event->position().toPoint()));
}

void ImageFiling::DNDTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_filing.doubleClicked(indexAt(event->position().toPoint()));
}

void ImageFiling::DNDTree::contextMenuEvent(QContextMenuEvent *event)
{
    m_filing.showContextMenu(indexAt(event->pos()), event->globalPos());
}

// Replaces the view's own drag, so the data carried is the image transfer and not what the model
// would supply. Rows without an image, such as groups, start no drag.
void ImageFiling::DNDTree::startDrag(Qt::DropActions)
{
    std::unique_ptr<ImageArrayTransfer> transfer = m_filing.handleDragRecgonized(currentIndex());
    if (!transfer)
        return;
    auto *drag = new QDrag(viewport());
    // The drag takes ownership of the data, hence the release.
    drag->setMimeData(transfer.release());
    // This call returns after the drop has been handled, so setImageList still finds the source
    // group that dragEnded then clears.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_filing.dragEnded();
}

// ---- The column -------------------------------------------------------------------------------

ImageFiling::ImageFiling(QWidget *mainWindow, Roles roles)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_roles(std::move(roles))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=5>Grouping"), this));
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add Group"), this);
    auto *remove = new QPushButton(QStringLiteral("Remove Group"), this);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    m_tree = new DNDTree(*this, this);
    layout->addWidget(m_tree, 1);
    // Placed on the viewport, because indexAt expects points in viewport coordinates.
    new ImageDataDropTarget(m_tree->viewport(), *this);
    connect(add, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("addgroup")); });
    connect(remove, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("removegroup")); });
}

ImageFiling::~ImageFiling()
{
    // The threads may still be using the project's Trash, and a QThread must not be destroyed
    // while it runs.
    finishTrashWorkers();
}

QTreeView *ImageFiling::getTree() const
{
    return m_tree;
}

void ImageFiling::setProject(ImageProject *project)
{
    // Running deletions hold a reference to the old project's Trash, so they are finished before
    // it is let go. This blocks the GUI thread until they end. Setting the same project again
    // skips the wait and merely rebuilds the tree.
    if (project != m_project)
        finishTrashWorkers();
    m_project = project;
    updateTreeData();
}

void ImageFiling::updateTreeData()
{
    // A menu's items act on the groups of the model that goes; the menu deletes itself once closed.
    if (m_contextMenu)
        m_contextMenu->close();
    // The view lets go of the model before it is deleted. The remembered drag source is dropped
    // with it, and without a project the tree stays empty.
    m_tree->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    m_dragSourceGroup = nullptr;
    if (!m_project)
        return;
    m_model = new MyTreeModel(*m_project, this);
    m_tree->setModel(m_model);
    m_tree->expand(m_model->projectIndex());
    // A rebuilt tree shows the project's groups again.
    connect(m_model, &QAbstractItemModel::modelReset, m_tree, [this] {
        m_tree->expand(m_model->projectIndex());
    });
    // A group's label changes with the rows moved below it. The tree skips repainting a changed row
    // while a layout is pending, and the paint that runs that layout paints only its own rectangle
    // (after a real drag, the dropped-on row's): so the whole column is repainted.
    connect(m_model, &QAbstractItemModel::dataChanged, m_tree->viewport(), qOverload<>(&QWidget::update));
}

void ImageFiling::actionPerformed(const QString &command)
{
    if (command == QLatin1String("addgroup"))
        ImageGroupManager::addImageGroup(this, m_project);
    else if (command == QLatin1String("removegroup"))
        ImageGroupManager::removeImageGroup(this, m_project);
}

// ---- Mouse and menu ---------------------------------------------------------------------------

void ImageFiling::pressed(const QModelIndex &index)
{
    if (!m_model)
        return;
    if (!m_tree->selectionModel()->hasSelection() && index.isValid())
        m_tree->setCurrentIndex(index);
    ImageGroup *group = m_model->groupAt(m_tree->currentIndex());
    if (group && m_roles.lightTable)
        m_roles.lightTable->selectLightTableGroup(group);
}

void ImageFiling::doubleClicked(const QModelIndex &index)
{
    if (!m_model || !m_roles.images)
        return;
    // A group row has no image, so a double click there does no more than the tree's own handling.
    if (const MyTreeModel::ImagePtr image = m_model->imageAt(index))
        m_roles.images->openInEditor(image);
}

void ImageFiling::showContextMenu(const QModelIndex &index, const QPoint &globalPoint)
{
    ImageGroup *group = m_model ? m_model->groupAt(index) : nullptr;
    if (!group)
        return;
    // The row becomes current without going through pressed, so a right click leaves the light
    // table on its group.
    m_tree->setCurrentIndex(index);
    TrashGroup &trash = m_project->getTrash();
    const MyTreeModel::ImagePtr image = m_model->imageAt(index);
    // Images have a menu only in the Trash.
    if (image && group != &trash)
        return;
    if (m_contextMenu)
        m_contextMenu->close();
    m_contextMenu = new QMenu(this);
    // The menu frees itself on closing, by a choice or by a click elsewhere, so nothing here
    // deletes it.
    m_contextMenu->setAttribute(Qt::WA_DeleteOnClose);
    if (image) {
        m_contextMenu->addAction(
            QStringLiteral("Restore Image"), this, [&trash, image] { trash.restoreImages({image}); });
        // Deleting goes to a worker thread because it may take long or ask the person, whereas
        // restoring is done directly on the GUI thread.
        m_contextMenu->addAction(QStringLiteral("Delete Image"), this, [this, &trash, image] {
            runTrashWorker([&trash, image] { trash.deleteImage(image); });
        });
    } else {
        // An empty Trash gets neither of these two items but still offers the ones below, which
        // any group has.
        if (group == &trash && !trash.getImageList().isEmpty()) {
            m_contextMenu->addAction(QStringLiteral("Restore All Images"), this, [this, &trash] {
                trash.restoreImages();
                updateTreeData();
            });
            m_contextMenu->addAction(QStringLiteral("Empty Trash"), this, [this, &trash] {
                runTrashWorker([&trash] { trash.emptyTrash(); });
            });
        }
        m_contextMenu->addAction(QStringLiteral("Export Images"), this, [this, group] {
            // The pointer is not kept because the export controller deletes itself once it is
            // closed and idle.
            new ExportGroup(m_mainWindow, group, m_project);
        });
        m_contextMenu->addAction(QStringLiteral("Update Thumbnails From Originals"), this, [this, group] {
            m_project->updateProxyImages(group->getImageDataList());
        });
    }
    m_contextMenu->popup(globalPoint);
}

void ImageFiling::runTrashWorker(std::function<void()> work)
{
    // The guard is created before the thread starts, so there is no gap in which a requested
    // deletion is not yet marked as running.
    auto deleting = std::make_unique<TrashDeletion::Guard>();
    std::unique_ptr<QThread> worker(
        QThread::create([work = std::move(work), deleting = std::move(deleting)]() mutable {
            work();
            // Released as soon as the work is done. Left to the thread object it could last much
            // longer, since finished threads stay in the list until finishTrashWorkers clears it.
            deleting.reset();
        }));
    worker->start();
    m_trashWorkers.push_back(std::move(worker));
}

void ImageFiling::finishTrashWorkers()
{
    // A worker still asking the person is told no once asked to stop.
    for (const std::unique_ptr<QThread> &worker : m_trashWorkers)
        worker->requestInterruption();
    // Waiting is a second pass so that all workers have been asked to stop before the first wait
    // begins. They wind down side by side, and the wait is about as long as the slowest one and
    // not their sum.
    for (const std::unique_ptr<QThread> &worker : m_trashWorkers)
        worker->wait();
    m_trashWorkers.clear();
}

// ---- Drag and drop ----------------------------------------------------------------------------

std::unique_ptr<ImageArrayTransfer> ImageFiling::handleDragRecgonized(const QModelIndex &index)
{
    const MyTreeModel::ImagePtr image = m_model ? m_model->imageAt(index) : nullptr;
    if (!image)
        return nullptr;
    // Remembered because the transfer is built from the image alone, while the drop has to know
    // which group it leaves.
    m_dragSourceGroup = m_model->groupAt(index);
    return std::make_unique<ImageArrayTransfer>(ImageArrayTransfer::ImageList{image});
}

void ImageFiling::dragEnded()
{
    m_dragSourceGroup = nullptr;
}

// Highlights the whole group under the pointer, even when the pointer is over one of its images.
// This is display only: setImageList decides by itself whether a drop is taken. Over empty space
// the last highlight remains.
void ImageFiling::dragOverNotify(const QPoint &point)
{
    const QModelIndex index = m_tree->indexAt(point);
    ImageGroup *group = m_model ? m_model->groupAt(index) : nullptr;
    if (!group)
        return;
    if (filingTakesNoDrops(group) || dynamic_cast<const TrashGroup *>(m_dragSourceGroup))
        m_tree->clearSelection();
    else
        m_tree->setCurrentIndex(m_model->groupIndex(group));
}

void ImageFiling::dragExitNotify()
{
    m_tree->clearSelection();
}

void ImageFiling::setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point)
{
    ImageGroup *target = m_model ? m_model->groupAt(m_tree->indexAt(point)) : nullptr;
    // A drag begun in this tree has its own source group. Without one, the images are taken to
    // come from the light table's group, if there is a light table.
    ImageGroup *source = m_dragSourceGroup    ? m_dragSourceGroup
                         : m_roles.lightTable ? m_roles.lightTable->lightTableGroup()
                                              : nullptr;
    // Dropping images on the group they come from changes nothing.
    if (target && !filingTakesNoDrops(target) && target != source) {
        // The Trash and the composites group have to give up the images before the target takes
        // them. For other sources nothing is removed here, and addImages alone handles the move.
        if (auto *trash = dynamic_cast<TrashGroup *>(source))
            trash->removeImages(images);
        else if (auto *composites = dynamic_cast<CompositeImagesGroup *>(source))
            composites->removeImages(images);
        target->addImages(images);
        if (m_mainWindow)
            m_mainWindow->update();
    }
    // Runs whether or not the drop was taken, so no highlight from the drag is left behind.
    m_tree->clearSelection();
}

} // namespace orvella
