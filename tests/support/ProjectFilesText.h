#pragma once

#include "base/FileUtils.h"
#include "base/IoResult.h"

#include <QDir>
#include <QString>

namespace orvella::test {

// Project files written by hand, as an older program or another edition leaves them. Plain
// functions, so the tests and the screenshot driver write the same files.

// The attribute elements of project.xml, as a project of that version and lab writes them.
inline QString projectAttributesText(const QString &name,
                                     const QString &id,
                                     const QString &labId,
                                     const QString &version,
                                     int orders = 0,
                                     int currentOrder = 0)
{
    return QStringLiteral(
               "<project-name>%1</project-name><project-id>%2</project-id>"
               "<number-of-orders>%3</number-of-orders><current-order-number>%4</current-order-number>"
               "<lab-id>%5</lab-id><check-resolution>true</check-resolution>"
               "<project-file-version>%6</project-file-version><pidnorlith>false</pidnorlith>")
        .arg(name, id)
        .arg(orders)
        .arg(currentOrder)
        .arg(labId, version);
}

// A project of the production edition (lab id "997421", no lab of ours) in the projects folder
// given, with its registry line beside the others.
inline IoStatus
writeProductionEditionProject(const QString &projectsFolder, const QString &folderName, const QString &name)
{
    const QString folder = QDir(projectsFolder).filePath(folderName);
    const IoStatus project = FileUtils::writeFile(
        FileUtils::makeParentExist(folder + QStringLiteral("/project.xml")),
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project>")
         + projectAttributesText(
               name.toHtmlEscaped(), QStringLiteral("5"), QStringLiteral("997421"), QStringLiteral("1.3"))
               .replace(QStringLiteral("<pidnorlith>false"), QStringLiteral("<pidnorlith>TRUE"))
         + QStringLiteral("</orvella-project>"))
            .toUtf8());
    if (!project)
        return project;
    if (!QDir().mkpath(folder + QStringLiteral("/ImageData")))
        return IoStatus::failure(folder + QStringLiteral("/ImageData"), QStringLiteral("could not be made"));
    return FileUtils::writeFile(
        FileUtils::makeParentExist(
            QDir(projectsFolder).filePath(QStringLiteral("ProjectNameFiles/") + folderName)),
        (name + QStringLiteral("|-|-|997421|-|-|1.3|-|-|")).toUtf8());
}

} // namespace orvella::test
