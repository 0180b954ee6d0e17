/*
 * Checks the panel that edits one image of a composite: its tone and services buttons, its way
 * back to the designer and its cropper. SetUp builds a project, a host window, a canvas and one
 * layer whose image area holds the first image and its crop; openPanel then lays the panel over
 * the host and waits for the picture. The crop, the area and the order are shared between the
 * panel and the test, so a test clicks a button and reads the result from those objects. Some
 * tests change them before openPanel to see what opening does.
 */
#include "designer/EditImage.h"

#include "base/AppState.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaCropper.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FlushCropper.h"
#include "designer/ImageDisplay.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/LabServicesManager.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "orderentry/ImageServices.h"

#include "support/DesignerHost.h"
#include "support/EditorTestProject.h"
#include "support/EventWait.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"
#include "widgets/ServicesButton.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {

// The image edit panel over the designer's stand-in window, for the one image area of a composite
// that shows the first of two project images through its crop mask.
class EditImageTest : public TempHomeTest
{
protected:
    // Builds from the outside in: home folder and application state, then the project, the host
    // with its designer, the canvas, and last the layer. The canvas takes raw pointers to the
    // project and the designer, so both must exist before it and outlive it.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        ScriptedUser::install();
        m_kit = std::make_unique<EditorTestProject>(QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        ASSERT_TRUE(m_kit->project);
        AppState::setProject(m_kit->project.get());
        m_image = m_kit->images.front();
        m_crop = m_image->getCropSets().first();
        m_host = std::make_unique<DesignerHost>(*m_kit->project);
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_kit->project.get(), &m_host->designer());
        ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
        m_canvas = std::move(made).value();
        m_canvas->setSize(QSize(800, 600));
        m_host->designer().setDigitalCanvas(m_canvas.get());
        Layer *layer = m_canvas->addLayer(std::make_unique<Layer>(m_canvas.get(), 0, QRectF(0.1, 0.1, 0.5, 0.5),
                                                                  m_kit->project.get(), QColor(Qt::blue), 1.0f, false),
                                          false, false);
        m_area = layer->getFirstImageArea();
        m_area->setImageData(m_image);
        m_area->setCropSet(m_crop);
        m_host->show();
    }
    // Takes things down against the order of their use: the panel goes while its area and host
    // still exist, the designer lets go of the canvas before the canvas is freed, and the project
    // goes last. Deleting a null panel does nothing, which covers a test that has removed its own.
    void TearDown() override
    {
        delete m_panel;
        ImageServices::install();
        m_host->designer().setDigitalCanvas(nullptr);
        m_canvas->flush();
        m_canvas.reset();
        m_host.reset();
        AppState::resetForTests();
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    // The panel in the window's place for the designer, its picture painted.
    void openPanel()
    {
        // A second call would lose the first pointer, so a test that opens the panel again deletes
        // the old one first.
        m_panel = new EditImage(m_host.get(), m_host->designer(), nullptr, m_image, m_crop, m_area);
        m_panel->setGeometry(m_host->rect());
        m_panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        // The picture's size is an optional that starts to hold a value some time after show, and
        // cropOnScreen dereferences it. A failed assertion leaves just this method, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([this] { return display().getCurrentImageDim().has_value(); }));
    }
    ImageDisplay &display() const { return *m_panel->getImageDisplay(); }
    QPushButton *button(const QString &text) const
    {
        auto *found = qobject_cast<QPushButton *>(findButton(m_panel, text));
        EXPECT_NE(found, nullptr) << text.toStdString();
        return found;
    }
    // Whether the "Services" button shows its blue line.
    bool servicesChosen() const
    {
        auto *services = qobject_cast<ServicesButton *>(button(QStringLiteral("Services")));
        EXPECT_NE(services, nullptr);
        return services && services->servicesChosen();
    }
    // The services the order holds for the crop's print of the zero size.
    QString zeroSizeServices() const
    {
        return m_kit->order().getPrintLevelServices(
            m_image->getID(), QString::number(m_crop->getId()), ImageSize(0.0, 0.0).getID());
    }
    // A point of the picture in the view's coordinates.
    QPoint pictureAt(const QPoint &picturePoint) const { return display().getTranslate() + picturePoint; }
    // The rectangle is in picture coordinates, so pictureAt must shift a point of it before it
    // goes to the view. The current image size must be known by then.
    QRect cropOnScreen() const { return display().getAreaCropper()->geometry().getPosition(*display().getCurrentImageDim()); }
    // Sends the whole gesture with a stop half way: a drag by 40 moves by 20 twice. The release is
    // at the last move's point and so adds no travel.
    void dragOnPicture(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(&display(), Qt::LeftButton, {}, pictureAt(from));
        QTest::mouseMove(&display(), pictureAt((from + to) / 2));
        QTest::mouseMove(&display(), pictureAt(to));
        QTest::mouseRelease(&display(), Qt::LeftButton, {}, pictureAt(to));
    }

    // Members are destroyed from the last to the first, so the canvas would go before the host and
    // the host before the kit, as in TearDown.
    std::unique_ptr<EditorTestProject> m_kit;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    std::unique_ptr<DesignerHost> m_host;
    std::unique_ptr<DigitalCanvas> m_canvas;
    ImageArea *m_area = nullptr;
    EditImage *m_panel = nullptr; // child of the host
};

TEST_F(EditImageTest, BlackAndWhiteBooksTheLabsServiceAtTheZeroSizeAndClearsSepia)
{
    QtThreadWarnings warnings;
    m_crop->setIsSepia(true);
    ASSERT_NO_FATAL_FAILURE(openPanel());
    EXPECT_TRUE(button(QStringLiteral("Sepia"))->isChecked());
    EXPECT_EQ(zeroSizeServices(), QStringLiteral("21")) << "showing a sepia crop books its tone";

    // The two tones exclude each other: black and white must clear the sepia flag, untick its
    // button and put service 20 in the place of 21.
    QTest::mouseClick(button(QStringLiteral("Black & White")), Qt::LeftButton);
    EXPECT_TRUE(m_crop->isBlackAndWhite());
    EXPECT_FALSE(m_crop->isSepia());
    EXPECT_FALSE(button(QStringLiteral("Sepia"))->isChecked());
    EXPECT_EQ(zeroSizeServices(), QStringLiteral("20"));
    EXPECT_EQ(m_area->getCropServices(), (QList<QPair<QString, QString>>{{"20", "Black & White"}}));
    // The new proxy may arrive after the click, so the pixel is read once a picture is there and
    // no scaling runs. A gray has equal red and green; a sepia tint would set them apart.
    ASSERT_TRUE(waitUntil([this] { return display().getCurrentImageDim().has_value() && !display().isScaling(); }));
    const QImage &shown = display().getDisplayedImage();
    const QColor centre(shown.pixel(shown.width() / 2, shown.height() / 2));
    EXPECT_EQ(centre.red(), centre.green()) << "the black-and-white proxy is shown";

    QTest::mouseClick(button(QStringLiteral("Black & White")), Qt::LeftButton);
    EXPECT_FALSE(m_crop->isBlackAndWhite());
    EXPECT_TRUE(zeroSizeServices().isEmpty());
    EXPECT_TRUE(m_area->getCropServices().isEmpty());
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(EditImageTest, TheServicesBorderIsBlueWithAServiceAndGrayWithout)
{
    ASSERT_NO_FATAL_FAILURE(openPanel());
    EXPECT_FALSE(servicesChosen());
    m_kit->order().addLabImageServices(m_image->getID(), QStringLiteral("50"));
    // The order was changed directly and not through the panel, so the button has to be refreshed
    // by hand; the tone buttons below do it themselves.
    m_panel->updateServicesBtn();
    EXPECT_TRUE(servicesChosen()) << "an image service";
    m_kit->order().removeLabImageServices(m_image->getID());
    QTest::mouseClick(button(QStringLiteral("Sepia")), Qt::LeftButton);
    EXPECT_TRUE(servicesChosen()) << "the crop's sepia";
    QTest::mouseClick(button(QStringLiteral("Sepia")), Qt::LeftButton);
    EXPECT_FALSE(servicesChosen());
}

TEST_F(EditImageTest, TheAreasServicesJoinTheOrderAndTheServicesDialogRebuildsThem)
{
    using Services = QList<QPair<QString, QString>>;
    const QString imageKey = m_image->getID();
    m_kit->order().addLabImageServices(imageKey, QStringLiteral("50"));
    m_area->setImageServices({{QStringLiteral("50"), QStringLiteral("Retouch")}, {QStringLiteral("30"), QStringLiteral("Lustre")}});
    ASSERT_NO_FATAL_FAILURE(openPanel());
    // The order held 50 and the area 50 and 30; the shared code stays once and the new one is
    // appended after the -- separator.
    EXPECT_EQ(m_kit->order().getLabImageService(imageKey), QStringLiteral("50--30")) << "without repeats";

    QWidget *owner = nullptr;
    // Takes the place of the lab's services dialog and runs within the click, so owner is set when
    // the click returns. Services for a crop are booked under the image's ID followed by the
    // crop's number.
    LabServicesManager::set([&](OrvelLab &,
                                QWidget *over,
                                const std::shared_ptr<ImageData> &image,
                                const std::shared_ptr<CropSet> &crop,
                                Order *order) {
        owner = over;
        // The photographer keeps the retouch and picks black and white for the crop.
        crop->setIsBlackAndWhite(true);
        order->addLabImageServices(image->getID(), QStringLiteral("50"));
        order->addLabImageServices(image->getID() + QString::number(crop->getId()), QStringLiteral("20"));
    });
    QTest::mouseClick(button(QStringLiteral("Services")), Qt::LeftButton);
    EXPECT_EQ(owner, m_host.get());
    EXPECT_TRUE(button(QStringLiteral("Black & White"))->isChecked());
    // Service 30 was not booked again, so it leaves the area. The handler gave codes alone; the
    // names are added when the lists are rebuilt.
    EXPECT_EQ(m_area->getImageServices(), (Services{{"50", "Retouch"}}));
    EXPECT_EQ(m_area->getCropServices(), (Services{{"20", "Black & White"}}));
    EXPECT_TRUE(servicesChosen());
}

TEST_F(EditImageTest, ReturningSavesTheCropEvenUnchangedAndMarksTheCanvasModified)
{
    const struct
    {
        const char *name;
        bool doubleClick;
    } cases[] = {{"the return button", false}, {"a double click on the picture", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openPanel());
        QSignalSpy returned(m_panel, &EditImage::returnedToDesigner);
        // With the data file removed and the flag cleared, finding either afterwards proves that
        // the return wrote it, though the crop was not edited.
        QFile::remove(m_image->getDataFile());
        m_canvas->setCanvasModified(false);
        if (c.doubleClick)
            QTest::mouseDClick(&display(), Qt::LeftButton, {}, pictureAt(cropOnScreen().center()));
        else
            QTest::mouseClick(button(QStringLiteral("<< Return To Designer")), Qt::LeftButton);
        EXPECT_EQ(returned.count(), 1);
        EXPECT_TRUE(QFile::exists(m_image->getDataFile())) << "the crop masks are saved";
        EXPECT_TRUE(m_canvas->isCanvasModified());
        // The next round opens a new panel, and the null keeps TearDown from deleting this one
        // twice.
        delete m_panel;
        m_panel = nullptr;
    }
}

TEST_F(EditImageTest, WithoutAnExternalEditorTheEditorSetupOpensFirst)
{
    ImagePreferences::setExternalEditorPath(QString());
    ASSERT_NO_FATAL_FAILURE(openPanel());
    // Armed before the click, since the setup dialog may hold the click until it is closed.
    const auto setup = whenWindowShows(QStringLiteral("External Editor Setup"),
                                       [](QWidget *dialog) { clickButton(dialog, QStringLiteral("Close")); });
    QTest::mouseClick(button(QStringLiteral("Open in external editor")), Qt::LeftButton);
    EXPECT_TRUE(setup->fired());
}

TEST_F(EditImageTest, TheCropperResizesFromAHandleAndWarnsOfSmallCropsOncePerPicture)
{
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ScriptedUser::current().answer(flush::Cropper::smallCropTitle(), {0, true, QString()});
    const QRect before = cropOnScreen();
    // 9 px right of and below the upper-left corner grabs it; the lower-right corner stays.
    const QPoint grab = before.topLeft() + QPoint(9, 9);
    // Moving the left edge 40 px to the right takes 40 px off the width; a crop 300 px wide would
    // be left with 260.
    dragOnPicture(grab, grab + QPoint(40, 0));
    const QRect resized = cropOnScreen();
    EXPECT_EQ(resized.right(), before.right());
    EXPECT_EQ(resized.bottom(), before.bottom());
    EXPECT_EQ(resized.width(), before.width() - 40);
    EXPECT_TRUE(ScriptedUser::current().shownTitled(flush::Cropper::smallCropTitle()).empty());

    // Down to less than a quarter of the picture: one warning, ticked to ignore the rest.
    dragOnPicture(resized.topLeft() + QPoint(2, 2), resized.topLeft() + QPoint(2 + resized.width() / 2, 2));
    ASSERT_TRUE(waitUntil([] { return !ScriptedUser::current().shownTitled(flush::Cropper::smallCropTitle()).empty(); }));
    const auto shown = ScriptedUser::current().shownTitled(flush::Cropper::smallCropTitle());
    EXPECT_TRUE(shown.front().message.text.startsWith(QStringLiteral("<html>You are cropping an image to less than 25%")));
    EXPECT_EQ(shown.front().message.checkBoxCaption, QStringLiteral("Ignore for the rest of this session"));
    // The tick takes effect after the message has been answered. Dragging sooner could raise a
    // second warning and spoil the count.
    ASSERT_TRUE(waitUntil([this] { return !display().getAreaCropper()->geometry().getWarnSmallCrops(); }));
    const QRect small = cropOnScreen();
    dragOnPicture(small.center(), small.center() + QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(ScriptedUser::current().shownTitled(flush::Cropper::smallCropTitle()).size(), 1u);

    // Another picture warns again.
    const std::shared_ptr<ImageData> other = m_kit->images.back();
    // A crop of at most 0.4 × 0.4 = 0.16 of the picture is already below the 25% limit, so a small
    // move is enough to warn.
    const std::shared_ptr<CropSet> otherCrop = other->getCropSets().first();
    *otherCrop->getCropSetLocation() = QRectF(0.1, 0.1, 0.4, 0.4);
    m_panel->setImage(other, otherCrop, m_area);
    ASSERT_TRUE(waitUntil([this] { return display().getCurrentImageDim().has_value(); }));
    const QRect otherCropOnScreen = cropOnScreen();
    dragOnPicture(otherCropOnScreen.center(), otherCropOnScreen.center() + QPoint(3, 3));
    EXPECT_TRUE(waitUntil([] { return ScriptedUser::current().shownTitled(flush::Cropper::smallCropTitle()).size() == 2; }));
}

} // namespace orvella::test
