#pragma once

#include "editor/ImageEditor.h"
#include "editor/ImageNavigation.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "shell/MainWindowFixture.h"
#include "support/EditorTestProject.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace orvella::test {

// The main window with an EditorTestProject open; the editor steps through all of the project's
// images (edit-order-image-list), so every list the light table hands it is All Images.
class ImageEditorFixture : public MainWindowFixture
{
protected:
    // The preparation runs on the project before it opens.
    void openEditorProject(const QStringList &names,
                           const std::function<void(EditorTestProject &)> &prepare = {},
                           std::shared_ptr<OrvelLab> lab = makeTestLab());

    ImageEditor *editor() const { return ImageMain::getImageEditor(); }
    QTabWidget *tabs() const { return window().getTabbedPane(); }
    bool onEditOrder() const { return tabs()->currentWidget() == editor(); }

    // Shows the image on the Edit/Order tab, as the light table's double click does.
    void edit(const std::shared_ptr<ImageData> &image)
    {
        window().editImage(image);
        ASSERT_EQ(editor()->getImageData(), image);
        ASSERT_TRUE(onEditOrder());
    }

    // Clicks the tab as a person does.
    void clickTab(const QString &text)
    {
        QTabBar *bar = tabs()->tabBar();
        for (int index = 0; index < bar->count(); ++index) {
            if (bar->tabText(index) == text) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
                ASSERT_EQ(tabs()->currentIndex(), index);
                return;
            }
        }
        FAIL() << "no tab " << text.toStdString();
    }

    int shownIndex() const
    {
        const auto &images = kit->images;
        const auto found = std::find(images.begin(), images.end(), editor()->getImageData());
        return found == images.end() ? -1 : int(found - images.begin());
    }

    static std::vector<ScriptedUser::Shown> shownTitled(const QString &title)
    {
        return ScriptedUser::current().shownTitled(title);
    }
    static bool waitForMessage(const QString &title, std::size_t count = 1)
    {
        return waitUntil([&] { return shownTitled(title).size() >= count; });
    }

    std::unique_ptr<EditorTestProject> kit;
};

} // namespace orvella::test
