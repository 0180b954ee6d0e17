#include "templates/CompositeUtils.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"
#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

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

} // namespace orvella
