/*
 * Finds the saved composites of a project and gathers or copies the files they depend on. A
 * composite is a sub-folder of "Templates" holding a template.xml, and lookups walk these folders
 * in name order, comparing the id in each document with the one wanted. From there two paths lead
 * on: getCompositeFiles reads the stored document and resolves each name in it to a file or a
 * project record, while the copy methods work on a loaded canvas, copy its files to another folder
 * and, where the name or place changes, point the object at its copy. Both rely on the same
 * naming: "HR_" and "LR_" go before a name, "_mask" after it.
 */
#include "templates/CompositeUtils.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <pugixml.hpp>

#include <set>

namespace orvella {

namespace {

const QString compositeUtilsTemplateXml = QStringLiteral("template.xml");

// The sub-folders of a templates folder, in name order; links are not followed.
QFileInfoList compositeUtilsFolders(const QString &templatesFolder)
{
    QFileInfoList folders;
    for (const QFileInfo &folder :
         QDir(templatesFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!folder.isSymLink())
            folders.append(folder);
    }
    return folders;
}

QString compositeUtilsTemplatesIn(const QString &projectDir)
{
    return QDir(projectDir).filePath(QStringLiteral("Templates"));
}

QString compositeUtilsTemplatesOf(const ImageProject &project)
{
    return compositeUtilsTemplatesIn(project.getProjectDir());
}

// Replaces the entry's child of that tag, in its place, or appends one when there is none.
void compositeUtilsReplaceChild(pugi::xml_node entry, const QString &tag, const QString &value)
{
    // The old child is looked up before the new one is made, because afterwards a lookup by tag
    // could not tell the two apart. Moving the new one before the old keeps the order of the
    // elements.
    const QByteArray name = tag.toUtf8();
    const pugi::xml_node old = entry.child(name.constData());
    const pugi::xml_node replacement = XmlUtils::createNode(entry, tag, value);
    if (old) {
        entry.insert_move_before(replacement, old);
        entry.remove_child(old);
    }
}

// The last name of a stored path, "\" of a Windows path included; null when it is no safe name.
QString compositeUtilsStoredName(const QString &stored)
{
    // A stored "C:\art\m1" gives "m1", whichever system wrote the path.
    const QString name = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    return PathContainment::isSafeName(name) ? name : QString();
}

// The stored path with its last name prefixed and suffixed ("HR_" + name + "_mask"), in its folder.
QString compositeUtilsDerived(const QString &stored, const QString &prefix, const QString &suffix)
{
    const QString slashed = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For "masks/m1" the slash is at 5, so the cut is 6 and "HR_" with "_mask" gives
    // "masks/HR_m1_mask". Without a slash lastIndexOf gives -1, the cut is 0 and the prefix opens
    // the result.
    const int cut = slashed.lastIndexOf(QLatin1Char('/')) + 1;
    return slashed.left(cut) + prefix + slashed.mid(cut) + suffix;
}

// Where the stored files of one composite are looked for. A file leaves the project folder and
// the data home neither by its path nor through a link.
class CompositeFileResolver
{
public:
    // The "Images" folder is a sibling of the composite's folder: for "P/Templates/A" it is
    // "P/Templates/Images", the folder getProjectTemplateImagesDir creates.
    CompositeFileResolver(const QString &compositeFolder, const QString &projectFolder)
        : m_folder(compositeFolder)
        , m_images(QDir(QFileInfo(compositeFolder).absolutePath()).filePath(QStringLiteral("Images")))
        , m_project(projectFolder)
    {}

    // The first candidate that exists: the path itself, its name in the composite's folder, its
    // name in "Images" beside it. Null when none does; last then names the last candidate (null
    // for an unusable name).
    QString resolve(const QString &stored, QString *last = nullptr) const
    {
        if (last)
            *last = QString();
        if (stored.isEmpty())
            return QString();
        // An absolute path counts only while it lies inside an allowed folder and the file exists.
        // Otherwise just its last name is used, so a composite moved from another place still
        // finds the files lying beside its document.
        if (QDir::isAbsolutePath(stored) && allowed(stored) && QFileInfo(stored).isFile())
            return QDir::cleanPath(stored);
        const QString name = compositeUtilsStoredName(stored);
        if (name.isNull())
            return QString();
        for (const QString &candidate : {QDir(m_folder).filePath(name), QDir(m_images).filePath(name)}) {
            // Set before the test, so after a failed search it holds the path in "Images", the
            // last place tried.
            if (last)
                *last = candidate;
            if (allowed(candidate) && QFileInfo(candidate).isFile())
                return candidate;
        }
        return QString();
    }

private:
    bool allowed(const QString &file) const
    {
        return PathContainment::isInside(m_project, file)
               || PathContainment::isInside(DataHome::getOrvellaHome(), file);
    }

    QString m_folder;
    QString m_images;
    QString m_project;
};

// The layer element's text, for the log.
QString compositeUtilsElementText(const pugi::xml_node &element)
{
    return QString::fromUtf8(XmlDocumentWriter::toRawBytes(element));
}

// The source file of a stored path: the file of its name in the source folder when one is given.
QString compositeUtilsRelocated(const QString &sourceFolder, const QString &file)
{
    // A null folder means that files are taken from where they are stored. With "/q/B" as the
    // source folder, "/p/A/m1" becomes "/q/B/m1".
    if (sourceFolder.isNull() || file.isEmpty())
        return file;
    return QDir(sourceFolder).filePath(QFileInfo(file).fileName());
}

IoStatus compositeUtilsCopyFailure(const QString &file)
{
    return IoStatus::failure(QStringLiteral("Could not copy file: ") + file);
}

// Copies the file into the target folder under the name; fails naming the failing side.
IoStatus compositeUtilsCopy(const QString &source, const QString &target, const QString &reported)
{
    // The reported path is used only in the message, so a caller can name the source or the
    // target. The target is looked for after the copy as well, so success means that the file is
    // there.
    if (!QFileInfo(source).isFile())
        return compositeUtilsCopyFailure(reported);
    const IoStatus copied = FileUtils::copyFile(source, target);
    if (!copied || !QFileInfo::exists(target))
        return compositeUtilsCopyFailure(reported);
    return IoStatus::success();
}

} // namespace

bool CompositeUtils::savedCompositeExists(const QString &folder)
{
    // Both files are required: a folder with a document but no "lowRes.jpg" is passed over by the
    // lookups that call this.
    const QDir composite(folder);
    return QFileInfo(composite.filePath(compositeUtilsTemplateXml)).isFile()
           && QFileInfo(composite.filePath(QStringLiteral("lowRes.jpg"))).isFile();
}

QString CompositeUtils::getTemplateDescription(const QString &folder)
{
    const IoResult<QString> text = FileUtils::readFileToString(QDir(folder).filePath(QStringLiteral("description.txt")));
    if (!text)
        return QStringLiteral("");
    if (text.value().isEmpty())
        return QString();
    // Just the first line counts, without its carriage return: "Beach\r\nnotes" gives "Beach".
    return text.value().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

// Reading can also write: a document without an id gets one and is saved again. The lookups built
// on this can therefore change template files, so they need a folder that may be written to.
IoResult<QString> CompositeUtils::readCompositeImageDataID(const QString &compositeFolder)
{
    const QString file = QDir(compositeFolder).filePath(compositeUtilsTemplateXml);
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    if (!document)
        return document.status();
    pugi::xml_node root = document.value()->document_element();
    // The search goes through all depths below the root, and the first element of that name in
    // document order wins.
    const pugi::xml_node found = root.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "ImageDataID"; });
    if (found)
        return XmlUtils::getNodeValue(found);
    // A template written before composites carried their id: its name stands for it from now on.
    const QString description = getTemplateDescription(compositeFolder);
    // A description of "Beach" gives the id "Beach.comp". The id is returned even when the
    // document cannot be written; the next call then derives it again from the same description.
    const QString id = (description.isNull() ? QStringLiteral("") : description) + QStringLiteral(".comp");
    XmlUtils::createNode(root, QStringLiteral("ImageDataID"), id);
    const IoStatus written = XmlDocumentWriter::write(*document.value(), file);
    if (!written)
        Console::log(QStringLiteral(" COULD NOT ADD THE COMPOSITE ID ") + written.errorMessage());
    return id;
}

QString CompositeUtils::getCompositeImageDataID(const QString &compositeFolder)
{
    const IoResult<QString> id = readCompositeImageDataID(compositeFolder);
    if (id)
        return id.value();
    // A folder without a template.xml, such as "Images", is no composite, so its failure is not
    // logged. A document that is there but cannot be read is.
    if (QFileInfo::exists(QDir(compositeFolder).filePath(compositeUtilsTemplateXml)))
        Console::log(id.errorMessage());
    return QString();
}

QString CompositeUtils::findCompositeFolder(const QString &templatesFolder, const QString &id)
{
    // The first match in name order wins. The id is read before the folder is tested for
    // completeness, so incomplete folders passed on the way can get an id written too.
    for (const QFileInfo &folder : compositeUtilsFolders(templatesFolder)) {
        const QString found = getCompositeImageDataID(folder.filePath());
        if (!found.isNull() && found == id && savedCompositeExists(folder.filePath()))
            return folder.filePath();
    }
    return QString();
}

// A folder whose id is unreadable or unknown to the project is logged and skipped, but two folders
// leading to the same record fail the whole call. getSavedCompositeFiles is more lenient and keeps
// the first of them.
IoResult<std::vector<std::shared_ptr<ImageData>>>
CompositeUtils::getSavedCompositeImageDatas(const ImageProject &project)
{
    std::vector<std::shared_ptr<ImageData>> records;
    std::set<const ImageData *> seen;
    for (const QFileInfo &folder : compositeUtilsFolders(compositeUtilsTemplatesOf(project))) {
        if (!savedCompositeExists(folder.filePath()))
            continue;
        const QString id = getCompositeImageDataID(folder.filePath());
        const std::shared_ptr<ImageData> record = id.isNull() ? nullptr : project.getImageData(id);
        if (!record) {
            Console::log(QStringLiteral(" NO IMAGE FOR COMPOSITE ") + folder.filePath());
            continue;
        }
        // Records are compared by address, so this catches two folders that carry the same id, as
        // when a composite's folder was copied by hand.
        if (!seen.insert(record.get()).second) {
            Console::log(QStringLiteral(" DUPLICATE IMAGE ") + record->toString());
            return IoStatus::failure(
                QStringLiteral("There was an error opening your composite images \nbecause is more than one "
                               "composite with the same name. \nPlease notify Orvella of the problem and they "
                               "will help \nyou fix it."));
        }
        records.push_back(record);
    }
    return records;
}

std::vector<std::pair<std::shared_ptr<ImageData>, QString>>
CompositeUtils::getSavedCompositeFiles(const QString &projectDir,
                                       const std::vector<std::shared_ptr<ImageData>> &records)
{
    QHash<QString, std::shared_ptr<ImageData>> byId;
    for (const std::shared_ptr<ImageData> &record : records) {
        if (!record)
            continue;
        // Each record is locked only while its id is read, so no two record locks are held at once
        // and none during the file access below. If two records share an id, the later one
        // replaces the earlier in the index.
        const QMutexLocker recordLock(&record->getLock());
        byId.insert(record->getID(), record);
    }
    std::vector<std::pair<std::shared_ptr<ImageData>, QString>> files;
    std::set<const ImageData *> seen;
    for (const QFileInfo &folder : compositeUtilsFolders(compositeUtilsTemplatesIn(projectDir))) {
        if (!savedCompositeExists(folder.filePath()))
            continue;
        const QString id = getCompositeImageDataID(folder.filePath());
        const std::shared_ptr<ImageData> record = id.isEmpty() ? nullptr : byId.value(id);
        // A second folder with the same id is left out without a message; the one first in name
        // order stands for the record.
        if (record && seen.insert(record.get()).second)
            files.emplace_back(record, QDir(folder.filePath()).filePath(compositeUtilsTemplateXml));
    }
    return files;
}

QString CompositeUtils::getCompositeTemplateDir(const ImageData &composite, const ImageProject &project)
{
    return findCompositeFolder(compositeUtilsTemplatesOf(project), composite.getID());
}

// A composite without a saved folder is a success holding a null pointer, so callers must test the
// pointer as well as the status.
IoResult<std::unique_ptr<pugi::xml_document>> CompositeUtils::getCompositeTemplateXML(const ImageData &composite,
                                                                                      const ImageProject &project)
{
    const QString folder = getCompositeTemplateDir(composite, project);
    if (folder.isNull())
        return std::unique_ptr<pugi::xml_document>();
    return XmlUtils::getDocument(QDir(folder).filePath(compositeUtilsTemplateXml));
}

IoResult<std::vector<CompositeUtils::CompositeItem>>
CompositeUtils::getCompositeImageAndArributes(const ImageProject &project, const ImageData &composite)
{
    // No saved folder gives an empty list, not a failure; a folder whose document cannot be read
    // does fail.
    const QString folder = getCompositeTemplateDir(composite, project);
    if (folder.isNull())
        return std::vector<CompositeItem>();
    IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::getDocument(QDir(folder).filePath(compositeUtilsTemplateXml));
    if (!document)
        return document.status();
    return getCompositeFiles(project, *document.value(), folder, composite.getID(), composite.getName());
}

// Walks the layers in document order and adds one item for each file or picture needed. An item
// carries either a file path or an image record. The first required file that cannot be found ends
// the walk, and the items gathered so far are dropped with it.
IoResult<std::vector<CompositeUtils::CompositeItem>> CompositeUtils::getCompositeFiles(const ImageProject &project,
                                                                                      const pugi::xml_node &document,
                                                                                      const QString &folder,
                                                                                      const QString &id,
                                                                                      const QString &name)
{
    std::vector<CompositeItem> items;
    const CompositeFileResolver resolver(folder, project.getProjectDir());
    const auto missing = [&id](const QString &what) {
        return IoStatus::failure(what + id + QStringLiteral(" are missing."));
    };
    // Adds the file the stored path names; false when it exists nowhere.
    const auto add = [&](const QString &stored) {
        const QString found = resolver.resolve(stored);
        if (found.isNull())
            return false;
        items.push_back({found, nullptr});
        return true;
    };
    const auto badElement = [](const pugi::xml_node &layer) {
        Console::log(QStringLiteral("Bad Element: ") + compositeUtilsElementText(layer));
    };

    // The leading dot keeps the search below the given node, so a caller may pass a whole document
    // or just a part of it.
    for (const pugi::xpath_node &hit : document.select_nodes(".//Layer")) {
        const pugi::xml_node layer = hit.node();
        const QString type = XmlUtils::getNodeValue(layer.child("LayerType"));
        if (type == QLatin1String("type-frame")) {
            for (const pugi::xpath_node &areaHit : layer.select_nodes(".//FrameImageArea")) {
                const pugi::xml_node area = areaHit.node();
                if (area.child("Image")) {
                    // The lab's frame picture is handed on even when it is found nowhere: the
                    // order's copy reports it.
                    const QString stored
                        = compositeUtilsDerived(XmlUtils::getNodeValue(area.child("Image")), QStringLiteral("HR_"), {});
                    QString last;
                    const QString found = resolver.resolve(stored, &last);
                    // For a stored "beach" the file wanted is "HR_beach". When it is missing, the
                    // path in "Images" is added in its place; nothing is added when the name
                    // itself is unusable.
                    if (!found.isNull() || !last.isNull())
                        items.push_back({found.isNull() ? last : found, nullptr});
                }
                const QString mask = XmlUtils::getNodeValue(area.child("ImageMaskFile"));
                if (!mask.isEmpty()) {
                    QString last;
                    const QString found = resolver.resolve(mask, &last);
                    if (found.isNull()) {
                        Console::log(QStringLiteral(" MISSING COMPOSITE ImAGE ") + last);
                        return missing(QStringLiteral("The mask files for the image: "));
                    }
                    items.push_back({found, nullptr});
                }
            }
        } else if (type == QLatin1String("type-text")) {
            // The element's presence decides here, not its text: an empty element resolves to
            // nothing and fails the call. A stored "t1" needs both "t1" and "t1_mask".
            if (layer.child("TextMaskFile")) {
                const QString text = XmlUtils::getNodeValue(layer.child("TextMaskFile"));
                if (!add(text))
                    return IoStatus::failure(QStringLiteral("Text masks for the image: ") + name
                                             + QStringLiteral(" are missing."));
                if (!add(text + QStringLiteral("_mask")))
                    return missing(QStringLiteral("Text masks for the image: "));
            }
        } else {
            for (const pugi::xpath_node &areaHit : layer.select_nodes(".//ImageArea")) {
                const pugi::xml_node area = areaHit.node();
                // The picture is handed on as its project record with a null path, unlike masks
                // and frames, which are handed on as paths.
                if (area.child("Image"))
                    items.push_back({QString(), project.getImageData(XmlUtils::getNodeValue(area.child("Image")))});
                const QString mask = XmlUtils::getNodeValue(area.child("ImageMaskFile"));
                if (!mask.isEmpty() && !add(mask)) {
                    badElement(layer);
                    return missing(QStringLiteral("The mask files for the image: "));
                }
                const QString frame = XmlUtils::getNodeValue(area.child("ImageFrameFile"));
                // A frame picture is of use only with its mask, so both must resolve. An area that
                // names no frame passes, as one without a mask does above.
                if (!frame.isEmpty() && (!add(frame) || !add(frame + QStringLiteral("_mask")))) {
                    badElement(layer);
                    return missing(QStringLiteral("The FRAME mask files for the image: "));
                }
            }
            const QString opacity = XmlUtils::getNodeValue(layer.child("OpacityMaskFile"));
            if (!opacity.isEmpty() && !add(opacity)) {
                badElement(layer);
                return missing(QStringLiteral("The opacity mask files for the image: "));
            }
        }
        // Shadows are collected for every layer type, after the type's own files. A stored "s1"
        // needs "HR_s1" and "HR_s1_mask"; "s1" itself is not looked for.
        for (const pugi::xpath_node &shadowHit : layer.select_nodes(".//ImageShadow")) {
            const pugi::xml_node shadow = shadowHit.node();
            if (!shadow.child("ImageMaskFile"))
                continue;
            const QString base = XmlUtils::getNodeValue(shadow.child("ImageMaskFile"));
            if (!add(compositeUtilsDerived(base, QStringLiteral("HR_"), {}))
                || !add(compositeUtilsDerived(base, QStringLiteral("HR_"), QStringLiteral("_mask"))))
                return missing(QStringLiteral("Drop shadow files for image: "));
        }
    }
    return items;
}

QString CompositeUtils::getProjectTemplateImagesDir(const DigitalCanvas &canvas)
{
    // A canvas without a folder has no place for its images, and an empty path would otherwise
    // lead to a folder beside the current directory.
    if (canvas.getCanvasDir().isEmpty())
        return QString();
    return FileUtils::makeDirExist(
        QDir(QFileInfo(canvas.getCanvasDir()).absolutePath()).filePath(QStringLiteral("Images")));
}

// Copies the files of each layer's first image area, then its text, shadow, user mask and opacity
// mask. The first failure ends the run; files already copied stay in the target folder and objects
// already changed keep their new paths. Each source folder is passed as null, so files are read
// from where the objects say they are.
IoStatus CompositeUtils::copyTemplateAttributes(DigitalCanvas &canvas, const QString &targetFolder, bool copyShadows)
{
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        ImageArea *area = layer->getFirstImageArea();
        if (area) {
            IoStatus copied = copyImageAreaAttributes(QString(), targetFolder, *area);
            // The area's mask goes first and keeps its name for a frame picture, so the frame step
            // finds it in the target folder already and does not copy it again.
            if (auto *frame = dynamic_cast<ImageFrame *>(area); copied && frame)
                copied = copyImageFrameAttributes(QString(), targetFolder, *frame, false, false);
            if (!copied)
                return copied;
        }
        // Text files are not copied but made again by the text image itself, which is why this
        // step needs no target folder.
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            copyTextAttributes(text->getTextImage());
        if (copyShadows && layer->getShadow()) {
            const IoStatus copied
                = copyImageShadowAttributes(QString(), targetFolder, *layer->getShadow(), false, false);
            if (!copied)
                return copied;
        }
        if (area && !area->getUserMaskFile().isEmpty()) {
            const IoStatus copied = copyUserMaskAttributes(targetFolder, area->getUserMaskFile(), *area);
            if (!copied)
                return copied;
        }
        const IoStatus copied = copyOpacityMask(QString(), targetFolder, *layer);
        if (!copied)
            return copied;
    }
    return IoStatus::success();
}

// A mask or frame that is not named, or not on disk, is skipped without a failure; only a copy
// that goes wrong fails. The mask is finished and set before the frame is begun, so a failing
// frame leaves the area with its new mask.
IoStatus CompositeUtils::copyImageAreaAttributes(const QString &sourceFolder, const QString &targetFolder, ImageArea &area)
{
    const QString old = compositeUtilsRelocated(sourceFolder, area.getImageMaskFile());
    if (!old.isEmpty() && QFileInfo(old).isFile()) {
        // The copy takes a new name, so two composites never share a mask file; a frame picture's
        // mask keeps the name its picture's files are known by.
        const QString copy = QDir(targetFolder)
                                 .filePath(dynamic_cast<const ImageFrame *>(&area)
                                               ? QFileInfo(old).fileName()
                                               : QStringLiteral("HR_") + FileUtils::getUniqueFileName());
        const IoStatus copied = compositeUtilsCopy(old, copy, old);
        if (!copied)
            return copied;
        area.setImageMaskFile(copy);
    }
    // A shape's frame picture and its mask go along under one new name, as the mask does.
    const QString frame = compositeUtilsRelocated(sourceFolder, area.getImageFrameFile());
    if (frame.isEmpty() || !QFileInfo(frame).isFile())
        return IoStatus::success();
    const QString copy = QDir(targetFolder).filePath(QStringLiteral("HR_") + FileUtils::getUniqueFileName());
    IoStatus copied = compositeUtilsCopy(frame, copy, frame);
    const QString frameMask = frame + QStringLiteral("_mask");
    // The frame's mask is optional here and takes the frame's new name: a new "HR_x" is joined by
    // "HR_x_mask", which keeps the pair findable by name.
    if (copied && QFileInfo(frameMask).isFile())
        copied = compositeUtilsCopy(frameMask, copy + QStringLiteral("_mask"), frameMask);
    if (!copied)
        return copied;
    // Set only after both copies succeeded, so the area does not point at a frame whose mask
    // failed to copy.
    area.setImageFrameFile(copy);
    return IoStatus::success();
}

// The frame's image file serves as a base name: for "/a/beach" the files copied are "/a/HR_beach"
// and "/a/LR_beach", and "/a/beach" itself is not touched. Unlike an area's mask, both are
// required unless skipped.
IoStatus CompositeUtils::copyImageFrameAttributes(const QString &sourceFolder,
                                                  const QString &targetFolder,
                                                  ImageFrame &frame,
                                                  bool skipHighRes,
                                                  bool skipLowRes)
{
    const QFileInfo base(compositeUtilsRelocated(sourceFolder, frame.getImageFile()));
    const QDir target(targetFolder);
    // A missing source is reported by its own path, a failed copy by the path it should have
    // reached.
    const auto copyPrintFile = [&](const QString &source) {
        if (!QFileInfo(source).isFile())
            return compositeUtilsCopyFailure(QStringLiteral("/n/n") + source);
        const QString copy = target.filePath(QFileInfo(source).fileName());
        return compositeUtilsCopy(source, copy, QStringLiteral("/n/n") + copy);
    };
    if (!skipHighRes) {
        const IoStatus copied = copyPrintFile(base.dir().filePath(QStringLiteral("HR_") + base.fileName()));
        if (!copied)
            return copied;
        if (!frame.getImageMaskFile().isEmpty()) {
            // Just the mask's name is used and the file is sought beside the picture, so this
            // works even after copyImageAreaAttributes has pointed the mask at the target folder.
            const QString mask = base.dir().filePath(QFileInfo(frame.getImageMaskFile()).fileName());
            if (!QFileInfo::exists(target.filePath(QFileInfo(mask).fileName()))) {
                const IoStatus maskCopied = copyPrintFile(mask);
                if (!maskCopied)
                    return maskCopied;
            }
        }
    }
    if (!skipLowRes) {
        const QString lowRes = base.dir().filePath(QStringLiteral("LR_") + base.fileName());
        if (!QFileInfo(lowRes).isFile())
            return compositeUtilsCopyFailure(lowRes);
        const QString copy = target.filePath(QFileInfo(lowRes).fileName());
        const IoStatus copied = compositeUtilsCopy(lowRes, copy, copy);
        if (!copied)
            return copied;
    }
    // The frame moves to the new folder only when both sizes were copied. If either was skipped,
    // it keeps its old path, since the target folder may lack one of the files derived from it.
    if (!skipHighRes && !skipLowRes)
        frame.setImageFile(target.filePath(base.fileName()));
    return IoStatus::success();
}

void CompositeUtils::copyTextAttributes(TextImage &text)
{
    // An empty name means that the text has no image file, so there is nothing to make again.
    if (!text.getTextImageFile().isEmpty())
        text.createTextImageFile();
}

// The high-resolution picture and its mask are required, while the low-resolution one may be
// missing. The files keep their names and the shadow object is not changed, so its stored mask
// path stays as it was.
IoStatus CompositeUtils::copyImageShadowAttributes(const QString &sourceFolder,
                                                   const QString &targetFolder,
                                                   ImageShadow &shadow,
                                                   bool skipHighRes,
                                                   bool skipLowRes)
{
    if (shadow.getImageMaskFile().isEmpty())
        return IoStatus::success();
    const QFileInfo base(compositeUtilsRelocated(sourceFolder, shadow.getImageMaskFile()));
    const QDir target(targetFolder);
    const auto copyDerived = [&](const QString &prefix, const QString &suffix) {
        // The same derived name is used on both sides: "s1" gives "HR_s1" and "HR_s1_mask" in the
        // source and in the target folder.
        const QString name = prefix + base.fileName() + suffix;
        const QString copy = target.filePath(name);
        return compositeUtilsCopy(base.dir().filePath(name), copy, copy);
    };
    if (!skipHighRes) {
        IoStatus copied = copyDerived(QStringLiteral("HR_"), {});
        if (copied)
            copied = copyDerived(QStringLiteral("HR_"), QStringLiteral("_mask"));
        if (!copied)
            return copied;
    }
    if (!skipLowRes) {
        // The screen's copy is made again when missing.
        const IoStatus copied = copyDerived(QStringLiteral("LR_"), {});
        if (!copied)
            Console::log(copied.errorMessage());
    }
    return IoStatus::success();
}

// User masks go to a "Masks" folder inside the target under their own names. A file already there
// is kept, so areas that share a mask copy it once.
IoStatus CompositeUtils::copyUserMaskAttributes(const QString &targetFolder, const QString &userMaskFile, ImageArea &area)
{
    const QDir masks(FileUtils::makeDirExist(QDir(targetFolder).filePath(QStringLiteral("Masks"))));
    const QString copy = masks.filePath(QFileInfo(userMaskFile).fileName());
    if (!QFileInfo::exists(copy)) {
        const IoStatus copied = compositeUtilsCopy(userMaskFile, copy, userMaskFile);
        if (!copied)
            return copied;
    }
    // The low-resolution name is derived from the original mask, not from the copy, because it
    // also serves as the source of the copy below.
    const QString lowRes = MaskSettings::getLowResMaskFile(userMaskFile);
    const QString lowResCopy = masks.filePath(QFileInfo(lowRes).fileName());
    if (!QFileInfo::exists(lowResCopy)) {
        const IoStatus copied = compositeUtilsCopy(lowRes, lowResCopy, lowRes);
        if (!copied)
            return copied;
    }
    // The area is switched to the copy only once both sizes are in place.
    area.setUserMask(copy, false);
    return IoStatus::success();
}

// A fully opaque layer needs no mask, and a mask that is missing on disk is passed over as a
// success. The copy keeps its name and the layer is left unchanged.
IoStatus CompositeUtils::copyOpacityMask(const QString &sourceFolder, const QString &targetFolder, Layer &layer)
{
    if (layer.getOpacity() == 1.0f)
        return IoStatus::success();
    const QString mask = compositeUtilsRelocated(sourceFolder, layer.getStoredOpacityMaskFile());
    if (mask.isEmpty() || !QFileInfo(mask).isFile())
        return IoStatus::success();
    const QString name = QFileInfo(mask).fileName();
    return compositeUtilsCopy(mask, QDir(targetFolder).filePath(name), name);
}

// Brings the stored size and rotation of one picture up to date in every template that uses it. A
// template that cannot be read or written is logged and the rest still run, so the caller learns
// of no failure.
void CompositeUtils::updateTemplateImageEntries(const QString &projectFolder,
                                                const QString &imageId,
                                                const QSize &originalSize,
                                                double rotation)
{
    for (const QFileInfo &folder : compositeUtilsFolders(QDir(projectFolder).filePath(QStringLiteral("Templates")))) {
        const QFileInfo file(QDir(folder.filePath()).filePath(compositeUtilsTemplateXml));
        // A linked document is skipped, as linked folders are, so that the write below stays
        // within the project's own template folders.
        if (!file.exists() || file.isSymLink())
            continue;
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file.filePath());
        if (!document) {
            Console::log(QStringLiteral(" COULD NOT UPDATE TEMPLATE ") + document.errorMessage());
            continue;
        }
        bool held = false;
        // One picture can be placed several times in a template, so the search does not stop at
        // the first match.
        for (const pugi::xpath_node &found : document.value()->select_nodes("//ImageData")) {
            const pugi::xml_node entry = found.node();
            if (XmlUtils::getNodeValue(entry.child("Image")) != imageId)
                continue;
            held = true;
            // A picture of 6000 by 4000 pixels is stored as the texts "6000" and "4000". Values
            // already there are replaced, so repeated updates leave one element of each kind that
            // is looked up.
            compositeUtilsReplaceChild(
                entry, QStringLiteral("TemplateImageOrgWidth"), QString::number(originalSize.width()));
            compositeUtilsReplaceChild(
                entry, QStringLiteral("TemplateImageOrgHeight"), QString::number(originalSize.height()));
            compositeUtilsReplaceChild(
                entry, QStringLiteral("TemplateImageRotation"), DoubleFormat::toText(rotation));
        }
        // Documents that do not use the picture are not written, which leaves their files and
        // dates untouched.
        if (!held)
            continue;
        const IoStatus written = XmlDocumentWriter::write(*document.value(), file.filePath());
        if (!written)
            Console::log(QStringLiteral(" COULD NOT UPDATE TEMPLATE ") + written.errorMessage());
    }
}

} // namespace orvella
