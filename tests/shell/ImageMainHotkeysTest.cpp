/*
 * Checks that a started main window has its select-all and delete keys bound to actions that are
 * switched on. The lookup takes two steps: the input map turns a keystroke into a name such as
 * DELETE_IM, and the action map turns that name into the action.
 */
#include "framework/GlobalHotkeyManager.h"

#include "shell/ImageMain.h"

#include "support/MainWindowStart.h"
#include "support/TempHomeTest.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

class GlobalHotkeyManagerTest : public test::TempHomeTest
{
protected:
    GlobalHotkeyManager &manager() { return GlobalHotkeyManager::getInstance(); }
};

TEST_F(GlobalHotkeyManagerTest, TheMainWindowHasSelectAllAndDelete)
{
    const std::unique_ptr<ImageMain> main = test::startMainWindow();
    const std::shared_ptr<GlobalHotkeyManager::WindowHotKeys> keys
        = manager().getHotKeys(ImageMain::mainWindow());

    EXPECT_EQ(keys->inputMap->value(KeyStroke::pressed(Qt::CTRL | Qt::Key_A)), "CONTROL_A");
    EXPECT_EQ(keys->inputMap->value(KeyStroke::pressed(Qt::Key_Delete)), "DELETE_IM");
    for (const char *name : {"CONTROL_A", "DELETE_IM"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<HotKeyAction> action = keys->actionMap->value(name);
        // Stops the test at a name without an action, since the next check dereferences it.
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
    }
    QTest::keyClick(ImageMain::mainWindow(), Qt::Key_Delete);
    EXPECT_TRUE(ImageMain::mainWindow()->isVisible()) << "with nothing to delete the key does nothing";
}

} // namespace
} // namespace orvella
