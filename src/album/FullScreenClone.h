#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

namespace orvella {

class AlbumMatPage;
class CropSet;

// A page side, or a panorama half, drawn at another size than the side it mirrors: the large pages
// of the full-screen views, the slide show's spreads and the printed and page-image outputs. The
// parent side stays the only holder of the page's data; a clone shows it and hands every edit back,
// mapping points between the two sizes. Registered with its parent it follows the parent's later
// changes; unregistered it shows the parent as it was when made. Threads as AlbumMatPage.
class FullScreenClone
{
public:
    virtual ~FullScreenClone() = default;

    // The clone itself, as the side that paints and hit-tests.
    virtual AlbumMatPage &getCloneSide() = 0;
    // The side the clone mirrors; not owned. Only while hasParent: a registered clone is told when
    // its parent goes, and then relays nothing.
    virtual AlbumMatPage &getParentSide() const = 0;
    virtual bool hasParent() const = 0;

    // Clone pixels to parent pixels and back, truncated toward zero.
    virtual QPoint getParentPoint(const QPoint &point) const = 0;
    virtual QPoint getPointFromParent(const QPoint &point) const = 0;

    // Printing mode: every picture is scaled for the painter and released at once, nothing cached.
    virtual void setIsPrintingObject(bool printing) = 0;
    virtual bool isPrintingObject() const = 0;
    // Each image labelled with its name.
    virtual void setShowImageNames(bool show) = 0;
    virtual bool isShowImageNames() const = 0;

    // Drops every cached picture; the next paint loads them again.
    virtual void resetBImages() = 0;
    // Drops the opening's cached picture.
    virtual void clearBImage(const QString &locationId) = 0;
    // Ends the cache and the clone's own tables; painting afterwards starts a new cache.
    virtual void dispose() = 0;

    // ---- From the parent (registered clones) ------------------------------------------------------
    // Takes the parent's layout, images, crop masks, image rectangles (scaled to the clone),
    // highlight, background and drag state; pictures of openings whose image or crop mask changed
    // are dropped. Then the clone asks to be painted again.
    virtual void updateMe(const AlbumMatPage &parent) = 0;
    // The parent is going away.
    virtual void parentGone() = 0;
    // Run when the clone's picture changed; the view that shows it sets it.
    virtual void setRepaintHandler(std::function<void()> repaint) = 0;

    // The crop mask of the opening's image as the parent keeps it; null for an empty opening.
    virtual std::shared_ptr<CropSet> getCloneCropSet(const QString &locationId) const = 0;
};

} // namespace orvella
