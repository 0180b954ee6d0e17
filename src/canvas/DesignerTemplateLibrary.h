#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class AllTemplatesGroup;
class ImageProject;
class TemplateDesigner;
class TemplateGroup;

// The template library as a designer offers it: the all-templates group of the main window's lab
// and the photographer's own groups read from the library's group files, or another library's
// groups in their place (the lab products'), and the thumbnail each library template shows.
//
// Threads: as its designer (the GUI thread's); writeTemplateThumb on any thread that owns the
// designer given.
class DesignerTemplateLibrary
{
public:
    DesignerTemplateLibrary();
    ~DesignerTemplateLibrary();

    // The groups in the path order of their files, withdrawn group files left out.
    void openTemplateGroups();
    // Drops the user groups and opens the groups again.
    void resetTemplateGroups();
    // Null and empty until opened.
    AllTemplatesGroup *getAllTemplatesGroup() const { return m_allTemplates.get(); }
    const std::vector<std::shared_ptr<TemplateGroup>> &getUserGroups() const { return m_userGroups; }
    std::vector<std::shared_ptr<TemplateGroup>> &getUserGroups() { return m_userGroups; }
    void setAllTemplatesGroup(std::shared_ptr<AllTemplatesGroup> all) { m_allTemplates = std::move(all); }

    // The library's thumbnail of a template: its template.xml opened again at the side given and
    // rendered as a template thumbnail into thumb.jpg beside it. The designer and project may be
    // null (off screen, outside a project).
    static IoStatus
    writeTemplateThumb(TemplateDesigner *designer, ImageProject *project, const QString &xml, int side);

private:
    std::shared_ptr<AllTemplatesGroup> m_allTemplates; // shared: complete only where the library is used
    std::vector<std::shared_ptr<TemplateGroup>> m_userGroups;
};

} // namespace orvella
