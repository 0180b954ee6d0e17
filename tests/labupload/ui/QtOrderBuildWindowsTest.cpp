/*
 * Checks that the order build's progress window only passes on a wish to close it, and is
 * destroyed once the build itself calls close().
 */
#include "labupload/ui/QtOrderBuildWindows.h"

#include "support/EventWait.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(QtOrderBuildWindowsTest, TheProgressWindowAsksTheBuildWhenClosedAndGoesOnlyWhenTheBuildClosesIt)
{
    QtOrderBuildWindows windows;
    int asked = 0;
    std::unique_ptr<OrderBuildProgress> progress = windows.showProgress(nullptr, 3, [&asked] { ++asked; });
    QWidget *window = progress->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->width(), 325);

    // The window refuses the close, hence false. This call and the Escape key each run the
    // callback once, which makes 2.
    EXPECT_FALSE(window->close());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(window->isVisible());

    progress->setValue(2);
    progress->setString(QStringLiteral("b.jpg"));
    progress->setTitle(QStringLiteral("Copying high-resolution images..."));
    ASSERT_TRUE(test::waitUntil([&] { return window->windowTitle().contains(QStringLiteral("Copying")); }));

    // The handle gives up its window at once, but the widget may be deleted later; the QPointer
    // turns null when that happens.
    QPointer<QWidget> watched(window);
    progress->close();
    EXPECT_EQ(progress->window(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return watched.isNull(); }));
}

} // namespace
} // namespace orvella
