/*
 * Turns image files into project records from their headers and leaves the decoding to one
 * background importer, which is made on first demand. New imports, proxy checks and the conversion
 * of old projects feed that same importer, and originals that have gone missing are asked for in a
 * dialog before they are queued. The importer pointer and the count of loads running through
 * ImporterHold are guarded by a single mutex. Shutdown relies on this: endImporter() joins the
 * importer's threads, waits for the count to reach zero, and then takes the pointer away.
 */
#include "project/ProjectImports.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ViewerPreferences.h"
#include "image/DecodeBudget.h"
#include "image/ImageData.h"
#include "image/ImageFileNames.h"
#include "image/ImageImport.h"
#include "image/ImageProxies.h"
#include "image/ImageRecordFile.h"
#include "image/ImageUtils.h"
#include "image/ImportedFileFacts.h"
#include "project/ImageProject.h"
#include "project/ImportDialogs.h"
#include "project/ImportInstance.h"
#include "project/LocateImageQuestion.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectRecords.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>

namespace orvella {

namespace {

// Guards making a project's generator, which the import thread, the proxy check and the
// conversion of old projects may ask for at once.
std::mutex &importerCreation()
{
    // A function-local static is initialised once even if threads race to it. The mutex is shared
    // by the whole process and is not recursive, so code that holds it must not call
    // getImageImporter() or getRunningImageImporter().
    static std::mutex mutex;
    return mutex;
}

// The words of the project's cancel question in the locate dialog.
class LocateImageText final : public LocateCancelDialogText
{
public:
    int getContinueIndex() const override { return 0; }
    int getInitialIndex() const override { return 0; }
    QString getMessage() const override
    {
        return QStringLiteral(
            "Are you sure you want to cancel?\nNot loading one or more images could cause problems "
            "when running\nthe program. You will be able to use the images to a very limited\n"
            "degree (for grouping and viewing of thumbnailed images), but\nanything beyond will "
            "either not function correctly, or will have\nthe image represented by a replacement.");
    }
    QStringList getOptions() const override
    {
        // The positions matter: the two indexes above point to entry 0, and kCancelRemaining is
        // entry 2 of this list. Reordering the options means changing those numbers as well.
        return {QStringLiteral("Continue without skipping"),
                QStringLiteral("Don't load current image"),
                QStringLiteral("Cancel remaining images")};
    }
    QString getTitle() const override { return QStringLiteral("Cancel Import?"); }
};

// The project's answer that ends the search for the remaining images.
constexpr int kCancelRemaining = 2;

// The locate dialog's answer; a dialog that could not be shown ends the search.
LocateImageQuestion::Answer
askForOriginal(const QString &original, const std::shared_ptr<ImageData> &image, const QImage &thumbnail)
{
    static const LocateImageText text;
    // With no answer both paths are empty and the choice is 2, so a loop over many images stops
    // asking instead of failing once for each image.
    return LocateImageQuestion::askAndWait(original, image, thumbnail, &text)
        .value_or(LocateImageQuestion::Answer{QString(), QString(), kCancelRemaining});
}

void relink(ImageData &image, const QString &file)
{
    // Held across both the change and the save, so that a thread taking the same lock cannot come
    // between the new path and the record's file being written.
    QMutexLocker lock(&image.getLock());
    image.setOriginalImage(file);
    image.saveData();
}

} // namespace

ProjectImports::ProjectImports(ImageProject &project, ProjectRecords &records)
    : m_project(project)
    , m_records(records)
{}

// Defined here, where PassiveImageImporter is a complete type, as deleting it through the
// unique_ptr requires.
ProjectImports::~ProjectImports() = default;

// ---- Import and proxies ------------------------------------------------------------------------

PassiveImageImporter *ProjectImports::getRunningImageImporter() const
{
    // Gives null when no importer has been made or when endImporter() has taken it away. The lock
    // covers just the read: the raw pointer does not keep the importer alive, which is what
    // ImporterHold is for.
    std::lock_guard lock(importerCreation());
    return m_importer.get();
}

PassiveImageImporter *ProjectImports::getImageImporter()
{
    // The test and the creation share one lock, so two threads cannot each make an importer, and
    // it has been started before another thread can get hold of it. A call after endImporter() has
    // finished would make a new one.
    std::lock_guard lock(importerCreation());
    if (!m_importer) {
        m_importer = std::make_unique<PassiveImageImporter>(&m_project);
        m_importer->start();
    }
    return m_importer.get();
}

ImageResult<std::shared_ptr<ImageData>> ProjectImports::importImage(const QString &originalFile,
                                                                    const QString &name,
                                                                    qint64 importTimeStamp,
                                                                    bool loadNow,
                                                                    const ImportedFileFacts &facts)
{
    // Lowers the flag as well as reporting, because std::bad_alloc may come out of addImage()
    // while m_importing is set.
    const auto outOfMemory = [this](const QString &text) {
        m_importing = false;
        Console::errorLog(QStringLiteral(" OUT OF MEMORY IMPORTING IMAGE IN IMAGE PROJECT ") + text);
        return ImageFailure::outOfMemory(text);
    };
    // Memory may already have run out while the facts were being gathered; that is reported before
    // the file is opened.
    if (!facts.outOfMemory.isEmpty())
        return outOfMemory(facts.outOfMemory);
    try {
        {
            // Opening the file is the test of whether it can be read, and gives the system's own
            // reason if not. The inner scope closes it again before the import goes on.
            QFile probe(originalFile);
            if (!probe.open(QIODevice::ReadOnly))
                return ImageFailure::inputOutput(IoStatus::describe(originalFile, probe.errorString()));
        }
        // The quick pass adds only what it can size from the file's header, and only what the
        // decoders will take; the header is read, never the pixels.
        const std::optional<QSize> &declared = facts.size;
        if (!declared)
            return ImageFailure::corrupt(QStringLiteral("the pixel size of ") + originalFile
                                         + QStringLiteral(" cannot be read"));
        const DecodeBudget budget = DecodeBudget::fromPreferences();
        // Checked before the record is made, so a refused image leaves nothing in the queue or in
        // the project.
        if (!budget.allows(*declared))
            return budget.refusal(*declared);
        std::shared_ptr<ImageData> record = ImageImport::fromImportedFile(
            m_project.getProjectDir(), name, originalFile, importTimeStamp, &m_project, facts);
        if (!record) {
            Console::errorLog(QStringLiteral(" OUT OF MEMEORY Resulting in images being null "));
            return ImageFailure::outOfMemory(QStringLiteral("no record was made for ") + originalFile);
        }
        PassiveImageImporter *importer = getImageImporter();
        if (loadNow)
            importer->byPassImporterload(record, originalFile);
        else
            importer->add(record, originalFile, true);
        // Raised for the addImage() call alone, not for the making or queueing of the record.
        m_importing = true;
        m_project.addImage(record, false);
        m_importing = false;
        return record;
    } catch (const std::bad_alloc &failure) {
        return outOfMemory(QStringLiteral("std::bad_alloc: ") + QString::fromLocal8Bit(failure.what()));
    }
}

ProjectImports::ImporterHold::ImporterHold(ImageProject &project)
    : m_imports(*project.m_imports)
{
    // Reading the pointer and raising the count under one lock leaves no gap in which
    // endImporter() could see zero loads and destroy the importer just picked up. Without an
    // importer nothing is counted, and the hold's methods answer false.
    std::lock_guard lock(importerCreation());
    m_importer = m_imports.m_importer.get();
    if (m_importer)
        ++m_imports.m_importerLoads;
}

ProjectImports::ImporterHold::~ImporterHold()
{
    // Tests the pointer taken at construction, so the count is lowered exactly when it was raised,
    // whatever has happened to the project's importer since.
    if (!m_importer)
        return;
    // Told under the lock: once the count is down the project may end, and its condition with it.
    std::lock_guard lock(importerCreation());
    --m_imports.m_importerLoads;
    m_imports.m_importerLoadsEnded.notify_all();
}

bool ProjectImports::ImporterHold::loadImageNow(ImageData &image)
{
    // Runs without the creation lock, so a long decode does not block other threads that ask for
    // the importer; the hold's count keeps it alive instead. A result other than LOADED counts as
    // failure.
    return m_importer && m_importer->load(image) == PassiveImageImporter::LOADED;
}

bool ProjectImports::ImporterHold::isQueued(const ImageData &image) const
{
    return m_importer && m_importer->contains(image);
}

bool ProjectImports::attemptResumeImport()
{
    PassiveImageImporter *importer = getRunningImageImporter();
    return importer && importer->attemptResumeImport();
}

void ProjectImports::showPassiveImporter()
{
    if (PassiveImageImporter *importer = getRunningImageImporter())
        importer->showProgressBar();
}

void ProjectImports::endImporter(bool warnOfUnfinished)
{
    PassiveImageImporter *importer = nullptr;
    {
        // The lock is dropped before the join because the helpers running runProxyCheck() take it
        // in getImageImporter(). Holding it while waiting for them could leave both sides stuck.
        std::lock_guard lock(importerCreation());
        importer = m_importer.get();
    }
    if (!importer)
        return;
    // Kept while its threads end, so that none of them makes a new one meanwhile.
    importer->terminateAndJoin(warnOfUnfinished);
    // Declared before the lock so that it is destroyed after it: locals go in reverse order, and
    // the importer's destructor thus runs with the mutex already released.
    std::unique_ptr<PassiveImageImporter> ended;
    // A load on another thread sees the termination once its decode is over, and returns; one
    // may first wait for a question on the GUI thread, which is served meanwhile when that is
    // this one.
    std::unique_lock lock(importerCreation());
    // Waits in steps of 50 ms, since the GUI thread has to come back and serve its events even
    // when no load has ended. The last hold's notification ends the wait at once.
    while (!m_importerLoadsEnded.wait_for(
        lock, std::chrono::milliseconds(50), [this] { return m_importerLoads == 0; })) {
        if (UiUtils::isGuiThread()) {
            // Event handlers may themselves ask for the importer, so the lock must be free while
            // they run. It is taken again because the next wait_for() needs it held.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            lock.lock();
        }
    }
    ended = std::move(m_importer);
}

void ProjectImports::checkForNonGeneratedProxys()
{
    // The project's list is read when the helper runs, not when this is called. Records that have
    // an intact proxy are skipped.
    getImageImporter()->startHelper([this] { runProxyCheck(m_project.getList(), true); });
}

void ProjectImports::updateProxyImages(const std::vector<std::shared_ptr<ImageData>> &records)
{
    // The records are captured by copy, so the helper does not depend on the caller's vector.
    // Passing false queues them even if their proxies are intact.
    getImageImporter()->startHelper([this, records] { runProxyCheck(records, false); });
}

void ProjectImports::runProxyCheck(const std::vector<std::shared_ptr<ImageData>> &records, bool skipWithProxy)
{
    std::vector<std::shared_ptr<ImageData>> present;
    std::vector<std::shared_ptr<ImageData>> lost;
    for (const auto &record : records) {
        // A proxy a power cut left torn is made again.
        if (!record
            || (skipWithProxy && !record->getLowResImageFile().isNull()
                && !ImageProxies(*record).hasTornFile()))
            continue;
        if (record->originalFileExists())
            present.push_back(record);
        else
            lost.push_back(record);
    }
    // Leaves before an importer is made or suspended when there is nothing to do.
    if (present.empty() && lost.empty())
        return;
    PassiveImageImporter *importer = getImageImporter();
    // Queued while suspended, so the progress window counts them all from the start.
    if (importer->isActive() && importer->isEmpty() && !importer->isLoading())
        importer->suspendImport();
    for (const auto &record : present)
        importer->add(record, record->getOriginalFile());
    if (!lost.empty()) {
        // Returns just the records for which a file was found. They have been relinked by then, so
        // getOriginalFile() gives the new path; the others are not queued.
        for (const auto &record : attemptFindLostImages(lost))
            importer->add(record, record->getOriginalFile());
    }
    if (!importer->isEmpty()) {
        importer->showProgressBar();
        importer->resumeImport();
    }
}

void ProjectImports::completeImport(const std::vector<std::shared_ptr<ImageData>> &records)
{
    std::vector<std::shared_ptr<ImageData>> sorted;
    for (const auto &record : records) {
        if (record)
            sorted.push_back(record);
    }
    // Stable, so records that compare equal under the user's sort settings keep the order in which
    // they were passed in.
    std::stable_sort(
        sorted.begin(),
        sorted.end(),
        ImageGroup::CompareImages(ViewerPreferences::getSortByType(), ViewerPreferences::getSortByOrder()));
    // Ungrouped's own list is a cache of its rule; reading the group brings it up to date with
    // what the import added.
    QSet<const ImageData *> ungrouped;
    for (const auto &record : m_project.getUngroupedImageGroup().getImageDataList())
        ungrouped.insert(record.get());
    // Records that are not in Ungrouped drop out here, so they also keep their present place in
    // All Images.
    std::erase_if(sorted, [&ungrouped](const std::shared_ptr<ImageData> &record) {
        return !ungrouped.contains(record.get());
    });
    if (sorted.empty())
        return;
    // Two passes: the whole batch leaves both groups before the first record goes back. Records
    // are then added in sorted order without meeting others of the batch still at their old
    // places.
    for (const auto &record : sorted) {
        m_project.getUngroupedImageGroup().remove(record, false);
        m_project.getAllGroup().remove(record, false);
    }
    for (const auto &record : sorted) {
        m_project.getUngroupedImageGroup().addImage(record, false);
        m_project.getAllGroup().addImage(record, false);
    }
    // Comes after both passes, so that listeners read the finished order rather than a
    // half-emptied group.
    m_project.getUngroupedImageGroup().notifyListeners();
    m_project.getAllGroup().notifyListeners();
}

std::vector<std::shared_ptr<ImageData>>
ProjectImports::attemptFindLostImages(const std::vector<std::shared_ptr<ImageData>> &records)
{
    std::vector<std::shared_ptr<ImageData>> found;
    if (records.empty())
        return found;
    const Question question
        = Question(nullptr,
                   QStringLiteral("Select an Option"),
                   QStringLiteral("This project still contains one or more\nimages who's originals cannot be "
                                  "found.\nWould you like to look for these\noriginals now?"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .options(UserDialogs::YES_NO_CANCEL_OPTION);
    // Option 0 is Yes; No, Cancel or another result leaves the records as they are.
    if (ImportDialogs::ask(question).option != 0)
        return found;

    // Carries the last folder chosen in the dialog from one image to the next. If the user looks
    // in "new" for "old/a.png", the following "old/b.png" is tried as "new/b.png" before another
    // question is asked.
    QString folder;
    for (const auto &record : records) {
        if (!record)
            continue;
        const QString original = record->getOriginalFile();
        QString candidate;
        // The original is tested again because it may have come back since the caller found it
        // missing, for instance on a drive that was reconnected.
        if (!original.isEmpty() && QFileInfo(original).isFile()) {
            candidate = original;
        } else if (!folder.isEmpty()) {
            const QString name = QFileInfo(original).fileName();
            if (PathContainment::isSafeName(name) && QFileInfo(QDir(folder).filePath(name)).isFile())
                candidate = QDir(folder).filePath(name);
        }
        if (candidate.isEmpty()) {
            const LocateImageQuestion::Answer answer = askForOriginal(original, record, QImage());
            // Kept even if this image was not located, since the folder may still hold the later
            // ones.
            if (!answer.lookIn.isEmpty())
                folder = answer.lookIn;
            if (!answer.located.isEmpty() && QFileInfo(answer.located).isFile())
                candidate = answer.located;
            // Cancelling ends the loop only when no usable file came with the answer. Records
            // already relinked are still returned.
            if (candidate.isEmpty() && answer.cancelChoice == kCancelRemaining)
                break;
        }
        if (candidate.isEmpty())
            continue;
        // Saved before the record is handed back, so the new path lasts even if its proxies are
        // not made in this session.
        relink(*record, candidate);
        found.push_back(record);
    }
    return found;
}

QString ProjectImports::locateLegacyOriginal(const QString &original,
                                             const QString &imageName,
                                             QString &locatedFolder,
                                             bool &cancelRemaining)
{
    QImage thumbnail;
    if (PathContainment::isSafeName(imageName)) {
        // The old thumbnail helps the user recognise the picture. If it cannot be read the image
        // stays null and the question is asked regardless.
        const ImageResult<QImage> read = ImageUtils::getImage(
            QDir(DataHome::getThumbsDir(m_project.getProjectDir())).filePath(imageName));
        if (read)
            thumbnail = read.value();
    }
    // No record exists yet at this point of the conversion, hence the null.
    const LocateImageQuestion::Answer answer = askForOriginal(original, nullptr, thumbnail);
    // Both output arguments are changed only by a positive answer: an earlier folder survives an
    // empty one, and a cancellation is never taken back. The caller passes the same two variables
    // for each image.
    if (!answer.lookIn.isEmpty())
        locatedFolder = answer.lookIn;
    if (answer.cancelChoice == kCancelRemaining)
        cancelRemaining = true;
    // The file is returned even if the answer also cancels the remaining images; a null string
    // means that nothing usable was located.
    return !answer.located.isEmpty() && QFileInfo(answer.located).isFile() ? answer.located : QString();
}

void ProjectImports::queueLegacyOriginal(const std::shared_ptr<ImageData> &image, const QString &originalFile)
{
    // Noted before getImageImporter(), which would hide whether the importer is new. A new one is
    // suspended before its first image goes in, so originals gather in the queue during the
    // conversion; one that already existed keeps its state.
    bool made = false;
    {
        std::lock_guard lock(importerCreation());
        made = !m_importer;
    }
    PassiveImageImporter *importer = getImageImporter();
    if (made)
        importer->suspendImport();
    importer->add(image, originalFile);
}

// ---- Projects older than 1.3 ------------------------------------------------------------------

IoStatus ProjectImports::convertLegacyImages(const pugi::xml_document &document,
                                             TaskbarListener *progress,
                                             QStringList &leftOut)
{
    const pugi::xml_node root = document.document_element();
    std::vector<pugi::xml_node> elements;
    // The nodes are light handles into the document, which must outlive them. Collecting them
    // first gives the progress bar its total.
    for (const pugi::xml_node &element : root.children("image-data"))
        elements.push_back(element);
    if (progress) {
        progress->configProgressTick(static_cast<int>(elements.size()));
        progress->updateProgressText(QStringLiteral("Loading Images..."));
    }
    const QString &projectDir = m_project.getProjectDir();
    const QDir lowRes(DataHome::getLowResDir(projectDir));
    QString locatedFolder;
    bool cancelRemaining = false;
    int done = 0;
    for (const pugi::xml_node &element : elements) {
        const auto value = [&element](const char *tag) {
            return XmlUtils::getNodeValue(element, QLatin1String(tag));
        };
        const QString name = value("image-name");
        const QString id = value("image-id");
        const QString original = value("image-original-file");
        // A missing attribute reads as an empty string and so means not trashed; "TRUE" and "true"
        // both count.
        const bool trashed = QString::fromUtf8(element.attribute("trash").value())
                                 .compare(QLatin1String("true"), Qt::CaseInsensitive)
                             == 0;
        // A missing or malformed import id becomes 0 and does not stop the conversion.
        const qint64 importId
            = NumberText::toLong(value("image-import-id"), NumberText::Whole::BlanksAround).value_or(0);
        // Below 1.3 the name is the record's identifier and names its files.
        if (!ImageFileNames::isFileNameIdentifier(name)) {
            Console::log(QStringLiteral(" SKIPPED AN IMAGE RECORD WHOSE NAME IS NOT SAFE: ") + name);
            // Reported to the caller rather than ending the conversion. The tick below still
            // advances, so the bar reaches its total despite skipped records.
            leftOut.append(name);
            if (progress)
                progress->updateProgressTick(++done);
            continue;
        }

        std::shared_ptr<ImageData> record;
        // Existing low-resolution files decide the route: filed under the name, filed under the
        // id, or absent, in which case the original is needed to make them again.
        if (PathContainment::isSafeName(name) && QFileInfo::exists(lowRes.filePath(name))) {
            record = ImageRecordFile::fromLegacyProxiesByName(projectDir, name, importId, &m_project);
        } else if (PathContainment::isSafeName(id) && QFileInfo::exists(lowRes.filePath(id))) {
            IoResult<std::unique_ptr<ImageData>> read
                = ImageRecordFile::fromLegacyElement(projectDir, name, importId, id, element, &m_project);
            // The one failure that ends the conversion; records converted before it stay in the
            // project.
            if (!read)
                return read.status();
            record = std::move(read).value();
        } else {
            QString file = original;
            const QString originalName = QFileInfo(original).fileName();
            // The stored path is tried first, then the same file name in the folder the user last
            // chose, then the dialog. For "old/a.png" with "new" chosen earlier, "new/a.png" is
            // tested and the user is asked only if that is missing too.
            if (!QFileInfo(file).isFile() && !locatedFolder.isEmpty()
                && PathContainment::isSafeName(originalName))
                file = QDir(locatedFolder).filePath(originalName);
            if (!QFileInfo(file).isFile() && !cancelRemaining) {
                Console::log(QStringLiteral("MISSING FILE: ") + original + QStringLiteral("\n")
                             + QStringLiteral("CAN'T FIND ORIGINAL FILE TO ADD TO IMPORT QUEUE"));
                file = locateLegacyOriginal(original, name, locatedFolder, cancelRemaining);
            }
            // Tested again because the path may still be missing: after a cancellation the dialog
            // is passed over, and an unanswered question gives a null string.
            if (!file.isEmpty() && QFileInfo(file).isFile()) {
                record = ImageImport::fromImportedFile(projectDir, name, file, importId, &m_project);
                queueLegacyOriginal(record, file);
            } else {
                // Still missing: the record is kept without proxies.
                record = std::make_shared<ImageData>(projectDir, name, original, importId, &m_project);
            }
        }
        // Set before the save, so that the written record carries the flag.
        record->setTrash(trashed);
        // Only a successful write is noted. A failed one does not stop the loop, and the record
        // still joins the project.
        if (record->saveData(trashed))
            m_records.noteRecordWritten(*record, trashed);
        m_project.addImage(record);
        if (trashed)
            m_project.getTrash().addImageNoAlbumOrOrderChecks(record);
        if (progress)
            progress->updateProgressTick(++done);
    }
    return IoStatus::success();
}

// ---- Import records ----------------------------------------------------------------------------

void ProjectImports::addImportInstance(const std::shared_ptr<ImportInstance> &instance)
{
    if (instance)
        m_importInstances.push_back(instance);
}

IoStatus ProjectImports::loadImportInstances(const pugi::xml_node &root)
{
    // Stops at the first element that cannot be read, with a message built from its time stamp;
    // instances read before it remain in the list.
    for (const pugi::xml_node &element : root.children("import-instance")) {
        auto instance = std::make_shared<ImportInstance>(element);
        if (!instance->ok())
            return IoStatus::failure(
                NumberText::forInputString(XmlUtils::getNodeValue(element, QStringLiteral("time-stamp"))));
        m_importInstances.push_back(instance);
    }
    return IoStatus::success();
}

} // namespace orvella
