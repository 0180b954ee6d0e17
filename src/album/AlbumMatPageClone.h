#pragma once

#include "album/AlbumMatPage.h"
#include "album/AlbumSideKind.h"
#include "album/FullScreenClone.h"

namespace orvella {

// A side drawn at another size that hands what is done on it to its parent side: removals always,
// drops and drag feedback only while the full-screen album designer is open, "Select Page
// Layout" and "Clear Side". It shows the parent's images, crop masks and image rectangles scaled
// by the two sizes' ratio. Only its full-screen subclass is made. Threads as AlbumMatPage; the
// parent is not owned.
class AlbumMatPageClone : public AlbumMatPage, public FullScreenClone, private AlbumSideKind
{
public:
    AlbumMatPageClone(AlbumMatPage &parent, QSize size, QSize offset);

    AlbumMatPage &getCloneSide() override { return *this; }
    AlbumMatPage &getParentSide() const override { return *m_parent; }
    bool hasParent() const override { return m_parent != nullptr; }
    // Parent width (height) over clone width (height).
    double getHorizontalScale() const { return m_scaleX; }
    double getVerticalScale() const { return m_scaleY; }
    QPoint getParentPoint(const QPoint &point) const override;
    QPoint getPointFromParent(const QPoint &point) const override;

    void updateMe(const AlbumMatPage &parent) override;
    void parentGone() override { m_parent = nullptr; }
    void setRepaintHandler(std::function<void()> repaint) override { m_repaint = std::move(repaint); }
    std::shared_ptr<CropSet> getCloneCropSet(const QString &locationId) const override;

    // Relayed to the parent at the mapped point.
    using AlbumMatPage::removeImage;
    void removeImage(const QPointF &point) override;
    void setImage(const std::shared_ptr<ImageData> &image, const QPointF &point, const QString &sourceMatId,
                  const QString &sourceLocationId) override;
    void dragOverNotify(const QPointF &point) override;
    void dragExitNotify() override;
    void showSelectMat() override;
    void clearMatLayout() override;

    // The parent writes the page and keeps its label; a clone only shows it.
    IoStatus toXml() override;

protected:
    // A clone takes its own placements, keeps no information label and draws the thumbnails.
    AlbumMatPage &leadingSide() override { return *this; }
    bool keepsStripLabel() const override { return false; }
    QImage getOpeningPicture(const QString &locationId, ImageData &image, const CropSet *crop) override;
    // The clone's view paints it again.
    void repaintClone() const;

private:
    AlbumMatPage *m_parent; // not owned; null once it has gone
    double m_scaleX;
    double m_scaleY;
    std::function<void()> m_repaint;
};

} // namespace orvella
