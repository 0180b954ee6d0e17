/*
 * Opens the grid's context menu with real mouse clicks, follows its items through submenus and
 * checks what they do to the project's images, the thumbnail cache, the ranking groups and the
 * dialogs shown. The helpers build on each other: select() makes the selection, openMenu()
 * right-clicks a cell, and choose() walks a path of item texts from the menu it gets. The host's
 * group decides whether a menu appears at all. Menus and thumbnails arrive through the event loop,
 * so the tests settle or wait before they look.
 */
#include "lighttable/LightTable.h"

#include "lighttable/ThumbnailCache.h"
#include "project/ImageProject.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "shell/ImageMain.h"

#include "LightTableGridFixture.h"
#include "image/ImageProxies.h"
#include "support/EventWait.h"
#include "support/FakeDesktopOpener.h"
#include "support/LightTableProject.h"
#include "support/RecordEvents.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The context menu of a grid over a project of 12 images (3 columns), the project open.
class LightTableGridMenuTest : public test::LightTableGridFixture
{
protected:
    void SetUp() override
    {
        LightTableGridFixture::SetUp();
        QString message;
        m_project = test::openLightTableProject(12, message);
        ASSERT_NE(m_project, nullptr) << message.toStdString();
        // Registered as a raw pointer while the fixture keeps ownership, so it has to be cleared
        // again before the project is destroyed.
        AppState::setProject(m_project.get());
        m_host.group = &m_project->getAllGroup();
        showTable(m_project->getList(), QSize(500, 700));
        ASSERT_EQ(m_table->getColumnCount(), 3);
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its menu open.
        if (QWidget *open = QApplication::activePopupWidget())
            open->close();
        // The order matters: the grid shows the project's images, and the application state points
        // to the project, so both let go before the project is destroyed.
        m_table.reset();
        AppState::setProject(nullptr);
        m_project.reset();
        LightTableGridFixture::TearDown();
    }

    void select(const std::vector<int> &indexes)
    {
        for (std::size_t i = 0; i < indexes.size(); ++i)
            QTest::mouseClick(m_table->viewport(),
                              Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              cellCentre(indexes[i]));
    }

    // The menu a right click over the cell opens; none when none opened.
    QMenu *openMenu(int cell)
    {
        QTest::mouseClick(m_table->viewport(), Qt::RightButton, {}, cellCentre(cell));
        settle();
        // The cast gives null both when no popup is open and when the popup is not a menu.
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    static QStringList texts(const QMenu &menu)
    {
        QStringList items;
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator())
                items << action->text();
        }
        return items;
    }

    static QAction *item(const QMenu &menu, const QString &text)
    {
        for (QAction *action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        // Records the failure with the items that were there, but does not end the test.
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << texts(menu).join(", ").toStdString();
        return nullptr;
    }

    // Clicks the item of the open menu, through the submenus of the path before it.
    void choose(QMenu *menu, const QStringList &path)
    {
        // For {"Tools", "Rename"} the first round clicks Tools, takes its submenu and waits until
        // it is visible; the second clicks Rename, which has no submenu, so menu becomes null and
        // the walk ends. A path that goes on past such an item fails at the first assertion of the
        // next round. These assertions leave choose() only, not the calling test.
        for (const QString &text : path) {
            ASSERT_NE(menu, nullptr);
            QAction *action = item(*menu, text);
            ASSERT_NE(action, nullptr);
            // A chosen item closes the menu, which goes with its items.
            QMenu *submenu = action->menu();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            settle();
            menu = submenu;
            if (menu) {
                ASSERT_TRUE(test::waitUntil([menu] { return menu->isVisible(); }));
            }
        }
    }

    std::unique_ptr<ImageProject> m_project;
};

TEST_F(LightTableGridMenuTest, TheMenuOffersWhatTheSelectionAllows)
{
    const QStringList tools{"Rename", "Update Thumbnails From Originals"};
    const QStringList oneImageTools = tools + QStringList{"Open Containing Folder"};
    // The right click selects the image under it unless it is one of the selection already.
    const struct
    {
        const char *what;
        std::vector<int> selected;
        int clicked;
        bool composite;
        QStringList tools;
        // The selection expected once the menu is open. A right click on 7 beside the selection
        // {4, 5} replaces it with {7}, so the tools for one image are offered.
        std::vector<int> acted;
    } cases[] = {
        {"an image nobody selected", {}, 7, false, oneImageTools, {7}},
        {"one image", {4}, 4, false, oneImageTools, {4}},
        {"one of two images", {4, 5}, 5, false, tools, {4, 5}},
        {"beside two images", {4, 5}, 7, false, oneImageTools, {7}},
        {"one composite", {4}, 4, true, tools, {4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the same group again would keep the selection; going through null empties it, so
        // that each case starts with none.
        m_table->setGroup(nullptr);
        m_table->setGroup(m_host.group);
        select(c.selected);
        // Set before the menu opens, because the items depend on it: a single composite image gets
        // no "Open Containing Folder".
        m_project->getList()[4]->setIsCompositeImage(c.composite);
        QMenu *menu = openMenu(c.clicked);
        ASSERT_NE(menu, nullptr);
        LightTable::ImageList acted;
        for (const int index : c.acted)
            acted.push_back(m_project->getList()[std::size_t(index)]);
        EXPECT_EQ(m_table->getSelectedImages(), acted);
        EXPECT_EQ(texts(*menu), (QStringList{"Rotate Left", "Rotate Right", "Tools", "Ranking"}));
        EXPECT_EQ(texts(*item(*menu, "Tools")->menu()), c.tools);
        EXPECT_EQ(texts(*item(*menu, "Ranking")->menu()),
                  (QStringList{"Ranking - Yes", "Ranking - No", "Ranking - Maybe"}));
        // An open popup would take the next case's clicks instead of the grid.
        menu->close();
        settle();
    }
    m_project->getList()[4]->setIsCompositeImage(false);
}

TEST_F(LightTableGridMenuTest, NoMenuOverTheTrashOrTheOrderedImages)
{
    // Only the host's answer changes; the grid keeps its images, so there is still an image under
    // the click and the group alone accounts for the missing menu.
    for (ImageGroup *group : {static_cast<ImageGroup *>(&m_project->getTrash()),
                              static_cast<ImageGroup *>(m_project->getOrderedImagesGroup())}) {
        SCOPED_TRACE(group->getGroupName().toStdString());
        m_host.group = group;
        select({2});
        EXPECT_EQ(openMenu(2), nullptr);
    }
}

TEST_F(LightTableGridMenuTest, RotatingTurnsTheSelectedImagesOrTheOneClicked)
{
    const LightTable::ImageList images = m_project->getList();
    // A left turn counts -1 and a right turn +1, so the two together return to 0.
    choose(openMenu(0), {"Rotate Left"});
    EXPECT_EQ(test::rotationCount(*images[0]), -1) << "the image clicked, nobody having selected one";
    choose(openMenu(0), {"Rotate Right"});
    EXPECT_EQ(test::rotationCount(*images[0]), 0);

    // A right turn, then a left one back: the counts and the thumbnails' shapes follow.
    const struct
    {
        const char *item;
        int count;
        QSize thumb;
    } turns[] = {{"Rotate Right", 1, {83, 125}}, {"Rotate Left", 0, {125, 83}}};
    // The right click on 6 falls on a selected image and so keeps both, and the turn must reach 1
    // as well as 6. The other ten images have to stay at 0.
    select({1, 6});
    for (const auto &turn : turns) {
        SCOPED_TRACE(turn.item);
        choose(openMenu(6), {turn.item});
        for (std::size_t i = 0; i < images.size(); ++i)
            EXPECT_EQ(test::rotationCount(*images[i]), i == 1 || i == 6 ? turn.count : 0) << i;
        // The turned thumbnails are read again.
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_table->thumbnailCache().find(ImageProxies(*images[6]).version()); }));
        // The cache is searched by the image's current version, so this is the thumbnail after the
        // turn: 125 x 83 becomes 83 x 125, and the left turn brings it back.
        EXPECT_EQ(m_table->thumbnailCache().find(ImageProxies(*images[6]).version())->size(), turn.thumb);
    }
    EXPECT_EQ(shownWithTitle("Select image(s)"), 0);
}

TEST_F(LightTableGridMenuTest, OpenContainingFolderStartsTheDesktopsOpenerOnTheOriginalsFolder)
{
    select({3});
    {
        test::FakeDesktopOpener opener(pathInHome(QStringLiteral("opener")));
        choose(openMenu(3), {"Tools", "Open Containing Folder"});
        // END marks a complete record; comparing before it is there could read only part of one.
        ASSERT_TRUE(test::waitUntil([&] { return opener.recorded().contains("END"); }));
        EXPECT_EQ(opener.recorded(), "/photos\nEND 1\n");
    }
    EXPECT_EQ(shownWithTitle("Open Containing Folder"), 0);

    // This opener is made with false, and the same choice now has to end in exactly one error
    // dialog. The first opener is gone by then, because its block has closed.
    test::FakeDesktopOpener missing(pathInHome(QStringLiteral("none")), false);
    choose(openMenu(3), {"Tools", "Open Containing Folder"});
    ASSERT_TRUE(test::waitUntil([] { return shownWithTitle("Open Containing Folder") == 1; }));
    const QString shown = lastShownText("Open Containing Folder");
    const QString opening
        = "<html>We could not open the containing folder <p>due to the following error: <p><p>";
    // Only the fixed opening is compared, since the reason after it can differ between systems;
    // the next check asks just that some reason follows.
    EXPECT_TRUE(shown.startsWith(opening)) << shown.toStdString();
    EXPECT_GT(shown.size(), opening.size());
}

TEST_F(LightTableGridMenuTest, UpdatingThumbnailsRebuildsThemFromTheOriginalAndTheGridShowsTheNewOne)
{
    // A portrait original where the record's landscape thumbnail came from.
    const std::shared_ptr<ImageData> image = m_project->getList()[4];
    QImage portrait(300, 400, QImage::Format_RGB32);
    portrait.fill(Qt::darkYellow);
    const QString original = pathInHome(QStringLiteral("photos/portrait.jpg"));
    // QImage::save does not create folders, so the folder must exist first.
    QDir().mkpath(pathInHome(QStringLiteral("photos")));
    ASSERT_TRUE(portrait.save(original, "JPG"));
    image->setOriginalImage(original);
    // The first thumbnail must be in the cache before its version is noted, or its arrival could
    // be taken for the update.
    ASSERT_TRUE(waitUntil([&] { return m_table->thumbnailCache().find(ImageProxies(*image).version()); }));
    const quint64 before = ImageProxies(*image).version();

    select({4});
    choose(openMenu(4), {"Tools", "Update Thumbnails From Originals"});
    // The generator tells the panel, which repaints the grid; here the test repaints it.
    ASSERT_TRUE(waitUntil([&] {
        // Repeated at every poll. Both conditions are needed: a new version shows the rebuild, the
        // cache entry shows that the grid has read the new thumbnail.
        m_table->refresh();
        return ImageProxies(*image).version() != before
               && m_table->thumbnailCache().find(ImageProxies(*image).version());
    }));
    // The longer side is scaled to 125: 400 becomes 125, and 300 * 125 / 400 = 93.75 is rounded to
    // 94.
    EXPECT_EQ(m_table->thumbnailCache().find(ImageProxies(*image).version())->size(), QSize(94, 125));
}

TEST_F(LightTableGridMenuTest, RenameOpensTheDialogForOneImageOrForSeveral)
{
    const struct
    {
        std::vector<int> selected;
        const char *title;
    } cases[] = {{{3}, "Rename Image"}, {{3, 4, 8}, "Rename Images"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        select(c.selected);
        bool shown = false;
        // Watching starts before the item is chosen, so the dialog cannot appear unseen, and the
        // callback closes it. The flag is declared before the watch and so outlives the callback
        // that refers to it.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QString::fromLatin1(c.title), [&shown](QWidget *dialog) {
                  shown = true;
                  dialog->close();
              });
        // The right click is on the first selected image, which keeps the whole selection; its
        // size then decides between the two titles.
        choose(openMenu(c.selected.front()), {"Tools", "Rename"});
        EXPECT_TRUE(waitUntil([&shown] { return shown; }));
    }
}

TEST_F(LightTableGridMenuTest, TheRankingMenuRanksTheSelectedImages)
{
    select({2, 5});
    choose(openMenu(5), {"Ranking", "Ranking - Yes"});
    const LightTable::ImageList images = m_project->getList();
    RankedImageGroup *yes = m_project->getRankedImageGroups()[RankedImageGroup::YES].get();
    EXPECT_TRUE(yes->contains(images[2]));
    EXPECT_TRUE(yes->contains(images[5]));
    // Image 3 lies between the two selected ones and must not be ranked along with them.
    EXPECT_FALSE(yes->contains(images[3]));
}

} // namespace
} // namespace orvella
