/*
 * Checks that clearing one half of a panorama takes the whole panorama apart. The fixture writes
 * an album whose second and third sides name each other as opposite pages, and opens it in the
 * column. The test then works like a user, with a right click inside an opening of the second half
 * and a click on the menu item. The outcome is read from the pages in memory, from their saved
 * files and from the image's own state, which must agree.
 */
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"

#include "albumbuilder/AlbumMainFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// An album of a blank first side and the panorama of mat 9 in 2.ap and 3.ap, holding a.jpg,
// shown in the album builder's column.
class AlbumMainPanoramaTest : public test::AlbumMainFixture
{
protected:
    // The mat's name as written in the side files with "_1" added. The same string places the
    // image in the file and finds the opening on the page.
    static inline const QString kOpening = QStringLiteral("C1_M2_S3_9_1");

    // Returns void because the ASSERT macros need it; callers wrap it so that a failure ends their
    // test as well.
    void openPanoramaAlbum()
    {
        const std::shared_ptr<ImageData> a = kit->images.front();
        const QList<AlbumPageFile::Image> images{
            {a->getID(), kOpening, a->getCropSets().first()->getId(), {}}};
        // The halves point at each other, p2 at p3 and p3 at p2, and both list the same image.
        const QString recordFile = writeAlbum(
            record(QStringLiteral("1700000000007"), QStringLiteral("Harbour")),
            {{QStringLiteral("1.ap"), {QStringLiteral("p1"), QString(), {}, {}}},
             {QStringLiteral("2.ap"),
              {QStringLiteral("p2"), QStringLiteral("C1_M2_S3_9"), QStringLiteral("p3"), images}},
             {QStringLiteral("3.ap"),
              {QStringLiteral("p3"), QStringLiteral("C1_M2_S3_9"), QStringLiteral("p2"), images}}});
        ASSERT_NO_FATAL_FAILURE(showColumn());
        ASSERT_NO_FATAL_FAILURE(openAlbum(recordFile));
        ASSERT_NE(album().getStripView(), nullptr);
    }
    // Needs an open album, as it dereferences the pointer.
    BuildAlbum &strip() const { return *album().getBuildAlbum(); }
    // Null when the page at this index is not an AlbumMatPage.
    std::shared_ptr<AlbumMatPage> sideAt(int index) const
    {
        return std::dynamic_pointer_cast<AlbumMatPage>(strip().getAlbumPage(index));
    }
    // A point of the strip view inside the side's opening.
    QPoint inOpening(int index, const QString &location) const
    {
        // overShape() takes points relative to the page, so the page is scanned from its top left
        // corner and the first hit is moved into view coordinates. When nothing matches, the
        // failure is recorded and the centre returned, since ASSERT cannot be used in a function
        // with a result.
        const QRect page = album().getStripView()->pageRect(index);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (sideAt(index)->overShape(QPointF(x, y)) == location)
                    return page.topLeft() + QPoint(x, y);
        ADD_FAILURE() << "no point in " << location.toStdString();
        return page.center();
    }
    QString pageFile(int number) const
    {
        QFile file(strip().pageList().folder().getAlbumFolder() + QStringLiteral("/%1.ap").arg(number));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(AlbumMainPanoramaTest, ClearSideOnTheSecondHalfTurnsThePanoramaIntoTwoBlankSides)
{
    ASSERT_NO_FATAL_FAILURE(openPanoramaAlbum());
    // Index 3 is 3.ap: entry 0 of the list comes before the sides.
    ASSERT_NE(dynamic_cast<AlbumMatPagePanorama *>(sideAt(3).get()), nullptr);
    AlbumStripView *view = album().getStripView();

    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, inOpening(3, kOpening));
    QMenu *menu = view->getPopUp().getMenu();
    ASSERT_NE(menu, nullptr);
    // The click below needs the geometry of the item, so the menu must be on the screen first.
    ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
    QAction *clear = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Clear Side"))
            clear = action;
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(clear).center());
    QCoreApplication::processEvents();

    // Three sides and entry 0, as before: the sides are emptied, not removed.
    EXPECT_EQ(strip().getMatList().size(), 4);
    // Both halves are checked although just side 3 was clicked.
    for (int index : {2, 3}) {
        ASSERT_NE(sideAt(index), nullptr);
        EXPECT_EQ(dynamic_cast<AlbumMatPagePanorama *>(sideAt(index).get()), nullptr) << index;
        EXPECT_TRUE(sideAt(index)->getImageTable().empty()) << index;
        EXPECT_FALSE(pageFile(index).contains(QStringLiteral("OppositePageID"))) << index;
        EXPECT_FALSE(pageFile(index).contains(kit->images.front()->getID())) << index;
    }
    EXPECT_TRUE(strip().orders().getImagesInAlbum().isEmpty());
    EXPECT_FALSE(kit->images.front()->isInAlbum());
}

} // namespace
} // namespace orvella
