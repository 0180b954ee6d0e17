#pragma once

#include <QPointF>

#include <memory>

class QMenu;
class QPoint;

namespace orvella {

class AlbumMatCloneView;

// The pop-up menu of a page clone, in the full-screen album designer only: "Select Page Layout",
// "Remove Image" (over a filled opening only), "Clear Side" and "Composite Designer" (while the
// lab shows the composite designer). Each acts on the parent side through the clone. Opening it
// records the clone as the strip's side with an open pop-up.
//
// Owned by the clone's view (which outlives it); the menu is the view's child. GUI thread.
class AlbumMatClonePopUp
{
public:
    explicit AlbumMatClonePopUp(AlbumMatCloneView &view);
    ~AlbumMatClonePopUp();
    AlbumMatClonePopUp(const AlbumMatClonePopUp &) = delete;
    AlbumMatClonePopUp &operator=(const AlbumMatClonePopUp &) = delete;

    // Builds the menu for the point (in the clone's pixels), remembered as the pop-up point, and
    // shows it at the global position. Returns at once; nothing outside the designer.
    void showPopUpMenu(const QPoint &point, const QPoint &globalPos);
    // The menu last built; null before the first.
    QMenu *getMenu() const { return m_menu.get(); }
    QPointF getPopUpPoint() const { return m_popUpPoint; }
    void hide();

private:
    std::unique_ptr<QMenu> buildPopUp(const QPointF &point);

    AlbumMatCloneView &m_view;
    std::unique_ptr<QMenu> m_menu;
    QPointF m_popUpPoint;
};

} // namespace orvella
