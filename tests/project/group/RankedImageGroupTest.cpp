/*
 * Pins down how the Yes, No and Maybe groups share the images of a project, and how they answer to
 * keys, icons, sorting, XML and the Trash. Most tests fetch the project's own groups by index,
 * change one and then read the others, since putting an image in one rank takes it out of the
 * rest. The factory test builds a second set over the same project, and the XML test builds single
 * groups from documents. Trashing is the exception to the membership rule: it hides an image
 * without changing its rank.
 */
#include "project/group/RankedImageGroup.h"

#include "project/group/TrashGroup.h"
#include "base/XmlDocumentWriter.h"

#include "project/group/GroupProjectFixture.h"

#include <pugixml.hpp>

namespace orvella {
namespace {

class RankedImageGroupTest : public test::GroupProjectTest
{
protected:
    // Scans the project's groups and shares ownership of the match. A miss records a failure
    // without stopping the test and returns null, so a caller that must not go on has to assert
    // the result.
    std::shared_ptr<RankedImageGroup> rank(int index)
    {
        for (const auto &group : m_project->getRankedImageGroups()) {
            if (group->getIndex() == index)
                return group;
        }
        ADD_FAILURE() << "no ranking group " << index;
        return nullptr;
    }
};

TEST_F(RankedImageGroupTest, ANewProjectHasEveryImageInMaybeAndRankingYesTakesItOutOfMaybe)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    const ImagePtr b = addImage(QStringLiteral("b.jpg"));
    const auto yes = rank(RankedImageGroup::YES);
    const auto no = rank(RankedImageGroup::NO);
    const auto maybe = rank(RankedImageGroup::MAYBE);
    ASSERT_TRUE(yes && no && maybe);
    EXPECT_EQ(names(maybe->getImageDataList()), (QStringList{"a.jpg", "b.jpg"}));

    yes->addImage(a);
    EXPECT_EQ(names(yes->getImageDataList()), QStringList{"a.jpg"});
    EXPECT_EQ(names(maybe->getImageDataList()), QStringList{"b.jpg"});

    // One call empties both other ranks: a comes out of Yes and b out of Maybe.
    no->addImages({a, b});
    EXPECT_TRUE(yes->getImageDataList().empty());
    EXPECT_TRUE(maybe->getImageDataList().empty());
    // getImageList gives identifiers, where getImageDataList gives the image objects.
    EXPECT_EQ(no->getImageList(), (QStringList{"id-a_jpg", "id-b_jpg"}));
}

TEST_F(RankedImageGroupTest, CreateRankedGroupsGivesYesNoMaybeMutuallyExclusiveWithMaybeHoldingAllImages)
{
    addImage(QStringLiteral("a.jpg"));
    addImage(QStringLiteral("b.jpg"));

    // The images are added before this call, so Maybe can be filled while the groups are made. The
    // result is in the fixed sequence Yes, No, Maybe, which the index checks below rely on.
    const std::vector<std::shared_ptr<RankedImageGroup>> groups
        = RankedImageGroup::createRankedGroups(m_project.get());

    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->getGroupName(), QStringLiteral("Ranking - Yes"));
    EXPECT_EQ(groups[1]->getGroupName(), QStringLiteral("Ranking - No"));
    EXPECT_EQ(groups[2]->getGroupName(), QStringLiteral("Ranking - Maybe"));
    EXPECT_EQ(groups[2]->getRankName(), QStringLiteral("Maybe"));
    EXPECT_TRUE(groups[2]->isMaybeGroup());
    EXPECT_FALSE(groups[0]->isMaybeGroup());
    EXPECT_EQ(names(groups[2]->getImageDataList()), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(groups[0]->getImageDataList().empty());
    for (const auto &first : groups) {
        EXPECT_TRUE(first->isPermanent());
        // Of the nine pairs, the three that match a group with itself must be false and the other
        // six true.
        for (const auto &second : groups)
            EXPECT_EQ(first->isMutuallyExclusive(*second), first != second);
    }
    // Comes last because it undoes the exclusivity checked above. The overload without an argument
    // tells whether the group excludes others at all.
    RankedImageGroup::makeSetMutuallyExclusive(false, groups);
    EXPECT_FALSE(groups[0]->isMutuallyExclusive());
}

TEST_F(RankedImageGroupTest, KeysThreeOneAndTwoAndTheirKeypadKeysRankYesNoAndMaybe)
{
    // One rank with the two key codes that select it.
    struct KeyCase
    {
        int index;
        int digitKey;
        int keypadKey;
    };
    // Each keypad code is the digit code plus 0x30: key 3 is 0x33 and its keypad twin 0x63.
    const std::vector<KeyCase> cases{{RankedImageGroup::YES, 0x33, 0x63},
                                     {RankedImageGroup::NO, 0x31, 0x61},
                                     {RankedImageGroup::MAYBE, 0x32, 0x62}};
    for (const KeyCase &entry : cases) {
        SCOPED_TRACE(entry.index);
        const auto group = rank(entry.index);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->getShortcutKeys(), (std::vector<int>{entry.digitKey, entry.keypadKey}));
        EXPECT_TRUE(group->isShortcutKey(entry.digitKey));
        EXPECT_TRUE(group->isShortcutKey(entry.keypadKey));
        // The digit key of one rank must not select another, or a single key press would match two
        // ranks.
        for (const KeyCase &other : cases) {
            if (other.index != entry.index) {
                EXPECT_FALSE(group->isShortcutKey(other.digitKey));
            }
        }
    }
    EXPECT_EQ(RankedImageGroup::shortcutKeyCode(Qt::Key_3, false), 0x33);
    EXPECT_EQ(RankedImageGroup::shortcutKeyCode(Qt::Key_3, true), 0x63);
    EXPECT_EQ(RankedImageGroup::shortcutKeyCode(Qt::Key_1, true), 0x61);
    // A key that stands for no rank gives -1.
    EXPECT_EQ(RankedImageGroup::shortcutKeyCode(Qt::Key_A, false), -1);
}

TEST_F(RankedImageGroupTest, OnlyYesAndNoHaveIcons)
{
    const auto yes = rank(RankedImageGroup::YES);
    const auto no = rank(RankedImageGroup::NO);
    const auto maybe = rank(RankedImageGroup::MAYBE);
    EXPECT_EQ(yes->getSmallIconName(), QStringLiteral("Star16.png"));
    EXPECT_EQ(yes->getLargeIconName(), QStringLiteral("Star24.png"));
    EXPECT_EQ(no->getSmallIconName(), QStringLiteral("RedX16.png"));
    EXPECT_EQ(no->getLargeIconName(), QStringLiteral("RedX20.png"));
    for (const auto &group : {yes, no}) {
        EXPECT_FALSE(group->getSmallIcon().isNull());
        EXPECT_FALSE(group->getLargeIcon().isNull());
    }
    // Stricter than isEmpty: an empty but non-null QString would fail here.
    EXPECT_TRUE(maybe->getSmallIconName().isNull());
    EXPECT_TRUE(maybe->getSmallIcon().isNull());
    EXPECT_TRUE(maybe->getLargeIcon().isNull());
}

TEST_F(RankedImageGroupTest, RankingGroupsSortYesNoMaybeBeforeOtherGroups)
{
    const auto yes = rank(RankedImageGroup::YES);
    const auto no = rank(RankedImageGroup::NO);
    const auto maybe = rank(RankedImageGroup::MAYBE);
    // By name alone Aardvark would come before Ranking - Maybe, so the -1 expected below shows
    // that ranking groups go first whatever the other name is.
    const ImageGroup plain(QStringLiteral("Aardvark"), m_project.get());
    EXPECT_EQ(yes->compareTo(yes.get()), 0);
    EXPECT_EQ(yes->compareTo(no.get()), -1);
    EXPECT_EQ(no->compareTo(yes.get()), 1);
    EXPECT_EQ(no->compareTo(maybe.get()), -1);
    EXPECT_EQ(maybe->compareTo(no.get()), 1);
    EXPECT_EQ(maybe->compareTo(&plain), -1);
    // Null is ordered like a group that is not a ranking: after all three ranks.
    EXPECT_EQ(maybe->compareTo(nullptr), -1);

    // Starts out of sequence so that the sort has work to do. The comparison with the expected
    // vector is by pointer, so the same three objects must come back.
    std::vector<std::shared_ptr<RankedImageGroup>> sorted{maybe, yes, no};
    std::sort(sorted.begin(), sorted.end(), RankedImageGroup::RankedComparator());
    EXPECT_EQ(sorted, (std::vector<std::shared_ptr<RankedImageGroup>>{yes, no, maybe}));
}

TEST_F(RankedImageGroupTest, TheDocumentEndsWithTheIndexAndReadsBack)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    const auto no = rank(RankedImageGroup::NO);
    no->addImage(a);

    const std::unique_ptr<pugi::xml_document> document = no->toXml();
    const pugi::xml_node root = document->document_element();
    // The position matters as well as the value: the index follows everything else in the
    // document. No has index 1.
    EXPECT_STREQ(root.last_child().name(), "group-index");
    EXPECT_STREQ(root.last_child().text().get(), "1");
    QStringList mutexes;
    for (const pugi::xml_node name : root.child("mutex-groups").children("mutex"))
        mutexes.append(QString::fromUtf8(name.text().get()));
    // A group lists the others but not itself, with Maybe before Yes, unlike the rank sequence
    // Yes, No, Maybe.
    EXPECT_EQ(mutexes, (QStringList{"Ranking - Maybe", "Ranking - Yes"}));

    // Reads against the same project, where the identifier id-a_jpg still belongs to an image.
    const RankedImageGroup read(*document, m_project.get());
    EXPECT_EQ(read.getIndex(), 1);
    EXPECT_EQ(read.getGroupName(), QStringLiteral("Ranking - No"));
    EXPECT_EQ(read.getImageList(), QStringList{"id-a_jpg"});

    // Without a group-index element the index is -1, which cannot be mistaken for No, whose index
    // is 1.
    pugi::xml_document noIndex;
    noIndex.load_string("<orvella-group><image-group-name>Ranking - Odd</image-group-name></orvella-group>");
    EXPECT_EQ(RankedImageGroup(noIndex, m_project.get()).getIndex(), -1);
}

TEST_F(RankedImageGroupTest, ATrashedImageStaysInItsRankHiddenAndShowsAgainWhenRestored)
{
    const ImagePtr a = addImage(QStringLiteral("a.jpg"));
    const auto yes = rank(RankedImageGroup::YES);
    yes->addImage(a);

    // trashImages has finished when it returns, so the checks follow without waiting for a worker.
    m_project->getTrash().trashImages({a});
    // contains looks at membership, while both lists leave out trashed images.
    EXPECT_TRUE(yes->contains(a));
    EXPECT_TRUE(yes->getImageDataList().empty());
    EXPECT_TRUE(yes->getImageList().isEmpty());
    // The hidden image is still written, so its rank outlives saving and loading while it lies in
    // the Trash.
    EXPECT_EQ(XmlDocumentWriter::toBytes(*yes->toXml()).count("<image-name>id-a_jpg</image-name>"), 1);

    m_project->getTrash().restoreImages();
    EXPECT_EQ(yes->getImageList(), QStringList{"id-a_jpg"});
}

} // namespace
} // namespace orvella
