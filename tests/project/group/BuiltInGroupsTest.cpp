/*
 * Checks how a project's built-in groups derive their content from other state: membership in user
 * groups, the composite flag, the trash and the order of All Images. The tests change one group or
 * image of the fixture's new project and read other groups back as name lists, so content and
 * order are compared together. Steps build on each other, since a move or removal stays in force
 * for later assertions. Listeners live on the test's stack while the project lives until
 * tear-down, so they are taken off before a test ends.
 */
#include "project/group/AlbumGroup.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/GroupNameCheck.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include "project/group/GroupProjectFixture.h"

#include <pugixml.hpp>

namespace orvella {
namespace {

using BuiltInGroupsTest = test::GroupProjectTest;

TEST_F(BuiltInGroupsTest, UngroupedHoldsAllImagesThatNoGroupOfTheListHolds)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    const ImagePtr b = addImage(QStringLiteral("b.jpg"));
    const ImagePtr c = addImage(QStringLiteral("c.jpg"));
    UnGroupedImageGroup &ungrouped = m_project->getUngroupedImageGroup();
    EXPECT_EQ(ungrouped.getGroupName(), QStringLiteral("Ungrouped"));
    EXPECT_EQ(names(ungrouped.getImageDataList()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    addUserGroup(QStringLiteral("Family")).addImage(b);
    m_project->getRankedImageGroups().front()->addImage(c); // ranking does not group an image
    EXPECT_EQ(names(ungrouped.getImageDataList()), (QStringList{"a.jpg", "c.jpg"}));
    // The ids come from the fixture, which puts "id-" before the name and turns dots into
    // underscores: a.jpg becomes id-a_jpg.
    EXPECT_EQ(ungrouped.getImageList(), (QStringList{"id-a_jpg", "id-c_jpg"}));

    test::CountingGroupListener listener;
    ungrouped.addListener(&listener);
    // b sits in Family, so neither call can bring it into Ungrouped; one notification per call
    // gives the 2.
    ungrouped.addImage(b);
    ungrouped.addImages({b});
    EXPECT_EQ(listener.count(QStringLiteral("Ungrouped")), 2) << "adding only notifies";
    EXPECT_FALSE(ungrouped.contains(b));

    // Moving in Ungrouped moves in All Images, whose order Ungrouped shows.
    ungrouped.moveImage(c, nullptr, a);
    EXPECT_EQ(names(m_project->getAllGroup().getImageDataList()), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));

    // An image that left All Images stays until it is removed from Ungrouped itself.
    m_project->getAllGroup().remove(a);
    EXPECT_TRUE(ungrouped.contains(a));
    // Taken after the move and the removal from All Images, so whatever those sent does not blur
    // the comparisons below.
    const int told = listener.count(QStringLiteral("Ungrouped"));
    ungrouped.removeImage(a);
    EXPECT_EQ(names(ungrouped.getImageDataList()), QStringList{"c.jpg"});
    EXPECT_EQ(listener.count(QStringLiteral("Ungrouped")), told) << "removing tells nobody";
    ungrouped.updated();
    EXPECT_EQ(listener.count(QStringLiteral("Ungrouped")), told + 1);
    ungrouped.removeListener(&listener);
}

TEST_F(BuiltInGroupsTest, CompositeImagesHoldsTheCompositesNotInTheTrashAndMovesInAllImagesToo)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    const ImagePtr b = addImage(QStringLiteral("b.jpg"));
    const ImagePtr c = addImage(QStringLiteral("c.jpg"));
    CompositeImagesGroup *composites = m_project->getCompositeImagesGroup();
    ASSERT_NE(composites, nullptr);
    EXPECT_TRUE(composites->getImageDataList().empty());

    // The flag is set after the images were added, and the group picks them up without an add call
    // of its own.
    b->setIsCompositeImage(true);
    c->setIsCompositeImage(true);
    EXPECT_EQ(names(composites->getImageDataList()), (QStringList{"b.jpg", "c.jpg"}));
    // With no previous image c goes to the front of All Images as well: a, b, c becomes c, a, b,
    // and not a, c, b.
    composites->moveImage(c, nullptr, b);
    EXPECT_EQ(names(composites->getImageDataList()), (QStringList{"c.jpg", "b.jpg"}));
    EXPECT_EQ(names(m_project->getAllGroup().getImageDataList()), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));

    m_project->getTrash().trashImages({b});
    EXPECT_EQ(names(composites->getImageDataList()), QStringList{"c.jpg"});
    EXPECT_EQ(composites->getImageList(), QStringList{"id-c_jpg"});
}

TEST_F(BuiltInGroupsTest, OrderedImagesIsEmptyWhileNoImageHasOrdersAndMovesInAllImages)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    const ImagePtr b = addImage(QStringLiteral("b.jpg"));
    OrderedImagesGroup *ordered = m_project->getOrderedImagesGroup();
    ASSERT_NE(ordered, nullptr);
    EXPECT_EQ(ordered->getGroupName(), QStringLiteral("Ordered Images"));
    EXPECT_TRUE(ordered->getImageDataList().empty());
    EXPECT_TRUE(ordered->getImageList().isEmpty());

    test::CountingGroupListener listener;
    ordered->addListener(&listener);
    // Setting the order that is already current still counts as a change, so no second order is
    // needed.
    m_project->setCurrentOrder(m_project->getCurrentOrder());
    EXPECT_EQ(listener.count(QStringLiteral("Ordered Images")), 1) << "a change of the current order is told";
    ordered->removeListener(&listener);

    // The ordered group is empty here, yet moving an image it does not hold takes effect in All
    // Images.
    ordered->moveImage(b, nullptr, a);
    EXPECT_EQ(names(m_project->getAllGroup().getImageDataList()), (QStringList{"b.jpg", "a.jpg"}));
}

TEST_F(BuiltInGroupsTest, MutualExclusionsReadFromAGroupFileAreResolvedThroughTheProject)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    ImageGroup &family = addUserGroup(QStringLiteral("Family"));
    family.addImage(a);
    pugi::xml_document document;
    // Family exists in the project and Nobody was never added, so one of the two names finds no
    // group.
    document.load_string(
        "<orvella-group><image-group-name>Friends</image-group-name><image-list/>"
        "<mutex-groups><mutex>Family</mutex><mutex>Nobody</mutex></mutex-groups></orvella-group>");
    auto friends = std::make_shared<ImageGroup>(document, m_project.get());
    // Construction alone sets up no exclusion; the link to Family exists only after
    // loadMutualExclusions has looked the names up.
    EXPECT_FALSE(friends->isMutuallyExclusive());

    friends->loadMutualExclusions();

    EXPECT_TRUE(friends->isMutuallyExclusive(family));
    friends->addImage(a);
    EXPECT_FALSE(family.contains(a)) << "exclusion is enforced from the group that read the names";
    EXPECT_TRUE(friends->contains(a));
}

TEST_F(BuiltInGroupsTest, TheNameCheckKnowsTheProjectsGroups)
{
    addUserGroup(QStringLiteral("Family"));
    EXPECT_TRUE(GroupNameCheck::check(QStringLiteral("Friends"), *m_project).isNull());
    // The colon is left out of file names, so Fam:ily would share a file with Family.
    EXPECT_TRUE(
        GroupNameCheck::check(QStringLiteral("Fam:ily"), *m_project).contains(QStringLiteral("\"Family\"")));
    EXPECT_FALSE(GroupNameCheck::check(QStringLiteral("Ranking - Yes"), *m_project).isNull());
}

TEST_F(BuiltInGroupsTest, PermanentAndProtectedGroups)
{
    EXPECT_FALSE(m_project->getAllGroup().isPermanent());
    EXPECT_FALSE(m_project->getUngroupedImageGroup().isPermanent());
    EXPECT_FALSE(AlbumGroup(QStringLiteral("Album - A"), m_project.get()).isPermanent());
    EXPECT_TRUE(m_project->getRankedImageGroups().front()->isPermanent());
    EXPECT_FALSE(m_project->getRankedImageGroups().front()->isProtected());
    EXPECT_TRUE(m_project->getTrash().isProtected());
}

} // namespace
} // namespace orvella
