/*
 * Drives the grid's drag and drop by hand: the test asks for the drag data, sends drag-move, leave
 * and drop events to the viewport, and compares the insertion marker, the order of the viewed
 * group and the order in the group's file. The fixture owns the grid and its host, and the group
 * belongs to the project the base fixture sets up. A drag needs a selection first, so the tests
 * click images before they ask for the data. Points are computed from fixed cell sizes and hold
 * only while the grid has three columns.
 */
#include "lighttable/LightTableDnD.h"

#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDisplay.h"
#include "project/group/AlbumGroup.h"

#include "project/ui/GroupTestProject.h"
#include "support/DragEvents.h"
#include "support/EventWait.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

// The grid's owner: it views the group the test chooses.
class DnDTestHost : public LightTableDisplay
{
public:
    virtual ~DnDTestHost() = default;
    ImageGroup *getCurrentGroup() const override { return group; }
    // Not owned. The grid asks for it through getCurrentGroup(), so a test can change the viewed
    // group without telling the grid.
    ImageGroup *group = nullptr;
};

// Seven images a.jpg to g.jpg in the group "Party", on a grid 500 pixels wide: three columns of
// 156-pixel cells, three rows.
class LightTableDnDTest : public test::GroupTestProject
{
protected:
    void SetUp() override
    {
        GroupTestProject::SetUp();
        makeProject(kNames);
        m_party = &userGroup(QStringLiteral("Party"), kNames);
        m_host.group = m_party;
        m_table = std::make_unique<LightTable>(&m_host);
        m_table->setGroup(m_party);
        m_table->setImages(m_party->getImageDataList());
        m_table->show();
        // The difference between widget and viewport is what frame and scroll bar take; adding it
        // to 500 makes the viewport itself 500 wide. With 18 pixels lost, for example, the widget
        // becomes 518 wide. Three cells need 468.
        m_table->resize(m_table->width() - m_table->viewport()->width() + 500, 600);
        ASSERT_TRUE(test::waitUntil(
            [this] { return m_table->getColumnCount() == 3 && m_table->getImages().size() == 7; }));
    }

    void TearDown() override
    {
        // The grid goes first because it holds pointers to the group and the host, and the group
        // belongs to the project that the base class takes down.
        m_table.reset();
        GroupTestProject::TearDown();
    }

    // A point in the cell of that list index, at x pixels from the cell's left edge.
    static QPoint inCell(int index, int x = 78) { return QPoint(index % 3 * 156 + x, index / 3 * 156 + 78); }

    // The first click has no modifier and so replaces any earlier selection; the others add with
    // Control. The selection therefore has the order of the indexes given.
    void select(const std::vector<int> &indexes)
    {
        for (std::size_t i = 0; i < indexes.size(); ++i)
            QTest::mouseClick(m_table->viewport(),
                              Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              inCell(indexes[i]));
    }

    static inline const QStringList kNames{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"};
    // Declared before the grid, so it is destroyed after it; the grid keeps its address.
    DnDTestHost m_host;
    ImageGroup *m_party = nullptr;
    std::unique_ptr<LightTable> m_table;
};

TEST_F(LightTableDnDTest, ADropReordersTheViewedGroupUnlessItLandsOnTheDragOrAnAlbum)
{
    struct Case
    {
        const char *name;
        std::vector<int> selected; // the first is where the drag starts
        QPoint over;               // where the drag passes and drops
        bool viewAnAlbum;
        bool foreignData;
        // Column in x and row in y of the cell the images would go before; nullopt when no marker
        // is shown. QPoint(0, 1) is list position 1 * 3 + 0 = 3.
        std::optional<QPoint> marker; // while the drag is over the point
        QStringList order;            // afterwards
    };
    const QStringList unchanged = kNames;
    // A cell's middle is at x = 78, so 120 is in the right half and 30 in the left. After position
    // 2 comes position 3, which wraps to the next row: marker (0, 1). In the second case g was
    // selected before e, and they arrive in that order, not in list order.
    const std::vector<Case> cases{
        {"right half of a row's last image: after it",
         {5},
         inCell(2, 120),
         false,
         false,
         QPoint(0, 1),
         {"a.jpg", "b.jpg", "c.jpg", "f.jpg", "d.jpg", "e.jpg", "g.jpg"}},
        {"left half of an image: before it",
         {6, 4},
         inCell(1, 30),
         false,
         false,
         QPoint(1, 0),
         {"a.jpg", "g.jpg", "e.jpg", "b.jpg", "c.jpg", "d.jpg", "f.jpg"}},
        {"onto the first image: to the front",
         {3},
         inCell(0, 10),
         false,
         false,
         QPoint(0, 0),
         {"d.jpg", "a.jpg", "b.jpg", "c.jpg", "e.jpg", "f.jpg", "g.jpg"}},
        {"onto one of the dragged images", {1, 4}, inCell(4, 30), false, false, QPoint(1, 1), unchanged},
        {"while an album's group is viewed", {5}, inCell(2, 120), true, false, std::nullopt, unchanged},
        {"data from another process", {5}, inCell(2, 120), false, true, std::nullopt, unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the group back in alphabetical order, since the cases share it and an earlier drop
        // may have moved images. The wait lets the grid take the list before it is clicked.
        m_party->moveImages(images(kNames), nullptr, nullptr);
        m_table->setImages(m_party->getImageDataList());
        ASSERT_TRUE(test::waitUntil([this] { return names(m_table->getImages()) == kNames; }));
        AlbumGroup album(QStringLiteral("Album - Trip"), &project());
        m_host.group = c.viewAnAlbum ? static_cast<ImageGroup *>(&album) : m_party;
        select(c.selected);

        // Called directly with the point where the drag starts, so no drag loop of the platform
        // runs and the test sends the following events itself.
        std::unique_ptr<QMimeData> data
            = LightTableDnD::handleDragRecgonized(*m_table, inCell(c.selected[0]));
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(m_table->isDragging());
        // The same MIME type, but a plain QMimeData instead of the object the grid made. It must
        // give neither a marker nor a move, although the grid is still marked as dragging.
        if (c.foreignData) {
            data = std::make_unique<QMimeData>();
            data->setData(QString::fromLatin1(ImageArrayTransfer::MIME_TYPE), QByteArray("1\nid-f.jpg"));
        }
        test::dragMoveTo(m_table->viewport(), c.over, data.get());
        EXPECT_EQ(m_table->getInsertionPoint(), c.marker);
        test::dropAt(m_table->viewport(), c.over, data.get());
        EXPECT_EQ(m_table->getInsertionPoint(), std::nullopt) << "the marker goes with the drop";

        EXPECT_EQ(names(m_party->getImageDataList()), c.order);
        EXPECT_EQ(namesInGroupFile(*m_party), c.order) << "the group file follows the group";
        // Nothing else here ends the drag. Left set, it would make the grid treat the releases of
        // the next case's clicks as the end of a drag.
        m_table->setDragging(false);
    }
}

TEST_F(LightTableDnDTest, TheMarkerFollowsTheDragAndGoesWhenItLeaves)
{
    select({0});
    const std::unique_ptr<ImageArrayTransfer> data = LightTableDnD::handleDragRecgonized(*m_table, inCell(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->elements(), QStringList{"id-a.jpg"});
    EXPECT_EQ(m_table->getDragOrigin(), inCell(0));

    struct Step
    {
        QPoint over;
        std::optional<QPoint> marker;
    };
    // Cell 4 is column 1 of row 1: x = 20 marks the cell itself, x = 140 the one after it, (2, 1).
    // Past the last image, index 6, the marker is at position 7, which is (1, 2), the end of the
    // list.
    for (const Step &step : {Step{inCell(4, 20), QPoint(1, 1)},
                             Step{inCell(4, 140), QPoint(2, 1)},
                             Step{inCell(6, 140), QPoint(1, 2)},
                             Step{inCell(7), QPoint(1, 2)}}) { // an empty cell leaves the marker
        EXPECT_TRUE(test::dragMoveTo(m_table->viewport(), step.over, data.get()));
        EXPECT_EQ(m_table->getInsertionPoint(), step.marker);
    }
    // Leaving without a drop clears the marker and must leave the group's order alone.
    test::dragLeave(m_table->viewport());
    EXPECT_EQ(m_table->getInsertionPoint(), std::nullopt);
    EXPECT_EQ(names(m_party->getImageDataList()), kNames);
}

TEST_F(LightTableDnDTest, NothingSelectedStartsNoDrag)
{
    // With no selection there is no data to carry, and the grid must keep no trace of the attempt:
    // neither the dragging flag nor an origin.
    EXPECT_EQ(LightTableDnD::handleDragRecgonized(*m_table, inCell(0)), nullptr);
    EXPECT_FALSE(m_table->isDragging());
    EXPECT_EQ(m_table->getDragOrigin(), std::nullopt);
}

} // namespace
} // namespace orvella
