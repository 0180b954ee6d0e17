#include "framework/QtUserDialogs.h"

#include "base/UiUtils.h"
#include "framework/MessageTextWidth.h"
#include "framework/OptionDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace orvella {

namespace {

constexpr int kNonModalGap = 10;

// A message box takes its final size only when it is shown, so it is centred in the rectangle
// once its modal loop runs.
void centreWhenShown(QDialog *dialog, const QRect &area)
{
    QTimer::singleShot(0, dialog, [dialog, area] {
        const QSize size = dialog->frameGeometry().size();
        dialog->move(area.x() + (area.width() - size.width()) / 2,
                     area.y() + (area.height() - size.height()) / 2);
    });
}

// Where a modal box stands: centred in the rectangle asked for, else on its owner's window. Left to
// the toolkit, a box stands centred on the owner only where a window manager frames the windows.
std::optional<QRect> modalArea(const UserDialogs::Message &message)
{
    if (message.screen)
        return message.screen;
    if (message.parent && message.parent->window()->isVisible())
        return message.parent->window()->frameGeometry();
    return std::nullopt;
}

// A message box wraps a text wider than half the screen at that width by itself; a text that
// breaks its own lines is kept as wide as its longest line where MessageTextWidth says so.
void keepForcedLines(QMessageBox &box, const QString &text)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || !MessageTextWidth::breaksOwnLines(text))
        return;
    label->setWordWrap(false);
    const int natural = label->sizeHint().width();
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!MessageTextWidth::wrapWidth(natural, text, screen))
        label->setMinimumWidth(natural);
}

} // namespace

void QtUserDialogs::install()
{
    UiUtils::setParentWatch([](QWidget *parent) -> std::function<QWidget *()> {
        const QPointer<QWidget> watched = parent;
        return [watched] {
            return watched.data();
        };
    });
    UiUtils::setUserDialogs(std::make_shared<QtUserDialogs>());
}

bool QtUserDialogs::onlyTells(const Message &message)
{
    return message.buttons().size() == 1 && message.checkBoxCaption.isNull() && message.inputText.isNull()
           && message.listText.isNull() && message.scrollHeight <= 0;
}

std::unique_ptr<QMessageBox> QtUserDialogs::buildMessageBox(const Message &message)
{
    auto box = std::make_unique<QMessageBox>(message.parent);
    box->setWindowTitle(message.title);
    box->setText(message.text);
    keepForcedLines(*box, message.text);
    if (!message.icon.isNull()) {
        const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
        box->setIconPixmap(message.icon.pixmap(size, size));
    } else {
        box->setIcon(OptionDialog::iconOfKind(message.messageKind));
    }
    const QStringList texts = message.buttons();
    for (int index = 0; index < texts.size(); ++index) {
        QPushButton *button = box->addButton(texts.at(index), QMessageBox::AcceptRole);
        if (index == qMax(0, message.initialButton))
            box->setDefaultButton(button);
    }
    return box;
}

std::unique_ptr<OptionDialog> QtUserDialogs::buildOptionDialog(const Message &message)
{
    return std::make_unique<OptionDialog>(message);
}

std::unique_ptr<QDialog> QtUserDialogs::buildNonModalDialog(const Message &message)
{
    QWidget *owner = message.parent && message.parent->isWindow() ? message.parent : nullptr;
    auto dialog = std::make_unique<QDialog>(owner);
    dialog->setWindowTitle(message.title);
    dialog->setModal(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(dialog.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kNonModalGap);
    auto *label = new QLabel(message.text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label, 1);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::close);
    layout->addWidget(ok);

    dialog->adjustSize();
    const QSize size = dialog->size();
    if (owner) {
        dialog->move(UiUtils::getLocationRelativeTo(size, owner->frameGeometry()));
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->size();
        dialog->move(int(area.width() / 2.0 - size.width() / 2),
                     int(area.height() / 2.0 - size.height() / 2));
    }
    dialog->setFixedSize(size);
    return dialog;
}

UserDialogs::Answer QtUserDialogs::showModal(const Message &message)
{
    Answer answer;
    if (onlyTells(message)) {
        // A parent deleted while the box is open takes the box with it.
        QPointer<QMessageBox> box = buildMessageBox(message).release();
        QAbstractButton *clicked = nullptr;
        QObject::connect(
            box, &QMessageBox::buttonClicked, box, [&clicked](QAbstractButton *button) { clicked = button; });
        if (const std::optional<QRect> area = modalArea(message))
            centreWhenShown(box, *area);
        box->exec();
        if (box) {
            answer.option = int(box->buttons().indexOf(clicked));
            delete box;
        }
        return answer;
    }

    QPointer<OptionDialog> dialog = buildOptionDialog(message).release();
    if (const std::optional<QRect> area = modalArea(message))
        centreWhenShown(dialog, *area);
    dialog->exec();
    if (dialog) {
        answer.option = dialog->chosenOption();
        answer.ticked = dialog->isTicked();
        answer.text = dialog->inputText();
        delete dialog;
    }
    return answer;
}

void QtUserDialogs::showNonModal(const Message &message)
{
    buildNonModalDialog(message).release()->show();
}

} // namespace orvella
