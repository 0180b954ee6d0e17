#include "project/ui/ImageFiling.h"

#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTablePanel.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ImageFiling_internal.h"
#include "shell/ImageMainToolbar.h"

#include "shell/MainWindowFixture.h"
#include "support/DragEvents.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The column as the photographer reaches it: a project opened in the main window, the column shown
// from the Quick Tools palette.
class ImageFilingInMainWindowTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        m_project = newProject(QStringLiteral("Wedding"));
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), "a.jpg", "/photos/a.jpg", 5, m_project.get());
        image->setImageID("id-a.jpg");
        m_project->addImage(image);
        ASSERT_TRUE(openOnWorker(m_project).isNull());

        ImageMainToolbar *palette = window().getQuickTools();
        ASSERT_NE(palette, nullptr);
        test::click(palette->filingToggle());
        ASSERT_TRUE(test::waitUntil([this] { return filing().width() == 200; }));
    }

    ImageFiling &filing() const { return *window().getImageFiling(); }
    QTreeView &tree() const { return *filing().getTree(); }
    ImageFiling::MyTreeModel &model() const { return *filing().getModel(); }
    // The group node whose label begins with the text.
    QModelIndex groupNode(const QString &label) const
    {
        const QModelIndex root = model().projectIndex();
        for (int row = 0; row < model().rowCount(root); ++row) {
            if (model().index(row, 0, root).data().toString().startsWith(label))
                return model().index(row, 0, root);
        }
        return QModelIndex();
    }
    QPoint pointOf(const QModelIndex &index) const { return tree().visualRect(index).center(); }

    std::shared_ptr<ImageProject> m_project;
};

TEST_F(ImageFilingInMainWindowTest, TheToggleShowsTheOpenProjectsGroupsAndAddGroupAddsOne)
{
    EXPECT_TRUE(window().getFilingItem()->isChecked()) << "the View menu follows the palette";
    EXPECT_EQ(filing().project(), m_project.get());
    EXPECT_EQ(model().index(0, 0).data().toString(), "Wedding");
    EXPECT_TRUE(groupNode("All Images (1)").isValid());

    test::ScriptedUser::current().answer("Group Name?", test::ScriptedUser::Reply{0, false, "Kids"});
    test::clickButton(&filing(), "Add Group");
    EXPECT_TRUE(test::waitUntil([this] { return groupNode("Kids (0)").isValid(); }));

    test::click(window().getQuickTools()->filingToggle());
    EXPECT_TRUE(test::waitUntil([this] { return filing().width() == 0; }));
    EXPECT_FALSE(window().getFilingItem()->isChecked());
}

TEST_F(ImageFilingInMainWindowTest, ADoubleClickedImageOpensInTheEditor)
{
    const QModelIndex all = groupNode("All Images");
    tree().expand(all);
    const QModelIndex image = model().index(0, 0, all);
    ASSERT_EQ(image.data().toString(), "a.jpg");
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(image));
    ASSERT_NE(ImageMain::getImageEditor(), nullptr);
    EXPECT_TRUE(test::waitUntil([] {
        return ImageMain::getImageEditor()->getImageData()
               && ImageMain::getImageEditor()->getImageData()->getName() == "a.jpg";
    }));
}

TEST_F(ImageFilingInMainWindowTest, APressOnAGroupShowsItOnTheLightTable)
{
    m_project->addGroup(QStringLiteral("Kids"));
    ASSERT_TRUE(test::waitUntil([this] { return groupNode("Kids").isValid(); }));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(groupNode("Kids")));
    ImageGroup *kids = m_project->getGroupObjectByName("Kids");
    EXPECT_EQ(ImageMain::getLightTablePanel()->getSelectedGroup(), kids);
    EXPECT_EQ(m_project->getCurrentGroup(), kids);
}

TEST_F(ImageFilingInMainWindowTest, UngroupedFollowsEveryDropFromTheLightTable)
{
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
        ImageArrayTransfer transfer(
            ImageArrayTransfer::ImageList{m_project->getImageData(QStringLiteral("id-") + QString::fromLatin1(name))});
        const QModelIndex target = groupNode("Album & Prints");
        ASSERT_TRUE(target.isValid());
        EXPECT_TRUE(test::dragMoveTo(tree().viewport(), pointOf(target), &transfer));
        test::dropAt(tree().viewport(), pointOf(target), &transfer);
        ++filed;
        const QString group = QStringLiteral("Album & Prints (%1)").arg(filed);
        const QString ungrouped = QStringLiteral("Ungrouped (%1)").arg(4 - filed);
        EXPECT_TRUE(test::waitUntil([&] { return groupNode(group).isValid() && groupNode(ungrouped).isValid(); }));
    }
}

} // namespace
} // namespace orvella
