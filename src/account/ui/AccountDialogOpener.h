#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace orvella {

// What the account dialog ("Photographer Registration") tells its caller once it has closed.
struct AccountDialogOutcome
{
    bool completed = false;
    // The password the photographer set in the password process; empty otherwise.
    QString newPassword;
    // The current password the password process was given; empty otherwise.
    QString oldPassword;
    // The process made a new card-data key pair, already protected under the new password.
    bool newKeysetCreated = false;
};

// Opens the account dialog modally in the process named ("full_process_step1",
// "partial_process_change_password"), owned by the owner and centred over the bounds, and returns
// once it has closed. The shell gives the storefront screen the real dialog; GUI thread.
using AccountDialogOpener
    = std::function<AccountDialogOutcome(QWidget *owner, const QRect &ownerBounds, const QString &process)>;

} // namespace orvella
