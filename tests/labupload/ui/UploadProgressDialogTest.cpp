#include "labupload/ui/UploadProgressDialog.h"

#include "support/EventWait.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/ServedHome.h"
#include "support/TempHomeTest.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "framework/ThreadSafeProgressBar.h"
#include "labupload/UploadOrder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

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

// An upload through the real progress dialog to the loopback lab server.
class UploadProgressDialogUploadTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(web.isListening()) << web.errorString().toStdString();
        ASSERT_TRUE(lab.isListening());
        web.serveMakerServices();
        test::InternetProbes::pointAt(web.url(QStringLiteral("/probe")));
        web.setReply(QStringLiteral("/probe"), QByteArray("ok"));
        web.setReply(QStringLiteral("/orvella/utils/get_lab_ip.php"), lab.addressLine().toUtf8() + "\n");
        web.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("reg-7\n"));
        UploadOrder::setTimeouts({std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(100)});
        UploadProgressDialog::install();
    }

    void TearDown() override
    {
        UploadOrder::setProgressMaker({});
        UploadOrder::setTimeouts({});
        TempHomeTest::TearDown();
    }

    // The visible dialog that holds an upload's progress bar.
    static QDialog *progressWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(window);
            if (dialog && dialog->isVisible() && dialog->findChild<ThreadSafeProgressBar *>())
                return dialog;
        }
        return nullptr;
    }

    test::FakeWebServer web;
    test::FakeLabUploadServer lab;
};

TEST_F(UploadProgressDialogUploadTest, TheCancelQuestionStaysOpenAcrossTheEndOfTheUpload)
{
    constexpr int length = 12000000;
    const QString file = QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("order.zip"));
    ASSERT_TRUE(FileUtils::writeFile(file, test::transferPatternBytes(length, 7)));
    QWidget owner;
    owner.show();
    // A cut, then a resume whose reply waits with the rest of the file unsent.
    lab.cutAfter(2500000);
    lab.holdNextReply();
    auto upload = std::make_shared<UploadOrder>(test::makeTestLab(), &owner, file);
    upload->start();
    ASSERT_TRUE(test::waitUntil([this] { return lab.isHolding(); }, 60000)) << "the id";
    lab.release();
    lab.holdNextReply();
    ASSERT_TRUE(test::waitUntil([this] { return lab.isHolding(); }, 60000)) << "the resume";
    const QPointer<QDialog> progress = progressWindow();
    ASSERT_NE(progress, nullptr);

    test::ScriptedUser &user = test::ScriptedUser::current();
    user.answer(QStringLiteral("Cancel Order"), {1, false, QString()});
    QPointer<QWidget> questionOwner;
    bool endedWhileAsked = false;
    user.setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title != QLatin1String("Cancel Order"))
            return;
        questionOwner = message.parent;
        lab.release();
        endedWhileAsked = test::waitUntil(
            [&] {
                return !user.shownTitled(QStringLiteral("Upload Successful")).empty()
                       && !QFileInfo::exists(QFileInfo(file).absolutePath()) && progress.isNull();
            },
            60000);
    });
    progress->close();

    ASSERT_TRUE(
        test::waitUntil([&user] { return !user.shownTitled(QStringLiteral("Cancel Order")).empty(); }));
    EXPECT_TRUE(endedWhileAsked) << "the upload ended and its window went while the question was open";
    EXPECT_EQ(questionOwner, &owner) << "the question's window outlived the upload";
    EXPECT_FALSE(upload->isCancelled());
    EXPECT_TRUE(test::waitUntil([this] { return lab.isIdle(); }));
}

} // namespace
} // namespace orvella
