#pragma once

#include "image/ImageResult.h"
#include "base/IoResult.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace pugi {
class xml_document;
class xml_node;
}

namespace orvella {

class CropSet;
class ImageProject;
struct ImportedFileFacts;
class Order;
class ProjectLink;

// The record of one image of a project: its name and id, its original file, the original's
// pixel size before and after the user's quarter turns, the rotation events, its crop masks,
// the EXIF values read at import and its marks. Kept in ImageData/<saving name>.xml of the
// project folder; projects older than file version 1.3 keep sizes, events and crop masks in
// side files instead.
//
// Each record keeps two JPEG proxies in the project folder, thumbs/<id> and lowres/<id>, built
// from the original by the background generator and turned with the image.
//
// The identifier and the name come from the record's file, so every file of the record is named
// through one check (hasFileNames): a record whose identifier is no plain file name has no files
// at all, and nothing of it is ever written or deleted.
//
// Threads: the record's lock (re-entrant) guards the record's fields and the cached proxies; the
// proxy builders, the quarter turns, getLowResImage, getThumbImage and the background generator
// hold it while they work on the record. No original is decoded and no file is written under
// it by the generator: it decodes, encodes and writes the proxies first, takes the lock only to
// put them in and take a snapshot of the record, and writes the snapshot after letting go, so a
// reader on the GUI thread never waits for a decode or a write. saveData takes the lock only for
// its snapshot too; the writes of one record's file are ordered by a lock of their own, and a
// snapshot older than one already written is dropped. The crop-mask list is not locked: it is
// changed on the GUI thread and by the generator while it holds the lock. Import
// (fromImportedFile) works on a record no other thread sees yet.
class ImageData
{
public:
    // The project file version from which records have ids and files of their own.
    static constexpr double RECORD_FILE_VERSION = 1.3;

    // EXIF keys the groups sort by, and their display names.
    static const QStringList &EXIF_SORT_KEYS();
    static const QStringList &EXIF_SORT_KEY_NAMES();

    // A record with its fields set and nothing read; project may be none (the current project
    // is then asked where one is needed).
    ImageData(const QString &projectFolder, const QString &name, const QString &originalFile,
              qint64 importTimeStamp, ImageProject *project);
    ~ImageData();
    ImageData(const ImageData &) = delete;
    ImageData &operator=(const ImageData &) = delete;

    // The import of one image file: the EXIF values, a new id, the thumbnail from the preview
    // embedded in the file (or the placeholder) written to thumbs/<id> (the id and the written
    // thumbnail may come with the facts, made ahead by the import's readers), the pixel size from the
    // file's header, the turned-preview mark and, when the setting asks, the camera's
    // orientation as quarter turns. Never decodes the image itself; every failure is printed
    // and the record is made in any case. (ImageData_import.cpp)
    static std::unique_ptr<ImageData> fromImportedFile(const QString &projectFolder, const QString &name,
                                                       const QString &originalFile, qint64 importTimeStamp,
                                                       ImageProject *project);
    // The same from the facts already read of the file.
    static std::unique_ptr<ImageData> fromImportedFile(const QString &projectFolder, const QString &name,
                                                       const QString &originalFile, qint64 importTimeStamp,
                                                       ImageProject *project, const ImportedFileFacts &facts);
    // Replaces the record's EXIF values with the file's (JPEG and TIFF only); a reader failure is
    // printed and leaves what was read.
    static void getExifData(ImageData &record, const QString &file, const ImportedFileFacts &facts);
    // The id, the import thumbnail, the sizes, the turned-preview mark and the orientation.
    void loadFileThumb(const QString &file, const ImportedFileFacts &facts);
    // Clockwise quarter turns for an "Orientation" value's part after its first blank.
    static int getOrientationQuarterTurns(const QString &orientation);
    // The thumbnail as its file holds it; any thread.
    static ImageResult<QByteArray> encodeThumbnail(const QImage &thumbnail);
    // The quarter turns the import gives a file of these facts: the camera's, when the setting
    // asks; any thread.
    static int importQuarterTurns(const ImportedFileFacts &facts);

    // A per-image file's root element (or a composite template's image area, recognised by its
    // TemplateImageName child). Fails when a size, or the template's rotation, does not parse.
    static IoResult<std::unique_ptr<ImageData>> fromXml(const QString &projectFolder,
                                                        const pugi::xml_node &element, ImageProject *project);

    // The conversion of a project older than 1.3 (ImageData_legacy.cpp). A record whose proxies
    // exist under its name: name and image id both the name, no original file; the legacy size,
    // crop-set and event files are read.
    static std::unique_ptr<ImageData> fromLegacyProxiesByName(const QString &projectFolder, const QString &name,
                                                              qint64 importTimeStamp, ImageProject *project);
    // A record whose proxies exist under its known id: size, orig-size, crop-sets and exif-data of
    // the project file's image-data element, then its events. Fails when a size does not parse.
    static IoResult<std::unique_ptr<ImageData>> fromLegacyElement(const QString &projectFolder, const QString &name,
                                                                  qint64 importTimeStamp, const QString &imageId,
                                                                  const pugi::xml_node &element,
                                                                  ImageProject *project);

    // A record whose id is read from the project file's image-data element: its id (the name when
    // it has none), size, orig-size, crop-sets and exif-data, the legacy events and, from 1.3 on,
    // the element's events. A record that had no id is rewritten: the file of the name's old rule
    // goes, the element's original file and events are taken again and the record is saved.
    // Fails when a size does not parse.
    static IoResult<std::unique_ptr<ImageData>> fromLegacyElementReadingID(const QString &projectFolder,
                                                                           const QString &name,
                                                                           qint64 importTimeStamp,
                                                                           const pugi::xml_node &element,
                                                                           ImageProject *project);

    // Under a class-wide lock: the counter incremented, its digits followed by the clock's
    // milliseconds.
    static QString generateImageID();

    QRecursiveMutex &getLock() const { return m_lock; }

    // ---- Identifiers and names -------------------------------------------------------------
    // The name in projects below 1.3, else the image id.
    QString getID() const;
    const QString &getImageID() const { return m_imageId; }
    void setImageID(const QString &id) { m_imageId = id; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getImageNameForSavingFiles() const;
    QString getImageNameForSavingFilesOld() const;
    // True when the identifier (getID) is a plain file name (PathContainment::isSafeName), so
    // that the record's files lie in the project's folders. Without one, every file path of the
    // record is null.
    bool hasFileNames() const;
    // The same rule for an identifier before its record is built.
    static bool isFileNameIdentifier(const QString &identifier);
    QString getImageNameNoExt() const;
    QString getImageNameNoSpeicalChars() const;
    QString getOriginalFileName() const;
    QString toString() const { return m_name; }
    int compareTo(const ImageData &other) const;

    const QString &getProjectFolder() const { return m_projectFolder; }
    // The record's project (none once it has begun to close), else, for a record made without
    // one, the current one; may be none. The project itself is for the GUI thread.
    ImageProject *getProject() const;
    double getProjectFileVersion() const;
    const QString &getOriginalFile() const { return m_originalFile; }
    void setOriginalImage(const QString &file) { m_originalFile = file; }
    bool originalFileExists() const;
    qint64 getImportInstanceTimeStamp() const { return m_importTimeStamp; }
    const QString &getCompositePath() const { return m_compositePath; }
    void setCompositePath(const QString &path) { m_compositePath = path; }

    // ---- Sizes -------------------------------------------------------------------------------
    const std::optional<QSize> &getHighResSize() const { return m_highResSize; }
    void setHighResSize(const std::optional<QSize> &size) { m_highResSize = size; }
    const std::optional<QSize> &getHighResOriginalSize() const { return m_originalSize; }
    void setHighResOriginalSize(const std::optional<QSize> &size) { m_originalSize = size; }
    double getAspectRatio() const;
    QSizeF getDimensionDouble(double boxWidth, double boxHeight) const;
    QSize getDimension(const QSize &box) const;
    // Fills in a missing high-resolution size: the legacy size file, the project's proxy build,
    // and at last the placeholder picture's size. On the GUI thread nothing is decoded: a record
    // waiting for the generator stays queued and the placeholder's size is answered, not kept.
    QSize loadDefaultHighResDim();
    // The built-in placeholder picture's resource path.
    static QString getDefaultImage();

    // ---- EXIF and marks ----------------------------------------------------------------------
    const QMap<QString, QString> &getExifData() const { return m_exif; }
    // Empty text when absent.
    QString getExif(const QString &tag) const;
    // Names and values keep printable ASCII, blank, tab, CR and LF only: the file must stay XML.
    void setExifData(const QMap<QString, QString> &exif);
    static QString filterExifText(const QString &text);

    bool isCompositeImage() const { return m_compositeImage; }
    void setIsCompositeImage(bool composite) { m_compositeImage = composite; }
    bool isRotatedOnImport() const { return m_rotatedOnImport; }
    void setRotatedOnImport(bool rotated) { m_rotatedOnImport = rotated; }
    bool isInAlbum() const { return m_inAlbum; }
    void setInAlbum(bool inAlbum) { m_inAlbum = inAlbum; }
    bool isTrash() const { return m_trash; }
    void setTrash(bool trash) { m_trash = trash; }
    bool isInAnyAlbum() const;
    bool isUsedInComposite() const;
    // The composite's template.xml whose root names this record; none for other records or when
    // no entry matches. An entry whose template.xml is missing or cannot be read ends the search
    // with that failure.
    IoResult<QString> getCompositeFile() const;
    IoResult<std::shared_ptr<pugi::xml_document>> getCompositeDoc() const;

    // ---- Events --------------------------------------------------------------------------------
    int getRotationCount() const { return m_rotationCount; }
    const QString &getSizeEvent() const { return m_sizeEvent; }
    // "size" sets the size event, "rotate" with "90" or "-90" counts a quarter turn; then the
    // record is saved. Projects below 1.3 append the line to the legacy event file instead.
    void addEvent(const QString &name, const QString &value, bool keepLegacyFile = false);
    void clearEvents(bool keepLegacyFile = false);
    void updateEvents();
    QStringList getEvents() const;
    // Degrees: the count modulo 4 with its sign, times 90.
    double getImageRotation() const;

    // ---- Crop masks ----------------------------------------------------------------------------
    const QList<std::shared_ptr<CropSet>> &getCropSetList() const { return m_cropSets; }
    void addCropSet(const std::shared_ptr<CropSet> &crop, bool save = true);
    std::shared_ptr<CropSet> getCropSet(qint64 id) const;
    // The masks of the order, in list order; never empty. When none belongs, a copy of the first
    // mask (sharing its rectangle, kind 1, the order's number), or for an image without masks its
    // default mask for the order's number, is added and the record saved. A worker calls these
    // three holding getLock.
    QList<std::shared_ptr<CropSet>> getCropSets(const Order &order);
    // As above; with save off a mask made here is added without saving the record, for a caller
    // that saves it once after several changes.
    QList<std::shared_ptr<CropSet>> getCropSets(const Order &order, bool save);
    // As above, of one parent kind. When none belongs, the default mask for the order's number is
    // added, and when its kind is another, a copy of it of the asked kind too; that one answers.
    QList<std::shared_ptr<CropSet>> getCropSets(const Order &order, int parent);
    // Of getCropSets (order): the first with a quantity in the order, else the first.
    std::shared_ptr<CropSet> getDefaultCropSet(const Order &order);
    std::shared_ptr<CropSet> getDefaultOrderCropSet();
    std::shared_ptr<CropSet> getFirstCropSet(int orderNumber = -1);
    // With save off the record file is left for the caller, who saves once after several changes.
    void removeCropSet(const std::shared_ptr<CropSet> &crop, bool save = true);
    void removeCropSet(qint64 id);
    void removeAllCropSets();
    // 2 vertical up to 0.95, 3 square below 1.05, else 1 horizontal.
    static int getDefaultCropType(const QSize &size);
    int getDefaultCropType() const;
    // Not added to the record.
    std::shared_ptr<CropSet> createCropSet(const QSizeF &dims, double ratio, double size, int cropType,
                                           int parent, bool reset, int orderNumber) const;
    std::shared_ptr<CropSet> createCropSet(const CropSet &templateCrop, double ratio, bool copyColour,
                                           int parent, int orderNumber) const;
    // Not added to the record.
    std::shared_ptr<CropSet> createDefaultCropSet(int orderNumber = -1, int parent = 1);
    // Refitted to the ratio, added and saved.
    std::shared_ptr<CropSet> createDefaultCropSet(double ratio, int parent, int orderNumber, bool widthLimited);
    std::shared_ptr<CropSet> createDefaultCropSet(double ratio, int parent = 1);

    // ---- Proxies and derived pictures (ImageData_proxies.cpp) ---------------------------------
    // thumbs/<id>; the folder is made when missing.
    QString getThumbFile() const;
    // lowres/<id> when that file exists, else null.
    QString getLowResImageFile() const;
    // Rebuilds both proxies from the original and records its sizes and a size event. Fails
    // with an input/output failure ("corrupt" for an original that cannot be decoded), for want
    // of memory, or as too big for an original above the decode budget. A JPEG original is
    // decoded at the smallest DCT scale that still gives twice the low-resolution side; the
    // proxies get the sizes a full decode would give.
    ImageStatus updateImages();
    // The two halves of updateImages, so that no lock is held while an original is decoded.
    // ProxyBuild is the decoded and scaled part, made on any thread with no lock; putProxiesIn
    // takes the record's lock only to put it in, with the sizes and the size event, turning
    // the proxies further when the record was turned since.
    struct ProxyBuild
    {
        QImage low;
        QImage thumb;
        // The two pictures as their files hold them, at the qualities of the settings.
        QByteArray lowJpeg;
        QByteArray thumbJpeg;
        QSize fullSize;
        int quarterTurns = 0; // the turns the proxies were built with
    };
    // Fails as updateImages does.
    static ImageResult<ProxyBuild> buildProxies(const QString &originalFile, int quarterTurns);
    // writeProxies, swapProxiesIn and saveData, in that order.
    ImageStatus putProxiesIn(ProxyBuild built);
    // The encoded proxies to their files, with no lock held; derived files, not forced to disk.
    ImageStatus writeProxies(const ProxyBuild &built) const;
    // Under the record's lock: the written proxies, their sizes and the size event go in; the
    // record's file is left to the caller. When the record was turned since the build, the
    // proxies are turned the rest of the way and written again here.
    ImageStatus swapProxiesIn(ProxyBuild built);
    // Whether a proxy file is there but cut short (empty, or a JPEG without its end, as a power
    // cut can leave a write that was not forced to disk): such a record's proxies are made again.
    bool hasTornProxy() const;
    // The signed quarter turns of the image's rotation, read under the record's lock.
    int getQuarterTurns() const;
    // Rebuilds both proxies from an original the caller decoded in full; sizes and events stay.
    ImageStatus updateLowResImages(QImage original);
    // Rebuilds the low-resolution proxy from the original, unturned, and records the original's
    // size as the high-resolution size and as a size event.
    ImageStatus updateLowResImages();
    // Writes the cached thumbnail and low-resolution picture that are there to their files and
    // forgets both once written (a picture whose write failed stays). Each file is replaced whole
    // or left as it was.
    static ImageStatus saveAll(ImageData &record);
    // Changes, to a value no record ever had, after every write of a proxy file of the record, so
    // that a picture cached under it is known to be out of date. Any thread.
    quint64 getProxyVersion() const { return m_proxyVersion.load(std::memory_order_acquire); }
    void markDirty();
    bool isDirty() const { return m_proxiesOutdated; }
    // One quarter turn: the proxies, the size, the crop masks and the record's file. Nothing for
    // a composite image. A failure is printed; what was done before it stays.
    void rotate90(bool clockwise);
    void rotateRight() { rotate90(true); }
    void rotateLeft() { rotate90(false); }
    // The low-resolution proxy decoded, or the placeholder picture when there is no file; null
    // when the file cannot be read (with a message when showErrors is set).
    QImage getLowResImage(bool showErrors = true);
    // The cached thumbnail, loaded from its file at the first call; null when it cannot be read.
    QImage getThumbImage(bool showErrors = true);
    QSize getLowResDimension();
    // Asks the project to build the proxies now.
    bool loadLowResImage();
    // The original decoded in full; with a minimum longer side, a JPEG original at the smallest
    // scale of its DCT that keeps its longer side at least that long.
    ImageResult<QImage> getImage(int minimumLongerSide = 0) const;
    ImageResult<QImage> getOriginalImage() const { return getImage(); }
    QImage getLowResImageBW();
    QImage getThumbImageBW();
    QImage getLowResImageSepia();
    QImage getThumbImageSepia();
    // In the crop's black-and-white or sepia look; unchanged without a crop or a look.
    QImage getLowResImageColorized(const CropSet *crop);
    // Cut to the crop, which keeps its aspect ratio in the high-resolution size.
    QImage getCroppedLowResImage(const CropSet &crop);
    // The uncut proxy for an index outside the crop list.
    QImage getCroppedLowResImage(int index);
    QImage getCroppedLowResImageColorized(const CropSet &crop);
    // The first crop mask without a crop; null when the image has none.
    QImage getCroppedThumbImage(const CropSet *crop = nullptr, bool showErrors = true);
    // The original turned by the image's rotation and cut to the crop.
    // With a minimum longer side, the original is decoded at the smallest scale of its DCT that
    // keeps the crop's longer side at least that long.
    ImageResult<QImage> getCroppedHighResImage(const CropSet &crop, int minimumLongerSide = 0) const;
    // The original copied unchanged to folder/<name>; nothing when the original is missing.
    IoStatus copyHighResFile(const QString &folder) const;
    // The original with the legacy event file's turns and crops applied (projects below 1.3).
    ImageResult<QImage> generateHighResImage() const;
    // generateHighResImage as a quality 1.0 JPEG in folder/<name>.
    ImageStatus generateHighRes(const QString &folder) const;
    // The thumbnail, the low-resolution file and the record's file, in that order; a file the
    // record cannot name is left out.
    QStringList getFilesToDelete();

    // ---- Files ---------------------------------------------------------------------------------
    // ImageData/<saving name>.xml; a record with an id gets a minimal file when there is none.
    // Null for a record without file names.
    QString getDataFile();
    // Writes the whole record. A failure is printed and returned; the record stays as it is. A
    // record without file names is not written. With durableNow off the file is replaced as
    // atomically but not forced to disk: the caller makes it durable with others, in one batch
    // (FileUtils::syncFileSystem).
    IoStatus saveData(bool trash, bool durableNow = true);
    IoStatus saveData() { return saveData(m_trash); }
    // The record's file as saveData writes it, taken under the record's lock; written by
    // writeRecord with no lock held.
    struct RecordSnapshot
    {
        QString file; // null for a record without file names
        QByteArray bytes;
        quint64 serial = 0; // later snapshots have greater ones
    };
    RecordSnapshot snapshotRecord(bool trash);
    IoStatus writeRecord(const RecordSnapshot &snapshot, bool durableNow);
    // Writes the crop masks (the whole record from version 1.3 on, else the legacy crop-set
    // file). A failure is printed and returned.
    IoStatus saveCropSets();
    void saveHighResSize(bool save = true);
    void saveHighResOriginalSize();
    void toXml(pugi::xml_node root, bool trash) const;
    void saveCropSets(pugi::xml_node root) const;
    void saveEvents(pugi::xml_node root) const;

    // Composite templates' form of the record.
    void appendTemplateImageDataXML(pugi::xml_node parent) const;

    // Legacy side files of projects below 1.3; null when the name they are made of is no plain
    // file name.
    QString getHighResSizeFile() const;
    QString getHighResOriginalSizeFile() const;
    QString getEventFile() const;
    QString getCropSetFile() const;
    QString getCropSetSaveFile() const;
    // The token lines of the legacy crop-set file, added without saving.
    void loadCropSets();
    // The first line of the legacy size files.
    void loadHighResSize();
    void loadHighResOriginalSize();

private:
    bool isLegacyProject() const;
    // The project's generator builds the record's proxies now, on any thread; false without one.
    bool loadNowThroughProject();
    QString dataFilePath() const;
    IoStatus openProjectImageData(const pugi::xml_node &element);
    IoStatus openTemplateImageData(const pugi::xml_node &element);
    void loadCropSets(const pugi::xml_node &element);
    void loadExifData(const pugi::xml_node &element);
    // Counts the element's events into the record and answers their texts, in document order.
    QStringList getEvents(const pugi::xml_node &element);
    // The image-id text; without one the name becomes the id (printed), and the answer is true.
    bool loadImageID(const pugi::xml_node &element);
    // The element's size and orig-size; fails, changing neither, when one does not parse.
    IoStatus loadElementSizes(const pugi::xml_node &element);
    std::optional<QSize> readLegacySizeFile(const QString &file) const;
    IoStatus writeLegacyLine(const QString &file, const QString &line, bool append) const;
    QString proxyFile(const QString &folder) const;
    // folder/<base><suffix>, the base made from the identifier or the name; null unless the
    // record has file names and the base is a plain file name. Every path of the record's own
    // files is made here.
    QString recordFile(const QString &folder, const QString &base, const QString &suffix = QString()) const;
    QImage errorAwareProxy(const QString &file, bool lowRes, bool showErrors);
    // Writes the thumbnail: the given JPEG of it, or encoded here when none is given.
    ImageStatus writeThumbnail(const QByteArray &encoded = QByteArray());
    // The next value of the program-wide sequence the proxy versions are drawn from.
    static quint64 nextProxyVersion();
    void refitCropSetsAfterTurn(const QSize &before);

    // Cached pictures, guarded by the record's lock. The import's thumbnail stays until the
    // proxies are built; what saveAll writes lives only until it is written: ten thousand records
    // keep none.
    QImage m_thumbnail;
    QImage m_lowRes;
    std::optional<QSize> m_lowResSize;
    bool m_proxiesOutdated = false;
    std::atomic<quint64> m_proxyVersion{nextProxyVersion()};

    mutable QRecursiveMutex m_lock;
    quint64 m_recordSerial = 0; // guarded by m_lock
    QMutex m_fileLock;          // orders the writes of the record's file
    quint64 m_writtenSerial = 0; // guarded by m_fileLock
    qint64 m_importTimeStamp = -1;
    QHash<qint64, std::shared_ptr<CropSet>> m_cropSetsById;
    QString m_projectFolder;
    QString m_name;
    QString m_compositePath = QStringLiteral("Templates");
    QString m_imageId = QStringLiteral("-1");
    // What the record keeps of its project; null for a record made without one.
    std::shared_ptr<ProjectLink> m_projectLink;
    QMap<QString, QString> m_exif;
    int m_rotationCount = 0;
    QString m_sizeEvent = QString("");
    QString m_originalFile;
    std::optional<QSize> m_highResSize;
    std::optional<QSize> m_originalSize;
    QList<std::shared_ptr<CropSet>> m_cropSets;
    // crop-set elements that could not be read, as the file held them; written back after the
    // readable ones so that a save loses nothing.
    QList<QByteArray> m_unreadableCropSets;
    bool m_compositeImage = false;
    bool m_rotatedOnImport = false;
    bool m_inAlbum = false;
    bool m_trash = false;
};

} // namespace orvella
