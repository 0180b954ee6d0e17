#pragma once

#include <memory>
#include <optional>

class QWidget;

namespace orvella {

class AlbumMat;
class AlbumMatPage;
class BuildAlbum;
class CropSet;
class ImageData;
class Order;
struct OrderSizeQuestion;

// What an open album asks of the program's windows: the album builder window installs itself
// here, so the album documents need no window. Every call is made on the GUI thread.
class AlbumViews
{
public:
    virtual ~AlbumViews() = default;

    // Not owned; null uninstalls.
    static void install(AlbumViews *views);
    // The installed views, or null.
    static AlbumViews *get();

    // The owner of the album's dialogs: the full-screen album designer while it is open, else the
    // main window.
    virtual QWidget *getDialogParent() = 0;
    // The album builder closes its open album and resets its title.
    virtual void closeAlbumFile() = 0;
    // The light table paints its in-album marks again.
    virtual void repaintLightTable() = 0;
    // The image editor, when it shows the image, lists its crop masks again and, given one, makes
    // it current.
    virtual void updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                           const std::shared_ptr<CropSet> &crop)
        = 0;
    // The order becomes the project's current order, the image editor's Edit/Order panel shows
    // it, and the project is saved.
    virtual void openOrder(Order &order) = 0;
    // Asks the photographer which lab print size to order for the opening ("Correlate Print
    // Sizes"). Modal off the Mac: returns after the question's resume or cancel has run.
    virtual void askOrderSize(const OrderSizeQuestion &question) = 0;
    // The album open in the album builder lets go of every placement of the image (an image put
    // into the Trash); false when that failed. True when no album is open.
    virtual bool removeFromOpenAlbum(const std::shared_ptr<ImageData> &image) = 0;
    // "Select Mat": the album's one mat browser, pointed at the side.
    virtual void showSelectMat(AlbumMatPage &side) = 0;
    // "Choose Default Mats" for the album's size.
    virtual void showSetDefaultMats(BuildAlbum &album) = 0;
    // "Move Page To": the position (1 to the page count) the person chose; none when cancelled.
    virtual std::optional<int> askMovePage(int pageCount) = 0;

    // ---- Full-screen views -------------------------------------------------------------------
    // True while the full-screen album designer hosts the album builder: the clones' clicks,
    // pop-ups and drops act only then.
    virtual bool isInFullScreenAlbumDesigner() const = 0;
    // The side, alone or with its spread partner, large in the designer (opened first when it is
    // not open).
    virtual void showMatFullScreen(AlbumMat &side, bool bothSides) = 0;
    // The same in the designer while it is open, else in the plain "Album Full Screen" window.
    virtual void showMatFullScreenNonDesigner(AlbumMat &side, bool bothSides) = 0;
    // The designer's edit pane takes over for the image in the side's opening, cut by the crop.
    virtual void showEditImage(AlbumMatPage &side,
                               const std::shared_ptr<CropSet> &crop,
                               const std::shared_ptr<ImageData> &image)
        = 0;
    // The designer paints its pages again; nothing while it is not open.
    virtual void repaintFullScreenAlbumDesigner() = 0;
    // The side the full-screen views showed last; null for none. Identifies the side only.
    virtual const AlbumMat *getFullScreenSide() const = 0;
};

} // namespace orvella
