#pragma once

#include "album/AlbumCompany.h"
#include "album/AlbumMatLayout.h"
#include "album/AlbumOrderBook.h"
#include "album/AlbumPageChanges.h"
#include "album/AlbumPageList.h"
#include "album/AlbumStrip.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace orvella {

class AlbumMat;
class AlbumMatCover;
class AlbumMatPage;
class AlbumMatPagePanorama;
class CropSet;
class ImageData;
class ImageProject;
class ImageSize;
class Order;

// One open mat album: its record, the catalogue entry of its size, the cover and the page sides
// in page-file order (the cover at index 0, side k kept in the page file "k.ap"), and the
// bookkeeping that books every placed image into the project's current order. A document: it
// paints nothing itself; the strip view (albumdesigner/AlbumStripView) shows it and installs a
// Display to hear of layout changes.
//
// Its collaborators hold the jobs it leads: AlbumPageList the sides and the folder of their
// files, AlbumPageChanges the all-or-nothing changes of those files, AlbumOrderBook the order
// bookkeeping; what the window is told is the strip's display (AlbumStrip::display).
//
// With a window (isOrderCheck: the order check was on, or it creates an album) it reads the GUI
// thread's catalogue (AlbumCompany::getInstance), asks its questions through Question and writes
// the page files "k.ap" (AlbumPageFile) as the sides change. Without one (order check off: the
// order-file builder, later album hosting) it fills a catalogue of its own, writes nothing, changes
// no image's in-album mark and shows nothing; a missing album folder is answered by
// pageList().folder().isFolderMissing().
//
// Threads: the page list is guarded by a mutex and every walk over it walks a copy (getMatList). The
// rest is used by one thread at a time: the GUI thread with a window, the reading worker without.
// Bookings run on the caller's thread. The Display is called on the GUI thread only.
class BuildAlbum : public AlbumStrip
{
public:
    using Record = QMap<QString, QString>;
    using Pages = AlbumPageList::Pages;
    using Display = AlbumStripDisplay::Display;

    static constexpr int THUMBNAIL_LONG_SIDE = 105;
    static constexpr int THUMBNAILS_PER_ROW = 2;
    static constexpr int STRIP_GAP = 5;
    // Every side's offset in the strip.
    static constexpr QSize OFFSET_DIMENSION{0, 0};

    // A bare strip with no record; a given folder is read with openAlbumMats (with a window).
    explicit BuildAlbum(const QString &albumFolder = QString());
    // Opens the existing album of the record from its folder. With the order check on, an album of
    // another order asks "Open Correct Order?" and opens only after switching to that order.
    BuildAlbum(const Record &record, const QString &albumFolder, bool orderCheck);
    // Creates the new album of the record the new-album wizard wrote (with a window).
    explicit BuildAlbum(const Record &record);

    // ---- Loading and access --------------------------------------------------------------------

    // Reads every page file of the folder into the pages.
    void openAlbumMats(const QString &albumFolder);

    // The collaborators.
    const AlbumPageList &pageList() const { return m_pages; }
    const AlbumOrderBook &orders() const { return m_orders; }

    // Null for a negative or too large index (a negative one is logged).
    std::shared_ptr<AlbumMat> getAlbumPage(int index) const;
    int getPagePosition(const AlbumMat *page) const;
    // A copy of the page list, cover first.
    Pages getMatList() const { return m_pages.getPages(); }
    // The first page side (not the cover) of that mat id; null when none.
    std::shared_ptr<AlbumMatPage> findMat(const QString &matId) const;

    // Null when absent.
    QString getAlbumPreferences(const QString &key) const;
    const Record &getAlbumPreferencesMap() const { return m_record; }
    // The catalogue's openings of that mat; none for a null id.
    AlbumMatLayout getMatLayout(const QString &layoutId) const;

    // <project>/Albums/<AlbumID>/<index>.ap; null for a negative index (logged) or without a record.
    // With a window the folder is made when missing.
    QString getAlbumPageFile(int index) const;
    QString getAlbumPageFile(const AlbumMatPage &side) const override;

    const AlbumCompany &getAlbumCompany() const override { return *m_catalogue; }
    // The album size, whole inches.
    QSize getAlbumDimension() const { return m_albumSize; }
    QSizeF getMatAspectRatio() const { return m_aspectRatio; }
    QColor getMatColor() const { return m_matColor; }
    QColor getCoverColor() const;
    QColor getCoverTextColor() const;
    int getAutoScrollMargin() const { return THUMBNAIL_LONG_SIDE / 2; }
    // The project's current order; null without a project.
    Order *getOrder() const;

    // ---- Display -----------------------------------------------------------------------------

    void redrawAllMats();
    void resetMatList();
    void resetPreferredSize(int entries);
    void updateLabel(AlbumMatPage &side) override;
    void changeCursor(int cursorType);

    // ---- Pages (BuildAlbum_structure.cpp) --------------------------------------------------------

    // Every side writes its page file; while a change of the page structure is open, once, when
    // it ends.
    void saveAllPages();
    bool deleteAlbumPageFile(const AlbumMatPage &side);
    // Appends that many blank sides; nothing for 0 or less.
    void addGenericMats(int count);
    // Inserts before the position side, or appends when none; a null side makes a blank one.
    std::shared_ptr<AlbumMatPage> addMat(const AlbumMat *position, std::shared_ptr<AlbumMatPage> side);
    std::shared_ptr<AlbumMatPage> addMatNoChecks(int index, std::shared_ptr<AlbumMatPage> side);
    std::shared_ptr<AlbumMatPage> createAlbumMat();

    // ---- Page structure (BuildAlbum_structure.cpp) ----------------------------------------------
    // Each change ends laid out with every page file written under its side's new index. GUI thread.

    // A blank side before the side ("Insert Side", once the side has asked its confirmations).
    void insertMat(AlbumMatPage &side);
    // True when the entries, cover included, are exactly the page limit.
    bool isAlbumAtPageMax() const;
    // Whether inserting or removing one side at this side would split a panorama across spreads.
    bool causesPanOffset(const AlbumMat &side) const;
    // The panorama warning under the title: 1 for "OK", 0 for "Cancel", -1 when closed.
    int promptPanOffset(const QString &title);
    // "Move To": asks for the new position of the side with the open pop-up (the display's pop-up
    // side) and moves it there.
    void showMovePageDialog();
    // Moves the side with the open pop-up to the target index (a panorama with its partner).
    void moveMat(int target);
    void movePanoramaMat(int target);
    // Removes the side, a panorama with both its sides or neither; the side empties itself once
    // it has left (AlbumMatPage::removeMat).
    void removeMat(AlbumMatPage &side, bool layOut = true);
    // Removes the one entry; the now surplus last page file goes with the change. False, with the
    // side kept, when that file is missing or its folder cannot be written, or the album's files
    // cannot take the change.
    bool doRemoveMat(AlbumMatPage &side, bool layOut);

    // The default mats, built at the first call from the photographer's .dm file, else the
    // catalogue's default mats of the size.
    std::shared_ptr<const DefaultMats> getDefaultMats() override;
    void setDefaultMats(const QMap<int, QString> &matIds);
    // Hands the default mats to every side; on the GUI thread (queued when called elsewhere).
    void setMatDefaults();
    QString getDefaultMatsFile() const;
    // ---- Default mats chooser
    // "Choose Default Mats" for the album's size, through the album's windows; GUI thread.
    void showSetDefaultMats();
    QStringList &getMatFavorites() { return m_matFavorites; }
    QString getMatFavoritesFile() const;

    // ---- Favourite mats (BuildAlbum_favorites.cpp) --------------------------------------------

    // The favourites file's mat ids, one a line; empty when the file is missing. A read error is
    // logged.
    QStringList loadMatFavorites() const;
    // Writes the favourites list, replacing the file; a write error is logged and the list kept.
    void saveMatFavorites() const;

    // ---- Panoramas (BuildAlbum_panorama.cpp) ----------------------------------------------------

    // Turns the side and its spread partner into a panorama of the two-page mat; the side's images
    // and the given image go into it, each booked again. At index 1 "Cover Interference" and nothing
    // changes; the last side at an even index first gets a blank partner.
    void addPanorama(AlbumMatPage &side,
                     const QString &matId,
                     const AlbumMatLayout &matLayout,
                     const std::shared_ptr<ImageData> &image = nullptr);
    // The two sides, left and right, that the side's panorama takes the places of: the side and its
    // partner when the partner has no openings, else blank sides inserted after the side (the pair
    // holds the side itself at an even index). The side is cleared; none for a side not in the strip.
    std::pair<std::shared_ptr<AlbumMatPage>, std::shared_ptr<AlbumMatPage>>
    getEmptyPanoPage(AlbumMatPage &side);
    // Turns the side's panorama back into two ordinary sides laid out with the layout (none for an
    // empty id); its images and the given image go into the side that was acted on.
    void removePanorama(AlbumMatPagePanorama &side,
                        const QString &layoutId = QString(),
                        const std::shared_ptr<ImageData> &image = nullptr);

    // ---- Whole-album removals (BuildAlbum_removals.cpp) ----------------------------------------

    // Takes the image out of every opening of every side, unbooking each; false when that failed.
    bool removeImageFromAlbum(const std::shared_ptr<ImageData> &image);
    // Takes the image out of every opening whose crop mask is this one.
    void removeCropSetFromAlbum(const CropSet &crop);
    // Every side clears its layout (and with it its prints from the order).
    void clearAllPages();

    // ---- Album-to-order bookkeeping (the order book's; BuildAlbum_order.cpp) ------------------

    // The print size to order for an opening's album size: its own size, a remembered choice, a
    // correlation, "AlreadyInAlbum" for a second placement of an image, or null (ask the person).
    QString getOrderSize(const QString &albumSize,
                         const QString &matId,
                         const QString &locationId,
                         const QString &imageId,
                         bool skipDuplicateTest) const;
    QString getOrderSize(const QString &albumSize, const QString &matId, const QString &locationId) override;
    // "8x10" gives "10x8"; null for a text without "x".
    static QString getSizeInverse(const QString &size);

    // Null when the opening has no remembered size.
    QString getUncorrelatedOrderSize(const QString &matId, const QString &locationId) const;
    void addUnCorrelatedOrder(const QString &orderSize, const QString &locationId, const QString &matId);
    void removeUnCorrelatedOrder(const QString &locationId, const QString &matId);
    const QMap<QString, QString> &getUnCorrelatedOrders() const;

    // The full booking rule of one opening.
    void updateOrderQty(const std::shared_ptr<ImageData> &image,
                        const QString &orderSize,
                        int quantityChange,
                        const QString &matId,
                        const QString &locationId,
                        const std::shared_ptr<CropSet> &crop,
                        const QString &albumSize);
    // The plain booking step: the size's order multiple times the change added to the quantity.
    void updateOrderQty(const std::shared_ptr<ImageData> &image,
                        const std::shared_ptr<CropSet> &crop,
                        const std::shared_ptr<ImageSize> &size,
                        int quantityChange);

    void updateImagesInAlbum(const std::shared_ptr<ImageData> &image, int quantityChange);
    void updateImagesInAlbum(const QString &imageId) override;
    void removeImage(const QString &imageId);
    void setImagesNotInAlbum();

    void updateUnorderedImages(const ImageData &image, const QString &size, int quantityChange);
    const QMap<QString, QMap<QString, int>> &getUnOrderedImages() const;

    void updateImageEditorCropSets(const std::shared_ptr<ImageData> &image);
    void updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop);

    const QMap<QString, std::shared_ptr<ImageSize>> &getAvailableSizes() const;
    const QMap<QString, QString> &getLabSizeCorrelations() const;

    QMap<QString, QString> openLabSizeCorrelations() const;
    void saveLabSizeCorrelations() const;
    // The lab's file: beside the lab's name in the data home's Labs folder when there, else in the
    // lab's settings folder. Null without a lab.
    static QString getLabSizeCorrelationsFile();
    QMap<QString, QString> openAlbumSizeCorrelations() const;
    void saveAlbumSizeCorrelations() const;
    QString getAlbumSizeCorrelationsFile() const;
    QStringList openNoOrderList() const;
    void saveNoOrderList() const;
    // Replaces whichever is given.
    void resetCorrelations(const std::optional<QMap<QString, QString>> &correlations,
                           const std::optional<QStringList> &noOrderList);
    QString getUnCorrelatedOrderFile() const;
    QString getUnorderedImagesFile() const;

private:
    // False when the album size cannot be shown (reported).
    bool buildAlbumInit();
    bool setAlbumDimension();
    void setMatColor();
    void setupStringOrderSizes();

    Record m_record;
    AlbumPageList m_pages{m_record.value(QStringLiteral("AlbumID"))};
    int m_readingPosition = -1; // the position of the side being read, while openAlbumMats reads
    AlbumPageChanges m_changes{*this, m_pages};

    QSize m_albumSize;
    QSizeF m_aspectRatio{1.0, 1.0};
    QColor m_matColor = Qt::black;

    std::unique_ptr<AlbumCompany> m_ownCatalogue; // without a window
    AlbumCompany *m_catalogue = nullptr;          // not owned unless m_ownCatalogue

    AlbumOrderBook m_orders{*this};
    QStringList m_matFavorites;
    std::shared_ptr<const DefaultMats> m_defaultMats;
};

} // namespace orvella
