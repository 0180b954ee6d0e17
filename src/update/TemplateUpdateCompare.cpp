/*
 * Feeds the shared library comparison with the template library's own list names and XML element
 * names, in the fixed order the base constructor takes them, and gives its folder.
 */
#include "update/TemplateUpdateCompare.h"

#include "base/settings/DataHome.h"

namespace orvella {

TemplateUpdateCompare::TemplateUpdateCompare()
    : LibraryUpdateCompare({QStringLiteral("localFile.xml"),
                            QStringLiteral("serverFile.xml"),
                            QStringLiteral("priorityFile.xml"),
                            QStringLiteral("DigitalTemplateVersion"),
                            QStringLiteral("TEMPLATE")})
{
}

QString TemplateUpdateCompare::libraryFolder() const
{
    return DataHome::getDigitalTemplateDir();
}

} // namespace orvella
