#pragma once

#include <QPointF>

#include <memory>

class QMenu;
class QPoint;

namespace orvella {

class AlbumMatPage;
class AlbumStripView;
class WindowScreens;

// The pop-up menu of a page side: "Select Page Layout", "Remove Image" (over a filled opening
// only), "Clear Side", "Insert Side", "Remove Side", "Composite Designer" (while the lab shows
// the composite designer), "View Full Screen" and "Move To". Opening it records the side as the
// strip's side with an open pop-up, the one "Move To" moves. The mat browser and the full-screen
// views are not part of the program yet, so their items are disabled.
//
// Owned by the strip view (which outlives it); the menu is the view's child.
// GUI thread.
class AlbumMatPagePopUp
{
public:
    explicit AlbumMatPagePopUp(AlbumStripView &view);
    ~AlbumMatPagePopUp();
    AlbumMatPagePopUp(const AlbumMatPagePopUp &) = delete;
    AlbumMatPagePopUp &operator=(const AlbumMatPagePopUp &) = delete;

    // Builds the menu for the side and the point (in the side's pixels), remembered as the
    // pop-up point, and shows it at the global position. Returns at once.
    void
    showPopUpMenu(const std::shared_ptr<AlbumMatPage> &side, const QPointF &point, const QPoint &globalPos);
    // The menu last built; null before the first.
    QMenu *getMenu() const { return m_menu.get(); }
    QPointF getPopUpPoint() const { return m_popUpPoint; }
    void hide();

    // "Composite Designer", raising the lab's composite designer; added only while the lab shows
    // it, and disabled when its window is not there (always, without the main window's screens).
    // The clones' pop-up has the same item.
    static void addCompositeDesignerItem(QMenu &menu, const std::shared_ptr<WindowScreens> &screens);

private:
    std::unique_ptr<QMenu> buildPopUp(const std::shared_ptr<AlbumMatPage> &side, const QPointF &point);

    AlbumStripView &m_view;
    std::unique_ptr<QMenu> m_menu;
    QPointF m_popUpPoint;
};

} // namespace orvella
