/*
 * Reads group files into template groups that keep only the current lab's templates, and hands
 * them to a designer. openLabTemplateGroups() first builds the lab's all-templates group, since
 * read() needs it to look up the entries, then reads the files one by one. The designer receives
 * both only at the end, when every file has been tried.
 */
#include "labproducts/LabTemplateGroup.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/SaveFileLeftovers.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include <QDir>

#include <algorithm>

namespace orvella {

LabTemplateGroup::LabTemplateGroup(const QString &groupFile, const AllTemplatesGroup &allTemplates)
    : TemplateGroup(QString(), groupFile, &allTemplates)
{}

IoResult<std::shared_ptr<TemplateGroup>> LabTemplateGroup::read(const QString &groupFile,
                                                                const AllTemplatesGroup &allTemplates)
{
    // The filter follows the lab id in AppState. An empty id becomes "-1", so a record then stays
    // only if its own lab id is the text "-1".
    const QString labId = AppState::getLabID().isEmpty() ? QStringLiteral("-1") : AppState::getLabID();
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<LabTemplateGroup> group(new LabTemplateGroup(groupFile, allTemplates));
    const IoStatus read
        = group->readGroupFile([&labId](const DigitalTemplateThumb &record) { return record.getLabID() == labId; });
    if (!read)
        return read;
    return std::shared_ptr<TemplateGroup>(std::move(group));
}

void LabTemplateGroup::openLabTemplateGroups(TemplateDesigner &designer, const QString &labId)
{
    auto all = std::make_shared<AllLabTemplatesGroup>(labId);
    std::vector<std::shared_ptr<TemplateGroup>> groups;
    const QString folder = AllLabTemplatesGroup::getLabGroupsDir(labId);
    // A group's save that a kill cut short left a temporary, which is no group of its own.
    SaveFileLeftovers::removeIn(folder, {QStringLiteral(".xml")});
    // An empty path must not reach QDir, which would list the current directory.
    QFileInfoList entries = folder.isEmpty() ? QFileInfoList()
                                             : QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted);
    // Names compare by character code, so "B.xml" comes before "a.xml" and "10.xml" before
    // "2.xml".
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    const QStringList withdrawn = AllTemplatesGroup::getWithdrawnGroupFiles();
    for (const QFileInfo &entry : entries) {
        if (withdrawn.contains(entry.fileName()))
            continue;
        IoResult<std::shared_ptr<TemplateGroup>> group = read(entry.filePath(), *all);
        if (!group)
            Console::errorLog(QStringLiteral(" error in the file ") + entry.filePath() + QStringLiteral(": ")
                              + group.errorMessage());
        else if (!group.value()->getGroupList().empty())
            groups.push_back(std::move(group).value());
    }
    // Moved only now, because the loop above still dereferences the pointer.
    designer.setAllTemplatesGroup(std::move(all));
    designer.getUserGroups() = std::move(groups);
}

} // namespace orvella
