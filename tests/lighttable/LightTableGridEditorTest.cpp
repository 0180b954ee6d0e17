/*
 * Checks the path from a double click in a grid to the main window's editor. The window is started
 * and a project of 5 images opened before a separate grid is built with the window's light-table
 * panel as its host. The editor is then compared after a double click on an empty cell and on an
 * image.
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

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class LightTableGridEditorTest : public test::MainWindowFixture
{
};

TEST_F(LightTableGridEditorTest, ADoubleClickOpensTheImageInTheEditor)
{
    start();
    QString message;
    const std::shared_ptr<ImageProject> project(test::openLightTableProject(5, message));
    ASSERT_NE(project, nullptr) << message.toStdString();
    ASSERT_TRUE(openOnWorker(project).isNull());
    ImageEditor *editor = ImageMain::getImageEditor();
    ASSERT_NE(editor, nullptr);

    // Declared after the project, so it is destroyed first, and before the fixture takes down the
    // panel it points to.
    LightTable table(ImageMain::getLightTablePanel());
    table.resize(500, 700);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.setImages(project->getList());
    ASSERT_TRUE(test::waitUntil([&] { return table.getColumnCount() == 3; }));
    // As a person double-clicks: press, release, the double click, release.
    const auto doubleClick = [&table](int row, int column) {
        const QPoint at = table.visualRect(table.model()->index(row, column)).center();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, at);
    };

    // Over an empty cell nothing is selected, and nothing opens.
    doubleClick(1, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->getImageData(), nullptr);

    doubleClick(0, 2);
    const std::shared_ptr<ImageData> chosen = project->getList()[2];
    ASSERT_TRUE(test::waitUntil([&] { return editor->getImageData() == chosen; }));
    EXPECT_EQ(table.getSelectedImages(), LightTable::ImageList{chosen});
}

} // namespace
} // namespace orvella
