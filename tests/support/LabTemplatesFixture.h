#pragma once

#include "base/settings/DataHome.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "project/ImageProject.h"

#include "support/CatalogueText.h"
#include "support/TemplateLayoutXml.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// The current lab "42" ("Test Lab", prints "8x10", "8.5x11" and "16x20") and its own template
// library in the data home: Labs/42/LID42_Templates/<folder>/ with template.xml, description.txt
// and thumb.jpg, and group files in Labs/LID42_Templates/Groups. Mixed into a fixture that has a
// temporary data home. Header only.
class LabTemplatesFixture
{
protected:
    static constexpr char LAB_ID[] = "42";

    // Makes the lab current and the project's.
    void installLab(ImageProject *project)
    {
        m_lab = labFromCatalogueText(QStringLiteral(
            "<catalogue><lab-id>42</lab-id><lab-name>Test Lab</lab-name><prints>"
            "<print><width>8</width><height>10</height><price>1.0</price><description>8x10 Print</description>"
            "<id>8x10</id></print>"
            "<print><width>8.5</width><height>11</height><price>1.0</price><description>8.5x11 Print</description>"
            "<id>8.5x11</id></print>"
            "<print><width>16</width><height>20</height><price>1.0</price><description>16x20 Wrap</description>"
            "<id>16x20</id></print></prints></catalogue>"));
        ASSERT_NE(m_lab, nullptr);
        makeLabCurrent(m_lab);
        if (project)
            project->setLab(m_lab);
    }

    static QString labTemplateDir(const QString &labId = QString::fromLatin1(LAB_ID))
    {
        return AllLabTemplatesGroup::getLabTemplateDir(labId);
    }

    // A lab template of the page size in inches with that many photo areas, the default print size
    // when given, owned by the lab id of its description; answers its template.xml.
    QString writeLabTemplate(const QString &folder, const QString &name, double width, double height, int areas,
                             const QString &defaultSize = QString(),
                             const QString &owner = QString::fromLatin1(LAB_ID))
    {
        const QDir dir(QDir(labTemplateDir()).filePath(folder));
        QDir().mkpath(dir.path());
        writeBytes(dir.filePath(QStringLiteral("description.txt")),
                   (name + QLatin1Char('\n') + QString::number(width / height) + QLatin1Char('\n')
                    + QString::number(areas) + QLatin1Char('\n') + owner + QLatin1Char('\n'))
                       .toUtf8());
        writeBytes(dir.filePath(QStringLiteral("template.xml")), templateLayoutXml(width, height, areas, defaultSize));
        QImage thumb(125, 100, QImage::Format_RGB32);
        thumb.fill(QColor(90, 140, 200));
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, dir.filePath(QStringLiteral("thumb.jpg")), 0.9f).ok());
        return dir.filePath(QStringLiteral("template.xml"));
    }

    // A group file of the lab naming the template folders in order; answers the file.
    static QString writeLabGroup(const QString &fileName, const QString &groupName, const QStringList &folders)
    {
        QByteArray xml = "<TemplateGroup><GroupName>" + groupName.toUtf8() + "</GroupName>";
        for (const QString &folder : folders)
            xml += "<DigitalTemplateThumb>" + folder.toUtf8() + "</DigitalTemplateThumb>";
        const QString file
            = QDir(AllLabTemplatesGroup::getLabGroupsDir(QString::fromLatin1(LAB_ID))).filePath(fileName);
        writeBytes(file, xml + "</TemplateGroup>");
        return file;
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    std::shared_ptr<OrvelLab> m_lab;
};

} // namespace orvella::test
