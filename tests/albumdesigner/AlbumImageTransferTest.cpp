/*
 * Checks the drag data for one image in an album page opening: the list of values comes out under
 * the format of the image array transfer, while the page side format is announced as supported yet
 * yields an empty list.
 */
#include "albumdesigner/AlbumImageTransfer.h"

#include "lighttable/ImageArrayTransfer.h"

#include "albumdesigner/AlbumStripViewFixture.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumImageTransferTest : public test::AlbumStripViewFixture
{
};

TEST_F(AlbumImageTransferTest, TheTransfersFormatCarriesTheListAndThePageSidesFormatNothing)
{
    open();
    const AlbumImageTransfer transfer(*side(1), *image(0), L8_1);
    const QString own = QString::fromLatin1(ImageArrayTransfer::MIME_TYPE);
    const QString sides = QString::fromLatin1(AlbumImageTransfer::PAGE_SIDE_MIME_TYPE);

    EXPECT_EQ(transfer.formats(), QStringList({own, sides}));
    EXPECT_EQ(transfer.getTransferData(own), QVariantList({2, "m1", image(0)->getID(), L8_1}));
    EXPECT_TRUE(transfer.getTransferData(sides).isEmpty());
    EXPECT_TRUE(transfer.getTransferData(QStringLiteral("text/plain")).isEmpty());
    EXPECT_TRUE(transfer.isFormatSupported(sides));
    EXPECT_FALSE(transfer.isFormatSupported(QStringLiteral("text/plain")));
    EXPECT_TRUE(transfer.hasFormat(sides));

    // Image drop targets take it as an album page's image.
    const ImageArrayTransfer *taken = ImageArrayTransfer::fromMimeData(&transfer);
    // The very object that was dragged must come back, not a copy; a null result has to stop the
    // test, because the next check dereferences it.
    ASSERT_EQ(taken, &transfer);
    EXPECT_EQ(taken->kind(), ImageArrayTransfer::ALBUM_IMAGE);
}

} // namespace
} // namespace orvella
