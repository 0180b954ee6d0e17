/*
 * Exercises an image area and its layer on a real canvas page: the crop mask that comes with a new
 * image, the repaint that follows a save of that mask, the copy taken when an area is reset as
 * new, reading an area from XML, and the names of its mask files. The designer is given a
 * recording view, whose repaint count and message list are what the tests compare. Where repaints
 * are counted after an image or crop mask is set, the test joins the area's scale thread before it
 * takes the count. An area follows one CropSet object at a time, so most checks save one mask and
 * see whether the count moves by one or stays.
 */
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaReader.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/CropSet.h"
#include "image/ImageUtils.h"
#include "order/Order.h"

#include "support/CanvasFixture.h"
#include "support/CatalogueText.h"
#include "support/EventWait.h"
#include "support/RecordingDesignerViews.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvella {
namespace {

class ImageAreaTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        test::CanvasFixture::SetUp();
        m_designer->setContainer(&m_views);
        // The page is square, so equal fractions give a square area: 0.5 x 0.5 is 200 x 200
        // pixels.
        m_page = canvas(4.0, 4.0, QSize(400, 400));
    }

    void TearDown() override
    {
        // The page goes first, while the fixture's project and designer still exist. The designer
        // is then detached from m_views, because that member is destroyed before the members of
        // the base fixture.
        m_page.reset();
        m_designer->setContainer(nullptr);
        test::CanvasFixture::TearDown();
    }

    // A layer of the page fractions whose area shows a new project image.
    ImageArea *placed(const QRectF &fractions, const QString &imageId)
    {
        Layer *layer = m_page->addLayer(fractions, QColor(0, 0, 255));
        ImageArea *area = layer->getFirstImageArea();
        // The tests read the area's crop mask straight after this call, so an image must be set
        // before getCropSet() is of use.
        area->setImageData(image(imageId, QSize(1200, 800), QColor(255, 0, 0)));
        return area;
    }

    // A user mask file in the canvas's "Masks" folder.
    QString userMask()
    {
        QImage mask(50, 50, QImage::Format_RGB32);
        mask.fill(Qt::white);
        const QString file = QDir(m_page->getCanvasDir()).filePath(QStringLiteral("Masks/all.jpg"));
        // The folder may not exist yet, and saving a file does not create missing folders.
        QDir().mkpath(QFileInfo(file).path());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns a QString.
        EXPECT_TRUE(ImageUtils::saveJPEG(mask, file, 1.0f).ok());
        return file;
    }

    test::RecordingDesignerViews m_views;
    std::unique_ptr<DigitalCanvas> m_page;
};

TEST_F(ImageAreaTest, ANewCropMaskTakesTheAreasShapeAndTheDesignersPrintSize)
{
    // Set before any image is placed, because a new crop mask is expected to carry the marker in
    // force when it is made.
    m_designer->setPrintSizeMarker(QStringLiteral("size-8x10"));
    struct Case
    {
        QRectF fractions;
        int cropType;
        // On the square page this is the ratio of the fractions: 0.6 x 0.3 is 240 x 120 pixels, so
        // 2.0, and 0.2 x 0.6 is 80 x 240, so 3.0.
        double ratio; // of the crop's pixels, longer over shorter
    };
    const Case cases[] = {
        {QRectF(0.1, 0.1, 0.5, 0.5), CropSet::CROP_SQUARE, 1.0},
        {QRectF(0.1, 0.1, 0.6, 0.3), CropSet::CROP_HORIZONTAL, 2.0},
        {QRectF(0.1, 0.1, 0.2, 0.6), CropSet::CROP_VERTICAL, 3.0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cropType);
        ImageArea *area = placed(c.fractions, QStringLiteral("shape%1").arg(n++));
        const std::shared_ptr<CropSet> &crop = area->getCropSet();
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->getCropType(), c.cropType);
        EXPECT_EQ(crop->getParent(), CropSet::PARENT_COMPOSITE);
        EXPECT_EQ(crop->getImageSizeID(), QStringLiteral("size-8x10"));
        EXPECT_EQ(area->getImageData()->getCropSet(crop->getId()), crop);
        // The ratio is taken from image pixels, not from the crop's fractions, which differ on a
        // 3:2 picture: a square of 800 x 800 covers 2/3 of the width but the whole height. The
        // tolerance of 0.02 absorbs whole-pixel rounding; 800 x 267 gives 2.996 instead of 3.
        const QSize pixels = crop->getCropSetDimension(QSize(1200, 800));
        EXPECT_NEAR(double(std::max(pixels.width(), pixels.height()))
                        / std::min(pixels.width(), pixels.height()),
                    c.ratio,
                    0.02);
    }
}

TEST_F(ImageAreaTest, AnAreaRepaintsWhenItsOwnCropMaskIsSavedUntilItLeavesIt)
{
    ImageArea *area = placed(QRectF(0.1, 0.1, 0.5, 0.5), QStringLiteral("follow"));
    const std::shared_ptr<CropSet> crop = area->getCropSet();
    ASSERT_TRUE(crop);
    const std::shared_ptr<CropSet> other = crop->cloneCropSet(false);
    area->joinScaleThread();

    const int before = m_views.repaints.load();
    // The clone is saved under the same image id, yet nothing repaints: the area follows the mask
    // object it holds, not the id passed along.
    other->cropSetSaved(QStringLiteral("follow"));
    EXPECT_EQ(m_views.repaints.load(), before);
    crop->cropSetSaved(QStringLiteral("follow"));
    EXPECT_EQ(m_views.repaints.load(), before + 1);

    // Changing the mask must both drop the old listener and add the new one. The two saves below
    // check each half, and the count after them is moved + 1, not moved + 2.
    area->setCropSet(other);
    area->joinScaleThread();
    const int moved = m_views.repaints.load();
    crop->cropSetSaved(QStringLiteral("follow"));
    EXPECT_EQ(m_views.repaints.load(), moved);
    other->cropSetSaved(QStringLiteral("follow"));
    EXPECT_EQ(m_views.repaints.load(), moved + 1);

    // Removing the image ends the following too, so the count stays at moved + 1 although the mask
    // object lives on.
    area->removeImage();
    other->cropSetSaved(QStringLiteral("follow"));
    EXPECT_EQ(m_views.repaints.load(), moved + 1);
}

// A record's crop masks are told of saves on workers while areas on the GUI thread come and go.
TEST_F(ImageAreaTest, CropMaskListenersComeAndGoWhileAWorkerTellsThem)
{
    auto crop = std::make_shared<CropSet>(
        std::make_shared<QRectF>(0, 0, 1, 1), CropSet::CROP_SQUARE, CropSet::PARENT_COMPOSITE);
    // Both values are shared between the worker and this thread, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> told{0};
    std::thread worker([&] {
        while (!stop.load()) {
            crop->cropSetSaved(QStringLiteral("shared"));
            ++told;
        }
    });
    // Areas come and go until the worker has told the crop mask often while they did.
    int made = 0;
    // The condition does the work itself: each poll adds and removes 20 layers, so 300 are reached
    // after 15 polls. Polling goes on beyond that if the worker has not yet saved 300 times, so
    // the two really overlap.
    const bool done = test::waitUntil([&] {
        for (int i = 0; i < 20; ++i) {
            Layer *layer = m_page->addLayer(QRectF(0.1, 0.1, 0.3, 0.3), QColor(0, 0, 255));
            layer->getFirstImageArea()->setCropSet(crop);
            // Removing the layer has to detach its area from the mask while the worker may be in
            // the middle of telling the listeners.
            m_page->removeLayer(layer);
            ++made;
        }
        return made >= 300 && told.load() >= 300;
    });
    // The worker is stopped and joined before any check. It uses locals of this test by reference,
    // and destroying a std::thread that is still joinable ends the program.
    stop.store(true);
    worker.join();
    EXPECT_TRUE(done);
    // With the worker gone and its layers removed, one more save must leave the count alone; a
    // change would mean that a removed area is still listening.
    const int after = m_views.repaints.load();
    crop->cropSetSaved(QStringLiteral("shared"));
    EXPECT_EQ(m_views.repaints.load(), after);
}

TEST_F(ImageAreaTest, ANewCompositeAreaTakesACopyOfItsCropMask)
{
    ImageArea *area = placed(QRectF(0.1, 0.1, 0.5, 0.5), QStringLiteral("copy"));
    const std::shared_ptr<CropSet> original = area->getCropSet();
    ASSERT_TRUE(original);
    // The id is kept as a value to look up later, while the shared pointer keeps the old mask
    // alive so that it can still be saved after the image has let go of it.
    const qint64 originalId = original->getId();
    area->resetAsNewImageArea();
    area->joinScaleThread();

    const std::shared_ptr<CropSet> copy = area->getCropSet();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->getId(), originalId);
    EXPECT_EQ(*copy->getCropSetLocation(), *original->getCropSetLocation());
    // The copy takes the place of the original in the image's own set of masks; it is not added
    // beside it.
    EXPECT_FALSE(area->getImageData()->getCropSet(originalId));
    EXPECT_EQ(area->getImageData()->getCropSet(copy->getId()), copy);
    const int before = m_views.repaints.load();
    original->cropSetSaved(QStringLiteral("copy"));
    EXPECT_EQ(m_views.repaints.load(), before);
    copy->cropSetSaved(QStringLiteral("copy"));
    EXPECT_EQ(m_views.repaints.load(), before + 1);
}

TEST_F(ImageAreaTest, ANewCompositeAreaBooksTheToneOfItsCropMaskCopy)
{
    m_project->setLab(test::labFromCatalogueText(
        QStringLiteral("<catalogue><bw-id>20</bw-id><sepia-id>21</sepia-id>"
                       "<allow-print-level-services>false</allow-print-level-services></catalogue>")));
    // The order has to exist and be the current one before the reset, because the tone service is
    // looked up in it afterwards.
    m_project->addOrder(QStringLiteral("Composites"));
    m_project->setCurrentOrder(m_project->getAllOrders().back());
    Order *order = m_project->getCurrentOrder();
    ASSERT_TRUE(order);
    struct Case
    {
        bool blackAndWhite;
        const char *service;
    };
    const Case cases[] = {{true, "20"}, {false, "21"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.service);
        ImageArea *area = placed(QRectF(0.1, 0.1, 0.5, 0.5), QStringLiteral("booked%1").arg(n++));
        // The tone is set on the original mask only. The service found under the copy's id
        // therefore shows that the reset carried the tone over and booked it.
        if (c.blackAndWhite)
            area->getCropSet()->setIsBlackAndWhite(true);
        else
            area->getCropSet()->setIsSepia(true);
        area->resetAsNewImageArea();
        area->joinScaleThread();
        // The key joins the image's ID and the crop mask's id, and is built after the reset
        // because the copy has a new id.
        const QString key = area->getImageData()->getID() + QString::number(area->getCropSet()->getId());
        EXPECT_TRUE(order->getLabImageService(key).contains(QString::fromLatin1(c.service)))
            << order->getLabImageService(key).toStdString();
    }
}

TEST_F(ImageAreaTest, TheLabsToneServicesMarkTheCropMaskWhenRead)
{
    m_project->setLab(test::labFromCatalogueText(
        QStringLiteral("<catalogue><bw-id>20</bw-id><sepia-id>21</sepia-id></catalogue>")));
    struct Case
    {
        const char *serviceId;
        bool blackAndWhite;
        bool sepia;
    };
    // Service 7 matches neither tone id of the catalogue, so it must leave both flags off.
    const Case cases[] = {{"20", true, false}, {"21", false, true}, {"7", false, false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serviceId);
        ImageArea *area = placed(QRectF(0.1, 0.1, 0.5, 0.5), QStringLiteral("tone%1").arg(n++));
        const std::shared_ptr<CropSet> crop = area->getCropSet();
        ASSERT_TRUE(crop);
        // The XML names the image and crop mask of the area just placed, so the reader should find
        // that same mask object instead of making one. The tone flags are then checked on the
        // shared mask.
        const QString xml
            = QStringLiteral("<ImageArea><ImageX>0</ImageX><ImageY>0</ImageY><ImageWidth>1</ImageWidth>"
                             "<ImageHeight>1</ImageHeight><Image>%1</Image><CropSetID>%2</CropSetID>"
                             "<CropService><id>%3</id><description>Tone</description></CropService>"
                             "</ImageArea>")
                  .arg(area->getImageData()->getImageID())
                  .arg(crop->getId())
                  .arg(QString::fromLatin1(c.serviceId));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.toUtf8().constData()));
        IoResult<std::unique_ptr<ImageArea>> read
            = ImageAreaReader::read(m_project.get(), document.child("ImageArea"), area->getLayer(), false);
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        EXPECT_EQ(read.value()->getCropSet(), crop);
        EXPECT_EQ(crop->isBlackAndWhite(), c.blackAndWhite);
        EXPECT_EQ(crop->isSepia(), c.sepia);
        // The area read here is owned by the result and destroyed at the end of this pass, so its
        // scale thread is waited for first.
        read.value()->joinScaleThread();
    }
}

TEST_F(ImageAreaTest, AMaskedLayerKeepsItsRectangleAndWarns)
{
    Layer *layer = m_page->addLayer(QRectF(0.1, 0.1, 0.5, 0.5), QColor(0, 0, 255));
    layer->setShadow(std::make_unique<ImageShadow>(layer));
    layer->getFirstImageArea()->setUserMask(userMask());

    // The change is refused as a whole: the area and the shadow both keep the rectangle, so the
    // two shapes cannot drift apart.
    layer->setImageAreaShape(QStringLiteral("ellipse"));
    EXPECT_EQ(m_views.messages(), QStringList{QStringLiteral("Cannot Change Shape.")});
    EXPECT_EQ(layer->getFirstImageArea()->getShapeObject().getShapeType(), QStringLiteral("rectangle"));
    EXPECT_EQ(layer->getShadow()->getShapeObject().getShapeType(), QStringLiteral("rectangle"));

    layer->getFirstImageArea()->removeUserMask();
    layer->setImageAreaShape(QStringLiteral("ellipse"));
    // Still one message, the one from the refused attempt; the allowed change adds none.
    EXPECT_EQ(m_views.messages().size(), 1);
    EXPECT_EQ(layer->getFirstImageArea()->getShapeObject().getShapeType(), QStringLiteral("ellipse"));
    EXPECT_EQ(layer->getShadow()->getShapeObject().getShapeType(), QStringLiteral("ellipse"));
}

TEST_F(ImageAreaTest, ALayerWrittenAnewTakesNewFileNames)
{
    Layer *layer = m_page->addLayer(QRectF(0.1, 0.1, 0.5, 0.5), QColor(0, 0, 255));
    layer->setShadow(std::make_unique<ImageShadow>(layer));
    // Cleared so that the flag found set further down can only come from the reset.
    layer->getShadow()->setShadowModified(false);
    ImageArea *area = layer->getFirstImageArea();
    const QString mask = area->createImageMaskFile();
    const QString frame = area->createImageFrameFile();
    layer->setOpacity(0.5f);
    ASSERT_TRUE(layer->generateOpacityMask().ok());
    const QString opacityMask = layer->getStoredOpacityMaskFile();
    // Generating the mask clears the changed flag. Without this precondition, the later check that
    // the flag is set would prove nothing.
    ASSERT_FALSE(layer->isOpacityChanged());

    layer->resetFileNameAndHighRes();
    EXPECT_FALSE(layer->getStoredOpacityMaskFile().isEmpty());
    EXPECT_NE(layer->getStoredOpacityMaskFile(), opacityMask);
    EXPECT_TRUE(layer->isOpacityChanged());
    EXPECT_TRUE(layer->getShadow()->isShadowModified());
    EXPECT_NE(area->getImageMaskFile(), mask);
    EXPECT_NE(area->getImageFrameFile(), frame);
    // An empty name would also differ from the old one, so the new name is checked to be there at
    // all.
    EXPECT_FALSE(area->getImageMaskFile().isEmpty());
}

TEST_F(ImageAreaTest, TheOpacityMaskMovesToAFreshName)
{
    Layer *layer = m_page->addLayer(QRectF(0.1, 0.1, 0.5, 0.5), QColor(0, 0, 255));
    layer->setOpacity(0.5f);
    ASSERT_TRUE(layer->generateOpacityMask().ok());
    const QString before = layer->getStoredOpacityMaskFile();
    // The file must exist beforehand; only then does its absence after the rename show a move and
    // not a mask that was never written.
    ASSERT_TRUE(QFileInfo::exists(before));

    layer->renameOpacityMaskFile();
    const QString after = layer->getStoredOpacityMaskFile();
    EXPECT_NE(after, before);
    EXPECT_FALSE(QFileInfo::exists(before));
    EXPECT_TRUE(QFileInfo::exists(after));
    EXPECT_TRUE(CanvasFolder(*m_page).isInsideCanvasDir(after));
}

} // namespace
} // namespace orvella
