#include "image/ImageData.h"

#include "base/Console.h"
#include "base/AppState.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectLink.h"
#include "image/CropSet.h"
#include "order/Order.h"
#include "base/PathContainment.h"
#include "base/settings/ImagePreferences.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"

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
        return placeholder.isNull() ? QSize(1, 1) : placeholder.size();
    }();
    return size;
}

std::mutex &idLock()
{
    static std::mutex lock;
    return lock;
}

qint64 &imageIdCounter()
{
    static qint64 counter = 0;
    return counter;
}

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

const QStringList &ImageData::EXIF_SORT_KEYS()
{
    static const QStringList keys{QStringLiteral("DateTimeOriginal")};
    return keys;
}

const QStringList &ImageData::EXIF_SORT_KEY_NAMES()
{
    static const QStringList names{QStringLiteral("Date and Time Shot")};
    return names;
}

ImageData::ImageData(const QString &projectFolder, const QString &name, const QString &originalFile,
                     qint64 importTimeStamp, ImageProject *project)
    : m_importTimeStamp(importTimeStamp),
      m_projectFolder(projectFolder),
      m_name(name),
      m_projectLink(project ? project->getProjectLink() : nullptr),
      m_originalFile(originalFile)
{
}

ImageData::~ImageData() = default;

QString ImageData::generateImageID()
{
    std::lock_guard lock(idLock());
    const qint64 count = ++imageIdCounter();
    return QString::number(count) + QString::number(QDateTime::currentMSecsSinceEpoch());
}

ImageProject *ImageData::getProject() const
{
    return m_projectLink ? m_projectLink->getProject() : AppState::getProject();
}

bool ImageData::loadNowThroughProject()
{
    if (m_projectLink)
        return m_projectLink->loadImageNow(*this);
    ImageProject *project = AppState::getProject();
    return project && project->loadImageNow(*this);
}

double ImageData::getProjectFileVersion() const
{
    if (m_projectLink)
        return m_projectLink->getProjectFileVersion();
    const ImageProject *project = AppState::getProject();
    return project ? project->getProjectFileVersion() : ImageProject::CURRENT_PROJECT_FILE_VERSION;
}

bool ImageData::isLegacyProject() const
{
    return getProjectFileVersion() < RECORD_FILE_VERSION;
}

QString ImageData::getID() const
{
    return isLegacyProject() ? m_name : m_imageId;
}

QString ImageData::getImageNameForSavingFiles() const
{
    return lastDotToUnderscore(getID());
}

QString ImageData::getImageNameForSavingFilesOld() const
{
    return lastDotToUnderscore(m_name);
}

bool ImageData::isFileNameIdentifier(const QString &identifier)
{
    return PathContainment::isSafeName(identifier);
}

bool ImageData::hasFileNames() const
{
    return isFileNameIdentifier(getID());
}

QString ImageData::recordFile(const QString &folder, const QString &base, const QString &suffix) const
{
    if (folder.isNull() || !hasFileNames() || !PathContainment::isSafeName(base))
        return QString();
    return folder + QLatin1Char('/') + base + suffix;
}

QString ImageData::getImageNameNoExt() const
{
    const qsizetype dot = m_name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? m_name : m_name.left(dot);
}

QString ImageData::getImageNameNoSpeicalChars() const
{
    QString name = m_name;
    for (const QChar special : QStringLiteral("\\/:*?<>|~\""))
        name.replace(special, QLatin1Char('-'));
    return name;
}

QString ImageData::getOriginalFileName() const
{
    const qsizetype cut = std::max(m_originalFile.lastIndexOf(QLatin1Char('\\')),
                                   m_originalFile.lastIndexOf(QLatin1Char('/')));
    return m_originalFile.mid(cut + 1);
}

int ImageData::compareTo(const ImageData &other) const
{
    return toString().compare(other.toString());
}

bool ImageData::originalFileExists() const
{
    return !m_originalFile.isEmpty() && QFileInfo::exists(m_originalFile);
}

double ImageData::getAspectRatio() const
{
    return static_cast<double>(m_highResSize->width()) / m_highResSize->height();
}

QSizeF ImageData::getDimensionDouble(double boxWidth, double boxHeight) const
{
    const double W = m_highResSize->width();
    const double H = m_highResSize->height();
    if (W / H > boxWidth / boxHeight)
        return QSizeF(boxWidth, H * boxWidth / W);
    return QSizeF(W * boxHeight / H, boxHeight);
}

QSize ImageData::getDimension(const QSize &box) const
{
    if (box.width() < 1 || box.height() < 1)
        return *m_highResSize;
    const QSizeF fitted = getDimensionDouble(box.width(), box.height());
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
    if (isLegacyProject())
        m_highResSize = readLegacySizeFile(getHighResSizeFile());
    ImageProject *project = m_highResSize ? nullptr : getProject();
    if (project && UiUtils::isGuiThread()) {
        // The generator builds it in its turn; until then the placeholder stands in.
        const PassiveImageImporter *importer = project->getRunningImageImporter();
        if (importer && importer->contains(*this))
            return placeholderSizeOfRecords();
    } else if (project) {
        lock.unlock();
        loadNowThroughProject();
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

QString ImageData::filterExifText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x21 && u <= 0x7E) || u == u' ' || u == u'\t' || u == u'\r' || u == u'\n')
            kept += c;
    }
    return text.isNull() ? QString() : kept;
}

void ImageData::setExifData(const QMap<QString, QString> &exif)
{
    m_exif.clear();
    for (auto entry = exif.cbegin(); entry != exif.cend(); ++entry) {
        const QString name = filterExifText(entry.key());
        if (!name.isEmpty())
            m_exif.insert(name, filterExifText(entry.value()));
    }
}

bool ImageData::isInAnyAlbum() const
{
    if (m_inAlbum)
        return true;
    return std::any_of(m_cropSets.cbegin(), m_cropSets.cend(),
                       [](const auto &crop) { return crop->getParent() == CropSet::PARENT_ALBUM; });
}

bool ImageData::isUsedInComposite() const
{
    return std::any_of(m_cropSets.cbegin(), m_cropSets.cend(),
                       [](const auto &crop) { return crop->getParent() == CropSet::PARENT_COMPOSITE; });
}

// ---- Events ----------------------------------------------------------------------------------------

void ImageData::addEvent(const QString &name, const QString &value, bool keepLegacyFile)
{
    if (isLegacyProject() && !keepLegacyFile) {
        writeLegacyLine(getEventFile(), name + QLatin1Char(' ') + value + QLatin1Char('\n'), true);
        return;
    }
    if (name == QLatin1String("size"))
        m_sizeEvent = QStringLiteral("size ") + value;
    else if (name == QLatin1String("rotate") && value == QLatin1String("90"))
        ++m_rotationCount;
    else if (name == QLatin1String("rotate") && value == QLatin1String("-90"))
        --m_rotationCount;
    saveData();
}

void ImageData::clearEvents(bool keepLegacyFile)
{
    if (isLegacyProject() && !keepLegacyFile) {
        const QString file = getEventFile();
        if (!file.isNull())
            QFile::remove(file);
        return;
    }
    saveData();
}

QStringList ImageData::getEvents() const
{
    QStringList events;
    if (!m_sizeEvent.isEmpty())
        events << m_sizeEvent;
    for (int i = 0; i < std::abs(m_rotationCount); ++i)
        events << (m_rotationCount > 0 ? QStringLiteral("rotate 90") : QStringLiteral("rotate -90"));
    return events;
}

double ImageData::getImageRotation() const
{
    int count = m_rotationCount;
    if (isLegacyProject()) {
        count = 0;
        QFile file(getEventFile());
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                Console::log(QStringLiteral("THERE WAS AN ERROR READING THE EVENT FILES FOR AN IMAGE AND DETERMINING "
                                            "IMAGE ROTATION! ")
                             + file.errorString());
                return 0;
            }
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line == QLatin1String("rotate 90"))
                    ++count;
                else if (line == QLatin1String("rotate -90"))
                    --count;
            }
        }
    }
    return (count % 4) * 90.0;
}

// ---- Crop masks ------------------------------------------------------------------------------------

void ImageData::addCropSet(const std::shared_ptr<CropSet> &crop, bool save)
{
    if (!crop || m_cropSets.contains(crop))
        return;
    m_cropSets.append(crop);
    m_cropSetsById.insert(crop->getId(), crop);
    if (save)
        saveCropSets();
}

std::shared_ptr<CropSet> ImageData::getCropSet(qint64 id) const
{
    return m_cropSetsById.value(id);
}

QList<std::shared_ptr<CropSet>> ImageData::getCropSets(const Order &order)
{
    return getCropSets(order, true);
}

QList<std::shared_ptr<CropSet>> ImageData::getCropSets(const Order &order, bool save)
{
    QList<std::shared_ptr<CropSet>> crops;
    for (const std::shared_ptr<CropSet> &crop : std::as_const(m_cropSets)) {
        if (orderOwnsCropSet(order, *this, *crop))
            crops.append(crop);
    }
    if (!crops.isEmpty())
        return crops;
    std::shared_ptr<CropSet> made;
    if (m_cropSets.isEmpty()) {
        made = createDefaultCropSet(order.getOrderNumber());
    } else {
        made = m_cropSets.first()->cloneCropSet(true);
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
    for (const std::shared_ptr<CropSet> &crop : std::as_const(m_cropSets)) {
        if (crop->getParent() == parent && orderOwnsCropSet(order, *this, *crop))
            crops.append(crop);
    }
    if (!crops.isEmpty())
        return crops;
    std::shared_ptr<CropSet> made = createDefaultCropSet(order.getOrderNumber());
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
    const QList<std::shared_ptr<CropSet>> crops = getCropSets(order);
    for (const std::shared_ptr<CropSet> &crop : crops) {
        if (order.getCropOrderTotal(*this, *crop) > 0)
            return crop;
    }
    return crops.first();
}

std::shared_ptr<CropSet> ImageData::getDefaultOrderCropSet()
{
    if (m_cropSets.isEmpty()) {
        std::shared_ptr<CropSet> crop = createDefaultCropSet();
        crop->resetId();
        addCropSet(crop);
        return crop;
    }
    for (const auto &crop : std::as_const(m_cropSets)) {
        if (crop->getParent() == CropSet::PARENT_EDIT_ORDER)
            return crop;
    }
    return nullptr;
}

std::shared_ptr<CropSet> ImageData::getFirstCropSet(int orderNumber)
{
    if (!m_cropSets.isEmpty())
        return m_cropSets.first();
    std::shared_ptr<CropSet> crop = createDefaultCropSet(orderNumber);
    crop->resetId();
    addCropSet(crop);
    return crop;
}

void ImageData::removeCropSet(const std::shared_ptr<CropSet> &crop, bool save)
{
    if (!crop)
        return;
    m_cropSetsById.remove(crop->getId());
    m_cropSets.removeAll(crop);
    if (save)
        saveCropSets();
}

void ImageData::removeCropSet(qint64 id)
{
    const std::shared_ptr<CropSet> crop = m_cropSetsById.take(id);
    if (crop)
        m_cropSets.removeAll(crop);
    saveCropSets();
}

void ImageData::removeAllCropSets()
{
    m_cropSets.clear();
    m_cropSetsById.clear();
    saveCropSets();
}

int ImageData::getDefaultCropType(const QSize &size)
{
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
    if (cropType == -1)
        cropType = getDefaultCropType(QSize(static_cast<int>(dims.width()), static_cast<int>(dims.height())));
    if (parent == -1)
        parent = CropSet::PARENT_EDIT_ORDER;
    auto crop = std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 1, 1), cropType, parent, orderNumber);
    if (reset)
        CropSet::resetCropSet(ratio, size, dims, *crop, true);
    return crop;
}

std::shared_ptr<CropSet> ImageData::createCropSet(const CropSet &templateCrop, double ratio, bool copyColour,
                                                  int parent, int orderNumber) const
{
    int cropType = CropSet::CROP_VERTICAL;
    if (ratio == 1) {
        cropType = CropSet::CROP_SQUARE;
    } else if (ratio > 1) {
        cropType = CropSet::CROP_HORIZONTAL;
    } else {
        ratio = 1 / ratio;
    }
    const QSize d = *m_highResSize;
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
    if (ratio == -1.0)
        ratio = double(size.width()) / size.height();
    return createCropSet(QSizeF(size), ratio, 1.0, -1, parent, true, orderNumber);
}

std::shared_ptr<CropSet> ImageData::createDefaultCropSet(double ratio, int parent, int orderNumber,
                                                         bool widthLimited)
{
    std::shared_ptr<CropSet> crop = createDefaultCropSet(orderNumber, parent);
    crop->setCropMaxAspect(*crop->getCropSetLocation(), ratio, loadDefaultHighResDim(), widthLimited);
    addCropSet(crop);
    return crop;
}

std::shared_ptr<CropSet> ImageData::createDefaultCropSet(double ratio, int parent)
{
    return createDefaultCropSet(ratio, parent, -1, ratio >= 1);
}

} // namespace orvella
