/*
 * Checks how the album strip lays out, labels and paints its entries, how it scrolls during a drag
 * and how it follows changes of the album. Each test calls open(), which writes an album, builds
 * it and puts the strip into a small scroll pane, so that only part of the strip shows at a time.
 * Most expected values are pixel positions that follow from the cell size, the gap of 5 pixels and
 * the height of the information line. The line depends on a preference, so a test that needs it on
 * or off sets the preference before it calls open().
 */
#include "albumdesigner/AlbumStripView.h"

#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "base/settings/PreferencesFile.h"
#include "lighttable/ImageDragAutoScrollPane.h"

#include "support/AlbumFixture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

// An 8 x 10 album (cells of 84 x 105) in Ivory with a navy cover: the cover and eight sides, the
// third laid out as mat 7 (one 4x6 opening).
class AlbumStripViewTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        test::ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        test::AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        // The size is changed before the fixture is made from the company, and the width of 8
        // against a height of 10 is what makes the cells 84 wide and 105 high.
        AlbumFixture::albumSize(company).width = QStringLiteral("8");
        AlbumFixture::albumSize(company).maxPages = QStringLiteral("30");
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company);
    }
    void TearDown() override
    {
        // The pane goes first because it holds the strip, which was built on a reference to the
        // album; the album in turn goes before the fixture that wrote its files.
        m_area.reset();
        m_album.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // The returned view belongs to the pane and is gone after TearDown. The cover is not among the
    // files written here, so entry 0 of the strip is the cover and entries 1 to 8 are the sides.
    AlbumStripView &open()
    {
        std::vector<std::pair<QString, AlbumPageFile::Content>> files;
        for (int i = 1; i <= 8; ++i)
            files.emplace_back(QStringLiteral("%1.ap").arg(i),
                               AlbumPageFile::Content{QStringLiteral("m%1").arg(i),
                                                      i == 3 ? QStringLiteral("C1_M2_S3_7") : QString(""),
                                                      QString(),
                                                      {}});
        const QString folder = m_albums->writeAlbum(AlbumFixture::record(), files);
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, true);
        auto *view = new AlbumStripView(*m_album);
        m_area
            = std::make_unique<ImageDragAutoScrollPane>(view, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded);
        m_area->resize(260, 200);
        m_area->show();
        return *view;
    }

    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<BuildAlbum> m_album;
    std::unique_ptr<ImageDragAutoScrollPane> m_area;
};

TEST_F(AlbumStripViewTest, CellsStandTwoToARowCentredWithTheirInformationLines)
{
    // With no stored preference the information lines are shown, so this also tests the default.
    PreferencesFile::removePreference(QStringLiteral("info-above-album-pages"));
    AlbumStripView &view = open();

    // Nine entries need five rows of 116 pixels plus a gap of 5, which makes 5 + 5 * 121 = 610.
    EXPECT_EQ(view.size(), QSize(230, 610));
    const struct
    {
        int index;
        QRect cell;
        // Entry 3 is second in its row: the cover and side 1 fill the first row, sides 2 and 3 the
        // next, at 5 + 121 = 126. Two cells and their gap take 173 of the 230 pixels, which leaves
        // 28 on the left.
        QString label;
    } cases[] = {{0, {28, 5, 84, 116}, ""},
                 {1, {117, 5, 84, 116}, "#1"},
                 {3, {117, 126, 84, 116}, "#3 Mat ID: 7"},
                 {8, {28, 489, 84, 116}, "#8"}};
    for (const auto &c : cases) {
        EXPECT_EQ(view.cellRect(c.index), c.cell) << c.index;
        EXPECT_EQ(view.pageRect(c.index), c.cell.adjusted(0, AlbumStripView::LABEL_HEIGHT, 0, 0)) << c.index;
        EXPECT_EQ(view.labelText(c.index), c.label) << c.index;
    }
    // Index 9 is one past the last side and gives a null rectangle, while a point beside the cells
    // gives -1, as 0 already stands for the cover.
    EXPECT_TRUE(view.cellRect(9).isNull());
    EXPECT_EQ(view.entryAt(QPoint(120, 130)), 3);
    EXPECT_EQ(view.entryAt(QPoint(10, 130)), -1);
}

TEST_F(AlbumStripViewTest, WithoutInformationLinesRowsAre105High)
{
    PreferencesFile::putPreference(QStringLiteral("info-above-album-pages"), QStringLiteral("FALSE"));
    AlbumStripView &view = open();

    // Without the line a row takes 105 + 5 pixels, so five rows end at 5 + 5 * 110 = 555 and the
    // second row starts at 115.
    EXPECT_EQ(view.size(), QSize(230, 555));
    EXPECT_EQ(view.cellRect(2), QRect(28, 115, 84, 105));
    EXPECT_EQ(view.pageRect(2), view.cellRect(2));
    EXPECT_TRUE(view.labelText(2).isNull());
}

TEST_F(AlbumStripViewTest, EachEntryPaintsItselfIntoItsCell)
{
    AlbumStripView &view = open();
    const QImage shot = view.grab().toImage();

    const QPoint cover = view.pageRect(0).center();
    // The sample is taken 30 pixels below the cover's centre and must be the navy of the cover.
    EXPECT_EQ(shot.pixelColor(cover.x(), cover.y() + 30), QColor(0, 0, 128));
    // Side 3: an Ivory mat with its empty 4x6 opening in the middle.
    const QRect third = view.pageRect(3);
    EXPECT_EQ(shot.pixelColor(third.left() + 3, third.top() + 3), QColor(Qt::white));
    // The centre lies in the empty opening, so it must not have the white of the mat around it.
    EXPECT_NE(shot.pixelColor(third.center()), QColor(Qt::white));
    // Between the cells the strip's own background shows.
    EXPECT_NE(shot.pixelColor(third.left() - 2, third.center().y()), QColor(Qt::white));
}

TEST_F(AlbumStripViewTest, ADragNearAnEdgeScrollsTheStrip)
{
    AlbumStripView &view = open();
    QScrollBar *bar = m_area->verticalScrollBar();
    const int viewport = m_area->viewport()->height();
    const struct
    {
        int startValue;
        int pointFromTop; // in the visible part
        int expectedValue;
    } cases[] = {{0, 10, 0},             // at the top already
                 {0, viewport - 11, 21}, // 10 px above the bottom edge: (52 - 10) / 2
                 {0, viewport / 2, 0},   // not within the margin
                 {100, 20, 84},          // 20 px below the top edge: (52 - 20) / 2 up
                 {bar->maximum(), viewport - 1, bar->maximum()}}; // at the bottom already
    for (const auto &c : cases) {
        bar->setValue(c.startValue);
        // The point is given in the strip's own coordinates, so the scrolled distance is added to
        // the place in the visible part. Its x of 100 is further than the margin from both sides,
        // which leaves the horizontal bar alone.
        view.autoscroll(QPoint(100, c.startValue + c.pointFromTop));
        EXPECT_EQ(bar->value(), c.expectedValue) << c.startValue << " " << c.pointFromTop;
    }
    EXPECT_EQ(m_area->horizontalScrollBar()->value(), 0);
}

TEST_F(AlbumStripViewTest, TheViewFollowsTheStripsChanges)
{
    AlbumStripView &view = open();
    auto side = std::dynamic_pointer_cast<AlbumMatPage>(m_album->getAlbumPage(2));
    ASSERT_NE(side, nullptr);

    side->setMatLayoutID(QStringLiteral("C1_M2_S3_8"));
    // The label is checked after updateLabel, which tells the strip that the side's layout has
    // changed.
    m_album->updateLabel(*side);
    EXPECT_EQ(view.labelText(2), "#2 Mat ID: 8");

    m_album->addGenericMats(2);
    m_album->resetMatList();
    EXPECT_EQ(view.labelText(10), "#10");
    // Two more sides make eleven entries with the cover, so a sixth row is needed: 5 + 6 * 121 =
    // 731.
    EXPECT_EQ(view.size(), QSize(230, 731));

    // The album passes cursor changes on as numbers; the strip has to show 3 as the wait cursor
    // and 0 as the arrow.
    m_album->changeCursor(3);
    EXPECT_EQ(view.cursor().shape(), Qt::WaitCursor);
    m_album->changeCursor(0);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace orvella
