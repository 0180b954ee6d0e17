#pragma once

#include "album/AlbumMatPagePanoramaClone.h"

#include <QImage>

#include <map>

namespace orvella {

// A panorama half's clone as the full-screen views and the outputs draw it, with the side
// clone's picture cache, printing mode and names. A stale picture is dropped from the clone of
// the other half too, when that half has one. Threads as AlbumMatPage.
class AlbumMatPagePanoramaCloneFullScreen : public AlbumMatPagePanoramaClone
{
public:
    AlbumMatPagePanoramaCloneFullScreen(AlbumMatPagePanorama &parent, QSize size, QSize offset);

    void setIsPrintingObject(bool printing) override { m_printing = printing; }
    bool isPrintingObject() const override { return m_printing; }
    void setShowImageNames(bool show) override { m_showNames = show; }
    bool isShowImageNames() const override { return m_showNames; }

    void resetBImages() override { m_cache.clear(); }
    // In both halves.
    void clearBImage(const QString &locationId) override;
    // In this half only.
    void opClearBImage(const QString &locationId) { m_cache.erase(locationId); }
    void dispose() override { m_cache.clear(); }
    std::size_t getCachedPictureCount() const { return m_cache.size(); }

    void paintMat(QPainter &painter) override;

private:
    bool m_printing = false;
    bool m_showNames = false;
    std::map<QString, QImage> m_cache;
};

} // namespace orvella
