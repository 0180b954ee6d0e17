/*
 * Shows a list of images as a single row whose width grows with the number of images, and adds the
 * row's own pop-up, highlight and mouse handling to the light table. The panel hands a list to
 * setImages, which opens the model's row before the base lays it out; the panel then calls
 * fitRowTo and sizes the widget from sizeHint. Mouse events go to the listener, which calls back
 * for selection, the pop-up or the compare view.
 */
#include "albumdesigner/AlbumLightTable.h"

#include "albumdesigner/AlbumLightTableModel.h"
#include "albumdesigner/AlbumLightTableMouseListener.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "base/AppState.h"
#include "base/settings/ImagePreferences.h"
#include "designer/FlushAlbumDesigner.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "project/ui/RenamePanel.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace orvella {

namespace {

// The strip's cells are narrower than the grid's by one pixel.
constexpr int kAlbumCellPadding = 30;

} // namespace

// The cell width is worked out once, here: a thumb size of 150 gives columns of 180 for the life
// of the strip.
AlbumLightTable::AlbumLightTable(AlbumLightTablePanel &panel, QWidget *parent)
    : LightTable(&panel, parent, panel.roles())
    , m_panel(panel)
    , m_cellWidth(ImagePreferences::getThumbSize() + kAlbumCellPadding)
    , m_mouse(std::make_unique<MyMouseListener>(*this))
{
    setMyTableModel(new AlbumTableModel(*this));
    applyCellSize();
    // Scrolling sideways is left to the scroll area around the strip, which is sized to show whole
    // columns itself.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A drag source only: images leave the strip for openings, the group's order is not changed here.
    viewport()->setAcceptDrops(false);
}

AlbumLightTable::~AlbumLightTable() = default;

int AlbumLightTable::computeColumns() const
{
    return int(getImages().size());
}

void AlbumLightTable::setImages(const ImageList &images)
{
    // Must come before the base call: until the flag is set the model reports no row to lay the
    // images out in. The cast relies on the model set in the constructor.
    static_cast<AlbumTableModel *>(getMyTableModel())->setListGiven();
    LightTable::setImages(images);
    installPendingImages();
    updateGeometry();
}

QSize AlbumLightTable::sizeHint() const
{
    const int rows = getMyTableModel()->rowCount();
    // Ten images in cells 180 wide with a row 200 high ask for 1800 x 200; before the first list
    // the height is 0.
    return QSize(int(getImages().size()) * m_cellWidth, rows * verticalHeader()->defaultSectionSize());
}

void AlbumLightTable::fitRowTo(int height)
{
    // With a cell size of 180, a pane of 120 gives a row of 120, one of 300 stays at 180 and one
    // of 0 gives 1.
    const int row = std::clamp(height, 1, look().getCellSize());
    if (verticalHeader()->defaultSectionSize() == row)
        return;
    verticalHeader()->setDefaultSectionSize(row);
    updateGeometry();
}

void AlbumLightTable::selectAllImages()
{
    selectAllFromPanel();
    viewport()->update();
}

bool AlbumLightTable::getShowHightlightBackground(const ImageData &image) const
{
    // The type of the top-level window picks the rule, so the same strip highlights nothing in
    // other windows.
    const QWidget *holder = window();
    if (dynamic_cast<const FullScreenAlbumDesigner *>(holder))
        return image.isInAlbum();
    if (dynamic_cast<const FlushAlbumDesigner *>(holder))
        return image.isUsedInComposite();
    return false;
}

void AlbumLightTable::popup(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu has to live on the heap and delete itself on closing;
    // otherwise each right click would leave one more child on the table.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Compare Image(s)")), &QAction::triggered, this, [this] {
        m_panel.showCompareImages();
    });
    connect(menu->addAction(QStringLiteral("Rotate Left")), &QAction::triggered, this, [this] {
        rotateSelected(false);
    });
    connect(menu->addAction(QStringLiteral("Rotate Right")), &QAction::triggered, this, [this] {
        rotateSelected(true);
    });
    connect(menu->addAction(QStringLiteral("Rename")), &QAction::triggered, this, [this] { renameSelected(); });
    ImageProject *project = m_panel.getProject();
    if (project && AppState::isProjectionIntegrated()) {
        QMenu *ranking = ProjectGroupWidgets::createRankingMenu(
            this, *project, m_panel.getSelectedGroup(), getSelectedImages(), [this] { refresh(); });
        // Passing the window flags along keeps the submenu a pop-up, as setParent without them
        // resets them. It then goes with the menu.
        ranking->setParent(menu, ranking->windowFlags());
        menu->addMenu(ranking);
    }
    menu->popup(globalPos);
    viewport()->update();
}

void AlbumLightTable::renameSelected()
{
    const ImageList images = getSelectedImages();
    if (images.size() == 1)
        RenamePanel::spawnSingleRenameDialog(window(), m_panel.getProject(), images.front(), roles().layout);
    else if (images.size() > 1)
        RenamePanel::spawnMultipleRenameDialog(window(), m_panel.getProject(), images, roles().layout);
}

void AlbumLightTable::mousePressEvent(QMouseEvent *event)
{
    m_mouse->mousePressed(*event);
}

void AlbumLightTable::mouseReleaseEvent(QMouseEvent *event)
{
    m_mouse->mouseReleased(*event);
}

void AlbumLightTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_mouse->mouseDoubleClicked(*event);
}

} // namespace orvella
