/*
 * Drives drags and drops over the album strip with synthetic events and checks the feedback, the
 * placed images and the saved page files. A drag starts either as an ImageArrayTransfer, standing
 * for images from the light table, or through handleDragRecgonized, which marks the side as
 * dragged until dragDropEnd. Moves set a highlighted opening or a background colour on the side
 * under the pointer; a drop or a leave takes the feedback away again. Tests of refused or
 * ineffective drops compare a snapshot of the album folder before and after. The last two tests
 * cover the scrolling that a drag near the pane's edge sets off.
 */
#include "albumdesigner/AlbumStripView.h"

#include "album/AlbumMatPage.h"
#include "albumdesigner/AlbumImageTransfer.h"
#include "lighttable/ImageArrayTransfer.h"

#include "albumdesigner/AlbumStripViewFixture.h"
#include "support/DragEvents.h"
#include "support/EventWait.h"

#include <QImage>
#include <QMimeData>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::dragLeave;
using test::dragMoveTo;
using test::dropAt;

class AlbumStripViewDnDTest : public test::AlbumStripViewFixture
{
protected:
    // The colour the strip shows for the side at a corner of its mat.
    QColor matColourOf(int index) const
    {
        // Two pixels in from the corner lies on the mat, clear of the openings, so the grabbed
        // pixel shows the side's background as painted rather than as stored.
        const QRect page = m_view->pageRect(index);
        return m_view->grab().toImage().pixelColor(page.topLeft() + QPoint(2, 2));
    }
};

TEST_F(AlbumStripViewDnDTest, DragFeedbackFollowsThePointerAcrossSidesAndGoesWhenTheDragLeaves)
{
    open();
    // The key is the number of images the mat is meant for. Side 2 holds one image, so a drop
    // would make two and mat 8 applies; blank side 3 would hold one, so mat 7 applies. Those are
    // the two sides that turn blue below.
    m_album->setDefaultMats({{2, QString::fromLatin1(MAT_8)}, {1, QString::fromLatin1(MAT_7)}});
    m_album->setMatDefaults();
    const QColor ivory(Qt::white);
    const QColor blue(Qt::blue);
    struct Case
    {
        const char *name;
        int side;
        QString location; // null: on the mat between openings
        QString highlight;
        QColor colour;
    };
    const Case cases[] = {
        {"an empty opening is highlighted", 1, L8_2, L8_2, ivory},
        {"a filled opening too", 1, L8_1, L8_1, ivory},
        {"a side with room between its openings stays as it is", 1, QString(), QString(), ivory},
        {"a full side with a default mat for one more image turns blue", 2, QString(), QString(), blue},
        {"over its opening it has its own colour again", 2, L7_1, L7_1, ivory},
        {"a blank side with a default mat for one image turns blue", 3, QString(), QString(), blue},
    };
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint point = c.location.isNull() ? onMat(c.side) : inOpening(c.side, c.location);
        // The move is accepted even where the side shows no feedback, as between the openings of
        // side 1.
        EXPECT_TRUE(dragMoveTo(m_view, point, &transfer));
        EXPECT_EQ(side(c.side)->getHighlightLocation(), c.highlight);
        EXPECT_EQ(side(c.side)->getBackground(), c.colour);
        EXPECT_EQ(matColourOf(c.side), c.colour) << "the strip shows it";
        // The cases share one running drag, so feedback left behind on the side visited before
        // would be found here.
        for (int other = 1; other <= 4; ++other) {
            if (other == c.side)
                continue;
            EXPECT_TRUE(side(other)->getHighlightLocation().isNull()) << other;
            EXPECT_EQ(side(other)->getBackground(), ivory) << other;
        }
    }

    // The last case left the drag over side 3 with its blue background, so side 3 is the one that
    // has to change back.
    dragLeave(m_view);
    EXPECT_TRUE(side(3)->getHighlightLocation().isNull());
    EXPECT_EQ(side(3)->getBackground(), ivory);
    EXPECT_EQ(matColourOf(3), ivory);
}

TEST_F(AlbumStripViewDnDTest, WithoutADefaultMatAFullSideShowsNoBlue)
{
    open();
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});

    // Default mats are not set in this test, so there is no layout for a second image. The move is
    // still accepted; only the blue is missing.
    EXPECT_TRUE(dragMoveTo(m_view, onMat(2), &transfer));

    EXPECT_EQ(side(2)->getBackground(), QColor(Qt::white));
    dragLeave(m_view);
}

TEST_F(AlbumStripViewDnDTest, DataFromOutsideTheProgramIsRefused)
{
    open();
    QMimeData foreign;
    // The data carries the program's own MIME type and the ID of an image in the project, so a
    // check of the type alone would let it through. It is refused because it is not one of the
    // program's transfer objects.
    foreign.setData(QString::fromLatin1(ImageArrayTransfer::MIME_TYPE), image(2)->getID().toUtf8());
    const auto before = test::AlbumFixture::snapshot(m_albums->albumFolder());

    EXPECT_FALSE(dragMoveTo(m_view, inOpening(1, L8_2), &foreign));
    EXPECT_TRUE(side(1)->getHighlightLocation().isNull());
    // The drop is sent although the move was refused, so it has to be turned down on its own
    // account and not just because no drop would follow.
    EXPECT_FALSE(dropAt(m_view, inOpening(1, L8_2), &foreign));

    EXPECT_EQ(imageIn(1, L8_2), nullptr);
    EXPECT_EQ(test::AlbumFixture::snapshot(m_albums->albumFolder()), before);
}

TEST_F(AlbumStripViewDnDTest, APanoramaHalfHighlightsBothHalvesAndPlacesThroughTheFirst)
{
    open();
    // The 10x20 opening is ordered as 8x10, as the photographer answered for the first half.
    m_album->addUnCorrelatedOrder(QStringLiteral("8x10"), L9_1, QStringLiteral("m5"));
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});

    // The pointer is over side 6 only, yet both halves must show the highlight, since they share
    // one opening.
    EXPECT_TRUE(dragMoveTo(m_view, inOpening(6, L9_1), &transfer));
    EXPECT_EQ(side(6)->getHighlightLocation(), L9_1);
    EXPECT_EQ(side(5)->getHighlightLocation(), L9_1);
    EXPECT_TRUE(dropAt(m_view, inOpening(6, L9_1), &transfer));

    EXPECT_EQ(imageIn(5, L9_1), image(2));
    EXPECT_EQ(imageIn(6, L9_1), image(2));
    // Both halves must use the same crop set for the image; two separate ones could drift apart
    // between the halves of one picture.
    EXPECT_EQ(side(5)->getCropSet(L9_1), side(6)->getCropSet(L9_1));
    EXPECT_TRUE(pageFile(5).contains(image(2)->getID().toUtf8()));
    EXPECT_TRUE(pageFile(6).contains(image(2)->getID().toUtf8()));
    EXPECT_TRUE(side(5)->getHighlightLocation().isNull());
    EXPECT_TRUE(side(6)->getHighlightLocation().isNull());
}

TEST_F(AlbumStripViewDnDTest, AnImageIsDraggedOutOnlyFromAFilledOpening)
{
    open();
    struct Case
    {
        const char *name;
        int side;
        QString location; // null: on the mat
    };
    const Case refused[] = {{"an empty opening", 1, L8_2},
                            {"the mat between openings", 1, QString()},
                            {"a blank side", 3, QString()}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const QPoint point = c.location.isNull() ? onMat(c.side) : inOpening(c.side, c.location);
        // A refused start returns null and must leave neither the side nor the view marked as
        // dragged, or later drags would be held up by a mark that no dragDropEnd clears.
        EXPECT_EQ(m_view->handleDragRecgonized(point), nullptr);
        EXPECT_FALSE(side(c.side)->isBeingDragged());
        EXPECT_FALSE(m_view->isPageImageDragged());
    }

    const std::unique_ptr<AlbumImageTransfer> transfer = m_view->handleDragRecgonized(inOpening(1, L8_1));
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->kind(), ImageArrayTransfer::ALBUM_IMAGE);
    // The elements are, in order, the page's ID, the image's ID and the opening it was taken from.
    EXPECT_EQ(transfer->elements(), QStringList({"m1", image(0)->getID(), L8_1}));
    EXPECT_TRUE(side(1)->isBeingDragged());
    EXPECT_TRUE(m_view->isPageImageDragged());
    EXPECT_EQ(m_view->getPageImageDragged(), "m1");
    EXPECT_EQ(m_view->getPageImageDraggedName(), image(0)->getID());
    EXPECT_EQ(m_view->handleDragRecgonized(inOpening(1, L8_1)), nullptr) << "one drag of a side at a time";

    // While its own image is dragged over it, the mat between openings shows nothing.
    EXPECT_TRUE(dragMoveTo(m_view, inOpening(1, L8_2), transfer.get()));
    EXPECT_EQ(side(1)->getHighlightLocation(), L8_2);
    EXPECT_TRUE(dragMoveTo(m_view, onMat(1), transfer.get()));
    // The highlight from the move before is still on the 8x10 opening: moving on to the mat
    // neither sets a new one nor clears the old one.
    EXPECT_EQ(side(1)->getHighlightLocation(), L8_2);

    dragLeave(m_view);
    // Leaving ends the feedback under the pointer, while dragDropEnd ends the drag on the side it
    // came from. Both are needed before the state is back to what it was at the start.
    m_view->dragDropEnd();
    EXPECT_FALSE(side(1)->isBeingDragged());
    EXPECT_TRUE(side(1)->getHighlightLocation().isNull());
    EXPECT_FALSE(m_view->isPageImageDragged());
    EXPECT_TRUE(m_view->getPageImageDragged().isNull());
}

TEST_F(AlbumStripViewDnDTest, ALightTableDropOnAnOpeningPlacesTheFirstImageAndSavesTheSide)
{
    open();
    // Three images are dragged onto one opening, so that the checks below can show that just the
    // first is placed and the other two stay out of the album.
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2), image(3), image(4)});

    EXPECT_TRUE(dragMoveTo(m_view, inOpening(1, L8_2), &transfer));
    EXPECT_EQ(side(1)->getHighlightLocation(), L8_2);
    EXPECT_TRUE(dropAt(m_view, inOpening(1, L8_2), &transfer));

    // The image may be placed only after the drop has returned, so the test waits for it before it
    // looks at the file.
    ASSERT_TRUE(test::waitUntil([this] { return imageIn(1, L8_2) == image(2); }));
    EXPECT_TRUE(side(1)->getHighlightLocation().isNull()) << "the feedback goes with the drop";
    EXPECT_TRUE(image(2)->isInAlbum());
    EXPECT_FALSE(image(3)->isInAlbum());
    EXPECT_FALSE(image(4)->isInAlbum());
    EXPECT_TRUE(pageFile(1).contains(image(2)->getID().toUtf8()));
    EXPECT_EQ(imageIn(1, L8_1), image(0)) << "the other opening keeps its image";
}

TEST_F(AlbumStripViewDnDTest, ADropBetweenTheOpeningsOfAFullSideSwitchesItToTheDefaultMatForOneMore)
{
    open();
    // One entry is enough here: side 2 has one image, the drop brings a second, and the entry for
    // two images names mat 8.
    m_album->setDefaultMats({{2, QString::fromLatin1(MAT_8)}});
    m_album->setMatDefaults();
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});

    EXPECT_TRUE(dragMoveTo(m_view, onMat(2), &transfer));
    EXPECT_EQ(side(2)->getBackground(), QColor(Qt::blue));
    EXPECT_TRUE(dropAt(m_view, onMat(2), &transfer));

    ASSERT_TRUE(test::waitUntil([this] { return side(2)->getImageTable().size() == 2; }));
    EXPECT_EQ(side(2)->getMatLayoutID(), QString::fromLatin1(MAT_8));
    EXPECT_TRUE(pageFile(2).contains(image(1)->getID().toUtf8()));
    EXPECT_TRUE(pageFile(2).contains(image(2)->getID().toUtf8()));
    EXPECT_EQ(side(2)->getBackground(), QColor(Qt::white)) << "the blue goes with the drop";
}

TEST_F(AlbumStripViewDnDTest, AnImageDraggedOntoAnotherSidesOpeningSwapsOrMoves)
{
    open();
    struct Case
    {
        const char *name;
        int fromSide;
        QString from;
        int toSide;
        QString to;
    };
    // The cases build on each other in one album, so their order matters: the second drags the
    // image that the first has put into side 2.
    const Case cases[] = {{"onto a filled opening the two change places", 1, L8_1, 2, L7_1},
                          {"onto an empty opening it moves", 2, L7_1, 1, L8_2}};
    // a.jpg and b.jpg change places, then a.jpg moves on into side 1's empty opening.
    const std::shared_ptr<ImageData> after[][3]
        = {{image(1), nullptr, image(0)}, {image(1), image(0), nullptr}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AlbumImageTransfer> transfer
            = m_view->handleDragRecgonized(inOpening(c.fromSide, c.from));
        ASSERT_NE(transfer, nullptr);
        EXPECT_TRUE(dragMoveTo(m_view, inOpening(c.toSide, c.to), transfer.get()));
        EXPECT_TRUE(dropAt(m_view, inOpening(c.toSide, c.to), transfer.get()));
        // Without this the source side would stay marked as dragged, and the next case starts a
        // drag of its own.
        m_view->dragDropEnd();

        // Side 2's opening changes in both cases, so waiting for it tells when the drop has taken
        // effect.
        ASSERT_TRUE(test::waitUntil([&] { return imageIn(2, L7_1) == after[i][2]; }));
        EXPECT_EQ(imageIn(1, L8_1), after[i][0]);
        EXPECT_EQ(imageIn(1, L8_2), after[i][1]);
        EXPECT_FALSE(side(c.fromSide)->isBeingDragged());
        for (int index : {1, 2}) {
            for (int k = 0; k < 2; ++k) {
                const std::shared_ptr<ImageData> &placed = image(k);
                // Works out from the expected row whether the image belongs to this side, so each
                // page file is checked for images it must hold as well as for those it must have
                // lost.
                const bool onSide = (index == 1 && (after[i][0] == placed || after[i][1] == placed))
                                    || (index == 2 && after[i][2] == placed);
                EXPECT_EQ(pageFile(index).contains(placed->getID().toUtf8()), onSide)
                    << index << " " << placed->getName().toStdString();
            }
        }
    }
}

TEST_F(AlbumStripViewDnDTest, TheInsetsAreTheVisiblePartsDistancesToTheStripsEdgesPlusTheMargin)
{
    open();
    // The cover and six sides fill four rows of two. A row takes 116 pixels and a gap of 5, so the
    // height is 5 + 4 * 121 = 489.
    ASSERT_EQ(m_view->size(), QSize(230, 489));
    const int viewport = m_pane->viewport()->height();
    EXPECT_EQ(m_pane->getAutoscrollMargin(), 52);

    // The whole width shows.
    EXPECT_EQ(m_pane->getAutoscrollInsets(), QMargins(52, 52, 52, 52 + 489 - viewport));
    m_pane->verticalScrollBar()->setValue(100);
    EXPECT_EQ(m_pane->getAutoscrollInsets().top(), 152);
    EXPECT_EQ(m_pane->getAutoscrollInsets().bottom(), 52 + 489 - viewport - 100);
}

TEST_F(AlbumStripViewDnDTest, ADragOverAnInformationLineScrollsTheStripAndADropThereChangesNothing)
{
    open();
    QScrollBar *bar = m_pane->verticalScrollBar();
    bar->setValue(130);
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});
    const auto before = test::AlbumFixture::snapshot(m_albums->albumFolder());
    // Side 2's line lies 126 to 137 pixels down the strip: within the margin below the top edge.
    const QPoint label = onLabel(2);
    // The scroll bar is also at 130, so the point lies exactly on the top edge of the visible
    // part.
    ASSERT_EQ(label.y(), 130);

    EXPECT_TRUE(dragMoveTo(m_view, label, &transfer));
    // At a distance of 0 from the edge the step is half the full margin, 26 pixels, which brings
    // the bar from 130 to 104.
    EXPECT_EQ(bar->value(), 130 - 52 / 2);
    // The drop reports success although it places nothing, so the unchanged folder and image are
    // what show that it had no effect.
    EXPECT_TRUE(dropAt(m_view, label, &transfer));

    EXPECT_EQ(test::AlbumFixture::snapshot(m_albums->albumFolder()), before);
    EXPECT_EQ(imageIn(2, L7_1), image(1));
}

} // namespace
} // namespace orvella
