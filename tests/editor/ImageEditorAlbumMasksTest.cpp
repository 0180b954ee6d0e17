/*
 * Checks what removing a crop mask in the image editor does to an album that is open in the album
 * builder. The setup writes a catalogue, an album record and one page file whose slot names the
 * image and its mask by ID, then opens the album from them. The IDs must exist before the page is
 * written, and the files before the album is opened. Each test then removes one mask by its row
 * and looks at the album and the image.
 */
#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"

#include "editor/ImageEditorFixture.h"
#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

// The editor beside the album builder with an album open whose first side holds the image, cut by
// an album crop mask of its own.
class ImageEditorAlbumMasksTest : public test::ImageEditorFixture
{
protected:
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT only leaves this
    // function.
    void openAlbumHolding()
    {
        ASSERT_NO_FATAL_FAILURE(
            openEditorProject({QStringLiteral("a.jpg")}, [this](test::EditorTestProject &made) {
                m_albumCrop = std::make_shared<CropSet>(CropSet::getNewId(),
                                                        std::make_shared<QRectF>(0.2, 0.1, 0.5, 0.8),
                                                        CropSet::CROP_VERTICAL,
                                                        CropSet::PARENT_ALBUM,
                                                        0.0,
                                                        1);
                made.images.front()->addCropSet(m_albumCrop, false);
            }));
        m_image = kit->images.front();
        // The company is one shared instance, so mats could otherwise carry over from an earlier
        // test.
        AlbumCompany::getInstance().resetAllMats();
        test::AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory())
            .write(AlbumFixture::albumCompany());
        ASSERT_TRUE(AlbumFiling::saveAlbumPrefs(*kit->project, AlbumFixture::record()));
        m_folder = kit->project->getProjectDir() + QStringLiteral("/Albums/") + AlbumFixture::ALBUM_ID;
        const AlbumPageFile::Content page{
            "m1", "C1_M2_S3_7", {}, {{m_image->getID(), "C1_M2_S3_7_1", m_albumCrop->getId(), {}}}};
        ASSERT_TRUE(AlbumPageFile::writeAlbumPage(m_folder + QStringLiteral("/1.ap"), page).ok());
        AlbumMain &albums = *window().getAlbumMain();
        albums.startBuildAlbum(AlbumFixture::record(), AlbumFiling::getAlbumRecordFile(m_folder));
        ASSERT_NE(albums.getBuildAlbum(), nullptr);
        // Proves that the page was read back with its image; on an empty album the removal test
        // would pass for nothing.
        ASSERT_EQ(albums.getBuildAlbum()->findMat("m1")->getImageTable().size(), 1u);
        ASSERT_TRUE(m_image->isInAlbum());
    }

    std::shared_ptr<CropSet> m_albumCrop;
    std::shared_ptr<ImageData> m_image;
    QString m_folder;
};

TEST_F(ImageEditorAlbumMasksTest, RemovingAnAlbumMaskTakesTheImageOutOfTheOpenAlbum)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumHolding());
    ASSERT_NO_FATAL_FAILURE(edit(m_image));
    // The album mask was added after the one the image already had, hence row 1.
    const int row = int(m_image->getCropSets().indexOf(m_albumCrop));
    ASSERT_EQ(row, 1);

    editor()->removeCropSet(row);

    const BuildAlbum &album = *window().getAlbumMain()->getBuildAlbum();
    EXPECT_TRUE(album.findMat("m1")->getImageTable().empty());
    EXPECT_TRUE(album.orders().getImagesInAlbum().isEmpty());
    EXPECT_FALSE(m_image->isInAlbum());
    EXPECT_EQ(m_image->getCropSet(m_albumCrop->getId()), nullptr);
    // The page file on disk has to change too, not only the open album.
    EXPECT_FALSE(AlbumPageFile::openAlbumPage(m_folder + QStringLiteral("/1.ap")).contains("NumberOfImages"));
}

TEST_F(ImageEditorAlbumMasksTest, RemovingAnotherMaskLeavesTheAlbumAlone)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumHolding());
    ASSERT_NO_FATAL_FAILURE(edit(m_image));

    // Row 0 is the image's other mask. The album mask moves up a row, so it is looked up by ID
    // below.
    editor()->removeCropSet(0);

    const BuildAlbum &album = *window().getAlbumMain()->getBuildAlbum();
    EXPECT_EQ(album.findMat("m1")->getImageTable().size(), 1u);
    EXPECT_TRUE(m_image->isInAlbum());
    EXPECT_NE(m_image->getCropSet(m_albumCrop->getId()), nullptr);
}

} // namespace
} // namespace orvella
