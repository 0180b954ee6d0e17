#include "update/MaskFileUpdateCompare.h"

#include "base/settings/DataHome.h"

#include <QDir>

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
    return maskLibraryFolder();
}

QString MaskFileUpdateCompare::maskLibraryFolder()
{
    return QDir(DataHome::getOrvellaHome()).filePath(QStringLiteral("Mask Files"));
}

} // namespace orvella
