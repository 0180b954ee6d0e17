#include "labupload/ui/UploadProgressDialog.h"

#include "support/EventWait.h"

#include "framework/ThreadSafeProgressBar.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(UploadProgressDialogTest, TheCloseBoxAndEscapeOnlyReportUntilDisposed)
{
    int requests = 0;
    UploadProgressDialog progress(nullptr, [&requests] { ++requests; });
    QWidget *window = progress.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    window->close();
    QTest::keyClick(window, Qt::Key_Escape);

    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(window->isVisible());

    progress.dispose();
    window->close();
    EXPECT_EQ(requests, 2);
}

TEST(UploadProgressDialogTest, AnUploadThreadMovesTheBarAndItsText)
{
    UploadProgressDialog progress(nullptr, [] {});
    test::Worker upload([&progress] {
        progress.setTitle(QStringLiteral("Total upload size: 976.56k"));
        progress.setMaximum(1000);
        progress.setValue(400);
        progress.setString(QStringLiteral("400.00K Sent"));
    });
    auto *bar = progress.window()->findChild<ThreadSafeProgressBar *>();
    ASSERT_TRUE(bar);

    ASSERT_TRUE(test::waitUntil([&] {
        return upload.isFinished() && bar->value() == 400
               && progress.window()->windowTitle() == "Total upload size: 976.56k";
    }));
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->text(), "400.00K Sent");
    EXPECT_TRUE(bar->isProgressTextPainted());
}

} // namespace
} // namespace orvella
