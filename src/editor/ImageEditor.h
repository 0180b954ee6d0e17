#pragma once

#include "editor/Cropper.h"
#include "lab/ProductGroup.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace orvella {

class AlbumWork;
class CropSet;
class CropSetCropper;
class CropSetSave;
class EditedImage;
class ImageData;
class ImageDisplayPane;
class ImageEditorCropTilt;
class ImageEditorCropType;
class ImageEditorTones;
class ImageEditorToolBar;
class ImageGroupDisplay;
class ImageNavigation;
class ServicesButton;
class ImageOpening;
class ImageOrderQuickDisplay;
class ImageOrderThumbView;
class ImageProject;
class ImageSize;
class LightTableWork;
class MessageParent;
class Package;
class WindowLayout;

// The Edit/Order view of the main window: one image of the open project large in the display
// pane with the cropper of its current crop mask, the crop-mask controls, a tool bar (navigation,
// zoom, rotation, trash, compare, image selector and information), and a right-hand column with
// the quantities panel, the lab services, the order strip and the group selector. The main window
// makes one at start-up and keeps it; it hands over the project, the light table's image list and
// every image to be edited. Every crop change is saved at once.
//
// The display pane and the navigation bar are this view's own parts and ask it back for their
// neighbours (the pane, the thumb view, the crop button): the editor builds them and they live in
// it, so the two sides know each other.
//
// Files, by concern, behind this one header:
//   ImageEditor.cpp           construction, layout, enabling, mouse listeners
//   ImageEditor_images.cpp    project, image list, showing an image
//   ImageEditor_keys.cpp      hot keys, finding, trashing and Delete
//   ImageEditor_commands.cpp  tool-bar commands, lab services, product groups, ranking
//   ImageEditor_masks.cpp     choosing, adding, removing and switching crop masks; B&W and sepia
//   ImageEditor_cropPanel.cpp the crop panel's controls; sizes, croppers, resolution warning
// and the collaborators it owns: the tool-bar controls (ImageEditorToolBar), the services toggles
// (ImageEditorTones), the orientation toggles (ImageEditorCropType), the tilt row
// (ImageEditorCropTilt) and the writer of crop masks (CropSetSave); the display pane holds the
// proxy loader and the croppers' link to the editor.
//
// The template designer's view lays itself out (the OwnLayout constructor) and replaces the virtual
// calls. GUI thread. The proxy loader of an image still queued in the generator runs on a worker
// and comes back queued; trashing hands the image to the Trash, which works and asks on a worker
// of its own. The project's group-list listener is told on any thread and comes back queued.
class ImageEditor : public QWidget
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;
    class MyPanel; // editor/ImageDisplayPane.h

    // What the editor asks of the main window: opening images, its tab, the light table's
    // find and groups, the album builder's masks, the window its messages stand over, and the
    // edited image for an external edit. An editor without them opens images itself.
    struct Roles
    {
        std::shared_ptr<ImageOpening> images;
        std::shared_ptr<WindowLayout> layout;
        std::shared_ptr<MessageParent> messages;
        std::shared_ptr<LightTableWork> lightTable;
        std::shared_ptr<AlbumWork> albums;
        std::shared_ptr<EditedImage> edited;
    };

    // The main window owns the editor and every dialog it opens.
    explicit ImageEditor(QWidget *mainWindow, Roles roles = {});
    ~ImageEditor() override;

    // ---- Project, list and image (ImageEditor_images.cpp) ----------------------------------
    // Not owned; none empties the view.
    void setProject(ImageProject *project);
    ImageProject *getProject() const { return m_project; }
    // The same list as the navigation bar's changes nothing.
    virtual void setImageList(const ImageList &images);
    const ImageList &getImageList() const { return m_imageList; }
    // None empties the view. An image outside the list gives the bar the project's whole list.
    virtual void setImageData(const ImagePtr &image);
    const ImagePtr &getImageData() const { return m_image; }
    // Shows the image again when it is the current one.
    void checkSetImage(const ImagePtr &image);

    // ---- Parts ------------------------------------------------------------------------------
    ImageDisplayPane *getImagePane() const { return m_imagePane; }
    ImageNavigation *getImageNav() const { return m_imageNav; }
    ImageOrderQuickDisplay *getImageOrderQuickDisplay() const { return m_orderDisplay; }
    ImageOrderQuickDisplay *getOrderDisplay() const { return m_orderDisplay; }
    // Null while no image is shown.
    ImageOrderThumbView *getImageOrderThumbView() const { return m_thumbView; }

    // ---- Construction and enabling (ImageEditor.cpp) ----------------------------------------
    // Every nested component of the container gets an EditorMouseListener.
    void addComponentListeners(QWidget *container);
    // The quantities panel and its scroll area are switched whole; their children stay as they are.
    // A view whose controls follow its current image sets them again after each switch-on.
    virtual void enableEntireComponent(QWidget *container, bool enabled);
    void reloadImageOrderQuickDisplay();
    // "Ordering" and the crop-mask list's selected row.
    void resetOrderingLabel();
    // The ordering header for the current lab: a label, or the chooser of two or more groups.
    void setupLabProductComboBox();

    // ---- Keys, finding, trashing (ImageEditor_keys.cpp) -------------------------------------
    // Binds F6, F11, the arrows, Page Up/Down, Ctrl+F and Ctrl+G in the main window's key maps.
    void addListeners();
    void findImage();
    void putImageInTrash();
    void setSelectedImageForTrashReset(const ImagePtr &image);
    // Trashes the current image on a worker unless the quantities panel holds the focus.
    virtual void deletePressed();

    // ---- Tool-bar commands and services (ImageEditor_commands.cpp) --------------------------
    void updateImageServices();
    void setLabServices(const QString &imageService, const QString &cropService);
    // " Services ": the lab's "Services" dialog for the current image and crop mask, unless the
    // image has no quantities yet or the partner gallery already defined its services.
    void showServices();
    void openRankingMenu(QWidget *source);
    void closeRankingMenu();
    // "Compare": the compare view over the current image and the next of the bar's list (or the
    // last alone), and the project's current group.
    void showCompareImages();

    // ---- Crop masks (ImageEditor_masks.cpp, ImageEditor_cropPanel.cpp) ----------------------
    // The crop panel: "Preview Crop", the size buttons, the crop-mask panel and the tilt buttons.
    QWidget *buildCropsPanel();
    void updateCropSetList();
    virtual void updateCropSetList(int index);
    void setCurrentCropSet(int index);
    virtual void setCurrentCropSet(const std::shared_ptr<CropSet> &crop);
    std::shared_ptr<CropSet> getCurrentCropSet() const { return m_currentCropSet; }
    CropSetCropper *getCropSetCropper() const;
    double getCropSetCurrentPercentageSize() const;
    // 1, 2 or 3 for the selected orientation toggle, -1 when none is.
    int getCurrentCropType() const;
    int getMaskType() const;
    // The image's masks for the current order without the composite ones.
    QList<std::shared_ptr<CropSet>> getCropListNoComposites() const;
    virtual void addCropSet();
    void addCropSet(const std::shared_ptr<ImageSize> &printSize);
    void removeCropSet(int index);
    void setCropTypeButtons();
    virtual void updateCropSetButtons();
    void setDefaultCropType();
    void setCropSetAspectRatio(bool force);
    void resizeCurrentCropSet(double fraction);
    void resetCropSet(double aspectRatio, double fraction);
    void rotateCropMask(double step);
    void buildCropSetCropper();
    void buildPackageCroppers();
    // Fits the current crop-mask cropper back into the image when it leaves it.
    void ensureCropperBounds();
    virtual void checkSizeResolutions();
    void saveCropSet();
    void saveCropSet(const ImagePtr &image);
    void showOrderingMessage();
    // True for "Continue".
    bool showAlbumCropWarning();
    bool getCheckRes() const { return m_checkRes; }
    void setCheckRes(bool check) { m_checkRes = check; }

    // The full-resolution size of the image being edited.
    QSize getHighResSize() const;
    // Refreshes the crop previews of the order strip after a drag.
    void updateCrops();

protected:
    // The display pane of a view that lays itself out, made for the view once its editor part is.
    struct OwnLayout
    {
        std::function<ImageDisplayPane *(ImageEditor &)> pane;
    };
    // For a view that lays itself out: the view's pane and the stepping form of the navigation
    // bar are made and adopted (see the private constructor); none of the editor's tool bar,
    // columns or ordering panels is built. The view places the controls it takes from the
    // tool-bar maker and shows an image its own way once setImageData took it.
    ImageEditor(QWidget *mainWindow, OwnLayout layout, Roles roles);

    // A quarter turn of the current image and the refresh of what shows it.
    virtual void rotateImage(bool clockwise);

private:
    class EditorMouseListener;
    class GroupListListener; // ImageEditor_images.cpp

    // The display pane goes into a centring panel of the editor's own, the navigation bar (the
    // stepping form for a view that lays itself out) becomes a hidden child; the group selector is
    // made. All are owned through the widget tree. The editor's own form makes its services
    // toggles and ordering label first, so that they come first in the tab order.
    ImageEditor(QWidget *mainWindow, Roles roles, const OwnLayout &parts, bool ownLayout);

    QWidget *m_mainWindow; // not owned
    Roles m_roles;
    ImageProject *m_project = nullptr; // not owned
    ImagePtr m_image;
    ImageList m_imageList;
    int m_pendingIndex = -1;
    // Shared only so that the constructors need not see its type, which ImageEditor_images.cpp holds.
    std::shared_ptr<GroupListListener> m_groupListListener;

    // The pane is the editor's own part: a crop-set cropper installed there makes its mask current,
    // and it asks for its panel and the crop button.
    friend class ImageDisplayPane;
    // The group selector is the editor's own part: it asks for the light table's group.
    friend class ImageGroupDisplay;
    // The view that lays itself out is this editor in its other form: it places the editor's parts,
    // its tool-bar controls and its main window's roles itself.
    friend class StandaloneTDImageEditor;

    // Parts, owned through the widget tree.
    ImageDisplayPane *m_imagePane = nullptr;
    MyPanel *m_myPanel = nullptr;
    QScrollArea *m_paneScroll = nullptr;
    ImageNavigation *m_imageNav = nullptr;
    ImageOrderQuickDisplay *m_orderDisplay = nullptr;
    ImageOrderThumbView *m_thumbView = nullptr; // in m_thumbScroll, replaced for every image
    QScrollArea *m_thumbScroll = nullptr;
    ImageGroupDisplay *m_groupDisplay = nullptr;

    // Tool bar and services tool bar.
    QToolBar *m_toolBar = nullptr;
    std::unique_ptr<ImageEditorToolBar> m_toolControls;
    QToolButton *m_rankingButton = nullptr;
    ServicesButton *m_servicesButton = nullptr;
    std::unique_ptr<ImageEditorTones> m_tones; // none in a view that lays itself out

    // Ordering header: the label, or the product-group chooser.
    QWidget *m_orderingHeader = nullptr;
    QLabel *m_orderingLabel = nullptr;
    QComboBox *m_productGroupChooser = nullptr;
    std::vector<ProductGroup> m_productGroups; // the chooser's, in its order
    bool m_productGroupGuard = false;
    QPointer<QWidget> m_rankingMenu;

    // Crop-mask state (ImageEditor_masks.cpp, ImageEditor_cropPanel.cpp).
    QWidget *m_cropsPanel = nullptr;
    QAbstractButton *m_previewCrop = nullptr;
    std::shared_ptr<CropSet> m_currentCropSet;
    std::unique_ptr<Cropper> m_cropper; // the plain cropper, made at first use, kept disabled
    std::map<QAbstractButton *, double> m_sizeMap;
    QButtonGroup *m_sizeButtons = nullptr;
    QButtonGroup *m_orientationButtons = nullptr;
    QAbstractButton *m_horizontalButton = nullptr;
    QAbstractButton *m_verticalButton = nullptr;
    QAbstractButton *m_squareButton = nullptr;
    QAbstractButton *m_addCropSetButton = nullptr;
    QAbstractButton *m_removeCropSetButton = nullptr;
    QAbstractButton *m_fullSizeButton = nullptr;
    QListWidget *m_cropSetList = nullptr;
    std::unique_ptr<ImageEditorCropType> m_cropType;
    std::unique_ptr<ImageEditorCropTilt> m_cropTilt;
    bool m_listGuard = false;
    bool m_albumMask = false;
    bool m_checkRes = false;
    bool m_orderingNoticeShown = false;
    bool m_addingFirstCropSet = false;
    std::unique_ptr<CropSetSave> m_saver;
};

} // namespace orvella
