/*
 * Puts eleven narrow service interfaces on one object, so the views can ask for menus, layout,
 * editor, light table, album or invoices without knowing the window class. rolesOf takes the
 * shared object and returns it as the MainWindowRoles that views hold. The window pointer is the
 * only state, and the private panel helpers go through it. windowGoes has to run early in the
 * window's destruction, because views may still hold the object and call it afterwards.
 */
#pragma once

#include "framework/AlbumWork.h"
#include "framework/EditedImage.h"
#include "framework/EditorOrdering.h"
#include "framework/ImageOpening.h"
#include "framework/InvoiceWork.h"
#include "framework/LightTableWork.h"
#include "framework/MainWindowRoles.h"
#include "framework/MenuEnabling.h"
#include "framework/MessageParent.h"
#include "framework/OpenLab.h"
#include "framework/WindowLayout.h"
#include "framework/WindowScreens.h"

#include <QPointer>

namespace orvella {

class AlbumMain;
class ImageEditor;
class ImageMain;
class InvoiceMain;
class LightTablePanel;

// The main window's services by role, each forwarded to the window and its module panels. It
// outlives the window when a view keeps it: without the window every question answers none and
// every change does nothing. GUI thread.
class ImageMainRoles final : public ImageOpening,
                             public MenuEnabling,
                             public WindowLayout,
                             public WindowScreens,
                             public MessageParent,
                             public OpenLab,
                             public EditedImage,
                             public EditorOrdering,
                             public LightTableWork,
                             public AlbumWork,
                             public InvoiceWork
{
public:
    // Takes a reference, so a window must exist at this point, but it is kept only as a guarded
    // pointer and is not owned.
    explicit ImageMainRoles(ImageMain &window);

    // The window is being destroyed: from now on the roles answer as without one.
    void windowGoes() { m_window = nullptr; }

    // Every role, for the views the window makes.
    static MainWindowRoles rolesOf(const std::shared_ptr<ImageMainRoles> &roles);

    // The image comes as a reference to the caller's shared pointer, good only for the call. Code
    // that keeps the image must copy the pointer.
    void openInEditor(const std::shared_ptr<ImageData> &image, bool checkResolution) override;
    void showOnLightTable(const std::shared_ptr<ImageData> &image) override;
    // The list is the caller's too: stepping that goes on after the return needs its own copy of
    // it.
    void stepThroughImages(const std::vector<std::shared_ptr<ImageData>> &images) override;

    void rebuildMenus() override;
    void setProjectItemsEnabled(bool enabled) override;
    void setDesignerItemsEnabled(bool enabled) override;

    void relayoutWindow() override;
    void setAlbumColumnShown(bool shown) override;
    void setBuildAlbumShown(bool shown) override;
    bool isModuleTabShown(const QWidget *module) const override;
    void repaintModulePanels() override;

    void showWelcomeAgain() override;
    bool compositeDesignerWindowOpen() const override;
    void raiseCompositeDesignerWindow() override;

    // Null once the window has gone. Qt accepts a null parent for a dialog, which is then a
    // top-level window without an owner.
    QWidget *windowForMessages() const override;
    MinimizableWindow *minimizeNotifier() const override;

    bool labIsMissing() const override;
    bool labIsPartners() const override;
    bool ordersGoPartnersWay() const override;
    // A plain pointer that hands over no ownership. Test it for null before use, since there may
    // be no window to ask.
    SystemCatalog *labSystemCatalog() const override;

    std::shared_ptr<ImageData> editedImage() const override;
    void showInEditorPanel(const std::shared_ptr<ImageData> &image) override;
    void editorReloadsImage(const std::shared_ptr<ImageData> &image) override;
    // An empty optional means there is no crop to report, which is also the answer without the
    // window, so test it before reading the value.
    std::optional<ShownCrop> shownCrop(const std::shared_ptr<ImageData> &image) const override;
    void forgetTrashedImage(const std::shared_ptr<ImageData> &image) override;

    void refreshEditorCropSets() override;
    void selectEditorCropSet(const std::shared_ptr<CropSet> &crop) override;
    void reloadEditorQuantities() override;
    void resetEditorPrices() override;
    void editorTakesOrder(Order *order) override;
    void refreshEditorServices(bool repaintImage) override;
    void rebuildEditorCropper() override;
    void editorSettingsChanged() override;

    void redrawLightTable() override;
    // The group pointers carry no ownership and can be null, as the window or its light table may
    // not be there.
    ImageGroup *lightTableGroup() const override;
    ImageGroup *lightTableSelectedGroup() const override;
    void selectLightTableGroup(ImageGroup *group) override;
    QMenu *lightTableGroupMenu() const override;
    void endLightTableDrag() override;
    void lightTableSettingsChanged(bool look, bool imageList) override;
    void findOnLightTable(const QWidget *keySource) override;

    BuildAlbum *openBuildAlbum() const override;
    bool albumIsOpen() const override;
    void closeOpenAlbum() override;
    void endAlbumStripDrag() override;

    bool openOrderOnInvoices(Order &order) override;
    void refreshInvoices() override;
    void refreshInvoicesWhenShown() override;

private:
    // The window's module panels; null without the window or before it built them.
    ImageEditor *shownEditor() const;
    // Null is an ordinary answer from these helpers, so a role method must test the panel before
    // forwarding to it.
    LightTablePanel *shownLightTable() const;
    AlbumMain *shownAlbumMain() const;
    InvoiceMain *shownInvoices() const;

    // A QPointer turns null by itself only in the base class destructors, after the window's own
    // destructor body has run and its members are gone. windowGoes clears it sooner, so calls made
    // in between do not reach a half-destroyed window.
    QPointer<ImageMain> m_window;
};

} // namespace orvella
