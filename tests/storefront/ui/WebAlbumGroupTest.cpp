/*
 * Checks the order of the images in a group and how often its listeners are told when images are
 * added, moved or removed. The table tests reuse one group: each case empties it, fills it through
 * hold, performs one action and compares the names and the count. The counter is registered once
 * in SetUp, so hold must set it back to zero before the action under test.
 */
#include "storefront/ui/WebAlbumGroup.h"

#include "project/ui/GroupTestProject.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class WebAlbumGroupTest : public GroupTestProject
{
protected:
    // Counts the notifications of the groups it listens to.
    struct Counter : WebAlbumGroup::WebAlbumGroupModified
    {
        void groupModified(WebAlbumGroup &) override { ++told; }
        int told = 0;
    };

    void SetUp() override
    {
        GroupTestProject::SetUp();
        makeProject(kNames);
        group.addListener(&counter);
    }

    std::shared_ptr<ImageData> image(const QString &name) const { return images({name}).front(); }
    void hold(const QStringList &names)
    {
        for (const QString &name : names)
            group.addImage(image(name));
        // Emptying and filling the group reach the counter too, so it starts again from zero here.
        counter.told = 0;
    }

    static inline const QStringList kNames{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    WebAlbumGroup group{QStringLiteral("Ceremony")};
    Counter counter;
};

TEST_F(WebAlbumGroupTest, AddingTellsOnlyWhatChangedAndABatchOnceMoreAtItsEnd)
{
    struct Case
    {
        const char *name;
        QStringList held;
        QStringList added; // one by one, or as one batch
        bool batch;
        QStringList after;
        int told;
    };
    // Adding one image tells once if it is new and not at all if it is held. A batch tells once
    // for each new image and once more at its end: a, c and d added to a group holding a give 2 +
    // 1 = 3, and a batch of held images still gives 1.
    const Case cases[] = {
        {"a new image", {"a.jpg"}, {"b.jpg"}, false, {"a.jpg", "b.jpg"}, 1},
        {"an image held already", {"a.jpg", "b.jpg"}, {"a.jpg"}, false, {"a.jpg", "b.jpg"}, 0},
        {"a batch of new and held", {"a.jpg"}, {"a.jpg", "c.jpg", "d.jpg"}, true, {"a.jpg", "c.jpg", "d.jpg"}, 3},
        {"a batch of held images only", {"a.jpg", "b.jpg"}, {"b.jpg", "a.jpg"}, true, {"a.jpg", "b.jpg"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        group.removeImages(group.getImages());
        hold(c.held);
        if (c.batch)
            group.addImages(images(c.added));
        else
            for (const QString &name : c.added)
                group.addImage(image(name));
        EXPECT_EQ(names(group.getImages()), c.after);
        EXPECT_EQ(counter.told, c.told);
    }
}

TEST_F(WebAlbumGroupTest, AnImageMovesToItsDropPointBetweenItsNeighbours)
{
    struct Case
    {
        const char *name;
        QString moved;
        QString before; // null: none
        QString after;  // null: none
        QStringList order;
    };
    // The right neighbour decides the place: d dropped between a and b goes before b, which gives
    // a, d, b, c. Without a right neighbour the image goes to the end.
    const Case cases[] = {
        {"right neighbour is the image itself: its own place", "b.jpg", "a.jpg", "b.jpg",
         {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        {"onto another place: before the right neighbour", "d.jpg", "a.jpg", "b.jpg",
         {"a.jpg", "d.jpg", "b.jpg", "c.jpg"}},
        {"no right neighbour: appended", "a.jpg", "d.jpg", QString(), {"b.jpg", "c.jpg", "d.jpg", "a.jpg"}},
        {"no left neighbour: first", "c.jpg", QString(), "a.jpg", {"c.jpg", "a.jpg", "b.jpg", "d.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        group.removeImages(group.getImages());
        hold(kNames);
        group.moveImage(image(c.moved), c.before.isNull() ? nullptr : image(c.before),
                        c.after.isNull() ? nullptr : image(c.after));
        EXPECT_EQ(names(group.getImages()), c.order);
        // One notification is expected even where the image lands on its own place and the order
        // stays the same.
        EXPECT_EQ(counter.told, 1);
    }
}

TEST_F(WebAlbumGroupTest, RemovingTellsForEveryImageAndAListenerThatLeftHearsNothing)
{
    hold(kNames);
    // x.jpg is not in the group, yet two notifications are expected for the two images passed.
    group.removeImages(images({"b.jpg", "x.jpg"}));
    EXPECT_EQ(names(group.getImages()), QStringList({"a.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(counter.told, 2);
    group.removeListener(&counter);
    // a.jpg is still held at this point, so the group really changes and the unchanged count is
    // due to the listener having left.
    group.removeImage(image("a.jpg"));
    EXPECT_EQ(counter.told, 2);
}

} // namespace
} // namespace orvella::test
