/*
 * Turns a libzip error code into text, copying it before the error is released.
 */
#include "base/ZipErrorText.h"

#include <zip.h>

namespace orvella {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace orvella
