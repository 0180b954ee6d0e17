#pragma once

#include "album/AlbumMatPage.h"
#include "album/FullScreenClone.h"

#include <QHash>
#include <QImage>

namespace orvella {

// A side drawn at another size: the parent's images, crop masks and image rectangles (scaled to
// the clone), each image drawn from its low-resolution display copy. In printing mode nothing is
// cached; otherwise each opening's picture is kept until resetBImages or dispose. With the names
// switch on, each image is labelled with its name. Unregistered: it shows the parent as it was
// when made. Threads as AlbumMatPage; the parent is not owned and outlives the clone.
class AlbumMatPageCloneFullScreen : public AlbumMatPage, public FullScreenClone
{
public:
    AlbumMatPageCloneFullScreen(AlbumMatPage &parent, QSize size, QSize offset);

    AlbumMatPage &getCloneSide() override { return *this; }
    AlbumMatPage &getParentSide() const override { return m_parent; }
    double getHorizontalScale() const { return m_scaleX; }
    double getVerticalScale() const { return m_scaleY; }
    QPoint getParentPoint(const QPoint &point) const override;
    QPoint getPointFromParent(const QPoint &point) const override;

    void setIsPrintingObject(bool printing) override { m_printing = printing; }
    bool isPrintingObject() const override { return m_printing; }
    void setShowImageNames(bool show) override { m_showNames = show; }
    bool isShowImageNames() const override { return m_showNames; }

    void resetBImages() override { m_cache.clear(); }
    void dispose() override { m_cache.clear(); }

    void paintMat(QPainter &painter) override;
    // The parent writes the page and keeps its label; a clone only shows it.
    IoStatus toXml() override;

protected:
    void updateStripLabel() override {}

private:
    AlbumMatPage &m_parent;
    double m_scaleX;
    double m_scaleY;
    bool m_printing = false;
    bool m_showNames = false;
    QHash<QString, QImage> m_cache;
};

} // namespace orvella
