/*
 * Gives the rest of the program narrow access to the main window: callers hold a role, and one
 * object behind the roles passes each request on to the window or to one of its panels. The panels
 * are looked up afresh at each call through the shown... helpers, since a panel or the window
 * itself may not be there. Requests then do nothing, and questions get null, false or an empty
 * answer, except that the lab counts as missing.
 */
#include "shell/ImageMainRoles.h"

#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumStripView.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "image/CropSet.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/InvoiceMain.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainLab.h"

#include <QLayout>
#include <QTabWidget>

namespace orvella {

ImageMainRoles::ImageMainRoles(ImageMain &window)
    : m_window(&window)
{}

// The same pointer fills each member, so all the roles lead to one object and share its view of
// the window. A member added to MainWindowRoles needs an entry here too.
MainWindowRoles ImageMainRoles::rolesOf(const std::shared_ptr<ImageMainRoles> &roles)
{
    return MainWindowRoles{roles, roles, roles, roles, roles, roles, roles, roles, roles, roles, roles};
}

// Null when there is no window or it has no editor panel, so callers have to test the result.
ImageEditor *ImageMainRoles::shownEditor() const
{
    return m_window ? m_window->panels().editor : nullptr;
}

LightTablePanel *ImageMainRoles::shownLightTable() const
{
    return m_window ? m_window->panels().lightTable : nullptr;
}

AlbumMain *ImageMainRoles::shownAlbumMain() const
{
    return m_window ? m_window->getAlbumMain() : nullptr;
}

InvoiceMain *ImageMainRoles::shownInvoices() const
{
    return m_window ? m_window->getInvoiceMain() : nullptr;
}

void ImageMainRoles::openInEditor(const std::shared_ptr<ImageData> &image, bool checkResolution)
{
    if (m_window)
        m_window->editImage(image, checkResolution);
}

void ImageMainRoles::showOnLightTable(const std::shared_ptr<ImageData> &image)
{
    if (m_window)
        m_window->goToImage(image);
}

void ImageMainRoles::stepThroughImages(const std::vector<std::shared_ptr<ImageData>> &images)
{
    if (m_window)
        m_window->setImageList(images);
}

void ImageMainRoles::rebuildMenus()
{
    if (m_window)
        m_window->createMenuBar();
}

// Goes through the window's own pair of methods and not straight to ImageMainMenus, so whatever
// else the window does on a switch happens too.
void ImageMainRoles::setProjectItemsEnabled(bool enabled)
{
    if (!m_window)
        return;
    if (enabled)
        m_window->enableProjComps();
    else
        m_window->disableProjComps();
}

void ImageMainRoles::setDesignerItemsEnabled(bool enabled)
{
    if (!m_window)
        return;
    if (enabled)
        m_window->enableStandaloneTDComponents();
    else
        m_window->disableStandaloneTDComponents();
}

void ImageMainRoles::relayoutWindow()
{
    if (m_window)
        m_window->updateLayout();
}

void ImageMainRoles::setAlbumColumnShown(bool shown)
{
    if (m_window)
        m_window->showAlbumColumn(shown);
}

void ImageMainRoles::setBuildAlbumShown(bool shown)
{
    if (m_window)
        m_window->showBuildAlbum(shown);
}

bool ImageMainRoles::isModuleTabShown(const QWidget *module) const
{
    const QTabWidget *tabs = m_window ? m_window->getTabbedPane() : nullptr;
    // Both currentIndex() and indexOf() answer -1 for "none". Without the test for 0 or more, an
    // empty tab widget asked about a widget it does not hold would compare -1 with -1 and answer
    // true.
    return tabs && tabs->currentIndex() >= 0
           && tabs->currentIndex() == tabs->indexOf(const_cast<QWidget *>(module));
}

// Each panel is looked up by itself, so one that is absent does not keep the others from being
// repainted. update() only schedules the painting.
void ImageMainRoles::repaintModulePanels()
{
    if (QWidget *table = shownLightTable())
        table->update();
    if (QWidget *panel = shownEditor())
        panel->update();
    if (QWidget *filing = m_window ? m_window->getImageFiling() : nullptr)
        filing->update();
}

void ImageMainRoles::showWelcomeAgain()
{
    if (m_window)
        m_window->showWelcomeScreen();
}

// Any designer window the main window still holds counts as open, whether visible or not;
// raiseCompositeDesignerWindow() shows it before raising it.
bool ImageMainRoles::compositeDesignerWindowOpen() const
{
    return m_window && m_window->getTemplateDesigner();
}

void ImageMainRoles::raiseCompositeDesignerWindow()
{
    QWidget *designer = m_window ? m_window->getTemplateDesigner() : nullptr;
    if (!designer)
        return;
    // Shown first, since a hidden window cannot be brought forward; raise() then puts it on top
    // and activateWindow() asks for the keyboard focus.
    designer->show();
    designer->raise();
    designer->activateWindow();
}

QWidget *ImageMainRoles::windowForMessages() const
{
    return m_window.data();
}

MinimizableWindow *ImageMainRoles::minimizeNotifier() const
{
    return m_window.data();
}

// With no window there is no lab to speak of, so the answer is true, where the other yes-or-no
// questions here fall back to false.
bool ImageMainRoles::labIsMissing() const
{
    return !m_window || m_window->isLabMissing();
}

bool ImageMainRoles::labIsPartners() const
{
    return m_window && m_window->lab().isPartnerLab();
}

bool ImageMainRoles::ordersGoPartnersWay() const
{
    return m_window && m_window->lab().isPartnerOrder();
}

SystemCatalog *ImageMainRoles::labSystemCatalog() const
{
    return m_window ? m_window->lab().systemCatalog() : nullptr;
}

std::shared_ptr<ImageData> ImageMainRoles::editedImage() const
{
    const ImageEditor *panel = shownEditor();
    return panel ? panel->getImageData() : nullptr;
}

void ImageMainRoles::showInEditorPanel(const std::shared_ptr<ImageData> &image)
{
    if (ImageEditor *panel = shownEditor())
        panel->setImageData(image);
}

// Does more than showInEditorPanel(): the crop buttons are brought up to date as well, after the
// image is set so that they are worked out with the new image in the panel.
void ImageMainRoles::editorReloadsImage(const std::shared_ptr<ImageData> &image)
{
    ImageEditor *panel = shownEditor();
    if (!panel)
        return;
    panel->setImageData(image);
    panel->setCropTypeButtons();
    panel->updateCropSetButtons();
}

// Answers only for the image the editor is showing, compared by pointer: with image A in the
// editor, a question about B gives nullopt, as does another object loaded from the same picture. A
// crop set that has no location yet gives nullopt too.
std::optional<EditedImage::ShownCrop> ImageMainRoles::shownCrop(const std::shared_ptr<ImageData> &image) const
{
    const ImageEditor *panel = shownEditor();
    if (!panel || panel->getImageData() != image || !panel->getCurrentCropSet()
        || !panel->getCurrentCropSet()->getCropSetLocation())
        return std::nullopt;
    return ShownCrop{*panel->getCurrentCropSet()->getCropSetLocation(),
                     panel->getCropSetCurrentPercentageSize()};
}

void ImageMainRoles::forgetTrashedImage(const std::shared_ptr<ImageData> &image)
{
    if (ImageEditor *panel = shownEditor())
        panel->setSelectedImageForTrashReset(image);
}

void ImageMainRoles::refreshEditorCropSets()
{
    if (ImageEditor *panel = shownEditor())
        panel->updateCropSetList();
}

void ImageMainRoles::selectEditorCropSet(const std::shared_ptr<CropSet> &crop)
{
    if (ImageEditor *panel = shownEditor())
        panel->setCurrentCropSet(crop);
}

void ImageMainRoles::reloadEditorQuantities()
{
    if (ImageEditor *panel = shownEditor())
        panel->reloadImageOrderQuickDisplay();
}

void ImageMainRoles::resetEditorPrices()
{
    ImageEditor *panel = shownEditor();
    // The quantities panel can be null even when there is an editor, so both are tested.
    if (ImageOrderQuickDisplay *quantities = panel ? panel->getOrderDisplay() : nullptr)
        quantities->resetPrices();
}

void ImageMainRoles::editorTakesOrder(Order *order)
{
    ImageEditor *panel = shownEditor();
    if (ImageOrderQuickDisplay *quantities = panel ? panel->getOrderDisplay() : nullptr) {
        // The order is set before the text fields, so that the fields are filled with the new
        // order in place.
        quantities->setOrder(order);
        quantities->setTextFields();
    }
}

void ImageMainRoles::refreshEditorServices(bool repaintImage)
{
    ImageEditor *panel = shownEditor();
    if (!panel)
        return;
    // The services are refreshed on each call; the image pane is repainted only when the caller
    // asks.
    panel->updateImageServices();
    if (repaintImage)
        panel->getImagePane()->update();
}

void ImageMainRoles::rebuildEditorCropper()
{
    if (ImageEditor *panel = shownEditor())
        panel->buildCropSetCropper();
}

// Applies changed settings to the whole editor panel. The crops panel is rebuilt before its list
// and buttons are refreshed, so that the refresh reaches the new controls and not the ones being
// replaced.
void ImageMainRoles::editorSettingsChanged()
{
    ImageEditor *panel = shownEditor();
    if (!panel)
        return;
    panel->buildCropsPanel();
    panel->updateCropSetList();
    panel->updateCropSetButtons();
    panel->reloadImageOrderQuickDisplay();
    // Lays the panel out at once instead of at the next pass of the event loop, so the rebuilt
    // parts have their places before the repaint.
    if (QLayout *layout = panel->layout())
        layout->activate();
    panel->update();
}

void ImageMainRoles::redrawLightTable()
{
    if (LightTablePanel *panel = shownLightTable())
        panel->update();
}

ImageGroup *ImageMainRoles::lightTableGroup() const
{
    const LightTablePanel *panel = shownLightTable();
    return panel ? panel->getCurrentGroup() : nullptr;
}

ImageGroup *ImageMainRoles::lightTableSelectedGroup() const
{
    const LightTablePanel *panel = shownLightTable();
    return panel ? panel->getSelectedGroup() : nullptr;
}

void ImageMainRoles::selectLightTableGroup(ImageGroup *group)
{
    if (LightTablePanel *panel = shownLightTable())
        panel->setSelectedGroup(group);
}

QMenu *ImageMainRoles::lightTableGroupMenu() const
{
    const LightTablePanel *panel = shownLightTable();
    return panel ? panel->getGroupMenu() : nullptr;
}

void ImageMainRoles::endLightTableDrag()
{
    const LightTablePanel *panel = shownLightTable();
    if (LightTable *table = panel ? panel->getLightTable() : nullptr)
        table->setDragging(false);
}

// The two flags are independent: look renews the background and the grid's settings, imageList the
// images, and with both false nothing happens.
void ImageMainRoles::lightTableSettingsChanged(bool look, bool imageList)
{
    LightTablePanel *panel = shownLightTable();
    if (!panel)
        return;
    if (look) {
        panel->updateBackgroundColor();
        if (LightTable *table = panel->getLightTable())
            table->resetLightTableSettings();
    }
    // The panel is given back its own list, which sends the same images through setImageList()
    // again.
    if (imageList)
        panel->setImageList(panel->getImageList());
}

void ImageMainRoles::findOnLightTable(const QWidget *keySource)
{
    LightTablePanel *panel = shownLightTable();
    const QTabWidget *tabs = m_window ? m_window->getTabbedPane() : nullptr;
    // The search belongs to the light table's tab, so it does not start while another tab is in
    // front.
    if (!panel || !tabs || tabs->currentWidget() != panel)
        return;
    const QWidget *grid = panel->getLightTable();
    // A key pressed in the grid or in a widget inside it starts no search from here. The grid is
    // compared separately because isAncestorOf() does not count a widget as its own ancestor. A
    // null keySource goes on to the search.
    if (keySource && grid && (keySource == grid || grid->isAncestorOf(keySource)))
        return;
    panel->findImage();
}

BuildAlbum *ImageMainRoles::openBuildAlbum() const
{
    const AlbumMain *albums = shownAlbumMain();
    return albums ? albums->getBuildAlbum() : nullptr;
}

bool ImageMainRoles::albumIsOpen() const
{
    const AlbumMain *albums = shownAlbumMain();
    return albums && albums->isAlbumOpen();
}

void ImageMainRoles::closeOpenAlbum()
{
    if (AlbumMain *albums = shownAlbumMain())
        albums->closeAlbumFile();
}

// Clears the strip's drag state, with empty strings in place of the dragged image's details.
void ImageMainRoles::endAlbumStripDrag()
{
    const AlbumMain *albums = shownAlbumMain();
    if (AlbumStripView *strip = albums ? albums->getStripView() : nullptr)
        strip->setPageImageDragged(false, QString(), QString());
}

// False tells the caller that there is no invoices panel and the order was not handed over; true
// means only that openOrder() was called.
bool ImageMainRoles::openOrderOnInvoices(Order &order)
{
    InvoiceMain *invoices = shownInvoices();
    if (!invoices)
        return false;
    invoices->openOrder(&order);
    return true;
}

void ImageMainRoles::refreshInvoices()
{
    if (InvoiceMain *invoices = shownInvoices())
        invoices->setPane();
}

// Refreshes only while the invoices tab is in front. For a tab behind, the request is dropped and
// not remembered, so a caller that needs the refresh regardless uses refreshInvoices().
void ImageMainRoles::refreshInvoicesWhenShown()
{
    InvoiceMain *invoices = shownInvoices();
    const QTabWidget *tabs = m_window ? m_window->getTabbedPane() : nullptr;
    if (invoices && tabs && tabs->currentWidget() == invoices)
        invoices->setPane();
}

} // namespace orvella
