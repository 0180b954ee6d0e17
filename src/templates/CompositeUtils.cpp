#include "templates/CompositeUtils.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <iostream>
#include <set>

namespace orvella {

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
    const QDir templates(QDir(project.getProjectDir()).filePath(QStringLiteral("Templates")));
    if (!templates.exists())
        return records;
    std::set<const ImageData *> seen;
    for (const QFileInfo &folder : templates.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folder.isSymLink())
            continue;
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

} // namespace orvella
