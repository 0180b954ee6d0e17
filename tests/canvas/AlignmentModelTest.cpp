/*
 * Checks how AlignmentModel finds layer edges that nearly line up, offers them as rows and moves
 * layers when rows are chosen. A test places layers on the fixture's canvas, then either counts
 * the raw result of locateProblems or passes it to buildRows and works on the rows. The model
 * reads and moves the canvas's own layers, so a selection shows at once in getLayerPercentages.
 * Row indices mean nothing until buildRows has run, and the tests look rows up by option instead
 * of assuming a position.
 */
#include "canvas/AlignmentModel.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"

#include "support/CanvasFixture.h"

#include <QRectF>

namespace orvella::test {

namespace {

// Left, top, right, bottom.
QRectF edges(double left, double top, double right, double bottom)
{
    // QRectF takes a width and a height in these places, so the right edge is stored as width()
    // and the bottom edge as height(). Read them back that way: right() would add left and right
    // together.
    return QRectF(left, top, right, bottom);
}

} // namespace

// A 10 x 8 inch page shown at 1000 x 800 pixels, its background layer taken off, so that each
// test's layers alone are compared.
class AlignmentModelTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // At this size 0.001 of the width is one displayed pixel, while 0.001 of the height is 0.8
        // pixels.
        m_canvas = canvas(10, 8, QSize(1000, 800));
        ASSERT_NE(m_canvas, nullptr);
        // With the background gone, the first layer a test adds has index 0, the number the
        // options use.
        m_canvas->removeLayer(m_canvas->getLayers().front().get());
    }

    void TearDown() override
    {
        // The canvas is released before the base fixture takes down what it was built on, the
        // reverse of SetUp.
        m_canvas->flush();
        m_canvas.reset();
        CanvasFixture::TearDown();
    }

    // A layer with these edges and a border of this size on its photo area.
    Layer *layer(const QRectF &at, float border = 1.0f)
    {
        // This first rectangle does not last: the next line replaces it with the edges the test
        // asked for.
        Layer *added = m_canvas->addLayer(QRectF(0.4, 0.4, 0.1, 0.1), Qt::white);
        added->setLayerPercentages(at);
        added->getFirstImageArea()->setBorderSize(border);
        // The canvas keeps ownership, so the pointer is good until the layer is removed or the
        // canvas is reset.
        return added;
    }

    std::vector<AlignmentModel::LayerModOption> problems() const
    {
        // A fresh model for each call measures the canvas as it is now, so a test can change zoom
        // or size between two calls.
        return AlignmentModel(*m_canvas).locateProblems();
    }

    static int countOfType(const std::vector<AlignmentModel::LayerModOption> &found, int type)
    {
        return static_cast<int>(
            std::count_if(found.begin(), found.end(), [type](const auto &o) { return o.type == type; }));
    }

    // Which rows are selected, as a text of 0 and 1.
    static QString selection(const AlignmentModel &model)
    {
        QString text;
        for (int row = 0; row < static_cast<int>(model.rows().size()); ++row)
            text += model.isSelected(row) ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }

    // Finds a row through the option's own equality, so for a symmetric type such as 0 the two
    // layers may be given in either order, while for type 4 the order counts. Gives -1 when no row
    // matches, which callers must rule out before using it as an index.
    static int rowOf(const AlignmentModel &model, int type, int first, int second)
    {
        for (int row = 0; row < static_cast<int>(model.rows().size()); ++row) {
            const AlignmentModel::LayerModOption &o = model.rows()[row].option;
            if (o == AlignmentModel::LayerModOption{first, second, type})
                return row;
        }
        return -1;
    }

    std::unique_ptr<DigitalCanvas> m_canvas;
};

TEST_F(AlignmentModelTest, LeftEdgesAreReportedOnlyWhenCloserThanFiveDisplayedPixelsAndStoredApart)
{
    // Lefts in pixels of the 1000 pixel width; every other edge lies far from its counterpart.
    struct Case
    {
        const char *name;
        double left0;
        double left1;
        // Expected number of type 0 options, 0 or 1.
        int typeZero;
    };
    // The lower limit is judged on the stored fractions: 0.1000 and 0.1001 both round to pixel 100
    // and are still reported, whereas identical fractions have nothing to align. The upper limit
    // is exclusive: 100.5 and 105.4 are 4.9 apart and count, 100 and 105 do not.
    const std::vector<Case> cases = {
        {"4.9 apart, rounded 101 and 105", 0.1005, 0.1054, 1},
        {"5.0 apart", 0.1000, 0.1050, 0},
        {"same rounded pixel, fractions apart", 0.1000, 0.1001, 1},
        {"equal fractions", 0.1000, 0.1000, 0},
        {"3 apart", 0.1000, 0.1030, 1},
    };
    for (const Case &c : cases) {
        // The cases share one canvas, so the layers of the case before must go or they would add
        // options and shift the indices.
        while (!m_canvas->getLayers().empty())
            m_canvas->removeLayer(m_canvas->getLayers().back().get());
        layer(edges(c.left0, 0.1, 0.3, 0.3));
        layer(edges(c.left1, 0.5, 0.6, 0.7));
        const auto found = problems();
        EXPECT_EQ(countOfType(found, 0), c.typeZero) << c.name;
        // Equal borders put the outer borders as close as the sides: the twin of every side.
        EXPECT_EQ(countOfType(found, 6), c.typeZero) << c.name;
        // The total shows that nothing besides the type 0 option and its type 6 twin was found.
        EXPECT_EQ(found.size(), static_cast<std::size_t>(2 * c.typeZero)) << c.name;
    }
}

TEST_F(AlignmentModelTest, TheToleranceIsInDisplayedPixelsAtTheDesignersZoom)
{
    layer(edges(0.100, 0.1, 0.3, 0.3));
    layer(edges(0.103, 0.5, 0.6, 0.7));
    EXPECT_EQ(countOfType(problems(), 0), 1);
    m_designer->setZoom(2.0f);
    // The 0.003 between the lefts was 3 pixels at a width of 1000 and is 6 at 2000, past the limit
    // of 5, though the layers have not moved.
    m_canvas->setSize(QSize(2000, 1600));
    EXPECT_TRUE(problems().empty());
}

TEST_F(AlignmentModelTest, SymmetricOptionsAreListedOnceAndOneSidedOnesForEachOrder)
{
    // Layer 0's left lies 2 pixels from layer 1's right, layer 2's left 2 pixels from layer 0's
    // right; no other sides are close.
    layer(edges(0.300, 0.1, 0.500, 0.3));
    layer(edges(0.102, 0.5, 0.302, 0.7), 0.0f);
    layer(edges(0.498, 0.75, 0.7, 0.9), 0.0f);
    const auto found = problems();
    // Layers 1 and 2 meet layer 0 with their left and right: type 4 both ways round.
    EXPECT_EQ(countOfType(found, 4), 2);
    // Type 4 pairs the left of the first layer named with the right of the second. Layer 0's left
    // at 300 meets layer 1's right at 302, and layer 2's left at 498 meets layer 0's right at 500,
    // hence 0, 1 in one option and 2, 0 in the other.
    EXPECT_NE(std::find(found.begin(), found.end(), AlignmentModel::LayerModOption{0, 1, 4}), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), AlignmentModel::LayerModOption{2, 0, 4}), found.end());
    // No option is listed twice, under its swapped layers neither.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::size_t j = i + 1; j < found.size(); ++j)
            EXPECT_FALSE(found[i] == found[j]) << found[i].type << " " << found[j].type;
    }
    // Type 0 compares left with left, so swapping the layers states the same option. Swapping them
    // in type 4 would name two other edges.
    EXPECT_EQ(AlignmentModel::LayerModOption({0, 1, 0}), AlignmentModel::LayerModOption({1, 0, 0}));
    EXPECT_FALSE(AlignmentModel::LayerModOption({0, 1, 4}) == AlignmentModel::LayerModOption({1, 0, 4}));
}

TEST_F(AlignmentModelTest, BorderOptionsArePreferredWithTheirPlainPartnerUnderThem)
{
    // 0 and 1: sides and borders close (a pair). 0 and 2: sides close, borders 10 pixels apart
    // (plain only). 0 and 3: sides 8 apart, borders 3 apart (border only).
    layer(edges(0.100, 0.05, 0.2, 0.1), 0.0f);
    layer(edges(0.102, 0.15, 0.3, 0.2), 0.0f);
    layer(edges(0.101, 0.25, 0.4, 0.3), 20.0f);
    layer(edges(0.108, 0.35, 0.5, 0.4), 10.0f);
    AlignmentModel model(*m_canvas);
    model.buildRows(model.locateProblems());
    const int pairFirst = rowOf(model, 6, 0, 1);
    ASSERT_GE(pairFirst, 0);
    EXPECT_TRUE(model.rows()[pairFirst].preferred);
    // A pair sits in adjacent rows, border option first, and lastOfSet is true on the second row
    // alone.
    EXPECT_EQ(model.rows()[pairFirst].partner, pairFirst + 1);
    EXPECT_EQ(model.rows()[pairFirst + 1].option.type, 0);
    EXPECT_FALSE(model.rows()[pairFirst + 1].preferred);
    EXPECT_TRUE(model.rows()[pairFirst + 1].lastOfSet);
    EXPECT_FALSE(model.rows()[pairFirst].lastOfSet);

    const int plainOnly = rowOf(model, 0, 0, 2);
    ASSERT_GE(plainOnly, 0);
    EXPECT_FALSE(model.rows()[plainOnly].preferred);
    // A partner of -1 marks a row that stands by itself.
    EXPECT_EQ(model.rows()[plainOnly].partner, -1);
    EXPECT_EQ(rowOf(model, 6, 0, 2), -1);

    const int borderOnly = rowOf(model, 6, 0, 3);
    ASSERT_GE(borderOnly, 0);
    EXPECT_TRUE(model.rows()[borderOnly].preferred);
    EXPECT_EQ(model.rows()[borderOnly].partner, -1);
    EXPECT_EQ(rowOf(model, 0, 0, 3), -1);
    // Unpaired plain options come after every border option.
    EXPECT_GT(plainOnly, borderOnly);
    EXPECT_EQ(model.rows()[borderOnly].option.text(),
              QStringLiteral("Align the left most border of layer 0 with the left most border of layer 3."));
}

TEST_F(AlignmentModelTest, ChoosingAnOptionMovesOneEdgeOfTheHigherLayerAndWithdrawingRestoresIt)
{
    Layer *bottom = layer(edges(0.100, 0.1, 0.3, 0.3), 0.0f);
    Layer *top = layer(edges(0.103, 0.5, 0.6, 0.7), 0.0f);
    AlignmentModel model(*m_canvas);
    model.buildRows(model.locateProblems());
    // The layers are named in swapped order on purpose: the row is found all the same, and the
    // higher layer moves whichever is named first.
    const int row = rowOf(model, 0, 1, 0);
    ASSERT_GE(row, 0);
    model.setSelected(row, true);
    EXPECT_EQ(top->getLayerPercentages(), edges(0.100, 0.5, 0.6, 0.7));
    EXPECT_EQ(bottom->getLayerPercentages(), edges(0.100, 0.1, 0.3, 0.3));
    model.setSelected(row, false);
    EXPECT_EQ(top->getLayerPercentages(), edges(0.103, 0.5, 0.6, 0.7));
    EXPECT_FALSE(model.isMoved(1));
}

// Chosen options chain layers into a group that shares one edge. The edge comes from the positions
// saved before any move, not from where a layer currently stands, which is why withdrawing an
// option can split the group correctly.
TEST_F(AlignmentModelTest, AJoinedGroupTakesTheLowestLayersSavedEdgeAndPartsIntoItsOwnGroups)
{
    Layer *a = layer(edges(0.100, 0.05, 0.2, 0.1), 0.0f);
    Layer *b = layer(edges(0.102, 0.15, 0.3, 0.2), 0.0f);
    Layer *c = layer(edges(0.104, 0.25, 0.4, 0.3), 0.0f);
    AlignmentModel model(*m_canvas);
    model.buildRows(model.locateProblems());
    const int bc = rowOf(model, 0, 1, 2);
    const int ab = rowOf(model, 0, 0, 1);
    ASSERT_GE(bc, 0);
    ASSERT_GE(ab, 0);
    model.setSelected(bc, true);
    // An exact comparison holds here because the saved edge is taken over as it is, without
    // arithmetic.
    EXPECT_EQ(c->getLayerPercentages().x(), 0.102);
    model.setSelected(ab, true);
    EXPECT_EQ(b->getLayerPercentages().x(), 0.100);
    // Layer c has no chosen option with a, yet follows it through b: 0.104 became 0.102 and now
    // 0.100.
    EXPECT_EQ(c->getLayerPercentages().x(), 0.100);
    EXPECT_EQ(a->getLayerPercentages().x(), 0.100);
    // Withdrawing the option between the lowest and the middle layer leaves b and c joined
    // under b's saved edge.
    model.setSelected(ab, false);
    EXPECT_EQ(b->getLayerPercentages().x(), 0.102);
    // c goes back to b's 0.102 and not to its own 0.104, since the option between b and c is still
    // chosen.
    EXPECT_EQ(c->getLayerPercentages().x(), 0.102);
    EXPECT_EQ(a->getLayerPercentages().x(), 0.100);
}

TEST_F(AlignmentModelTest, ClickingTheSecondaryBoxOfAChosenPairWithdrawsThePreferredOption)
{
    layer(edges(0.100, 0.05, 0.2, 0.1), 20.0f);
    Layer *b = layer(edges(0.102, 0.15, 0.3, 0.2), 20.0f);
    AlignmentModel model(*m_canvas);
    model.buildRows(model.locateProblems());
    const int preferred = rowOf(model, 6, 0, 1);
    ASSERT_GE(preferred, 0);
    const int secondary = model.rows()[preferred].partner;
    ASSERT_GE(secondary, 0);
    model.click(preferred, true);
    EXPECT_TRUE(model.isSelected(preferred));
    // Joining outer borders works the edge out through the border size, so the result is compared
    // with a rounding allowance. The plain option below gives 0.100 exactly.
    EXPECT_DOUBLE_EQ(b->getLayerPercentages().x(), 0.100);
    model.click(secondary, true);
    // The two rows of a pair exclude each other under click, so choosing one box clears the other
    // before the layer is placed again.
    EXPECT_FALSE(model.isSelected(preferred));
    EXPECT_TRUE(model.isSelected(secondary));
    EXPECT_EQ(b->getLayerPercentages().x(), 0.100);
    model.click(secondary, false);
    EXPECT_EQ(b->getLayerPercentages().x(), 0.102);
    EXPECT_EQ(selection(model), QStringLiteral("00"));
}

TEST_F(AlignmentModelTest, SelectAllCyclesPreferredSecondaryAllAndPreferredAndClearAllRestores)
{
    layer(edges(0.100, 0.05, 0.2, 0.1), 0.0f);
    layer(edges(0.102, 0.15, 0.3, 0.2), 0.0f);  // with 0: a pair
    layer(edges(0.101, 0.25, 0.4, 0.3), 20.0f); // with 0 and 1: sides only
    AlignmentModel model(*m_canvas);
    model.buildRows(model.locateProblems());
    QString preferred, secondary, all;
    // Expected selections are built from the row flags, so they hold whatever the row order. The
    // third one takes every row except the plain half of a pair: with the pair listed first, the
    // texts are 1000, 0111 and 1011.
    for (const AlignmentModel::Row &row : model.rows()) {
        preferred += row.preferred ? QLatin1Char('1') : QLatin1Char('0');
        secondary += row.preferred ? QLatin1Char('0') : QLatin1Char('1');
        all += row.preferred || row.partner < 0 ? QLatin1Char('1') : QLatin1Char('0');
    }
    ASSERT_TRUE(preferred.contains(QLatin1Char('1')));
    // Were these two equal, the third and fourth calls below could not be told apart.
    ASSERT_NE(all, preferred);
    model.selectAll();
    EXPECT_EQ(selection(model), preferred);
    model.selectAll();
    EXPECT_EQ(selection(model), secondary);
    model.selectAll();
    EXPECT_EQ(selection(model), all);
    // The fourth call wraps round to the first of the three selections.
    model.selectAll();
    EXPECT_EQ(selection(model), preferred);
    model.clearAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(model.isMoved(i)) << i;
}

TEST_F(AlignmentModelTest, FixAllMovesTheHigherLeftEdgeOntoTheLowerSavedEdgeAndKeepsItsRight)
{
    layer(edges(0.100, 0.1, 0.3, 0.3));
    Layer *top = layer(edges(0.103, 0.5, 0.6, 0.7));
    AlignmentModel model(*m_canvas);
    model.buildRows(model.locateProblems());
    model.fixAll();
    EXPECT_EQ(model.selectAllState(), 0);
    // The preferred option joins the outer borders; equal borders put the edge back on 0.100.
    const QRectF fixed = top->getLayerPercentages();
    EXPECT_DOUBLE_EQ(fixed.x(), 0.100);
    // width() holds the right edge, so 0.6 shows that the layer was stretched to the left and not
    // shifted.
    EXPECT_EQ(fixed.width(), 0.6);
    EXPECT_EQ(fixed.y(), 0.5);
    EXPECT_TRUE(model.isMoved(1));
    EXPECT_FALSE(model.isMoved(0));
}

} // namespace orvella::test
