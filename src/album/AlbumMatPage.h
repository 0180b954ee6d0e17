#pragma once

#include "album/AlbumMat.h"
#include "album/AlbumPlacing.h"
#include "album/AlbumSideClone.h"
#include "album/AlbumSideFeedback.h"
#include "album/AlbumSideIdentity.h"
#include "album/AlbumSideOpenings.h"
#include "album/AlbumSidePlacing.h"
#include "album/AlbumSideQuestions.h"
#include "album/AlbumStrip.h"
#include "base/IoResult.h"
#include "image/CropSet.h"

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvella {

class AlbumSideKind;
class FullScreenClone;
class BuildAlbum;
class ImageData;
class ImageSize;

// One side of a mat album page: a mat whose openings each hold one image of the project, cut by
// a crop mask of the opening's proportions that lives in the image's own record. The side keeps
// its images, crop-mask ids and image rectangles (where the whole image is drawn so that its
// crop covers the opening), paints itself onto any QPainter and writes its page file.
//
// What the openings hold is AlbumSideOpenings', who the side is AlbumSideIdentity's, its drag
// feedback AlbumSideFeedback's and its registered clone AlbumSideClone's; the side answers for
// them itself. A panorama half and a clone do some things their own way (AlbumSideKind).
//
// Threads: a side belongs to the thread of its strip (the GUI thread for a strip with a window,
// the worker of a strip without one). savePage is serialised by the side's own lock. The images
// are the project's, shared with its other views; the strip is not owned and outlives the side.
class AlbumMatPage : public AlbumMat, public CropSet::CropSetSavedNotify
{
public:
    // Location id to image, in descending text order of the location ids.
    using ImageTable = AlbumSideOpenings::ImageTable;
    using PageRecord = QMap<QString, QString>;

    // A side read from its page record (the table of the page file's reader); its images are
    // looked up in the strip's project.
    AlbumMatPage(AlbumStrip *strip, const QString &matId, const AlbumMatLayout &matLayout, QSize thumbSize,
                 QSize offset, QSize albumSize, const PageRecord &pageRecord, const QColor &background);
    // A new empty side with a new mat id.
    AlbumMatPage(AlbumStrip *strip, const AlbumMatLayout &matLayout, const QString &layoutId, QSize thumbSize,
                 QSize offset, QSize albumSize, const QColor &background);
    ~AlbumMatPage() override;

    // A new mat id: a random fraction times the clock's milliseconds, as the shortest double text.
    static QString createMatID();

    // ---- State ------------------------------------------------------------------------------
    // The strip that owns the side; not owned.
    AlbumStrip *getBuildAlbum() const { return m_identity.getBuildAlbum(); }
    const QString &getMatID() const { return m_identity.getMatID(); }
    // "" when the layout has none.
    const QString &getCatalogueMatID() const { return m_identity.getCatalogueMatID(); }
    // "" until the side has an index.
    const QString &getIndexLabel() const { return m_identity.getIndexLabel(); }
    // What the openings hold (AlbumSideOpenings).
    const ImageTable &getImageTable() const { return m_openings.getImageTable(); }
    ImageTable &getImageTable() { return m_openings.getImageTable(); }
    const QMap<QString, qint64> &getCropSetTable() const { return m_openings.getCropSetTable(); }
    QMap<QString, qint64> &getCropSetTable() { return m_openings.getCropSetTable(); }
    const QMap<QString, QRectF> &getImageRectangles() const { return m_openings.getImageRectangles(); }
    QMap<QString, QRectF> &getImageRectangles() { return m_openings.getImageRectangles(); }
    // The opening under a drag in progress; null for none.
    const QString &getHighlightLocation() const { return m_feedback.getHighlightLocation(); }
    void setHighlightLocation(const QString &locationId) { m_feedback.setHighlightLocation(locationId); }
    QColor getHighlightColor() const { return m_feedback.getHighlightColor(); }
    // An image of the side is being dragged.
    bool isBeingDragged() const { return m_feedback.isBeingDragged(); }
    void setBeingDragged(bool dragged) { m_feedback.setBeingDragged(dragged); }
    // Null when none is registered or it has ended.
    std::shared_ptr<FullScreenClone> getRegisteredClone() const { return m_cloneLink.getRegisteredClone(); }

    // ---- Page and layout ------------------------------------------------------------------------
    // Writes the page file; the side's lock keeps two saves apart. Fails when the file could not
    // be written.
    IoStatus savePage();
    // The page file's writer; nothing is written when the strip gives no file.
    virtual IoStatus toXml();
    // Also takes the catalogue's ID of the layout for the tool tip.
    void setMatLayoutID(const QString &id) override;
    // The given default mats, or the strip's when none are given.
    void setDefaultMats(std::shared_ptr<const AlbumStrip::DefaultMats> defaultMats);
    // The default mat for one more image than the side holds; none when there is none.
    std::optional<AlbumStrip::DefaultMat> getDefaultMat() const;
    // For a positive index the label becomes "#" and the index.
    void setMatIndex(int index);
    // The index label with the catalogue's mat ID, or, at a point over a filled opening, the
    // image's name. With no point: the information label of the side.
    QString getToolTipText(std::optional<QPointF> point = std::nullopt) const;

    // ---- Images in openings -----------------------------------------------------------------------
    // Puts the image into the table only (and, with the order check on, marks it as in an album).
    virtual void addImageData(const QString &locationId, const std::shared_ptr<ImageData> &image);
    // Computes the location's image rectangle for the crop mask; with none, the opening's crop mask
    // is made (or found), added to the image and saved with it.
    void setImageDimensions(const QString &locationId, const std::shared_ptr<ImageData> &image,
                            std::shared_ptr<CropSet> crop = nullptr);
    // The crop mask of the image in the opening; null when the opening is empty or the image no
    // longer has it.
    std::shared_ptr<CropSet> getCropSet(const QString &locationId) const;
    std::shared_ptr<CropSet> getCropSet(qint64 cropSetId, const QString &locationId) const;
    // The opening's crop mask: the one the side already names for it, else a new one of the
    // opening's print proportions (not yet added to the image). Null without an order size.
    virtual std::shared_ptr<CropSet> createCropSet(ImageData &image, const QString &locationId);
    // As above, laid like the template (the image's first crop mask when none is given); with
    // copyColour the template's black-and-white and sepia marks are kept.
    std::shared_ptr<CropSet> createCropSet(ImageData &image, const QString &locationId, const CropSet *templateCrop,
                                           bool copyColour);
    // Adds the crop mask to the image, saves the image's crop masks, and keeps its id under the
    // location with the side listening to it.
    void addCropSet(const std::shared_ptr<CropSet> &crop, ImageData &image, const QString &locationId);

    // ---- Geometry and drawing -----------------------------------------------------------------------
    // The opening under the point, the later one in the layout where openings overlap; null for none.
    QString overShape(const QPointF &point) const;
    bool isOverShape(const QPointF &point) const;
    void setHighlightColor();
    void paintMat(QPainter &painter) override;
    // Empty bordered openings filled light gray and outlined in black.
    void drawLayoutBorders(QPainter &painter) const;

    // A full-screen clone of the side at another size. Registered, it follows the side's later
    // changes (the full-screen views); unregistered, it shows the side as it is now (page images,
    // printing, the slide show).
    virtual std::shared_ptr<FullScreenClone> createClone(QSize size, QSize offset, bool registered = false);

    // ---- Full-screen views -------------------------------------------------------------------
    // The side large in the designer: with its spread partner unless the mode is 1.
    virtual void showMatFullScreen(int mode);

    // ---- Clones (AlbumMatPage_clones.cpp) ---------------------------------------------------------
    // Every repaint of the side brings its registered clone (cloneLink) up to date.
    void updateClone();
    void tellClonesSetBackground(const QColor &colour);
    void setClonesBeingDragged(bool dragged);
    void setClonesStrHighlightLayoutID(const QString &locationId);
    void nullClonesStrHighlightLayoutID();
    // The opening's picture is stale in the clone (its crop mask was saved).
    void clearCloneBImages(const QString &locationId);

    // The crop mask was saved: its opening is fitted again, painted and saved.
    void cropSetSaved(const QString &imageId, CropSet &crop) override;

    // ---- Changing the layout (AlbumMatPage_relay.cpp) ---------------------------------------------
    // Re-lays the side's images (and the image being added, if any) into the new layout. A two-page
    // layout has the strip make a panorama of this side and its spread partner instead.
    virtual void resetMatLayout(const AlbumMatLayout &matLayout, const QString &layoutId,
                                const std::shared_ptr<ImageData> &image = nullptr);
    // "Select Page Layout": the album's mat browser pointed at this side (AlbumMatPage_browser.cpp).
    // Nothing for a side of a strip without a window.
    virtual void showSelectMat();
    // "Clear Side": every image out (and out of the order), no layout.
    virtual void clearMatLayout();
    // Re-lays images into the current openings, in the layout's order of locations, booking each.
    // A question on the way (a duplicate, a low resolution, a missing print size) takes the
    // side's images out of the order, and its answer re-lays again with the lists it carries.
    virtual void replaceMatImages(const AlbumPlacing::ReplaceValues &values);

    // ---- Placing images (AlbumMatPage_placing.cpp) ------------------------------------------------
    // Points are in the side's own pixels (its mat's coordinates). Every placement runs on the GUI
    // thread; its questions are queued there and resume it from their answers.
    // A drop of images from a light table: only the first is placed; an image in the Trash is
    // refused with a warning.
    virtual void setImageList(const AlbumPlacing::ImageList &images, const QPointF &point);
    // A drop of an image dragged out of an opening of a side (this one or another).
    void setAlbumImageDropped(const std::shared_ptr<ImageData> &image, const QPointF &point,
                              const QString &sourceMatId, const QString &sourceLocationId);
    // A drop at the point; a source mat id null for an image from outside the album. A full side
    // dropped on between its openings switches to the default mat for one more image.
    virtual void setImage(const std::shared_ptr<ImageData> &image, const QPointF &point,
                          const QString &sourceMatId, const QString &sourceLocationId);
    virtual void addImage(const std::shared_ptr<ImageData> &image, const QString &locationId,
                          bool skipDuplicateCheck = false);
    // Moves the image into the destination, or swaps it with the destination's image. A null source
    // location is the lowest location of the source side holding the image.
    void processImageFromOtherMat(const std::shared_ptr<ImageData> &image, const QString &destination,
                                  const QString &sourceMatId, const QString &sourceLocationId = QString());
    virtual void moveImageData(const AlbumPlacing::MoveValues &values);
    virtual void swapImageData(const AlbumPlacing::SwapValues &values);

    // ---- Removing and booking (AlbumMatPage_removal.cpp) ------------------------------------------
    // "Remove Image" at the point.
    virtual void removeImage(const QPointF &point);
    // Unbooks the opening's image, drops its crop mask and empties the opening.
    virtual void removeImage(const QString &locationId, bool save = true,
                             std::optional<QPointF> point = std::nullopt);
    // The table entry only.
    virtual std::shared_ptr<ImageData> removeImageData(const QString &locationId);
    void removeAllImages(bool save);
    // One print of every placed image out of the order.
    void removeAllOrders();
    // Drops the opening's crop mask from the image and its lines from the current order.
    void removeCropSet(const QString &locationId, const std::shared_ptr<ImageData> &image);
    void removeAllCropSets();
    // Books the change at the opening's order size; nothing for 0 or without a location.
    void updateOrderQty(const std::shared_ptr<ImageData> &image, int quantityChange, const QString &locationId);
    // A null order size is the opening's own.
    void updateOrderQty(const std::shared_ptr<ImageData> &image, const QString &orderSize, int quantityChange,
                        const QString &locationId);
    // Tells the image editor every filled opening's crop mask.
    void updateAllImagesInTheEditOrder();

    // ---- Page structure (AlbumMatPage_structure.cpp) ---------------------------------------------
    // "Insert Side": past the page limit or where a panorama would split, the person confirms
    // first; then the strip puts a blank side before this one.
    void insertMat();
    // "Remove Side": where a panorama would split, the person confirms first; then every image
    // leaves the side and the strip removes it (a panorama with both its sides).
    void removeMat();

    // ---- Resolution (AlbumMatPage_questions.cpp) --------------------------------------------------
    // True when the crop is sharp enough for the lab size, or the project checks no resolution.
    bool checkImageResolution(const CropSet *crop, const ImageSize *labSize, QSize highResSize,
                              const ImageData &image) const;

    // ---- Drag feedback (AlbumMatPage_dnd.cpp) --------------------------------------------------
    // A drag moves over the point: its opening is highlighted, or the side turns blue where a
    // drop would switch it to a default mat (a full side, or one without openings, that has a
    // default mat for one more image). Each change repaints the side.
    virtual void dragOverNotify(const QPointF &point);
    // The drag left: no highlight, the side's own background again.
    virtual void dragExitNotify();
    // A drag out of this side ended (dropped or not): no highlight, no longer being dragged.
    virtual void dragDropEnd();

protected:
    // Who the side is, what its openings hold, its drag feedback and its registered clone; the
    // panorama halves and the clones keep theirs as the side does.
    AlbumSideIdentity m_identity;
    AlbumSideOpenings m_openings;
    AlbumSideFeedback m_feedback;
    AlbumSideClone m_cloneLink;

    // A new empty side of a kind that does some things its own way: the kind is the subclass
    // being made, and the side asks it nothing before it is made.
    AlbumMatPage(AlbumSideKind *kind,
                 AlbumStrip *strip,
                 const AlbumMatLayout &matLayout,
                 const QString &layoutId,
                 QSize thumbSize,
                 QSize offset,
                 QSize albumSize,
                 const QColor &background);

private:
    // An image dropped from another side on this full side while it switches to a default mat.
    struct PendingDrop
    {
        std::shared_ptr<ImageData> image;
        QString sourceMatId;
    };

    void repaint();
    void changeCursor(int cursorType);

    // Questions, queued to the GUI thread (AlbumMatPage_questions.cpp).
    AlbumSideQuestions::ResolutionWarning
    getResolutionWarningMessage(const ImageSize &labSize, const CropSet &crop, ImageData &image) const;
    void showResolutionWarning(const QString &locationId, const std::shared_ptr<ImageData> &image,
                               const QString &orderSize);
    void showMoveImgResolutionWarning(const AlbumPlacing::MoveValues &values, const QString &orderSize);
    void showSwapImgResolutionWarning(const AlbumPlacing::SwapValues &values, bool first, const QString &orderSize);
    void showReplceImgResolutionWarning(const AlbumPlacing::ReplaceValues &values, const QString &locationId,
                                        const std::shared_ptr<ImageData> &image, const QString &orderSize);
    void showReplaceMatImageDuplicates(const AlbumPlacing::ReplaceValues &values,
                                       const std::shared_ptr<ImageData> &image);
    static void showCouldNotMoveImage();

    AlbumSideKind *m_kind = nullptr; // not owned; none for a plain side
    std::shared_ptr<const AlbumStrip::DefaultMats> m_defaultMats;
    mutable QMutex m_saveLock;
    std::optional<PendingDrop> m_pendingDrop;
    std::map<const ImageData *, AlbumSidePlacing::KeptCrop> m_keptCrops; // during a re-lay
    // The background the side had before drag feedback turned it blue; none while it is not blue.
    std::optional<QColor> m_backgroundBeforeFeedback;
};

} // namespace orvella
