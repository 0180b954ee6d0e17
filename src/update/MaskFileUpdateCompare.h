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

    QString libraryFolder() const override;
    // The mask library folder, "Mask Files" in the data home. The one place that names it here,
    // so that the mask settings can take it over once they exist.
    static QString maskLibraryFolder();
};

} // namespace orvella
