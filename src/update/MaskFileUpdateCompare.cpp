/*
 * Gives the shared version-list update the mask library's folder and names; the names are
 * positional and must keep the order of Names: local, server and priority list, root, entry.
 */
#include "update/MaskFileUpdateCompare.h"

#include "canvas/MaskSettings.h"

namespace orvella {

MaskFileUpdateCompare::MaskFileUpdateCompare()
    : LibraryUpdateCompare({QStringLiteral("maskLocalFile.xml"),
                            QStringLiteral("maskServerFile.xml"),
                            QStringLiteral("maskPriorityFile.xml"),
                            QStringLiteral("MaskFileVersion"),
                            QStringLiteral("MASKFILE")})
{
}

QString MaskFileUpdateCompare::libraryFolder() const
{
    return MaskSettings::getDefaultDir();
}

} // namespace orvella
