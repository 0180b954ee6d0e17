/*
 * Reads one error code before emptying the thread's queue, so stale entries are not reported with
 * a later failure.
 */
#include "base/crypto/OpensslError.h"

#include <openssl/err.h>

namespace orvella {

QString OpensslError::take(const QString &step)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return step;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return step + QLatin1String(": ") + QString::fromLatin1(text);
}

} // namespace orvella
