/*
 * Builds message windows over an owner of known geometry and reads back their text format,
 * position and size, then follows a DisposableDialog from construction to deletion. A message is
 * treated as rich text only when it opens with an html tag. The label exists only once there is a
 * message to show, so callers can meet a null label.
 */
#include "framework/MessageDialog.h"
#include "framework/DisposableDialog.h"

#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class MessageDialogTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The owner is never shown; centring works from the geometry set here.
        m_owner.setGeometry(100, 100, 800, 600);
    }
    QWidget m_owner;
};

TEST_F(MessageDialogTest, MessageIsRichTextOnlyAfterHtml)
{
    struct Case
    {
        QString message;
        Qt::TextFormat format;
    };
    // Bold tags alone don't switch the format, so the second message appears with its tags as
    // plain characters.
    const std::vector<Case> cases = {
        {QStringLiteral("Checking the connection..."), Qt::PlainText},
        {QStringLiteral("a <b>b</b> c"), Qt::PlainText},
        {QStringLiteral("<html>Checking <b>now</b>"), Qt::RichText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The final false keeps the window hidden after construction; the next test leaves it out
        // and the window shows at once.
        MessageDialog dialog(&m_owner, QStringLiteral("Please Wait"), c.message, QIcon(), false);
        ASSERT_NE(dialog.messageLabel(), nullptr);
        EXPECT_EQ(dialog.messageLabel()->textFormat(), c.format);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(MessageDialogTest, ShownCentredOverItsOwnerAndMessageReplaced)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    MessageDialog dialog(
        &m_owner, QStringLiteral("Please Wait"), QStringLiteral("Verifying"), QIcon(picture));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please Wait"));
    const QRect owner = m_owner.frameGeometry();
    // With the owner at x 100 and 800 wide, a dialog 200 wide would land at 100 + (800 - 200) / 2
    // = 400.
    EXPECT_EQ(dialog.pos(),
              QPoint(owner.x() + (owner.width() - dialog.width()) / 2,
                     owner.y() + (owner.height() - dialog.height()) / 2));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    dialog.setMessage(QStringLiteral("<html>Done"));
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("<html>Done"));
    EXPECT_EQ(dialog.messageLabel()->textFormat(), Qt::RichText);

    MessageDialog empty(&m_owner, QStringLiteral("t"), QString(), QIcon(), false);
    EXPECT_EQ(empty.messageLabel(), nullptr);
    // The first message creates the label that the empty text left out.
    empty.setMessage(QStringLiteral("later"));
    ASSERT_NE(empty.messageLabel(), nullptr);
    EXPECT_EQ(empty.messageLabel()->text(), QStringLiteral("later"));
}

TEST_F(MessageDialogTest, DisposableDialogIsAPlainDialogOffTheMac)
{
    // QPointer turns null when the dialog is deleted, which the last check relies on.
    QPointer<DisposableDialog> dialog
        = new DisposableDialog(nullptr, &m_owner, QStringLiteral("Title"), true);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(dialog->getContentPane(), dialog.data());
    EXPECT_TRUE(dialog->isModal());
    dialog->setSize(400, 300);
    EXPECT_EQ(dialog->size(), QSize(400, 300));
    // Has no effect: a dialog built as modal stays modal.
    dialog->setModal(false);
    EXPECT_TRUE(dialog->isModal());
    dialog->show();
    dialog->dispose();
    EXPECT_FALSE(dialog->isVisible());
    // dispose() hides the dialog at once but leaves the deletion to a deferred event, which has to
    // be delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace orvella
