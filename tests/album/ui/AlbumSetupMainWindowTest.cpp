/*
 * Walks through making an album in the whole application: a project is opened in the main window,
 * the album builder is shown from its View menu, and New Album is chosen from the builder's own
 * menu. A watch set beforehand fills the wizard while it is up, using the inherited driver. Once
 * the wizard has gone, the catalogue folder, the open album, the project's album list and the
 * builder's title are checked.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"

#include "album/ui/AlbumSetupDriver.h"
#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QDir>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumSetupMainWindowTest : public test::MainWindowFixture, protected test::AlbumSetupDriver
{
};

TEST_F(AlbumSetupMainWindowTest, NewAlbumFromTheAlbumBuildersMenuMakesAnAlbumOfTheDemoCompany)
{
    start();
    const std::shared_ptr<ImageProject> project = newProject(QStringLiteral("Wedding"));
    ASSERT_TRUE(openOnWorker(project).isNull());
    test::chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Album Builder")});
    AlbumMain *albums = window().getAlbumMain();
    ASSERT_NE(albums, nullptr);
    ASSERT_NE(albums->getFrame(), nullptr);
    ASSERT_TRUE(test::waitUntil([albums] { return albums->getColumnPanel()->width() == 252; }));

    // Set at the end of the callback, so it stays false if the wizard did not appear or an
    // assertion left the callback early.
    bool filled = false;
    const auto watch = test::whenWindowShows(QStringLiteral("New Album"), [&](QWidget *shownWindow) {
        auto *dialog = qobject_cast<AlbumSetup *>(shownWindow);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(items(shown<QComboBox>(*dialog, "albumcompanyselect")),
                  QStringList({"Select...", "Halloway Bindery"}));
        type(*dialog, "AlbumNameID", QStringLiteral("Smith Wedding"));
        choose(*dialog, "albumcompanyselect", QStringLiteral("Halloway Bindery"));
        choose(*dialog, "albumdesignselected", QStringLiteral("Coastline Landscape"));
        choose(*dialog, "albumsizeselected", QStringLiteral("10x8 Landscape"));
        // Step 2 is passed without a choice; none is needed to go on.
        click(*dialog, "next");
        click(*dialog, "next");
        setPages(*dialog, 6);
        click(*dialog, "finish");
        filled = true;
    });
    test::chooseMenuItem(albums->getFrame(), {QStringLiteral("File"), QStringLiteral("New Album")});
    ASSERT_TRUE(test::waitForWindowGone(QStringLiteral("New Album")));
    EXPECT_TRUE(filled);

    // The lab's empty catalogue folder got the demo company.
    EXPECT_TRUE(
        QDir(DataHome::getLabSettingsFolder() + QStringLiteral("/AlbumCompanies/Halloway Bindery"))
            .exists());
    ASSERT_NE(albums->getBuildAlbum(), nullptr);
    // The six pages asked for and one entry more.
    EXPECT_EQ(albums->getBuildAlbum()->getMatList().size(), 7);
    EXPECT_EQ(AlbumFiling::getAlbumList(*project).names, QStringList{"Smith Wedding"});
    EXPECT_EQ(albums->getTitle(), "Album Builder  Smith Wedding");
}

} // namespace
} // namespace orvella
