#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace orvella {

class ImageArrayTransfer;
class ImageData;

// The one way images are dropped anywhere in the program: installed on a widget (a view's
// viewport), it takes the drags that carry an ImageArrayTransfer of this process and refuses
// every other drag. Image lists go to the image-list listener with the records the open project
// has for their identifiers; an album page's image goes to the album-image listener when there
// is one. Other kinds are ignored, and a drop without our transfer is reported failed (ignored),
// so nothing changes. Points are in the widget's coordinates, unless a subclass maps them for its
// listener (listenerPoint). GUI thread.
class ImageDataDropTarget : public QObject
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // What a view that takes dropped image lists does with them.
    class DnDListener
    {
    public:
        virtual ~DnDListener() = default;
        // The pointer moves over the target during a drag.
        virtual void dragOverNotify(const QPoint &point) = 0;
        // The drag has left the target.
        virtual void dragExitNotify() = 0;
        // Images were dropped at the point.
        virtual void setImageList(const ImageList &images, const QPoint &point) = 0;
        // Whether drops make sense here now; asked by the target's owner.
        virtual bool isValidTarget() const = 0;
    };

    // What an album page does with a dropped album image.
    class AlbumImageDropped
    {
    public:
        virtual ~AlbumImageDropped() = default;
        virtual void setAlbumImageDropped(const ImagePtr &image,
                                          const QPoint &point,
                                          const QString &firstText,
                                          const QString &secondText)
            = 0;
    };

    // Makes the widget accept drops and watches its drag events; a child of the widget. The
    // listeners (not owned) outlive it.
    ImageDataDropTarget(QWidget *target, DnDListener &listener, AlbumImageDropped *albumListener = nullptr);
    ~ImageDataDropTarget() override;

    // Hands a dropped transfer to its listener; false when the transfer was ignored (an unknown
    // kind, an album image without its listener, or identifiers the project does not know).
    bool handleDrop(const QPoint &point, const ImageArrayTransfer &transfer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The point handed to the listeners for a point of the widget; the same point here.
    virtual QPoint listenerPoint(const QPoint &widgetPoint) const;

private:
    bool handleArrayTransfer(const QPoint &point, const QStringList &ids);
    bool handleAlbumTransfer(const QPoint &point, const QStringList &elements);

    DnDListener &m_listener;
    AlbumImageDropped *m_albumListener; // not owned; may be null
};

} // namespace orvella
