/*
 * Tests a separate grid whose host is the main window's real light-table panel, so that double
 * clicks reach the editor and the context menu includes what the panel adds. Setup opens the
 * project first, then builds the grid and waits for its three-column layout, on which the cell
 * positions in the tests rest.
 */
#include "lighttable/LightTable.h"

#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/LightTableProject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A grid of the main window's light-table panel over an open project of 5 images.
class LightTableGridMainWindowTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        QString message;
        project = test::openLightTableProject(5, message);
        ASSERT_NE(project, nullptr) << message.toStdString();
        ASSERT_TRUE(openOnWorker(project).isNull());
        LightTablePanel *panel = ImageMain::getLightTablePanel();
        // The panel is the host, and the roles come from the panel's own grid, so the panel must
        // exist by now; start() comes first for that reason.
        table = std::make_unique<LightTable>(panel, nullptr, panel->getLightTable()->roles());
        table->resize(500, 700);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        table->setImages(project->getList());
        ASSERT_TRUE(test::waitUntil([this] { return table->getColumnCount() == 3; }));
    }

    void TearDown() override
    {
        // The grid holds a pointer to the panel, so it goes before the base class takes the main
        // window down.
        table.reset();
        MainWindowFixture::TearDown();
    }

    // In viewport coordinates, which is why the mouse events are sent to the viewport. The cell
    // must already be laid out.
    QPoint centre(int row, int column) const
    {
        return table->visualRect(table->model()->index(row, column)).center();
    }

    std::shared_ptr<ImageProject> project;
    std::unique_ptr<LightTable> table;
};

TEST_F(LightTableGridMainWindowTest, ADoubleClickOpensTheImageInTheEditor)
{
    ImageEditor *editor = ImageMain::getImageEditor();
    ASSERT_NE(editor, nullptr);
    // As a person double-clicks: press, release, the double click, release.
    const auto doubleClick = [this](int row, int column) {
        const QPoint at = centre(row, column);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    };

    // Over an empty cell nothing is selected, and nothing opens: the editor keeps the image its
    // list brought, and the light table stays the selected tab.
    const std::shared_ptr<ImageData> before = editor->getImageData();
    // Position 1 * 3 + 2 = 5, one past the last of the 5 images.
    doubleClick(1, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->getImageData(), before);
    EXPECT_EQ(window().getTabbedPane()->currentWidget(), ImageMain::getLightTablePanel());

    doubleClick(0, 2);
    const std::shared_ptr<ImageData> chosen = project->getList()[2];
    // The image may reach the editor only after further events, hence a wait instead of a direct
    // comparison.
    ASSERT_TRUE(test::waitUntil([&] { return editor->getImageData() == chosen; }));
    EXPECT_EQ(table->getSelectedImages(), LightTable::ImageList{chosen});
}

TEST_F(LightTableGridMainWindowTest, TheMenuHoldsThePanelsGroupMenuBeforeTheRanking)
{
    // The menu opens over an image.
    ASSERT_TRUE(test::waitUntil([this] { return table->getImages().size() == project->getList().size(); }));
    // The left click selects the image; the right click on the same one then opens the menu.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(0, 1));
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, centre(0, 1));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // The texts are copies, so the menu can close before they are compared, and a mismatch leaves
    // no popup open.
    menu->close();
    // The group menu's title is asked of the panel, so the test pins its place between Tools and
    // Ranking and not its wording.
    EXPECT_EQ(texts,
              (QStringList{"Rotate Left",
                           "Rotate Right",
                           "Tools",
                           ImageMain::getLightTablePanel()->getGroupMenu()->title(),
                           "Ranking"}));
}

} // namespace
} // namespace orvella
