/*
 * Sends key strokes and clicks to the main window and checks which image the editor shows, which
 * tab is in front and what the user was asked. A test opens a project through the shared fixture,
 * brings an image up with edit and reads the position back with shownIndex. Effects can arrive
 * late, through the event loop or a worker, so an expected change is waited for, and events are
 * processed before many of the checks that nothing happened. Answers are handed to the scripted
 * user before the key that raises the dialog.
 */
#include "editor/ImageEditor.h"

#include "editor/ImageDisplayPane.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/ImageOrderQuickDisplay.h"

#include "editor/ImageEditorFixture.h"
#include "framework/GuiThreadCheck.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImageEditorKeysTest : public test::ImageEditorFixture
{
protected:
    // Name and index agree, so index 3 is "3.jpg" and the tests can use either. An assertion that
    // fails in here ends only this helper, so callers wrap it as well.
    void openFive()
    {
        ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    }
};

TEST_F(ImageEditorKeysTest, TheNavigationKeysStepOneImageWithoutWrapping)
{
    ASSERT_NO_FATAL_FAILURE(openFive());
    struct Case
    {
        Qt::Key key;
        int from;
        int to;
    };
    // Page Up goes forward like Right, and Page Down goes back like Left. The last four rows press
    // against the ends: from 4 forward stays at 4, and from 0 back stays at 0.
    const std::vector<Case> cases = {{Qt::Key_Right, 1, 2},
                                     {Qt::Key_PageUp, 1, 2},
                                     {Qt::Key_Left, 1, 0},
                                     {Qt::Key_PageDown, 1, 0},
                                     {Qt::Key_Right, 4, 4},
                                     {Qt::Key_PageUp, 4, 4},
                                     {Qt::Key_Left, 0, 0},
                                     {Qt::Key_PageDown, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " from " + std::to_string(c.from));
        // Every row sets its own starting image, so a row that went wrong does not shift the next
        // one.
        edit(kit->images[std::size_t(c.from)]);
        QTest::keyClick(&window(), c.key);
        EXPECT_TRUE(test::waitUntil([&] { return shownIndex() == c.to; })) << "shows " << shownIndex();
    }
}

TEST_F(ImageEditorKeysTest, OnAnotherTabTheEditorsKeysDoNothingWhileCtrlFFindsOnTheLightTable)
{
    ASSERT_NO_FATAL_FAILURE(openFive());
    edit(kit->images[1]);
    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Light Table")));
    const bool clipped = editor()->getImagePane()->isClipped();
    for (const Qt::Key key :
         {Qt::Key_F6, Qt::Key_F11, Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // The key goes to the window and not to the editor, so it is the window's handling that
        // has to respect the tab in front.
        QTest::keyClick(&window(), key);
        // Work the key may have queued runs now, before the checks that nothing changed.
        QCoreApplication::processEvents();
        EXPECT_EQ(shownIndex(), 1);
        EXPECT_EQ(editor()->getImagePane()->isClipped(), clipped);
        EXPECT_FALSE(onEditOrder());
    }

    // The reply holds the chosen button, the tick and the typed text. Of the five names only
    // "3.jpg" contains "3.j", so image 3 must end up selected.
    test::ScriptedUser::current().answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("3.j")});
    QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Find Image")));
    EXPECT_EQ(shownTitled(QStringLiteral("Find Image")).size(), 1u) << "asked once";
    const LightTablePanel *lightTable = ImageMain::getLightTablePanel();
    ASSERT_EQ(lightTable->getSelectedImages().size(), 1u);
    EXPECT_EQ(lightTable->getSelectedImages().front(), kit->images[3]);
    EXPECT_FALSE(onEditOrder()) << "the light table finds on the light table";
    EXPECT_EQ(shownIndex(), 1);
}

TEST_F(ImageEditorKeysTest, F11TwiceRestoresPreviewCropAndItsToggle)
{
    ASSERT_NO_FATAL_FAILURE(openFive());
    edit(kit->images[0]);
    ImageDisplayPane *pane = editor()->getImagePane();
    // The clip mode has to start off, since the checks below expect fixed values after each press.
    ASSERT_FALSE(pane->isClipped());
    QTest::keyClick(&window(), Qt::Key_F11);
    EXPECT_TRUE(pane->isClipped());
    QTest::keyClick(&window(), Qt::Key_F11);
    EXPECT_FALSE(pane->isClipped());

    QAbstractButton *toggle = editor()->findChild<QAbstractButton *>(QStringLiteral("previewCrop"));
    if (!toggle)
        FAIL() << "the editor has no Preview Crop toggle";
    // The first two presses checked the pane; these two check that the button follows the same
    // switch.
    QTest::keyClick(&window(), Qt::Key_F11);
    EXPECT_TRUE(toggle->isChecked());
    QTest::keyClick(&window(), Qt::Key_F11);
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(ImageEditorKeysTest, DeleteAsksForAnUnorderedImageLeavesOrderedOnesToTheTrashAndSparesAQuantityField)
{
    struct Case
    {
        const char *name;
        bool ordered;
        bool focusInQuantities;
        int answer;           // of the question shown
        const char *question; // the title of the first question; null: none
        bool trashed;
    };
    // The answer is the index of the button: for "Select an Option" 0 is Yes and 1 is No, and for
    // the ordered image 0 trashes it and 1 cancels. The first row also carries 0, so a question
    // shown by mistake would be answered Yes and the image would be lost, which the row would
    // notice.
    const std::vector<Case> cases = {
        {"a quantity field has the key", false, true, 0, nullptr, false},
        {"unordered, No", false, false, 1, "Select an Option", false},
        {"unordered, Yes", false, false, 0, "Select an Option", true},
        {"ordered, Cancel", true, false, 1, "Trash image and remove orders?", false},
        {"ordered, Trash Image", true, false, 0, "Trash image and remove orders?", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a project of its own. The print is ordered in the preparation, so the
        // order already exists when the project opens.
        ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg"}, [&](test::EditorTestProject &made) {
            if (c.ordered)
                made.orderPrint(made.images[0]);
        }));
        // A new scripted user starts with nothing shown, which the counts below rely on. The
        // default reply answers whatever title comes up, so a wrong title fails a check and does
        // not leave a dialog open.
        test::ScriptedUser::install()->setDefaultReply({c.answer, false, QString()});
        const std::shared_ptr<ImageData> image = kit->images[0];
        edit(image);
        // The count is compared with this value after the key, so violations from opening the
        // project do not blame the Delete.
        const int violationsBefore = GuiThreadCheck::violationCount();
        const test::QtThreadWarnings threadWarnings;

        QLineEdit *quantity = nullptr;
        if (c.focusInQuantities) {
            // A quantity row's field, as the quantities panel will hold it.
            quantity = new QLineEdit(editor()->getOrderDisplay());
            quantity->show();
            // The field can take the focus only in the active window.
            window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            QTest::mouseClick(quantity, Qt::LeftButton);
            ASSERT_TRUE(test::waitUntil([&] { return quantity->hasFocus(); }));
            // Here the key goes to the field that has the focus; in the other rows it goes to the
            // window.
            QTest::keyClick(quantity, Qt::Key_Delete);
        } else {
            QTest::keyClick(&window(), Qt::Key_Delete);
        }

        if (c.question) {
            ASSERT_TRUE(test::waitUntil([] { return test::ScriptedUser::current().shownCount() > 0; }));
            const test::ScriptedUser::Shown first = test::ScriptedUser::current().shown().front();
            EXPECT_EQ(first.message.title, c.question);
            if (!c.ordered) {
                EXPECT_EQ(first.message.text, "Delete this Image?");
                EXPECT_EQ(first.buttons, (QStringList{"Yes", "No"}));
                EXPECT_EQ(first.message.messageKind, UserDialogs::QUESTION_MESSAGE);
            }
        }
        if (c.trashed) {
            EXPECT_TRUE(test::waitUntil([&] { return image->isTrash(); }));
        } else {
            QCoreApplication::processEvents();
            EXPECT_FALSE(image->isTrash());
        }
        if (!c.question) {
            EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u);
        }
        // The Trash worker asked through the GUI thread and touched no widget.
        ASSERT_TRUE(test::waitUntil([&] { return !c.trashed || editor()->getImageData() != image; }));
        EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
        EXPECT_EQ(threadWarnings.seen(), 0);
        // The window closes the project on a worker before the kit that made it is dropped. The
        // next row then starts with a new kit.
        ASSERT_TRUE(closeOnWorker());
        kit.reset();
    }
}

TEST_F(ImageEditorKeysTest, CtrlFFindsTheFirstNameHoldingTheTextWhateverItsCase)
{
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"beach.jpg", "img_0012.jpg", "IMG_0099.jpg"}));
    struct Case
    {
        const char *typed;
        const char *shown; // null: not found
        Qt::Key key;
    };
    // "img_00" is in both img_0012.jpg and IMG_0099.jpg, and the earlier one wins. The empty text
    // is in every name, so it finds the first image. Ctrl+G finds just as Ctrl+F does.
    const std::vector<Case> cases = {{"img_00", "img_0012.jpg", Qt::Key_F},
                                     {"IMG_0099", "IMG_0099.jpg", Qt::Key_G},
                                     {"", "beach.jpg", Qt::Key_F},
                                     {"zebra", nullptr, Qt::Key_F}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The search starts on the last image, so a hit elsewhere has to move the editor.
        edit(kit->image(QStringLiteral("IMG_0099.jpg")));
        // When the last image is itself the target, the search starts from the first, or success
        // would look the same as doing nothing.
        if (c.shown && QString::fromLatin1(c.shown) == "IMG_0099.jpg")
            edit(kit->image(QStringLiteral("beach.jpg")));
        test::ScriptedUser::install()->answer(QStringLiteral("Find Image"),
                                              {0, false, QString::fromLatin1(c.typed)});
        QTest::keyClick(&window(), c.key, Qt::ControlModifier);
        ASSERT_TRUE(waitForMessage(QStringLiteral("Find Image")));
        const test::ScriptedUser::Shown asked = shownTitled(QStringLiteral("Find Image")).front();
        EXPECT_EQ(asked.message.text, "Please enter an image name to find:");
        if (c.shown) {
            EXPECT_EQ(editor()->getImageData()->getName(), c.shown);
            EXPECT_TRUE(onEditOrder());
        } else {
            ASSERT_TRUE(waitForMessage(QStringLiteral("Image Not Found")));
            EXPECT_EQ(shownTitled(QStringLiteral("Image Not Found")).front().message.text,
                      "Sorry, your image was not found.");
            // A failed search leaves the editor on the image it started from.
            EXPECT_EQ(editor()->getImageData()->getName(), "IMG_0099.jpg");
        }
    }

    // Button 1 is Cancel. The typed text would match beach.jpg, so the editor would move if the
    // text were used in spite of it.
    test::ScriptedUser::install()->answer(QStringLiteral("Find Image"), {1, false, QStringLiteral("beach")});
    QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Find Image")));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor()->getImageData()->getName(), "IMG_0099.jpg") << "Cancel finds nothing";
    EXPECT_TRUE(shownTitled(QStringLiteral("Image Not Found")).empty());
}

// As a new user meets the view: a project opened, a thumbnail double-clicked on the light table, an
// image found by name, one deleted, and the arrows.
TEST_F(ImageEditorKeysTest, ANewUserOpensAnImageFromTheLightTableFindsDeletesAndSteps)
{
    ASSERT_NO_FATAL_FAILURE(openFive());
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    LightTable *grid = ImageMain::getLightTablePanel()->getLightTable();
    // The cell is worked out from the column count and the model, so the grid must have been laid
    // out first.
    ASSERT_TRUE(
        test::waitUntil([grid] { return grid->getColumnCount() > 0 && grid->model()->rowCount() > 0; }));
    const std::shared_ptr<ImageData> wanted = kit->images[1];
    const auto &shown = grid->getImages();
    // The place is looked up in the grid's own list, whose order need not be that of the kit. If
    // the image is absent, the result equals the size and the next assertion stops the test.
    const int at = int(std::find(shown.begin(), shown.end(), wanted) - shown.begin());
    ASSERT_LT(at, int(shown.size()));
    // The grid fills row by row: with three columns, place 4 is row 1, column 1.
    const QPoint cell
        = grid->visualRect(grid->model()->index(at / grid->getColumnCount(), at % grid->getColumnCount()))
              .center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(test::waitUntil([&] { return onEditOrder() && editor()->getImageData() == wanted; }));

    // The text is in capitals while the file is "3.jpg", so this also relies on the search
    // ignoring case.
    test::ScriptedUser::current().answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("3.JPG")});
    QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return shownIndex() == 3; })) << "shows " << shownIndex();

    // No answer was set for this question, so the scripted user's default reply has to be Yes for
    // the image to go.
    QTest::keyClick(&window(), Qt::Key_Delete);
    ASSERT_TRUE(test::waitUntil([&] { return kit->images[3]->isTrash(); }));
    EXPECT_EQ(shownTitled(QStringLiteral("Select an Option")).size(), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return shownIndex() == 4; }))
        << "the image that followed; shows " << shownIndex();

    // shownIndex counts in the kit's images, which still include the trashed one at 3. Stepping
    // over it therefore shows as 4 to 2, and back again as 2 to 4.
    QTest::keyClick(&window(), Qt::Key_Left);
    EXPECT_TRUE(test::waitUntil([&] { return shownIndex() == 2; })) << "shows " << shownIndex();
    QTest::keyClick(&window(), Qt::Key_Right);
    EXPECT_TRUE(test::waitUntil([&] { return shownIndex() == 4; }))
        << "over the trashed image; shows " << shownIndex();
}

TEST_F(ImageEditorKeysTest, TheImageInformationWindowHidesWithTheEditOrderTabAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(openFive());
    edit(kit->images[0]);
    QTest::mouseClick(editor()->getImageNav()->getInfoButton(), Qt::LeftButton);
    QDialog *information = editor()->getImageNav()->getInfoWindow();
    if (!information)
        FAIL() << "the information button opened no window";
    ASSERT_TRUE(test::waitUntil([&] { return information->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Light Table")));
    // Hiding is checked at once, while coming back below may take a turn of the event loop.
    EXPECT_FALSE(information->isVisible());
    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Edit/Order")));
    EXPECT_TRUE(test::waitUntil([&] { return information->isVisible(); }));
}

TEST_F(ImageEditorKeysTest, TheGroupSelectorFollowsTheProjectsGroups)
{
    // "Family" exists before the project opens, so the selector finds it when it is filled. "Kids"
    // is added later, while the image is already shown, so its box can only come from the selector
    // following the project.
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg"}, [](test::EditorTestProject &made) {
        made.project->addGroup(QStringLiteral("Family"));
    }));
    edit(kit->images[0]);
    const ImageGroupDisplay *selector = editor()->findChild<ImageGroupDisplay *>();
    if (!selector->getCheckBox(QStringLiteral("Family")))
        FAIL() << "the group selector has no box of the project's group";
    kit->project->addGroup(QStringLiteral("Kids"));
    EXPECT_TRUE(test::waitUntil([&] { return selector->getCheckBox(QStringLiteral("Kids")) != nullptr; }));
}

} // namespace
} // namespace orvella
