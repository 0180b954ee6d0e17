// The desktop tier's own hands on messages: two messages answered by the pointer, the second
// shown between the press on the first one's button and its release, as a lab upload's "Upload
// Successful" and the designer's "Product Order" come one over the other. The release goes to the
// window on top, and the first message is still to be answered once it is on top again.

#include "support/desktop/RealMessage.h"
#include "support/UiDriver.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/XServerView.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

constexpr int messageDeadlineMs = 60000;

// Runs the task once, at the first press that reaches the widget, before the widget sees it.
class FirstPress final : public QObject
{
public:
    FirstPress(QWidget &widget, std::function<void()> task)
        : m_task(std::move(task))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_task) {
            const std::function<void()> task = std::move(m_task);
            m_task = nullptr;
            task();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_task;
};

TEST(RealMessageTest, AMessageCoveredBetweenThePressAndTheReleaseIsAnsweredOnceOnTopAgain)
{
    RealInput input;
    ASSERT_TRUE(input.isAvailable());
    XServerView screen;
    ASSERT_TRUE(screen.isConnected());
    QMessageBox upload(QMessageBox::Information,
                       QStringLiteral("Upload Successful"),
                       QStringLiteral("Upload Completed Successfully!"),
                       QMessageBox::Ok);
    QMessageBox order(QMessageBox::Information,
                      QStringLiteral("Product Order"),
                      QStringLiteral("Product order has been created and uploaded."),
                      QMessageBox::Ok);
    bool uploadAnswered = false;
    bool orderAnswered = false;
    QObject::connect(
        upload.button(QMessageBox::Ok), &QAbstractButton::clicked, [&] { uploadAnswered = true; });
    QObject::connect(order.button(QMessageBox::Ok), &QAbstractButton::clicked, [&] { orderAnswered = true; });
    const FirstPress covering(*upload.button(QMessageBox::Ok), [&order] { order.exec(); });

    RealMessageSeen uploadSeen;
    RealMessageSeen orderSeen;
    const std::unique_ptr<WindowWatch> first = answerRealMessage(
        input, screen, upload.windowTitle(), QStringLiteral("OK"), messageDeadlineMs, uploadSeen);
    const std::unique_ptr<WindowWatch> second = answerRealMessage(
        input, screen, order.windowTitle(), QStringLiteral("OK"), messageDeadlineMs, orderSeen);
    // A message left standing ends the wait in it instead of holding the test for good.
    QTimer::singleShot(2 * messageDeadlineMs, &upload, [&] {
        order.close();
        upload.close();
    });
    upload.exec();

    EXPECT_TRUE(orderAnswered);
    EXPECT_TRUE(orderSeen.clicked);
    EXPECT_TRUE(uploadAnswered) << "the pressed button of the covered message never clicked";
    EXPECT_TRUE(uploadSeen.clicked);
}

} // namespace
} // namespace orvella::test
