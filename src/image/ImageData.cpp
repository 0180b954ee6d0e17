/*
 * Implements the naming, sizing, event and crop-mask side of an image record. Older projects go
 * through side files found by ImageFileNames, while newer ones change the record in memory and
 * save it whole. Crop-mask calls pass to ImageCropMasks and then save, unless the caller asks to
 * save later. Lookups for an order may create, add and save a mask when none fits, so they are not
 * plain reads. Default masks need the image's size, which loadDefaultHighResDim finds or replaces
 * with the placeholder's.
 */
#include "image/ImageData.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "image/CropSet.h"
#include "image/ImageCropMasks.h"
#include "image/ImageEvents.h"
#include "image/ImageFileNames.h"
#include "image/ImageProxies.h"
#include "image/ImageRecordFile.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectLink.h"
#include "project/ProjectRecords.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace orvella {

namespace {

// The built-in picture never changes, so it is decoded once.
QSize placeholderSizeOfRecords()
{
    static const QSize size = [] {
        const QImage placeholder
            = QImage::fromData(SystemResources::getSystemBytes(ImageData::getDefaultImage()));
        // A picture that cannot be decoded counts as 1 x 1, so callers that divide by the height
        // still get a usable ratio.
        return placeholder.isNull() ? QSize(1, 1) : placeholder.size();
    }();
    return size;
}

std::mutex &idLock()
{
    static std::mutex lock;
    return lock;
}

// Touch the counter only while holding idLock. It starts again at zero in every process, so the
// clock part of the id is what tells runs apart.
qint64 &imageIdCounter()
{
    static qint64 counter = 0;
    return counter;
}

// Only the last dot changes: "a.b.jpg" becomes "a.b_jpg". Text without a dot comes back as it is.
QString lastDotToUnderscore(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    QString replaced = text;
    replaced[dot] = QLatin1Char('_');
    return replaced;
}

} // namespace

ImageData::ImageData(const QString &projectFolder,
                     const QString &name,
                     const QString &originalFile,
                     qint64 importTimeStamp,
                     ImageProject *project)
    : m_importTimeStamp(importTimeStamp)
    , m_projectFolder(projectFolder)
    , m_name(name)
    , m_projectLink(project ? project->m_records->getProjectLink() : nullptr)
    , m_originalFile(originalFile)
    , m_events(std::make_unique<ImageEvents>())
    , m_cropMasks(std::make_unique<ImageCropMasks>())
    , m_proxyCache(std::make_unique<ImageProxyCache>())
    , m_writeOrder(std::make_unique<ImageRecordWriteOrder>())
{
}

// Defined here because the owned parts are only forward-declared in the header, and unique_ptr
// needs their full types to delete them.
ImageData::~ImageData() = default;

QString ImageData::generateImageID()
{
    std::lock_guard lock(idLock());
    // The two numbers are joined as text, not added: count 12 at clock value 5000 gives "125000".
    const qint64 count = ++imageIdCounter();
    return QString::number(count) + QString::number(QDateTime::currentMSecsSinceEpoch());
}

ImageProject *ImageData::getProject() const
{
    // A record with a link does not fall back to the current project, even when the link answers
    // none.
    return m_projectLink ? m_projectLink->getProject() : AppState::getProject();
}

bool ImageData::loadLowResImage()
{
    if (m_projectLink)
        return m_projectLink->loadImageNow(*this);
    ImageProject *project = AppState::getProject();
    return project && project->loadImageNow(*this);
}

QString ImageData::getID() const
{
    // Older projects know an image by its name, so renaming it there also changes the file names
    // built from this id.
    return ImageFileNames(*this).isLegacyProject() ? m_name : m_imageId;
}

QString ImageData::getImageNameForSavingFiles() const
{
    return lastDotToUnderscore(getID());
}

QString ImageData::getImageNameForSavingFilesOld() const
{
    return lastDotToUnderscore(m_name);
}

QString ImageData::getImageNameNoExt() const
{
    // Only the last extension goes: "a.b.jpg" gives "a.b", and ".jpg" gives empty text.
    const qsizetype dot = m_name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? m_name : m_name.left(dot);
}

QString ImageData::getImageNameNoSpeicalChars() const
{
    QString name = m_name;
    // Each listed character becomes one dash, so the length stays the same: "a:b?.jpg" gives
    // "a-b-.jpg".
    for (const QChar special : QStringLiteral("\\/:*?<>|~\""))
        name.replace(special, QLatin1Char('-'));
    return name;
}

QString ImageData::getOriginalFileName() const
{
    // Both separators are looked for, whatever platform the path was written on. With neither
    // present the cut is -1, and the whole text is returned.
    const qsizetype cut = std::max(m_originalFile.lastIndexOf(QLatin1Char('\\')),
                                   m_originalFile.lastIndexOf(QLatin1Char('/')));
    return m_originalFile.mid(cut + 1);
}

int ImageData::compareTo(const ImageData &other) const
{
    // Orders by name, case-sensitively; two records with the same name compare as equal even when
    // their ids differ.
    return toString().compare(other.toString());
}

bool ImageData::originalFileExists() const
{
    return !m_originalFile.isEmpty() && QFileInfo::exists(m_originalFile);
}

double ImageData::getAspectRatio() const
{
    // The high-resolution size must already be set; the optional is not checked here.
    return static_cast<double>(m_highResSize->width()) / m_highResSize->height();
}

QSizeF ImageData::getDimensionDouble(double boxWidth, double boxHeight) const
{
    const double W = m_highResSize->width();
    const double H = m_highResSize->height();
    // The side that fills the box first decides the scale. An image of 4000 x 3000 in a 200 x 200
    // box has 1.33 > 1, so the width fills it and the result is 200 x 150. In a 400 x 200 box the
    // height decides, giving about 266.7 x 200.
    if (W / H > boxWidth / boxHeight)
        return QSizeF(boxWidth, H * boxWidth / W);
    return QSizeF(W * boxHeight / H, boxHeight);
}

QSize ImageData::getDimension(const QSize &box) const
{
    // A box without area means no limit, so the full size is returned.
    if (box.width() < 1 || box.height() < 1)
        return *m_highResSize;
    const QSizeF fitted = getDimensionDouble(box.width(), box.height());
    // Fractions are cut off, not rounded, so the result does not exceed the box: 266.7 x 200
    // becomes 266 x 200.
    return QSize(static_cast<int>(fitted.width()), static_cast<int>(fitted.height()));
}

QString ImageData::getDefaultImage()
{
    return QStringLiteral("image/NoPreviewAvailable.gif");
}

QSize ImageData::loadDefaultHighResDim()
{
    QMutexLocker lock(&m_lock);
    if (m_highResSize)
        return *m_highResSize;
    if (const ImageFileNames names(*this); names.isLegacyProject())
        m_highResSize = ImageRecordFile::readSizeFile(names.highResSizeFile());
    // Once the side file has given a size, the project is left as none, which skips both branches
    // below.
    ImageProject *project = m_highResSize ? nullptr : getProject();
    if (project && UiUtils::isGuiThread()) {
        // The generator builds it in its turn; until then the placeholder stands in.
        const PassiveImageImporter *importer = project->getRunningImageImporter();
        // This early answer is not stored, so the real size can still be filled in once the
        // generator has reached the image.
        if (importer && importer->contains(*this))
            return placeholderSizeOfRecords();
    } else if (project) {
        // Let go during the build so this call does not keep other threads waiting on the record.
        // The mutex is recursive: a caller that already holds it keeps its own hold. The size is
        // tested again after relocking, since it may have been set in between.
        lock.unlock();
        loadLowResImage();
        lock.relock();
    }
    if (!m_highResSize)
        m_highResSize = placeholderSizeOfRecords();
    return *m_highResSize;
}

QString ImageData::getExif(const QString &tag) const
{
    return m_exif.value(tag, QString(""));
}

bool ImageData::isInAnyAlbum() const
{
    return m_inAlbum || m_cropMasks->hasParent(CropSet::PARENT_ALBUM);
}

bool ImageData::isUsedInComposite() const
{
    return m_cropMasks->hasParent(CropSet::PARENT_COMPOSITE);
}

// ---- Events ----------------------------------------------------------------------------------------

void ImageData::addEvent(const QString &name, const QString &value, bool keepLegacyFile)
{
    // With keepLegacyFile set, an older project also takes the path through the record, and its
    // event file is left alone.
    if (const ImageFileNames names(*this); names.isLegacyProject() && !keepLegacyFile) {
        ImageRecordFile::writeSideFile(
            names.eventFile(), name + QLatin1Char(' ') + value + QLatin1Char('\n'), true, m_name);
        return;
    }
    m_events->add(name, value);
    saveData();
}

void ImageData::clearEvents(bool keepLegacyFile)
{
    if (const ImageFileNames names(*this); names.isLegacyProject() && !keepLegacyFile) {
        const QString file = names.eventFile();
        if (!file.isNull())
            QFile::remove(file);
        return;
    }
    saveData();
}

QStringList ImageData::getEvents() const
{
    return m_events->texts();
}

double ImageData::getImageRotation() const
{
    const ImageFileNames names(*this);
    const int count = names.isLegacyProject() ? ImageEvents::legacyFileTurns(names.eventFile())
                                              : m_events->rotationCount();
    // The remainder keeps the sign of the count: 5 turns give 90 degrees, -1 gives -90 and 4 gives
    // 0.
    return (count % 4) * 90.0;
}

// ---- Crop masks ------------------------------------------------------------------------------------

void ImageData::addCropSet(const std::shared_ptr<CropSet> &crop, bool save)
{
    // The mask is added whatever save says; the file is written only if the list really changed,
    // so a null or repeated mask costs no write.
    if (m_cropMasks->add(crop) && save)
        saveCropSets();
}

std::shared_ptr<CropSet> ImageData::getCropSet(qint64 id) const
{
    return m_cropMasks->find(id);
}

const QList<std::shared_ptr<CropSet>> &ImageData::getCropSets() const
{
    return m_cropMasks->list();
}

QList<std::shared_ptr<CropSet>> ImageData::getCropSets(const Order &order)
{
    // The bool literal selects the overload with the save flag; an int as second argument would
    // select the one that filters by parent.
    return getCropSets(order, true);
}

QList<std::shared_ptr<CropSet>> ImageData::getCropSets(const Order &order, bool save)
{
    QList<std::shared_ptr<CropSet>> crops;
    for (const std::shared_ptr<CropSet> &crop : m_cropMasks->list()) {
        if (orderOwnsCropSet(order, *this, *crop))
            crops.append(crop);
    }
    if (!crops.isEmpty())
        return crops;
    std::shared_ptr<CropSet> made;
    if (m_cropMasks->list().isEmpty()) {
        made = createDefaultCropSet(order.getOrderNumber());
    } else {
        // The first mask serves as the pattern. Number and parent are set before the mask is
        // added, because adding may save at once.
        made = m_cropMasks->list().first()->cloneCropSet(true);
        made->setOrderNumber(order.getOrderNumber());
        made->setParent(CropSet::PARENT_EDIT_ORDER);
    }
    addCropSet(made, save);
    crops.append(made);
    return crops;
}

QList<std::shared_ptr<CropSet>> ImageData::getCropSets(const Order &order, int parent)
{
    QList<std::shared_ptr<CropSet>> crops;
    for (const std::shared_ptr<CropSet> &crop : m_cropMasks->list()) {
        if (crop->getParent() == parent && orderOwnsCropSet(order, *this, *crop))
            crops.append(crop);
    }
    if (!crops.isEmpty())
        return crops;
    std::shared_ptr<CropSet> made = createDefaultCropSet(order.getOrderNumber());
    // When the kind differs, saving waits for the second add below, so one write covers both
    // masks.
    addCropSet(made, made->getParent() == parent);
    if (made->getParent() != parent) {
        // A copy gets an id of its own, so both masks stay apart in the record.
        made = made->cloneCropSet(true);
        made->setParent(parent);
        addCropSet(made);
    }
    crops.append(made);
    return crops;
}

std::shared_ptr<CropSet> ImageData::getDefaultCropSet(const Order &order)
{
    // May add and save a mask. The list is never empty, which is what makes the fallback to its
    // first entry valid.
    const QList<std::shared_ptr<CropSet>> crops = getCropSets(order);
    for (const std::shared_ptr<CropSet> &crop : crops) {
        if (order.getCropOrderTotal(*this, *crop) > 0)
            return crop;
    }
    return crops.first();
}

std::shared_ptr<CropSet> ImageData::getDefaultOrderCropSet()
{
    if (m_cropMasks->list().isEmpty()) {
        std::shared_ptr<CropSet> crop = createDefaultCropSet();
        // The id must be settled before adding, because the lookup table files the mask under the
        // id it has at that moment.
        crop->resetId();
        addCropSet(crop);
        return crop;
    }
    for (const auto &crop : m_cropMasks->list()) {
        if (crop->getParent() == CropSet::PARENT_EDIT_ORDER)
            return crop;
    }
    // Masks exist but none has the edit-order parent: nothing is created, and callers must expect
    // null.
    return nullptr;
}

std::shared_ptr<CropSet> ImageData::getFirstCropSet(int orderNumber)
{
    // The order number matters only when a mask has to be made; an existing first mask is returned
    // whatever order it belongs to.
    if (!m_cropMasks->list().isEmpty())
        return m_cropMasks->list().first();
    std::shared_ptr<CropSet> crop = createDefaultCropSet(orderNumber);
    crop->resetId();
    addCropSet(crop);
    return crop;
}

void ImageData::removeCropSet(const std::shared_ptr<CropSet> &crop, bool save)
{
    // The check is needed here because ImageCropMasks reads the mask's id without testing for
    // null.
    if (!crop)
        return;
    m_cropMasks->remove(crop);
    if (save)
        saveCropSets();
}

void ImageData::removeCropSet(qint64 id)
{
    m_cropMasks->remove(id);
    // Saves even when no mask had this id.
    saveCropSets();
}

void ImageData::removeAllCropSets()
{
    m_cropMasks->clear();
    saveCropSets();
}

int ImageData::getDefaultCropType(const QSize &size)
{
    // The cast avoids integer division. 3000 x 4000 gives 0.75 and is vertical, 1020 x 1000 gives
    // 1.02 and is square, and exactly 1.05 is already horizontal.
    const double r = static_cast<double>(size.width()) / size.height();
    if (r <= 0.95)
        return CropSet::CROP_VERTICAL;
    if (r < 1.05)
        return CropSet::CROP_SQUARE;
    return CropSet::CROP_HORIZONTAL;
}

int ImageData::getDefaultCropType() const
{
    return getDefaultCropType(*m_highResSize);
}

std::shared_ptr<CropSet> ImageData::createCropSet(const QSizeF &dims, double ratio, double size, int cropType,
                                                  int parent, bool reset, int orderNumber) const
{
    // For type and parent, -1 means "choose for me": the type follows the shape of the given size,
    // and the parent becomes edit order.
    if (cropType == -1)
        cropType = getDefaultCropType(QSize(static_cast<int>(dims.width()), static_cast<int>(dims.height())));
    if (parent == -1)
        parent = CropSet::PARENT_EDIT_ORDER;
    auto crop = std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 1, 1), cropType, parent, orderNumber);
    // Without reset the mask keeps the full unit rectangle, and ratio and size go unused.
    if (reset)
        CropSet::resetCropSet(ratio, size, dims, *crop, true);
    return crop;
}

std::shared_ptr<CropSet> ImageData::createCropSet(const CropSet &templateCrop, double ratio, bool copyColour,
                                                  int parent, int orderNumber) const
{
    // Orientation moves into the type, so the ratio is at least 1 from here on: 0.5 becomes
    // vertical with ratio 2, while 1.5 stays as it is and is horizontal. Only exactly 1 counts as
    // square, and the ratio must be above zero.
    int cropType = CropSet::CROP_VERTICAL;
    if (ratio == 1) {
        cropType = CropSet::CROP_SQUARE;
    } else if (ratio > 1) {
        cropType = CropSet::CROP_HORIZONTAL;
    } else {
        ratio = 1 / ratio;
    }
    const QSize d = *m_highResSize;
    // Built without a reset, since setCropMaxAspect below fits it starting from the template's
    // rectangle.
    std::shared_ptr<CropSet> crop = createCropSet(QSizeF(d), ratio, 1, cropType, parent, false, orderNumber);
    const QSize rounded(static_cast<int>(std::floor(d.width() + 0.5)), static_cast<int>(std::floor(d.height() + 0.5)));
    crop->setCropMaxAspect(*templateCrop.getCropSetLocation(), ratio, rounded, cropType == CropSet::CROP_HORIZONTAL);
    if (copyColour) {
        crop->setIsBlackAndWhite(templateCrop.isBlackAndWhite());
        crop->setIsSepia(templateCrop.isSepia());
    }
    return crop;
}

std::shared_ptr<CropSet> ImageData::createDefaultCropSet(int orderNumber, int parent)
{
    const QSize size = loadDefaultHighResDim();
    double ratio = ImagePreferences::getDefaultCropSetAR();
    // A preference of -1 stands for the image's own shape, so 4000 x 3000 gives about 1.33.
    if (ratio == -1.0)
        ratio = double(size.width()) / size.height();
    return createCropSet(QSizeF(size), ratio, 1.0, -1, parent, true, orderNumber);
}

std::shared_ptr<CropSet> ImageData::createDefaultCropSet(double ratio, int parent, int orderNumber,
                                                         bool widthLimited)
{
    // Starts from the preferred ratio and is then refitted to the asked one. This overload takes
    // the parent before the order number, the reverse of the one called here.
    std::shared_ptr<CropSet> crop = createDefaultCropSet(orderNumber, parent);
    crop->setCropMaxAspect(*crop->getCropSetLocation(), ratio, loadDefaultHighResDim(), widthLimited);
    addCropSet(crop);
    return crop;
}

std::shared_ptr<CropSet> ImageData::createDefaultCropSet(double ratio, int parent)
{
    // No order number is given, and the width is the limit for square and wider ratios. Callers
    // must pass a double first, since an int selects the overload that reads it as an order
    // number.
    return createDefaultCropSet(ratio, parent, -1, ratio >= 1);
}

} // namespace orvella
