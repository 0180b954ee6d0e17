/*
 * Works the mask dialog with mouse and key events over a designer window and its composite, and
 * checks the layers and the files on disk. Opening the dialog scans the library, so masks are
 * written before open(). Choosing an entry previews it and makes its low-resolution copy in the
 * library; ticking Apply copies the mask into the composite's Masks folder and points the selected
 * layer at that copy. Imports run on a worker, so tests wait for isAdding() to turn false.
 * Questions are answered by a scripted user, and edits meant for the designer are recorded in
 * m_editing.
 */
#include "designer/MaskSettingsDialog.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "designer/MaskListModel.h"

#include "support/DesignerHost.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/MaskLibraryFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingDesignerEditing.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The dialog over the designer's stand-in window and its composite, with the library the test
// writes before opening it.
class MaskSettingsDialogTest : public test::MaskLibraryFixture
{
protected:
    void TearDown() override
    {
        // A test may never open the dialog. If it did, a running import has to finish before the
        // dialog is destroyed, and the dialog must go before the base class takes down the canvas
        // and window it was given.
        if (m_dialog) {
            EXPECT_TRUE(test::waitUntil([this] { return !m_dialog->isAdding(); }));
        }
        m_dialog.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        MaskLibraryFixture::TearDown();
    }

    // The layer alone selected, as a click on it selects it.
    void select(Layer &layer)
    {
        canvas().clearSelectedLayers();
        canvas().addSelectedLayer(&layer);
    }

    MaskSettingsDialog &open()
    {
        // Called on its own first, because C++ does not fix the order in which canvas() and host()
        // would be evaluated as arguments below.
        host();
        // Destroys an earlier dialog before the next one is built, so that two never exist
        // together. A reference returned by an earlier call is dead from here on.
        m_dialog.reset();
        m_dialog = std::make_unique<MaskSettingsDialog>(canvas(), 0, &host(), &m_editing);
        // The dialog shows itself, as nothing here calls show(). An ASSERT cannot be used in a
        // function that returns a value, hence the EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        return *m_dialog;
    }

    QStringList listed() const
    {
        QStringList names;
        for (int k = 0; k < m_dialog->model().getSize(); ++k)
            names.append(m_dialog->model().getElementAt(k));
        return names;
    }

    QStringList libraryFiles() const
    {
        QStringList files;
        // Walks the subfolders too and reports paths relative to the library. The walk has no
        // fixed order, so the result is sorted, and that sort respects case: Banana.JPG comes
        // before cherry.jpeg because capitals sort first.
        QDirIterator walk(library(), QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files.append(QDir(library()).relativeFilePath(walk.next()));
        files.sort();
        return files;
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListView *list = m_dialog->listView();
        // The rectangle of an entry is given in the coordinates of the viewport, so the click goes
        // to the viewport and not to the list itself.
        QTest::mouseClick(list->viewport(),
                          Qt::LeftButton,
                          modifiers,
                          list->visualRect(m_dialog->model().index(row)).center());
    }

    void clickApply()
    {
        QCheckBox *box = m_dialog->applyBox();
        // Aims near the left end, where the box is drawn. A check box ignores clicks beyond its
        // box and label, so the middle of a wide widget could miss.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }

    void clickTip(const QString &tip) { test::click(test::findByToolTip(m_dialog.get(), tip)); }

    test::QtThreadWarnings m_threadWarnings;
    test::RecordingDesignerEditing m_editing;
    std::unique_ptr<MaskSettingsDialog> m_dialog;
};

TEST_F(MaskSettingsDialogTest, AnEmptyLibraryShowsNoMasksAndUnticksApply)
{
    MaskSettingsDialog &dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mask Settings"));
    EXPECT_EQ(dialog.size(), QSize(190, 400));
    EXPECT_TRUE(QFileInfo(library()).isDir()) << "the library is made on first opening";
    EXPECT_EQ(dialog.model().getSize(), 0);
    EXPECT_TRUE(dialog.preview()->image().isNull());
    // Null and not merely empty, which a QString tells apart.
    EXPECT_TRUE(dialog.selectedFile().isNull());
    const QImage panel = dialog.preview()->grab().toImage();
    const QRgb background = panel.pixel(0, 0);
    int written = 0;
    // Counts the pixels that differ from the corner pixel in a band of 13 lines ending at the
    // middle. More than 20 of them means that text was drawn there, without depending on the
    // font's exact shapes.
    for (int y = panel.height() / 2 - 12; y <= panel.height() / 2; ++y)
        for (int x = 0; x < panel.width(); ++x)
            written += panel.pixel(x, y) != background;
    EXPECT_GT(written, 20) << "\"No Masks Available\" stands above the middle";
    // With no mask to apply, the tick must not stay.
    clickApply();
    EXPECT_FALSE(dialog.applyBox()->isChecked());
}

TEST_F(MaskSettingsDialogTest, DocksAtTheRightOfTheDesignerAndBackAgain)
{
    MaskSettingsDialog &dialog = open();
    const QRect window = host().frameGeometry();
    // The dialog is 190 wide and keeps 40 from the right edge and 80 from the top of the window's
    // frame. For a window at x 100 that is 1000 wide, its x would be 1100 - 230 = 870.
    const QPoint docked(window.x() + window.width() - (190 + 40), window.y() + 80);
    EXPECT_EQ(dialog.pos(), docked);
    dialog.move(docked + QPoint(-30, 50));
    // Window moves can take effect late. Without this wait the last check could pass on the old
    // position, before the dialog had ever left its dock.
    ASSERT_TRUE(test::waitUntil([&] { return dialog.pos() != docked; }));
    dialog.moveDialogIfNeeded();
    EXPECT_TRUE(test::waitUntil([&] { return dialog.pos() == docked; }));
}

TEST_F(MaskSettingsDialogTest, PreviewFitsInto110Pixels)
{
    struct Case
    {
        QSize picture;
        QSize drawn;
    };
    // The longer side is brought down to 110 and the other is cut to whole pixels: 50 * 110 / 200
    // is 27.5 and gives 27. A picture that already fits, such as 80 x 60, is not enlarged.
    for (const Case &c : {Case{QSize(200, 50), QSize(110, 27)},
                          Case{QSize(50, 200), QSize(27, 110)},
                          Case{QSize(80, 60), QSize(80, 60)},
                          Case{QSize(800, 800), QSize(110, 110)}})
        EXPECT_EQ(MaskSettingsDialog::ImagePanel::drawnSize(c.picture), c.drawn) << c.picture.width();
}

TEST_F(MaskSettingsDialogTest, ListsTheLibraryAndItsSubFoldersOnceOnEveryOpening)
{
    writeMask(QStringLiteral("cherry.jpeg"), QSize(40, 40));
    writeMask(QStringLiteral("Banana.JPG"), QSize(40, 40));
    writeMask(QStringLiteral("Frames/apple.jpg"), QSize(40, 40));
    writeMask(QStringLiteral("Frames/Round/oval.jpg"), QSize(40, 40));
    // Holds a picture under a name without a JPEG ending, so it must be passed over because of its
    // name.
    writeMask(QStringLiteral("notes.txt"), QSize(4, 4));
    // The second opening meets the low-resolution copy left by the first and must neither list it
    // nor list a mask twice.
    for (int opening = 0; opening < 2; ++opening) {
        open();
        EXPECT_EQ(listed(),
                  (QStringList{QStringLiteral("apple.jpg"),
                               QStringLiteral("Banana.JPG"),
                               QStringLiteral("cherry.jpeg"),
                               QStringLiteral("oval.jpg")}))
            << opening;
    }
    // Opening previews the first entry, apple.jpg, so that is the one mask with a copy, placed
    // beside it in Frames.
    EXPECT_EQ(libraryFiles(),
              (QStringList{QStringLiteral("Banana.JPG"),
                           QStringLiteral("Frames/Round/oval.jpg"),
                           QStringLiteral("Frames/apple.jpg"),
                           QStringLiteral("Frames/apple_LR"),
                           QStringLiteral("cherry.jpeg"),
                           QStringLiteral("notes.txt")}))
        << "only the previewed mask got its copy, and nothing was imported again";
    EXPECT_EQ(m_dialog->selectedFile(), QDir(library()).filePath(QStringLiteral("Frames/apple.jpg")));
}

TEST_F(MaskSettingsDialogTest, TheLibrarysScanRemovesWhatAKillLeftAndListsNoneOfIt)
{
    writeMask(QStringLiteral("apple.jpg"), QSize(40, 40));
    writeMask(QStringLiteral("Frames/oval.JPG"), QSize(40, 40));
    // A fetch of the library update that a kill cut short, holding a whole mask.
    writeMask(QDir(library()).relativeFilePath(test::leftoverStage(library() + QStringLiteral("/m1")))
                  + QStringLiteral("/m1/pear.jpg"),
              QSize(40, 40));
    // Names that carry the temporary marker after the file's own name must go, at the top and in
    // subfolders alike. Other files that are not masks must stay, even with an unfamiliar ending.
    const struct
    {
        const char *file;
        bool stays;
    } files[] = {
        {"apple.jpg.orvella-tmp-AbCdEf", false},
        {"apple_LR.orvella-tmp-qWeRtY", false},
        {"Frames/oval.JPG.orvella-tmp-ZxCvBn", false},
        {"Frames/plum.jpeg.orvella-tmp-PoIuYt", false},
        {"notes.txt", true},
        {"Frames/notes.backup", true},
    };
    // Each file gets a whole picture, so the scan cannot tell leftovers by damaged contents and
    // has to go by the name.
    for (const auto &file : files)
        writePicture(QDir(library()).filePath(QLatin1String(file.file)), QSize(40, 40));

    open();

    EXPECT_EQ(listed(), (QStringList{QStringLiteral("apple.jpg"), QStringLiteral("oval.JPG")}));
    for (const auto &file : files)
        EXPECT_EQ(QFileInfo::exists(QDir(library()).filePath(QLatin1String(file.file))), file.stays) << file.file;
    // The leftover folder is gone along with the pear.jpg in it. The apple_LR here comes from the
    // preview of the first entry, not from the temporary file of a similar name.
    EXPECT_EQ(test::namesIn(library()), (QStringList{"Frames", "apple.jpg", "apple_LR", "notes.txt"}));
}

TEST_F(MaskSettingsDialogTest, ApplyCopiesTheMaskIntoTheCompositeAndRemoveTakesItOff)
{
    writeMask(QStringLiteral("oval.jpg"), QSize(300, 200));
    Layer &layer = addImageLayer(QRectF(0.1, 0.1, 0.4, 0.4), QColor(10, 20, 30));
    // Masks are set on the image area and on the shadow separately, so the layer needs a shadow
    // for both paths to be checked.
    layer.setShadow(std::make_unique<ImageShadow>(&layer));
    select(layer);
    MaskSettingsDialog &dialog = open();

    // The first entry is already chosen after opening, so a tick is enough to apply it.
    clickApply();

    const QString masks = QDir(canvas().getCanvasDir()).filePath(QStringLiteral("Masks"));
    const QString copy = QDir(masks).filePath(QStringLiteral("oval.jpg"));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(QDir(masks).filePath(QStringLiteral("oval_LR"))));
    EXPECT_EQ(layer.getFirstImageArea()->getUserMaskFile(), copy);
    EXPECT_EQ(layer.getShadow()->getUserMaskFile(), copy);
    // Applying also takes the border to 0 and makes the layer's colour fully transparent. Only the
    // alpha changes: the red of 10 is still there.
    EXPECT_EQ(layer.getFirstImageArea()->getBorderSize(), 0.0f);
    EXPECT_EQ(layer.getColor().alpha(), 0);
    EXPECT_EQ(layer.getColor().red(), 10);

    // A second click unticks the box, which must clear the mask from the image area and the shadow
    // and bring the border back to 1.
    clickApply();
    EXPECT_TRUE(layer.getFirstImageArea()->getUserMaskFile().isEmpty());
    EXPECT_TRUE(layer.getShadow()->getUserMaskFile().isEmpty());
    EXPECT_EQ(layer.getFirstImageArea()->getBorderSize(), 1.0f);
    EXPECT_FALSE(dialog.applyBox()->isChecked());
}

TEST_F(MaskSettingsDialogTest, AClickPreviewsAnEntryAndADoubleClickAppliesIt)
{
    writeMask(QStringLiteral("oval.jpg"), QSize(100, 100));
    writeMask(QStringLiteral("wide.jpg"), QSize(400, 100));
    Layer &layer = addImageLayer(QRectF(0.1, 0.1, 0.4, 0.4));
    select(layer);
    MaskSettingsDialog &dialog = open();
    // The preview holds the low-resolution copy, whose longer side is 800. The 100 x 100 mask is
    // therefore 800 x 800 here, and the 400 x 100 one below is 800 x 200.
    EXPECT_EQ(dialog.preview()->image().size(), QSize(800, 800));

    clickRow(1);
    EXPECT_EQ(dialog.preview()->image().size(), QSize(800, 200));
    EXPECT_TRUE(layer.getFirstImageArea()->getUserMaskFile().isEmpty()) << "a preview alone applies nothing";

    QListView *list = dialog.listView();
    QTest::mouseDClick(
        list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(dialog.model().index(1)).center());
    EXPECT_TRUE(dialog.applyBox()->isChecked());
    EXPECT_TRUE(layer.getFirstImageArea()->getUserMaskFile().endsWith(QStringLiteral("/Masks/wide.jpg")));
}

TEST_F(MaskSettingsDialogTest, ShowingAMaskedLayerChangesNoLayer)
{
    writeMask(QStringLiteral("oval.jpg"), QSize(100, 100));
    writeMask(QStringLiteral("star.jpg"), QSize(100, 100));
    Layer &masked = addImageLayer(QRectF(0.1, 0.1, 0.3, 0.3));
    Layer &plain = addImageLayer(QRectF(0.5, 0.5, 0.3, 0.3));
    select(masked);
    MaskSettingsDialog &dialog = open();
    // Picks star.jpg rather than the preselected oval.jpg, so that the check below can tell a
    // restored choice from the default one.
    clickRow(1);
    clickApply();
    const QString starCopy = masked.getFirstImageArea()->getUserMaskFile();
    ASSERT_TRUE(starCopy.endsWith(QStringLiteral("/Masks/star.jpg")));

    select(plain);
    // Updating the box for another layer must not act like a click. If it did, unticking it would
    // take a mask off, and ticking it again would apply one.
    dialog.updateSettings();
    EXPECT_FALSE(dialog.applyBox()->isChecked());
    select(masked);
    dialog.updateSettings();
    EXPECT_TRUE(dialog.applyBox()->isChecked());
    // The layer refers to the composite's copy, while the dialog must choose the library's file of
    // the same name.
    EXPECT_EQ(dialog.selectedFile(), QDir(library()).filePath(QStringLiteral("star.jpg")));
    EXPECT_EQ(masked.getFirstImageArea()->getUserMaskFile(), starCopy);
    EXPECT_TRUE(plain.getFirstImageArea()->getUserMaskFile().isEmpty());
}

TEST_F(MaskSettingsDialogTest, ATextLayerRefusesTheMask)
{
    writeMask(QStringLiteral("oval.jpg"), QSize(100, 100));
    Layer &text = addTextLayer(QRectF(0.2, 0.2, 0.4, 0.1));
    select(text);
    MaskSettingsDialog &dialog = open();
    clickApply();
    // Read straight after the click without a wait, so the message has to be shown while the click
    // is handled.
    const std::vector<test::ScriptedUser::Shown> shown
        = test::ScriptedUser::current().shownTitled(QStringLiteral("Cannot apply mask"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text, QStringLiteral("<html>Masks cannot be applied to text layers.<p>"));
    EXPECT_FALSE(dialog.applyBox()->isChecked());
    // The refusal must come before any copying, so not even the folder is made.
    EXPECT_FALSE(QFileInfo::exists(QDir(canvas().getCanvasDir()).filePath(QStringLiteral("Masks"))));
}

TEST_F(MaskSettingsDialogTest, RotatesInQuarterTurns)
{
    writeMask(QStringLiteral("oval.jpg"), QSize(200, 100));
    Layer &layer = addImageLayer(QRectF(0.1, 0.1, 0.4, 0.4));
    select(layer);
    MaskSettingsDialog &dialog = open();
    clickApply();
    QStringList shown;
    for (int turn = 0; turn < 4; ++turn) {
        // Turns add 90 degrees and wrap at a full circle, so the fourth one shows 0.0 and not
        // 360.0.
        clickTip(QStringLiteral("Rotate Right"));
        shown.append(dialog.rotationField()->text());
        if (turn == 0) {
            EXPECT_EQ(layer.getFirstImageArea()->getUserMaskRotation(), 90.0f);
            // The 200 x 100 mask has an 800 x 400 copy, which a quarter turn makes 400 x 800.
            EXPECT_EQ(dialog.preview()->image().size(), QSize(400, 800)) << "the preview turns too";
        }
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("90.0"),
                           QStringLiteral("180.0"),
                           QStringLiteral("270.0"),
                           QStringLiteral("0.0")}));
    // Going left from 0 gives -90.0 instead of 270.0, and one turn to the right must lead back to
    // 0.0.
    clickTip(QStringLiteral("Rotate Left"));
    EXPECT_EQ(dialog.rotationField()->text(), QStringLiteral("-90.0"));
    clickTip(QStringLiteral("Rotate Right"));
    EXPECT_EQ(dialog.rotationField()->text(), QStringLiteral("0.0"));
}

TEST_F(MaskSettingsDialogTest, DeleteAsksAboutMaskOrMasks)
{
    const QString title = QStringLiteral("Delete all selected masks?");
    const QString oval = writeMask(QStringLiteral("oval.jpg"), QSize(40, 40));
    const QString star = writeMask(QStringLiteral("star.jpg"), QSize(40, 40));
    const QString heart = writeMask(QStringLiteral("heart.jpg"), QSize(40, 40));
    MaskSettingsDialog &dialog = open();
    // The answers are used in order: 1 is No for the first question, and 0 agrees to the deletion
    // in the second.
    test::ScriptedUser::current().answerInTurn(title, {{1, false, QString()}, {0, false, QString()}});

    clickRow(0);
    clickTip(QStringLiteral("Delete Masks"));
    ASSERT_EQ(test::ScriptedUser::current().shownTitled(title).size(), 1u);
    EXPECT_TRUE(test::ScriptedUser::current().shownTitled(title).back().message.text.startsWith(
        QStringLiteral("<html>You have 1 mask selected. This will<p>")));
    EXPECT_EQ(dialog.model().getSize(), 3) << "No keeps every mask";

    // The list is sorted as heart, oval, star. Row 0 is still selected after the No, so adding row
    // 2 selects heart and star and leaves oval between them.
    clickRow(2, Qt::ControlModifier);
    clickTip(QStringLiteral("Delete Masks"));
    // Questions with this title add up over the test, so back() is the latest one.
    EXPECT_TRUE(test::ScriptedUser::current().shownTitled(title).back().message.text.startsWith(
        QStringLiteral("<html>You have 2 masks selected.")));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("oval.jpg")});
    EXPECT_FALSE(QFileInfo::exists(heart));
    EXPECT_FALSE(QFileInfo::exists(star));
    EXPECT_FALSE(QFileInfo::exists(MaskSettings::getLowResMaskFile(heart)));
    EXPECT_TRUE(QFileInfo::exists(oval));

    // The question is asked even with nothing selected. Only a count of 1 uses the singular, so 0
    // reads as masks.
    dialog.listView()->clearSelection();
    clickTip(QStringLiteral("Delete Masks"));
    EXPECT_TRUE(test::ScriptedUser::current().shownTitled(title).back().message.text.startsWith(
        QStringLiteral("<html>You have 0 masks selected.")));
    EXPECT_EQ(dialog.model().getSize(), 1);
}

TEST_F(MaskSettingsDialogTest, AddedPicturesAreImportedByTheWorker)
{
    writeMask(QStringLiteral("rose.jpg"), QSize(40, 40));
    const QString rose = outsidePicture(QStringLiteral("rose.jpg"), QSize(300, 100));
    const QString tulip = outsidePicture(QStringLiteral("Tulip.JPG"), QSize(100, 300));
    MaskSettingsDialog &dialog = open();
    {
        // Set up before the click, since the click is what opens the chooser that has to be
        // answered.
        const std::unique_ptr<test::WindowWatch> chooser = test::acceptNextFileChooser({rose, tulip});
        clickTip(QStringLiteral("Add Mask Files"));
        ASSERT_TRUE(test::waitUntil([&] { return chooser->fired(); }));
    }
    // isAdding() alone could still be false because the import has not begun, so the expected
    // count of one old and two new masks is waited for as well.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog.isAdding() && dialog.model().getSize() == 3; }));
    EXPECT_EQ(
        listed(),
        (QStringList{QStringLiteral("rose.jpg"), QStringLiteral("rose_1.jpg"), QStringLiteral("Tulip.JPG")}));
    // The copy follows the stored name, so the renamed rose gets rose_1_LR. The ending is dropped
    // whatever its case, which turns Tulip.JPG into Tulip_LR.
    EXPECT_TRUE(QFileInfo::exists(QDir(library()).filePath(QStringLiteral("rose_1_LR"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(library()).filePath(QStringLiteral("Tulip_LR"))));
}

TEST_F(MaskSettingsDialogTest, AnAddedFolderOfACorruptPictureLeavesNoFile)
{
    const QString folder = pathInHome(QStringLiteral("Desktop/New Masks"));
    writePicture(folder + QStringLiteral("/heart.jpg"), QSize(60, 60));
    writeCorrupt(folder + QStringLiteral("/broken.jpg"));
    writePicture(folder + QStringLiteral("/deeper/skipped.jpg"), QSize(60, 60));
    MaskSettingsDialog &dialog = open();
    // The folder's own pictures are taken, but not those in folders below it. The corrupt picture
    // must not keep heart.jpg from being imported.
    dialog.addMasks({folder}, true);
    ASSERT_TRUE(test::waitUntil([&] { return !dialog.isAdding(); }));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("heart.jpg")});
    EXPECT_EQ(libraryFiles(), (QStringList{QStringLiteral("heart.jpg"), QStringLiteral("heart_LR")}));
    ASSERT_TRUE(test::waitUntil([] {
        return !test::ScriptedUser::current().shownTitled(QStringLiteral("Mask Image is Corrupt")).empty();
    }));
}

TEST_F(MaskSettingsDialogTest, DeleteKeyDeletesMasksInTheListAndLayersElsewhere)
{
    writeMask(QStringLiteral("oval.jpg"), QSize(40, 40));
    MaskSettingsDialog &dialog = open();
    test::ScriptedUser::current().answer(QStringLiteral("Delete all selected masks?"), {1, false, QString()});
    // A widget holds the keyboard focus only in the active window, so the dialog is activated
    // before the list asks for it.
    dialog.activateWindow();
    dialog.listView()->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.listView()->hasFocus(); }));
    QTest::keyClick(dialog.listView(), Qt::Key_Delete);
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Delete all selected masks?")).size(),
              1u);
    // The list used the key for its masks, so the designer must not have been asked to remove
    // layers as well.
    EXPECT_TRUE(m_editing.calls.isEmpty());

    // With the focus outside the list, Delete and Control+Z are meant for the designer, which must
    // receive them in the order typed.
    QWidget *button = test::findByToolTip(&dialog, QStringLiteral("Rotate Left"));
    button->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return button->hasFocus(); }));
    QTest::keyClick(button, Qt::Key_Delete);
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editing.calls, (QStringList{QStringLiteral("removeSelectedLayers"), QStringLiteral("undo")}));
}

} // namespace
} // namespace orvella
