/*
 * Checks that a main window tells its listeners true when it is minimised and false when it is
 * restored, using recorders that keep what they hear in order.
 */
#include "framework/FrameMinimizedNotifier.h"
#include "shell/ImageMain.h"

#include "support/MainWindowStart.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

class MinimizedRecorder : public FrameMinimizedNotifier
{
public:
    void frameIsMinimized(bool minimized) override { told.push_back(minimized); }
    std::vector<bool> told;
};

class ImageMainMinimizedTest : public test::TempHomeTest
{
};

TEST_F(ImageMainMinimizedTest, ListenersHearMinimiseAndRestoreUntilRemoved)
{
    const std::unique_ptr<ImageMain> started = test::startMainWindow();
    ImageMain &window = *started;
    MinimizedRecorder kept;
    MinimizedRecorder removed;
    window.addMinimizedListener(&kept);
    // Added twice on purpose: a listener must be told once per change, or kept would hold four
    // entries instead of {true, false}.
    window.addMinimizedListener(&kept);
    window.addMinimizedListener(&removed);

    window.setWindowState(Qt::WindowMinimized);
    window.removeMinimizedListener(&removed);
    // This change leaves the minimised state and sends the false; the next one, maximised to
    // normal, must send nothing.
    window.setWindowState(Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);

    EXPECT_EQ(kept.told, std::vector<bool>({true, false}));
    EXPECT_EQ(removed.told, std::vector<bool>({true}));
    window.removeMinimizedListener(&kept);
}

} // namespace
} // namespace orvella
