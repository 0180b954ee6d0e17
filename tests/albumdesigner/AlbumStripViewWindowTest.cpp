#include "albumdesigner/AlbumStripView.h"

#include "albumbuilder/AlbumMain.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDnD.h"
#include "lighttable/LightTablePanel.h"

#include "albumdesigner/AlbumStripWindowFixture.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumStripViewWindowTest : public test::AlbumStripWindowFixture
{
protected:
    void TearDown() override
    {
        if (AlbumMain *albums = window().getAlbumMain())
            albums->closeAlbumFile();
        AlbumStripWindowFixture::TearDown();
    }
};

TEST_F(AlbumStripViewWindowTest, ALightTablesDragAndAPageImagesDragEachEndTheOthersRecord)
{
    AlbumMain &albums = *window().getAlbumMain();
    albums.startBuildAlbum(test::AlbumFixture::record(), AlbumFiling::getAlbumRecordFile(m_folder));
    AlbumStripView *strip = albums.getStripView();
    ASSERT_NE(strip, nullptr);
    LightTable &table = *ImageMain::getLightTablePanel()->getLightTable();
    table.goToImage(kit->images.back());

    // A page image dragged out of the open album's strip ends the light table's own drag.
    table.setDragging(true);
    const QPoint filled = strip->pageRect(1).topLeft() + (inOpening(kFilled) - m_view->pageRect(1).topLeft());
    ASSERT_NE(strip->handleDragRecgonized(filled), nullptr);
    EXPECT_TRUE(strip->isPageImageDragged());
    EXPECT_FALSE(table.isDragging());

    // The light table starting a drag of its own clears the strip's record and is dragging.
    ASSERT_NE(LightTableDnD::handleDragRecgonized(table, QPoint(5, 5)), nullptr);
    EXPECT_FALSE(strip->isPageImageDragged());
    EXPECT_TRUE(strip->getPageImageDragged().isNull());
    EXPECT_TRUE(table.isDragging());
    table.setDragging(false);
    strip->dragDropEnd();
}

} // namespace
} // namespace orvella
