/*
 * Saves canvases as library templates and checks what arrives on disk, how groups take up the new
 * template and how templates are deleted. A test builds a page through the canvas fixture, hands
 * it to the designer's save and inspects the returned folder with outside tools, the template
 * record or a reopened canvas. The last argument of the save matters throughout: true saves a copy
 * with picture files of its own and leaves the page alone, false uses the page itself. Deletion is
 * tested on folders and links made by hand.
 */
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/CompositeUtils.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"
#include "image/ImageUtils.h"

#include "support/CanvasFixture.h"
#include "support/OutsideTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace orvella {
namespace {

class TemplateSaving : public test::CanvasFixture
{
protected:
    QString library() const { return DataHome::getDigitalTemplateDir(); }

    // Lets ImageMagick's identify read the pixel size, so the written file is judged by an outside
    // decoder. Output that is not two fields gives an invalid QSize, which equals none of the
    // expected sizes.
    QSize identified(const QString &file) const
    {
        const test::OutsideToolRun run
            = test::runOutsideTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file});
        const QStringList parts = run.output.trimmed().split(QLatin1Char(' '));
        return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
    }
};

TEST_F(TemplateSaving, ACanvasSavedAsTemplateGetsItsFilesRecordAndGroup)
{
    struct Case
    {
        const char *label;
        int thumbSize; // 0: the setting is absent
        QSize expected;
    };
    // The page is 10 by 8, a ratio of 1.25, and the thumbnail keeps it: a width of 60 gives a
    // height of 60 / 1.25 = 48. The case without the setting must come first, because a size once
    // set stays in force for the next pass.
    const Case cases[] = {{"thumb-size missing", 0, QSize(125, 100)}, {"thumb-size 60", 60, QSize(60, 48)}};
    for (const Case &c : cases) {
        if (c.thumbSize > 0)
            ImagePreferences::setThumbSize(c.thumbSize);
        m_designer->openTemplateGroups();
        // Each pass makes a new group, so its list holds one template at the end even though the
        // library still has the one saved in the first pass.
        const IoResult<std::shared_ptr<TemplateGroup>> group
            = TemplateGroup::create(QStringLiteral("Cards"), *m_designer->getAllTemplatesGroup());
        ASSERT_TRUE(group.ok());
        std::unique_ptr<DigitalCanvas> page = canvas(10, 8, QSize(500, 400));
        page->setDescription(QStringLiteral("Composite"));
        const IoResult<QString> saved
            = m_designer->saveAsTemplate(*page, QStringLiteral("Holiday Card"), group.value().get(), false);
        ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();

        const QDir folder(saved.value());
        EXPECT_EQ(QFileInfo(folder.path()).absolutePath(), QFileInfo(library()).absoluteFilePath()) << c.label;
        // toLongLong gives 0 for a name that is not a number, so this accepts positive numeric
        // folder names only.
        EXPECT_TRUE(QFileInfo(folder.path()).fileName().toLongLong() > 0) << c.label;
        EXPECT_EQ(test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), folder.filePath(QStringLiteral("template.xml"))}).exitCode, 0);
        EXPECT_EQ(identified(folder.filePath(QStringLiteral("thumb.jpg"))), c.expected) << c.label;
        const DigitalTemplateThumb record(folder.path());
        EXPECT_EQ(record.getName(), QStringLiteral("Holiday Card"));
        EXPECT_EQ(record.getAspectRatio(), 1.25);
        EXPECT_EQ(page->getDescription(), QStringLiteral("Holiday Card")) << "the canvas itself is used";
        // Nothing is reloaded after the save, so the save itself must enter the template in the
        // open library and in the group it was given.
        EXPECT_NE(m_designer->getAllTemplatesGroup()->getDigitalTemplateThumb(folder.dirName()), nullptr);
        ASSERT_EQ(group.value()->getGroupList().size(), 1u);
        EXPECT_EQ(group.value()->getGroupList().front()->getTemplateFolder(), folder.path());
        page->flush();
    }
}

TEST_F(TemplateSaving, ACopyLeavesTheCanvasDescriptionAlone)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8, 8, QSize(400, 400));
    page->setDescription(QStringLiteral("Composite"));
    // With the copy flag set, the new name goes to the template alone: its record says "Square"
    // while the page keeps "Composite".
    const IoResult<QString> saved = m_designer->saveAsTemplate(*page, QStringLiteral("Square"), nullptr, true);
    ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
    EXPECT_EQ(page->getDescription(), QStringLiteral("Composite"));
    EXPECT_EQ(DigitalTemplateThumb(saved.value()).getName(), QStringLiteral("Square"));
    page->flush();
}

TEST_F(TemplateSaving, ACopyTakesTheDerivedFilesAlongAndItsXmlNamesThem)
{
    const auto bytes = [](const QString &file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    // Returns the exact bytes written, so a copy can be compared byte for byte and not just by its
    // look. EXPECT is used because ASSERT does not work in a function that returns a value.
    const auto grey = [&bytes](const QString &file, int level) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(QColor(level, level, level));
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, file, 0.95f).ok());
        return bytes(file);
    };
    for (const bool copyFiles : {true, false}) {
        SCOPED_TRACE(copyFiles ? "copy files" : "the canvas itself");
        std::unique_ptr<DigitalCanvas> page = canvas(8, 8, QSize(400, 400));
        Layer *layer = page->addLayer(QRectF(0.1, 0.1, 0.5, 0.5), Qt::gray);
        layer->setOpacity(0.5f);
        const QString opacityMask = layer->getOpacityMaskFile();
        // The layer's opacity mask is overwritten with known bytes, so its copy can be recognised
        // by content.
        const QByteArray opacityBytes = grey(opacityMask, 128);
        const QString areaMask = QDir(page->getCanvasDir()).filePath(QStringLiteral("HR_area"));
        const QByteArray areaBytes = grey(areaMask, 40);
        layer->getFirstImageArea()->setImageMaskFile(areaMask);

        const IoResult<QString> saved = m_designer->saveAsTemplate(*page, QStringLiteral("Masked"), nullptr, copyFiles);
        ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
        const QDir folder(saved.value());
        const QString xml = QString::fromUtf8(bytes(folder.filePath(QStringLiteral("template.xml"))));
        EXPECT_EQ(layer->getFirstImageArea()->getImageMaskFile(), areaMask) << "the composite keeps its own files";
        QStringList copies = folder.entryList({QStringLiteral("HR_*")}, QDir::Files);
        if (copyFiles) {
            const QString opacityCopy = folder.filePath(QFileInfo(opacityMask).fileName());
            EXPECT_EQ(bytes(opacityCopy), opacityBytes);
            // The area mask may get a new name when copied, so it is found by elimination: with
            // the opacity mask struck from the HR_ files, exactly one must be left.
            copies.removeOne(QFileInfo(opacityMask).fileName());
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(bytes(folder.filePath(copies.front())), areaBytes);
            EXPECT_TRUE(xml.contains(folder.filePath(copies.front()))) << xml.toStdString();
            EXPECT_FALSE(xml.contains(areaMask)) << xml.toStdString();
        } else {
            EXPECT_TRUE(copies.isEmpty()) << copies.join(' ').toStdString();
            // Without copying, the layout goes on naming the mask in the composite's own folder.
            EXPECT_TRUE(xml.contains(areaMask)) << xml.toStdString();
        }
        page->flush();
    }
}

TEST_F(TemplateSaving, ATemplateFromAShapeLayerKeepsItsFramePictureWhenTheProjectIsGone)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.4, 0.3), QColor(0, 120, 0));
    layer->setLayerRotation(30.0f);
    ASSERT_TRUE(m_designer->generateImageMasks(*page).ok());
    const QString frame = layer->getFirstImageArea()->getImageFrameFile();
    ASSERT_TRUE(QFileInfo::exists(frame)) << "a turned shape draws its frame picture";
    // The frame picture and its partner, the same path with _mask appended, are read into memory
    // now because their folder is deleted before the comparison.
    const QByteArray frameBytes = FileUtils::readFileBytes(frame).value();
    const QByteArray frameMaskBytes = FileUtils::readFileBytes(frame + QStringLiteral("_mask")).value();

    const IoResult<QString> saved = m_designer->saveAsTemplate(*page, QStringLiteral("Turned"), nullptr, true);
    ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
    page->flush();
    page.reset();
    // With the project folder gone, a layout that still pointed into it would fail the checks
    // below.
    ASSERT_TRUE(QDir(m_folder).removeRecursively());

    // Every file its layout names is its own, and there.
    const QDir folder(saved.value());
    const auto xml = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(xml->load_file(QFile::encodeName(folder.filePath(QStringLiteral("template.xml"))).constData()));
    int named = 0;
    // XPath 1.0 has no ends-with, so the last four letters of the element name are cut out.
    // ImageFrameFile has 14 letters, and the substring from position 11 is "File".
    for (const pugi::xpath_node &hit : xml->select_nodes("//*[substring(name(), string-length(name()) - 3) = 'File']")) {
        const QString file = QString::fromUtf8(hit.node().text().get());
        if (file.isEmpty())
            continue;
        ++named;
        // The slash belongs to the prefix, so a neighbouring folder whose name merely begins the
        // same way does not match.
        EXPECT_TRUE(file.startsWith(folder.path() + QLatin1Char('/'))) << file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    // Keeps the loop from passing because it found nothing to check.
    EXPECT_GE(named, 2);
    const QString frameCopy = QString::fromUtf8(xml->select_node("//ImageFrameFile[text() != '']").node().text().get());
    EXPECT_EQ(FileUtils::readFileBytes(frameCopy).value(), frameBytes);
    EXPECT_EQ(FileUtils::readFileBytes(frameCopy + QStringLiteral("_mask")).value(), frameMaskBytes);

    // And it draws whole: the turned shape's colour at its centre.
    DigitalCanvas::Result reopened
        = DigitalCanvas::open(m_designer.get(), m_project.get(), folder.filePath(QStringLiteral("template.xml")));
    ASSERT_TRUE(reopened.ok()) << reopened.errorMessage().toStdString();
    const QImage drawn = reopened.value()->generateImage();
    ASSERT_FALSE(drawn.isNull());
    // The shape's centre lies at 0.25 + 0.4 / 2 = 0.45 across and 0.25 + 0.3 / 2 = 0.4 down, and a
    // turn about the centre leaves it there. The limits leave room for small shifts from the
    // colour (0, 120, 0).
    const QColor centre = drawn.pixelColor(int(drawn.width() * 0.45), int(drawn.height() * 0.4));
    EXPECT_TRUE(centre.green() > 90 && centre.red() < 40 && centre.blue() < 40) << centre.name().toStdString();
    reopened.value()->flush();
}

TEST_F(TemplateSaving, AFailedSaveLeavesNoFolder)
{
    // A page of zero size makes the save fail. Any folder the save had begun must be gone
    // afterwards, or the library would keep a partial one.
    std::unique_ptr<DigitalCanvas> page = canvas(0, 0, QSize(0, 0));
    EXPECT_FALSE(m_designer->saveAsTemplate(*page, QStringLiteral("Nothing"), nullptr, false).ok());
    EXPECT_TRUE(QDir(library()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    page->flush();
}

TEST_F(TemplateSaving, DeletingTakesOnlyATemplateFolderOfTheLibrary)
{
    const QString folder = QDir(library()).filePath(QStringLiteral("17"));
    QDir().mkpath(folder + QStringLiteral("/Images"));
    QFile(folder + QStringLiteral("/template.xml")).open(QIODevice::WriteOnly);
    const QString outside = pathInHome(QStringLiteral("keep"));
    QDir().mkpath(outside);
    QFile(outside + QStringLiteral("/template.xml")).open(QIODevice::WriteOnly);
    // One link sits inside the template to be deleted, the other stands in the library like a
    // template folder. Both lead to the same outside folder, whose template.xml must survive.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/Images/link")));
    ASSERT_TRUE(QFile::link(outside, QDir(library()).filePath(QStringLiteral("linked"))));

    int removed = 0;
    const auto count = [&removed] { ++removed; };
    // Three refusals: a folder outside the library, a link in the library that leads out of it,
    // and the library folder itself, which is the parent of the third path. The callback must not
    // run for any of them.
    EXPECT_FALSE(CompositeUtils::deleteTemplate(outside + QStringLiteral("/template.xml"), count).ok());
    EXPECT_FALSE(CompositeUtils::deleteTemplate(QDir(library()).filePath(QStringLiteral("linked/template.xml")), count).ok());
    EXPECT_FALSE(CompositeUtils::deleteTemplate(QDir(library()).filePath(QStringLiteral("template.xml")), count).ok());
    EXPECT_EQ(removed, 0);
    // A proper template folder goes with all it holds, and the callback runs once. The link under
    // Images is removed as a link and not followed.
    EXPECT_TRUE(CompositeUtils::deleteTemplate(folder + QStringLiteral("/template.xml"), count).ok());
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/template.xml")));
    EXPECT_TRUE(QFileInfo(library()).isDir());
}

} // namespace
} // namespace orvella
