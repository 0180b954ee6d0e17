#include "update/TemplateUpdateCompare.h"

#include "base/settings/SystemPreferences.h"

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
    return SystemPreferences::getDigitalTemplateDir();
}

} // namespace orvella
