/*
 * Turns a failed request into the connection-error box and its answer: askAfterFailure logs the
 * failure, picks the text through messageFor and hands both to askConnectionError.
 */
#include "account/AccountOutcome.h"

#include "base/Console.h"
#include "base/IoResult.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

namespace orvella {

QString AccountOutcome::messageFor(const IoStatus &failure)
{
    return failure.isSecureConnectionFailure() ? QString::fromLatin1(SECURE_CONNECTION_TEXT) : QString();
}

bool AccountOutcome::askConnectionError(QWidget *owner, const QString &message, const QString &detail)
{
    // Both texts are joined into one HTML string, so a detail of plain text must come in escaped.
    // An empty but non-null message shows the detail alone.
    const IoResult<UserDialogs::Answer> answer
        = Question(owner,
                   QStringLiteral("Error"),
                   (message.isNull() ? QString::fromLatin1(DEFAULT_CONNECTION_TEXT) : message) + detail)
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Try Again"), QStringLiteral("Cancel and Close Program")})
              .defaultButton(0)
              .ask();
    // A box that could not be asked counts as "Cancel and Close Program".
    return answer && answer.value().option == 0;
}

bool AccountOutcome::askAfterFailure(QWidget *owner,
                                     const QString &what,
                                     const IoStatus &failure,
                                     const QString &message)
{
    Console::log(what + QLatin1String(": ") + failure.errorMessage());
    const QString secure = messageFor(failure);
    return askConnectionError(
        owner, secure.isNull() ? message : secure, failure.errorMessage().toHtmlEscaped());
}

} // namespace orvella
