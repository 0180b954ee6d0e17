/*
 * Hands save requests, waiting and the project lock to m_saving, and builds the XML document that
 * describes the project. toXmlOnly gathers the project's own fields, its order numbers, lab id and
 * import records into a document in memory; toXml does the same and also has the changed records
 * written. Neither writes the returned document to disk.
 */
#include "project/ImageProject.h"

#include "base/DoubleFormat.h"
#include "base/PlainText.h"
#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/ImportInstance.h"
#include "project/ProjectGroups.h"
#include "project/ProjectOrders.h"
#include "project/ProjectRecords.h"
#include "project/ProjectSaving.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"

#include <QDateTime>

#include <utility>

#include <pugixml.hpp>

namespace orvella {

namespace {

// Adds one image-data element for a project file below the current version. The trash attribute is
// the only thing that tells a trashed image from one of All Images, so the caller must pass the
// flag that fits the list it is walking.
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

void ImageProject::saveProject()
{
    // The flag means project.xml only: false here asks for the records as well, true in the call
    // below leaves them out.
    m_saving->requestSave(false);
}

void ImageProject::saveProjectXmlFile()
{
    m_saving->requestSave(true);
}

bool ImageProject::isProjectSaving() const
{
    return m_saving->isProjectSaving();
}

void ImageProject::waitForSaves() const
{
    m_saving->waitForSaves();
}

IoStatus ImageProject::saveProjectNow()
{
    return m_saving->saveProjectNow();
}

std::recursive_mutex &ImageProject::getProjectLock() const
{
    return m_saving->getProjectLock();
}

std::optional<ProjectLock::Attempt> ImageProject::takeOpeningLock()
{
    return m_saving->takeOpeningLock();
}

// ---- Writing -----------------------------------------------------------------------------------

std::unique_ptr<pugi::xml_document> ImageProject::toXmlOnly()
{
    // Held until the document is complete, so group membership cannot change while the lists are
    // walked. The lock is re-entrant, which lets toXml call this while holding it already.
    std::lock_guard lock(m_saving->getProjectLock());
    // Made once from the clock in milliseconds and kept in the member, so later saves write the
    // same id. getProject finds a project by this value, so it must not change once written.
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
    const std::shared_ptr<OrvelLab> lab = getLab();
    XmlUtils::createNode(root, QStringLiteral("lab-id"), lab ? lab->getLabID() : getLabID());
    XmlUtils::createNode(root, QStringLiteral("check-resolution"), booleanText(m_checkResolution));
    XmlUtils::createNode(root, QStringLiteral("project-file-version"),
                         DoubleFormat::toText(getProjectFileVersion()));
    XmlUtils::createNode(root, QStringLiteral("pidnorlith"), booleanText(m_createdWithNorlith));
    for (const auto &instance : getImportInstances())
        instance->toXML(root);
    // At version 1.2 the images are listed in this document; at 1.3 the comparison is false and
    // none are. The two pointers are tested first because getAllGroup and getTrash dereference
    // them, and a bare project may lack both groups.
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
    // Taken here as well as in toXmlOnly, so that the lock is not released between building the
    // document and writing the records: both then describe the same state of the project.
    std::lock_guard lock(m_saving->getProjectLock());
    std::unique_ptr<pugi::xml_document> document = toXmlOnly();
    m_records->writeChangedRecords(m_groupRegistry->allImages(), m_groupRegistry->trash());
    return document;
}

} // namespace orvella
