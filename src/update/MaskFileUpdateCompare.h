#pragma once

#include "update/LibraryUpdateCompare.h"

namespace orvella {

// The mask-file library's version lists: maskLocalFile.xml in the mask library folder,
// maskServerFile.xml and maskPriorityFile.xml of the update service, root MaskFileVersion and
// MASKFILE entries.
class MaskFileUpdateCompare final : public LibraryUpdateCompare
{
public:
    MaskFileUpdateCompare();

    // The mask library (MaskSettings::getDefaultDir).
    QString libraryFolder() const override;
};

} // namespace orvella
