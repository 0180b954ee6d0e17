#pragma once

#include <QString>

namespace orvella {

// The natural order of file and image names: each name is cut at its last ".", then compared
// character by character as base-36 digits ("a" equals "A", other characters sort last), with
// runs of digits compared as whole numbers and the shorter name first when all else is equal.
// Returns a negative number, zero or a positive number, as a comparator does.
int compareNaturalNames(const QString &a, const QString &b);

// The name without its extension: everything before its last ".".
QStringView withoutExtension(const QString &name);

// Two runs of ASCII digits compared as whole numbers of any length ("007" equals "7").
int compareDigitRuns(QStringView a, QStringView b);

} // namespace orvella
