/*
 * Answers the main window's Ctrl+A and Delete handling by asking the tab widget which panel is in
 * front and passing the action on to that panel. The questions and the actions are separate calls,
 * and an action does not check the tab itself, so a caller asks first. The widgets are held in
 * QPointers, which turn null when a widget is deleted; each method tests them and then answers
 * false or 0, or does nothing.
 */
#include "shell/ImageMainHotKeys.h"

#include "base/AppState.h"
#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"

#include <QTabWidget>

namespace orvella {

ImageMainHotKeys::ImageMainHotKeys(QWidget &window,
                                   QTabWidget *tabs,
                                   LightTablePanel *lightTable,
                                   ImageEditor *editor)
    : QObject(&window)
    , m_tabs(tabs)
    , m_lightTable(lightTable)
    , m_editor(editor)
{}

bool ImageMainHotKeys::isLightTableSelected() const
{
    return m_tabs && m_lightTable && m_tabs->currentWidget() == m_lightTable;
}

std::size_t ImageMainHotKeys::lightTableSelectionCount() const
{
    return m_lightTable ? m_lightTable->getSelectedImages().size() : 0;
}

void ImageMainHotKeys::selectAllOnLightTable()
{
    if (m_lightTable)
        m_lightTable->selectAllFromPanel();
}

void ImageMainHotKeys::deleteLightTableSelection()
{
    if (m_lightTable)
        m_lightTable->deleteSelectedImages();
}

bool ImageMainHotKeys::isImageEditorSelected() const
{
    return m_tabs && m_editor && m_tabs->currentWidget() == m_editor;
}

bool ImageMainHotKeys::isEditorQuantityFieldSelected() const
{
    // The production edition's view has no quantities panel.
    const ImageOrderQuickDisplay *quantities = m_editor ? m_editor->getOrderDisplay() : nullptr;
    return quantities && quantities->isTextFieldSelected();
}

bool ImageMainHotKeys::hasEditorImage() const
{
    return m_editor && m_editor->getImageData();
}

bool ImageMainHotKeys::isEditorImageOrderedOrInAlbum() const
{
    // Held as a shared_ptr so the image outlives the walk through the orders even if the editor
    // moves on.
    const std::shared_ptr<ImageData> image = m_editor ? m_editor->getImageData() : nullptr;
    if (!image)
        return false;
    // Without an open project there are no orders to search, and album membership alone decides.
    if (ImageProject *project = AppState::getProject()) {
        for (const Order *order : project->getAllOrders()) {
            if (order && order->hasOrders(*image))
                return true;
        }
    }
    return image->isInAnyAlbum();
}

void ImageMainHotKeys::editorDeletePressed()
{
    if (m_editor)
        m_editor->deletePressed();
}

} // namespace orvella
