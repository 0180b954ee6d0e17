#pragma once

#include <QString>

namespace orvella {

// The one text form of doubles in every file the program writes: the shortest text that reads
// back as the same double, with at least one digit after the point ("2.0", "0.125"), and the
// exponent form below 0.001 and from 10 000 000 up ("1.0E-4", "1.25E7").
class DoubleFormat
{
public:
    static QString toText(double value);
};

} // namespace orvella
