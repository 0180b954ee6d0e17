/*
 * Drives the canvas through its public calls and named commands, then checks the layer stack,
 * layer rectangles, selection, placed images and calls made to the designer's views. The fixture
 * gives each test a fresh 1000 x 1000 page and a map from layer address to short name, so a
 * stacking order can be compared as a list of strings. Tests add layers with pixel rectangles,
 * select them by name and run a command or a mouse gesture. A second fixture locks the layers and
 * plays whole image drags, in which recognition, hover, drop and drag end share state held by the
 * page. Views and scripted answers stand in for the user interface.
 */
#include "canvas/DigitalCanvas.h"

#include "base/settings/MessageSwitches.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"

#include "support/CanvasFixture.h"
#include "support/RecordingDesignerViews.h"
#include "support/ScriptedUser.h"

#include <gtest/gtest.h>

#include <map>

namespace orvella {
namespace {

// A plain layer that reports the text type, so a drop can be tested against a text layer without
// building a text image.
class DropTextKindLayer : public Layer
{
public:
    using Layer::Layer;
    QString getLayerType() const override { return QStringLiteral("type-text"); }
};

// The canvas's editing commands on a 1000 x 1000 page whose layers have names.
class CanvasEditingTest : public test::CanvasFixture
{
protected:
    // The base fixture goes first because canvas() and the designer come from it. A new canvas
    // already holds one layer, its background, which is named here so that order() can list it.
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_page = canvas(10.0, 10.0, QSize(1000, 1000));
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // page.
        ASSERT_TRUE(m_page);
        m_names[m_page->getLayers().front().get()] = QStringLiteral("bg");
    }

    void TearDown() override
    {
        // The page is released before the base fixture is torn down, so it does not outlive what
        // that fixture set up for it.
        m_page.reset();
        CanvasFixture::TearDown();
    }

    // Adds a layer at a token fractional rectangle and then moves it to exact pixels, so tests can
    // state positions as whole numbers. The page owns the layer; the returned pointer is valid
    // until the layer or the page goes.
    Layer *layerAt(const QString &name, const QRect &pixels)
    {
        Layer *layer = m_page->addLayer(QRectF(0, 0, 0.1, 0.1), Qt::red);
        layer->setLayerLocation(pixels);
        m_names[layer] = name;
        return layer;
    }

    // Searches by value, so the cost is linear and names should be unique: with duplicates the
    // lowest address wins. Gives null for an unknown name, and select() passes that on unchecked,
    // so callers must use names already recorded.
    Layer *byName(const QString &name) const
    {
        for (const auto &[layer, held] : m_names) {
            if (held == name)
                return layer;
        }
        return nullptr;
    }

    // Replaces the selection. Names are added in the order given, which matters to the align
    // commands, as they take the first selected layer as their reference.
    void select(const QStringList &names)
    {
        m_page->clearSelectedLayers();
        for (const QString &name : names)
            m_page->addSelectedLayer(byName(name));
    }

    // The stack from the bottom up.
    QStringList order() const
    {
        // Every layer in the stack needs a recorded name: at() throws std::out_of_range for one
        // added without layerAt() or an entry made by hand.
        QStringList names;
        for (const std::unique_ptr<Layer> &layer : m_page->getLayers())
            names << m_names.at(layer.get());
        return names;
    }

    std::unique_ptr<DigitalCanvas> m_page;
    // Keys are borrowed addresses. Removing a layer leaves its entry behind, and a test that
    // replaces the page has to clear the map and name the new background.
    std::map<Layer *, QString> m_names;
};

// Views that note what the canvas asks of the designer's tool panel.
class ToolPanelViews : public test::RecordingDesignerViews
{
public:
    // Logs the layer's sequence number, not its address, so the expected calls can be written as
    // fixed strings.
    void setToolsToLayerValues(Layer *layer) override
    {
        calls << QStringLiteral("layer %1").arg(layer->getSequence());
    }
    void setToolsToDefaultValues() override { calls << QStringLiteral("defaults"); }
    // The bool is formatted as a number, giving "adding 1" when the tool goes on and "adding 0"
    // when it goes off.
    void setAddingLayer(bool adding) override { calls << QStringLiteral("adding %1").arg(adding); }
    void updatedSelectedLayerPosition() override { calls << QStringLiteral("position"); }

    QStringList calls;
};

// The whole list is compared, so a repeated or additional call fails as surely as a missing one.
// Adding A by code logs nothing. The press on A gives "layer 1", the drag "position", and the
// shift click takes A out of the selection, giving "defaults". The new-layer tool then logs
// "adding 1", the layer it makes "layer 2", and its own switching off "adding 0".
TEST_F(CanvasEditingTest, TheToolPanelFollowsTheSelectionAndTheNewLayerTool)
{
    ToolPanelViews views;
    m_designer->setContainer(&views);
    layerAt(QStringLiteral("A"), QRect(100, 100, 200, 200));
    m_page->mousePressed({200, 200}, Qt::NoModifier);
    m_page->mouseDragged({210, 200}, Qt::NoModifier);
    m_page->mouseReleased({210, 200});
    m_page->mousePressed({210, 200}, Qt::ShiftModifier);
    m_page->mouseReleased({210, 200});
    m_designer->setAddingLayer(true);
    m_page->mousePressed({600, 600}, Qt::NoModifier);
    m_page->mouseReleased({600, 600});
    EXPECT_EQ(views.calls,
              (QStringList{"layer 1", "position", "defaults", "adding 1", "layer 2", "adding 0"}));
    // The views object is local while the designer belongs to the fixture, so it is detached
    // before it goes out of scope.
    m_designer->setContainer(nullptr);
}

// Views whose text editor, when told to, is closed with the text tool switched off.
class TextToolViews : public test::RecordingDesignerViews
{
public:
    // Records the call first, then switches the tool off from inside it, so the canvas sees its
    // tool change while it is still handling the click.
    void showTextEditor(TextImage &text) override
    {
        RecordingDesignerViews::showTextEditor(text);
        if (designer)
            designer->setEditText(false);
    }

    // Null leaves the text tool as it is when the editor opens.
    TemplateDesigner *designer = nullptr;
};

TEST_F(CanvasEditingTest, AClickWithTheTextToolAddsATextLayerUnlessTheEditorEndedTheTool)
{
    // Both passes share one page. The first adds a text layer, taking the count from 1 to 2; the
    // second must leave it at 2, which is why the count is read again inside the loop.
    for (const bool editorEndsTheTool : {false, true}) {
        SCOPED_TRACE(editorEndsTheTool);
        TextToolViews views;
        views.designer = editorEndsTheTool ? m_designer.get() : nullptr;
        m_designer->setContainer(&views);
        const std::size_t layers = m_page->getLayers().size();
        // Needed in both passes, since the click ends the tool whether or not a layer is added.
        m_designer->setEditText(true);
        m_page->mouseClicked({300, 400}, 1);
        EXPECT_EQ(views.messages(), QStringList{QStringLiteral("text editor")});
        EXPECT_FALSE(m_designer->editingText());
        EXPECT_EQ(m_page->getCursor(), Qt::ArrowCursor);
        if (editorEndsTheTool) {
            EXPECT_EQ(m_page->getLayers().size(), layers);
        } else {
            ASSERT_EQ(m_page->getLayers().size(), layers + 1);
            const Layer &text = *m_page->getLayers().back();
            EXPECT_EQ(text.getLayerType(), QStringLiteral("type-text"));
            EXPECT_EQ(text.getLayerPosition().topLeft(), QPoint(300, 400));
            EXPECT_EQ(text.getColor(), QColor(Qt::white));
            m_names[m_page->getLayers().back().get()] = QStringLiteral("text");
        }
        m_designer->setContainer(nullptr);
    }
}

TEST_F(CanvasEditingTest, MovesTheSelectionInTheStack)
{
    // Selected layers move as a block and keep their stack order, whatever order they were
    // selected in: choosing B then A and sending them to the front ends in A, B. One step up for B
    // and C lifts both past D, giving A, D, B, C. A block already at the end it moves towards
    // stays put. The background has no fixed place, so sending C and D to the back puts them
    // beneath it.
    const struct
    {
        QStringList selected;
        const char *command;
        QStringList order;
    } cases[] = {
        {{"C", "D"}, "movelayerup", {"bg", "A", "B", "C", "D"}}, // already the two topmost
        {{"B", "C"}, "movelayerup", {"bg", "A", "D", "B", "C"}},
        {{"B", "A"}, "movelayerfront", {"bg", "C", "D", "A", "B"}},
        {{"bg", "A"}, "movelayerdown", {"bg", "A", "B", "C", "D"}},
        {{"B", "C"}, "movelayerdown", {"bg", "B", "C", "A", "D"}},
        {{"D", "C"}, "movelayerback", {"C", "D", "bg", "A", "B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // Assigning the new page destroys the old one with its layers, so the map is emptied
        // before the new layers are named.
        m_page = canvas(10.0, 10.0, QSize(1000, 1000));
        m_names.clear();
        m_names[m_page->getLayers().front().get()] = QStringLiteral("bg");
        for (const char *name : {"A", "B", "C", "D"})
            layerAt(QString::fromLatin1(name), QRect(100, 100, 100, 100));
        select(c.selected);
        m_page->actionPerformed(QString::fromLatin1(c.command));
        EXPECT_EQ(order(), c.order);
    }
}

// Each command changes one coordinate of the other layer and leaves the reference alone. The
// reference's right edge is 50 + 100 = 150, so a layer 30 wide goes to x = 120; its bottom edge is
// 200 + 80 = 280, so one 20 high goes to y = 260.
TEST_F(CanvasEditingTest, AlignsTheSelectionWithItsFirstLayer)
{
    Layer *reference = layerAt(QStringLiteral("ref"), QRect(50, 200, 100, 80));
    Layer *other = layerAt(QStringLiteral("other"), QRect(400, 500, 30, 20));
    const struct
    {
        const char *command;
        QRect expected;
    } cases[] = {
        {"alignlayerright", {120, 500, 30, 20}},
        {"alignlayerleft", {50, 500, 30, 20}},
        {"alignlayertop", {400, 200, 30, 20}},
        {"alignlayerbottom", {400, 260, 30, 20}},
    };
    for (const auto &c : cases) {
        // Puts the layer back where it began, because the previous row has moved it.
        other->setLayerLocation(QRect(400, 500, 30, 20));
        select({QStringLiteral("ref"), QStringLiteral("other")});
        m_page->actionPerformed(QString::fromLatin1(c.command));
        EXPECT_EQ(other->getLayerPosition(), c.expected) << c.command;
        EXPECT_EQ(reference->getLayerPosition(), QRect(50, 200, 100, 80));
    }
    // A lone selected layer is its own reference and must not move.
    other->setLayerLocation(QRect(400, 500, 30, 20));
    select({QStringLiteral("other")});
    m_page->alignSelectedLayers(DigitalCanvas::ALIGN_RIGHT);
    EXPECT_EQ(other->getLayerPosition(), QRect(400, 500, 30, 20));
}

// The steps add up: x goes 100, 101, then 96 after a large step left; y goes 105 after a large
// step down and 104 after a small one up. The size is untouched and no drag action is left in
// progress.
TEST_F(CanvasEditingTest, NudgesOnePixelOrFiveWithTheLargeStep)
{
    Layer *layer = layerAt(QStringLiteral("A"), QRect(100, 100, 50, 50));
    select({QStringLiteral("A")});
    m_page->nudgeLayersRight(false);
    EXPECT_EQ(layer->getLayerPosition().topLeft(), QPoint(101, 100));
    m_page->nudgeLayersLeft(true);
    EXPECT_EQ(layer->getLayerPosition().topLeft(), QPoint(96, 100));
    m_page->nudgeLayersDown(true);
    m_page->nudgeLayersUp(false);
    EXPECT_EQ(layer->getLayerPosition(), QRect(96, 104, 50, 50));
    EXPECT_EQ(layer->getAction(), Layer::ACTION_NONE);
}

TEST_F(CanvasEditingTest, MakingLayersClientOnlyAsksFirstAndMovesThemOutOfTheStack)
{
    Layer *a = layerAt(QStringLiteral("A"), QRect(100, 100, 100, 100));
    layerAt(QStringLiteral("B"), QRect(300, 100, 100, 100));
    test::ScriptedUser &user = test::ScriptedUser::current();
    // Answers are used in order, each starting with a button index: 0 is "Cancel" and 1 is
    // "Continue". The true in the second one ticks the box.
    user.answerInTurn(QStringLiteral("Make Layer Client-Only?"),
                      {{0, false, QString()}, {1, true, QString()}});
    // Selected once for both attempts: cancelling must keep the selection, or the second command
    // would have nothing to act on.
    select({QStringLiteral("A")});
    m_page->actionPerformed(QStringLiteral("makeclientonly"));
    EXPECT_EQ(order(), (QStringList{"bg", "A", "B"}));
    ASSERT_EQ(user.shownTitled(QStringLiteral("Make Layer Client-Only?")).size(), 1u);
    EXPECT_EQ(user.shownTitled(QStringLiteral("Make Layer Client-Only?")).front().buttons,
              (QStringList{"Cancel", "Continue"}));

    // "Continue" with the box ticked: the warning is not shown again.
    m_page->actionPerformed(QStringLiteral("makeclientonly"));
    EXPECT_EQ(order(), (QStringList{"bg", "B"}));
    ASSERT_EQ(m_page->getClientOnlyLayers().size(), 1u);
    // The same object is handed over to the client-only list, so pointers to it stay valid after
    // it leaves the stack.
    EXPECT_EQ(m_page->getClientOnlyLayers().front().get(), a);
    EXPECT_EQ(a->getBaseTag(), QStringLiteral("ClientOnlyLayer"));
    EXPECT_TRUE(m_page->getSelectedLayers().empty());
    EXPECT_FALSE(MessageSwitches::getShowClientOnlyWarning());
    select({QStringLiteral("B")});
    m_page->actionPerformed(QStringLiteral("makeclientonly"));
    EXPECT_EQ(user.shownTitled(QStringLiteral("Make Layer Client-Only?")).size(), 2u);
    EXPECT_EQ(m_page->getClientOnlyLayers().size(), 2u);
    // Client-only layers take no part in hit tests.
    EXPECT_EQ(m_page->getLayer({150, 150}), m_page->getLayers().front().get());
}

TEST_F(CanvasEditingTest, LayoutCommandsTurnAndMirrorEveryLayerAndLayerCommandsTheSelection)
{
    // A starts at (100, 100) and is 100 x 200 on a page of 1000. Mirrored sideways its x becomes
    // 1000 - 100 - 100 = 800; mirrored top to bottom its y becomes 1000 - 100 - 200 = 700. A
    // quarter turn swaps width and height and gives x = 1000 - 100 - 200 = 700. The background
    // covers the square page, so each of these maps it onto itself.
    const struct
    {
        const char *command;
        QRect a;
        int layers;
    } cases[] = {
        {"fliphorizontally", {800, 100, 100, 200}, 2},
        {"flipvertically", {100, 700, 100, 200}, 2},
        {"rotatelayout90", {700, 100, 200, 100}, 2},
        {"rotatelayout180", {800, 700, 100, 200}, 2},
        {"rotatelayout270", {100, 800, 200, 100}, 2},
        {"duplicatelayer", {100, 100, 100, 200}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        m_page = canvas(10.0, 10.0, QSize(1000, 1000));
        Layer *a = layerAt(QStringLiteral("A"), QRect(100, 100, 100, 200));
        m_page->clearSelectedLayers();
        m_page->addSelectedLayer(a);
        m_page->actionPerformed(QString::fromLatin1(c.command));
        EXPECT_EQ(a->getLayerPosition(), c.a);
        ASSERT_EQ(m_page->getLayers().size(), static_cast<std::size_t>(c.layers));
        // The top layer is A itself after a layout command and the copy after "duplicatelayer",
        // which must lie exactly over its original.
        EXPECT_EQ(m_page->getLayers().back()->getLayerPosition(), c.a);
        EXPECT_EQ(m_page->getLayers().front()->getLayerPosition(), QRect(0, 0, 1000, 1000));
    }
}

// Two targets are in play: the layer and area remembered when the menu opened, and the current
// selection. Image commands and "removelayer" use the first, while the shape command uses the
// second, so with the menu on A and B selected the ellipse goes to B.
TEST_F(CanvasEditingTest, ThePopUpsCommandsActOnTheLayerAndAreaUnderIt)
{
    Layer *a = layerAt(QStringLiteral("A"), QRect(100, 100, 200, 200));
    Layer *b = layerAt(QStringLiteral("B"), QRect(500, 100, 200, 200));
    a->getFirstImageArea()->setImageData(image(QStringLiteral("placed"), QSize(300, 200), Qt::green));
    m_page->showPopUpMenu({200, 200});
    EXPECT_EQ(m_page->getPopUpLayer(), a);
    m_page->actionPerformed(QStringLiteral("removeimage"));
    EXPECT_EQ(a->getFirstImageArea()->getImageData(), nullptr);
    m_page->actionPerformed(QStringLiteral("setholdsimage"), false);
    EXPECT_FALSE(a->getFirstImageArea()->getHoldsImage());
    // The pop-up's area need not hold a placeholder.
    m_page->showPopUpMenu({200, 200});
    EXPECT_EQ(m_page->getPopUpArea(), a->getFirstImageArea());

    m_page->clearSelectedLayers();
    m_page->addSelectedLayer(b);
    m_page->actionPerformed(QStringLiteral("shapeellipse"));
    EXPECT_EQ(b->getFirstImageArea()->getShapeObject().getShapeType(), QStringLiteral("ellipse"));
    EXPECT_EQ(a->getFirstImageArea()->getShapeObject().getShapeType(), QStringLiteral("rectangle"));
    // Removes A, the menu's layer, although B is selected. The pointer a must not be used from
    // here on.
    m_page->actionPerformed(QStringLiteral("removelayer"));
    EXPECT_EQ(order(), (QStringList{"bg", "B"}));
    EXPECT_EQ(m_page->getPopUpLayer(), nullptr);
    // With no menu layer remembered the command does nothing; it does not fall back to the
    // selection.
    m_page->actionPerformed(QStringLiteral("removelayer"));
    EXPECT_EQ(order(), (QStringList{"bg", "B"}));

    // The selection includes the background, so the page may end up with no layers.
    m_page->selectAllLayers();
    m_page->removeAllSelectedLayers();
    EXPECT_TRUE(m_page->getLayers().empty());
    EXPECT_TRUE(m_page->getSelectedLayers().empty());
}

TEST_F(CanvasEditingTest, SnapPointsHoldEveryOtherLayerAndGuideLine)
{
    EXPECT_TRUE(m_page->getSnapPoints(m_page->getLayers().front().get()).empty());
    Layer *moving = layerAt(QStringLiteral("A"), QRect(100, 100, 50, 50));
    m_page->addGuideLine(
        std::make_unique<GuideLine>(m_page.get(), GuideLine::VERTICAL, 300, GuideLine::TYPE_USER_DEFINED));
    m_page->addGuideLine(
        std::make_unique<GuideLine>(m_page.get(), GuideLine::HORIZONTAL, 250, GuideLine::TYPE_USER_DEFINED));
    // Each row holds two corners as left, top, right, bottom. A guide line is a box of no
    // thickness across the page, so the vertical one at 300 is {300, 0, 300, 1000}. Layers come
    // before guides, and the moving layer is left out so that it cannot snap to itself.
    const std::vector<std::array<int, 4>> rows = m_page->getSnapPoints(moving);
    const std::vector<std::array<int, 4>> expected{
        {0, 0, 1000, 1000}, {300, 0, 300, 1000}, {0, 250, 1000, 250}};
    EXPECT_EQ(rows, expected);
}

// Images dragged between the areas of a locked canvas and dropped from outside.
class CanvasDropTest : public CanvasEditingTest
{
protected:
    void SetUp() override
    {
        CanvasEditingTest::SetUp();
        // Image drags start only while layers are locked; with them unlocked, recognition returns
        // an empty list.
        m_designer->setLayersLocked(true);
        // The background takes no images: a drop beside the layers lands on empty canvas.
        m_page->getLayers().front()->getFirstImageArea()->setHoldsImage(false);
        m_first = image(QStringLiteral("first"), QSize(400, 300), Qt::red);
        m_second = image(QStringLiteral("second"), QSize(400, 300), Qt::blue);
        m_a = layerAt(QStringLiteral("A"), QRect(100, 100, 200, 200))->getFirstImageArea();
        m_b = layerAt(QStringLiteral("B"), QRect(500, 100, 200, 200))->getFirstImageArea();
        // A starts filled and B empty, so a test that wants a swap has to fill B first.
        m_a->setImageData(m_first);
    }

    // An image drag from the point that ends with a drop at the other.
    void dragImage(const QPoint &from, const QPoint &to)
    {
        // Plays the calls of one drag in order. The drag counts as done only when the images have
        // been handed over and the source has ended, so leaving out either call would block the
        // next drag.
        const std::vector<std::shared_ptr<ImageData>> dragged = m_page->handleDragRecgonized(from);
        ASSERT_EQ(dragged.size(), 1u);
        EXPECT_FALSE(m_page->isImageDragDone());
        m_page->dragOverNotify(to);
        m_page->setImageList(dragged, to);
        m_page->dragDropEnd();
        EXPECT_TRUE(m_page->isImageDragDone());
    }

    std::shared_ptr<ImageData> m_first;
    std::shared_ptr<ImageData> m_second;
    // Borrowed from layers A and B, and invalid once those layers are removed.
    ImageArea *m_a = nullptr;
    ImageArea *m_b = nullptr;
};

TEST_F(CanvasDropTest, ADropOntoAFilledAreaSwapsTheImages)
{
    m_b->setImageData(m_second);
    dragImage({200, 200}, {600, 200});
    EXPECT_EQ(m_a->getImageData(), m_second);
    EXPECT_EQ(m_b->getImageData(), m_first);
    EXPECT_FALSE(m_b->picture().isHighlighted());
    EXPECT_EQ(m_page->getSelectedLayers(), std::vector<Layer *>{byName(QStringLiteral("B"))});
}

TEST_F(CanvasDropTest, WhereTheDropLandsDecidesWhatIsPlaced)
{
    Layer *text = m_page->addLayer(std::make_unique<DropTextKindLayer>(m_page.get(),
                                                                       m_page->getNextLayerSequenceNum(),
                                                                       QRectF(0.1, 0.5, 0.2, 0.2),
                                                                       m_project.get(),
                                                                       Qt::black));
    // The text layer's fractions give a 200 x 200 box at (100, 500), so (150, 550) is inside it. A
    // refused drop leaves the image in A, while a drop on empty canvas takes it out of A without
    // placing it elsewhere.
    const struct
    {
        const char *where;
        QPoint to;
        bool sourceKeeps;
    } cases[] = {
        {"the source itself", {250, 250}, true},
        {"a text layer", {150, 550}, true},
        {"empty canvas", {900, 900}, false},
    };
    for (const auto &c : cases) {
        // Fills A again, so no row depends on what the drop before it left there.
        m_a->setImageData(m_first);
        dragImage({200, 200}, c.to);
        EXPECT_EQ(m_a->getImageData() != nullptr, c.sourceKeeps) << c.where;
        EXPECT_EQ(text->getFirstImageArea()->getImageData(), nullptr) << c.where;
        EXPECT_EQ(m_b->getImageData(), nullptr) << c.where;
        EXPECT_EQ(m_page->getDragSource(), nullptr) << c.where;
    }
}

TEST_F(CanvasDropTest, NoImageDragStartsWhileLayersAreUnlockedOrTheLastDropIsPending)
{
    m_designer->setLayersLocked(false);
    EXPECT_TRUE(m_page->handleDragRecgonized({200, 200}).empty());
    m_designer->setLayersLocked(true);
    ASSERT_EQ(m_page->handleDragRecgonized({200, 200}).size(), 1u);
    m_page->dragDropEnd();
    // The source has ended but the drop has not been handled yet.
    EXPECT_TRUE(m_page->handleDragRecgonized({200, 200}).empty());
    // Dropping back on the source completes the pending drag and leaves the image in A, so the
    // last recognition has something to pick up.
    m_page->setImageList({m_first}, {200, 200});
    EXPECT_EQ(m_page->handleDragRecgonized({200, 200}).size(), 1u);
}

TEST_F(CanvasDropTest, ATrashedImageIsRefusedWithRemoveFromTrash)
{
    m_second->setTrash(true);
    // The hover highlights B even for a trashed image, since the trash flag counts only at the
    // drop. The refusal still has to clear the highlight.
    m_page->dragOverNotify({600, 200});
    EXPECT_TRUE(m_b->picture().isHighlighted());
    m_page->setImageList({m_second}, {600, 200});
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Remove From Trash")).size(), 1u);
    EXPECT_EQ(m_b->getImageData(), nullptr);
    EXPECT_FALSE(m_b->picture().isHighlighted());
    EXPECT_EQ(m_page->getHighlightedArea(), nullptr);
}

TEST_F(CanvasDropTest, TheToolTipNamesOnlyTheTopAreasImage)
{
    EXPECT_EQ(m_page->getToolTipText({200, 200}), m_first->getName());
    // An empty layer over part of the filled one.
    layerAt(QStringLiteral("top"), QRect(150, 150, 100, 100));
    // The empty top layer hides the tooltip of the filled one below it. The result is a null
    // string, not merely an empty one.
    EXPECT_TRUE(m_page->getToolTipText({200, 200}).isNull());
    EXPECT_EQ(m_page->getToolTipText({120, 120}), m_first->getName());
    EXPECT_TRUE(m_page->getToolTipText({900, 900}).isNull());
}

TEST_F(CanvasDropTest, ARemovedLayerLeavesNoDragSourceOrHighlightBehind)
{
    ASSERT_EQ(m_page->handleDragRecgonized({200, 200}).size(), 1u);
    m_page->dragOverNotify({600, 200});
    // Both layers go in mid-drag, A as its source and B as the highlighted target. The page must
    // drop both pointers, as the drop and drag end that follow would otherwise reach destroyed
    // areas.
    m_page->removeLayer(byName(QStringLiteral("A")));
    m_page->removeLayer(byName(QStringLiteral("B")));
    EXPECT_EQ(m_page->getDragSource(), nullptr);
    EXPECT_EQ(m_page->getHighlightedArea(), nullptr);
    m_page->setImageList({m_first}, {900, 900});
    m_page->dragDropEnd();
    EXPECT_TRUE(m_page->isImageDragDone());
}

} // namespace
} // namespace orvella
