#pragma once

#include "shell/MainWindowFixture.h"
#include "support/MainWindowStart.h"
#include "support/UiDriver.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/XServerView.h"

#include <gtest/gtest.h>

namespace orvella::test {

// The main window on the test process's own X server under its window manager, with the person's
// mouse and keyboard (RealInput) and the test's view of the screen (XServerView).
class DesktopFixture : public MainWindowFixture
{
protected:
    // The main window started once the X server answers, its welcome window gone within the
    // deadline; what the test's steps before it answer is set up first.
    ::testing::AssertionResult startOnDesktop(int deadlineMs)
    {
        if (!m_input.isAvailable())
            return ::testing::AssertionFailure() << "no X server with the test extension";
        if (!m_screen.isConnected())
            return ::testing::AssertionFailure() << "no connection of the test's own to the X server";
        start();
        if (!waitForWindowGone(welcomeTitle(), deadlineMs))
            return ::testing::AssertionFailure() << "the welcome window did not go";
        return ::testing::AssertionSuccess();
    }

    RealInput m_input;
    XServerView m_screen;
};

} // namespace orvella::test
