/*
 * Turns Qt's drag and drop events on one widget into calls on listeners. The object filters the
 * widget's events: the four drag and drop kinds end here, so the widget's own handlers do not see
 * them, and other events pass on. On a drop the transfer's kind picks the handler, which looks
 * identifiers up in the project open at that moment. The handler's result decides whether the drop
 * is accepted or ignored.
 */
#include "lighttable/ImageDataDropTarget.h"

#include "base/AppState.h"
#include "lighttable/ImageArrayTransfer.h"
#include "project/ImageProject.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace orvella {

ImageDataDropTarget::ImageDataDropTarget(QWidget *target,
                                         DnDListener &listener,
                                         AlbumImageDropped *albumListener)
    : QObject(target)
    , m_listener(listener)
    , m_albumListener(albumListener)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

ImageDataDropTarget::~ImageDataDropTarget() = default;

bool ImageDataDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for both cases, because QDragEnterEvent derives from QDragMoveEvent.
        // Entering only answers whether the drag is welcome; the listener hears of points from the
        // first move on.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // A listener that takes no drops now shows the drag as refused rather than swallowing it.
        if (!ImageArrayTransfer::fromMimeData(drag->mimeData()) || !m_listener.isValidTarget()) {
            drag->ignore();
            return true;
        }
        if (event->type() == QEvent::DragMove)
            m_listener.dragOverNotify(listenerPoint(drag->position().toPoint()));
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        m_listener.dragExitNotify();
        event->accept();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const ImageArrayTransfer *transfer = ImageArrayTransfer::fromMimeData(drop->mimeData());
        // The listener is asked again, since its answer may have changed after the last move. The
        // tests run left to right, so handleDrop is reached only with a transfer and a willing
        // listener.
        if (transfer && m_listener.isValidTarget() && handleDrop(listenerPoint(drop->position().toPoint()), *transfer))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

QPoint ImageDataDropTarget::listenerPoint(const QPoint &widgetPoint) const
{
    return widgetPoint;
}

bool ImageDataDropTarget::handleDrop(const QPoint &point, const ImageArrayTransfer &transfer)
{
    switch (transfer.kind()) {
    case ImageArrayTransfer::IMAGE_LIST:
        return handleArrayTransfer(point, transfer.elements());
    case ImageArrayTransfer::ALBUM_IMAGE:
        return handleAlbumTransfer(point, transfer.elements());
    default:
        return false;
    }
}

bool ImageDataDropTarget::handleArrayTransfer(const QPoint &point, const QStringList &ids)
{
    const ImageProject *project = AppState::getProject();
    if (!project)
        return false;
    ImageList images;
    images.reserve(static_cast<std::size_t>(ids.size()));
    // Identifiers without an image are left out and the others keep their order: of three with one
    // unknown, two images are handed over.
    for (const QString &id : ids) {
        if (ImagePtr image = project->getImageData(id))
            images.push_back(std::move(image));
    }
    if (images.empty())
        return false;
    m_listener.setImageList(images, point);
    return true;
}

// Elements are read by position: 1 is the image's identifier, 0 and 2 are the texts handed on with
// it. The size is tested first because at() needs a valid index.
bool ImageDataDropTarget::handleAlbumTransfer(const QPoint &point, const QStringList &elements)
{
    const ImageProject *project = AppState::getProject();
    if (!m_albumListener || !project || elements.size() < 3)
        return false;
    const ImagePtr image = project->getImageData(elements.at(1));
    if (!image)
        return false;
    m_albumListener->setAlbumImageDropped(image, point, elements.at(0), elements.at(2));
    return true;
}

} // namespace orvella
