#include "project/ProjectRecords.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/ParallelRuns.h"
#include "base/SaveFileLeftovers.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageFileNames.h"
#include "image/ImageRecordFile.h"
#include "project/ImageProject.h"
#include "project/ProjectLink.h"
#include "project/ProjectSaving.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QThread>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace orvella {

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
void readInParallel(qsizetype count,
                    const std::function<void(qsizetype)> &read,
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

ProjectRecords::ProjectRecords(ImageProject &project, ProjectSaving &saving, double projectFileVersion)
    : m_project(project)
    , m_saving(saving)
    , m_projectLink(std::make_shared<ProjectLink>(&project, projectFileVersion))
{}

ProjectRecords::~ProjectRecords() = default;

// ---- The table ---------------------------------------------------------------------------------

QString ProjectRecords::recordKey(const ImageData &image)
{
    const QString id = image.getID();
    return id == QLatin1String("-1") ? image.getName() : id;
}

void ProjectRecords::fileRecord(const std::shared_ptr<ImageData> &image)
{
    std::lock_guard lock(m_tableMutex);
    m_imagesInOrder.push_back(image);
    m_images.insert(recordKey(*image), image);
}

void ProjectRecords::removeRecord(const std::shared_ptr<ImageData> &image)
{
    std::lock_guard projectLock(m_saving.getProjectLock());
    std::lock_guard lock(m_tableMutex);
    std::erase(m_imagesInOrder, image);
    const QString key = recordKey(*image);
    const auto found = m_images.constFind(key);
    if (found != m_images.constEnd() && found.value() == image)
        m_images.erase(found);
    m_writtenTrashState.remove(image.get());
}

std::shared_ptr<ImageData> ProjectRecords::getImageData(const QString &key) const
{
    std::lock_guard lock(m_tableMutex);
    return m_images.value(key);
}

QStringList ProjectRecords::getAllImageNames() const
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

std::vector<std::shared_ptr<ImageData>> ProjectRecords::getTrashed(bool trashed) const
{
    std::vector<std::shared_ptr<ImageData>> result;
    std::lock_guard lock(m_tableMutex);
    for (const auto &image : m_imagesInOrder) {
        if (image->isTrash() == trashed)
            result.push_back(image);
    }
    return result;
}

std::vector<std::shared_ptr<ImageData>> ProjectRecords::getImagesInOrder() const
{
    std::lock_guard lock(m_tableMutex);
    return m_imagesInOrder;
}

// ---- Reading -----------------------------------------------------------------------------------

QStringList ProjectRecords::readImageRecords(TaskbarListener *progress,
                                             std::vector<std::shared_ptr<ImageData>> &records,
                                             QStringList &leftOut)
{
    const QString projectDir = m_project.getProjectDir();
    const QDir folder(DataHome::getImageDataDir(projectDir));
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
                = readRecordFile(folder.filePath(names.at(index)), projectDir, &m_project);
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
        if (each.record && !ImageFileNames(*each.record).hasFileNames()) {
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

void ProjectRecords::reportLeftOutRecords(const QStringList &leftOut)
{
    UiUtils::showMessageLater(
        nullptr,
        QStringLiteral("<html>These image records of the project could not be read and were "
                       "left out:<br><br>")
            + leftOut.join(QStringLiteral("<br>")).toHtmlEscaped(),
        QStringLiteral("Images Not Loaded"),
        UserDialogs::WARNING_MESSAGE);
}

void ProjectRecords::removeSideFileLeftovers()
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
    note(m_project.getList());
    note(m_project.getTrash().getImageDataList());
    const QString &projectDir = m_project.getProjectDir();
    const auto isOwn = [&own](const QString &name) {
        return own.contains(name);
    };
    for (const QString &folder : {DataHome::getThumbsDir(projectDir),
                                  DataHome::getLowResDir(projectDir),
                                  DataHome::getHighResSizeDir(projectDir),
                                  DataHome::getEventDir(projectDir),
                                  DataHome::getCropSetDir(projectDir)})
        SaveFileLeftovers::removeTemporariesIn(folder, isOwn);
}

// ---- Writing -----------------------------------------------------------------------------------

void ProjectRecords::writeChangedRecords(const ImageGroup *allImages, const ImageGroup *trash)
{
    if (!allImages || !trash)
        return;
    // A record's file is written when it was never written by the project, or when the trashed
    // state it holds differs from the group the record is in now. The records are taken here,
    // under the project's lock, and their files written on several threads; those written (after
    // an import, every new one) become durable together, in one batch, before the project file
    // that lists them is written.
    struct Change
    {
        std::shared_ptr<ImageData> image;
        bool trashed = false;
        ImageRecordFile::Snapshot snapshot;
        bool written = false;
    };
    std::vector<Change> changes;
    const auto take = [this, &changes](const std::shared_ptr<ImageData> &image, bool trashed) {
        if (!image)
            return;
        const auto before = m_writtenTrashState.constFind(image.get());
        if (before != m_writtenTrashState.constEnd() && before.value() == trashed
            && image->isTrash() == trashed)
            return;
        image->setTrash(trashed);
        changes.push_back({image, trashed, ImageRecordFile(*image).snapshot(trashed)});
    };
    for (const auto &image : allImages->getImageDataList())
        take(image, false);
    for (const auto &image : trash->getImageDataList())
        take(image, true);
    if (changes.empty())
        return;
    runOnThreads(qsizetype(changes.size()), 8, [&changes](qsizetype i) {
        Change &change = changes[std::size_t(i)];
        change.written = bool(ImageRecordFile(*change.image).write(change.snapshot, false));
    });
    QStringList written;
    for (const Change &change : changes) {
        if (!change.written)
            continue;
        m_writtenTrashState.insert(change.image.get(), change.trashed);
        written << change.snapshot.file;
    }
    if (written.isEmpty())
        return;
    const IoStatus synced = FileUtils::syncFiles(written);
    if (!synced)
        Console::log(QStringLiteral(" COULD NOT FORCE THE RECORDS TO DISK ") + synced.errorMessage());
}

void ProjectRecords::writeRecordsNow(const std::vector<std::shared_ptr<ImageData>> &records)
{
    std::lock_guard lock(m_saving.getProjectLock());
    for (const auto &image : records) {
        const bool trashed = image->isTrash();
        if (image->saveData(trashed))
            m_writtenTrashState.insert(image.get(), trashed);
    }
}

void ProjectRecords::noteRecordWritten(const ImageData &image, bool trashed)
{
    std::lock_guard lock(m_saving.getProjectLock());
    m_writtenTrashState.insert(&image, trashed);
}

} // namespace orvella
