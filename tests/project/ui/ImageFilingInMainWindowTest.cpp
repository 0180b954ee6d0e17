/*
 * Drives the project column inside a real main window, with clicks, key presses and drag events,
 * and checks what the column, the light table and the image editor then show. The fixture opens a
 * project holding one image and shows the column; each test adds what further images and groups it
 * needs. Changes then go through the column, the light table or the project itself, and the
 * results are read back from the tree's labels, which carry the image counts. The tree may catch
 * up later than the change, so most checks poll with waitUntil, and nodes are looked up by label
 * when needed instead of being kept.
 */
#include "project/ui/ImageFiling.h"

#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDnD.h"
#include "lighttable/LightTablePanel.h"
#include "project/group/ImageGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "project/ui/ImageFiling_internal.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "shell/ImageMainToolbar.h"
#include "widgets/OvComboBox.h"

#include "shell/ImageMainMenus.h"
#include "shell/ImageMainTools.h"
#include "shell/MainWindowFixture.h"
#include "support/DragEvents.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvella {
namespace {

// The column as the photographer reaches it: a project opened in the main window, the column shown
// from the Quick Tools palette.
class ImageFilingInMainWindowTest : public test::MainWindowFixture
{
protected:
    // The order matters: the window must be started before a project is opened in it, and the
    // image gets its id and joins the project before the opening. Each test therefore starts with
    // a project of exactly one image, a.jpg, and with the column already visible.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        m_project = newProject(QStringLiteral("Wedding"));
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), "a.jpg", "/photos/a.jpg", 5, m_project.get());
        image->setImageID("id-a.jpg");
        m_project->addImage(image);
        // A null result stands for success here; anything else ends the set-up before the column
        // is touched.
        ASSERT_TRUE(openOnWorker(m_project).isNull());

        ImageMainToolbar *palette = window().tools().quickTools();
        ASSERT_NE(palette, nullptr);
        test::click(palette->filingToggle());
        // The width serves as the sign of visibility: 200 when shown and 0 when hidden. It is
        // polled because the toggle need not reach the full width at once, and node positions
        // taken earlier could be wrong.
        ASSERT_TRUE(test::waitUntil([this] { return filing().width() == 200; }));
    }

    ImageFiling &filing() const { return *window().getImageFiling(); }
    QTreeView &tree() const { return *filing().getTree(); }
    ImageFiling::MyTreeModel &model() const { return *filing().getModel(); }
    // The group node whose label begins with the text.
    QModelIndex groupNode(const QString &label) const
    {
        // Only the start is compared, so "Kids" finds "Kids (0)" as well as "Kids (3)", while a
        // label with its count also checks the count. The first match in row order wins, and an
        // invalid index means no such group; callers use that as the condition to wait on.
        const QModelIndex root = model().projectIndex();
        for (int row = 0; row < model().rowCount(root); ++row) {
            if (model().index(row, 0, root).data().toString().startsWith(label))
                return model().index(row, 0, root);
        }
        return QModelIndex();
    }
    // The point is in viewport coordinates, as the mouse and drag helpers expect. It is meaningful
    // only for a row that is laid out, so the parents of the index must be expanded first.
    QPoint pointOf(const QModelIndex &index) const { return tree().visualRect(index).center(); }

    std::shared_ptr<ImageProject> m_project;
};

TEST_F(ImageFilingInMainWindowTest, TheToggleShowsTheOpenProjectsGroupsAndAddGroupAddsOne)
{
    EXPECT_TRUE(window().menus().viewItems().filing->isChecked()) << "the View menu follows the palette";
    EXPECT_EQ(filing().project(), m_project.get());
    EXPECT_EQ(model().index(0, 0).data().toString(), "Wedding");
    EXPECT_TRUE(groupNode("All Images (1)").isValid());

    // The answer is queued before the click, because the click itself brings up the question for
    // the group's name.
    test::ScriptedUser::current().answer("Group Name?", test::ScriptedUser::Reply{0, false, "Kids"});
    test::clickButton(&filing(), "Add Group");
    EXPECT_TRUE(test::waitUntil([this] { return groupNode("Kids (0)").isValid(); }));

    // The same button hides the column again, so this second click must bring the width to 0 and
    // clear the check mark in the View menu.
    test::click(window().tools().quickTools()->filingToggle());
    EXPECT_TRUE(test::waitUntil([this] { return filing().width() == 0; }));
    EXPECT_FALSE(window().menus().viewItems().filing->isChecked());
}

TEST_F(ImageFilingInMainWindowTest, ADoubleClickedImageOpensInTheEditor)
{
    const QModelIndex all = groupNode("All Images");
    // Without the expansion the image row has no rectangle in the view, and the double click would
    // land somewhere else.
    tree().expand(all);
    const QModelIndex image = model().index(0, 0, all);
    ASSERT_EQ(image.data().toString(), "a.jpg");
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(image));
    ASSERT_NE(ImageMain::getImageEditor(), nullptr);
    // The editor may take the image after the double click has returned, so its image is checked
    // for null on every poll before the name is read.
    EXPECT_TRUE(test::waitUntil([] {
        return ImageMain::getImageEditor()->getImageData()
               && ImageMain::getImageEditor()->getImageData()->getName() == "a.jpg";
    }));
}

TEST_F(ImageFilingInMainWindowTest, APressOnAGroupShowsItOnTheLightTable)
{
    m_project->addGroup(QStringLiteral("Kids"));
    // The group is added through the project and not through the column, so its node has to appear
    // before its position can be worked out.
    ASSERT_TRUE(test::waitUntil([this] { return groupNode("Kids").isValid(); }));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(groupNode("Kids")));
    ImageGroup *kids = m_project->getGroupObjectByName("Kids");
    // Both the light table's selection and the project's current group must follow the one press;
    // they are compared by address with the project's own group object.
    EXPECT_EQ(ImageMain::getLightTablePanel()->getSelectedGroup(), kids);
    EXPECT_EQ(m_project->getCurrentGroup(), kids);
}

TEST_F(ImageFilingInMainWindowTest, UngroupedFollowsEveryDropFromTheLightTable)
{
    // With a.jpg from the set-up these make four images, none of them in a user group, hence the
    // starting label "Ungrouped (4)".
    for (const char *name : {"b.jpg", "c.jpg", "d.jpg"}) {
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(), QString::fromLatin1(name),
                                                 QStringLiteral("/photos/") + QString::fromLatin1(name), 5,
                                                 m_project.get());
        image->setImageID(QStringLiteral("id-") + QString::fromLatin1(name));
        m_project->addImage(image);
    }
    m_project->addGroup(QStringLiteral("Album & Prints"));
    ASSERT_TRUE(test::waitUntil([this] { return groupNode("Ungrouped (4)").isValid(); }));
    int filed = 0;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        SCOPED_TRACE(name);
        // The transfer is built by hand from the project's image, so this test covers the column's
        // side of the drop without a selection on the light table.
        ImageArrayTransfer transfer(
            ImageArrayTransfer::ImageList{m_project->getImageData(QStringLiteral("id-") + QString::fromLatin1(name))});
        // The node is looked up anew in each round, since the previous drop changed the tree and
        // an index kept from before might no longer be valid.
        const QModelIndex target = groupNode("Album & Prints");
        ASSERT_TRUE(target.isValid());
        EXPECT_TRUE(test::dragMoveTo(tree().viewport(), pointOf(target), &transfer));
        test::dropAt(tree().viewport(), pointOf(target), &transfer);
        ++filed;
        const QString group = QStringLiteral("Album & Prints (%1)").arg(filed);
        // Each drop moves one image from one count to the other: after the first the labels read 1
        // and 3, after the third 3 and 1.
        const QString ungrouped = QStringLiteral("Ungrouped (%1)").arg(4 - filed);
        EXPECT_TRUE(test::waitUntil([&] { return groupNode(group).isValid() && groupNode(ungrouped).isValid(); }));
    }
}

// Three drops from the light table onto a group, one image each, a removal from the group, a
// drop onto the Trash and a restore from the Trash's menu: after each, every group's label
// counts it anew, read with no click in the column.
TEST_F(ImageFilingInMainWindowTest, EveryLabelCountsEachDropRemovalTrashAndRestore)
{
    for (const char *name : {"b.jpg", "c.jpg", "d.jpg"}) {
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(), QString::fromLatin1(name),
                                                 QStringLiteral("/photos/") + QString::fromLatin1(name), 5,
                                                 m_project.get());
        image->setImageID(QStringLiteral("id-") + QString::fromLatin1(name));
        m_project->addImage(image);
    }
    m_project->addGroup(QStringLiteral("Selects"));
    LightTablePanel *panel = ImageMain::getLightTablePanel();
    LightTable &table = *panel->getLightTable();
    // The grid and the tree are both waited for, as the drops below need cells to pick up and a
    // node to land on.
    ASSERT_TRUE(test::waitUntil([&] { return table.getImages().size() == 4u && groupNode("Selects (0)").isValid(); }));

    // All labels are collected in row order, so a comparison with a full list also catches a
    // missing, extra or misplaced group.
    const auto labels = [this] {
        QStringList texts;
        const QModelIndex root = model().projectIndex();
        for (int row = 0; row < model().rowCount(root); ++row)
            texts << model().index(row, 0, root).data().toString();
        return texts;
    };
    const auto expectLabels = [&](const QStringList &expected) {
        EXPECT_TRUE(test::waitUntil([&] { return labels() == expected; })) << labels().join(", ").toStdString();
    };
    // Carries one image the whole way: finds its cell, selects it by a click, starts the drag from
    // the light table and drops it on the named node. The assertions inside leave only this
    // lambda, not the test.
    const auto dropCellOnto = [&](const QString &name, const QString &label) {
        const int columns = table.getColumnCount();
        QPoint cell;
        for (std::size_t index = 0; index < table.getImages().size(); ++index) {
            // The grid is filled row by row, so the list index splits into row and column: with 3
            // columns, index 4 lies in row 1, column 1.
            if (table.getImages()[index]->getName() == name)
                cell = table.visualRect(table.model()->index(int(index) / columns, int(index) % columns)).center();
        }
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
        // A single selected image is a condition for the labels expected afterwards, which count
        // one image per drop.
        ASSERT_EQ(table.getSelectedImages().size(), 1u) << name.toStdString();
        const std::unique_ptr<ImageArrayTransfer> dragged = LightTableDnD::handleDragRecgonized(table, cell);
        ASSERT_NE(dragged, nullptr);
        const QPoint onto = pointOf(groupNode(label));
        EXPECT_TRUE(test::dragMoveTo(tree().viewport(), onto, dragged.get()));
        EXPECT_TRUE(test::dropAt(tree().viewport(), onto, dragged.get()));
        // No real drag loop runs here to finish the gesture, so the table's dragging state is
        // ended by hand before the next one.
        table.setDragging(false);
    };

    dropCellOnto("a.jpg", "Selects");
    // "All Images" stays at 4 because filing does not take an image out of it; only "Selects" and
    // "Ungrouped" trade one image. The Trash shows no count at all.
    expectLabels({"All Images (4)", "Selects (1)", "Ungrouped (3)", "Ordered Images (0)", "Trash"});
    dropCellOnto("b.jpg", "Selects");
    expectLabels({"All Images (4)", "Selects (2)", "Ungrouped (2)", "Ordered Images (0)", "Trash"});
    dropCellOnto("c.jpg", "Selects");
    expectLabels({"All Images (4)", "Selects (3)", "Ungrouped (1)", "Ordered Images (0)", "Trash"});

    {
        SCOPED_TRACE("b.jpg removed from the group by the light table's group menu");
        // A press on the node switches the light table to the group, which by now holds a.jpg,
        // b.jpg and c.jpg; the grid is ready once it shows three images.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, pointOf(groupNode("Selects")));
        ASSERT_EQ(panel->getCurrentGroup(), m_project->getGroupObjectByName("Selects"));
        ASSERT_TRUE(test::waitUntil([&] { return table.getImages().size() == 3u; }));
        // The position is searched for instead of assumed, so the test does not depend on the
        // order in which the group's images are shown.
        const int at = int(std::find_if(table.getImages().begin(), table.getImages().end(),
                                        [](const auto &image) { return image->getName() == "b.jpg"; })
                           - table.getImages().begin());
        const int columns = table.getColumnCount();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(at / columns, at % columns)).center());
        QMenu *menu = panel->getGroupMenu();
        menu->popup(table.viewport()->mapToGlobal(QPoint(10, 10)));
        // The item's geometry is read only once the menu is on the screen, so that the click hits
        // the laid out item.
        ASSERT_TRUE(test::waitUntil([menu] { return menu->isVisible(); }));
        QAction *remove = nullptr;
        for (QAction *item : menu->actions()) {
            if (item->text() == QStringLiteral("Remove from Selects"))
                remove = item;
        }
        ASSERT_NE(remove, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        // The removal takes b.jpg out of the group but leaves it in the project: "Selects" falls
        // from 3 to 2, "Ungrouped" rises from 1 to 2 and "All Images" stays at 4.
        expectLabels({"All Images (4)", "Selects (2)", "Ungrouped (2)", "Ordered Images (0)", "Trash"});
    }
    {
        SCOPED_TRACE("d.jpg dropped onto the Trash from All Images");
        // The table still shows "Selects", which does not hold d.jpg, so it must return to all
        // four images before that cell can be dragged.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, pointOf(groupNode("All Images")));
        ASSERT_TRUE(test::waitUntil([&] { return table.getImages().size() == 4u; }));
        dropCellOnto("d.jpg", "Trash");
        // Unlike a removal from a group, the Trash takes the image out of "All Images" too: 4
        // becomes 3, and "Ungrouped" falls from 2 to 1.
        expectLabels({"All Images (3)", "Selects (2)", "Ungrouped (1)", "Ordered Images (0)", "Trash"});
    }
    {
        SCOPED_TRACE("d.jpg restored by the Trash's menu");
        const QModelIndex trash = groupNode("Trash");
        tree().expand(trash);
        const QModelIndex trashed = model().index(0, 0, trash);
        ASSERT_EQ(trashed.data().toString(), "d.jpg");
        const QPoint at = pointOf(trashed);
        // The event carries the point twice, relative to the viewport and on the screen; the first
        // finds the row, the second is the global position a menu is placed by.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree().viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree().viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // An empty menu yields a null pointer here instead of an access out of range, and the
        // assertion below reports it.
        QAction *restore = menu->actions().value(0);
        ASSERT_NE(restore, nullptr);
        ASSERT_EQ(restore->text(), "Restore Image");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(restore).center());
        // The restored image belongs to no user group, so it counts in "All Images" and
        // "Ungrouped" again, as it did before the Trash.
        expectLabels({"All Images (4)", "Selects (2)", "Ungrouped (2)", "Ordered Images (0)", "Trash"});
    }
}

// The road's drops as the photographer makes them: cells clicked on the light table, the selection
// dragged down the column onto a group's node; after each drop the counts, and the column's pixels
// on the screen against a fresh drawing of its rows.
TEST_F(ImageFilingInMainWindowTest, UngroupedOnTheScreenFollowsEveryDropOfASelection)
{
    // Five more images beside a.jpg make six, enough for the steps below to use up "Ungrouped" one
    // drop at a time.
    for (const char *name : {"b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(), QString::fromLatin1(name),
                                                 QStringLiteral("/photos/") + QString::fromLatin1(name), 5,
                                                 m_project.get());
        image->setImageID(QStringLiteral("id-") + QString::fromLatin1(name));
        m_project->addImage(image);
    }
    // One group comes from the column's button and the other straight from the project, so both
    // ways of adding a group feed the same tree.
    test::ScriptedUser::current().answer("Group Name?", test::ScriptedUser::Reply{0, false, "Selects"});
    test::clickButton(&filing(), "Add Group");
    m_project->addGroup(QStringLiteral("Prints"));
    ASSERT_TRUE(test::waitUntil([this] { return groupNode("Ungrouped (6)").isValid(); }));
    LightTablePanel *panel = ImageMain::getLightTablePanel();
    LightTable &table = *panel->getLightTable();
    ASSERT_TRUE(test::waitUntil([&] { return table.getImages().size() == 6u; }));

    // Gives the centre of the image's cell in the table's viewport. An image that is not shown is
    // reported as a failure and yields the point 0, 0.
    const auto cellOf = [&](const QString &name) {
        const int columns = table.getColumnCount();
        for (std::size_t index = 0; index < table.getImages().size(); ++index) {
            if (table.getImages()[index]->getName() == name) {
                const int at = int(index);
                return table.visualRect(table.model()->index(at / columns, at % columns)).center();
            }
        }
        ADD_FAILURE() << "the grid shows no " << name.toStdString();
        return QPoint();
    };
    // The plain click replaces any earlier selection and the Control clicks add to it. The count
    // at the end catches a click that missed its cell or switched one off.
    const auto select = [&](const QStringList &names) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellOf(names.first()));
        for (const QString &name : names.mid(1))
            QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, cellOf(name));
        ASSERT_EQ(int(table.getSelectedImages().size()), names.size());
    };
    // The pointer enters the column at its top and travels down to the node.
    const auto dropOnto = [&](const QString &label, const QMimeData &dragged, Qt::KeyboardModifiers modifiers) {
        const QModelIndex target = groupNode(label);
        ASSERT_TRUE(target.isValid()) << label.toStdString();
        const QPoint onto = pointOf(target);
        // Moves in steps of 5 pixels from y = 2 and then exactly onto the node: for a node at y =
        // 52 the moves are 2, 7 and so on to 47, then 52. The rows passed on the way thus see the
        // drag too, and must not keep a trace of it.
        for (int y = 2; y < onto.y(); y += 5)
            test::dragMoveTo(tree().viewport(), QPoint(onto.x(), y), &dragged, modifiers);
        test::dragMoveTo(tree().viewport(), onto, &dragged, modifiers);
        test::dropAt(tree().viewport(), onto, &dragged, modifiers);
    };
    // The drag starts at the first selected image's cell but carries the selection as a whole. The
    // transfer is owned here and outlives the drop, which only borrows it.
    const auto dragSelectionOnto = [&](const QString &label, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const std::unique_ptr<ImageArrayTransfer> dragged
            = LightTableDnD::handleDragRecgonized(table, cellOf(table.getSelectedImages().front()->getName()));
        ASSERT_NE(dragged, nullptr);
        dropOnto(label, *dragged, modifiers);
        table.setDragging(false);
    };
    // Compares what is on the screen with a new rendering of the viewport. Both are brought to the
    // same pixel format, as images of different formats would not compare equal; a row left
    // unpainted after a change shows up as a difference.
    const auto screenShowsTheRows = [&] {
        QWidget *viewport = tree().viewport();
        const QPoint at = viewport->mapTo(&window(), QPoint(0, 0));
        const QImage shown = window()
                                 .screen()
                                 ->grabWindow(window().winId(), at.x(), at.y(), viewport->width(), viewport->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        return shown == viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Checks one state in three places: the labels of the tree, the project's own list of
    // ungrouped images and the pixels on the screen. The labels come first because waiting for
    // them gives the tree time to catch up.
    const auto expectCounts = [&](int selects, int prints, int ungrouped) {
        const QStringList labels{QStringLiteral("Selects (%1)").arg(selects), QStringLiteral("Prints (%1)").arg(prints),
                                 QStringLiteral("Ungrouped (%1)").arg(ungrouped)};
        EXPECT_TRUE(test::waitUntil([&] {
            return std::all_of(labels.begin(), labels.end(), [&](const QString &label) { return groupNode(label).isValid(); });
        })) << labels.join(", ").toStdString();
        EXPECT_EQ(m_project->getUngroupedImageGroup().getImageList().size(), qsizetype(ungrouped));
        EXPECT_TRUE(test::waitUntil(screenShowsTheRows)) << "the screen shows the tree's present rows";
    };

    {
        SCOPED_TRACE("one image");
        select({"a.jpg"});
        dragSelectionOnto("Selects");
        expectCounts(1, 0, 5);
    }
    {
        SCOPED_TRACE("two more, Control held");
        select({"b.jpg", "c.jpg"});
        dragSelectionOnto("Selects", Qt::ControlModifier);
        expectCounts(3, 0, 3);
    }
    {
        // a.jpg is already in "Selects" and must not be counted twice, so two dropped images raise
        // the group only from 3 to 4, and "Ungrouped" loses just d.jpg.
        SCOPED_TRACE("one already there and one new, the nodes open");
        tree().expand(groupNode("Selects"));
        tree().expand(groupNode("Ungrouped"));
        select({"a.jpg", "d.jpg"});
        dragSelectionOnto("Selects");
        expectCounts(4, 0, 2);
    }
    {
        // "Ungrouped" is made up of what no group holds, so a drop onto it changes no count.
        SCOPED_TRACE("onto Ungrouped");
        select({"e.jpg"});
        dragSelectionOnto("Ungrouped");
        expectCounts(4, 0, 2);
    }
    {
        // Closing and opening the project's node lays the rows out again, and the drop after it
        // must still find the right node and repaint it.
        SCOPED_TRACE("the project's node closed and opened again");
        tree().collapse(model().projectIndex());
        tree().expand(model().projectIndex());
        select({"e.jpg"});
        dragSelectionOnto("Prints");
        expectCounts(4, 1, 1);
    }
    {
        // The image stays in "Selects" and joins "Prints" as well, so only the second count rises,
        // and "Ungrouped" keeps its one image, f.jpg.
        SCOPED_TRACE("an image dragged out of a group's node onto another group");
        const QModelIndex selects = groupNode("Selects");
        tree().expand(selects);
        const std::unique_ptr<ImageArrayTransfer> dragged
            = filing().handleDragRecgonized(model().index(0, 0, selects));
        ASSERT_NE(dragged, nullptr);
        dropOnto("Prints", *dragged, Qt::NoModifier);
        filing().dragEnded();
        expectCounts(4, 2, 1);
    }
    {
        SCOPED_TRACE("the light table showing Ungrouped");
        OvComboBox *chooser = panel->getGroupComboBox();
        const ImageGroup *ungrouped = &m_project->getUngroupedImageGroup();
        int ungroupedAt = -1;
        // The chooser's entry is found by the group it stands for and not by its text, so the
        // count in a label plays no part.
        for (int at = 0; at < chooser->count(); ++at) {
            if (ProjectGroupWidgets::groupAt(*chooser, at) == ungrouped)
                ungroupedAt = at;
        }
        ASSERT_GE(ungroupedAt, 0);
        chooser->setFocus();
        // Home goes to the first entry, so the number of Down presses equals the entry's index
        // wherever the chooser stood before.
        QTest::keyClick(chooser, Qt::Key_Home);
        for (int step = 0; step < ungroupedAt; ++step)
            QTest::keyClick(chooser, Qt::Key_Down);
        ASSERT_EQ(panel->getCurrentGroup(), ungrouped);
        ASSERT_TRUE(test::waitUntil([&] { return table.getImages().size() == 1u; }));
        select({"f.jpg"});
        dragSelectionOnto("Selects");
        // f.jpg was the last image without a group. Once filed it leaves "Ungrouped" at 0, and the
        // light table, still showing that group, must become empty.
        expectCounts(5, 2, 0);
        EXPECT_TRUE(test::waitUntil([&] { return table.getImages().empty(); }));
    }
}

} // namespace
} // namespace orvella
