/*
 * Holds a project together by handing nearly every call to one of its parts: saving, records,
 * imports, orders, groups and the lab binding. The parts are built with references to the project
 * and partly to each other, so the order in which they are made and shut down matters. Adding an
 * image is the flow that crosses several of them: it goes to the records, the built-in groups, a
 * running importer and the ranking groups. The path methods derive locations from the project
 * folder, and several create the folder they name.
 */
#include "project/ImageProject.h"

#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/settings/ImagePreferences.h"
#include "image/ImageData.h"
#include "image/ImportedFileFacts.h"
#include "lab/ProductGroup.h"
#include "order/Order.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectGroups.h"
#include "project/ProjectImports.h"
#include "project/ProjectLabBinding.h"
#include "project/ProjectLink.h"
#include "project/ProjectOrders.h"
#include "project/ProjectPreferences.h"
#include "project/ProjectRecords.h"
#include "project/ProjectSaving.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>


namespace orvella {

ImageProject::ImageGroupListChanged::~ImageGroupListChanged() = default;
ImageProject::OrderListener::~OrderListener() = default;

namespace {

// A new image is unranked: it belongs to the rank that starts with every image, unless a ranking
// group holds it already.
void offerToRankingGroups(const ProjectGroups &groups,
                          ProjectSaving &saving,
                          const std::shared_ptr<ImageData> &image)
{
    const std::vector<std::shared_ptr<RankedImageGroup>> ranking = groups.getRankedImageGroups();
    // All ranking groups are searched before any is changed; adding during the same pass could put
    // an image into the maybe group although a later group already ranks it.
    for (const auto &ranked : ranking) {
        if (ranked->contains(image))
            return;
    }
    for (const auto &ranked : ranking) {
        if (!ranked->isMaybeGroup())
            continue;
        // Passes false even when addImage was asked to notify. The group's membership has changed,
        // so its file is written, or the writing deferred, right after.
        ranked->addImage(image, false);
        saving.writeGroupFileOrDefer(*ranked);
    }
}

} // namespace

ImageProject::ImageProject()
    : ImageProject(QString(), 1.0)
{}

// Saving comes first because records and groups take a reference to it, and groups come after
// records and imports for the same reason. C++ initialises members in the order the class declares
// them, so the declarations must keep this order too. Each part receives a project still under
// construction, so its constructor must not call back into project methods that use a part not yet
// made.
ImageProject::ImageProject(const QString &projectDir, double projectFileVersion, Groups groups)
    : m_saving(std::make_unique<ProjectSaving>(*this))
    , m_projectDir(projectDir)
    , m_records(std::make_unique<ProjectRecords>(*this, *m_saving, projectFileVersion))
    , m_imports(std::make_unique<ProjectImports>(*this, *m_records))
    , m_orders(std::make_unique<ProjectOrders>(*this))
    , m_groupRegistry(std::make_unique<ProjectGroups>(*this, *m_records, *m_imports, *m_saving))
    , m_labBinding(std::make_unique<ProjectLabBinding>(*this))
{
    // Done in the body, when all the parts exist. A project made without the built-in groups may
    // have no all-images, ungrouped or trash group, which is why the methods below test those
    // pointers for null.
    if (groups == Groups::BuiltIn)
        m_groupRegistry->createBuiltInGroups();
}

// The order is the point here: cut the records' way back, end the threads that use groups and
// records, finish the saving, then drop listeners. Only after that are the members themselves
// destroyed.
ImageProject::~ImageProject()
{
    // Records outlive the project in views and workers: from here on they reach it no more.
    m_records->getProjectLink()->detach();
    // The background generator and its proxy checks use the groups and the records: they end
    // (between two steps) and are joined before anything goes; the user hears nothing of it.
    m_imports->endImporter(false);
    // Trash workers change the other groups and ask for saves: they end first.
    if (TrashGroup *trash = m_groupRegistry->trash())
        trash->finishWorkers();
    // Comes after the trash workers have ended, so the saves they asked for are already known when
    // saving is finished.
    m_saving->finish();
    // Groups point back at the project and at each other; their listeners go first.
    m_groupRegistry->unregisterListeners();
}

// ---- Images ----------------------------------------------------------------------------------

void ImageProject::addImage(const std::shared_ptr<ImageData> &image)
{
    addImage(image, true);
}

// The record is filed before any group gets the image, so whoever hears of the addition from a
// group comes after the filing. The notify flag reaches the all-images and ungrouped groups only.
// A null image is ignored.
void ImageProject::addImage(const std::shared_ptr<ImageData> &image, bool notify)
{
    if (!image)
        return;
    m_records->fileRecord(image);
    if (ImageGroup *allImages = m_groupRegistry->allImages())
        allImages->addImage(image, notify);
    if (UnGroupedImageGroup *ungrouped = m_groupRegistry->ungrouped())
        ungrouped->addImage(image, notify);
    // Concerns only an importer that is running now; with none the pointer is null and the step is
    // skipped.
    if (PassiveImageImporter *importer = m_imports->getRunningImageImporter())
        importer->clearFirstImageFlag();
    offerToRankingGroups(*m_groupRegistry, *m_saving, image);
}

// Goes straight to the records and does not call the trash group here, unlike trashImage. A null
// image is ignored.
void ImageProject::removeImage(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return;
    m_records->removeRecord(image);
}

void ImageProject::trashImage(const std::shared_ptr<ImageData> &image)
{
    // Without a trash group the call does nothing, and the caller is not told.
    if (TrashGroup *trash = m_groupRegistry->trash())
        trash->addImageT(image);
}

std::shared_ptr<ImageData> ImageProject::getImageData(const QString &key) const
{
    return m_records->getImageData(key);
}

QStringList ImageProject::getAllImageNames() const
{
    return m_records->getAllImageNames();
}

// Returns the images of the all-images group as a list of the caller's own, or an empty list when
// the project has no such group.
std::vector<std::shared_ptr<ImageData>> ImageProject::getList() const
{
    ImageGroup *allImages = m_groupRegistry->allImages();
    if (!allImages)
        return {};
    std::vector<std::shared_ptr<ImageData>> list = allImages->getImageDataList();
    // Null entries are taken out of the returned list only, so callers can use each element
    // without testing it.
    std::erase(list, nullptr);
    return list;
}

std::vector<std::shared_ptr<ImageData>> ImageProject::getImagesInOrder() const
{
    return m_records->getImagesInOrder();
}

std::vector<std::shared_ptr<ImageData>> ImageProject::getTrashed(bool trashed) const
{
    return m_records->getTrashed(trashed);
}

// ---- Import and proxies ----------------------------------------------------------------------

PassiveImageImporter *ImageProject::getImageImporter()
{
    return m_imports->getImageImporter();
}

PassiveImageImporter *ImageProject::getRunningImageImporter() const
{
    return m_imports->getRunningImageImporter();
}

bool ImageProject::isImporting() const
{
    return m_imports->isImporting();
}

// Fills in the defaults: the image is named after its file, "/shoot/IMG_01.jpg" becoming
// "IMG_01.jpg", and is not loaded at once.
ImageResult<std::shared_ptr<ImageData>> ImageProject::importImage(const QString &originalFile,
                                                                  qint64 importTimeStamp)
{
    return importImage(originalFile, QFileInfo(originalFile).fileName(), importTimeStamp, false);
}

ImageResult<std::shared_ptr<ImageData>> ImageProject::importImage(const QString &originalFile,
                                                                  const QString &name,
                                                                  qint64 importTimeStamp,
                                                                  bool loadNow)
{
    // The file's facts are read here, on the caller's thread, before the import starts. A caller
    // that has read them already uses the overload below and spares a second reading.
    return importImage(originalFile, name, importTimeStamp, loadNow, ImportedFileFacts::read(originalFile));
}

ImageResult<std::shared_ptr<ImageData>> ImageProject::importImage(const QString &originalFile,
                                                                  const QString &name,
                                                                  qint64 importTimeStamp,
                                                                  bool loadNow,
                                                                  const ImportedFileFacts &facts)
{
    return m_imports->importImage(originalFile, name, importTimeStamp, loadNow, facts);
}

bool ImageProject::loadImageNow(ImageData &image)
{
    // The hold is a temporary that lives until the end of the full expression, so it covers the
    // whole load and is gone when the method returns.
    return ProjectImports::ImporterHold(*this).loadImageNow(image);
}

bool ImageProject::attemptResumeImport()
{
    return m_imports->attemptResumeImport();
}

void ImageProject::showPassiveImporter()
{
    m_imports->showPassiveImporter();
}

void ImageProject::terminateImport()
{
    // True where the destructor passes false: there the importer ends without the user hearing of
    // it.
    m_imports->endImporter(true);
}

void ImageProject::checkForNonGeneratedProxys()
{
    m_imports->checkForNonGeneratedProxys();
}

void ImageProject::updateProxyImages(const std::vector<std::shared_ptr<ImageData>> &records)
{
    m_imports->updateProxyImages(records);
}

void ImageProject::completeImport(const std::vector<std::shared_ptr<ImageData>> &records)
{
    m_imports->completeImport(records);
}

std::vector<std::shared_ptr<ImageData>>
ImageProject::attemptFindLostImages(const std::vector<std::shared_ptr<ImageData>> &records)
{
    return m_imports->attemptFindLostImages(records);
}

// The list is handed out by reference, so it must not be used after the project is gone, and a
// loop over it must not add instances; copy it first for that.
const std::vector<std::shared_ptr<ImportInstance>> &ImageProject::getImportInstances() const
{
    return m_imports->getImportInstances();
}

void ImageProject::addImportInstance(const std::shared_ptr<ImportInstance> &instance)
{
    m_imports->addImportInstance(instance);
}

IoStatus ImageProject::loadImportInstances(const pugi::xml_node &root)
{
    return m_imports->loadImportInstances(root);
}

// ---- Lab, packages and print sizes -------------------------------------------------------------

void ImageProject::setLab(std::shared_ptr<OrvelLab> lab)
{
    m_labBinding->setLab(std::move(lab));
}

std::shared_ptr<OrvelLab> ImageProject::getLab() const
{
    return m_labBinding->getLab();
}

const QString &ImageProject::getLabID() const
{
    return m_labBinding->getLabID();
}

bool ImageProject::loadLabFile(TaskbarListener *progress)
{
    return m_labBinding->loadLabFile(progress);
}

bool ImageProject::checkLabID()
{
    return m_labBinding->checkLabID();
}

void ImageProject::addPackage(const std::shared_ptr<Package> &package)
{
    m_labBinding->addPackage(package);
}

void ImageProject::clearPackages()
{
    m_labBinding->clearPackages();
}

std::shared_ptr<Package> ImageProject::getPackage(const QString &id) const
{
    return m_labBinding->getPackage(id);
}

std::vector<std::shared_ptr<Package>> ImageProject::getPackages() const
{
    return m_labBinding->getPackages();
}

void ImageProject::setPackages(std::vector<std::shared_ptr<Package>> packages)
{
    m_labBinding->setPackages(std::move(packages));
}

IoStatus ImageProject::loadPackages()
{
    return m_labBinding->loadPackages();
}

std::vector<std::shared_ptr<ImageSize>> ImageProject::getAvailablePrintSizes(bool offeredOnly)
{
    // Asks for the group of all products, so the sizes are not narrowed to one product group.
    return getAvailablePrintSizes(offeredOnly, ProductGroup::getAllProductsGroup());
}

std::vector<std::shared_ptr<ImageSize>> ImageProject::getAvailablePrintSizes(bool offeredOnly,
                                                                             const ProductGroup &group)
{
    return m_labBinding->getAvailablePrintSizes(offeredOnly, group);
}

// ---- Paths -------------------------------------------------------------------------------------

QString ImageProject::getGroupDir() const
{
    // Although const, this touches the disk: the folder is created when missing, so callers can
    // write into it directly.
    return FileUtils::makeDirExist(m_projectDir + QStringLiteral("/groups"));
}

// Turns a group's name into the path of its file. The converted name is checked once more, and a
// name that still fails gives a null string, which callers must test for before opening anything.
// The check precedes getGroupDir, so a refused name does not create the folder.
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
    // Lies in the same folder as the group files, so code that lists that folder meets this file
    // as well.
    return getGroupDir() + QStringLiteral("/LastAccessedGroup");
}

QString ImageProject::getOrderFile(int number) const
{
    // Only the folder is created, not the file. In the project folder "/jobs/spring", number 3
    // gives "/jobs/spring/order3.xml".
    FileUtils::makeDirExist(m_projectDir);
    return m_projectDir + QStringLiteral("/order") + QString::number(number) + QStringLiteral(".xml");
}

QString ImageProject::getLabFile() const
{
    // Only builds the path; unlike the neighbouring methods it creates no folder.
    return m_projectDir + QStringLiteral("/lab");
}

QString ImageProject::getProjectLayoutPath() const
{
    return FileUtils::makeDirExist(m_projectDir + QStringLiteral("/layouts"));
}

QStringList ImageProject::getProjectLayouts() const
{
    // Asking for the path creates the folder, so a project without layouts gives an empty list.
    // Subfolders are left out, and the files come as paths sorted by name.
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
    // The id is made on the first request and remembered, so this getter can change the project
    // and cause a save.
    bool created = false;
    {
        // Test and assignment share one lock, so two threads asking for the first time cannot each
        // make an id. The id is the current time in milliseconds, written as digits.
        std::lock_guard lock(m_saving->getProjectLock());
        if (m_projectId.isEmpty()) {
            m_projectId = QString::number(QDateTime::currentMSecsSinceEpoch());
            created = true;
        }
    }
    // Saved after the lock is released, so it is not held during the writing, and only by the call
    // that made the id.
    if (created)
        saveProjectXmlFile();
    return m_projectId;
}

double ImageProject::getProjectFileVersion() const
{
    // The version lives in the link through which records reach the project, not in the project
    // itself.
    return m_records->getProjectLink()->getProjectFileVersion();
}

void ImageProject::setProjectFileVersion(double version)
{
    m_records->getProjectLink()->setProjectFileVersion(version);
}

bool ImageProject::checkRes() const
{
    // Both must agree: the project's own flag and the user's preference. The preference is asked
    // anew on each call while the flag is set, so a change takes effect at once.
    return m_checkResolution && ImagePreferences::getCheckRes();
}

// ---- Orders ----------------------------------------------------------------------------------

void ImageProject::addOrder(std::unique_ptr<Order> order)
{
    // Ownership passes to the orders part; the caller must not count on its own pointer
    // afterwards.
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

// The vector belongs to the caller, but the orders in it stay owned by the project, so the
// pointers must not be deleted or kept beyond it.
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

void ImageProject::addOrderChangedListener(OrderListener *listener)
{
    // The listener is a raw pointer, so its destruction goes unnoticed here; it must be taken off
    // with removeOrderChangedListener before it goes.
    m_orders->addOrderChangedListener(listener);
}

void ImageProject::removeOrderChangedListener(OrderListener *listener)
{
    m_orders->removeOrderChangedListener(listener);
}

} // namespace orvella
