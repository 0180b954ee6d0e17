#pragma once

#include "templates/TemplateGroup.h"

namespace orvella {

class TemplateDesigner;

// "Ungrouped Templates": the designer's all templates less every member of its user groups, in the
// all-templates order, computed at every request. Changing or saving it does nothing.
//
// Threads: the designer's (the GUI thread).
class UngroupedTemplateGroup : public TemplateGroup
{
public:
    // The designer is not owned and outlives the group.
    explicit UngroupedTemplateGroup(const TemplateDesigner &designer);

    TemplateList getGroupList() const override;
    void addAll(const TemplateList &) override {}
    void removeAll(const TemplateList &) override {}
    IoStatus save() override { return IoStatus::success(); }
    std::unique_ptr<pugi::xml_document> toXml() const override;
    QString toString() const override { return QStringLiteral("Ungrouped Templates"); }

private:
    const TemplateDesigner &m_designer;
};

} // namespace orvella
