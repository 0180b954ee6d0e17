/*
 * Checks how an album strip reads, changes and saves its favourite mats, and when a side may ask
 * for the mat browser. The fixture writes a one-page album in a temporary home. Each test then
 * opens a BuildAlbum on it, and the last constructor argument says whether the strip has a window.
 * With a window the favourites go from file to list and back; without one the file is neither read
 * nor written.
 */
#include "album/BuildAlbum.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"

#include "support/AlbumFixture.h"
#include "support/RecordingAlbumViews.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

class BuildAlbumFavoritesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        test::ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        // The project path lies in the temporary home, so the base SetUp must have run first.
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")));
        m_folder = m_albums->writeAlbum(
            AlbumFixture::record(), {{QStringLiteral("1.ap"), {QStringLiteral("m1"), QString(), {}, {}}}});
    }
    void TearDown() override
    {
        // The album fixture works inside the temporary home and is released before the base class
        // ends it.
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    static QString favoritesFile()
    {
        return AlbumFiling::getMatFavoritesFile(QStringLiteral("F"),
                                                QString::fromLatin1(AlbumFixture::SIZE_KEY));
    }
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, which gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    std::unique_ptr<AlbumFixture> m_albums;
    QString m_folder;
};

TEST_F(BuildAlbumFavoritesTest, TheFavouritesFileIsReadWhenTheAlbumOpensAndWrittenLineByLine)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> file; // none: no file
        QStringList read;
    };
    const Case cases[] = {
        {"no file", std::nullopt, {}},
        {"an unknown id is kept", QByteArray("999\nC1_M2_S3_8\n"), {"999", "C1_M2_S3_8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The save that ends the previous case leaves a file behind, which would spoil the "no
        // file" case.
        QFile::remove(favoritesFile());
        if (c.file)
            AlbumFixture::write(favoritesFile(), *c.file);
        BuildAlbum album(AlbumFixture::record(), m_folder, true);
        ASSERT_TRUE(album.pageList().isOpened());
        EXPECT_EQ(album.getMatFavoritesFile(), favoritesFile());
        EXPECT_EQ(album.getMatFavorites(), c.read);
        EXPECT_EQ(album.loadMatFavorites(), c.read);
        EXPECT_EQ(bytes(favoritesFile()), c.file.value_or("<none>")) << "reading changes nothing";

        // The list comes back by reference, so this append is what the save writes: 999,
        // C1_M2_S3_8, C1_M2_S3_9 in the second case.
        album.getMatFavorites().append(QStringLiteral("C1_M2_S3_9"));
        album.saveMatFavorites();
        EXPECT_EQ(bytes(favoritesFile()), c.file.value_or("") + "C1_M2_S3_9\n");
    }
}

TEST_F(BuildAlbumFavoritesTest, AStripWithoutAWindowReadsNoFavouritesAndWritesNone)
{
    AlbumFixture::write(favoritesFile(), "C1_M2_S3_8\n");
    BuildAlbum album(AlbumFixture::record(), m_folder, false);
    ASSERT_TRUE(album.pageList().isOpened());
    EXPECT_TRUE(album.getMatFavorites().isEmpty());
    album.getMatFavorites().append(QStringLiteral("C1_M2_S3_9"));
    album.saveMatFavorites();
    EXPECT_EQ(bytes(favoritesFile()), "C1_M2_S3_8\n");
}

TEST_F(BuildAlbumFavoritesTest, ASideAsksForTheMatBrowserOnlyInAStripWithAWindow)
{
    test::RecordingAlbumViews views;
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "with a window" : "without a window");
        // The recorder outlives both rounds, so the call from the first must be dropped.
        views.calls.clear();
        BuildAlbum album(AlbumFixture::record(), m_folder, window);
        const auto side = std::dynamic_pointer_cast<AlbumMatPage>(album.getAlbumPage(1));
        ASSERT_NE(side, nullptr);
        side->showSelectMat();
        EXPECT_EQ(views.calls, window ? QStringList{"showSelectMat"} : QStringList{});
    }
}

} // namespace
} // namespace orvella
