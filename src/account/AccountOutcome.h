#pragma once

#include <QString>

class QWidget;

namespace orvella {

class IoStatus;

// What the account screens tell their dialog, and the connection-error box they share. A
// controller announces each outcome as its sender name and one of the outcome texts; the old value
// of every announcement is STATUS_NONE.
class AccountOutcome
{
public:
    AccountOutcome() = delete;

    static constexpr char STATUS_NONE[] = "operation_status_none";
    static constexpr char CONTINUE[] = "operation_continue";
    static constexpr char FINISH[] = "operation_finish";
    static constexpr char GOBACK[] = "operation_goback";
    static constexpr char CANCELLED[] = "operation_cancelled";

    static constexpr char DEFAULT_CONNECTION_TEXT[]
        = "<html>There was a problem connecting to the Orvella <p>server. Please wait a few seconds and try "
          "again. If<p>this problem persists please report the follow error <p>to Orvella:<p><p>";
    static constexpr char SECURE_CONNECTION_TEXT[]
        = "<html>There was a problem with the secure connection to the Orvella <p>server, which can be "
          "caused "
          "by having the incorrect date set on <p>your computer. Please verify that this information is "
          "correct, <p>then restart the computer and try again.<p><p>";
    static constexpr char PASSWORD_PROCESSING_TEXT[]
        = "<html>There was a problem processing your password. <p>Please report the following error to "
          "Orvella:<p><p>";

    // The secure-connection text for a failed handshake or refused certificate, else null (the
    // box's default text).
    static QString messageFor(const IoStatus &failure);

    // The box "Error" over the owner: the message (the default text when null) and the detail,
    // "Try Again" preselected beside "Cancel and Close Program". True for "Try Again". GUI thread;
    // the owner may be null.
    static bool askConnectionError(QWidget *owner, const QString &message, const QString &detail);
    // Logs what failed and asks the connection-error box with the failure as its detail: the
    // secure-connection text for a refused handshake, else the message (the default when null).
    static bool askAfterFailure(QWidget *owner,
                                const QString &what,
                                const IoStatus &failure,
                                const QString &message = QString());
};

} // namespace orvella
