#include "project/ImageProject.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/XmlUtils.h"
#include "base/settings/ImagePreferences.h"
#include "image/ImageData.h"
#include "order/Order.h"
#include "project/ImageProject_internal.h"
#include "project/ImportInstance.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectGroups.h"
#include "project/ProjectOrders.h"
#include "project/ProjectLink.h"
#include "project/ProjectPreferences.h"
#include "project/SaveImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

ImageProject::ImageGroupListChanged::~ImageGroupListChanged() = default;
ImageProject::OrderListener::~OrderListener() = default;

ImageProject::ImageProject()
    : m_projectLink(std::make_shared<ProjectLink>(this, 1.0))
    , m_orders(std::make_unique<ProjectOrders>(*this))
    , m_groupRegistry(std::make_unique<ProjectGroups>(*this))
{}

ImageProject::ImageProject(const QString &projectDir, double projectFileVersion)
    : m_projectLink(std::make_shared<ProjectLink>(this, projectFileVersion))
    , m_projectDir(projectDir)
    , m_orders(std::make_unique<ProjectOrders>(*this))
    , m_groupRegistry(std::make_unique<ProjectGroups>(*this))
{}

ImageProject::~ImageProject()
{
    // Records outlive the project in views and workers: from here on they reach it no more.
    m_projectLink->detach();
    // The background generator and its proxy checks use the groups and the records: they end
    // (between two steps) and are joined before anything goes.
    stopImageImporter();
    // Trash workers change the other groups and ask for saves: they end first.
    if (TrashGroup *trash = m_groupRegistry->trash())
        trash->finishWorkers();
    waitForSaves();
    if (m_saveThread)
        m_saveThread->join();
    // Groups point back at the project and at each other; their listeners go first.
    m_groupRegistry->unregisterListeners();
}

// ---- Images ----------------------------------------------------------------------------------

QString ImageProject::recordKey(const ImageData &image)
{
    const QString id = image.getID();
    return id == QLatin1String("-1") ? image.getName() : id;
}

void ImageProject::fileRecord(const std::shared_ptr<ImageData> &image)
{
    std::lock_guard lock(m_tableMutex);
    m_imagesInOrder.push_back(image);
    m_images.insert(recordKey(*image), image);
}

void ImageProject::addImage(const std::shared_ptr<ImageData> &image)
{
    addImage(image, true);
}

void ImageProject::addImage(const std::shared_ptr<ImageData> &image, bool notify)
{
    if (!image)
        return;
    fileRecord(image);
    if (ImageGroup *allImages = m_groupRegistry->allImages())
        allImages->addImage(image, notify);
    if (UnGroupedImageGroup *ungrouped = m_groupRegistry->ungrouped())
        ungrouped->addImage(image, notify);
    if (PassiveImageImporter *importer = getRunningImageImporter())
        importer->clearFirstImageFlag();
    offerToRankingGroups(image);
}

void ImageProject::offerToRankingGroups(const std::shared_ptr<ImageData> &image)
{
    // A new image is unranked: it belongs to the rank that starts with every image, unless a
    // ranking group holds it already.
    for (const auto &ranked : m_groupRegistry->getRankedImageGroups()) {
        if (ranked->contains(image))
            return;
    }
    for (const auto &ranked : m_groupRegistry->getRankedImageGroups()) {
        if (!ranked->isMaybeGroup())
            continue;
        ranked->addImage(image, false);
        writeGroupFileOrDefer(*ranked);
    }
}

void ImageProject::removeImage(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return;
    std::lock_guard projectLock(m_projectLock);
    std::lock_guard lock(m_tableMutex);
    std::erase(m_imagesInOrder, image);
    const QString key = recordKey(*image);
    const auto found = m_images.constFind(key);
    if (found != m_images.constEnd() && found.value() == image)
        m_images.erase(found);
    m_writtenTrashState.remove(image.get());
}

void ImageProject::trashImage(const std::shared_ptr<ImageData> &image)
{
    if (TrashGroup *trash = m_groupRegistry->trash())
        trash->addImageT(image);
}

std::shared_ptr<ImageData> ImageProject::getImageData(const QString &key) const
{
    std::lock_guard lock(m_tableMutex);
    return m_images.value(key);
}

QStringList ImageProject::getAllImageNames() const
{
    std::lock_guard lock(m_tableMutex);
    // In the order the records were filed, so every walk over the project sees the same order.
    QStringList keys;
    keys.reserve(m_images.size());
    QSet<QString> listed;
    for (const std::shared_ptr<ImageData> &image : m_imagesInOrder) {
        const QString key = recordKey(*image);
        if (m_images.value(key) == image && !listed.contains(key)) {
            listed.insert(key);
            keys.append(key);
        }
    }
    return keys;
}

std::vector<std::shared_ptr<ImageData>> ImageProject::getList() const
{
    ImageGroup *allImages = m_groupRegistry->allImages();
    if (!allImages)
        return {};
    std::vector<std::shared_ptr<ImageData>> list = allImages->getImageDataList();
    std::erase(list, nullptr);
    return list;
}

std::vector<std::shared_ptr<ImageData>> ImageProject::getTrashed(bool trashed) const
{
    std::vector<std::shared_ptr<ImageData>> result;
    std::lock_guard lock(m_tableMutex);
    for (const auto &image : m_imagesInOrder) {
        if (image->isTrash() == trashed)
            result.push_back(image);
    }
    return result;
}

std::vector<std::shared_ptr<ImageData>> ImageProject::getImagesInOrder() const
{
    std::lock_guard lock(m_tableMutex);
    return m_imagesInOrder;
}

// ---- Import records ----------------------------------------------------------------------------

void ImageProject::addImportInstance(const std::shared_ptr<ImportInstance> &instance)
{
    if (instance)
        m_importInstances.push_back(instance);
}

IoStatus ImageProject::loadImportInstances(const pugi::xml_node &root)
{
    for (const pugi::xml_node &element : root.children("import-instance")) {
        auto instance = std::make_shared<ImportInstance>(element);
        if (!instance->ok())
            return IoStatus::failure(NumberText::forInputString(XmlUtils::getNodeValue(element, QStringLiteral("time-stamp"))));
        m_importInstances.push_back(instance);
    }
    return IoStatus::success();
}

// ---- Paths -------------------------------------------------------------------------------------

QString ImageProject::getProjectFolderName() const
{
    return QFileInfo(m_projectDir).fileName();
}

QString ImageProject::getGroupDir() const
{
    return FileUtils::makeDirExist(m_projectDir + QStringLiteral("/groups"));
}

QString ImageProject::getGroupFile(const QString &groupName) const
{
    const QString safe = ImageGroup::safeFileName(groupName);
    if (!PathContainment::isSafeName(safe))
        return QString();
    return getGroupDir() + QLatin1Char('/') + safe;
}

QString ImageProject::getGroupFile(const ImageGroup &group) const
{
    return getGroupFile(group.getGroupName());
}

QString ImageProject::getLastAccessedGroupFile() const
{
    return getGroupDir() + QStringLiteral("/LastAccessedGroup");
}

QString ImageProject::getOrderFile(int number) const
{
    FileUtils::makeDirExist(m_projectDir);
    return m_projectDir + QStringLiteral("/order") + QString::number(number) + QStringLiteral(".xml");
}

QString ImageProject::getLabFile() const
{
    return m_projectDir + QStringLiteral("/lab");
}

QString ImageProject::getProjectLayoutPath() const
{
    return FileUtils::makeDirExist(m_projectDir + QStringLiteral("/layouts"));
}

QStringList ImageProject::getProjectLayouts() const
{
    const QDir folder(getProjectLayoutPath());
    QStringList files;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

QString ImageProject::getProjectTemplatePath() const
{
    return FileUtils::makeDirExist(m_projectDir + QStringLiteral("/templates"));
}

// ---- Getters -----------------------------------------------------------------------------------

QString ImageProject::getProjectID()
{
    bool created = false;
    {
        std::lock_guard lock(m_projectLock);
        if (m_projectId.isEmpty()) {
            m_projectId = QString::number(QDateTime::currentMSecsSinceEpoch());
            created = true;
        }
    }
    if (created)
        saveProjectXmlFile();
    return m_projectId;
}

double ImageProject::getProjectFileVersion() const
{
    return m_projectLink->getProjectFileVersion();
}

void ImageProject::setProjectFileVersion(double version)
{
    m_projectLink->setProjectFileVersion(version);
}

bool ImageProject::checkRes() const
{
    return m_checkResolution && ImagePreferences::getCheckRes();
}

// ---- Orders ----------------------------------------------------------------------------------

void ImageProject::addOrder(std::unique_ptr<Order> order)
{
    m_orders->addOrder(std::move(order));
}

void ImageProject::addOrder(const QString &name)
{
    m_orders->addOrder(name);
}

void ImageProject::addOrder()
{
    m_orders->addOrder();
}

Order *ImageProject::getOrder(const QString &name)
{
    return m_orders->getOrder(name);
}

Order *ImageProject::getCurrentOrder() const
{
    return m_orders->getCurrentOrder();
}

void ImageProject::setCurrentOrder(Order *order)
{
    m_orders->setCurrentOrder(order);
}

std::vector<Order *> ImageProject::getAllOrders() const
{
    return m_orders->getAllOrders();
}

int ImageProject::getNumberOfOrders() const
{
    return m_orders->getNumberOfOrders();
}

int ImageProject::getCurrentOrderNumber() const
{
    return m_orders->getCurrentOrderNumber();
}

void ImageProject::orderChanged()
{
    m_orders->orderChanged();
}

void ImageProject::orderChanged(Order &order)
{
    m_orders->orderChanged(order);
}

IoStatus ImageProject::saveOrder(const pugi::xml_document &document)
{
    return m_orders->saveOrder(document);
}

IoStatus ImageProject::saveOrder(const pugi::xml_document &document, const QString &file)
{
    return m_orders->saveOrder(document, file);
}

void ImageProject::removeAllCropSetsOrders(const CropSet &crop, const ImageData &image)
{
    m_orders->removeAllCropSetsOrders(crop, image);
}

QMap<QString, int> ImageProject::getCropOrdersInAllOrders(const CropSet &crop, const ImageData &image) const
{
    return m_orders->getCropOrdersInAllOrders(crop, image);
}

std::map<int, Order *> ImageProject::getOrdersHoldingCropSet(const CropSet &crop,
                                                             const ImageData &image) const
{
    return m_orders->getOrdersHoldingCropSet(crop, image);
}

void ImageProject::addOrderChangedListener(OrderListener *listener)
{
    m_orders->addOrderChangedListener(listener);
}

void ImageProject::removeOrderChangedListener(OrderListener *listener)
{
    m_orders->removeOrderChangedListener(listener);
}

} // namespace orvella
