/*
 * Checks the table of templates with their default print sizes: how a row is read from a template
 * folder and how a new default size is written back to its template.xml. The fixture supplies a
 * lab with two print sizes, 8x10 and 16x20, and sets it on the project that readRow and
 * setDefaultPrintSize receive. One case generates a real template and compares its file before and
 * after a rewrite; the others cover the ratio text, a missing file and a size unknown to the lab.
 */
#include "labproducts/DefaultSizeTemplates.h"

#include "base/AppState.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/DigitalCanvas.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "templates/GalleryWrapTemplateGenerator.h"

#include "support/CanvasFixture.h"
#include "support/CatalogueText.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/TestFileReading.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

// A canvas fixture whose project uses a lab with just the sizes 8x10 and 16x20; sizes are looked
// up by these ids.
class DefaultSizeTemplatesTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        // The base must be set up first, since the lab is handed to its project below.
        CanvasFixture::SetUp();
        m_lab = test::labFromCatalogueText(
            QStringLiteral("<catalogue><lab-id>42</lab-id><lab-name>Lab</lab-name><prints>"
                           "<print><width>8</width><height>10</height><price>1.0</price><description>8x10</"
                           "description><id>8x10</id></print>"
                           "<print><width>16</width><height>20</height><price>1.0</price><description>16x20</"
                           "description><id>16x20</id></print>"
                           "</prints></catalogue>"));
        // Stops the setup when the catalogue text gives no lab, as the tests use the pointer
        // without checking it.
        ASSERT_NE(m_lab, nullptr);
        m_project->setLab(m_lab);
    }

    static QByteArray bytes(const QString &file) { return test::fileBytes(file); }

    std::shared_ptr<OrvelLab> m_lab;
};

TEST_F(DefaultSizeTemplatesTest, TheAspectRatioShowsThreeDecimalsAtMost)
{
    // At most three decimals are kept, with rounding: 0.6666667 shows as 0.667, and the tie 1.2345
    // goes up to 1.235. Closing zeros are dropped down to one decimal, so 1.0 stays "1.0" and does
    // not become "1".
    const struct
    {
        double ratio;
        const char *shown;
    } cases[] = {{0.6666667, "0.667"}, {1.5, "1.5"}, {1.0, "1.0"}, {1.2345, "1.235"}, {0.0, "0.0"}};
    for (const auto &c : cases) {
        // The ratio comes from the entry passed in, so it must be right even with no such folder
        // and no project.
        EXPECT_EQ(DefaultSizeTemplates::readRow(
                      {QStringLiteral("T"), c.ratio, pathInHome(QStringLiteral("none"))}, nullptr)
                      .aspectRatio,
                  QString::fromLatin1(c.shown))
            << c.ratio;
    }
}

TEST_F(DefaultSizeTemplatesTest, RewritingGivesTheTemplateTheSizeAndKeepsItsLayers)
{
    // A gallery wrap holds client-only layers, which a rewrite must not lose.
    GalleryWrapTemplateGenerator generator(QStringLiteral("Wrap"),
                                           nullptr,
                                           m_lab->getImageSize(QStringLiteral("8x10")),
                                           16,
                                           20,
                                           1.5,
                                           1.5,
                                           QStringLiteral("Edge"));
    const IoResult<QString> folder = generator.generate();
    ASSERT_TRUE(folder.ok()) << folder.errorMessage().toStdString();
    const QString xml = QDir(folder.value()).filePath(QStringLiteral("template.xml"));
    // Counted before the rewrite and required to be above zero; otherwise the equal count
    // afterwards would prove nothing.
    const qsizetype clientOnly = bytes(xml).count("<ClientOnlyLayer");
    ASSERT_GT(clientOnly, 0);
    // The row shows the size the generator was given, which is the starting point for the change
    // to 16x20.
    EXPECT_EQ(DefaultSizeTemplates::readRow({QStringLiteral("Wrap"), 0.8, folder.value()}, m_project.get())
                  .defaultSize,
              "8x10");

    ASSERT_TRUE(DefaultSizeTemplates::setDefaultPrintSize(
                    folder.value(), m_lab->getImageSize(QStringLiteral("16x20")), m_project.get())
                    .ok());
    const QByteArray written = bytes(xml);
    // The two counts together show that the old element was replaced: one element with the new
    // size, and no second one with 8x10.
    EXPECT_EQ(written.count("<DefaultPrintSize>16x20</DefaultPrintSize>"), 1) << written.constData();
    EXPECT_EQ(written.count("<DefaultPrintSize>"), 1);
    EXPECT_EQ(written.count("<ClientOnlyLayer"), clientOnly);
    // A parser other than the program's own must accept the file; xmllint ends with 0 only when
    // the text is well formed.
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml}).exitCode, 0);
    EXPECT_EQ(DefaultSizeTemplates::readRow({QStringLiteral("Wrap"), 0.8, folder.value()}, m_project.get())
                  .defaultSize,
              "16x20");
    // No working copy may stay beside the template, whether named after template.xml with a
    // further ending or hidden by a leading dot.
    EXPECT_TRUE(QDir(folder.value())
                    .entryList({QStringLiteral("*.xml.*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(DefaultSizeTemplatesTest, ATemplateWithoutItsFileHasNoSizeAndIsNotRewritten)
{
    const QString folder = QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The capture has to be in place before the row is read, because the message is written during
    // that call.
    const test::LogCapture log(std::cerr);
    EXPECT_EQ(
        DefaultSizeTemplates::readRow({QStringLiteral("Empty"), 1.0, folder}, m_project.get()).defaultSize,
        "");
    EXPECT_NE(log.text().find("Couldn't find the template xml file in "), std::string::npos) << log.text();

    // A size the lab does not have shows no size either.
    const QString other = QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    // This template does have a file with a size in it, but 99x99 is not among the lab's two
    // sizes, so the row stays blank.
    QFile file(QDir(other).filePath(QStringLiteral("template.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<DigitalTemplate><DefaultPrintSize>99x99</DefaultPrintSize></DigitalTemplate>");
    // Closing writes out what the file still buffers, so that readRow sees the whole text.
    file.close();
    EXPECT_EQ(
        DefaultSizeTemplates::readRow({QStringLiteral("Other"), 1.0, other}, m_project.get()).defaultSize,
        "");

    // The size is a valid one here, so the error comes from the missing file alone. The call must
    // not create a template.xml holding nothing but a size.
    EXPECT_FALSE(DefaultSizeTemplates::setDefaultPrintSize(
                     folder, m_lab->getImageSize(QStringLiteral("8x10")), m_project.get())
                     .ok());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("template.xml"))));
}

} // namespace
} // namespace orvella
