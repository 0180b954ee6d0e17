#pragma once

#include "base/IoResult.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}

namespace orvella {

class DigitalCanvas;
class ImageArea;
class ImageData;
class ImageFrame;
class ImageProject;
class ImageShadow;
class Layer;
class TextImage;

// The composites saved in a project's "Templates" folder, one sub-folder per composite holding its
// template.xml and lowRes.jpg, each an image of the project whose id is the template's ImageDataID
// element: finding them, listing them, collecting what the lab needs to print one and copying a
// page's derived files into another folder.
//
// Threads: holds no lock and may run on any thread, given a canvas only on the canvas's thread.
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

    // Whether the folder holds both template.xml and lowRes.jpg.
    static bool savedCompositeExists(const QString &folder);
    // The first line of the folder's description.txt: empty when the file is missing or
    // unreadable, null when it is empty.
    static QString getTemplateDescription(const QString &folder);

    // The composite id of the folder: the text of the first ImageDataID element of its
    // template.xml. A template without one gets the description's first line + ".comp", written
    // back into the file as the root's last child (atomically; the id is answered even when that
    // write fails). Fails when template.xml is missing or cannot be parsed.
    static IoResult<QString> readCompositeImageDataID(const QString &compositeFolder);
    // The same; null on a failure, which is logged (a missing file silently).
    static QString getCompositeImageDataID(const QString &compositeFolder);

    // The first saved composite folder of the templates folder (listing order, no link followed)
    // whose id is the id; null when none. Unreadable candidates are logged and skipped.
    static QString findCompositeFolder(const QString &templatesFolder, const QString &id);

    // The records of the project's saved composites, in folder-listing order. Fails with the
    // duplicate message when two folders name the same record.
    static IoResult<std::vector<std::shared_ptr<ImageData>>> getSavedCompositeImageDatas(const ImageProject &project);

    // The saved composite folder of the record; null when none.
    static QString getCompositeTemplateDir(const ImageData &composite, const ImageProject &project);
    // That folder's parsed template.xml; a null document when there is none, a failure when the
    // found file cannot be parsed.
    static IoResult<std::unique_ptr<pugi::xml_document>> getCompositeTemplateXML(const ImageData &composite,
                                                                                 const ImageProject &project);

    // What the lab needs to print the composite, in document order of its layers: the images
    // placed in it, their mask and frame files, the frame images, text files and their masks,
    // the opacity masks and the shadows' files. A stored file is taken at its own path only inside
    // the project folder or the data home; else under its name in the composite's folder, then in
    // the folder "Images" beside it (no link leading out of those). Empty when no saved composite
    // holds the record. Fails, naming the composite, when a needed file is missing.
    static IoResult<std::vector<CompositeItem>> getCompositeImageAndArributes(const ImageProject &project,
                                                                              const ImageData &composite);
    // The same for a template document read elsewhere whose stored files belong to the folder;
    // the messages name the id and the name given.
    static IoResult<std::vector<CompositeItem>> getCompositeFiles(const ImageProject &project,
                                                                  const pugi::xml_node &document,
                                                                  const QString &folder,
                                                                  const QString &id,
                                                                  const QString &name);

    // The folder "Images" beside the canvas's folder, made when missing; null without a folder.
    static QString getProjectTemplateImagesDir(const DigitalCanvas &canvas);

    // Copies the derived files the canvas's layers refer to into the target folder and points the
    // layers at the copies: image masks, frame pictures, shadows (when asked), user masks and
    // opacity masks; text files take new names, to be rendered anew.
    // Fails with "Could not copy file: " at the first file that cannot be copied; files copied
    // before stay.
    static IoStatus copyTemplateAttributes(DigitalCanvas &canvas, const QString &targetFolder, bool copyShadows = true);
    // A source folder that is not null stands for the folder of every stored file: its file of the
    // same name is copied instead.
    static IoStatus copyImageAreaAttributes(const QString &sourceFolder, const QString &targetFolder, ImageArea &area);
    // The frame picture's "HR_" file with its mask (unless the target has it) and its "LR_" file,
    // each unless skipped; with both the frame then names its base file in the target.
    static IoStatus copyImageFrameAttributes(const QString &sourceFolder,
                                             const QString &targetFolder,
                                             ImageFrame &frame,
                                             bool skipHighRes,
                                             bool skipLowRes);
    // A text image that has a file takes a new name, so the copy is rendered into its own file.
    static void copyTextAttributes(TextImage &text);
    static IoStatus copyImageShadowAttributes(const QString &sourceFolder,
                                              const QString &targetFolder,
                                              ImageShadow &shadow,
                                              bool skipHighRes,
                                              bool skipLowRes);
    // The user mask and its "_LR" copy into the target's "Masks" folder (each unless there), the
    // area then pointing at the copy.
    static IoStatus copyUserMaskAttributes(const QString &targetFolder, const QString &userMaskFile, ImageArea &area);
    // The layer's opacity mask, unless its opacity is 1.0 or the file is missing.
    static IoStatus copyOpacityMask(const QString &sourceFolder, const QString &targetFolder, Layer &layer);

    // Each of the records that a complete composite folder of the project folder names (by the
    // record's id), with that folder's template.xml, in folder-name order; of two folders naming
    // one record the first is kept. Reads no project, so a worker runs it on a snapshot.
    static std::vector<std::pair<std::shared_ptr<ImageData>, QString>>
    getSavedCompositeFiles(const QString &projectDir, const std::vector<std::shared_ptr<ImageData>> &records);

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
};

} // namespace orvella
