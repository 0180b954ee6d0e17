#include "client/ImportDialogs.h"

#include "client/ImageMain.h"
#include "utils/UiUtils.h"

#include <QPointer>
#include <QWidget>

#include <iostream>
#include <memory>

namespace orvella {

UserDialogs::Answer ImportDialogs::ask(const UserDialogs::Message &message, bool *waited)
{
    if (waited)
        *waited = true;
    auto answer = std::make_shared<UserDialogs::Answer>();
    const QPointer<QWidget> parent = message.parent;
    const bool hadParent = message.parent != nullptr;
    const IoStatus status = UiUtils::invokeAndWait([shown = message, parent, hadParent, answer]() mutable {
        // A parent that went away while the question waited is replaced by the main window.
        shown.parent = hadParent && parent ? parent.data() : ImageMain::mainWindow();
        *answer = UiUtils::userDialogs()->showModal(shown);
    });
    if (!status) {
        std::cout << " COULD NOT WAIT " << status.errorMessage().toStdString() << std::endl;
        if (waited)
            *waited = false;
        return UserDialogs::Answer();
    }
    return *answer;
}

int ImportDialogs::askOption(QWidget *parent,
                             const QString &text,
                             const QString &title,
                             int messageKind,
                             const QStringList &buttons,
                             int initialButton,
                             bool *waited)
{
    UserDialogs::Message message;
    message.parent = parent;
    message.text = text;
    message.title = title;
    message.messageKind = messageKind;
    message.buttonTexts = buttons;
    message.initialButton = initialButton;
    return ask(message, waited).option;
}

} // namespace orvella
