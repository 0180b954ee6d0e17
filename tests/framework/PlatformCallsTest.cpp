/*
 * Runs the PlatformCalls helpers on real Qt objects and reads the result back from the objects
 * themselves: theme switches, focus policy, window flags, size limits and window state. The tests
 * build their own themes and widgets, so the order in which they run does not matter. The widget
 * tests need a QApplication, and the one about active windows also needs a platform that gives a
 * window the keyboard. The last test throws a real exception and reads the text made from it.
 */
#include "framework/PlatformCalls.h"

#include "framework/FusionTheme.h"

#include "support/LogCapture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace orvella {
namespace {

TEST(PlatformCallsTheme, TheDarkThemeComesWithTheFileChooserSwitchesOff)
{
    const std::unique_ptr<FusionTheme> theme = PlatformCalls::getNewDarkThemeInstance();
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->isDark());
    EXPECT_FALSE(theme->isExtendedFileChooserEnabled());
    EXPECT_FALSE(theme->isRememberFileChooserPreferences());
    // Lightness runs from 0 to 255, so these limits ask for dark backgrounds under light text
    // without fixing exact colours.
    EXPECT_LT(theme->palette().color(QPalette::Window).lightness(), 80);
    EXPECT_LT(theme->palette().color(QPalette::Base).lightness(), 80);
    EXPECT_GT(theme->palette().color(QPalette::WindowText).lightness(), 180);
    EXPECT_GT(theme->palette().color(QPalette::Text).lightness(), 180);

    PlatformCalls::setExtendedFileChooserEnabled(theme.get(), true);
    PlatformCalls::setRememberFileChooserPreferences(theme.get(), true);
    EXPECT_TRUE(theme->isExtendedFileChooserEnabled());
    EXPECT_TRUE(theme->isRememberFileChooserPreferences());
}

TEST(PlatformCallsWidgets, NullWidgetsAndThemesAreIgnored)
{
    // The calls without an expectation pass by returning; the two queries must also answer false
    // for null.
    PlatformCalls::setExtendedFileChooserEnabled(nullptr, true);
    PlatformCalls::setRememberFileChooserPreferences(nullptr, true);
    PlatformCalls::setFocusable(nullptr, true);
    PlatformCalls::requestFocus(nullptr);
    PlatformCalls::setDialogUndecorated(nullptr, true);
    PlatformCalls::setMaximizedBounds(nullptr, QRect(0, 0, 10, 10));
    PlatformCalls::setMaximizedBoth(nullptr);
    EXPECT_FALSE(PlatformCalls::isActive(nullptr));
    EXPECT_FALSE(PlatformCalls::isFocused(nullptr));
}

TEST(PlatformCallsWidgets, FocusableTakesStrongFocusAndNotFocusableNone)
{
    struct Case
    {
        const char *name;
        bool focusable;
        Qt::FocusPolicy expected;
    };
    const Case cases[] = {
        {"a label made focusable", true, Qt::StrongFocus},
        {"a label made not focusable", false, Qt::NoFocus},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh label per case keeps the policy set by one case from satisfying the next.
        QLabel label;
        PlatformCalls::setFocusable(&label, c.focusable);
        EXPECT_EQ(label.focusPolicy(), c.expected);
    }
}

TEST(PlatformCallsWidgets, ADialogLosesItsFrameOnlyBeforeItIsFirstShown)
{
    QDialog dialog;
    PlatformCalls::setDialogUndecorated(&dialog, true);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    PlatformCalls::setDialogUndecorated(&dialog, false);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));

    // The dialog is hidden again when the flag is asked for, so the refusal depends on its having
    // been shown once, not on its being visible.
    dialog.show();
    dialog.hide();
    test::LogCapture log;
    PlatformCalls::setDialogUndecorated(&dialog, true);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NE(log.text().find("COULD NOT SET DIALOG TO UNDECORATED "), std::string::npos) << log.text();
}

TEST(PlatformCallsWidgets, AFrameIsMaximisedWithinItsBounds)
{
    QWidget frame;
    // An empty rectangle means no limit, which Qt expresses as QWIDGETSIZE_MAX in both directions.
    PlatformCalls::setMaximizedBounds(&frame, QRect());
    EXPECT_EQ(frame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    PlatformCalls::setMaximizedBounds(&frame, QRect(20, 10, 800, 600));
    EXPECT_EQ(frame.maximumSize(), QSize(800, 600));

    // Window states are flags that can be combined. Starting from minimised shows that the old
    // state is replaced, not added to.
    frame.setWindowState(Qt::WindowMinimized);
    PlatformCalls::setMaximizedBoth(&frame);
    EXPECT_EQ(frame.windowState(), Qt::WindowMaximized);
}

// Shows the window and waits, at most ten seconds, until the toolkit makes it the active one.
bool activate(QWidget &window)
{
    // Showing comes first because it creates the window handle. Before that the handle is null and
    // would equal a null focusWindow(), ending the wait at once.
    window.show();
    window.activateWindow();
    const QDeadlineTimer deadline(10 * 1000);
    while (QGuiApplication::focusWindow() != window.windowHandle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QGuiApplication::focusWindow() == window.windowHandle();
}

TEST(PlatformCallsWidgets, ActiveAndFocusedFollowTheWindowWithTheKeyboard)
{
    QWidget first;
    auto *layout = new QVBoxLayout(&first);
    auto *name = new QLineEdit;
    auto *other = new QLineEdit;
    layout->addWidget(name);
    layout->addWidget(other);
    EXPECT_FALSE(PlatformCalls::isActive(&first));
    EXPECT_FALSE(PlatformCalls::isFocused(&first));

    ASSERT_TRUE(activate(first));
    EXPECT_TRUE(PlatformCalls::isActive(&first));
    EXPECT_TRUE(PlatformCalls::isFocused(&first));
    // Focus goes to one field and then back to the other, so the second request must really move
    // it.
    PlatformCalls::requestFocus(other);
    EXPECT_TRUE(other->hasFocus());
    PlatformCalls::requestFocus(name);
    EXPECT_TRUE(name->hasFocus());

    QWidget second;
    ASSERT_TRUE(activate(second));
    EXPECT_FALSE(PlatformCalls::isActive(&first));
    EXPECT_FALSE(PlatformCalls::isFocused(&first));
    EXPECT_TRUE(PlatformCalls::isFocused(&second));
}

class DiskFullError : public std::runtime_error
{
public:
    DiskFullError()
        : std::runtime_error("no space left on the card")
    {}
};

TEST(PlatformCallsStackTrace, NamesTheErrorAndTheCallStack)
{
    try {
        throw DiskFullError();
    } catch (const std::exception &error) {
        // The error is caught as std::exception, yet the trace must name the thrown class;
        // catching by reference keeps that type available.
        const QString trace = PlatformCalls::getStackTrace(error);
        const QString expected = "orvella::(anonymous namespace)::DiskFullError: no space left on the card";
        EXPECT_TRUE(trace.startsWith(expected)) << trace.toStdString();
        EXPECT_TRUE(trace.contains("\n\tat ")) << trace.toStdString();
        EXPECT_TRUE(trace.contains("framework_tests")) << "the frames from the caller down are listed";
    }
}

} // namespace
} // namespace orvella
