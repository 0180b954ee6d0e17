#pragma once

#include "templates/TemplateGroup.h"

#include <memory>
#include <vector>

namespace orvella {

// A group of projection frames: "All Frames", every sub-folder of the projection template folder
// that holds a template.xml, in name order; or a group file of its "Groups" folder, whose entries
// name frame folders. Frames are read from the folder, not from the designer's library.
//
// Threads: as TemplateGroup.
class ProjectionTemplateGroup : public TemplateGroup
{
public:
    static constexpr char ALL_FRAMES[] = "All Frames";

    // "All Frames".
    ProjectionTemplateGroup();
    // The group file's name and frames; an entry names a frame folder by its last component, and
    // one without a template.xml is left out. Fails when the file does not parse.
    static IoResult<std::shared_ptr<ProjectionTemplateGroup>> read(const QString &groupFile);
    // "All Frames", then a group for each file of "Groups" (made when missing) in name order; a
    // file that does not parse gives no group.
    static std::vector<std::shared_ptr<ProjectionTemplateGroup>> openTemplateGroups();

    // Appends the frame of that folder.
    void add(const QString &templateFolder);
    // "All Frames" has no file to write.
    IoStatus save() override;
    QString toString() const override { return m_groupName; }

private:
    ProjectionTemplateGroup(const QString &name, const QString &groupFile);
};

} // namespace orvella
