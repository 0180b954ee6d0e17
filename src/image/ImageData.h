#pragma once

#include "image/ImageResult.h"
#include "base/IoResult.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pugi {
class xml_document;
class xml_node;
}

namespace orvella {

class CropSet;
class ImageCropMasks;
class ImageEvents;
class ImageFileNames;
class ImageProject;
class ImageProxies;
struct ImageProxyCache;
class ImageRecordFile;
struct ImageRecordWriteOrder;
struct ImportedFileFacts;
class Order;
class ProjectLink;

// The record of one image of a project: its name and id, its original file, the original's
// pixel size before and after the user's quarter turns, the rotation events, its crop masks,
// the EXIF values read at import and its marks. Kept in ImageData/<saving name>.xml of the
// project folder; projects older than file version 1.3 keep sizes, events and crop masks in
// side files instead.
//
// The record owns its crop masks (ImageCropMasks), its rotation and size events (ImageEvents),
// its cached pictures and proxy state (ImageProxyCache) and the order of its file's writes
// (ImageRecordWriteOrder). The jobs over them hold nothing but the record and are made on the
// spot by whoever needs them: the names of its files (ImageFileNames), its two JPEG proxies
// (ImageProxies) and the writing and reading of its XML file (ImageRecordFile). A new image's
// record is made by ImageImport.
//
// Threads: the record's lock (re-entrant) guards the record's fields and the cached proxies; the
// proxy builders, the quarter turns, getLowResImage, getThumbImage and the background generator
// hold it while they work on the record. No original is decoded and no file is written under
// it by the generator: it decodes, encodes and writes the proxies first, takes the lock only to
// put them in and take a snapshot of the record, and writes the snapshot after letting go, so a
// reader on the GUI thread never waits for a decode or a write. saveData takes the lock only for
// its snapshot too (ImageRecordFile orders the writes). The crop-mask list is not locked: it is
// changed on the GUI thread and by the generator while it holds the lock. Import (ImageImport)
// works on a record no other thread sees yet.
class ImageData
{
public:
    // The project file version from which records have ids and files of their own.
    static constexpr double RECORD_FILE_VERSION = 1.3;

    // A record with its fields set and nothing read; project may be none (the current project
    // is then asked where one is needed).
    ImageData(const QString &projectFolder, const QString &name, const QString &originalFile,
              qint64 importTimeStamp, ImageProject *project);
    ~ImageData();
    ImageData(const ImageData &) = delete;
    ImageData &operator=(const ImageData &) = delete;

    // ---- Import (ImageData_import.cpp) ---------------------------------------------------------
    // Replaces the record's EXIF values with the file's (JPEG and TIFF only); a reader failure is
    // printed and leaves what was read.
    static void getExifData(ImageData &record, const QString &file, const ImportedFileFacts &facts);
    // The id, the import thumbnail, the sizes, the turned-preview mark and the orientation.
    void loadFileThumb(const QString &file, const ImportedFileFacts &facts);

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
    QString getImageNameNoExt() const;
    QString getImageNameNoSpeicalChars() const;
    QString getOriginalFileName() const;
    QString toString() const { return m_name; }
    int compareTo(const ImageData &other) const;

    // The record's project (none once it has begun to close), else, for a record made without
    // one, the current one; may be none. The project itself is for the GUI thread.
    ImageProject *getProject() const;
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

    bool isCompositeImage() const { return m_compositeImage; }
    void setIsCompositeImage(bool composite) { m_compositeImage = composite; }
    bool isRotatedOnImport() const { return m_rotatedOnImport; }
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
    // "size" sets the size event, "rotate" with "90" or "-90" counts a quarter turn; then the
    // record is saved. Projects below 1.3 append the line to the legacy event file instead.
    void addEvent(const QString &name, const QString &value, bool keepLegacyFile = false);
    void clearEvents(bool keepLegacyFile = false);
    void updateEvents();
    QStringList getEvents() const;
    // Degrees: the count modulo 4 with its sign, times 90.
    double getImageRotation() const;

    // ---- Crop masks ----------------------------------------------------------------------------
    // Every crop mask, in the order added.
    const QList<std::shared_ptr<CropSet>> &getCropSets() const;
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
    // Rebuilds both proxies from an original the caller decoded in full; sizes and events stay.
    ImageStatus updateLowResImages(QImage original);
    // Rebuilds the low-resolution proxy from the original, unturned, and records the original's
    // size as the high-resolution size and as a size event.
    ImageStatus updateLowResImages();
    // Writes the cached thumbnail and low-resolution picture that are there to their files and
    // forgets both once written (a picture whose write failed stays). Each file is replaced whole
    // or left as it was.
    static ImageStatus saveAll(ImageData &record);
    void markDirty();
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
    ImageResult<QImage> getOriginalImage() const;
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

    // ---- Files (ImageData_xml.cpp) -------------------------------------------------------------
    // ImageData/<saving name>.xml; a record with an id gets a minimal file when there is none.
    // Null for a record without file names.
    QString getDataFile();
    // Writes the whole record. A failure is printed and returned; the record stays as it is. A
    // record without file names is not written. With durableNow off the file is replaced as
    // atomically but not forced to disk: the caller makes it durable with others, in one batch
    // (FileUtils::syncFileSystem).
    IoStatus saveData(bool trash, bool durableNow = true);
    IoStatus saveData() { return saveData(m_trash); }
    // Writes the crop masks (the whole record from version 1.3 on, else the legacy crop-set
    // file). A failure is printed and returned.
    IoStatus saveCropSets();
    void saveHighResSize(bool save = true);
    void saveHighResOriginalSize();
    void saveCropSets(pugi::xml_node root) const;
    void saveEvents(pugi::xml_node root) const;

    // Composite templates' form of the record.
    void appendTemplateImageDataXML(pugi::xml_node parent) const;

    // Legacy side files of projects below 1.3; null when the name they are made of is no plain
    // file name.
    QString getCropSetFile() const;
    QString getCropSetSaveFile() const;
    // The token lines of the legacy crop-set file, added without saving.
    void loadCropSets();
    // The first line of the legacy size files.
    void loadHighResSize();
    void loadHighResOriginalSize();

private:
    // The readers of the record's file fill in a record they made and order its writes, and the
    // proxies keep their pictures in the record and put their size event in; the file names are
    // made of the project folder and the project's version.
    friend class ImageFileNames;
    friend class ImageProxies;
    friend class ImageRecordFile;

    IoStatus openProjectImageData(const pugi::xml_node &element);
    IoStatus openTemplateImageData(const pugi::xml_node &element);
    void loadCropSets(const pugi::xml_node &element);
    void loadExifData(const pugi::xml_node &element);
    // Counts the element's events into the record and answers their texts, in document order.
    QStringList getEvents(const pugi::xml_node &element);
    // The image-id text; without one the name becomes the id (printed), and the answer is true.
    bool loadImageID(const pugi::xml_node &element);

    mutable QRecursiveMutex m_lock;
    qint64 m_importTimeStamp = -1;
    QString m_projectFolder;
    QString m_name;
    QString m_compositePath = QStringLiteral("Templates");
    QString m_imageId = QStringLiteral("-1");
    // What the record keeps of its project; null for a record made without one.
    std::shared_ptr<ProjectLink> m_projectLink;
    QMap<QString, QString> m_exif;
    QString m_originalFile;
    std::optional<QSize> m_highResSize;
    std::optional<QSize> m_originalSize;
    bool m_compositeImage = false;
    bool m_rotatedOnImport = false;
    bool m_inAlbum = false;
    bool m_trash = false;
    const std::unique_ptr<ImageEvents> m_events;
    const std::unique_ptr<ImageCropMasks> m_cropMasks;
    const std::unique_ptr<ImageProxyCache> m_proxyCache;
    const std::unique_ptr<ImageRecordWriteOrder> m_writeOrder;
};

} // namespace orvella
