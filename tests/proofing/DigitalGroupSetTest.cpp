/*
 * Checks DigitalGroupSet, a collection of image groups, together with the item model through which
 * views see it. Groups are added and removed on the set, and a signal spy counts the model resets
 * that follow. The model is also read as a tree with the project as root, groups as rows and
 * images below them. The fixture supplies a project in a temporary home and builds groups with
 * images in it.
 */
#include "proofing/DigitalGroupSet.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class DigitalGroupSetTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_project = std::make_unique<ImageProject>(m_folder);
    }

    // The image holds a plain pointer to m_project, so the project has to outlive it. The id is
    // derived from the name, so names must differ within a test.
    std::shared_ptr<ImageData> makeImage(const QString &name)
    {
        auto image = std::make_shared<ImageData>(m_folder, name, QString(), 1, m_project.get());
        image->setImageID(QStringLiteral("id-") + name);
        m_project->addImage(image, false);
        return image;
    }

    std::shared_ptr<ImageGroup> makeGroup(const QString &name, const QStringList &images)
    {
        auto group = std::make_shared<ImageGroup>(name, m_project.get());
        // The group name is put in front, so image a of group Two becomes Two-a and cannot clash
        // with an a in another group.
        for (const QString &image : images)
            group->addImage(makeImage(name + QLatin1Char('-') + image));
        return group;
    }

    QString m_folder;
    std::unique_ptr<ImageProject> m_project;
};

TEST_F(DigitalGroupSetTest, HoldsEachGroupOnceAndTellsTheViewsOfEveryChange)
{
    const std::shared_ptr<ImageGroup> first = makeGroup(QStringLiteral("First"), {QStringLiteral("a")});
    const std::shared_ptr<ImageGroup> twin = makeGroup(QStringLiteral("First"), {});
    DigitalGroupSet set(m_project.get());
    // The spy is connected before the first change, so its counts include each reset from here on.
    QSignalSpy resets(&set.getModel(), &QAbstractItemModel::modelReset);

    EXPECT_TRUE(set.addGroup(first));
    EXPECT_FALSE(set.addGroup(first));
    // One reset for two calls: the refused second add must not disturb the views.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(set.addGroup(twin));
    EXPECT_EQ(set.size(), 2);
    // Both groups are called First and both are held, since identity decides, not the name. A
    // search by name gives the one added last, and the earlier one is found again once that is
    // removed.
    EXPECT_EQ(set.getGroup(QStringLiteral("First")), twin);
    EXPECT_EQ(set.getGroup(QStringLiteral("None")), nullptr);

    EXPECT_TRUE(set.rmvGroup(twin));
    EXPECT_FALSE(set.rmvGroup(twin));
    // Two successful adds and one successful removal make three; the refused calls add none.
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(set.getGroup(QStringLiteral("First")), first);
}

TEST_F(DigitalGroupSetTest, TheModelListsTheGroupsAndShowsTheirImagesAsATree)
{
    const std::shared_ptr<ImageGroup> two
        = makeGroup(QStringLiteral("Two"), {QStringLiteral("a"), QStringLiteral("b")});
    const std::shared_ptr<ImageGroup> empty = makeGroup(QStringLiteral("Empty"), {});
    const DigitalGroupSet set(m_project.get(), {two, empty});
    DigitalGroupSet::GroupListModel &model = const_cast<DigitalGroupSet &>(set).getModel();

    EXPECT_EQ(model.getSize(), 2);
    EXPECT_EQ(model.getElementAt(0), two);
    EXPECT_EQ(model.getElementAt(1), empty);
    // An index past either end gives null rather than failing.
    EXPECT_EQ(model.getElementAt(2), nullptr);
    EXPECT_EQ(model.getElementAt(-1), nullptr);
    EXPECT_EQ(model.getRoot(), m_project.get());

    const QModelIndex root;
    EXPECT_EQ(model.rowCount(root), 2);
    const QModelIndex twoRow = model.index(0, 0, root);
    EXPECT_EQ(model.data(twoRow).toString(), QStringLiteral("Two"));
    EXPECT_EQ(model.rowCount(twoRow), 2);
    const QModelIndex secondImage = model.index(1, 0, twoRow);
    EXPECT_EQ(model.data(secondImage).toString(), QStringLiteral("Two-b"));
    EXPECT_EQ(model.parent(secondImage), twoRow);
    EXPECT_EQ(model.rowCount(secondImage), 0);
    EXPECT_FALSE(model.index(2, 0, twoRow).isValid());

    EXPECT_TRUE(model.isLeaf(secondImage));
    // Being a leaf depends on having children, not on the level: a group without images is a leaf,
    // and so is the root of an empty set, as checked below.
    EXPECT_TRUE(model.isLeaf(model.index(1, 0, root)));
    EXPECT_FALSE(model.isLeaf(twoRow));
    EXPECT_FALSE(model.isLeaf(root));
    EXPECT_TRUE(DigitalGroupSet(m_project.get()).getModel().isLeaf(root));

    const std::vector<std::shared_ptr<ImageData>> images = two->getImageDataList();
    EXPECT_EQ(model.getIndexOfChild(*two, *images[1]), 1);
    const std::shared_ptr<ImageData> stranger = makeImage(QStringLiteral("stranger"));
    // An image that is not in the group also gives 0, the same as the first child, so a result of
    // 0 does not prove membership.
    EXPECT_EQ(model.getIndexOfChild(*two, *stranger), 0);
}

TEST_F(DigitalGroupSetTest, AnEditOfTheTreeChangesNothing)
{
    const std::shared_ptr<ImageGroup> group = makeGroup(QStringLiteral("Group"), {QStringLiteral("a")});
    DigitalGroupSet set(m_project.get(), {group});
    DigitalGroupSet::GroupListModel &model = set.getModel();
    // The capture has to exist before setData() is called, or the message would be missed.
    const test::LogCapture log;
    // The edit is refused and the group keeps its name; the log line with the old and the new name
    // is the one trace it leaves.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("Renamed")));
    EXPECT_EQ(group->getGroupName(), QStringLiteral("Group"));
    EXPECT_NE(log.text().find("*** valueForPathChanged : Group --> Renamed"), std::string::npos)
        << log.text();
}

} // namespace
} // namespace orvella
