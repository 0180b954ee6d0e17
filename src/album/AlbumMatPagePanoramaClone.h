#pragma once

#include "album/AlbumMatPagePanorama.h"
#include "album/FullScreenClone.h"

namespace orvella {

// One half of a panorama drawn at another size, handing what is done on it to the half it
// mirrors as a side's clone does. "Clear Side" clears the panorama and, in the full-screen album
// designer, opens the full-screen view of its page position again (the panorama is ordinary
// sides after it). Only its full-screen subclass is made. Threads as AlbumMatPage; the parent is
// not owned.
class AlbumMatPagePanoramaClone : public AlbumMatPagePanorama, public FullScreenClone
{
public:
    AlbumMatPagePanoramaClone(AlbumMatPagePanorama &parent, QSize size, QSize offset);

    AlbumMatPage &getCloneSide() override { return *this; }
    AlbumMatPage &getParentSide() const override { return *m_parent; }
    bool hasParent() const override { return m_parent != nullptr; }
    AlbumMatPagePanorama *getParentPanorama() const { return m_parent; }
    QPoint getParentPoint(const QPoint &point) const override;
    QPoint getPointFromParent(const QPoint &point) const override;

    void updateMe(const AlbumMatPage &parent) override;
    void parentGone() override { m_parent = nullptr; }
    void setRepaintHandler(std::function<void()> repaint) override { m_repaint = std::move(repaint); }
    // The half's own crop mask, else the other half's.
    std::shared_ptr<CropSet> getCloneCropSet(const QString &locationId) const override;

    using AlbumMatPagePanorama::removeImage;
    void removeImage(const QPointF &point) override;
    void setImage(const std::shared_ptr<ImageData> &image, const QPointF &point, const QString &sourceMatId,
                  const QString &sourceLocationId) override;
    void dragOverNotify(const QPointF &point) override;
    void dragExitNotify() override;
    void showSelectMat() override;
    void clearMatLayout() override;

    IoStatus toXml() override;

protected:
    void repaintClone() const;

private:
    AlbumMatPagePanorama *m_parent; // not owned; null once it has gone
    double m_scaleX;
    double m_scaleY;
    std::function<void()> m_repaint;
};

} // namespace orvella
