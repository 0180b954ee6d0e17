#pragma once

#include <QChar>
#include <QString>

namespace orvella {

// Small character rules that readers of outside text share.

// The text without blanks and control characters (code 0x20 and below) at either end.
QString trimBlanksAndControls(const QString &text);

// The value of a hexadecimal digit of either case, or -1 for any other character.
int hexDigitValue(QChar c);

} // namespace orvella
