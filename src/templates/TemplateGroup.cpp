/*
 * Keeps a group's member list in step with its XML file. read and create build the object and tie
 * it to a file, and addAll and removeAll change m_members and then call save, which turns the list
 * into a document through toXml and writes it. Members are stored by folder name alone, so reading
 * needs the all-templates group to turn each name back into a record. Records are compared with
 * equals, not by pointer.
 */
#include "templates/TemplateGroup.h"

#include "base/FileUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

TemplateGroup::TemplateGroup(const QString &name, const QString &groupFile, const AllTemplatesGroup *allTemplates)
    : m_groupName(name)
    , m_groupFile(groupFile)
    , m_allTemplates(allTemplates)
{}

TemplateGroup::~TemplateGroup() = default;

IoResult<std::shared_ptr<TemplateGroup>> TemplateGroup::read(const QString &groupFile,
                                                             const AllTemplatesGroup &allTemplates)
{
    // The constructor is protected, which std::make_shared cannot reach, so the object is created
    // with new here.
    std::shared_ptr<TemplateGroup> group(new TemplateGroup(QString(), groupFile, &allTemplates));
    const IoStatus read = group->readGroupFile([](const DigitalTemplateThumb &) { return true; });
    if (!read)
        return read;
    return group;
}

// Appends to m_members without clearing it, so it belongs on a freshly built group. m_allTemplates
// must not be null once the file has an entry.
IoStatus TemplateGroup::readGroupFile(const std::function<bool(const DigitalTemplateThumb &)> &keep)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(m_groupFile);
    if (!document)
        return document.status();
    const pugi::xml_node root = document.value()->document_element();
    // The name is taken only when the root has exactly one GroupName child; with none or several,
    // the name given at construction stays, which is empty for read.
    const pugi::xpath_node_set names = root.select_nodes("GroupName");
    if (names.size() == 1)
        m_groupName = XmlUtils::getNodeValue(names.first().node());
    const QDir library(DataHome::getDigitalTemplateDir());
    for (const pugi::xml_node &entry : root.children("DigitalTemplateThumb")) {
        // Only the last component names a template, so an entry never reaches outside the library.
        const QString folderName = QFileInfo(library.filePath(XmlUtils::getNodeValue(entry))).fileName();
        std::shared_ptr<DigitalTemplateThumb> record = m_allTemplates->getDigitalTemplateThumb(folderName);
        if (record && keep(*record))
            m_members.push_back(std::move(record));
    }
    return IoStatus::success();
}

IoResult<std::shared_ptr<TemplateGroup>> TemplateGroup::create(const QString &name,
                                                               const AllTemplatesGroup &allTemplates)
{
    std::shared_ptr<TemplateGroup> group(new TemplateGroup(name, createGroupFile(), &allTemplates));
    const IoStatus saved = group->save();
    if (!saved)
        return saved;
    return group;
}

QString TemplateGroup::createGroupFile()
{
    const QDir groups(FileUtils::makeDirExist(QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("Groups"))));
    QString file;
    // A second call within the same millisecond loops until the clock moves on, if the first file
    // is already there. exists follows links and answers false for a dangling one, hence the
    // separate link test.
    do {
        file = groups.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".xml"));
    } while (QFileInfo::exists(file) || QFileInfo(file).isSymLink());
    return file;
}

void TemplateGroup::addAll(const TemplateList &records)
{
    // contains sees the members added so far, so a record that occurs twice in the list is added
    // once.
    for (const std::shared_ptr<DigitalTemplateThumb> &record : records) {
        if (!contains(*record))
            m_members.push_back(record);
    }
    save();
}

void TemplateGroup::removeAll(const TemplateList &records)
{
    removeMembers(records);
    save();
}

void TemplateGroup::removeMembers(const TemplateList &records)
{
    std::erase_if(m_members, [&records](const std::shared_ptr<DigitalTemplateThumb> &member) {
        return std::any_of(records.begin(), records.end(), [&member](const auto &record) {
            return member->equals(*record);
        });
    });
}

bool TemplateGroup::contains(const DigitalTemplateThumb &record) const
{
    // Goes through the virtual getGroupList, so a computed group is asked for its computed members
    // rather than for m_members.
    const TemplateList members = getGroupList();
    return std::any_of(members.begin(), members.end(), [&record](const auto &member) {
        return member->equals(record);
    });
}

IoStatus TemplateGroup::save()
{
    // The lock spans both building the document and writing it, so an older state cannot overwrite
    // a newer one saved meanwhile.
    const std::lock_guard<std::mutex> lock(m_saveMutex);
    return XmlDocumentWriter::write(*toXml(), m_groupFile);
}

std::unique_ptr<pugi::xml_document> TemplateGroup::toXml() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("TemplateGroup");
    XmlUtils::createNode(root, QStringLiteral("GroupName"), m_groupName);
    for (const std::shared_ptr<DigitalTemplateThumb> &member : m_members)
        XmlUtils::createNode(root, QStringLiteral("DigitalTemplateThumb"), member->getFolderName());
    return document;
}

bool TemplateGroup::deleteGroupFile()
{
    return FileUtils::deleteFile(m_groupFile);
}

} // namespace orvella
