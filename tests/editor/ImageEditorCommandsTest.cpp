/*
 * Drives the editor's commands through its own widgets and setters, then checks the effect on the
 * order, the image, the pane or the focus. The first fixture puts an editor on a bare host widget
 * and hands it a project and its image list; a test then picks the image and the mask before
 * touching services, because the order files those under keys built from both. The second fixture
 * opens the whole main window and runs once per edition, so one trash scenario covers both editor
 * classes. Messages are read back from the scripted user, and their count shows that nothing extra
 * was said.
 */
#include "editor/ImageEditor.h"

#include "base/AppState.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageOrderThumbView.h"
#include "editor/StandaloneTDImageEditor.h"
#include "image/CropSet.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/group/TrashGroup.h"

#include "base/settings/ImagePreferences.h"
#include "editor/ImageEditorFixture.h"
#include "support/EditorTestProject.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace orvella {
namespace {

// An editor on a window of its own, showing the first image of a small project.
class ImageEditorCommandsTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        kit = std::make_unique<test::EditorTestProject>(QStringList{"a.jpg", "b.jpg"}, QSize(300, 200));
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        // The host widget owns the editor as its Qt parent, so this raw pointer is good only until
        // TearDown resets the host.
        editor = new ImageEditor(host.get());
        editor->resize(1000, 700);
        editor->setProject(kit->project.get());
        editor->setImageList(kit->images);
        host->show();
        // Later clicks, key strokes and grabs need a window that is really on screen. A fatal
        // failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // The editor was given a plain pointer to a project that the kit owns. It lets go of it
        // first, the host then deletes the editor, and the kit goes last.
        editor->setProject(nullptr);
        host.reset();
        kit.reset();
        ProjectFixture::TearDown();
    }

    std::shared_ptr<ImageData> image() const { return kit->images.front(); }
    // first() needs a list that is not empty, so this relies on the kit's first image having a
    // mask.
    std::shared_ptr<CropSet> crop() const { return image()->getCropSets().first(); }
    // The order files the services of one mask under the image's ID with the mask's number
    // straight after it: an image "x" with mask 7 gives "x7". The image's ID alone is the key of
    // the services for the whole image.
    QString cropKey() const { return image()->getID() + QString::number(crop()->getId()); }
    Order &order() const { return kit->order(); }

    // The colour of the services button's left edge, one and two pixels in.
    std::pair<QColor, QColor> servicesEdge() const
    {
        auto *button = editor->findChild<QPushButton *>(QStringLiteral("servicesButton"));
        // The button is painted into a picture of its own, and the samples are taken at half
        // height, away from the top and bottom lines of the frame.
        const QImage shot = button->grab().toImage();
        const int middle = shot.height() / 2;
        return {shot.pixelColor(0, middle), shot.pixelColor(1, middle)};
    }

    std::unique_ptr<test::EditorTestProject> kit;
    std::unique_ptr<QWidget> host;
    ImageEditor *editor = nullptr;
};

TEST_F(ImageEditorCommandsTest, TheServicesButtonIsFramedBlueWhileTheImageOrItsMaskHasServices)
{
    // A null string means that nothing is stored, while an empty one is stored as it is. The
    // difference decides the fifth row: an empty crop service still counts as stored, so the print
    // services are not looked at and the frame stays gray. The row before it has print services
    // and no crop service at all, and there the frame is blue.
    struct Case
    {
        const char *name;
        QString imageService; // null: none
        QString cropService;  // null: none
        bool printServices;
        bool present;
    };
    const std::vector<Case> cases = {
        {"nothing", QString(), QString(), false, false},
        {"an image service", QStringLiteral("50"), QString(), false, true},
        {"a crop service", QString(), QStringLiteral("50"), false, true},
        {"print services without a crop service", QString(), QString(), true, true},
        {"an empty crop service hides print services", QString(), QStringLiteral(""), true, false},
        {"an empty image service alone", QStringLiteral(""), QString(), false, false},
    };
    const QColor blue(0, 0, 255);
    const QColor gray(128, 128, 128);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order is shared by all the rows, so the three kinds of service are cleared first.
        // Otherwise the "50" of the second row would still frame the button in later ones.
        order().removeLabImageServices(image()->getID());
        order().removeLabImageServices(cropKey());
        order().removeCropSetsPrintLevelServices(image()->getID(), QString::number(crop()->getId()));
        // The test is for null and not for empty, so that the rows with an empty service really
        // store it.
        if (!c.imageService.isNull())
            order().addLabImageServices(image()->getID(), c.imageService);
        if (!c.cropService.isNull())
            order().addLabImageServices(cropKey(), c.cropService);
        if (c.printServices)
            order().addPrintLevelServices(image()->getID(),
                                          QString::number(crop()->getId()),
                                          QStringLiteral("4x6"),
                                          QStringLiteral("30"));
        editor->setImageData(image());
        editor->setCurrentCropSet(crop());
        editor->updateImageServices();
        const auto [outer, inner] = servicesEdge();
        if (c.present) {
            EXPECT_EQ(outer, blue);
            EXPECT_EQ(inner, blue) << "two pixels wide";
        } else {
            // A gray frame covers the first pixel column and leaves the second to the button's
            // face; a blue one covers both, which is why two columns are sampled.
            EXPECT_EQ(outer, gray);
            EXPECT_NE(inner, gray) << "one pixel wide";
        }
    }
}

TEST_F(ImageEditorCommandsTest, TheBAndWAndSepTogglesFollowTheCurrentMask)
{
    auto *bw = editor->findChild<QPushButton *>(QStringLiteral("bwButton"));
    auto *sep = editor->findChild<QPushButton *>(QStringLiteral("sepButton"));
    ASSERT_NE(bw, nullptr);
    ASSERT_NE(sep, nullptr);
    // Each toggle is tried alone, then neither. The last pair shows that a toggle is also released
    // and does not merely get pressed.
    for (const auto &[blackAndWhite, sepia] :
         {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
        // The flags are set on the mask itself, behind the editor's back, so the buttons have to
        // catch up in the two editor calls below.
        crop()->setIsBlackAndWhite(blackAndWhite);
        crop()->setIsSepia(sepia);
        editor->setCurrentCropSet(crop());
        editor->updateImageServices();
        EXPECT_EQ(bw->isChecked(), blackAndWhite);
        EXPECT_EQ(sep->isChecked(), sepia);
    }
}

TEST_F(ImageEditorCommandsTest, ACropServiceWithoutPrintsIsStoredAndToldOf)
{
    editor->setImageData(image());
    editor->setCurrentCropSet(crop());
    // The first argument lands under the image's key and the second under the key of image and
    // mask, as the two reads that follow show.
    editor->setLabServices(QStringLiteral("50"), QStringLiteral("30"));
    EXPECT_EQ(order().getLabImageService(image()->getID()), "50");
    EXPECT_EQ(order().getLabImageService(cropKey()), "30");
    // Both services are already stored when the call returns, but the message may come later
    // through the event loop, hence the wait.
    ASSERT_TRUE(test::waitUntil([] { return test::ScriptedUser::current().shownCount() == 1; }));
    const test::ScriptedUser::Shown told = test::ScriptedUser::current().shown().front();
    EXPECT_EQ(told.message.title, "No orders for this crop");
    EXPECT_TRUE(
        told.message.text.startsWith(QStringLiteral("<html>PLEASE NOTE: You have specified a service")));

    // Ordered, nothing is said; empty services remove what was stored.
    kit->orderPrint(image());
    // The mask now has a print, so this call replaces "30" with "31" without a message.
    editor->setLabServices(QStringLiteral("50"), QStringLiteral("31"));
    EXPECT_EQ(order().getLabImageService(cropKey()), "31");
    editor->setLabServices(QString(), QString());
    // A null result means that the entry is gone, not that an empty service was stored in its
    // place.
    EXPECT_TRUE(order().getLabImageService(image()->getID()).isNull());
    EXPECT_TRUE(order().getLabImageService(cropKey()).isNull());
    // A message still waiting in the event queue would surface here, so the count of one below
    // covers both later calls as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 1u);
}

TEST_F(ImageEditorCommandsTest, TheZoomChooserSetsThePanesZoom)
{
    auto *zoom = editor->findChild<QComboBox *>(QStringLiteral("zoomChooser"));
    ASSERT_NE(zoom, nullptr);
    // The index is the chooser's row. Row 0 is "Zoom To Fit", which the pane keeps as -1, and rows
    // 1 to 4 are plain factors. All of them are exact as floats, so they can be compared without a
    // tolerance.
    const std::vector<float> expected = {-1.0f, 0.5f, 1.0f, 2.0f, 4.0f};
    // Down from "Zoom To Fit", then back up to it.
    zoom->setFocus();
    // The chooser starts on row 0, so the first Down must already give expected[1], which is 0.5.
    for (std::size_t step = 1; step < expected.size(); ++step) {
        QTest::keyClick(zoom, Qt::Key_Down);
        EXPECT_EQ(editor->getImagePane()->getZoom(), expected[step]);
    }
    // Home jumps from the last row to the first in one stroke, so the zoom goes from 4.0 straight
    // back to -1.
    QTest::keyClick(zoom, Qt::Key_Home);
    EXPECT_EQ(editor->getImagePane()->getZoom(), -1.0f);
}

TEST_F(ImageEditorCommandsTest, TheRotateButtonsTurnTheImageAQuarter)
{
    editor->setImageData(image());
    struct Case
    {
        const char *tip;
        double rotation;
        QSize size;
    };
    // The rows build on one another: two turns right go from 0 to 90 to 180 degrees, and two turns
    // left go back over 90 to 0. The size swaps its sides at 90 degrees and has them back at 180
    // and 0.
    const std::vector<Case> cases = {{"Rotate image right", 90.0, QSize(2000, 3000)},
                                     {"Rotate image right", 180.0, QSize(3000, 2000)},
                                     {"Rotate image left", 90.0, QSize(2000, 3000)},
                                     {"Rotate image left", 0.0, QSize(3000, 2000)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tip);
        // The buttons are found by their tooltips, so a changed tooltip text ends the test at the
        // assertion after the loop.
        QWidget *button = nullptr;
        for (QWidget *candidate : editor->findChildren<QWidget *>()) {
            if (candidate->toolTip() == QLatin1String(c.tip))
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Adding 360 before taking the remainder brings a negative angle into range: -270 becomes
        // 90, and 0 becomes 360 and then 0 again.
        EXPECT_DOUBLE_EQ(std::fmod(image()->getImageRotation() + 360.0, 360.0), c.rotation);
        EXPECT_EQ(image()->getHighResSize(), c.size);
    }
}

TEST_F(ImageEditorCommandsTest, EveryImageGetsAStripOfItsOwnAndTheOldOneGoes)
{
    editor->setImageData(kit->images[0]);
    // A QPointer turns null when its object is destroyed, so the test can ask about the old strip
    // without touching freed memory.
    const QPointer<ImageOrderThumbView> first = editor->getImageOrderThumbView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getImage(), kit->images[0]);
    editor->setImageData(kit->images[1]);
    // Nothing is waited for here: the old strip must be destroyed by the time setImageData
    // returns.
    EXPECT_TRUE(first.isNull()) << "the strip of the image before is gone";
    ASSERT_NE(editor->getImageOrderThumbView(), nullptr);
    EXPECT_EQ(editor->getImageOrderThumbView()->getImage(), kit->images[1]);
    editor->setImageData(nullptr);
    EXPECT_EQ(editor->getImageOrderThumbView(), nullptr);
}

TEST_F(ImageEditorCommandsTest, APressOnThePictureTakesTheKeysFromAQuantityField)
{
    editor->setImageData(image());
    host->activateWindow();
    // A widget reports focus only while its window is the active one, so the focus checks below
    // depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // The line edit plays a quantity field. It is a child of the order display, which owns it and
    // whose isTextFieldSelected must notice it.
    auto *quantity = new QLineEdit(editor->getOrderDisplay());
    quantity->show();
    QTest::mouseClick(quantity, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return quantity->hasFocus(); }));
    ASSERT_TRUE(editor->getOrderDisplay()->isTextFieldSelected());

    // The pane sits in the scroll area's viewport, so the scroll area is two parents up. Another
    // nesting makes the cast null and stops the test.
    auto *pictureArea = qobject_cast<QScrollArea *>(editor->getImagePane()->parentWidget()->parentWidget());
    ASSERT_NE(pictureArea, nullptr);
    QTest::mouseClick(pictureArea->viewport(), Qt::LeftButton);
    EXPECT_FALSE(quantity->hasFocus());
    EXPECT_FALSE(editor->getOrderDisplay()->isTextFieldSelected());
    EXPECT_TRUE(editor->hasFocus());
}

// The editor, or with the parameter set the production edition's view in its place.
class ImageEditorTrashCommandTest : public test::ImageEditorFixture, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        // The edition is set before the test opens its project, so that the window comes up with
        // the matching editor class.
        AppState::setProductionEditionForTests(GetParam());
    }
};

TEST_P(ImageEditorTrashCommandTest, TheTrashButtonInTheTrashGroupOnlySaysTheImageIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg"}));
    // Makes sure that the parameter took effect, so the two instances do not end up testing the
    // same editor.
    ASSERT_EQ(qobject_cast<StandaloneTDImageEditor *>(editor()) != nullptr, GetParam());
    // openEditorProject turned this preference on. It must be off here for the editor's list to
    // follow the selected group and shrink to the trashed image.
    ImagePreferences::setShowAllImagesInEditOrder(false);
    const std::shared_ptr<ImageData> trashed = kit->images[0];
    edit(trashed);
    QWidget *trash = editor()->findChild<QWidget *>(QStringLiteral("trashButton"));
    QTest::mouseClick(trash, Qt::LeftButton);
    // The image turns into trash some time after the click, and the trash group is of use only
    // once it is in there.
    ASSERT_TRUE(test::waitUntil([&] { return trashed->isTrash(); }));

    ImageMain::getLightTablePanel()->setSelectedGroup(&kit->project->getTrash());
    ASSERT_TRUE(test::waitUntil([&] { return editor()->getImageList() == ImageEditor::ImageList{trashed}; }));
    edit(trashed);
    QTest::mouseClick(trash, Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Image already deleted")));
    EXPECT_EQ(shownTitled(QStringLiteral("Image already deleted")).front().message.text,
              "<html>This image has already been deleted.<p>You are currently in the trash group.<p>Pressing "
              "the trash button while in<p>the trash group will produce no<p>change.</html>");
    EXPECT_TRUE(trashed->isTrash());
    EXPECT_EQ(editor()->getImageData(), trashed);
    // The count also covers the first click, which trashed the image without a message.
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 1u) << "nothing else is asked";
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         ImageEditorTrashCommandTest,
                         testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &edition) {
                             // The parameter becomes part of the test's name, where a word says
                             // more than 0 or 1.
                             return edition.param ? "Production" : "Ordinary";
                         });

} // namespace
} // namespace orvella
