#pragma once

#include <QString>

namespace orvella {

// The text form of single-precision numbers in the program's files: the shortest text that reads
// back as the same float, laid out as DoubleFormat lays out doubles ("8.0", "2.5", "1.0E-4").
class FloatFormat
{
public:
    static QString toText(float value);
};

} // namespace orvella
