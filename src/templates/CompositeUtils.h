#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;
class ImageProject;

// Helpers around the composites saved in a project's "Templates" folder, one sub-folder per
// composite holding its template.xml and lowRes.jpg. So far what the project asks when it opens.
// Stateless; any thread.
class CompositeUtils
{
public:
    CompositeUtils() = delete;

    // The id of the composite image the folder belongs to: the ImageDataID attribute of the root
    // of its template.xml; null when the file cannot be read or names none.
    static QString getCompositeImageDataID(const QString &compositeFolder);

    // The project's records of its complete composite folders (template.xml and lowRes.jpg), in
    // folder-name order. Fails when two folders name the same record.
    static IoResult<std::vector<std::shared_ptr<ImageData>>> getSavedCompositeImageDatas(const ImageProject &project);
};

} // namespace orvella
