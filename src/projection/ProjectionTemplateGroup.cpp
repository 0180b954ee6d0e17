/*
 * Collects projection frames into groups by looking at folders on disk. A folder counts as a frame
 * when it holds a template file, and both ways of filling a group apply that test before adding a
 * member. The group of all frames is built from a folder scan and has an empty file path, which
 * later tells save that nothing is to be written. The other groups come from parsed files, and
 * openTemplateGroups puts the two kinds into one list.
 */
#include "projection/ProjectionTemplateGroup.h"

#include "base/FileUtils.h"
#include "base/SaveFileLeftovers.h"
#include "base/XmlUtils.h"
#include "base/settings/ProjectionPreferences.h"
#include "templates/DigitalTemplateThumb.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

namespace {

bool holdsFrame(const QDir &folder)
{
    return QFileInfo(folder.filePath(QStringLiteral("template.xml"))).isFile();
}

} // namespace

// Leaves the member list empty; read and the default constructor fill it afterwards through add.
ProjectionTemplateGroup::ProjectionTemplateGroup(const QString &name, const QString &groupFile)
    : TemplateGroup(name, groupFile, nullptr)
{}

// The scan also meets the "Groups" folder, which lies beside the frames. It drops out through
// holdsFrame as long as it has no template.xml of its own.
ProjectionTemplateGroup::ProjectionTemplateGroup()
    : ProjectionTemplateGroup(QString::fromLatin1(ALL_FRAMES), QString())
{
    const QDir frames(ProjectionPreferences::getProjectionTemplateDir());
    const QStringList folders = frames.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QDir frame(frames.filePath(folder));
        if (holdsFrame(frame))
            add(frame.path());
    }
}

// Members keep the order of the entries in the file, and an entry listed twice is added twice.
IoResult<std::shared_ptr<ProjectionTemplateGroup>> ProjectionTemplateGroup::read(const QString &groupFile)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(groupFile);
    if (!document)
        return document.status();
    const pugi::xml_node root = document.value()->document_element();
    std::shared_ptr<ProjectionTemplateGroup> group(
        new ProjectionTemplateGroup(XmlUtils::getNodeValue(root, QStringLiteral("GroupName")), groupFile));
    const QDir frames(ProjectionPreferences::getProjectionTemplateDir());
    for (const pugi::xml_node &entry : root.children("DigitalTemplateThumb")) {
        // Only the last component names a frame, so an entry never reaches outside the folder.
        const QString folderName = QFileInfo(XmlUtils::getNodeValue(entry)).fileName();
        // An entry that ends in a slash has an empty last component. Without the isEmpty test it
        // would stand for the template folder itself. An entry "old/place/Oval" is looked up as
        // "Oval" in the current folder.
        const QDir frame(frames.filePath(folderName));
        if (!folderName.isEmpty() && holdsFrame(frame))
            group->add(frame.path());
    }
    return group;
}

// The list has at least one group, even when no group file exists or none can be parsed. Leftovers
// are removed before the files are listed, so the loop does not read them.
std::vector<std::shared_ptr<ProjectionTemplateGroup>> ProjectionTemplateGroup::openTemplateGroups()
{
    std::vector<std::shared_ptr<ProjectionTemplateGroup>> groups;
    groups.push_back(std::make_shared<ProjectionTemplateGroup>());
    const QDir files(
        FileUtils::makeDirExist(QDir(ProjectionPreferences::getProjectionTemplateDir()).filePath(QStringLiteral("Groups"))));
    // A group's save that a kill cut short left a temporary, which is no group of its own.
    SaveFileLeftovers::removeIn(files.path(), {QStringLiteral(".xml")});
    for (const QString &name : files.entryList(QDir::Files, QDir::Name)) {
        IoResult<std::shared_ptr<ProjectionTemplateGroup>> group = read(files.filePath(name));
        if (group)
            groups.push_back(std::move(group.value()));
    }
    return groups;
}

// Does not check the folder or look for duplicates; the callers here test it with holdsFrame
// first.
void ProjectionTemplateGroup::add(const QString &templateFolder)
{
    m_members.push_back(std::make_shared<DigitalTemplateThumb>(templateFolder));
}

// An empty path marks the group of all frames, and skipping the write counts as success so that
// callers can save every group alike.
IoStatus ProjectionTemplateGroup::save()
{
    if (m_groupFile.isEmpty())
        return IoStatus::success();
    return TemplateGroup::save();
}

} // namespace orvella
