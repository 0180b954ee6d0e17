/*
 * Gives the light table its popup menu and double click, both of which pass the request on to the
 * owning AvailableImages.
 */
#include "storefront/ui/AvailableImagesLightTable.h"

#include "base/UiUtils.h"
#include "storefront/ui/AvailableImages.h"

#include <QMenu>
#include <QMouseEvent>

namespace orvella {

AvailableImagesLightTable::AvailableImagesLightTable(AvailableImages &list,
                                                     LightTableRoles roles,
                                                     QWidget *parent)
    : LightTable(&list, parent, std::move(roles))
    , m_list(list)
{}

void AvailableImagesLightTable::popup(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("availableImagesPopup"));
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself on closing; a new one is built each time.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Add image(s)")), &QAction::triggered, this, [this] {
        // The selection is checked when the action is chosen, not when the menu opens.
        if (getSelectedImages().empty())
            UiUtils::showMessageLater(this,
                                      QStringLiteral("Please select image(s) to add."),
                                      QStringLiteral("Select image(s)"),
                                      UserDialogs::WARNING_MESSAGE);
        else
            m_list.addSelectedImages();
    });
    connect(menu->addAction(QStringLiteral("Compare Image(s)")), &QAction::triggered, this, [this] {
        m_list.showCompareImages();
    });
    menu->popup(globalPos);
}

void AvailableImagesLightTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks of other buttons end here, as the base class handler is not called.
    if (event->button() == Qt::LeftButton)
        m_list.showCompareImages();
}

} // namespace orvella
