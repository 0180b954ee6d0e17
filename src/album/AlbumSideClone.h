#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QPainter;

namespace orvella {

class AlbumMatPage;
class AlbumSideFeedback;
class FullScreenClone;

// The registered full-screen clone of an album page side (AlbumMatPage), held weakly: a newer one
// replaces it, and it ends when its view lets it go. The side brings it up to date at every
// repaint. With it what the full-screen clones of a side and of a panorama half share: taking
// their parent's state and painting. GUI thread.
class AlbumSideClone
{
public:
    void registerClone(const std::shared_ptr<FullScreenClone> &clone) { m_clone = clone; }
    // Null when none is registered or it has ended.
    std::shared_ptr<FullScreenClone> getRegisteredClone() const { return m_clone.lock(); }
    // Whether the full-screen album designer is open: what a clone does and hands on depends on it.
    static bool inFullScreenDesigner();

    // The clone takes the parent's state at its own scale (the clone's feedback gets the parent's
    // highlight colour); returns the openings whose image or crop mask changed.
    static QStringList takeParentState(AlbumMatPage &clone,
                                       AlbumSideFeedback &feedback,
                                       const AlbumMatPage &parent,
                                       double scaleX,
                                       double scaleY);
    // A full-screen clone's painting: pictures from the cache (none kept while printing).
    static void paint(QPainter &painter,
                      AlbumMatPage &clone,
                      std::map<QString, QImage> &cache,
                      bool printing,
                      bool showNames);

private:
    std::weak_ptr<FullScreenClone> m_clone;
};

} // namespace orvella
