/*
 * Builds a small notice from an optional icon and an optional message line, sizes it to its
 * content, centres it and then fixes its size. The constructor can show it at once, while
 * pleaseWait hands it back unshown. Both the constructor and setMessage repaint directly, so the
 * text appears even when the caller goes on working without returning to the event loop.
 */
#include "framework/MessageDialog.h"

#include "framework/GuiThreadCheck.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace orvella {

namespace {

void showText(QLabel *label, const QString &message)
{
    // Set explicitly, because a label's automatic format would also take other text that looks
    // like markup as rich text.
    label->setTextFormat(message.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive) ? Qt::RichText
                                                                                          : Qt::PlainText);
    label->setText(message);
}

} // namespace

MessageDialog::MessageDialog(
    QWidget *owner, const QString &title, const QString &message, const QIcon &icon, bool show)
    : QDialog(owner)
{
    GuiThreadCheck::assertGuiThread("MessageDialog");
    setWindowTitle(title);
    setModal(false);
    auto *layout = new QHBoxLayout(this);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel;
        const QList<QSize> sizes = icon.availableSizes();
        // An icon that reports no sizes, as an engine that scales freely may do, is drawn at 32 by
        // 32.
        iconLabel->setPixmap(icon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.first()));
        iconLabel->setAlignment(Qt::AlignCenter);
        layout->addWidget(iconLabel);
    }
    if (!message.isEmpty()) {
        m_messageLabel = new QLabel;
        showText(m_messageLabel, message);
        layout->addWidget(m_messageLabel, 1);
    }
    // The order matters: centring needs the packed size, and the size is fixed only once the
    // content has set it.
    adjustSize();
    QRect reference;
    if (owner)
        reference = owner->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        reference = screen->geometry();
    move(UiUtils::getLocationRelativeTo(size(), reference));
    setFixedSize(size());
    if (show) {
        // Qualified because the parameter show hides the method of that name.
        QDialog::show();
        repaint();
    }
}

MessageDialog *MessageDialog::pleaseWait(QWidget *owner, const QString &title, const QString &message)
{
    const QImage hourglass
        = QImage::fromData(SystemResources::getSystemBytes(QStringLiteral("image/hourglass.gif")));
    // A picture that can't be decoded gives a null icon, so the notice appears with its text
    // alone.
    auto *dialog = new MessageDialog(
        owner, title, message, hourglass.isNull() ? QIcon() : QIcon(QPixmap::fromImage(hourglass)), false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

void MessageDialog::setMessage(const QString &message)
{
    GuiThreadCheck::assertGuiThread("MessageDialog::setMessage");
    if (!m_messageLabel) {
        // A notice made without a message gets its line when the first one arrives.
        m_messageLabel = new QLabel;
        // The cast relies on the constructor having installed a QHBoxLayout.
        static_cast<QHBoxLayout *>(layout())->addWidget(m_messageLabel, 1);
    }
    showText(m_messageLabel, message);
    repaint();
}

} // namespace orvella
