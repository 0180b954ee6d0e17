/*
 * Checks how the light table's grid loads thumbnails and paints its cells, by grabbing the
 * viewport and comparing pixels. Every test shows the same project of 200 images at 1600 x 1000,
 * which gives ten columns. Thumbnails arrive later than the grid itself, so a test that depends on
 * them first polls until the visible ones are cached, then lets the painting settle, and only then
 * grabs. The project must outlive the grids that show it, which fixes the order at the end of a
 * test.
 */
#include "lighttable/LightTable.h"

#include "framework/GuiThreadCheck.h"
#include "lighttable/ThumbnailCache.h"
#include "lighttable/ThumbnailLoader.h"
#include "project/ImageProject.h"
#include "project/group/RankedImageGroup.h"
#include "shell/ImageMain.h"

#include "LightTableGridFixture.h"
#include "base/settings/ViewerPreferences.h"
#include "image/ImageProxies.h"
#include "support/EventWait.h"
#include "support/LightTableCells.h"
#include "support/LightTableProject.h"

#include <QScrollBar>

#include <functional>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class LightTableGridThumbnailTest : public test::LightTableGridFixture
{
protected:
    void SetUp() override
    {
        LightTableGridFixture::SetUp();
        QString message;
        m_project = test::openLightTableProject(200, message);
        ASSERT_NE(m_project, nullptr) << message.toStdString();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the grid goes before the project whose images it shows, and the
        // base fixture goes last because both were made on top of it.
        m_table.reset();
        m_project.reset();
        LightTableGridFixture::TearDown();
    }

    std::vector<int> visibleIndexes() const { return test::visibleIndexes(*m_table); }
    bool allVisibleCached() const { return test::allVisibleCached(*m_table); }

    // The cell of that list index as the grid shows it once every visible thumbnail has come.
    QImage shownCell(LightTable &table, int index) const
    {
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function that
        // returns void. If the thumbnails have not come after 30 seconds, the test is marked as
        // failed and the cell is still grabbed.
        EXPECT_TRUE(test::waitUntil([&] { return test::allVisibleCached(table); }, 30000));
        settle();
        const int columns = table.getColumnCount();
        // The model is addressed by row and column, so the list index is split by the column
        // count: with ten columns, index 13 is row 1, column 3.
        return table.viewport()
            ->grab(table.visualRect(table.model()->index(index / columns, index % columns)))
            .toImage();
    }

    std::unique_ptr<ImageProject> m_project;
};

TEST_F(LightTableGridThumbnailTest, OnlyTheVisibleCellsLoadTheirThumbnailsOnWorkers)
{
    // The count may already be above zero when this test starts, so the end of the test compares
    // with this value.
    const int violations = GuiThreadCheck::violationCount();
    LightTable &table = showTable(m_project->getList(), QSize(1600, 1000));
    ASSERT_EQ(table.getColumnCount(), 10);
    ASSERT_TRUE(test::waitUntil([&] { return allVisibleCached(); }, 30000));
    // Equality fails both ways: when a visible thumbnail is missing and when one was loaded for a
    // cell out of view.
    EXPECT_EQ(table.thumbnailCache().count(), int(visibleIndexes().size()));

    // The thumbnail (a 125 x 83 picture of one colour) sits in the middle of its cell, lifted by 3.
    settle();
    const QImage shown = table.viewport()->grab().toImage();
    const QRect cell = table.visualRect(table.model()->index(0, 0));
    const QColor middle = shown.pixelColor(cell.center() - QPoint(0, 3));
    // The margin of 12 accepts, for green, anything from 116 to 140.
    EXPECT_NEAR(middle.red(), 0, 12);
    EXPECT_NEAR(middle.green(), 128, 12);
    EXPECT_NEAR(middle.blue(), 128, 12);

    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    ASSERT_TRUE(test::waitUntil([&] { return allVisibleCached(); }, 30000));
    // The 200 images fill 20 rows. The jump to the end passes over the rows in between, so a count
    // below 200 shows that they were not all loaded on the way.
    EXPECT_LT(table.thumbnailCache().count(), 200);
    EXPECT_EQ(table.thumbnailLoader().queuedCount(), 0);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violations);
}

TEST_F(LightTableGridThumbnailTest, ARewrittenThumbnailIsLoadedAgain)
{
    LightTable &table = showTable(m_project->getList(), QSize(1600, 1000));
    ASSERT_TRUE(test::waitUntil([&] { return allVisibleCached(); }, 30000));
    const std::shared_ptr<ImageData> turned = table.getImages()[3];
    // The cache is searched by this version. It has to differ after the turn, or the search below
    // would be met by the entry of the old thumbnail.
    const quint64 before = ImageProxies(*turned).version();
    turned->rotate90(true);
    ASSERT_NE(ImageProxies(*turned).version(), before);
    table.refresh();
    ASSERT_TRUE(
        test::waitUntil([&] { return table.thumbnailCache().find(ImageProxies(*turned).version()); }, 30000));
    // A quarter turn swaps the sides of the 125 x 83 picture. The old picture stored under the new
    // version would fail here.
    EXPECT_EQ(table.thumbnailCache().find(ImageProxies(*turned).version())->size(), QSize(83, 125));
}

TEST_F(LightTableGridThumbnailTest, NamesShowUnderTheThumbnailsOrAsToolTips)
{
    const struct
    {
        bool names;
        bool toolTips;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.names) + std::to_string(c.toolTips));
        // Both settings are written before the grid is shown, so no later reset of the grid is
        // needed in this test.
        ViewerPreferences::setLightTableShowName(c.names);
        ViewerPreferences::setLightTableNameToolTips(c.toolTips);
        LightTable &table = showTable(m_project->getList(), QSize(1600, 1000));
        const QModelIndex first = table.model()->index(0, 0);
        // Without tool tips the model must answer with an invalid QVariant, not with an empty
        // string.
        EXPECT_EQ(table.model()->data(first, Qt::ToolTipRole),
                  c.toolTips ? QVariant(QStringLiteral("IMG_00000.JPG")) : QVariant());

        // The strip under the thumbnail holds the name in the text colour (white), or only
        // background.
        settle();
        const QImage shown = table.viewport()->grab().toImage();
        const QRect cell = table.visualRect(first);
        // Counts pixels with a grey value above 160. The scan takes 12 rows, from 14 to 3 pixels
        // above the cell's bottom, and skips about 20 pixels at either side to keep the cell's
        // edges out of the count.
        int light = 0;
        for (int y = cell.bottom() - 14; y < cell.bottom() - 2; ++y) {
            for (int x = cell.left() + 20; x < cell.right() - 20; ++x)
                light += qGray(shown.pixel(x, y)) > 160 ? 1 : 0;
        }
        if (c.names)
            EXPECT_GT(light, 20);
        else
            EXPECT_EQ(light, 0);
    }
}

TEST_F(LightTableGridThumbnailTest, RankedImagesCarryTheirRankingsMark)
{
    // AppState is given a plain pointer, so the test sets it back to null at its end, before
    // TearDown destroys the project.
    AppState::setProject(m_project.get());
    const LightTable::ImageList images = m_project->getList();
    m_project->getRankedImageGroups()[RankedImageGroup::YES]->addImage(images[0]);
    m_project->getRankedImageGroups()[RankedImageGroup::NO]->addImage(images[1]);
    LightTable &table = showTable(images, QSize(1600, 1000));
    ASSERT_TRUE(test::waitUntil([&] { return allVisibleCached(); }, 30000));
    settle();
    const QImage shown = table.viewport()->grab().toImage();
    // The mark's corner of the cell: images 0 (Yes) and 1 (No) have one, image 2 (Maybe) none.
    const auto marked = [&](int index) {
        // The square of 16 x 16 pixels starts 3 pixels inside the cell. The index can serve as the
        // column directly, because images 0 to 2 all lie in the first row of ten.
        const QPoint corner = table.visualRect(table.model()->index(0, index)).topLeft() + QPoint(3, 3);
        int differing = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                differing
                    += shown.pixelColor(corner + QPoint(x, y)) != table.look().getBackgroundColor() ? 1 : 0;
        }
        return differing;
    };
    EXPECT_GT(marked(0), 20);
    EXPECT_GT(marked(1), 20);
    // Zero is exact: one pixel off the background colour in this corner would count as a mark.
    EXPECT_EQ(marked(2), 0);
    AppState::setProject(nullptr);
}

// Each case grabs a cell, makes one change and grabs the cell again. The first comparison shows
// that the change is visible at all. The second, with a grid that has never painted the old look,
// shows that nothing of the earlier paint was kept.
TEST_F(LightTableGridThumbnailTest, ACellKeptFromAnEarlierPaintShowsEveryChangeOfItsLook)
{
    AppState::setProject(m_project.get());
    const LightTable::ImageList images = m_project->getList();
    // Preferences outlast a single case, so the values found here are put back after each one.
    // Otherwise the names hidden by one case would still be hidden in the next case's first
    // picture.
    const bool names = ViewerPreferences::getLightTableShowNames();
    const bool shadow = ViewerPreferences::getShowLightTableThumbShadow();
    const int background = ViewerPreferences::getLightTableBackgroundColor();
    const int text = ViewerPreferences::getLightTableTextColor();
    const struct
    {
        const char *change;
        std::function<void(const LightTable::ImagePtr &image)> data; // once, on the image of the case's cell
        std::function<void(LightTable &table, const LightTable::ImagePtr &image)> table; // on both grids
    } cases[] = {
        {"renamed",
         [](const LightTable::ImagePtr &image) { image->setName(QStringLiteral("Wedding_Smith.JPG")); },
         [](LightTable &table, const LightTable::ImagePtr &) {
             table.refresh();
         }},
        {"ranked",
         [&](const LightTable::ImagePtr &image) {
             m_project->getRankedImageGroups()[RankedImageGroup::YES]->addImage(image);
         },
         [](LightTable &table, const LightTable::ImagePtr &) {
             table.refresh();
         }},
        {"selected",
         [](const LightTable::ImagePtr &) {},
         [](LightTable &table, const LightTable::ImagePtr &image) {
             // The selection belongs to a grid and not to the image, so this case has nothing to
             // do in its data step.
             table.goToImage(image);
         }},
        {"a new thumbnail",
         [](const LightTable::ImagePtr &image) { image->rotate90(true); },
         [](LightTable &table, const LightTable::ImagePtr &) {
             table.refresh();
         }},
        {"names hidden",
         [](const LightTable::ImagePtr &) { ViewerPreferences::setLightTableShowName(false); },
         [](LightTable &table, const LightTable::ImagePtr &) {
             table.resetLightTableSettings();
         }},
        {"no shadow",
         [](const LightTable::ImagePtr &) { ViewerPreferences::setShowLightTableThumbShadow(false); },
         [](LightTable &table, const LightTable::ImagePtr &) {
             table.resetLightTableSettings();
         }},
        {"other colours",
         [](const LightTable::ImagePtr &) {
             // The colours are ARGB with full alpha: here red 0x20, green 0x30 and blue 0x40, and
             // opaque yellow for the text. Both numbers exceed the range of int, so the cast keeps
             // the bits and yields a negative value.
             ViewerPreferences::setLightTableBackgroundColor(int(0xFF203040u));
             ViewerPreferences::setLightTableTextColor(int(0xFFFFFF00u));
         },
         [](LightTable &table, const LightTable::ImagePtr &) {
             table.resetLightTableSettings();
         }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.change);
        // Case i works on image i, so the renaming of image 0 or the turning of image 3 leaves the
        // cells of the other cases alone.
        const LightTable::ImagePtr &image = images[i];
        LightTable &table = showTable(images, QSize(1600, 1000));
        const QImage before = shownCell(table, int(i));
        c.data(image);
        c.table(table, image);
        const QImage after = shownCell(table, int(i));
        EXPECT_NE(after, before);

        // The grid lives on the stack although it has a parent. Qt takes a destroyed child out of
        // its parent's list, so the host does not delete it a second time.
        LightTable fresh(&m_host);
        fresh.resize(1600, 1000);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.setImages(images);
        settle();
        // Only the grid's step is repeated. The image and the preferences already hold the change,
        // and a second rotate90 would turn the picture further than the first grid shows it.
        c.table(fresh, image);
        EXPECT_EQ(after, shownCell(fresh, int(i)));

        ViewerPreferences::setLightTableShowName(names);
        ViewerPreferences::setShowLightTableThumbShadow(shadow);
        ViewerPreferences::setLightTableBackgroundColor(background);
        ViewerPreferences::setLightTableTextColor(text);
    }
    AppState::setProject(nullptr);
}

} // namespace
} // namespace orvella
