#pragma once

#include "update/LibraryUpdateCompare.h"

namespace orvella {

// The template library's version lists: localFile.xml in the template library folder,
// serverFile.xml and priorityFile.xml of the update service, root DigitalTemplateVersion and
// TEMPLATE entries.
class TemplateUpdateCompare final : public LibraryUpdateCompare
{
public:
    TemplateUpdateCompare();

    QString libraryFolder() const override;
};

} // namespace orvella
