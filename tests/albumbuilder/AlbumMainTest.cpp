/*
 * Opens and closes albums through the album builder's main object and checks the state that must
 * change together: the open album, its strip view in the column panel and the in-album mark on its
 * image. One album is read from written files, one starts blank, and one names a file that is not
 * there.
 */
#include "albumbuilder/AlbumMain.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumStripView.h"

#include "albumbuilder/AlbumBuilderTest.h"
#include "support/AlbumFixture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

using AlbumMainTest = test::AlbumBuilderTest;

TEST_F(AlbumMainTest, AnOpenedAlbumsStripShowsInTheColumnPanelUntilTheAlbumCloses)
{
    const std::shared_ptr<ImageData> placed = m_albums->kit.addImage(QStringLiteral("a.jpg"));
    const QString folder = m_albums->writeAlbum(
        AlbumFixture::record(),
        {{"1.ap",
          {"m1",
           "C1_M2_S3_7",
           {},
           {{placed->getID(), "C1_M2_S3_7_1", m_albums->kit.firstCrop(*placed)->getId(), {}}}}}});
    EXPECT_EQ(AlbumViews::get(), m_main.get());

    m_main->startBuildAlbum(AlbumFixture::record(), AlbumFiling::getAlbumRecordFile(folder));

    ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    EXPECT_TRUE(m_main->isAlbumOpen());
    // One written side gives a list of two, because the cover stands at index 0 in front of it.
    EXPECT_EQ(m_main->getBuildAlbum()->getMatList().size(), 2);
    ASSERT_NE(m_main->getStripView(), nullptr);
    EXPECT_TRUE(m_main->getColumnPanel()->isAncestorOf(m_main->getStripView()));
    // Index 1 is the written side; its 7 is the last part of the layout key C1_M2_S3_7.
    EXPECT_EQ(m_main->getStripView()->labelText(1), "#1 Mat ID: 7");
    EXPECT_TRUE(placed->isInAlbum());

    m_main->closeAlbumFile();

    EXPECT_EQ(m_main->getBuildAlbum(), nullptr);
    EXPECT_EQ(m_main->getStripView(), nullptr);
    EXPECT_FALSE(m_main->isAlbumOpen());
    EXPECT_FALSE(placed->isInAlbum());
}

TEST_F(AlbumMainTest, ANewAlbumOpensWithItsBlankSidesAndAMissingOneLeavesNoneOpen)
{
    m_main->startBuildAlbum(AlbumFixture::record(), QString());
    ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    EXPECT_EQ(m_main->getBuildAlbum()->getMatList().size(), 5);

    const QString missing = m_albums->albumFolder(QStringLiteral("42")) + QStringLiteral("/42.album");
    m_main->startBuildAlbum(AlbumFixture::record(QStringLiteral("42")), missing);
    // Runs queued events first, so that work put off to the event loop is done before the checks.
    QCoreApplication::processEvents();

    // The blank album from the first start has gone too: a failed open does not fall back to it.
    EXPECT_EQ(m_main->getBuildAlbum(), nullptr);
    EXPECT_FALSE(m_main->isAlbumOpen());
    EXPECT_EQ(m_user->shownTitled(QStringLiteral("Could not locate album files!")).size(), 1u);
}

} // namespace
} // namespace orvella
