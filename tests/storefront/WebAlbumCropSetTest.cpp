/*
 * Checks how crop masks for a web album are stored under a project folder and read back. The
 * fixture builds one image and a project directory inside the temporary home; the tests save
 * through saveWebCropSet and read through getWebCropSet, and look at the raw file where the bytes
 * matter. Both calls locate the file from event id, image and project folder, so a read finds a
 * save only when all three match.
 */
#include "storefront/WebAlbumUtils.h"

#include "support/TempHomeTest.h"

#include "image/CropSet.h"
#include "image/ImageData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace orvella {
namespace {

class WebAlbumCropSetTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_project = pathInHome("Orvella/Projects/p1");
        QDir().mkpath(m_project);
        m_image = std::make_unique<ImageData>(m_project, "IMG_0001.JPG", "/photos/IMG_0001.JPG", 5, nullptr);
        m_image->setImageID("IMG_0001.JPG");
    }

    // Spelled out by hand, so a change of the layout on disk fails the tests. The dot of
    // IMG_0001.JPG becomes an underscore, which leaves the mask file without an extension.
    QString maskFile(const QString &eventId) const
    {
        return m_project + "/WebAlbums/" + eventId + "/crop-sets/IMG_0001_JPG";
    }

    QString m_project;
    std::unique_ptr<ImageData> m_image;
};

TEST_F(WebAlbumCropSetTest, ASavedMaskReadsBackWithAllTenValues)
{
    // The values all differ, so two swapped fields would fail a check below. The fractions are
    // exact in binary.
    CropSet crop(1234, std::make_shared<QRectF>(0.125, 0.25, 0.5, 0.375), 2, 7, 1.5, 3);
    crop.setImageSizeID("8x10");

    ASSERT_TRUE(WebAlbumUtils::saveWebCropSet("e77", *m_image, crop.toSaveToken(), m_project).ok());

    QFile file(maskFile("e77"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), crop.toSaveToken().toUtf8() + "\n");
    const IoResult<std::shared_ptr<CropSet>> read = WebAlbumUtils::getWebCropSet("e77", *m_image, m_project);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    ASSERT_TRUE(read.value());
    const CropSet &back = *read.value();
    EXPECT_EQ(back.getId(), 1234);
    EXPECT_EQ(*back.getCropSetLocation(), QRectF(0.125, 0.25, 0.5, 0.375));
    EXPECT_EQ(back.getCropType(), 2);
    EXPECT_EQ(back.getParent(), 7);
    EXPECT_EQ(back.getCropSetRotation(), 1.5);
    EXPECT_EQ(back.getOrderNumber(), 3);
    EXPECT_EQ(back.getImageSizeID(), "8x10");
}

TEST_F(WebAlbumCropSetTest, MissingValuesReadAsMinusOneAndAnEmptyFileGivesNoMask)
{
    // The text ends after the id and the four rectangle numbers, which leaves five of the ten
    // values absent.
    ASSERT_TRUE(WebAlbumUtils::saveWebCropSet("e77", *m_image, "55 0.1 0.2 0.3 0.4", m_project).ok());
    const auto partial = WebAlbumUtils::getWebCropSet("e77", *m_image, m_project);
    ASSERT_TRUE(partial.ok()) << partial.errorMessage().toStdString();
    ASSERT_TRUE(partial.value());
    EXPECT_EQ(partial.value()->getCropType(), -1);
    EXPECT_EQ(partial.value()->getParent(), -1);
    EXPECT_EQ(partial.value()->getOrderNumber(), -1);
    EXPECT_EQ(partial.value()->getCropSetRotation(), -1.0);
    EXPECT_EQ(partial.value()->getImageSizeID(), "-1");

    QFile empty(maskFile("e77"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    const auto none = WebAlbumUtils::getWebCropSet("e77", *m_image, m_project);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value());

    // A file that does not exist is a failed read, unlike the empty file above, which is a good
    // read with a null mask. A rectangle value that is no number, here x, also fails instead of
    // reading as -1.
    EXPECT_FALSE(WebAlbumUtils::getWebCropSet("e78", *m_image, m_project).ok());
    ASSERT_TRUE(WebAlbumUtils::saveWebCropSet("e77", *m_image, "55 x 2 3 4", m_project).ok());
    EXPECT_FALSE(WebAlbumUtils::getWebCropSet("e77", *m_image, m_project).ok());
}

TEST_F(WebAlbumCropSetTest, AnEventIdThatIsNotAPlainNameTouchesNoFolder)
{
    for (const QString &eventId :
         {QString("../x"), QString(".."), QString("."), QString("a/b"), QString("")}) {
        SCOPED_TRACE(eventId.toStdString());
        EXPECT_FALSE(WebAlbumUtils::getAlbumCropSetDirectory(eventId, m_project).ok());
        EXPECT_FALSE(WebAlbumUtils::saveWebCropSet(eventId, *m_image, "1 1 1 1 1", m_project).ok());
        EXPECT_FALSE(WebAlbumUtils::getWebCropSet(eventId, *m_image, m_project).ok());
    }
    EXPECT_FALSE(QFileInfo::exists(m_project + "/WebAlbums"));
    EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/Projects/x")));

    // Asking for the directory of an accepted id creates it along with its WebAlbums parent, so
    // this has to come after the check that WebAlbums does not exist.
    const IoResult<QString> folder = WebAlbumUtils::getAlbumCropSetDirectory("e9", m_project);
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(folder.value(), m_project + "/WebAlbums/e9/crop-sets");
    EXPECT_TRUE(QFileInfo(folder.value()).isDir());
}

} // namespace
} // namespace orvella
