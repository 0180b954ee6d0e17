#pragma once

#include "base/IoResult.h"

#include <QString>

#include <functional>

#include <memory>
#include <mutex>
#include <vector>

namespace pugi {
class xml_document;
}

namespace orvella {

class AllTemplatesGroup;
class DigitalTemplateThumb;

using TemplateList = std::vector<std::shared_ptr<DigitalTemplateThumb>>;

// A named, ordered group of the library's templates, kept in its own file <library>/"Groups"/<ms>.xml
// as a TemplateGroup document of GroupName and one DigitalTemplateThumb entry (the template's folder
// name) per member. Members are records the all-templates group holds; the file may name others,
// which are dropped on reading and kept until the group is next saved. Every change is written at
// once.
//
// Threads: the GUI thread, or the import and export workers; save is serialised per group.
class TemplateGroup
{
public:
    // Reads the group file; entries that the all-templates group does not hold are dropped. Fails
    // when the file does not parse.
    static IoResult<std::shared_ptr<TemplateGroup>> read(const QString &groupFile,
                                                         const AllTemplatesGroup &allTemplates);
    // A new, empty group with a new group file, written at once; none when it cannot be written.
    static IoResult<std::shared_ptr<TemplateGroup>> create(const QString &name,
                                                           const AllTemplatesGroup &allTemplates);
    virtual ~TemplateGroup();
    TemplateGroup(const TemplateGroup &) = delete;
    TemplateGroup &operator=(const TemplateGroup &) = delete;

    // A path in <library>/"Groups" that does not exist yet (that folder is made).
    static QString createGroupFile();

    // The members (live for a stored group; a copy for a computed one).
    virtual TemplateList getGroupList() const { return m_members; }
    // Appends the records not yet members, then saves.
    virtual void addAll(const TemplateList &records);
    // Removes every member equal to one of the records, then saves.
    virtual void removeAll(const TemplateList &records);
    virtual IoStatus save();
    virtual std::unique_ptr<pugi::xml_document> toXml() const;
    // A folder in the file's place goes with everything in it.
    bool deleteGroupFile();

    bool contains(const DigitalTemplateThumb &record) const;
    const QString &getGroupName() const { return m_groupName; }
    const QString &getGroupFile() const { return m_groupFile; }
    virtual QString toString() const { return m_groupName; }

protected:
    // A group of that name and file; the computed groups have no file.
    TemplateGroup(const QString &name, const QString &groupFile, const AllTemplatesGroup *allTemplates);
    // Reads the name and the members that the all-templates group holds and keep accepts from the
    // group file; fails when the file does not parse.
    IoStatus readGroupFile(const std::function<bool(const DigitalTemplateThumb &)> &keep);
    // Drops every member equal to one of the records; writes nothing.
    void removeMembers(const TemplateList &records);

    TemplateList m_members;
    QString m_groupName;
    QString m_groupFile;
    const AllTemplatesGroup *m_allTemplates; // not owned; null for the all-templates group

private:
    std::mutex m_saveMutex;
};

} // namespace orvella
