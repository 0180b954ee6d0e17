#include "canvas/DigitalCanvas.h"

#include "base/XmlDocumentWriter.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/CanvasRenderer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include "support/CanvasFixture.h"
#include "support/GoldenImage.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingDesignerViews.h"
#include "support/ScriptedUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace orvella {
namespace {

class CanvasRenderingTest : public test::CanvasFixture
{
protected:
    // A 4 x 3 inch page: a grey band, a photograph in a bordered area, a turned blue ellipse with
    // a shadow, and a half-transparent green block. Saved as template.xml; returns the file.
    QString writePage()
    {
        std::unique_ptr<DigitalCanvas> page = canvas(4.0, 3.0, QSize(400, 300));
        page->addLayer(QRectF(0.0, 0.8, 1.0, 0.2), QColor(120, 120, 120))
            ->getFirstImageArea()
            ->setBorderSize(0.0f);
        Layer *photo = page->addLayer(QRectF(0.05, 0.05, 0.4, 0.6), QColor(255, 255, 255));
        photo->getFirstImageArea()->setImageData(
            image(QStringLiteral("red"), QSize(3000, 2000), QColor(220, 20, 20)));
        photo->getFirstImageArea()->setBorderSize(4.0f);
        Layer *ellipse = page->addLayer(QRectF(0.55, 0.1, 0.35, 0.5), QColor(20, 40, 220));
        ellipse->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
        ellipse->getFirstImageArea()->setBorderSize(0.0f);
        ellipse->setLayerRotation(20.0f);
        ellipse->setShadow(std::make_unique<ImageShadow>(ellipse));
        Layer *block = page->addLayer(QRectF(0.3, 0.5, 0.4, 0.2), QColor(20, 200, 20));
        block->getFirstImageArea()->setBorderSize(0.0f);
        block->setOpacity(0.5f);
        const QString file = page->getCanvasXmlFile();
        EXPECT_TRUE(XmlDocumentWriter::write(*page->toXML(true, true), file).ok());
        page->flush();
        return file;
    }
};

TEST_F(CanvasRenderingTest, AWorkerRendersAPageOffScreenAndFlushesItWhileItsAreasScale)
{
    const QString file = writePage();
    test::QtThreadWarnings warnings;
    test::RecordingDesignerViews views;
    QImage rendered;
    int repaintsAfterFlush = -1;
    QThread *worker = QThread::create([&] {
        const auto designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(600, 600));
        designer->setContainer(&views);
        DigitalCanvas::Result page = DigitalCanvas::getRenderingInstance(file, designer.get(), 4.0, 3.0, 50);
        if (!page)
            return;
        rendered = page.value()->generateImage();
        for (ImageArea *area : page.value()->getImageAreasList())
            area->resetImageArea();
        for (const std::unique_ptr<Layer> &layer : page.value()->getLayers()) {
            if (layer->getShadow())
                layer->getShadow()->resetImageArea();
        }
        page.value()->flush();
        const int after = views.repaints.load();
        page.value().reset();
        repaintsAfterFlush = views.repaints.load() - after;
    });
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(60000)));
    delete worker;
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(rendered.size(), QSize(200, 150));
    EXPECT_EQ(rendered.format(), QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGoldenImage(rendered, QStringLiteral("canvas/golden/page.png"), 24, 40));
    EXPECT_EQ(repaintsAfterFlush, 0);
    EXPECT_EQ(warnings.seen(), 0);
}

// The render's scale and shadow jobs run in the render's own class: with every core busy with
// work of that class they still run, where jobs of the idle class would wait for the load to end.
TEST_F(CanvasRenderingTest, APageRendersWhileEveryCoreIsBusyWithOtherWork)
{
    const QString file = writePage();
    DigitalCanvas::Result page = DigitalCanvas::getRenderingInstance(file, m_designer.get(), 4.0, 3.0, 50);
    ASSERT_TRUE(page.ok()) << page.errorMessage().toStdString();
    std::atomic<bool> rendering = true;
    const QDeadlineTimer loadEnds(120000);
    std::vector<std::unique_ptr<QThread>> load;
    for (int i = 0; i < QThread::idealThreadCount(); ++i) {
        load.emplace_back(QThread::create([&rendering, &loadEnds] {
            while (rendering.load() && !loadEnds.hasExpired()) {
            }
        }));
        load.back()->start();
    }
    const QImage rendered = page.value()->generateImage();
    const bool renderedUnderLoad = !loadEnds.hasExpired();
    rendering = false;
    for (const std::unique_ptr<QThread> &thread : load)
        thread->wait();
    EXPECT_TRUE(renderedUnderLoad) << "the render waited for the cores to be idle";
    EXPECT_TRUE(test::matchesGoldenImage(rendered, QStringLiteral("canvas/golden/page.png"), 24, 40));
}

// A writer that has had every layer's picture and shadow made composes them itself: the rendered
// page again, with none of the pictures made a second time.
TEST_F(CanvasRenderingTest, TheHeldPicturesComposeIntoTheRenderedPageWithoutBeingMadeAgain)
{
    const QString file = writePage();
    DigitalCanvas::Result page = DigitalCanvas::getRenderingInstance(file, m_designer.get(), 4.0, 3.0, 50);
    ASSERT_TRUE(page.ok()) << page.errorMessage().toStdString();
    const QImage rendered = page.value()->generateImage();
    const auto pictureKeys = [&page] {
        std::vector<qint64> keys;
        for (const std::unique_ptr<Layer> &layer : page.value()->getLayers()) {
            keys.push_back(layer->getFirstImageArea()->picture().getShownPicture().cacheKey());
            if (layer->getShadow())
                keys.push_back(layer->getShadow()->picture().getShownPicture().cacheKey());
        }
        return keys;
    };
    const std::vector<qint64> made = pictureKeys();
    ASSERT_EQ(made.size(), 6u) << "the bottom layer, the four of the page and the ellipse's shadow";
    const QImage composed = CanvasRenderer(*page.value()).generateImageFromHeldPictures();
    EXPECT_EQ(composed, rendered);
    EXPECT_EQ(pictureKeys(), made);
}

TEST_F(CanvasRenderingTest, APageRendersAlikeAtEveryResolution)
{
    const QString file = writePage();
    for (const int dpi : {50, 100}) {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(file, m_designer.get(), 4.0, 3.0, dpi);
        ASSERT_TRUE(page.ok()) << page.errorMessage().toStdString();
        const QImage rendered = page.value()->generateImage();
        ASSERT_EQ(rendered.size(), QSize(4 * dpi, 3 * dpi));
        // The photograph's middle, the grey band and the page's white corner sit where the
        // fractions put them.
        EXPECT_NEAR(qRed(rendered.pixel(dpi, dpi)), 220, 12) << dpi;
        EXPECT_NEAR(qGreen(rendered.pixel(dpi, dpi)), 20, 12) << dpi;
        EXPECT_EQ(rendered.pixel(dpi / 10, 2.9 * dpi), qRgb(120, 120, 120)) << dpi;
        EXPECT_EQ(rendered.pixel(1, 1), qRgb(255, 255, 255)) << dpi;
    }
}

TEST_F(CanvasRenderingTest, AFailedAllocationWhileSavingIsReportedAndTheCanvasRendersAgain)
{
    test::RecordingDesignerViews views;
    m_designer->setContainer(&views);
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 10.0, QSize(800, 1000));
    m_designer->setDigitalCanvas(page.get());
    page->setCanvasModified(true);
    // A preview larger than any picture can be: the allocation fails without taking memory.
    ImagePreferences::setLowResSize(100'000'000);
    EXPECT_FALSE(m_designer->saveComposite());
    EXPECT_EQ(views.messages(), QStringList{QStringLiteral("Error Updating Thumbnail")});
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Error Updating Thumbnail")).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(page->getLowResImageFile()));
    EXPECT_FALSE(page->isGeneratingLowRes());
    const QImage again = page->generateImage();
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(again.size(), QSize(800, 1000));
    m_designer->setDigitalCanvas(nullptr);
}

TEST_F(CanvasRenderingTest, SavingWritesTheFolderFiles)
{
    m_designer->setContainer(nullptr);
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 10.0, QSize(80, 100));
    page->setDescription(QStringLiteral("Portrait"));
    page->setParentTemplateName(QStringLiteral("Brantlow Gallery Wrap"));
    m_designer->setDigitalCanvas(page.get());
    page->setCanvasModified(true);
    ASSERT_TRUE(m_designer->saveComposite());
    for (const char *name : {"template.xml", "lowRes.jpg", "backup.xml", "brn"})
        EXPECT_TRUE(QFileInfo::exists(QDir(page->getCanvasDir()).filePath(QString::fromLatin1(name))))
            << name;
    std::unique_ptr<DigitalCanvas> plain = canvas(8.0, 10.0, QSize(80, 100));
    ASSERT_TRUE(m_designer->saveCanvas(*plain).ok());
    EXPECT_TRUE(QFileInfo::exists(plain->getCanvasXmlFile()));
    EXPECT_FALSE(QFileInfo::exists(QDir(plain->getCanvasDir()).filePath(QStringLiteral("brn"))));
    EXPECT_FALSE(QFileInfo::exists(plain->getLowResImageFile())) << "the save step writes only the document";
    m_designer->setDigitalCanvas(nullptr);
}

TEST_F(CanvasRenderingTest, APageNeverSizedRendersNothing)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 0.0, QSize(0, 0));
    EXPECT_EQ(page->getCanvasDimension(), QSize(0, 0));
    EXPECT_TRUE(page->generateImage().isNull());
}

} // namespace
} // namespace orvella
