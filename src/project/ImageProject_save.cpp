#include "project/ImageProject.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/ParallelRuns.h"
#include "base/PlainText.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageRecordFile.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject_internal.h"
#include "project/ImportInstance.h"
#include "project/ProjectGroups.h"
#include "project/ProjectOrders.h"
#include "project/SaveImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"

#include <QDateTime>

#include <utility>

#include <pugixml.hpp>

namespace orvella {

namespace {

void appendLegacyImage(pugi::xml_node root, const ImageData &image, bool trashed)
{
    pugi::xml_node element = root.append_child("image-data");
    element.append_attribute("trash").set_value(trashed ? "true" : "false");
    XmlUtils::createNode(element, QStringLiteral("image-name"), image.getName());
    XmlUtils::createNode(element, QStringLiteral("image-id"), image.getID());
    XmlUtils::createNode(element, QStringLiteral("image-original-file"), image.getOriginalFile());
    XmlUtils::createNode(element, QStringLiteral("image-import-id"),
                         QString::number(image.getImportInstanceTimeStamp()));
}

} // namespace

// ---- Requests ----------------------------------------------------------------------------------

ImageProject::SaveBatch::SaveBatch(ImageProject &project) : m_project(project)
{
    m_project.beginBatch();
}

ImageProject::SaveBatch::~SaveBatch()
{
    m_project.endBatch();
}

void ImageProject::beginBatch()
{
    std::lock_guard lock(m_projectLock);
    ++m_batchDepth;
}

void ImageProject::endBatch()
{
    std::lock_guard lock(m_projectLock);
    if (--m_batchDepth > 0)
        return;
    if (!m_groupFilesPending.isEmpty()) {
        // Only groups the project still holds are written.
        const QSet<const ImageGroup *> pending = std::exchange(m_groupFilesPending, {});
        for (const auto &ranked : m_groupRegistry->getRankedImageGroups()) {
            if (pending.contains(ranked.get()))
                m_groupRegistry->writeGroupFile(*ranked);
        }
        for (const auto &group : m_groupRegistry->getGroups()) {
            if (pending.contains(group.get()))
                m_groupRegistry->writeGroupFile(*group);
        }
    }
    if (m_savePending)
        startSaveThreadLocked();
}

void ImageProject::writeGroupFileOrDefer(ImageGroup &group)
{
    std::lock_guard lock(m_projectLock);
    if (m_batchDepth > 0)
        m_groupFilesPending.insert(&group);
    else
        m_groupRegistry->writeGroupFile(group);
}

void ImageProject::saveProject()
{
    requestSave(false);
}

void ImageProject::saveProjectXmlFile()
{
    requestSave(true);
}

void ImageProject::requestSave(bool xmlOnly)
{
    std::lock_guard lock(m_projectLock);
    m_savePending = true;
    if (!xmlOnly)
        m_pendingFull = true;
    m_saving = true;
    if (m_batchDepth == 0)
        startSaveThreadLocked();
}

void ImageProject::startSaveThreadLocked()
{
    // A running thread takes the request before it ends.
    if (m_saveThread && m_saveThread->isRunning())
        return;
    if (m_saveThread)
        m_saveThread->join();
    m_saveThread = std::make_unique<SaveImageProject>(*this);
    m_saveThread->start();
}

bool ImageProject::isProjectSaving() const
{
    std::lock_guard lock(m_projectLock);
    return m_saving;
}

void ImageProject::waitForSaves() const
{
    std::unique_lock lock(m_projectLock);
    m_saveCondition.wait(lock, [this] { return !m_saving; });
}

// ---- Writing -----------------------------------------------------------------------------------

IoStatus ImageProject::saveProjectNow()
{
    std::lock_guard lock(m_projectLock);
    return writeProjectFile(false);
}

IoStatus ImageProject::writeProjectFile(bool xmlOnly)
{
    std::lock_guard lock(m_projectLock);
    const std::unique_ptr<pugi::xml_document> document = xmlOnly ? toXmlOnly() : toXml();
    const IoStatus written = XmlDocumentWriter::write(*document, DataHome::getProjectFile(m_projectDir));
    if (!written)
        Console::log(QStringLiteral(" COULD NOT SAVE THE PROJECT FILE ") + written.errorMessage());
    return written;
}

std::unique_ptr<pugi::xml_document> ImageProject::toXmlOnly()
{
    std::lock_guard lock(m_projectLock);
    if (m_projectId.isEmpty())
        m_projectId = QString::number(QDateTime::currentMSecsSinceEpoch());
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("orvella-project");
    XmlUtils::createNode(root, QStringLiteral("project-name"), m_projectName);
    XmlUtils::createNode(root, QStringLiteral("project-id"), m_projectId);
    XmlUtils::createNode(
        root, QStringLiteral("number-of-orders"), QString::number(m_orders->getNumberOfOrders()));
    XmlUtils::createNode(
        root, QStringLiteral("current-order-number"), QString::number(m_orders->getCurrentOrderNumber()));
    // The bound lab's id; a project whose lab is not installed keeps the id it was stored with.
    XmlUtils::createNode(root, QStringLiteral("lab-id"), m_lab ? m_lab->getLabID() : m_labId);
    XmlUtils::createNode(root, QStringLiteral("check-resolution"), booleanText(m_checkResolution));
    XmlUtils::createNode(root, QStringLiteral("project-file-version"),
                         DoubleFormat::toText(getProjectFileVersion()));
    XmlUtils::createNode(root, QStringLiteral("pidnorlith"), booleanText(m_createdWithNorlith));
    for (const auto &instance : m_importInstances)
        instance->toXML(root);
    if (getProjectFileVersion() < CURRENT_PROJECT_FILE_VERSION && m_groupRegistry->allImages()
        && m_groupRegistry->trash()) {
        for (const auto &image : getAllGroup().getImageDataList()) {
            if (image)
                appendLegacyImage(root, *image, false);
        }
        for (const auto &image : getTrash().getImageDataList()) {
            if (image)
                appendLegacyImage(root, *image, true);
        }
    }
    return document;
}

std::unique_ptr<pugi::xml_document> ImageProject::toXml()
{
    std::lock_guard lock(m_projectLock);
    std::unique_ptr<pugi::xml_document> document = toXmlOnly();
    writeChangedRecords();
    return document;
}

void ImageProject::writeChangedRecords()
{
    if (!m_groupRegistry->allImages() || !m_groupRegistry->trash())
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
        changes.push_back({image, trashed, image->recordFile().snapshot(trashed)});
    };
    for (const auto &image : getAllGroup().getImageDataList())
        take(image, false);
    for (const auto &image : getTrash().getImageDataList())
        take(image, true);
    if (changes.empty())
        return;
    runOnThreads(qsizetype(changes.size()), 8, [&changes](qsizetype i) {
        Change &change = changes[std::size_t(i)];
        change.written = bool(change.image->recordFile().write(change.snapshot, false));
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

void ImageProject::writeRecordsNow(const std::vector<std::shared_ptr<ImageData>> &records)
{
    std::lock_guard lock(m_projectLock);
    for (const auto &image : records) {
        const bool trashed = image->isTrash();
        if (image->saveData(trashed))
            m_writtenTrashState.insert(image.get(), trashed);
    }
}

void ImageProject::noteRecordWritten(const ImageData &image, bool trashed)
{
    std::lock_guard lock(m_projectLock);
    m_writtenTrashState.insert(&image, trashed);
}

} // namespace orvella
