#include "templates/CompositeUtils.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"
#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <atomic>
#include <iostream>
#include <set>

namespace orvella {

namespace {

// The composite folders below the project folder's "Templates" folder, in name order; links are
// not followed.
QFileInfoList compositeUtilsTemplateFolders(const QString &projectFolder)
{
    const QDir templates(QDir(projectFolder).filePath(QStringLiteral("Templates")));
    QFileInfoList folders;
    for (const QFileInfo &folder : templates.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!folder.isSymLink())
            folders.append(folder);
    }
    return folders;
}

// Replaces the entry's child of that tag, in its place, or appends one when there is none.
void compositeUtilsReplaceChild(pugi::xml_node entry, const QString &tag, const QString &value)
{
    const QByteArray name = tag.toUtf8();
    const pugi::xml_node old = entry.child(name.constData());
    const pugi::xml_node replacement = XmlUtils::createNode(entry, tag, value);
    if (old) {
        entry.insert_move_before(replacement, old);
        entry.remove_child(old);
    }
}

// A stored path at itself, else its name in the composite's folder, else in the folder "Images"
// beside that folder; null when none exists.
QString compositeUtilsResolve(const QString &stored, const QDir &compositeFolder)
{
    const QString name = QFileInfo(QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QStringList candidates{stored,
                                 compositeFolder.filePath(name),
                                 QDir(compositeFolder.filePath(QStringLiteral("../Images"))).filePath(name)};
    for (const QString &candidate : candidates) {
        if (!name.isEmpty() && QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QString();
}

} // namespace

QString CompositeUtils::getCompositeImageDataID(const QString &compositeFolder)
{
    IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::getDocument(QDir(compositeFolder).filePath(QStringLiteral("template.xml")));
    if (!document)
        return QString();
    const pugi::xml_attribute id = document.value()->document_element().attribute("ImageDataID");
    return id ? XmlUtils::toQString(id.value()) : QString();
}

IoResult<std::vector<std::shared_ptr<ImageData>>>
CompositeUtils::getSavedCompositeImageDatas(const ImageProject &project)
{
    std::vector<std::shared_ptr<ImageData>> records;
    std::set<const ImageData *> seen;
    for (const QFileInfo &folder : compositeUtilsTemplateFolders(project.getProjectDir())) {
        const QDir composite(folder.filePath());
        if (!QFileInfo::exists(composite.filePath(QStringLiteral("template.xml")))
            || !QFileInfo::exists(composite.filePath(QStringLiteral("lowRes.jpg"))))
            continue;
        const QString id = getCompositeImageDataID(folder.filePath());
        if (id.isEmpty())
            continue;
        const std::shared_ptr<ImageData> record = project.getImageData(id);
        if (!record)
            continue;
        if (!seen.insert(record.get()).second) {
            std::cout << QString(QStringLiteral(" DUPLICATE IMAGE ") + record->toString()).toStdString() << std::endl;
            return IoStatus::failure(QStringLiteral("More than one composite has the same name: ")
                                     + record->toString());
        }
        records.push_back(record);
    }
    return records;
}

std::vector<std::pair<std::shared_ptr<ImageData>, QString>>
CompositeUtils::getSavedCompositeFiles(const ImageProject &project)
{
    std::vector<std::pair<std::shared_ptr<ImageData>, QString>> files;
    std::set<const ImageData *> seen;
    for (const QFileInfo &folder : compositeUtilsTemplateFolders(project.getProjectDir())) {
        const QDir composite(folder.filePath());
        const QString xml = composite.filePath(QStringLiteral("template.xml"));
        if (folder.fileName() == QLatin1String("Images") || !QFileInfo::exists(xml)
            || !QFileInfo::exists(composite.filePath(QStringLiteral("lowRes.jpg"))))
            continue;
        const QString id = getCompositeImageDataID(folder.filePath());
        const std::shared_ptr<ImageData> record = id.isEmpty() ? nullptr : project.getImageData(id);
        if (record && seen.insert(record.get()).second)
            files.emplace_back(record, xml);
    }
    return files;
}

void CompositeUtils::updateTemplateImageEntries(const QString &projectFolder,
                                                const QString &imageId,
                                                const QSize &originalSize,
                                                double rotation)
{
    for (const QFileInfo &folder : compositeUtilsTemplateFolders(projectFolder)) {
        const QFileInfo file(QDir(folder.filePath()).filePath(QStringLiteral("template.xml")));
        if (!file.exists() || file.isSymLink())
            continue;
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file.filePath());
        if (!document) {
            Console::log(QStringLiteral(" COULD NOT UPDATE TEMPLATE ") + document.errorMessage());
            continue;
        }
        bool held = false;
        for (const pugi::xpath_node &found : document.value()->select_nodes("//ImageData")) {
            const pugi::xml_node entry = found.node();
            if (XmlUtils::getNodeValue(entry.child("Image")) != imageId)
                continue;
            held = true;
            compositeUtilsReplaceChild(
                entry, QStringLiteral("TemplateImageOrgWidth"), QString::number(originalSize.width()));
            compositeUtilsReplaceChild(
                entry, QStringLiteral("TemplateImageOrgHeight"), QString::number(originalSize.height()));
            compositeUtilsReplaceChild(
                entry, QStringLiteral("TemplateImageRotation"), DoubleFormat::toText(rotation));
        }
        if (!held)
            continue;
        const IoStatus written = XmlDocumentWriter::write(*document.value(), file.filePath());
        if (!written)
            Console::log(QStringLiteral(" COULD NOT UPDATE TEMPLATE ") + written.errorMessage());
    }
}

IoResult<std::vector<CompositeUtils::CompositeItem>>
CompositeUtils::getCompositeImageAndArributes(const ImageProject &project, const ImageData &composite)
{
    const IoResult<QString> file = composite.getCompositeFile();
    if (!file)
        return file.status();
    std::vector<CompositeItem> items;
    if (file.value().isNull())
        return items;
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file.value());
    if (!document)
        return document.status();
    const QDir folder = QFileInfo(file.value()).absoluteDir();
    const QString id = composite.getID();
    // A missing file named by the template fails the composite: the lab could not print it.
    auto addFile = [&](const QString &stored) -> bool {
        if (stored.isEmpty())
            return true;
        const QString found = compositeUtilsResolve(stored, folder);
        if (found.isNull())
            return false;
        items.push_back({found, nullptr});
        return true;
    };
    for (const pugi::xpath_node &found : document.value()->select_nodes("//Layer")) {
        const pugi::xml_node layer = found.node();
        const QString type = XmlUtils::getNodeValue(layer, QStringLiteral("LayerType"));
        if (type == QLatin1String("type-frame") || type == QLatin1String("type-text")
            || layer.find_node([](const pugi::xml_node &node) {
                   return QLatin1String(node.name()) == QLatin1String("ImageShadow");
               }))
            return IoStatus::failure(
                QStringLiteral("The composite ") + id
                + QStringLiteral(" holds frames, text or shadows, which cannot be ordered yet."));
        for (const pugi::xml_node &area : layer.children("ImageArea")) {
            const QString imageId = XmlUtils::getNodeValue(area.child("Image"));
            if (area.child("Image"))
                items.push_back({QString(), project.getImageData(imageId)});
            if (!addFile(XmlUtils::getNodeValue(area.child("ImageMaskFile"))))
                return IoStatus::failure(QStringLiteral("The mask files for the image: ") + id
                                         + QStringLiteral(" are missing."));
            const QString frame = XmlUtils::getNodeValue(area.child("ImageFrameFile"));
            if (!addFile(frame) || !addFile(frame.isEmpty() ? frame : frame + QStringLiteral("_mask")))
                return IoStatus::failure(QStringLiteral("The FRAME mask files for the image: ") + id
                                         + QStringLiteral(" are missing."));
        }
        if (!addFile(XmlUtils::getNodeValue(layer.child("OpacityMaskFile"))))
            return IoStatus::failure(QStringLiteral("The opacity mask files for the image: ") + id
                                     + QStringLiteral(" are missing."));
    }
    return items;
}

QString CompositeUtils::getUniqueFileName()
{
    static std::atomic<qint64> counter{0};
    return QString::number(++counter) + QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace orvella
