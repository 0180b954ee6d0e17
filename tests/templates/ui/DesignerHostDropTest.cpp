/*
 * Drags a project image over a canvas with two areas, drops it on the left one and follows the
 * highlight and the image assignment. The page is built by hand and given to the designer, whose
 * view then receives the drag events. The image needs both a project record and a proxy file on
 * disk before the drag begins.
 */
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "lighttable/ImageArrayTransfer.h"

#include "support/DragEvents.h"
#include "support/EventWait.h"

#include "support/DesignerFixture.h"

#include <QTest>

namespace orvella::test {

using DesignerHostDropTest = DesignerHostFixture;

// The light table's drag of a project photograph, dropped on the designer's canvas: the area under
// the drop takes it, the area beside stays empty.
TEST_F(DesignerHostDropTest, APhotographDroppedOnTheCanvasViewFillsTheAreaUnderIt)
{
    DesignerHost &designerHost = host();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designerHost));
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), &designerHost.designer());
    ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
    // Taken before the page is moved into the designer below; the move passes on ownership and
    // leaves the page where it is, so this pointer and the layer pointers stay good.
    DigitalCanvas *page = made.value().get();
    page->setCanvasWidth(10);
    page->setCanvasHeight(8);
    page->setSize(page->getCanvasDimension());
    // The areas span 0.05 to 0.45 and 0.55 to 0.95 of the width, so the centre of the left one is
    // well clear of the right one.
    Layer *left = page->addLayer(QRectF(0.05, 0.1, 0.4, 0.6), Qt::gray);
    Layer *right = page->addLayer(QRectF(0.55, 0.1, 0.4, 0.6), Qt::gray);
    designerHost.designer().setCanvas(std::move(made).value());
    DigitalCanvasView *view = designerHost.canvasView();
    ASSERT_EQ(view->getCanvas(), page);

    const std::shared_ptr<ImageData> photo = image(QStringLiteral("photo"), QStringLiteral("photo.jpg"));
    photo->setHighResSize(QSize(300, 200));
    QImage proxy(300, 200, QImage::Format_RGB32);
    proxy.fill(Qt::green);
    QDir().mkpath(DataHome::getLowResDir(m_folder));
    // The proxy's file name is the image's ID, photo, with no extension, and not the image's name
    // photo.jpg.
    ASSERT_TRUE(ImageUtils::saveJPEG(proxy, QDir(DataHome::getLowResDir(m_folder)).filePath(QStringLiteral("photo")), 0.95f).ok());

    const ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{photo});
    const QPoint target = left->getLayerPosition().center();
    EXPECT_TRUE(dragMoveTo(view, target, &transfer));
    // The highlight belongs to the hover: it is on before the drop and has to be gone afterwards.
    EXPECT_TRUE(left->getFirstImageArea()->picture().isHighlighted());
    EXPECT_TRUE(dropAt(view, target, &transfer));
    // Polled, so the assignment may also land after dropAt has returned.
    EXPECT_TRUE(waitUntil([left, &photo] { return left->getFirstImageArea()->getImageData() == photo; }));
    EXPECT_EQ(right->getFirstImageArea()->getImageData(), nullptr);
    EXPECT_FALSE(left->getFirstImageArea()->picture().isHighlighted());
}

} // namespace orvella::test
