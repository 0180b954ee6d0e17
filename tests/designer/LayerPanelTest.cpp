/*
 * Works a LayerPanel in a shown window against a real canvas and checks its rows, its selection
 * and its pop-up menu. Mouse events go to the row widgets, the panel turns them into a selection
 * on the canvas, and the tests compare both sides. Rows are looked up by layer and layers by their
 * present place in the canvas, so an index names another layer once the order changes. The panel
 * is attached to the canvas before the window is shown and detached before the canvas is
 * destroyed.
 */
#include "designer/LayerPanel.h"

#include "canvas/Layer.h"
#include "framework/TableLayout.h"

#include "support/CanvasFixture.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/QtThreadWarnings.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The window colour of a selected row. shownSelected() compares it with the row's own flag.
const QColor SELECTED(0, 0, 153);

// A composite of its white background and three coloured layers, listed by a layer panel in a
// small host window and worked by the mouse.
class LayerPanelTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_page = canvas(10.0, 10.0, QSize(500, 500));
        ASSERT_TRUE(m_page);
        for (const QColor &colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
            m_page->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), colour);
        m_host = std::make_unique<QWidget>();
        m_host->setWindowTitle(QStringLiteral("Layers"));
        m_panel = new LayerPanel(m_host.get());
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_panel);
        m_panel->setCanvas(m_page.get());
        m_host->resize(120, 300);
        m_host->show();
        // Rows get their final geometry and can take mouse events only once the window is up, so
        // the tests wait for it here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void TearDown() override
    {
        // The panel lets go of the canvas while both still exist. The host then deletes the panel
        // as its child, and the canvas goes last. The thread warnings are counted after that, so
        // those raised during destruction count too.
        m_panel->setCanvas(nullptr);
        m_host.reset();
        m_page.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        CanvasFixture::TearDown();
    }

    // Reads the canvas's order at the time of the call. A test that moves or removes a layer has
    // to keep the pointer if it wants the same layer afterwards.
    Layer *layer(int index) const { return m_page->getLayers().at(index).get(); }
    // Null for a layer that has no row, so click() and shownSelected() may be used only for layers
    // the panel lists.
    LayerPanel::LPanel *row(int index) const { return m_panel->getRow(layer(index)); }

    void click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(row(index), Qt::LeftButton, modifiers, row(index)->rect().center());
    }

    // Which of the four rows show selected, by their flag and by their colour.
    std::vector<bool> shownSelected() const
    {
        std::vector<bool> shown;
        for (int k = 0; k < 4; ++k) {
            // The flag, the window colour and the white font of the label must change together. A
            // mismatch is reported with the row's index, and the flag is what the caller gets.
            const bool coloured = row(k)->palette().color(QPalette::Window) == SELECTED;
            EXPECT_EQ(coloured, row(k)->isSelected()) << k;
            EXPECT_EQ(row(k)->getLabel()->text().startsWith(QLatin1String("<html><font color=white size=2>")),
                      row(k)->isSelected())
                << k;
            shown.push_back(row(k)->isSelected());
        }
        return shown;
    }

    test::QtThreadWarnings m_threadWarnings;
    std::unique_ptr<DigitalCanvas> m_page;
    std::unique_ptr<QWidget> m_host;
    LayerPanel *m_panel = nullptr; // child of the host
};

// Four layers give ten grid rows: a gap and a layer row for each, then a last gap and a row that
// takes the remaining height. With gaps of 1 and rows of 22, layer k starts at 1 + 23 * k, so the
// last one starts at 70.
TEST_F(LayerPanelTest, RowsOfTwentyTwoPixelsStandOneApartInTheCanvasOrder)
{
    TableLayout *grid = m_panel->getPanelLayout();
    ASSERT_EQ(grid->rowCount(), 10);
    EXPECT_EQ(grid->rowSize(0), LayerPanel::GAP_ROW_HEIGHT);
    EXPECT_EQ(grid->rowSize(1), LayerPanel::LAYER_ROW_HEIGHT);
    EXPECT_EQ(grid->rowSize(8), LayerPanel::GAP_ROW_HEIGHT);
    EXPECT_EQ(grid->rowSize(9), TableLayout::FILL);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(row(k)->geometry(), QRect(0, 1 + 23 * k, 120, 22)) << k;
        EXPECT_EQ(row(k)->getLabel()->text(), QStringLiteral("<html><font color=black size=2>Image Layer"));
    }

    m_page->addSelectedLayer(layer(1));
    // The second argument is a number of places, not a target index: 1 + 2 puts the layer last, at
    // index 3. Its row must move along and stay coloured as selected.
    m_page->moveLayer(layer(1), 2);
    EXPECT_EQ(m_panel->getLayers().back(), m_page->getLayers().back().get());
    EXPECT_EQ(m_panel->getRow(m_page->getLayers().back().get())->geometry().top(), 1 + 23 * 3);
    EXPECT_EQ(m_panel->getRow(m_page->getLayers().back().get())->palette().color(QPalette::Window), SELECTED);
}

TEST_F(LayerPanelTest, ReversingTheOrderKeepsTheSameRowsAndTheirColours)
{
    m_page->addSelectedLayer(layer(3));
    std::vector<Layer *> reversed(m_panel->getLayers().rbegin(), m_panel->getLayers().rend());
    LayerPanel::LPanel *top = row(3);
    // Only the panel is given the new sequence. The canvas keeps its order, so layer(3) is still
    // the same layer below, now expected at the top, and layer(0) at 70.
    m_panel->updateLayersSequence(reversed);

    // The same widget must come back, which shows that rows are moved rather than made again.
    EXPECT_EQ(m_panel->getRow(layer(3)), top);
    EXPECT_EQ(top->geometry().top(), 1);
    EXPECT_EQ(row(0)->geometry().top(), 1 + 23 * 3);
    EXPECT_EQ(top->palette().color(QPalette::Window), SELECTED);
}

TEST_F(LayerPanelTest, ControlClicksSelectSeveralRowsAndAPlainClickOne)
{
    // A click with Control toggles its own row and leaves the others alone, so two of them add up
    // to two selected rows.
    click(1, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(shownSelected(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(m_page->getSelectedLayers(), (std::vector<Layer *>{layer(1), layer(2)}));

    // Row 3 is not selected yet, so a plain click replaces the earlier selection instead of adding
    // to it.
    click(3);
    EXPECT_EQ(shownSelected(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(m_page->getSelectedLayers(), (std::vector<Layer *>{layer(3)}));

    click(3, Qt::ControlModifier);
    EXPECT_EQ(shownSelected(), (std::vector<bool>{false, false, false, false}));

    // A plain click on a selected row keeps the selection.
    click(0, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    click(2);
    EXPECT_EQ(shownSelected(), (std::vector<bool>{true, false, true, false}));
}

// Puts a fifth layer on the canvas for which the panel has made no row, then moves it to the front
// so that the panel is handed an order with an unknown layer in it.
TEST_F(LayerPanelTest, ALayerWithoutARowIsLoggedAndTheOthersStillShow)
{
    auto stranger
        = std::make_unique<Layer>(m_page.get(), 4, QRectF(0, 0, 0.1, 0.1), m_project.get(), Qt::gray);
    Layer *unlisted = m_page->addLayer(std::move(stranger), true, false);
    test::LogCapture log;
    // From index 4 by -4 places to index 0. The four listed layers slide to 1 to 4, and each row
    // must take the slot of its new index, so slot 0 stays blank and the last row starts at 1 + 23
    // * 4 = 93.
    m_page->moveLayer(unlisted, -4);

    EXPECT_NE(log.text().find(" COULD NOT FIND LAYER FOR PANEL Image Layer pns 4"), std::string::npos)
        << log.text();
    EXPECT_EQ(m_panel->getRow(unlisted), nullptr);
    for (int k = 1; k < 5; ++k) {
        EXPECT_TRUE(row(k)->isVisible()) << k;
        EXPECT_EQ(row(k)->geometry().top(), 1 + 23 * k) << k;
    }
}

TEST_F(LayerPanelTest, AnEmptyCanvasLeavesAGapAndAFillingRow)
{
    Layer *removed = layer(3);
    m_page->removeLayer(removed);
    // After the removal the pointer serves only as the key of a lookup and is not dereferenced by
    // the test.
    EXPECT_EQ(m_panel->getRow(removed), nullptr);
    EXPECT_EQ(m_panel->getLayers().size(), 3u);

    m_panel->setCanvas(nullptr);
    TableLayout *grid = m_panel->getPanelLayout();
    // The count of two rows per layer plus two still holds with no layers: the gap and the filling
    // row remain.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->rowSize(0), LayerPanel::GAP_ROW_HEIGHT);
    EXPECT_EQ(grid->rowSize(1), TableLayout::FILL);
    EXPECT_TRUE(m_panel->getLayers().empty());
}

TEST_F(LayerPanelTest, TheRightButtonOpensTheLayerPopUpAndCancellingItClearsTheSelection)
{
    QTest::mouseClick(row(2), Qt::RightButton, Qt::NoModifier, row(2)->rect().center());
    QMenu *menu = m_panel->getPopUpMenu();
    ASSERT_TRUE(menu);
    // The menu may open after the click has returned, so its visibility is waited for before its
    // entries are read.
    ASSERT_TRUE(test::waitUntil([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Move Layer"));
    EXPECT_EQ(m_page->getSelectedLayers(), (std::vector<Layer *>{layer(2)}));
    EXPECT_EQ(m_page->getPopUpLayer(), layer(2));

    // Closing the menu without a choice must also undo the selection that the right click made.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([this] { return m_page->getSelectedLayers().empty(); }));
    EXPECT_EQ(shownSelected(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(LayerPanelTest, ACommandOfThePopUpActsOnTheRowsLayer)
{
    Layer *chosen = layer(1);
    QTest::mouseClick(row(1), Qt::RightButton, Qt::NoModifier, row(1)->rect().center());
    QMenu *menu = m_panel->getPopUpMenu();
    ASSERT_TRUE(menu);
    QAction *remove = menu->findChild<QAction *>(QStringLiteral("removelayer"));
    ASSERT_TRUE(remove);
    // The menu is already closed when the command fires, so the command must still know which
    // layer the menu was opened for.
    menu->hide();
    remove->trigger();
    // Runs whatever the command has queued before the rows are examined.
    QCoreApplication::processEvents();

    EXPECT_EQ(m_panel->getRow(chosen), nullptr);
    EXPECT_EQ(m_panel->getLayers().size(), 3u);
}

} // namespace
} // namespace orvella
