#pragma once

#include "base/IoResult.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvella {

class ImageData;
class ImageProject;

// Helpers around the composites saved in a project's "Templates" folder, one sub-folder per
// composite holding its template.xml and lowRes.jpg: what the project asks when it opens, and the
// repair of an image's entries once its original was turned. Stateless; any thread.
class CompositeUtils
{
public:
    CompositeUtils() = delete;

    // One thing the lab needs to print a composite: a file, or a source image placed in it (null
    // for an id the project has no record of).
    struct CompositeItem
    {
        QString file; // null for a source image
        std::shared_ptr<ImageData> image;
    };

    // What the lab needs to print the composite, in the order of its layers: each image area's
    // source image and mask file, and each layer's opacity mask. A stored file is looked for at its
    // path, then under its name in the composite's folder, then in the folder "Images" beside it.
    // Empty when the composite has no template. Fails when a needed file is missing or the
    // template asks for what only the composite library can give (frames, text and shadows).
    static IoResult<std::vector<CompositeItem>> getCompositeImageAndArributes(const ImageProject &project,
                                                                              const ImageData &composite);

    // The id of the composite image the folder belongs to: the ImageDataID attribute of the root
    // of its template.xml; null when the file cannot be read or names none.
    static QString getCompositeImageDataID(const QString &compositeFolder);

    // The project's records of its complete composite folders (template.xml and lowRes.jpg), in
    // folder-name order. Fails when two folders name the same record.
    static IoResult<std::vector<std::shared_ptr<ImageData>>> getSavedCompositeImageDatas(const ImageProject &project);

    // Each project record that a complete composite folder names, with that folder's template.xml,
    // in folder-name order; of two folders naming one record the first is kept.
    static std::vector<std::pair<std::shared_ptr<ImageData>, QString>>
    getSavedCompositeFiles(const ImageProject &project);

    // Deletes the library template whose template.xml this is: its folder, which must lie directly
    // in the template library, hold the file and be no link, goes with everything in it (no link
    // followed). Then the callback drops the template from the browser and its groups. A refusal
    // or failure deletes what it can, skips the callback and names the folder.
    static IoStatus deleteTemplate(const QString &templateFile, const std::function<void()> &removeFromLibrary);

    // In the template.xml of every composite folder of the project folder (no link followed), each
    // ImageData entry whose Image child holds the image id gets its TemplateImageOrgWidth,
    // TemplateImageOrgHeight and TemplateImageRotation children replaced by the size and the
    // rotation (degrees), each added when missing. Only a file that holds such an entry is
    // rewritten; one that cannot be read, parsed or written is skipped with a console line that
    // names it, and the others are still updated.
    static void updateTemplateImageEntries(const QString &projectFolder,
                                           const QString &imageId,
                                           const QSize &originalSize,
                                           double rotation);

    // A token for a new file name of a composite's folder: a running counter followed by the
    // clock's milliseconds. Thread-safe.
    static QString getUniqueFileName();
};

} // namespace orvella
