#pragma once

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "base/XmlUtils.h"

#include "support/CatalogueText.h"
#include "support/ProjectFilesText.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>

namespace orvella::test {

// Building blocks for tests of projects and groups: project folders written by hand as an older
// program or another lab would leave them, lab catalogues made in memory, and small readers of the
// files a project writes. Header only, so any test executable may use it.
class ProjectFixture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
    }

    void TearDown() override
    {
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    // A catalogue of one lab with two print sizes, 4x6 and 8x10.
    static std::shared_ptr<OrvelLab> makeLab(const QString &labId, const QString &labName = QStringLiteral("Test Lab"))
    {
        const QString prints = print(QStringLiteral("4x6"), 4, 6) + print(QStringLiteral("8x10"), 8, 10);
        return test::labFromCatalogueText(QStringLiteral("<catalogue><lab-id>") + labId
                                          + QStringLiteral("</lab-id><lab-name>") + labName
                                          + QStringLiteral("</lab-name><prints>") + prints
                                          + QStringLiteral("</prints></catalogue>"));
    }

    // <data home>/Projects/<folder name>
    QString projectFolder(const QString &folderName) const
    {
        return pathInHome(QStringLiteral("Orvella/Projects/") + folderName);
    }

    // A project.xml of the given root children, in a project folder of that name.
    QString writeProjectXml(const QString &folderName, const QString &children) const
    {
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/project.xml"),
                  (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project>") + children
                   + QStringLiteral("</orvella-project>"))
                      .toUtf8());
        return projectFolder(folderName);
    }

    // The attribute elements of project.xml, as a project of that version and lab writes them.
    static QString projectAttributes(const QString &name, const QString &id, const QString &labId,
                                     const QString &version, int orders = 0, int currentOrder = 0)
    {
        return test::projectAttributesText(name, id, labId, version, orders, currentOrder);
    }

    // One per-image record file of a project of version 1.3, named after the id.
    void writeRecordFile(const QString &folderName, const QString &id, const QString &name, bool trash = false) const
    {
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/ImageData/") + id
                      + QStringLiteral(".xml"),
                  QStringLiteral("<?xml version=\"1.0\"?><image-data><trash>%1</trash><image-name>%2</image-name>"
                                 "<image-id>%3</image-id><image-original-file>/photos/%2</image-original-file>"
                                 "<image-import-id>7</image-import-id><size>600 400</size><orig-size>600 400"
                                 "</orig-size><crop-sets/><events><event/></events><exif-data/></image-data>")
                      .arg(trash ? QStringLiteral("true") : QStringLiteral("false"), name, id)
                      .toUtf8());
    }

    // An order file holding only its header.
    void writeOrderFile(const QString &folderName, int number, const QString &name) const
    {
        writeFile(QStringLiteral("Orvella/Projects/%1/order%2.xml").arg(folderName).arg(number),
                  QStringLiteral("<?xml version=\"1.0\"?><orvella-order><order-number>%1</order-number>"
                                 "<order-version>5.7</order-version><order-name>%2</order-name>"
                                 "<master-paper-type-id></master-paper-type-id></orvella-order>")
                      .arg(number)
                      .arg(name)
                      .toUtf8());
    }

    static std::unique_ptr<pugi::xml_document> readXml(const QString &path)
    {
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(path);
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        return document.ok() ? std::move(document).value() : std::make_unique<pugi::xml_document>();
    }

    static QStringList childNames(const pugi::xml_node &node) { return test::childNames(node); }

    static QByteArray fileBytes(const QString &path) { return test::fileBytes(path); }

    // Runs the GUI thread's queue until the condition holds or a minute has passed. The deadline
    // only guards against a hang: the proxy generator runs only on idle cores, so under a loaded
    // machine it may take many seconds.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(60000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The messages shown so far whose title is that text.
    static int shownWithTitle(const QString &title)
    {
        return int(ScriptedUser::current().shownTitled(title).size());
    }

    // The text of the last message shown with that title; null when none was.
    static QString lastShownText(const QString &title)
    {
        QString text;
        for (const ScriptedUser::Shown &shown : ScriptedUser::current().shown()) {
            if (shown.message.title == title)
                text = shown.message.text;
        }
        return text;
    }

private:
    static QString print(const QString &id, double width, double height)
    {
        return QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price><description>%3"
                              "</description><id>%3</id><min-resolution><x-pixel-min>100</x-pixel-min>"
                              "<y-pixel-min>100</y-pixel-min></min-resolution></print>")
            .arg(width)
            .arg(height)
            .arg(id);
    }
};

} // namespace orvella::test
