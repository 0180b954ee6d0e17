/*
 * Computes the templates that belong to no user group, afresh from the designer's current lists at
 * each call. The base class gets an empty file path and no all-templates group, because nothing is
 * read from or written to disk here.
 */
#include "templates/UngroupedTemplateGroup.h"

#include "canvas/TemplateDesigner.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

UngroupedTemplateGroup::UngroupedTemplateGroup(const TemplateDesigner &designer)
    : TemplateGroup(QStringLiteral("Ungrouped Templates"), QString(), nullptr)
    , m_designer(designer)
{}

TemplateList UngroupedTemplateGroup::getGroupList() const
{
    const AllTemplatesGroup *all = m_designer.getAllTemplatesGroup();
    if (!all)
        return {};
    TemplateList members = all->getGroupList();
    const std::vector<std::shared_ptr<TemplateGroup>> &groups = m_designer.getUserGroups();
    // Works on a copy of the list, so the all-templates group keeps its records; erasing preserves
    // the order of the rest.
    std::erase_if(members, [&groups](const std::shared_ptr<DigitalTemplateThumb> &record) {
        return std::any_of(groups.begin(), groups.end(), [&record](const auto &group) {
            return group->contains(*record);
        });
    });
    return members;
}

std::unique_ptr<pugi::xml_document> UngroupedTemplateGroup::toXml() const
{
    return std::make_unique<pugi::xml_document>();
}

} // namespace orvella
