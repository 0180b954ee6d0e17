#pragma once

#include "album/AlbumMatPageClone.h"

#include <QImage>

#include <map>

namespace orvella {

// A clone as the full-screen views and the outputs draw it: each image from its low-resolution
// display copy, kept per opening until resetBImages, clearBImage or dispose. In printing mode
// nothing is cached. With the names switch on, each image is labelled with its name. Threads as
// AlbumMatPage.
class AlbumMatPageCloneFullScreen : public AlbumMatPageClone
{
public:
    AlbumMatPageCloneFullScreen(AlbumMatPage &parent, QSize size, QSize offset);

    void setIsPrintingObject(bool printing) override { m_printing = printing; }
    bool isPrintingObject() const override { return m_printing; }
    void setShowImageNames(bool show) override { m_showNames = show; }
    bool isShowImageNames() const override { return m_showNames; }

    void resetBImages() override { m_cache.clear(); }
    void clearBImage(const QString &locationId) override { m_cache.erase(locationId); }
    void dispose() override { m_cache.clear(); }
    // The number of openings whose picture is kept.
    std::size_t getCachedPictureCount() const { return m_cache.size(); }

    void paintMat(QPainter &painter) override;

private:
    bool m_printing = false;
    bool m_showNames = false;
    std::map<QString, QImage> m_cache;
};

} // namespace orvella
