#include "labproducts/LabTemplateGroup.h"

#include "base/AppState.h"
#include "templates/DigitalTemplateThumb.h"

namespace orvella {

LabTemplateGroup::LabTemplateGroup(const QString &groupFile, const AllTemplatesGroup &allTemplates)
    : TemplateGroup(QString(), groupFile, &allTemplates)
{}

IoResult<std::shared_ptr<TemplateGroup>> LabTemplateGroup::read(const QString &groupFile,
                                                                const AllTemplatesGroup &allTemplates)
{
    const QString labId = AppState::getLabID().isEmpty() ? QStringLiteral("-1") : AppState::getLabID();
    std::shared_ptr<LabTemplateGroup> group(new LabTemplateGroup(groupFile, allTemplates));
    const IoStatus read
        = group->readGroupFile([&labId](const DigitalTemplateThumb &record) { return record.getLabID() == labId; });
    if (!read)
        return read;
    return std::shared_ptr<TemplateGroup>(std::move(group));
}

} // namespace orvella
