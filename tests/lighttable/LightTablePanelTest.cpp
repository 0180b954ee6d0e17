/*
 * Drives the light table's panel through keys and mouse clicks and checks the result in the
 * widgets, the project, the image editor and the files on disk. A typical test opens the project,
 * chooses a group, selects cells and presses a key or button. It then reads the recorded dialogs
 * or the new state, and polls where the change arrives through the event loop. Some cases count
 * the violations of the rule about GUI work on other threads, since project changes may come from
 * a worker.
 */
#include "lighttable/LightTablePanelFixture.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/ViewerPreferences.h"
#include "editor/ImageEditor.h"
#include "framework/GuiThreadCheck.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "projection/ui/FullScreenProjection.h"

#include "support/PaintCount.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class LightTablePanelTest : public test::LightTablePanelFixture
{
protected:
    // The texts go through shownText because a Qt menu text marks its shortcut letter with one
    // ampersand and needs two to show one. The tests compare what a person reads.
    QStringList groupMenuTexts() const
    {
        QStringList texts;
        for (const QAction *item : panel()->getGroupMenu()->actions())
            texts << test::shownText(item->text());
        return texts;
    }

    // The ordered images group has its own getter, which may return null. The callers then skip
    // that case.
    ImageGroup *groupOfKind(const QString &kind) const
    {
        if (kind == "Ordered Images")
            return project().getOrderedImagesGroup();
        return group(kind);
    }

    // Clicks the images' cells, Ctrl held after the first, as a person selects several.
    void selectImages(const QStringList &names)
    {
        LightTable *table = panel()->getLightTable();
        // The grid installs its list from the event loop.
        ASSERT_TRUE(waitUntil([&] {
            const auto &shown = table->getImages();
            // Images are compared by pointer, so the wait ends only when the grid holds this very
            // record. Right after a change of group the grid may still hold the list of the
            // previous one.
            return table->model() && std::find(shown.begin(), shown.end(), image(names.back())) != shown.end();
        }));
        const auto &images = table->getImages();
        for (int at = 0; at < names.size(); ++at) {
            const auto found = std::find(images.begin(), images.end(), image(names[at]));
            ASSERT_NE(found, images.end()) << names[at].toStdString() << " is not shown";
            const int index = int(found - images.begin());
            // At least one column is assumed, so that the division below cannot be by zero.
            const int columns = std::max(table->getColumnCount(), 1);
            const QRect cell = table->visualRect(table->model()->index(index / columns, index % columns));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, at == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              cell.center());
        }
        ASSERT_EQ(panel()->getSelectedImages().size(), std::size_t(names.size()));
    }
};

TEST_F(LightTablePanelTest, TheChooserOffersEveryGroupAndChoosingOneShowsIt)
{
    openPanelProject();
    QStringList expected{"All Images", "Ranking - Yes", "Ranking - No", "Ranking - Maybe", "Family", "Kids",
                         "Ungrouped"};
    // The project may have no such group, so the expected list depends on it.
    if (project().getOrderedImagesGroup())
        expected << "Ordered Images";
    expected << "Trash";
    EXPECT_EQ(chooserTexts(), expected);
    // Blocks: All Images | the ranking groups on light grey | the user groups | the rest.
    for (int index = 0; index < chooser()->count(); ++index) {
        SCOPED_TRACE(chooser()->itemText(index).toStdString());
        const OvComboBox::RenderOptions options = chooser()->getRenderOptions(index);
        // The separators belong to the last row of a block: row 0 is All Images, row 3 Ranking -
        // Maybe and row 5 Kids. The last block has none after it.
        EXPECT_EQ(options.isSeparator(), index == 0 || index == 3 || index == 5);
        EXPECT_EQ(options.getBackground() == QColor(0xF0, 0xF0, 0xF0), index >= 1 && index <= 3);
    }

    chooseGroup(group("Family"));
    // One choice has to reach the project, the grid and the file that remembers the group, all by
    // the time the key press returns, as nothing here waits. The file holds the bare name with no
    // line end.
    EXPECT_EQ(project().getCurrentGroup(), group("Family"));
    EXPECT_EQ(panel()->getLightTable()->getGroup(), group("Family"));
    EXPECT_EQ(project().getLastAccessedGroup(), "Family");
    EXPECT_EQ(test::fileBytes(project().getLastAccessedGroupFile()), QByteArray("Family"));
}

TEST_F(LightTablePanelTest, TheChooserFollowsTheProjectsGroupsAndClosingEmptiesIt)
{
    openPanelProject();
    chooseGroup(group("Family"));
    project().addGroup(QStringLiteral("Pets"));
    // The new group reaches the chooser later, so the test polls. Once it is there, the refilled
    // chooser must still stand on Family, and the menu must have the group too.
    ASSERT_TRUE(waitUntil([&] { return chooserTexts().contains("Pets"); }));
    EXPECT_EQ(panel()->getCurrentGroup(), group("Family")) << "the viewed group stays chosen";
    EXPECT_TRUE(groupMenuTexts().contains("Pets"));

    ASSERT_TRUE(closeOnWorker());
    EXPECT_EQ(chooser()->count(), 0);
    EXPECT_TRUE(panel()->getGroupMenu()->actions().isEmpty());
    EXPECT_EQ(panel()->getLightTable()->getGroup(), nullptr);
}

TEST_F(LightTablePanelTest, AGroupNameWithAnAmpersandReadsSoInTheChooserAndTheGroupMenu)
{
    openPanelProject();
    project().addGroup(QStringLiteral("Album & Prints"));
    ASSERT_TRUE(waitUntil([&] { return chooserTexts().contains("Album & Prints"); }));
    EXPECT_TRUE(groupMenuTexts().contains("Album & Prints")) << groupMenuTexts().join(", ").toStdString();
    chooseGroup(group("Album & Prints"));
    EXPECT_EQ(chooser()->currentText(), "Album & Prints");
    // The name also appears inside a longer menu text, where its ampersand has to survive as well.
    EXPECT_TRUE(groupMenuTexts().contains("Remove from Album & Prints"))
        << groupMenuTexts().join(", ").toStdString();
}

// The chooser was first shown empty, before any project: it still widens to the group names.
TEST_F(LightTablePanelTest, TheChooserShowsTheChosenGroupsNameWhole)
{
    openPanelProject();
    project().addGroup(QStringLiteral("Wedding Portraits"));
    ASSERT_TRUE(waitUntil([&] { return chooserTexts().contains("Wedding Portraits"); }));
    for (const char *name : {"All Images", "Wedding Portraits"}) {
        SCOPED_TRACE(name);
        // All Images may already be the current text, and then there is nothing to choose.
        if (const QString wanted = QString::fromLatin1(name); wanted != chooser()->currentText())
            chooseGroup(group(wanted));
        // Asks the style for the part of the box that holds the text, without frame and arrow. The
        // box's full width would pass even when the name is cut off. The option is filled anew on
        // each poll, because the box may widen only after a later layout.
        const auto textWidth = [this] {
            QStyleOptionComboBox option;
            option.initFrom(chooser());
            option.editable = false;
            return chooser()
                ->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, chooser())
                .width();
        };
        const int needed = chooser()->fontMetrics().horizontalAdvance(chooser()->currentText());
        EXPECT_TRUE(waitUntil([&] { return textWidth() >= needed; }))
            << "the field is " << textWidth() << " pixels wide, the name " << needed;
    }
}

TEST_F(LightTablePanelTest, AChangeOfTheViewedGroupOnAWorkerReachesTheEditorsList)
{
    openPanelProject();
    chooseGroup(group("Family"));
    ASSERT_EQ(ImageMain::getImageEditor()->getImageList().size(), 2u);
    {
        // The worker exists only inside these braces, so it is gone before the wait for the editor
        // begins. The list must grow from the two images of Family to three.
        test::Worker worker([&] { group("Family")->addImages({image("beach.jpg")}); });
    }
    ASSERT_TRUE(waitUntil([] { return ImageMain::getImageEditor()->getImageList().size() == 3; }));
    EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
}

TEST_F(LightTablePanelTest, TheGridTakesTheBackgroundColourSetting)
{
    openPanelProject();
    const QColor colour(10, 120, 200);
    ViewerPreferences::setLightTableBackgroundColor(int(colour.rgba()));
    panel()->updateBackgroundColor();
    // The cast gives both list entries the same type. Without it the compiler could not deduce one
    // for the braces.
    for (const QWidget *widget : {static_cast<QWidget *>(panel()->getLightTable()), panel()->getLightTable()->viewport()})
        EXPECT_EQ(widget->palette().color(QPalette::Base), colour);
}

TEST_F(LightTablePanelTest, ThePanelsRepaintReachesTheGrid)
{
    openPanelProject();
    // Watches the viewport, because that is where a scroll area's content is painted. Qt drops an
    // event filter when the filter object is destroyed, so the counter needs no removal at the
    // end.
    test::PaintCount paints;
    panel()->getLightTable()->viewport()->installEventFilter(&paints);
    // The background generator's call once it has written thumbnails.
    panel()->update();
    EXPECT_TRUE(waitUntil([&] { return paints.count > 0; }));
}

TEST_F(LightTablePanelTest, TheToolBoxIsOffForTrashOrderedImagesAndUngrouped)
{
    openPanelProject();
    struct Case
    {
        const char *group;
        bool toolBox;
    };
    for (const Case &c : {Case{"All Images", true}, Case{"Ranking - Yes", true}, Case{"Family", true},
                          Case{"Ungrouped", false}, Case{"Ordered Images", false}, Case{"Trash", false}}) {
        SCOPED_TRACE(c.group);
        ImageGroup *viewed = groupOfKind(c.group);
        // A project without ordered images skips that row.
        if (!viewed)
            continue;
        chooseGroup(viewed);
        EXPECT_EQ(toolBoxToggle()->isEnabled(), c.toolBox);
    }
}

TEST_F(LightTablePanelTest, TheGroupMenuMovesBetweenExclusiveGroupsAndRemovesFromPlainOnes)
{
    openPanelProject();
    struct Case
    {
        const char *viewed;
        bool exclusive; // Family and Kids exclude each other
        QStringList items;
    };
    // The wording Move to appears only while the viewed group itself belongs to the exclusive
    // pair. With All Images in view, the same pair is offered under its plain names. The entry for
    // removing appears for the user, trash and ordered groups, but not for All Images, Ungrouped
    // or a ranking.
    const std::vector<Case> cases{
        {"All Images", false, {"Family", "Kids", "Trash"}},
        {"Ungrouped", false, {"Family", "Kids", "Trash"}},
        {"Ranking - Yes", false, {"Family", "Kids", "Trash"}},
        {"Family", false, {"Family", "Kids", "Trash", "Remove from Family"}},
        {"Family", true, {"Move to Family", "Move to Kids", "Trash", "Remove from Family"}},
        {"All Images", true, {"Family", "Kids", "Trash"}},
        {"Trash", false, {"Family", "Kids", "Trash", "Remove from Trash"}},
        {"Ordered Images", false, {"Family", "Kids", "Trash", "Remove from Ordered Images"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.viewed) + (c.exclusive ? " (exclusive)" : ""));
        ImageGroup *viewed = groupOfKind(c.viewed);
        if (!viewed)
            continue;
        ImageGroup::makeMutuallyExclusive(c.exclusive, group("Family"), group("Kids"));
        // Choosing another group first makes the next choice a real change, even when two cases in
        // a row view the same group, as the two Family cases do. The exclusive setting is made
        // before that, so the menu of the final choice can reflect it.
        chooseGroup(group("All Images") == viewed ? group("Kids") : group("All Images"));
        chooseGroup(viewed);
        EXPECT_EQ(groupMenuTexts(), c.items);
    }
}

TEST_F(LightTablePanelTest, ControlFHAndGAskForANameAndAMissIsTold)
{
    openPanelProject();
    // The first number picks the button: 0 accepts the question, and 1 further down cancels it.
    // The text is what the user types, and no image name contains holiday.
    test::ScriptedUser::current().answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("holiday")});
    std::size_t asked = 0;
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_H, Qt::Key_G}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::keyClick(panel()->getLightTable(), key, Qt::ControlModifier);
        const std::vector<test::ScriptedUser::Shown> questions = shownTitled(QStringLiteral("Find Image"));
        // Exactly one more question per key: 1 after Ctrl+F, 2 after Ctrl+H and 3 after Ctrl+G.
        ASSERT_EQ(questions.size(), ++asked);
        EXPECT_EQ(questions.back().message.text, "Please enter an image name to find:");
        // A null text means that the dialog had no field. An empty field gives an empty text that
        // is not null.
        EXPECT_FALSE(questions.back().message.inputText.isNull()) << "the question has a text field";
        ASSERT_TRUE(waitForMessage(QStringLiteral("Image Not Found"), asked));
        EXPECT_EQ(shownTitled(QStringLiteral("Image Not Found")).back().message.text,
                  "Sorry, your image was not found.");
    }

    // The newly installed user has an empty record, so the counts start again and the single
    // question below is this one.
    test::ScriptedUser::install()->answer(QStringLiteral("Find Image"), {1, false, QStringLiteral("holiday")});
    QTest::keyClick(panel()->getLightTable(), Qt::Key_F, Qt::ControlModifier);
    // Gives a queued message the chance to appear, so that its absence below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitled(QStringLiteral("Find Image")).size(), 1u);
    EXPECT_TRUE(shownTitled(QStringLiteral("Image Not Found")).empty()) << "Cancel searches nothing";
}

TEST_F(LightTablePanelTest, FindingPartOfANameSelectsThatImage)
{
    openPanelProject();
    chooseGroup(group("All Images"));
    // The search ignores case and accepts part of a name: img is found in IMG_0042.jpg and in
    // neither of the other two names.
    test::ScriptedUser::current().answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("img")});
    QTest::keyClick(panel()->getLightTable(), Qt::Key_G, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownTitled(QStringLiteral("Image Not Found")).empty());
    ASSERT_EQ(panel()->getSelectedImages().size(), 1u);
    EXPECT_EQ(panel()->getSelectedImages().front()->getName(), "IMG_0042.jpg");
}

TEST_F(LightTablePanelTest, TheEditorStepsThroughEveryImageOnlyWhenTheSettingSaysTrue)
{
    openPanelProject();
    struct Case
    {
        const char *setting; // null: absent
        std::size_t editorImages;
    };
    for (const Case &c : {Case{nullptr, 2}, Case{"TRUE", 3}, Case{"true", 3}, Case{"false", 2}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(absent)");
        if (c.setting)
            PreferencesFile::putPreference(QStringLiteral("edit-order-image-list"), QLatin1String(c.setting));
        else
            PreferencesFile::removePreference(QStringLiteral("edit-order-image-list"));
        // Going to All Images and back makes the choice of Family a new one under the setting just
        // written. The editor's list is then either the two images of Family or all three of the
        // project.
        chooseGroup(group("All Images"));
        chooseGroup(group("Family"));
        EXPECT_EQ(ImageMain::getImageEditor()->getImageList().size(), c.editorImages);
        EXPECT_EQ(panel()->getCurrentGroup(), group("Family")) << "the grid still shows the chosen group";
    }
}

TEST_F(LightTablePanelTest, RotatingWithoutASelectionAsksForOne)
{
    openPanelProject();
    for (const char *button : {"rotateleft", "rotateright"}) {
        SCOPED_TRACE(button);
        // Both buttons lead to the same title, so the second round already finds one message
        // recorded and waits for the next.
        const std::size_t before = shownTitled(QStringLiteral("Select image(s)")).size();
        test::click(panel()->findChild<QToolButton *>(QLatin1String(button)));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Select image(s)"), before + 1));
        EXPECT_EQ(shownTitled(QStringLiteral("Select image(s)")).back().message.text,
                  "Please select image(s) to rotate.");
    }
}

TEST_F(LightTablePanelTest, TheProjectionWithNothingSelectedAsksForAnImage)
{
    openPanelProject();
    auto *button = panel()->findChild<QPushButton *>(QStringLiteral("projection"));
    ASSERT_NE(button, nullptr);
    // The button stays enabled without a selection. The message is the panel's answer to the
    // click.
    ASSERT_TRUE(button->isEnabled());
    const std::size_t before = shownTitled(QStringLiteral("Unable to Open Projection Screen")).size();
    test::click(button);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Unable to Open Projection Screen"), before + 1));
    EXPECT_EQ(shownTitled(QStringLiteral("Unable to Open Projection Screen")).back().message.text,
              "Please select an image from the light table.");
    EXPECT_FALSE(panel()->isProjectionSalesWindowShowing());
}

TEST_F(LightTablePanelTest, TheProjectionOpensOnceAndAgainAfterEscape)
{
    openPanelProject();
    // Settings that need no adjusting, so no settings dialog opens.
    ProjectionPreferences::setArea(40, 30);
    // 40 x 30 and 1024 x 768 have the same ratio of 4 to 3.
    ProjectionPreferences::setResolution(1024, 768);
    selectImages({"beach.jpg"});
    auto *button = panel()->findChild<QPushButton *>(QStringLiteral("projection"));
    ASSERT_NE(button, nullptr);
    // Looks among the application's top level windows for visible projections, so a second window
    // opened by mistake would be counted too.
    const auto projections = [] {
        std::vector<FullScreenProjection *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = dynamic_cast<FullScreenProjection *>(widget); window && window->isVisible())
                shown.push_back(window);
        }
        return shown;
    };
    // The second round shows that Escape leaves the panel ready to open the projection again, with
    // the image still selected.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        test::click(button);
        ASSERT_TRUE(waitUntil([&] { return projections().size() == 1; }));
        EXPECT_TRUE(panel()->isProjectionSalesWindowShowing());
        // A QPointer turns null when its window is deleted, which is how the test tells deletion
        // from mere hiding.
        QPointer<FullScreenProjection> window = projections().front();
        EXPECT_EQ(window->getProjectionImage()->getName(), "beach.jpg");
        test::click(button);
        QCoreApplication::processEvents();
        EXPECT_EQ(projections().size(), 1u) << "a second request while it shows does nothing";
        test::pressKey(window, Qt::Key_Escape);
        // The key came from outside any event loop, so the window's deferred deletion waits for
        // an explicit round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
        EXPECT_FALSE(panel()->isProjectionSalesWindowShowing());
    }
}

TEST_F(LightTablePanelTest, DeleteWithNothingSelectedAsksNothing)
{
    openPanelProject();
    chooseGroup(group("Family"));
    window().activateWindow();
    QTest::keyClick(panel()->getLightTable(), Qt::Key_Delete);
    // This is the title under which the question about deleting appears, so an empty record means
    // that the key did nothing.
    EXPECT_TRUE(shownTitled(QStringLiteral("Select an Option")).empty());
    EXPECT_EQ(group("Family")->getImageList().size(), 2);
}

TEST_F(LightTablePanelTest, DeleteAsksOnceAndYesTrashesOrInTheTrashDeletesForGood)
{
    openPanelProject();
    struct Case
    {
        QStringList selected;
        const char *question;
    };
    chooseGroup(group("All Images"));
    // The question has a singular and a plural form. One selected image and three selected images
    // cover both.
    for (const Case &c : {Case{{"beach.jpg"}, "Delete this image?"},
                          Case{{"IMG_0042.jpg", "beach.jpg", "Zoo.jpg"}, "Delete these images?"}}) {
        SCOPED_TRACE(c.question);
        selectImages(c.selected);
        // Button 1 is No. The trash must stay empty after each question, so both rounds start with
        // all images in place.
        test::ScriptedUser::current().answer(QStringLiteral("Select an Option"), {1, false, QString()});
        QTest::keyClick(panel()->getLightTable(), Qt::Key_Delete);
        ASSERT_FALSE(shownTitled(QStringLiteral("Select an Option")).empty());
        EXPECT_EQ(shownTitled(QStringLiteral("Select an Option")).back().message.text, c.question);
        EXPECT_EQ(project().getTrash().getImageList().size(), 0) << "No changes nothing";
    }

    // Yes, and the Trash's own question answered with its first button, "Delete Images".
    test::ScriptedUser::install()->answer(QStringLiteral("Select an Option"), {0, false, QString()});
    selectImages({"beach.jpg"});
    QTest::keyClick(panel()->getLightTable(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return project().getTrash().contains(image("beach.jpg")); }));

    // The paths are read and both files are made to exist before the deletion. Otherwise their
    // absence at the end would prove nothing.
    const QString record = image("beach.jpg")->getDataFile();
    const QString thumbnail = image("beach.jpg")->getThumbFile();
    ASSERT_TRUE(image("beach.jpg")->saveData().ok());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(thumbnail).path()));
    QFile thumb(thumbnail);
    ASSERT_TRUE(thumb.open(QIODevice::WriteOnly));
    thumb.write("thumbnail");
    thumb.close();
    ASSERT_TRUE(QFileInfo::exists(record));
    // The same key now acts on the Trash as the viewed group. The selection waits until the grid
    // has taken over the list of the trash.
    chooseGroup(&project().getTrash());
    selectImages({"beach.jpg"});
    QTest::keyClick(panel()->getLightTable(), Qt::Key_Delete);
    // 1002 is the id of beach.jpg, the second image added. The project must no longer know it
    // before the files are checked.
    ASSERT_TRUE(waitUntil([&] { return !project().getImageData(QStringLiteral("1002")); }));
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_FALSE(QFileInfo::exists(thumbnail));
    EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
}

TEST_F(LightTablePanelTest, ControlASelectsAllOnlyOnTheLightTablesTab)
{
    openPanelProject();
    chooseGroup(group("All Images"));
    QTest::keyClick(panel()->getLightTable(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(panel()->getSelectedImages().size(), 3u);

    // Brings the selection down to one image, so that a Ctrl+A that wrongly reached the grid would
    // show as three again.
    selectImages({"Zoo.jpg"});
    QTabWidget *tabs = window().getTabbedPane();
    // A click on a disabled tab has no effect, so the editor's tab is enabled first.
    tabs->setTabEnabled(tabs->indexOf(ImageMain::getImageEditor()), true);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(tabs->indexOf(ImageMain::getImageEditor())).center());
    ASSERT_EQ(tabs->currentWidget(), ImageMain::getImageEditor());
    QTest::keyClick(ImageMain::getImageEditor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(panel()->getSelectedImages().size(), 1u);
}

TEST_F(LightTablePanelTest, ThreeRanksIntoYesAndOutOfMaybe)
{
    openPanelProject();
    // Both groups are the project's own objects and are only referred to here. The key press has
    // to change them and their files at once, since nothing below waits.
    RankedImageGroup &yes = *project().getRankedImageGroups()[RankedImageGroup::YES];
    RankedImageGroup &maybe = *project().getRankedImageGroups()[RankedImageGroup::MAYBE];
    chooseGroup(group("All Images"));
    selectImages({"Zoo.jpg"});
    QTest::keyClick(panel()->getLightTable(), Qt::Key_3);
    EXPECT_TRUE(yes.contains(image("Zoo.jpg")));
    EXPECT_FALSE(maybe.contains(image("Zoo.jpg")));
    // 1003 is the id of Zoo.jpg. The group files hold ids, so the change of rank must show in
    // both: the id enters the file of Yes and is absent from that of Maybe.
    EXPECT_TRUE(test::fileBytes(project().getGroupFile(yes)).contains("1003"));
    EXPECT_FALSE(test::fileBytes(project().getGroupFile(maybe)).contains("1003"));
}

} // namespace
} // namespace orvella
