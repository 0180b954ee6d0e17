#pragma once

#include <QString>

namespace orvella {

// libzip's own description of an error code.
QString zipErrorText(int code);

} // namespace orvella
