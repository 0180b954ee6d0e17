/*
 * Lists the template folders of a library on disk as records, leaving out those that the lab's
 * template information withdraws or that belong to another lab. Construction runs the scan, and
 * each complete folder passes through add, which filters it and enters it in both the ordered list
 * and the folder-name map. The withdrawn lists are shared by all instances in one mutex-guarded
 * static, filled on first use and replaceable later.
 */
#include "templates/AllTemplatesGroup.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/StagedFolder.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "templates/DigitalTemplateThumb.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <mutex>

namespace orvella {

namespace {

struct WithdrawnLists
{
    std::mutex mutex;
    QStringList templates;
    QStringList groups;
};

// Both lists are gathered before the lock is taken, so readers wait only for the assignments and
// never see one new list beside one old. Without an info element the node is null, has no
// children, and both lists become empty.
void allTemplatesFill(WithdrawnLists &lists, const pugi::xml_node &document)
{
    const auto isInfo = [](const pugi::xml_node &node) {
        return std::string_view(node.name()) == "lab-template-info";
    };
    // find_node looks only below its start, so a node that is itself the info element is tested
    // first.
    const pugi::xml_node info = isInfo(document) ? document : document.find_node(isInfo);
    QStringList templates;
    QStringList groups;
    for (const pugi::xml_node &entry : info.children("remove-template"))
        templates.append(XmlUtils::getNodeValue(entry));
    for (const pugi::xml_node &entry : info.children("remove-group"))
        groups.append(XmlUtils::getNodeValue(entry));
    const std::lock_guard<std::mutex> lock(lists.mutex);
    lists.templates = templates;
    lists.groups = groups;
}

WithdrawnLists &allTemplatesWithdrawn()
{
    static WithdrawnLists lists;
    static std::once_flag read;
    // A failed read counts as done too: the lists stay empty and later calls don't try again.
    std::call_once(read, [] {
        const IoResult<std::shared_ptr<pugi::xml_document>> info = OrvelLab::getLabTemplateInfoDoc();
        if (info)
            allTemplatesFill(lists, *info.value());
    });
    return lists;
}

} // namespace

AllTemplatesGroup::AllTemplatesGroup(const QString &labId)
    : AllTemplatesGroup(labId, DataHome::getDigitalTemplateDir())
{}

AllTemplatesGroup::AllTemplatesGroup(const QString &labId, const QString &library)
    : TemplateGroup(QStringLiteral("All Templates"), QString(), nullptr)
    , m_labId(labId)
    , m_library(library)
{
    openTemplates();
}

void AllTemplatesGroup::openTemplates()
{
    m_members.clear();
    if (m_library.isEmpty())
        return;
    FileUtils::makeDirExist(m_library);
    // Runs before the listing, so a folder it removes can't turn up as an entry.
    StagedFolder::removeLeftovers(m_library);
    QFileInfoList entries = QDir(m_library).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Compares by character code, so "Zoo" comes before "apple".
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.filePath() < b.filePath();
    });
    for (const QFileInfo &entry : entries) {
        // A template is whole with its layout and its thumbnail; a folder without either is none.
        const QDir folder(entry.filePath());
        if (QFileInfo(folder.filePath(QStringLiteral("template.xml"))).isFile()
            && QFileInfo(folder.filePath(QStringLiteral("thumb.jpg"))).isFile())
            add(entry.filePath());
    }
}

std::shared_ptr<DigitalTemplateThumb> AllTemplatesGroup::add(const QString &templateFolder)
{
    const QString folderName = QFileInfo(templateFolder).fileName();
    // Checked by name first, so a withdrawn template's record is never built.
    if (getWithdrawnTemplates().contains(folderName))
        return nullptr;
    auto record = std::make_shared<DigitalTemplateThumb>(templateFolder);
    // With current lab "A", a record of "A" or of no lab passes and one of "B" doesn't; with no
    // current lab, only records without a lab pass.
    if (!record->getLabID().isEmpty() && record->getLabID() != m_labId)
        return nullptr;
    m_members.push_back(record);
    // A second add of the same folder lists it twice, while the map answers the newer record.
    m_byFolder.insert(folderName, record);
    return record;
}

std::shared_ptr<DigitalTemplateThumb> AllTemplatesGroup::getDigitalTemplateThumb(const QString &folderName) const
{
    // An unknown name gives a null pointer.
    return m_byFolder.value(folderName);
}

void AllTemplatesGroup::removeTemplate(const DigitalTemplateThumb &record)
{
    std::erase_if(m_members, [&record](const auto &member) { return member->equals(record); });
    m_byFolder.remove(record.getFolderName());
}

void AllTemplatesGroup::addAll(const TemplateList &records)
{
    m_members.insert(m_members.end(), records.begin(), records.end());
}

void AllTemplatesGroup::removeAll(const TemplateList &records)
{
    removeMembers(records);
}

std::unique_ptr<pugi::xml_document> AllTemplatesGroup::toXml() const
{
    return std::make_unique<pugi::xml_document>();
}

QStringList AllTemplatesGroup::getWithdrawnTemplates()
{
    WithdrawnLists &lists = allTemplatesWithdrawn();
    const std::lock_guard<std::mutex> lock(lists.mutex);
    return lists.templates;
}

QStringList AllTemplatesGroup::getWithdrawnGroupFiles()
{
    WithdrawnLists &lists = allTemplatesWithdrawn();
    const std::lock_guard<std::mutex> lock(lists.mutex);
    return lists.groups;
}

void AllTemplatesGroup::readWithdrawnLists(const pugi::xml_node &templateInfo)
{
    // The argument is evaluated first, so the lab's own lists are already in place when these
    // replace them.
    allTemplatesFill(allTemplatesWithdrawn(), templateInfo);
}

} // namespace orvella
