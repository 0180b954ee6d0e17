/*
 * Builds the two menus a pane opens on its current image: the small window of ranking choices
 * below a button, and the pop-up at the pointer. Both need a project and an image and do not open
 * without them. Each remembers the image it was opened for, so a choice applies to that image. The
 * ranking window is tracked in m_rankingMenu, while the pop-up is handed to the caller and deletes
 * itself on closing.
 */
#include "lighttable/ImageCompareDisplayPanel.h"

#include "base/PlainText.h"
#include "framework/LightTableWork.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/group/RankedImageGroup.h"
#include "project/ui/ProjectGroupWidgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvella {

void ImageCompare::DisplayPanel::openRankingMenu(QWidget *anchor)
{
    // A second press closes it.
    if (m_rankingMenu) {
        closeRankingMenu();
        return;
    }
    const ImagePtr image = getImageData();
    if (!m_project || !image)
        return;
    auto *menu = new QWidget(m_view->getFrame(), Qt::Tool | Qt::FramelessWindowHint);
    menu->setObjectName(QStringLiteral("rankingMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(menu);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *etched = new QFrame(menu);
    etched->setFrameStyle(QFrame::Box | QFrame::Sunken);
    outer->addWidget(etched);
    auto *column = new QVBoxLayout(etched);
    auto *choices = new QButtonGroup(menu);
    for (const std::shared_ptr<RankedImageGroup> &ranking : m_project->getRankedImageGroups()) {
        auto *choice = new QRadioButton(escapeMnemonics(ranking->getGroupName()), etched);
        choice->setChecked(ranking->contains(image));
        choices->addButton(choice);
        column->addWidget(choice);
        RankedImageGroup *group = ranking.get();
        // The pane is the connection's context, so the connection ends with the pane although the
        // menu belongs to the frame. The group is held by a bare pointer and must outlive the
        // menu; the image is shared and stays alive with the handler.
        connect(choice, &QRadioButton::clicked, this, [this, group, image] {
            // Choosing the group the pane is listing adds nothing and just closes the menu.
            if (group != getSelectedGroup()) {
                setCursor(Qt::WaitCursor);
                group->addImages({image});
                unsetCursor();
            }
            closeRankingMenu();
        });
    }
    m_view->setComponentColor(menu);
    // The size is settled before the menu is placed with its top left corner at the anchor's
    // bottom left.
    menu->adjustSize();
    menu->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    m_rankingMenu = menu;
    menu->show();
}

void ImageCompare::DisplayPanel::closeRankingMenu()
{
    if (QWidget *menu = m_rankingMenu) {
        // Closing deletes the menu only once control is back in the event loop, so a button in it
        // may close it from its own click. The pointer is cleared at once; otherwise
        // openRankingMenu would take the closed menu for an open one until then.
        m_rankingMenu = nullptr;
        menu->close();
    }
}

QMenu *ImageCompare::DisplayPanel::showPopupMenu(const QPoint &globalPoint)
{
    const ImagePtr image = getImageData();
    if (!m_project || !image)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("comparePopup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ColourMode mode = getColourMode();
    const auto addLook = [&](const QString &text, QToolButton *toggle, bool checked) {
        QAction *item = menu->addAction(text);
        item->setCheckable(true);
        item->setChecked(checked);
        connect(item, &QAction::triggered, this, [this, toggle](bool on) { colourModeChosen(toggle, on); });
    };
    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    addLook(QStringLiteral("Black && White"), m_bwToggle, mode == ColourMode::BlackAndWhite);
    addLook(QStringLiteral("Sepia"), m_sepiaToggle, mode == ColourMode::Sepia);
    if (const std::shared_ptr<LightTableWork> &lightTable = m_view->roles().lightTable) {
        if (QMenu *groups = lightTable->lightTableGroupMenu())
            menu->addMenu(groups);
    }
    // The callback is handed to other code and so checks that the pane still exists before
    // refreshing it.
    const QPointer<DisplayPanel> pane = this;
    QMenu *ranking = ProjectGroupWidgets::createRankingMenu(this, *m_project, getSelectedGroup(), {image}, [pane] {
        if (pane)
            pane->refresh();
    });
    // addMenu takes no ownership, so the submenu is made a child of the pop-up and goes with it.
    // The window flags are passed along because setParent without them would turn the menu into a
    // plain child widget.
    ranking->setParent(menu, ranking->windowFlags());
    menu->addMenu(ranking);
    menu->popup(globalPoint);
    return menu;
}

} // namespace orvella
