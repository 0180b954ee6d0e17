/*
 * Builds a fresh menu for each opening, so its items match the side and the point at that moment,
 * and keeps it together with the point until the next one replaces it. The actions hold the side
 * weakly and look it up again when chosen, so a side removed while the menu is open is neither
 * kept alive nor called. Showing the menu does not wait for a choice, so what an action needs is
 * captured or stored beforehand.
 */
#include "albumdesigner/AlbumMatPagePopUp.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumViews.h"
#include "albumdesigner/AlbumStripView.h"
#include "framework/ProjectSession.h"
#include "framework/WindowScreens.h"

#include <QMenu>

namespace orvella {

AlbumMatPagePopUp::AlbumMatPagePopUp(AlbumStripView &view)
    : m_view(view)
{}

// Defined here because the header only forward declares QMenu, and unique_ptr needs the full type
// to delete it.
AlbumMatPagePopUp::~AlbumMatPagePopUp() = default;

void AlbumMatPagePopUp::showPopUpMenu(const std::shared_ptr<AlbumMatPage> &side,
                                      const QPointF &point,
                                      const QPoint &globalPos)
{
    hide();
    // Replacing the pointer deletes the previous menu together with its actions and their
    // connections.
    m_menu = buildPopUp(side, point);
    m_popUpPoint = point;
    m_view.getBuildAlbum().display().setPopUpMat(side);
    m_menu->popup(globalPos);
}

// The hidden menu stays in m_menu, so getMenu still returns it until the next build.
void AlbumMatPagePopUp::hide()
{
    if (m_menu)
        m_menu->hide();
}

void AlbumMatPagePopUp::addCompositeDesignerItem(QMenu &menu, const std::shared_ptr<WindowScreens> &screens)
{
    if (!ProjectSession::showsCompositeDesigner())
        return;
    QAction *designer = menu.addAction(QStringLiteral("Composite Designer"));
    const bool open = screens && screens->compositeDesignerWindowOpen();
    designer->setEnabled(open);
    // The action is its own context, so the connection ends with the menu; until then the captured
    // pointer keeps the screens alive.
    if (open)
        QObject::connect(
            designer, &QAction::triggered, designer, [screens] { screens->raiseCompositeDesignerWindow(); });
}

std::unique_ptr<QMenu> AlbumMatPagePopUp::buildPopUp(const std::shared_ptr<AlbumMatPage> &side,
                                                     const QPointF &point)
{
    auto menu = std::make_unique<QMenu>(&m_view);
    const std::weak_ptr<AlbumMatPage> weakSide = side;

    QObject::connect(
        menu->addAction(QStringLiteral("Select Page Layout")), &QAction::triggered, &m_view, [weakSide] {
            if (const std::shared_ptr<AlbumMatPage> target = weakSide.lock())
                target->showSelectMat();
        });

    const QString location = side->overShape(point);
    const auto placed = side->getImageTable().find(location);
    // The item depends on the opening being filled now. Its action hands the side the stored
    // pop-up point, not the location found here.
    if (!location.isNull() && placed != side->getImageTable().end() && placed->second) {
        QObject::connect(
            menu->addAction(QStringLiteral("Remove Image")), &QAction::triggered, &m_view, [this, weakSide] {
                if (const std::shared_ptr<AlbumMatPage> target = weakSide.lock())
                    target->removeImage(m_popUpPoint);
            });
    }
    QObject::connect(menu->addAction(QStringLiteral("Clear Side")), &QAction::triggered, &m_view, [weakSide] {
        if (const std::shared_ptr<AlbumMatPage> target = weakSide.lock())
            target->clearMatLayout();
    });
    // Inserting and removing sides.
    BuildAlbum *album = &m_view.getBuildAlbum();
    QObject::connect(
        menu->addAction(QStringLiteral("Insert Side")), &QAction::triggered, &m_view, [album, weakSide] {
            if (const std::shared_ptr<AlbumMatPage> target = weakSide.lock()) {
                // 3 and 0 equal Qt::WaitCursor and Qt::ArrowCursor.
                album->changeCursor(3);
                target->insertMat();
                album->changeCursor(0);
            }
        });
    QObject::connect(
        menu->addAction(QStringLiteral("Remove Side")), &QAction::triggered, &m_view, [album, weakSide] {
            // The locked pointer keeps the side alive until removeMat has returned, even if the
            // album lets go of it there.
            if (const std::shared_ptr<AlbumMatPage> target = weakSide.lock()) {
                album->changeCursor(3);
                target->removeMat();
                album->changeCursor(0);
            }
        });

    addCompositeDesignerItem(*menu, m_view.mainWindowRoles().screens);

    QMenu *fullScreen = menu->addMenu(QStringLiteral("View Full Screen"));
    for (const bool bothSides : {false, true}) {
        const QString item
            = bothSides ? QStringLiteral("Both Sides (Shift + Click)") : QStringLiteral("Selected Side");
        QObject::connect(fullScreen->addAction(item), &QAction::triggered, &m_view, [weakSide, bothSides] {
            // Looked up when the item is chosen, not when the menu is built; without it the item
            // does nothing.
            AlbumViews *views = AlbumViews::get();
            if (const std::shared_ptr<AlbumMatPage> target = weakSide.lock(); target && views)
                views->showMatFullScreenNonDesigner(*target, bothSides);
        });
    }

    // No side is captured here: the dialog relies on the one showPopUpMenu recorded with
    // setPopUpMat.
    QObject::connect(menu->addAction(QStringLiteral("Move To")), &QAction::triggered, &m_view, [album] {
        album->showMovePageDialog();
    });
    return menu;
}

} // namespace orvella
