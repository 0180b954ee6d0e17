/*
 * Builds and shows the pop-up menu of a page clone. Each showing replaces the previous menu with
 * one made for the point, so the items match what lies under it. The clone's own actions hold it
 * weakly and do nothing once it is gone.
 */
#include "albumdesigner/AlbumMatClonePopUp.h"

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumMatCloneView.h"
#include "albumdesigner/AlbumMatPagePopUp.h"

#include <QMenu>

namespace orvella {

AlbumMatClonePopUp::AlbumMatClonePopUp(AlbumMatCloneView &view)
    : m_view(view)
{}

AlbumMatClonePopUp::~AlbumMatClonePopUp() = default;

void AlbumMatClonePopUp::showPopUpMenu(const QPoint &point, const QPoint &globalPos)
{
    if (!AlbumSideClone::inFullScreenDesigner() || !m_view.getClone()->hasParent())
        return;
    hide();
    // Assigning deletes the previous menu, which is why it is hidden first. The new one stays in
    // the member because popup() returns while the menu is still open.
    m_menu = buildPopUp(QPointF(point));
    m_popUpPoint = QPointF(point);
    const std::shared_ptr<FullScreenClone> clone = m_view.getSharedClone();
    // The pointer handed over points at the side but shares ownership of the whole clone, so the
    // side cannot die while the strip's display keeps it.
    if (auto *album = dynamic_cast<BuildAlbum *>(clone->getCloneSide().getBuildAlbum()))
        album->display().setPopUpMat(std::shared_ptr<AlbumMatPage>(clone, &clone->getCloneSide()));
    m_menu->popup(globalPos);
}

void AlbumMatClonePopUp::hide()
{
    if (m_menu)
        m_menu->hide();
}

std::unique_ptr<QMenu> AlbumMatClonePopUp::buildPopUp(const QPointF &point)
{
    // The menu has two owners, the view as its parent and m_menu. The member is destroyed before
    // QWidget deletes its children, so it is deleted once.
    auto menu = std::make_unique<QMenu>(&m_view);
    const std::weak_ptr<FullScreenClone> weakClone = m_view.getSharedClone();
    AlbumMatPage &side = m_view.getClone()->getCloneSide();

    QObject::connect(menu->addAction(QStringLiteral("Select Page Layout")), &QAction::triggered, &m_view,
                     [weakClone] {
                         if (const std::shared_ptr<FullScreenClone> clone = weakClone.lock())
                             clone->getCloneSide().showSelectMat();
                     });
    const QString location = side.overShape(point);
    if (!location.isNull() && side.getImageTable().find(location) != side.getImageTable().end()) {
        QObject::connect(menu->addAction(QStringLiteral("Remove Image")), &QAction::triggered, &m_view,
                         [this, weakClone] {
                             // Reads the remembered point when the item is chosen, not the
                             // builder's argument; showPopUpMenu() sets both from the same point.
                             if (const std::shared_ptr<FullScreenClone> clone = weakClone.lock())
                                 clone->getCloneSide().removeImage(m_popUpPoint);
                         });
    }
    QObject::connect(menu->addAction(QStringLiteral("Clear Side")), &QAction::triggered, &m_view, [weakClone] {
        if (const std::shared_ptr<FullScreenClone> clone = weakClone.lock())
            clone->getCloneSide().clearMatLayout();
    });
    AlbumMatPagePopUp::addCompositeDesignerItem(*menu, m_view.windowScreens());
    return menu;
}

} // namespace orvella
