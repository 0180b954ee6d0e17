/*
 * The tests install the demo lab's templates from the archive beside the program and open every
 * one in a canvas. A second install must leave the folder alone, and an unknown lab or a missing
 * archive must install nothing. The bool result tells whether anything was installed.
 */
#include "labproducts/ShippedLabTemplates.h"

#include "canvas/DigitalCanvas.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include "support/CanvasFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The demo lab ("1") of the lab.zip that the build puts beside the program.
class ShippedLabTemplatesTest : public CanvasFixture
{
protected:
    static QString archive() { return QDir(QCoreApplication::applicationDirPath()).filePath("lab.zip"); }
};

TEST_F(ShippedLabTemplatesTest, TheDemoLabsProductTemplatesGoIntoItsEmptyTemplateFolderOnce)
{
    const IoResult<bool> installed = ShippedLabTemplates::installFrom(archive(), QStringLiteral("1"));
    // value() is read only after ok() has held, since && stops at the first false.
    ASSERT_TRUE(installed.ok() && installed.value()) << installed.errorMessage().toStdString();
    const AllLabTemplatesGroup lab(QStringLiteral("1"));
    const TemplateList records = lab.getGroupList();
    // Without a minimum, the loop below would pass on an empty list.
    ASSERT_GE(records.size(), 3u);
    for (const std::shared_ptr<DigitalTemplateThumb> &record : records) {
        SCOPED_TRACE(record->getName().toStdString());
        EXPECT_EQ(record->getLabID(), QStringLiteral("1"));
        EXPECT_FALSE(QImage(record->getThumbFile()).isNull());
        DigitalCanvas::Result opened = DigitalCanvas::open(m_designer.get(), m_project.get(), record->getXmlFile());
        ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        // Compares the count in the template's record with the areas found when its canvas is
        // really opened; the two are read separately and could drift apart.
        EXPECT_EQ(opened.value()->getNumUsableImageAreas(), record->getNumImages());
        EXPECT_GT(record->getNumImages(), 0);
        opened.value()->flush();
    }

    // What the lab sent since stays.
    QFile description(records.front()->getDescriptionFile());
    ASSERT_TRUE(description.open(QIODevice::WriteOnly | QIODevice::Truncate));
    description.write("Renamed\n0.8\n1\n1\n");
    // Closed before the next install, so that the changed text is on disk and not still in the
    // buffer.
    description.close();
    // False because the folder already has templates. The bytes read below confirm that the edited
    // description was not replaced.
    EXPECT_FALSE(ShippedLabTemplates::installFrom(archive(), QStringLiteral("1")).value());
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    EXPECT_EQ(description.readAll(), QByteArray("Renamed\n0.8\n1\n1\n"));
}

TEST_F(ShippedLabTemplatesTest, AnotherLabOrNoArchiveGetsNothing)
{
    EXPECT_FALSE(ShippedLabTemplates::installFrom(archive(), QStringLiteral("7")).value());
    // The folder must have stayed empty, so nothing of the demo lab was put under another id.
    EXPECT_TRUE(QDir(AllLabTemplatesGroup::getLabTemplateDir(QStringLiteral("7"))).isEmpty());
    EXPECT_FALSE(
        ShippedLabTemplates::installFrom(pathInHome(QStringLiteral("missing.zip")), QStringLiteral("1")).value());
    EXPECT_FALSE(ShippedLabTemplates::installFrom(archive(), QStringLiteral("../1")).value());
}

} // namespace
} // namespace orvella::test
