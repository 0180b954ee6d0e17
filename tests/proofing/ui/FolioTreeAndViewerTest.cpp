// The portfolio wizard's tree cells and template pictures: what the photographer reads in the
// tree and its tips, and where the sheet and cover pictures stand.

#include "proofing/ui/DigitalFolioCellRenderer.h"
#include "proofing/ui/FolioViewerForm.h"

#include "proofing/ProofLayout.h"

#include "widgets/ResourcePack.h"

#include "support/EventWait.h"
#include "support/PortfolioFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace orvella {
namespace {

// Builds the tree rows, template layouts and viewer that the two tests look at, using real
// templates from the fixture. For the tree, addRow puts plain text into m_model and notes the
// row's node in m_nodes. showTree then installs a renderer whose callback looks that node up
// again, so the model itself never holds it. restOver sends the hover event and shownTip reads the
// answer, and both need showTree to have run. The viewer test uses newLayout alone and leaves the
// tree members empty.
class FolioTreeAndViewerTest : public test::PortfolioFixture
{
protected:
    // The view goes first, since it reads m_model and its renderer's callback reads m_nodes. The
    // layouts were built on project(), so they go before the base fixture ends.
    void TearDown() override
    {
        m_tree.reset();
        m_layouts.clear();
        // Objects given to deleteLater wait for an event loop that the test does not return to, so
        // their deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PortfolioFixture::TearDown();
    }

    // The returned pointer belongs to m_layouts and lasts until TearDown. Growing the vector moves
    // the unique_ptrs, not the layouts, so pointers from earlier calls stay valid.
    ProofLayout *newLayout(const QString &name, const QString &templateFile)
    {
        auto layout = std::make_unique<ProofLayout>(&project(), newDesign(), name);
        layout->setCanvasPath(canvasFolder());
        layout->setLayoutPath(layoutsFolder());
        // EXPECT is needed here because the ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(layout->loadDesign(folioTemplate(templateFile)));
        m_layouts.push_back(std::move(layout));
        return m_layouts.back().get();
    }

    // A row of the tree's model showing the node, under the parent (null: at the top).
    QStandardItem *addRow(QStandardItem *parent, const QString &text, DigitalFolioCellRenderer::Node node)
    {
        // appendRow passes ownership of the item to its parent, so the bare new needs no delete.
        auto *item = new QStandardItem(text);
        (parent ? parent : m_model.invisibleRootItem())->appendRow(item);
        m_nodes[item] = node;
        return item;
    }

    // The tree over the model, drawn by the renderer, shown.
    void showTree()
    {
        m_tree = std::make_unique<QTreeView>();
        m_tree->setModel(&m_model);
        // A row that was never registered gives an empty Node, the same as a row registered with
        // one.
        m_renderer = new DigitalFolioCellRenderer(m_tree.get(), [this](const QModelIndex &index) {
            const auto found = m_nodes.find(m_model.itemFromIndex(index));
            return found == m_nodes.end() ? DigitalFolioCellRenderer::Node() : found->second;
        });
        m_tree->setItemDelegate(m_renderer);
        m_tree->resize(400, 400);
        m_tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tree.get()));
    }

    // The pointer comes to rest over the item's cell.
    void restOver(QStandardItem *item)
    {
        // visualRect answers in viewport coordinates, so both the global position and the event go
        // through the viewport. The rectangle is empty for a row under a collapsed parent, so
        // hovered rows must be expanded into view.
        const QRect cell = m_tree->visualRect(item->index());
        QHelpEvent help(QEvent::ToolTip, cell.center(), m_tree->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(m_tree->viewport(), &help);
    }

    // The tip the tree shows; empty for none.
    static QString shownTip() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }

    // Declared before m_tree, so even without TearDown the view is destroyed before its model.
    QStandardItemModel m_model;
    std::map<const QStandardItem *, DigitalFolioCellRenderer::Node> m_nodes;
    std::unique_ptr<QTreeView> m_tree;
    DigitalFolioCellRenderer *m_renderer = nullptr; // the tree's
    std::vector<std::unique_ptr<ProofLayout>> m_layouts;
};

TEST_F(FolioTreeAndViewerTest, TheTreeNamesEachKindOfCellAndTipsItsCounts)
{
    const std::shared_ptr<ImageGroup> ceremony = addGroup(QStringLiteral("Ceremony"), 3);
    const std::shared_ptr<ImageGroup> empty = addGroup(QStringLiteral("Empty"), 0);
    ProofLayout *smith = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    smith->addLayoutGroup(ceremony);
    const ImageData *first = ceremony->getImageDataList().front().get();

    QStandardItem *folio = addRow(nullptr, QStringLiteral("Smith"), smith);
    QStandardItem *group = addRow(folio, QStringLiteral("Ceremony"), ceremony.get());
    QStandardItem *image = addRow(group, first->getName(), first);
    QStandardItem *emptyGroup = addRow(folio, QStringLiteral("Empty"), empty.get());
    QStandardItem *proj = addRow(nullptr, QStringLiteral("Portfolio"), &project());
    QStandardItem *other = addRow(nullptr, QStringLiteral("Notes"), DigitalFolioCellRenderer::Node());
    // An image row with rows below is no image cell.
    QStandardItem *branch = addRow(nullptr, QStringLiteral("Branch"), first);
    addRow(branch, QStringLiteral("Leaf"), DigitalFolioCellRenderer::Node());
    showTree();
    // The icon checks below expect the expanded group to look open, and the collapsed one without
    // rows to look shut.
    m_tree->expandAll();
    m_tree->collapse(emptyGroup->index());

    const struct
    {
        QStandardItem *item;
        QString text;
        QString tip;
    } cells[] = {
        {folio, QStringLiteral("Product: Smith"),
         QStringLiteral("Page Count: ") + QString::number(smith->getCompositeImageCnt())},
        {group, QStringLiteral("Ceremony"), QStringLiteral("Image Count: 3")},
        {emptyGroup, QStringLiteral("Empty"), QStringLiteral("Image Count: 0")},
        {image, first->getName(), QString()},
        {proj, QStringLiteral("Project: Portfolio"), QString()},
        {other, QStringLiteral("Notes"), QString()},
        {branch, QStringLiteral("Branch"), QString()},
    };
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.text.toStdString());
        EXPECT_EQ(m_renderer->cellText(cell.item->index()), cell.text);
        EXPECT_EQ(m_renderer->cellToolTip(cell.item->index()), cell.tip);
        // A cell without a tip takes away the tip another cell left showing.
        restOver(folio);
        // The folio's tip must be up first. Otherwise a cell expecting no tip would pass merely
        // because none had been shown yet.
        EXPECT_TRUE(test::waitUntil([] { return !shownTip().isEmpty(); }));
        restOver(cell.item);
        EXPECT_TRUE(test::waitUntil([&cell] { return shownTip() == cell.tip; })) << shownTip().toStdString();
    }
    // The folio's expected tip is built from this same count, so a count of 0 would agree with
    // itself unnoticed.
    EXPECT_GT(smith->getCompositeImageCnt(), 0);

    const auto resource = [](const char *name) { return ResourcePack::getImageIcon(QString::fromLatin1(name)); };
    // Guards the comparisons below: if the pictures were missing, two null images would compare
    // equal.
    EXPECT_FALSE(resource("icon-group-open.gif").isNull());
    // QIcon has no equality operator, so both icons are drawn at 16 by 16 and compared as images.
    const auto sameIcon = [this](QStandardItem *item, const QIcon &expected) {
        const QImage shown = m_renderer->cellIcon(item->index()).pixmap(16, 16).toImage();
        return shown == expected.pixmap(16, 16).toImage();
    };
    EXPECT_TRUE(sameIcon(folio, resource("icon-folio.gif")));
    EXPECT_TRUE(sameIcon(group, resource("icon-group-open.gif")));
    EXPECT_TRUE(sameIcon(emptyGroup, resource("icon-group-shut.gif")));
    EXPECT_TRUE(sameIcon(image, resource("icon-image.gif")));
    EXPECT_TRUE(sameIcon(proj, resource("icon-project.gif")));
    EXPECT_TRUE(m_renderer->cellIcon(other->index()).isNull());
}

TEST_F(FolioTreeAndViewerTest, TheViewerShowsTheCoverLeftAndTheSheetRightOrTheSheetAloneCentred)
{
    ProofLayout *withCover = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    ProofLayout *plain = newLayout(QStringLiteral("Jones"), QStringLiteral("Plain12"));
    // The two templates must really differ in having a cover, or the loop below would test one
    // arrangement twice.
    ASSERT_FALSE(withCover->getCoverCanvasNail().isNull());
    ASSERT_TRUE(plain->getCoverCanvasNail().isNull());
    ASSERT_FALSE(plain->getSheetCanvasNail().isNull());

    FolioViewerForm viewer;
    ASSERT_TRUE(viewer.loadWindow());
    viewer.resize(600, 240);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    // A picture may be upright or lying, so only its longer side is compared with kPictureSize.
    const auto longerSide = [](const QLabel *label) {
        const QSize size = label->pixmap().size();
        return std::max(size.width(), size.height());
    };
    // indexOf gives -1 for a widget that is not in the grid, so a label must be both laid out and
    // visible to count.
    const auto placed = [&viewer](const QLabel *label) {
        return viewer.grid().layout()->indexOf(label) >= 0 && label->isVisible();
    };
    // Twice each way round: a second portfolio takes the place of the first.
    for (const ProofLayout *layout : {withCover, plain, withCover, plain}) {
        const bool cover = layout == withCover;
        SCOPED_TRACE(cover ? "with cover" : "sheet only");
        viewer.loadFolioDesign(layout);
        ASSERT_TRUE(test::waitUntil([&viewer] { return viewer.sheetLabel()->isVisible(); }));
        // From the second round on, the sheet label may already be visible and the wait ends at
        // once. Pending layout work has to run before any geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(viewer.folioDesign(), layout);
        EXPECT_TRUE(placed(viewer.sheetLabel()));
        EXPECT_EQ(placed(viewer.coverLabel()), cover);
        EXPECT_EQ(longerSide(viewer.sheetLabel()), FolioViewerForm::kPictureSize);
        const int middle = viewer.width() / 2;
        const QRect sheet = viewer.sheetLabel()->geometry();
        if (cover) {
            EXPECT_EQ(longerSide(viewer.coverLabel()), FolioViewerForm::kPictureSize);
            const QRect coverCell = viewer.coverLabel()->geometry();
            EXPECT_LT(coverCell.right(), middle);
            EXPECT_GT(sheet.left(), middle);
        } else {
            // Allows for whole-pixel rounding: at the requested width of 600 the middle is 300,
            // and a centre from 298 to 302 passes.
            EXPECT_LE(std::abs(sheet.center().x() - middle), 2);
        }
    }
}

} // namespace
} // namespace orvella
