/*
 * Tests the project column on its own, without a main window, on a small project with one user
 * group and one image in the Trash. The fixture makes the project first and builds the column on
 * first use, so a test can change the project or the settings before the tree exists. The tests
 * read the tree's labels and rows, send drag, drop and menu events to its viewport, and compare
 * the result with the project's groups. The column refers to the project, so it is always released
 * before the project is replaced or torn down.
 */
#include "project/ui/ImageFiling.h"

#include "base/settings/ProjectionPreferences.h"
#include "framework/GuiThreadCheck.h"
#include "lighttable/ImageArrayTransfer.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "project/ui/ImageFiling_internal.h"

#include "project/ui/GroupTestProject.h"
#include "support/DragEvents.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// Counts the changes a group tells of.
class FilingChangeCounter : public ImageGroupListener
{
public:
    // Only the number of calls is kept; a test uses it to show that a refused drop caused no
    // change notice at all.
    void groupChanged(ImageGroup &) override { ++changes; }
    int changes = 0;
};

// Images a.jpg to d.jpg; "Kids" holds a.jpg; d.jpg lies in the Trash.
class ImageFilingTest : public test::GroupTestProject
{
protected:
    void SetUp() override
    {
        GroupTestProject::SetUp();
        const QString component = pathInHome(QStringLiteral("Projection"));
        // The directory must exist: with it as install path the ranking groups appear in the tree,
        // and with a path that is missing they are left out.
        ASSERT_TRUE(QDir().mkpath(component));
        ProjectionPreferences::setInstallPath(component);
        prepare();
    }

    // A fresh project and no column yet.
    void prepare()
    {
        // An old column still points to the old project, so it goes first. The next call of
        // filing() then builds one for the new project.
        m_filing.reset();
        makeProject({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
        userGroup("Kids", {"a.jpg"});
        // From here on d.jpg is counted in the Trash only, which is why the tests start with three
        // images in "All Images" and not four.
        project().getTrash().addImageNoAlbumOrOrderChecks(image("d.jpg"));
    }

    void TearDown() override
    {
        // The base class takes the project down, so the column has to be gone before that.
        m_filing.reset();
        GroupTestProject::TearDown();
    }

    // The column of the test's project, shown 200 x 600.
    ImageFiling &filing()
    {
        // Built on the first call and reused until prepare() or TearDown() drops it. The fixed
        // size and the show() give the rows real positions, which the mouse and drag events need.
        if (!m_filing) {
            m_filing = std::make_unique<ImageFiling>(nullptr);
            m_filing->setProject(&project());
            m_filing->resize(200, 600);
            m_filing->show();
        }
        return *m_filing;
    }
    QTreeView &tree() { return *filing().getTree(); }
    ImageFiling::MyTreeModel &model() { return *filing().getModel(); }

    std::shared_ptr<ImageData> image(const QString &name) const { return images({name}).front(); }

    void addComposite(const QString &name)
    {
        auto composite
            = std::make_shared<ImageData>(project().getProjectDir(), name, "/photos/" + name, 5, &project());
        composite->setImageID("id-" + name);
        // The mark is set before the image joins the project, so the project receives it as a
        // composite from the start.
        composite->setIsCompositeImage(true);
        project().addImage(composite);
    }

    // The labels of the project's children.
    QStringList groupLabels()
    {
        QStringList labels;
        const QModelIndex root = model().projectIndex();
        for (int row = 0; row < model().rowCount(root); ++row)
            labels << model().index(row, 0, root).data().toString();
        return labels;
    }
    // The group node whose label begins with the text, expanded; or the image node of that name
    // below it.
    QModelIndex node(const QString &groupLabel, const QString &imageName = QString())
    {
        const QModelIndex root = model().projectIndex();
        for (int row = 0; row < model().rowCount(root); ++row) {
            const QModelIndex group = model().index(row, 0, root);
            if (!group.data().toString().startsWith(groupLabel))
                continue;
            // A null image name asks for the group itself. Otherwise the group is expanded as a
            // side effect, so that the image's row gets a position for pointOf(). If nothing fits,
            // the test is failed and an invalid index returned.
            if (imageName.isNull())
                return group;
            tree().expand(group);
            for (int child = 0; child < model().rowCount(group); ++child) {
                if (model().index(child, 0, group).data().toString() == imageName)
                    return model().index(child, 0, group);
            }
        }
        ADD_FAILURE() << "no node " << groupLabel.toStdString() << " " << imageName.toStdString();
        return QModelIndex();
    }
    QPoint pointOf(const QModelIndex &index) { return tree().visualRect(index).center(); }

    // The group must exist, as the pointer is dereferenced without a check.
    ImageGroup &group(const QString &name) const { return *project().getGroupObjectByName(name); }
    ImageGroup &ranking(int index) const { return *project().getRankedImageGroups().at(index); }

    std::unique_ptr<ImageFiling> m_filing;
};

TEST_F(ImageFilingTest, TheTreeListsTheGroupsInOrderWithTheirImageCounts)
{
    EXPECT_EQ(model().index(0, 0).data().toString(), "Grouping") << "the project node";
    EXPECT_TRUE(tree().isExpanded(model().projectIndex()));
    // Of four images d.jpg is in the Trash, which leaves 3. Nobody has ranked them, so all three
    // count as "Maybe"; a.jpg is in "Kids", and b.jpg and c.jpg are ungrouped.
    EXPECT_EQ(groupLabels(),
              QStringList({"All Images (3)",
                           "Ranking - Yes (0)",
                           "Ranking - No (0)",
                           "Ranking - Maybe (3)",
                           "Kids (1)",
                           "Ungrouped (2)",
                           "Ordered Images (0)",
                           "Trash"}));
    EXPECT_EQ(model().rowCount(node("Trash")), 1);
    EXPECT_EQ(node("Trash", "d.jpg").data().toString(), "d.jpg");
    EXPECT_EQ(model().rowCount(node("Ungrouped")), 2);

    // A composite shows Composite Images before the Trash; a new group and a change of one follow.
    addComposite("e.jpg");
    project().addGroup(QStringLiteral("Party"));
    // Now "Kids" holds a.jpg, b.jpg and c.jpg, so the composite e.jpg alone is ungrouped. It also
    // lifts "All Images" and "Ranking - Maybe" from 3 to 4.
    group("Kids").addImages(images({"b.jpg", "c.jpg"}));
    EXPECT_TRUE(test::waitUntil([this] { return groupLabels().contains("Composite Images (1)"); }));
    EXPECT_EQ(groupLabels(),
              QStringList({"All Images (4)",
                           "Ranking - Yes (0)",
                           "Ranking - No (0)",
                           "Ranking - Maybe (4)",
                           "Kids (3)",
                           "Party (0)",
                           "Ungrouped (1)",
                           "Ordered Images (0)",
                           "Composite Images (1)",
                           "Trash"}));
    EXPECT_TRUE(tree().isExpanded(model().projectIndex())) << "a rebuilt tree still shows the groups";
}

TEST_F(ImageFilingTest, WithoutProjectionSalesTheRankingGroupsAreLeftOut)
{
    // The state is reset and the path changed before groupLabels() builds the column, so the tree
    // is made under the new setting. The reset comes first and the project is entered again last.
    AppState::resetForTests();
    ProjectionPreferences::setInstallPath(pathInHome(QStringLiteral("missing")));
    AppState::setProject(&project());
    EXPECT_EQ(groupLabels(),
              QStringList({"All Images (3)", "Kids (1)", "Ungrouped (2)", "Ordered Images (0)", "Trash"}));
}

TEST_F(ImageFilingTest, ChangesMadeOnWorkersReachTheTreeOnTheGuiThread)
{
    // Called for its effect: the column is built here, on the test's own thread and before the
    // workers start, so that their changes reach a tree that already exists.
    model();
    // Earlier calls may have left the counter above zero, so only its growth during this test
    // counts.
    const int wrongThreadCalls = GuiThreadCheck::violationCount();
    std::vector<std::unique_ptr<test::Worker>> workers;
    for (const char *name : {"b.jpg", "c.jpg"})
        workers.push_back(std::make_unique<test::Worker>(
            [this, name] { group("Kids").addImages({image(QString::fromLatin1(name))}); }));
    for (const auto &worker : workers)
        worker->join();
    // The two workers may finish in either order. Only the end state is checked, one image from
    // the start and two added, once the tree has caught up.
    EXPECT_TRUE(test::waitUntil([this] { return groupLabels().contains("Kids (3)"); }));
    EXPECT_EQ(model().rowCount(node("Kids")), 3);
    EXPECT_EQ(GuiThreadCheck::violationCount(), wrongThreadCalls)
        << "the tree was touched off the GUI thread";
}

TEST_F(ImageFilingTest, DroppedImagesAreFiledIntoTheGroupUnderThePointer)
{
    // One row of the table: where the drag comes from, where it is dropped, whether the target
    // lights up on the way, and a check of the project afterwards. A name that ends in "nothing"
    // also demands that "All Images" sends no change notice.
    struct Case
    {
        const char *name;
        QString fromGroup; // a tree node to drag from; null: the drag comes from elsewhere
        QString imageName;
        QString onto;      // label start of the node dropped on
        QString ontoImage; // an image node below it, or null for the group node
        bool highlighted;  // while the drag is over it
        std::function<void()> expect;
    };
    const std::vector<Case> cases{
        {"onto a user group",
         QString(),
         "b.jpg",
         "Kids",
         QString(),
         true,
         [this] {
             EXPECT_TRUE(group("Kids").contains(image("b.jpg")));
         }},
        {"onto an image of a user group: into that group",
         QString(),
         "c.jpg",
         "Kids",
         "a.jpg",
         true,
         [this] {
             // A drop on an image's row counts as a drop on the group that holds it, so a.jpg is
             // only the place the pointer is over.
             EXPECT_TRUE(group("Kids").contains(image("c.jpg")));
         }},
        {"onto Yes while in Maybe: moved",
         QString(),
         "b.jpg",
         "Ranking - Yes",
         QString(),
         true,
         [this] {
             // An image has one rank at a time, so joining "Yes" must also take it out of "Maybe".
             EXPECT_TRUE(ranking(RankedImageGroup::YES).contains(image("b.jpg")));
             EXPECT_FALSE(ranking(RankedImageGroup::MAYBE).contains(image("b.jpg")));
         }},
        {"from the Trash onto a user group: restored and filed",
         "Trash",
         "d.jpg",
         "Kids",
         QString(),
         false,
         [this] {
             // Filing an image from the Trash must restore it too: it is back in "All Images", has
             // left the Trash and no longer carries the Trash mark. The target is expected not to
             // light up in this case, although the drop works.
             EXPECT_TRUE(group("Kids").contains(image("d.jpg")));
             EXPECT_TRUE(project().getAllGroup().contains(image("d.jpg")));
             EXPECT_FALSE(project().getTrash().contains(image("d.jpg")));
             EXPECT_FALSE(image("d.jpg")->isTrash());
         }},
        {"onto Ungrouped: nothing",
         "Kids",
         "a.jpg",
         "Ungrouped",
         QString(),
         false,
         [this] {
             EXPECT_TRUE(group("Kids").contains(image("a.jpg")));
         }},
        {"onto Ordered Images: nothing",
         QString(),
         "b.jpg",
         "Ordered Images",
         QString(),
         false,
         [this] {
             EXPECT_TRUE(project().getOrderedImagesGroup()->getImageList().isEmpty());
         }},
        {"onto Composite Images: nothing",
         QString(),
         "b.jpg",
         "Composite Images",
         QString(),
         false,
         [this] {
             // The group holds just the composite added before each case, so b.jpg must not have
             // joined it.
             EXPECT_EQ(names(project().getCompositeImagesGroup()->getImageDataList()), QStringList{"e.jpg"});
         }},
        {"from the Trash onto the Trash: nothing",
         "Trash",
         "d.jpg",
         "Trash",
         QString(),
         false,
         [this] {
             EXPECT_TRUE(project().getTrash().contains(image("d.jpg")));
             EXPECT_FALSE(project().getAllGroup().contains(image("d.jpg")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh project and no column, because the drops before it
        // changed the groups.
        prepare();
        // "Composite Images" is listed only when there is a composite, and one of the cases needs
        // that node as its target.
        addComposite("e.jpg");
        FilingChangeCounter allImages;
        project().getAllGroup().addListener(&allImages);
        std::unique_ptr<ImageArrayTransfer> transfer;
        if (c.fromGroup.isNull()) {
            transfer
                = std::make_unique<ImageArrayTransfer>(ImageArrayTransfer::ImageList{image(c.imageName)});
        } else {
            // A drag out of the tree goes through the column's own start of a drag, which lets it
            // know the source. The other cases hand in a transfer made outside.
            transfer = filing().handleDragRecgonized(node(c.fromGroup, c.imageName));
            ASSERT_NE(transfer, nullptr);
        }
        EXPECT_EQ(transfer->elements(), QStringList{"id-" + c.imageName});
        // Naming an image makes node() expand its group, so the target row is laid out before its
        // position is taken.
        const QModelIndex target = c.ontoImage.isNull() ? node(c.onto) : node(c.onto, c.ontoImage);
        ASSERT_TRUE(target.isValid());

        // The move is expected to be accepted in every case, also where the drop will change
        // nothing; the highlight is what tells the cases apart.
        EXPECT_TRUE(test::dragMoveTo(tree().viewport(), pointOf(target), transfer.get()));
        // The highlight is always looked for on the group's node, even with the pointer over an
        // image below it. The next check rules out that some other row is lit instead.
        EXPECT_EQ(tree().selectionModel()->isSelected(node(c.onto)), c.highlighted);
        EXPECT_EQ(tree().selectionModel()->hasSelection(), c.highlighted);
        test::dropAt(tree().viewport(), pointOf(target), transfer.get());
        // Ends the drag on the column's side, which a drag started in the tree would otherwise
        // leave open.
        filing().dragEnded();
        EXPECT_FALSE(tree().selectionModel()->hasSelection()) << "a drop clears the selection";
        c.expect();
        if (QLatin1String(c.name).endsWith(QLatin1String("nothing"))) {
            EXPECT_EQ(allImages.changes, 0);
        }
        // The listener lives in this round of the loop only, so the group must forget it before
        // the round ends.
        project().getAllGroup().removeListener(&allImages);
    }
}

TEST_F(ImageFilingTest, UngroupedCountsAfterEveryDropAndAGroupNameShowsItsAmpersand)
{
    // Replaces the project from the set-up before any column exists. This one has an empty Trash
    // and no "Kids", so all four images start as ungrouped.
    makeProject({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    userGroup("Album & Prints", {});
    EXPECT_TRUE(test::waitUntil([this] { return groupLabels().contains("Ungrouped (4)"); }))
        << groupLabels().join(", ").toStdString();
    int filed = 0;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        SCOPED_TRACE(name);
        ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(QString::fromLatin1(name))});
        // Looked up again in every round, as the drop before it changed the tree's content.
        const QModelIndex target = node("Album & Prints");
        ASSERT_TRUE(target.isValid());
        EXPECT_TRUE(test::dragMoveTo(tree().viewport(), pointOf(target), &transfer));
        test::dropAt(tree().viewport(), pointOf(target), &transfer);
        filing().dragEnded();
        ++filed;
        // The ampersand must come out as a plain single character in the label. The counts go from
        // 1 and 3 after the first drop to 3 and 1 after the last.
        const QString group = QStringLiteral("Album & Prints (%1)").arg(filed);
        const QString ungrouped = QStringLiteral("Ungrouped (%1)").arg(4 - filed);
        EXPECT_TRUE(test::waitUntil([&] {
            return groupLabels().contains(group) && groupLabels().contains(ungrouped);
        })) << groupLabels().join(", ").toStdString();
    }
}

TEST_F(ImageFilingTest, OnlyImageNodesStartADrag)
{
    // The project's node and a group's node give no transfer, so a null result is the normal
    // answer for rows that cannot be dragged.
    EXPECT_EQ(filing().handleDragRecgonized(model().projectIndex()), nullptr);
    EXPECT_EQ(filing().handleDragRecgonized(node("Kids")), nullptr);
    const std::unique_ptr<ImageArrayTransfer> transfer = filing().handleDragRecgonized(node("Kids", "a.jpg"));
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->kind(), ImageArrayTransfer::IMAGE_LIST);
}

TEST_F(ImageFilingTest, TheTrashsMenuRestoresAndDeletesItsImages)
{
    // The person's right click on a node; the menu's item chosen by a click.
    auto chooseFromMenu = [this](const QModelIndex &index, const QString &item) {
        const QPoint at = pointOf(index);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree().viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree().viewport(), &event);
        // No open popup means the node has no menu, which is reported as an empty list and is a
        // valid result for the caller.
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return QStringList();
        QStringList texts;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            texts << action->text();
            if (action->text() == item)
                chosen = action;
        }
        // A click on the item closes the menu. Without a match it is closed by hand, since a menu
        // left open would still be the active popup on the next call.
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
        else
            menu->close();
        return texts;
    };

    // The menu texts are returned whether or not an item is chosen, so these calls check the offer
    // alone and change nothing.
    EXPECT_EQ(chooseFromMenu(node("Kids", "a.jpg"), QString()), QStringList()) << "no menu outside the Trash";
    EXPECT_EQ(chooseFromMenu(node("Kids"), QString()),
              QStringList({"Export Images", "Update Thumbnails From Originals"}));
    EXPECT_EQ(
        chooseFromMenu(node("Trash"), QString()),
        QStringList(
            {"Restore All Images", "Empty Trash", "Export Images", "Update Thumbnails From Originals"}));

    EXPECT_EQ(chooseFromMenu(node("Trash", "d.jpg"), "Restore Image"),
              QStringList({"Restore Image", "Delete Image"}));
    EXPECT_TRUE(project().getAllGroup().contains(image("d.jpg")));
    EXPECT_TRUE(test::waitUntil([this] { return groupLabels().contains("All Images (4)"); }));
    // With d.jpg restored the Trash is empty, and the two items that act on its whole content are
    // gone, while the two general ones stay.
    EXPECT_EQ(chooseFromMenu(node("Trash"), QString()),
              QStringList({"Export Images", "Update Thumbnails From Originals"}))
        << "nothing to restore or empty";

    project().getTrash().addImageNoAlbumOrOrderChecks(image("c.jpg"));
    // The image is put in the Trash behind the column's back, so its row must appear before it can
    // be clicked. The node is looked up on every poll, which keeps working if the tree is rebuilt
    // meanwhile.
    ASSERT_TRUE(test::waitUntil([this] { return model().rowCount(node("Trash")) == 1; }));
    chooseFromMenu(node("Trash", "c.jpg"), "Delete Image");
    // Being out of the Trash is not enough, as a restored image would be too; the project must no
    // longer know the id.
    EXPECT_TRUE(test::waitUntil([this] { return project().getImageData("id-c.jpg") == nullptr; }))
        << "deleted for good on a worker, after the question";
    EXPECT_TRUE(test::waitUntil([this] { return model().rowCount(node("Trash")) == 0; }));

    for (const char *name : {"a.jpg", "b.jpg"})
        project().getTrash().addImageNoAlbumOrOrderChecks(image(QString::fromLatin1(name)));
    // c.jpg is deleted and d.jpg was restored, so the Trash now holds just a.jpg and b.jpg.
    ASSERT_TRUE(test::waitUntil([this] { return model().rowCount(node("Trash")) == 2; }));
    chooseFromMenu(node("Trash"), "Restore All Images");
    // The project is checked at once, but the label is waited for. a.jpg, b.jpg and d.jpg are
    // left, hence 3 images and not the 4 of the start.
    EXPECT_TRUE(project().getTrash().getImageList().isEmpty());
    EXPECT_TRUE(test::waitUntil([this] { return groupLabels().contains("All Images (3)"); }));
    EXPECT_EQ(model().rowCount(node("Trash")), 0);
}

} // namespace
} // namespace orvella
