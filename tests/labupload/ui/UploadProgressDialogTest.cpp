/*
 * Checks the upload progress dialog first alone and then in a real upload to the loopback server.
 * Alone, it must report close requests without closing, and show what a worker thread sets. In the
 * upload test, held server replies stop the transfer at a known point, the dialog is closed to
 * raise the cancel question, and the upload is let go while that question is still open.
 */
#include "labupload/ui/UploadProgressDialog.h"

#include "support/EventWait.h"
#include "support/LabUploadTest.h"
#include "support/ScriptedUser.h"
#include "support/ServedHome.h"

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

    // Once the owner has closed the dialog, a further close of the window no longer reports, so
    // the count stays at 2.
    progress.close();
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

    // The setters run on the worker, so its end does not prove that the widgets have changed; the
    // bar and the title are waited for as well.
    ASSERT_TRUE(test::waitUntil([&] {
        return upload.isFinished() && bar->value() == 400
               && progress.window()->windowTitle() == "Total upload size: 976.56k";
    }));
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->text(), "400.00K Sent");
    EXPECT_TRUE(bar->isProgressTextPainted());
}

// An upload through the real progress dialog to the loopback lab server.
class UploadProgressDialogUploadTest : public test::LabUploadTest
{
protected:
    void SetUp() override
    {
        LabUploadTest::SetUp();
        UploadProgressDialog::install();
    }

    void TearDown() override
    {
        // The maker is set through a static call and would outlast this test, so an empty one is
        // put back before the base class cleans up.
        UploadOrder::setProgressMaker({});
        LabUploadTest::TearDown();
    }

    // The visible dialog that holds an upload's progress bar.
    static QDialog *progressWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(window);
            // Other top-level windows, such as the test's owner widget, may be open too; the
            // progress bar inside tells the right dialog apart.
            if (dialog && dialog->isVisible() && dialog->findChild<ThreadSafeProgressBar *>())
                return dialog;
        }
        return nullptr;
    }
};

TEST_F(UploadProgressDialogUploadTest, TheCancelQuestionStaysOpenAcrossTheEndOfTheUpload)
{
    constexpr int length = 12000000;
    const QString file = QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("order.zip"));
    ASSERT_TRUE(FileUtils::writeFile(file, test::transferPatternBytes(length, 7)));
    QWidget owner;
    owner.show();
    // A cut, then a resume whose reply waits with the rest of the file unsent.
    m_server.cutAfter(2500000);
    // Two replies are held in turn, first the one with the id and then the one to the resume.
    // Without the second the sender has no offset to go on from, so the upload cannot end before
    // the question is asked.
    m_server.holdNextReply();
    auto upload = std::make_shared<UploadOrder>(m_lab, &owner, file);
    upload->start();
    ASSERT_TRUE(test::waitUntil([this] { return m_server.isHolding(); }, 60000)) << "the id";
    m_server.release();
    m_server.holdNextReply();
    ASSERT_TRUE(test::waitUntil([this] { return m_server.isHolding(); }, 60000)) << "the resume";
    // A QPointer, so that the deletion of the dialog can be seen later as null.
    const QPointer<QDialog> progress = progressWindow();
    ASSERT_NE(progress, nullptr);

    test::ScriptedUser &user = test::ScriptedUser::current();
    user.answer(QStringLiteral("Cancel Order"), {1, false, QString()});
    QPointer<QWidget> questionOwner;
    bool endedWhileAsked = false;
    // Runs while the question is open. It releases the held reply and waits there for the whole
    // ending: the success message, the removal of the order's folder and the deletion of the
    // progress dialog.
    user.setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title != QLatin1String("Cancel Order"))
            return;
        questionOwner = message.parent;
        m_server.release();
        endedWhileAsked = test::waitUntil(
            [&] {
                return !user.shownTitled(QStringLiteral("Upload Successful")).empty()
                       && !QFileInfo::exists(QFileInfo(file).absolutePath()) && progress.isNull();
            },
            60000);
    });
    // Closing the dialog is what raises the question, so the answer and the hook have to be in
    // place before this.
    progress->close();

    ASSERT_TRUE(
        test::waitUntil([&user] { return !user.shownTitled(QStringLiteral("Cancel Order")).empty(); }));
    EXPECT_TRUE(endedWhileAsked) << "the upload ended and its window went while the question was open";
    // Qt deletes child widgets with their parent, so a question owned by the progress dialog would
    // have gone with it.
    EXPECT_EQ(questionOwner, &owner) << "the question's window outlived the upload";
    EXPECT_FALSE(upload->isCancelled());
    EXPECT_TRUE(test::waitUntil([this] { return m_server.isIdle(); }));
}

} // namespace
} // namespace orvella
