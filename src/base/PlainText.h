#pragma once

#include <QChar>
#include <QString>

namespace orvella {

// Small text rules that readers and writers of outside text share.

// The text without blanks and control characters (code 0x20 and below) at either end.
QString trimBlanksAndControls(const QString &text);

// The value of a hexadecimal digit of either case, or -1 for any other character.
int hexDigitValue(QChar c);

// "true" or "false": a flag as every file the program writes holds it.
QString booleanText(bool value);

// The text, or empty text for null: for writers whose readers tell null and empty apart.
QString orEmpty(const QString &text);

// Outside text (a group, project, image, lab or service name) as a button, check box, radio
// button, tab, group box or menu item shows it: every "&" doubled, so none marks a mnemonic.
QString escapeMnemonics(const QString &text);

} // namespace orvella
