#pragma once

#include "templates/TemplateGroup.h"

namespace orvella {

class TemplateDesigner;

// A group file of the lab products designer: its entries are looked up by folder name in the lab's
// all-templates group, and only the templates of the current lab (its lab id, or "-1" when the lab
// has none) stay members; the others are dropped silently.
//
// Threads: as TemplateGroup.
class LabTemplateGroup : public TemplateGroup
{
public:
    // Fails when the file does not parse.
    static IoResult<std::shared_ptr<TemplateGroup>> read(const QString &groupFile,
                                                         const AllTemplatesGroup &allTemplates);
    // The designer's template groups become the lab's: its all-templates group and its group
    // files in name order, withdrawn files and empty groups left out; a file that does not parse
    // is logged and left out.
    static void openLabTemplateGroups(TemplateDesigner &designer, const QString &labId);

private:
    LabTemplateGroup(const QString &groupFile, const AllTemplatesGroup &allTemplates);
};

} // namespace orvella
