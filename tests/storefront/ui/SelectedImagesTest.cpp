/*
 * Exercises the event image editor, where images of the project are put into the groups of a web
 * event. openEditor() loads the event's groups from the fake storefront; the tests then work on
 * the two light tables by buttons, pop-up items and simulated drags, and check group contents,
 * count labels and the calls or warnings that result. Cells are addressed by number, so selections
 * and drop points depend on the current order of the images, and a test that drags again after a
 * change waits for the layout first.
 */
#include "storefront/ui/SelectedImages.h"

#include "storefront/ui/EventEditorFixture.h"
#include "support/DragEvents.h"

#include "framework/AlbumWork.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/LightTableDnD.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The event image editor over a project of six images a.jpg to f.jpg and the groups "Kids" and
// "Family"; the event holds "Ceremony" (b, a) and "Party" (c).
class SelectedImagesTest : public EventEditorFixture
{
protected:
    void SetUp() override
    {
        EventEditorFixture::SetUp();
        // The images go in before the groups that name them. Their order also fixes the cell
        // numbers in the available list: 0 is a.jpg and 5 is f.jpg.
        for (const QString &name : kNames)
            addImage(name);
        userGroup("Kids", {"a.jpg", "b.jpg"});
        userGroup("Family", {"c.jpg"});
    }

    void openCeremony()
    {
        // Ceremony lists b before a, the reverse of the project's order, so a test can tell that
        // the event's own order is kept.
        ASSERT_TRUE(openEditor({{"Ceremony", {"b.jpg", "a.jpg"}}, {"Party", {"c.jpg"}}}));
    }

    // Drags the cells of the table (the first where the drag starts) over the event table to the
    // point and drops them there; the drag ends as Qt ends it.
    void dragAndDrop(LightTable &from, const std::vector<int> &cells, const QPoint &to)
    {
        select(from, cells);
        const std::unique_ptr<ImageArrayTransfer> data = LightTableDnD::handleDragRecgonized(from, inCell(from, cells[0]));
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(dragMoveTo(eventTable()->viewport(), to, data.get()));
        EXPECT_TRUE(dropAt(eventTable()->viewport(), to, data.get()));
        // No real drag loop runs here, so the two calls that end a drag are made by hand, after
        // the drop.
        from.setDragging(false);
        from.dragEnded();
    }

    QString label(const QString &start) const
    {
        // Returns the first label that begins with the text, so the count after it can be
        // compared; no match gives an empty string.
        for (const QLabel *shown : event().findChildren<QLabel *>()) {
            if (shown->text().startsWith(start))
                return shown->text();
        }
        return QString();
    }

    // The pop-up over the cell with nothing selected: a right click selects the image it is made
    // on, so only the pop-up's own call shows it so.
    static QMenu *popupWithoutSelection(LightTable &table, int cell)
    {
        EXPECT_TRUE(table.getSelectedImages().empty());
        table.popup(table.viewport()->mapToGlobal(inCell(table, cell)));
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    static void choosePopupItem(QMenu *menu, const QString &text)
    {
        ASSERT_NE(menu, nullptr);
        for (QAction *item : menu->actions()) {
            if (item->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
                return;
            }
        }
        FAIL() << "no item " << text.toStdString();
    }

    static inline const QStringList kNames{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
};

TEST_F(SelectedImagesTest, TheEventsGroupsAndImagesLoadAndTheProjectIsRecorded)
{
    store.eventFunction("get_album_group_images", {});
    openCeremony();
    EXPECT_EQ(groupNames(), QStringList({"Ceremony", "Party"}));
    EXPECT_EQ(static_cast<QComboBox *>(event().getGroupChooser())->currentText(), "Ceremony") << "the first group is chosen";
    EXPECT_EQ(currentImages(), QStringList({"b.jpg", "a.jpg"}));
    EXPECT_EQ(names(event().getGroups()[1]->getImages()), QStringList({"c.jpg"}));
    EXPECT_FALSE(event().isChanged());
    const QStringList calls = store.eventCalls();
    EXPECT_EQ(calls.filter("get_album_classifications"), QStringList({"get_album_classifications ev1"}));
    // One request per group, in the order of the groups, with the event id and the group name
    // joined by |*|.
    EXPECT_EQ(calls.filter("get_album_group_images"),
              QStringList({"get_album_group_images ev1|*|Ceremony", "get_album_group_images ev1|*|Party"}));
    EXPECT_EQ(calls.filter("set_project_id"),
              QStringList("set_project_id ev1|*|" + project().getProjectID() + "|*|" + project().getProjectName()
                          + "|*|" + project().getLabID()));
    EXPECT_TRUE(QFileInfo(QDir(project().getProjectDir()).filePath("WebAlbums")).isDir());
    EXPECT_EQ(label("In Group"), "In Group : 2");
    // 2 in Ceremony plus 1 in Party.
    EXPECT_EQ(label("Images in"), "Images in web album : 3");
}

TEST_F(SelectedImagesTest, AnEventWithoutGroupsStartsWithOneEmptyGroupPerProjectGroup)
{
    ASSERT_TRUE(openEditor({}));
    QStringList projectGroups;
    for (const auto &group : project().getGroups())
        projectGroups.append(group->getGroupName());
    // Without this check, an empty list on both sides would pass the comparison below.
    ASSERT_FALSE(projectGroups.isEmpty());
    EXPECT_EQ(groupNames(), projectGroups);
    // Only the names are taken over: Kids and Family have images in the project, but the event's
    // groups start empty.
    for (const auto &group : event().getGroups())
        EXPECT_TRUE(group->isEmpty()) << group->getName().toStdString();
}

TEST_F(SelectedImagesTest, AnImageNameTheProjectLacksIsOneEmptyPlace)
{
    // Two of the three names are unknown to the project, yet they leave a single null entry:
    // b.jpg, then one empty place, which makes 2.
    ASSERT_TRUE(openEditor({{"Ceremony", {"b.jpg", "gone.jpg", "lost.jpg"}}}));
    const auto &images = event().getGroups()[0]->getImages();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1], nullptr);
}

TEST_F(SelectedImagesTest, TheArrowButtonAppendsAndADropInsertsAtTheMark)
{
    openCeremony();
    // ">>" appends d and e.
    select(*available(), {3, 4});
    clickButton(editor, ">>");
    EXPECT_EQ(currentImages(), QStringList({"b.jpg", "a.jpg", "d.jpg", "e.jpg"}));
    EXPECT_TRUE(event().isChanged());
    // The next drop is aimed at a cell's position, which is right only once the table has laid out
    // the new images.
    waitForLayout();

    // f dropped on the left half of a.jpg's cell goes before it.
    dragAndDrop(*available(), {5}, inCell(*eventTable(), 1, 10));
    EXPECT_EQ(currentImages(), QStringList({"b.jpg", "f.jpg", "a.jpg", "d.jpg", "e.jpg"}));
    EXPECT_EQ(eventTable()->getInsertionPoint(), std::nullopt);
    waitForLayout();

    // Inside the group: e dragged onto b's right half lands right after b.
    dragAndDrop(*eventTable(), {4}, inCell(*eventTable(), 0, eventTable()->look().getCellSize() - 10));
    EXPECT_EQ(currentImages(), QStringList({"b.jpg", "e.jpg", "f.jpg", "a.jpg", "d.jpg"}));
    waitForLayout();

    // Dropped back on the cell it came from: nothing changes.
    dragAndDrop(*eventTable(), {2}, inCell(*eventTable(), 2, 10));
    EXPECT_EQ(currentImages(), QStringList({"b.jpg", "e.jpg", "f.jpg", "a.jpg", "d.jpg"}));
    EXPECT_EQ(label("In Group"), "In Group : 5");
    EXPECT_EQ(label("Images in"), "Images in web album : 6");
}

TEST_F(SelectedImagesTest, AnImageDraggedOutOfTheEventAndReleasedElsewhereLeavesTheGroup)
{
    openCeremony();
    select(*eventTable(), {0});
    const std::unique_ptr<ImageArrayTransfer> data = LightTableDnD::handleDragRecgonized(*eventTable(), inCell(*eventTable(), 0));
    ASSERT_NE(data, nullptr);
    // The drag first passes over the event's own table and then leaves it, and no drop follows
    // anywhere. Once such a drag has ended, the dragged image, here b.jpg, is out of the group.
    EXPECT_TRUE(dragMoveTo(eventTable()->viewport(), inCell(*eventTable(), 1), data.get()));
    dragLeave(eventTable()->viewport());
    EXPECT_FALSE(dragMoveTo(available()->viewport(), inCell(*available(), 0), data.get()))
        << "the project's list takes no drops";
    eventTable()->setDragging(false);
    eventTable()->dragEnded();
    EXPECT_EQ(currentImages(), QStringList({"a.jpg"}));
    EXPECT_TRUE(event().isChanged());
}

// The album builder as the main window gives it to the storefront; it counts the ends of the
// album strip's drags.
class RecordingAlbumWork final : public AlbumWork
{
public:
    BuildAlbum *openBuildAlbum() const override { return nullptr; }
    bool albumIsOpen() const override { return false; }
    void closeOpenAlbum() override {}
    void endAlbumStripDrag() override { ++stripDragsEnded; }

    int stripDragsEnded = 0;
};

class SelectedImagesWithRolesTest : public SelectedImagesTest
{
protected:
    // Runs before SetUp(), so the roles are complete when the editor is made. albums is declared
    // further down but already set here, because member initialisers run before the constructor's
    // body.
    SelectedImagesWithRolesTest() { managerRoles.albums = albums; }

    const std::shared_ptr<RecordingAlbumWork> albums = std::make_shared<RecordingAlbumWork>();
};

// The screen hands the main window's roles on to both lists of the event editor: a drag from
// either, as from the light table, ends the album strip's own.
TEST_F(SelectedImagesWithRolesTest, ADragFromEitherListEndsTheAlbumStripsDrag)
{
    openCeremony();
    int ended = 0;
    for (LightTable *table :
         {static_cast<LightTable *>(available()), static_cast<LightTable *>(eventTable())}) {
        select(*table, {0});
        const std::unique_ptr<ImageArrayTransfer> data
            = LightTableDnD::handleDragRecgonized(*table, inCell(*table, 0));
        ASSERT_NE(data, nullptr);
        // The count must already have risen when the drag starts, by exactly one for each list: 1
        // after the first, 2 after the second.
        EXPECT_EQ(albums->stripDragsEnded, ++ended);
        table->setDragging(false);
        table->dragEnded();
    }
}

TEST_F(SelectedImagesTest, ADropBesideTheTableOnTheEventListLandsInTheGroup)
{
    openCeremony();
    select(*available(), {4});
    const std::unique_ptr<ImageArrayTransfer> data = LightTableDnD::handleDragRecgonized(*available(), inCell(*available(), 4));
    QWidget *list = &event();
    // Two pixels in from the top right corner of the event list itself, outside its table. With no
    // cell to point at, the image goes to the end of the group.
    const QPoint besideTable(list->width() - 2, 2);
    EXPECT_TRUE(dragMoveTo(list, besideTable, data.get()));
    EXPECT_TRUE(dropAt(list, besideTable, data.get()));
    EXPECT_EQ(currentImages(), QStringList({"b.jpg", "a.jpg", "e.jpg"}));
}

TEST_F(SelectedImagesTest, GroupsAreAddedRemovedAndTheLastRemovalEmptiesTheTable)
{
    openCeremony();
    // The first answer is blank and brings the question back; the second is taken with its outer
    // blanks trimmed.
    ScriptedUser::current().answerInTurn("Group Name", {choose(0, "   "), choose(0, "  Reception ")});
    click(findByToolTip(&event(), "New Group"));
    ASSERT_TRUE(waitForMessage("Group Name", 2)) << "a blank name asks again";
    ASSERT_TRUE(waitUntil([&] { return groupNames().size() == 3; }));
    EXPECT_EQ(groupNames(), QStringList({"Ceremony", "Party", "Reception"}));
    EXPECT_EQ(static_cast<QComboBox *>(event().getGroupChooser())->currentText(), "Reception");
    EXPECT_TRUE(event().isChanged());

    // The first removal is cancelled. The second answer then has to serve all three removals in
    // the loop.
    ScriptedUser::current().answerInTurn("Are You Sure?", {choose(1), choose(0)});
    click(findByToolTip(&event(), "Remove Group"));
    ASSERT_TRUE(waitForMessage("Are You Sure?"));
    EXPECT_EQ(groupNames().size(), 3) << "\"Cancel\" keeps the group";

    // Reception, the current group, goes first, and each later pass removes the group that has
    // become current; the last question names Ceremony.
    for (int left = 2; left >= 0; --left) {
        click(findByToolTip(&event(), "Remove Group"));
        ASSERT_TRUE(waitUntil([&] { return int(groupNames().size()) == left; }));
    }
    EXPECT_EQ(shownText("Are You Sure?"), "<html>Are you sure you want to remove the group named :<p><p>Ceremony<p><p>");
    ASSERT_TRUE(waitUntil([&] { return eventTable()->getImages().empty(); }));
    EXPECT_EQ(label("In Group"), "In Group : 0");
    EXPECT_EQ(label("Images in"), "Images in web album : 0");
}

TEST_F(SelectedImagesTest, ADoubleClickOnEitherListComparesItsSelection)
{
    openCeremony();
    for (LightTable *table : {static_cast<LightTable *>(available()), static_cast<LightTable *>(eventTable())}) {
        select(*table, {0});
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, inCell(*table, 0));
        ASSERT_TRUE(waitUntil([] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->objectName() == "compareImages")
                    return true;
            }
            return false;
        }));
        // The window must be gone before the second pass, which would otherwise find the one from
        // the first list and pass without one of its own.
        ImageCompare::closeAll();
        ASSERT_TRUE(waitUntil([] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->objectName() == "compareImages")
                    return false;
            }
            return true;
        }));
    }
}

TEST_F(SelectedImagesTest, EveryMissingSelectionOrGroupIsExplained)
{
    struct Case
    {
        const char *name;
        // The steps are kept as functions because the editor they use is opened only after the
        // table of cases is built.
        std::function<void()> act;
        QString title;
        QString text;
    };
    // The order of the cases matters: the first four need the one empty group, and the group is
    // removed for good before the fifth runs.
    const std::vector<Case> cases{
        {"add without a selection",
         [this] { choosePopupItem(popupWithoutSelection(*available(), 5), "Add image(s)"); },
         "Select image(s)", "Please select image(s) to add."},
        {"remove without a selection",
         [this] { choosePopupItem(popupWithoutSelection(*eventTable(), 5), "Remove image(s)"); },
         "Select image(s)", "Please select image(s) to remove."},
        {"compare without a selection",
         [this] { choosePopupItem(popupWithoutSelection(*available(), 5), "Compare Image(s)"); },
         "Select images", "Please select images to compare."},
        {"sequence one group", [this] { click(findByToolTip(&event(), "Sequence Groups")); }, "Add more groups",
         "<html>You must have two or more groups <p>before your can resequence them."},
        {"remove without a group", [this] { click(findByToolTip(&event(), "Remove Group")); }, "No Groups",
         "There are no groups to remove!"},
        {"add without a group", [this] { select(*available(), {0}); clickButton(editor, ">>"); }, "Add Group",
         "Please add a group using the \"+\" button"},
        {"drop without a group",
         [this] {
             select(*available(), {1});
             const auto data = LightTableDnD::handleDragRecgonized(*available(), inCell(*available(), 1));
             ASSERT_NE(data, nullptr);
             // With no group the table still accepts the drag and the drop, and the user learns of
             // the problem from the warning.
             EXPECT_TRUE(dragMoveTo(eventTable()->viewport(), QPoint(5, 5), data.get()));
             EXPECT_TRUE(dropAt(eventTable()->viewport(), QPoint(5, 5), data.get()));
             available()->setDragging(false);
         },
         "Add Group", "Please add a group using the \"+\" button"},
    };
    // A single empty group gives what the early cases need: nothing to select in the event table,
    // and too few groups to sequence.
    ASSERT_TRUE(openEditor({{"Ceremony", {}}}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last three find no group at all.
        if (QString(c.name) == "remove without a group")
            event().removeGroup(event().getCurrentGroup());
        // Two titles come up twice, "Select image(s)" and "Add Group", so the wait is for one more
        // than were shown before this case; a fixed count of 1 would be met by the earlier
        // message.
        const std::size_t before = ScriptedUser::current().shownTitled(c.title).size();
        c.act();
        ASSERT_TRUE(waitForMessage(c.title, before + 1)) << ScriptedUser::current().shownCount();
        EXPECT_EQ(shownText(c.title), c.text);
        EXPECT_EQ(ScriptedUser::current().shownTitled(c.title).back().message.messageKind, UserDialogs::WARNING_MESSAGE);
    }
}

} // namespace
} // namespace orvella::test
