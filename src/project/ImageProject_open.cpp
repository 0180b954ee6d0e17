#include "project/ImageProject.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/SaveFileLeftovers.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageFileNames.h"
#include "image/ImageImport.h"
#include "image/ImageRecordFile.h"
#include "lab/OrvelLab.h"
#include "project/CompositeFolderLeftovers.h"
#include "project/ImageProject_internal.h"
#include "project/ImportInstance.h"
#include "project/OrvellaHistory.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectFolderName.h"
#include "project/ProjectGroups.h"
#include "project/ProjectOrders.h"
#include "project/ProjectPreferences.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "templates/CompositeUtils.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

namespace orvella {

namespace {

std::atomic<bool> &showMismatchSwitch()
{
    static std::atomic<bool> show = true;
    return show;
}

const QString ATTRIBUTE_FAILURE = QStringLiteral(" THERE WAS AN ERROR OPENING THE ATTRS OF THE PROJECT IN IMAGEPROJECT ");

} // namespace

void ImageProject::setShowMismatchLabError(bool show)
{
    showMismatchSwitch() = show;
}

bool ImageProject::getShowMismatchLabError()
{
    return showMismatchSwitch();
}

// ---- Creating ----------------------------------------------------------------------------------

std::unique_ptr<ImageProject> ImageProject::createProject(const QString &name)
{
    std::unique_ptr<ImageProject> project(new ImageProject());
    if (!project->create(name))
        return nullptr;
    // This edition is never the production edition.
    project->m_createdWithNorlith = false;
    return project;
}

bool ImageProject::create(const QString &name)
{
    m_projectName = name;
    setProjectFileVersion(CURRENT_PROJECT_FILE_VERSION);
    m_projectId = QString::number(QDateTime::currentMSecsSinceEpoch());
    createBuiltInGroups();

    setLab(AppState::getLab());
    if (m_lab) {
        m_labId = m_lab->getLabID();
        const IoStatus packages = loadPackages();
        if (!packages)
            Console::log(QStringLiteral(" COULD NOT LOAD THE PACKAGES ") + packages.errorMessage());
    }

    const QString folderName = ProjectFolderName::makeFreeFolder(QDateTime::currentDateTime());
    if (folderName.isNull())
        return false;
    m_projectDir = QDir(DataHome::getProjectDirectory()).filePath(folderName);
    OrvellaHistory::addProject(m_projectName, folderName, m_labId, getProjectFileVersion());

    addOrder();
    m_groupRegistry->loadGroups(nullptr);
    m_preferences = std::make_unique<ProjectPreferences>(this);
    if (m_swapLabServices) {
        swapLabServices();
        m_swapLabServices = false;
    }
    return true;
}

// ---- Opening -------------------------------------------------------------------------------------

ImageProject::OpenResult ImageProject::getProject(const QString &projectFolder, TaskbarListener *progress)
{
    return getProject(projectFolder, progress, true);
}

ImageProject::OpenResult ImageProject::getProject(const QString &projectFolder, TaskbarListener *progress,
                                                  bool showMismatch)
{
    const bool previous = showMismatchSwitch().exchange(showMismatch);
    OpenResult result;
    std::unique_ptr<ImageProject> project(new ImageProject());
    bool halted = false;
    IoStatus opened = IoStatus::success();
    try {
        opened = project->openProject(projectFolder, progress, halted);
    } catch (const std::bad_alloc &) {
        showMismatchSwitch() = previous;
        throw;
    } catch (const std::exception &failure) {
        opened = IoStatus::failure(QString::fromLocal8Bit(failure.what()));
    }
    showMismatchSwitch() = previous;
    if (project->m_openingLock && !project->m_openingLock->holder.isEmpty()) {
        result.kind = OpenResult::Kind::Locked;
        result.message = project->m_openingLock->holder;
        return result;
    }
    if (halted) {
        result.kind = OpenResult::Kind::Halted;
        result.message = QString::fromLatin1(HALT_OPEN_PROJECT_TEXT);
        return result;
    }
    if (!opened) {
        Console::log(QStringLiteral(" error loading project ") + opened.errorMessage());
        result.kind = OpenResult::Kind::Failed;
        result.message = opened.errorMessage();
        result.shown = project->m_openingFailureShown;
        return result;
    }
    result.kind = OpenResult::Kind::Opened;
    result.project = std::move(project);
    return result;
}

ImageProject::OpenResult ImageProject::getProjectByID(const QString &projectId, TaskbarListener *progress)
{
    const QDir registry(DataHome::getProjectNameFileDirectory());
    const QDir projects(DataHome::getProjectDirectory());
    const QStringList names = registry.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (progress)
        progress->configProgressTick(static_cast<int>(names.size()));
    int done = 0;
    for (const QString &name : names) {
        if (progress)
            progress->updateProgressTick(++done);
        if (!PathContainment::isSafeName(name))
            continue;
        const QString folder = projects.filePath(name);
        if (!QFileInfo(folder).isDir())
            continue;
        IoResult<std::unique_ptr<pugi::xml_document>> document
            = XmlUtils::getDocument(DataHome::getProjectFile(folder));
        if (!document) {
            Console::log(QStringLiteral("THERE WAS AN ERROR OPENING UP A PROJECT FILE ")
                         + document.errorMessage());
            continue;
        }
        const QString id = XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("project-id"));
        if (!id.isNull() && id == projectId)
            return getProject(folder, progress, false);
    }
    OpenResult none;
    none.kind = OpenResult::Kind::Failed;
    return none;
}

IoStatus ImageProject::openProject(const QString &projectFolder, TaskbarListener *progress, bool &halted)
{
    m_projectDir = projectFolder;
    IoResult<std::unique_ptr<pugi::xml_document>> parsed
        = XmlUtils::getDocument(DataHome::getProjectFile(projectFolder));
    if (!parsed)
        return parsed.status();
    // Nothing is written into the folder (records, proxies, group files, project.xml) before the
    // project holds its lock: a project open in another installation stays as it is.
    m_openingLock = ProjectLock::acquire(projectFolder);
    if (!m_openingLock->holder.isEmpty())
        return IoStatus::failure(QStringLiteral("The project is in use on ") + m_openingLock->holder);
    // What a kill between a save's write and its rename left beside the project file, the lab
    // file and the records.
    for (const QString &folder : {projectFolder, QDir(projectFolder).filePath(QStringLiteral("ImageData"))})
        SaveFileLeftovers::removeIn(folder, {QStringLiteral(".xml"), QStringLiteral("lab")});
    // The groups folder's temporaries are told apart from groups as its files are read
    // (ProjectGroups::loadGroups).
    const pugi::xml_document &document = *parsed.value();
    createBuiltInGroups();
    if (progress)
        progress->initProgressBar();

    readAttributes(document);

    // Every record and order file is read before anything of the project is written, so that an
    // opening that fails leaves the folder as it was, and its message names every file at fault.
    std::vector<std::shared_ptr<ImageData>> records;
    QStringList unreadableRecords;
    QStringList leftOutRecords;
    if (getProjectFileVersion() >= CURRENT_PROJECT_FILE_VERSION)
        unreadableRecords = readImageRecords(progress, records, leftOutRecords);
    const QStringList unreadableOrders = m_orders->unreadableOrderFiles();
    if (!unreadableRecords.isEmpty() || !unreadableOrders.isEmpty())
        return reportUnreadableFiles(unreadableRecords + leftOutRecords, unreadableOrders);

    if (!loadLabFile(progress)) {
        halted = true;
        return IoStatus::failure(QString::fromLatin1(HALT_OPEN_PROJECT_TEXT));
    }

    if (getProjectFileVersion() < CURRENT_PROJECT_FILE_VERSION) {
        const IoStatus converted = convertLegacyImages(document, progress, leftOutRecords);
        if (!converted)
            return converted;
    } else {
        for (const auto &record : records) {
            addImage(record);
            const bool trashed = record->isTrash();
            if (trashed)
                getTrash().addImageNoAlbumOrOrderChecks(record);
            noteRecordWritten(*record, trashed);
        }
    }
    removeSideFileLeftovers();
    // A composite whose first save a kill cut short can never be opened: it goes, and the user
    // hears which.
    const QStringList lost = CompositeFolderLeftovers::removeIn(
        QDir(m_projectDir).filePath(QStringLiteral("Templates")), [this](const QString &id) {
            const std::shared_ptr<ImageData> record = getImageData(id);
            return record ? record->getName() : QString();
        });
    if (!lost.isEmpty())
        UiUtils::showMessageLater(nullptr, CompositeFolderLeftovers::lostText(lost), QStringLiteral("Composite Lost"),
                                  UserDialogs::WARNING_MESSAGE);

    const IoStatus imports = loadImportInstances(document.document_element());
    if (!imports)
        return imports;
    m_groupRegistry->loadGroups(progress);
    const IoStatus composites = loadComposites();
    if (!composites)
        return composites;
    if (m_lab) {
        const IoStatus packages = loadPackages();
        if (!packages)
            return packages;
    }

    if (progress)
        progress->updateProgressText(QStringLiteral("Loading Order..."));
    if (!m_orders->getCurrentOrder()) {
        const IoStatus orders = m_orders->loadOrders();
        if (!orders) {
            UiUtils::showMessageLater(nullptr, orders.errorMessage(), QStringLiteral("Error Loading Order"),
                                      UserDialogs::ERROR_MESSAGE);
            return orders;
        }
    }

    if (m_needsSave || getProjectFileVersion() < CURRENT_PROJECT_FILE_VERSION)
        saveProject();
    if (m_swapLabServices) {
        swapLabServices();
        m_swapLabServices = false;
    }
    checkForNonGeneratedProxys();
    if (!leftOutRecords.isEmpty())
        reportLeftOutRecords(leftOutRecords);
    return IoStatus::success();
}

void ImageProject::removeSideFileLeftovers()
{
    // The proxies and side files are named after their records (the id, or the image's name),
    // which may themselves look like a temporary's name (an image named "Party.backup" in an old
    // project): only names that no record gives go.
    QSet<QString> own;
    const auto note = [&own](const std::vector<std::shared_ptr<ImageData>> &records) {
        for (const std::shared_ptr<ImageData> &record : records) {
            if (!record)
                continue;
            own << record->getID() << record->getImageNameForSavingFiles() << record->getImageNameNoExt()
                << record->getImageNameNoExt() + QStringLiteral("_org_size");
        }
    };
    note(getList());
    note(getTrash().getImageDataList());
    const auto isOwn = [&own](const QString &name) { return own.contains(name); };
    for (const QString &folder : {DataHome::getThumbsDir(m_projectDir),
                                  DataHome::getLowResDir(m_projectDir),
                                  DataHome::getHighResSizeDir(m_projectDir),
                                  DataHome::getEventDir(m_projectDir),
                                  DataHome::getCropSetDir(m_projectDir)})
        SaveFileLeftovers::removeTemporariesIn(folder, isOwn);
}

std::optional<ProjectLock::Attempt> ImageProject::takeOpeningLock()
{
    std::optional<ProjectLock::Attempt> taken = std::move(m_openingLock);
    m_openingLock.reset();
    return taken;
}

void ImageProject::readAttributes(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    const auto value = [&root](const char *tag) { return XmlUtils::getNodeValue(root, QLatin1String(tag)); };

    m_projectName = value("project-name");
    m_projectId = value("project-id");
    m_labId = value("lab-id");
    const QString version = value("project-file-version");
    if (!version.isEmpty()) {
        if (const std::optional<double> parsed = NumberText::toDouble(version))
            setProjectFileVersion(*parsed);
        else
            Console::log(ATTRIBUTE_FAILURE + NumberText::forInputString(version));
    }
    m_createdWithNorlith = value("pidnorlith").compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    const QString orders = value("number-of-orders");
    if (!orders.isNull()) {
        if (const std::optional<int> number = NumberText::toInt(orders, NumberText::Whole::BlanksAround))
            m_orders->setNumberOfOrders(*number);
        else
            Console::log(ATTRIBUTE_FAILURE + NumberText::forInputString(orders));
    }
    const QString current = value("current-order-number");
    if (!current.isNull()) {
        if (const std::optional<int> number = NumberText::toInt(current, NumberText::Whole::BlanksAround))
            m_orders->setCurrentOrderNumber(*number);
        else
            Console::log(ATTRIBUTE_FAILURE + NumberText::forInputString(current));
    }
    const QString check = value("check-resolution");
    if (!check.isEmpty())
        m_checkResolution = NumberText::isTrue(check);

    m_preferences = std::make_unique<ProjectPreferences>(this);
    setCurrentGroup(m_groupRegistry->allImages());
}

namespace {

// What reading one record file gave; made on a reading thread, used in name order afterwards.
struct RecordRead
{
    std::unique_ptr<ImageData> record;
    IoStatus failure = IoStatus::success();
};

RecordRead readRecordFile(const QString &path, const QString &projectFolder, ImageProject *project)
{
    RecordRead read;
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(path);
    if (!document) {
        read.failure = document.status();
        return read;
    }
    IoResult<std::unique_ptr<ImageData>> record
        = ImageRecordFile::fromXml(projectFolder, document.value()->document_element(), project);
    if (!record)
        read.failure = record.status();
    else
        read.record = std::move(record).value();
    return read;
}

// Calls read(index) for every index below count on the machine's cores, in batches that the
// threads take in turn; the calling thread reads too and tells tick how many are done after each
// of its own. The first exception a reader threw is thrown here once all have stopped.
void readInParallel(qsizetype count, const std::function<void(qsizetype)> &read,
                    const std::function<void(qsizetype)> &tick)
{
    constexpr qsizetype kBatch = 32;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&](bool ticking) {
        try {
            for (qsizetype first = next.fetch_add(kBatch); first < count && !failed;
                 first = next.fetch_add(kBatch)) {
                const qsizetype end = std::min(count, first + kBatch);
                for (qsizetype index = first; index < end; ++index) {
                    read(index);
                    const qsizetype total = done.fetch_add(1) + 1;
                    if (ticking)
                        tick(total);
                }
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
    };
    const qsizetype batches = (count + kBatch - 1) / kBatch;
    const int helpers
        = static_cast<int>(std::min<qsizetype>(std::max(0, QThread::idealThreadCount() - 1), batches - 1));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(std::max(0, helpers)));
    for (int helper = 0; helper < helpers; ++helper)
        threads.emplace_back(work, false);
    work(true);
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    tick(count);
}

} // namespace

QStringList ImageProject::readImageRecords(TaskbarListener *progress,
                                           std::vector<std::shared_ptr<ImageData>> &records,
                                           QStringList &leftOut)
{
    const QDir folder(DataHome::getImageDataDir(m_projectDir));
    // Listed without QDir's sort, then sorted as plain text (the order QDir::Name gives): several
    // times quicker over ten thousand records.
    QStringList names;
    QDirIterator entries(folder.path(), QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    if (progress) {
        progress->configProgressTick(static_cast<int>(names.size()));
        progress->updateProgressText(QStringLiteral("Loading Images..."));
    }
    // Reading and parsing is most of an opening's time, and each record stands alone: they are
    // read on every core, then taken in name order here.
    std::vector<RecordRead> read(static_cast<std::size_t>(names.size()));
    qsizetype shown = 0;
    readInParallel(
        names.size(),
        [&](qsizetype index) {
            read[static_cast<std::size_t>(index)]
                = readRecordFile(folder.filePath(names.at(index)), m_projectDir, this);
        },
        [&](qsizetype done) {
            if (progress && done > shown)
                progress->updateProgressTick(static_cast<int>(done));
            shown = std::max(shown, done);
        });

    QStringList unreadable;
    records.reserve(read.size());
    for (std::size_t index = 0; index < read.size(); ++index) {
        const QString &name = names.at(static_cast<qsizetype>(index));
        RecordRead &each = read[index];
        if (each.record && !each.record->fileNames().hasFileNames()) {
            Console::log(QStringLiteral(" SKIPPED AN IMAGE RECORD WHOSE ID IS NOT SAFE: ") + name);
            leftOut.append(name);
        } else if (each.record) {
            records.push_back(std::shared_ptr<ImageData>(std::move(each.record)));
        } else {
            Console::log(QStringLiteral("MALFORMED IMAGE DATA XML FILE! COULDN'T LOAD FILE: ") + name);
            Console::log(each.failure.errorMessage());
            unreadable.append(name);
        }
    }
    return unreadable;
}

IoStatus ImageProject::reportUnreadableFiles(const QStringList &records, const QStringList &orders)
{
    QString text;
    if (!records.isEmpty())
        text += QStringLiteral("These image records of the project could not be read:\n") + records.join(QLatin1Char('\n'));
    if (!orders.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("There was an error loading your order: \n") + orders.join(QLatin1Char('\n'));
    }
    UiUtils::showMessageLater(nullptr, text, QStringLiteral("Unable to open project"), UserDialogs::ERROR_MESSAGE);
    m_openingFailureShown = true;
    return IoStatus::failure(text);
}

void ImageProject::reportLeftOutRecords(const QStringList &leftOut)
{
    UiUtils::showMessageLater(nullptr,
                              QStringLiteral("<html>These image records of the project could not be read and were "
                                             "left out:<br><br>")
                                  + leftOut.join(QStringLiteral("<br>")).toHtmlEscaped(),
                              QStringLiteral("Images Not Loaded"), UserDialogs::WARNING_MESSAGE);
}

IoStatus ImageProject::convertLegacyImages(const pugi::xml_document &document, TaskbarListener *progress,
                                           QStringList &leftOut)
{
    const pugi::xml_node root = document.document_element();
    std::vector<pugi::xml_node> elements;
    for (const pugi::xml_node &element : root.children("image-data"))
        elements.push_back(element);
    if (progress) {
        progress->configProgressTick(static_cast<int>(elements.size()));
        progress->updateProgressText(QStringLiteral("Loading Images..."));
    }
    const QDir lowRes(DataHome::getLowResDir(m_projectDir));
    QString locatedFolder;
    bool cancelRemaining = false;
    int done = 0;
    for (const pugi::xml_node &element : elements) {
        const auto value = [&element](const char *tag) { return XmlUtils::getNodeValue(element, QLatin1String(tag)); };
        const QString name = value("image-name");
        const QString id = value("image-id");
        const QString original = value("image-original-file");
        const bool trashed = QString::fromUtf8(element.attribute("trash").value())
                                 .compare(QLatin1String("true"), Qt::CaseInsensitive)
                             == 0;
        const qint64 importId
            = NumberText::toLong(value("image-import-id"), NumberText::Whole::BlanksAround).value_or(0);
        // Below 1.3 the name is the record's identifier and names its files.
        if (!ImageFileNames::isFileNameIdentifier(name)) {
            Console::log(QStringLiteral(" SKIPPED AN IMAGE RECORD WHOSE NAME IS NOT SAFE: ") + name);
            leftOut.append(name);
            if (progress)
                progress->updateProgressTick(++done);
            continue;
        }

        std::shared_ptr<ImageData> record;
        if (PathContainment::isSafeName(name) && QFileInfo::exists(lowRes.filePath(name))) {
            record = ImageRecordFile::fromLegacyProxiesByName(m_projectDir, name, importId, this);
        } else if (PathContainment::isSafeName(id) && QFileInfo::exists(lowRes.filePath(id))) {
            IoResult<std::unique_ptr<ImageData>> read
                = ImageRecordFile::fromLegacyElement(m_projectDir, name, importId, id, element, this);
            if (!read)
                return read.status();
            record = std::move(read).value();
        } else {
            QString file = original;
            const QString originalName = QFileInfo(original).fileName();
            if (!QFileInfo(file).isFile() && !locatedFolder.isEmpty() && PathContainment::isSafeName(originalName))
                file = QDir(locatedFolder).filePath(originalName);
            if (!QFileInfo(file).isFile() && !cancelRemaining) {
                Console::log(QStringLiteral("MISSING FILE: ") + original + QStringLiteral("\n")
                             + QStringLiteral("CAN'T FIND ORIGINAL FILE TO ADD TO IMPORT QUEUE"));
                file = locateLegacyOriginal(original, name, locatedFolder, cancelRemaining);
            }
            if (!file.isEmpty() && QFileInfo(file).isFile()) {
                record = ImageImport::fromImportedFile(m_projectDir, name, file, importId, this);
                queueLegacyOriginal(record, file);
            } else {
                // Still missing: the record is kept without proxies.
                record = std::make_shared<ImageData>(m_projectDir, name, original, importId, this);
            }
        }
        record->setTrash(trashed);
        if (record->saveData(trashed))
            noteRecordWritten(*record, trashed);
        addImage(record);
        if (trashed)
            getTrash().addImageNoAlbumOrOrderChecks(record);
        if (progress)
            progress->updateProgressTick(++done);
    }
    return IoStatus::success();
}

IoStatus ImageProject::loadComposites()
{
    IoResult<std::vector<std::shared_ptr<ImageData>>> composites = CompositeUtils::getSavedCompositeImageDatas(*this);
    if (!composites)
        return composites.status();
    for (const auto &record : composites.value())
        record->setIsCompositeImage(true);
    return IoStatus::success();
}

} // namespace orvella
