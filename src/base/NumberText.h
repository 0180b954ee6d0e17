#pragma once

#include <QString>

#include <optional>

namespace orvella {

// The one reader of numbers and booleans in text that comes from outside the program: files,
// settings, servers. A reading is a value or none (null text reads as none); what none means,
// and the failure text that names it, is the caller's.
//
// Whole numbers are decimal ASCII digits after an optional sign. Every reading refuses what its
// target type cannot hold: a whole number outside the type, NaN, infinities, a decimal beyond a
// double (or a float), and for a decimal that the program later truncates to an int, one whose whole
// part lies outside int. So no caller converts an out-of-range double, which C++ leaves undefined.
// Stateless; any thread.
class NumberText
{
public:
    // What may stand around the digits of a whole number.
    enum class Whole {
        // Nothing but the sign and the digits ("12", "+5"); a single line end after the digits is
        // passed over, as the field readers of the lab and project files always have.
        DigitsOnly,
        // Blanks (spaces, tabs, line ends) before and after (" 12 ").
        BlanksAround,
    };

    static std::optional<int> toInt(const QString &text, Whole form);
    static std::optional<qint64> toLong(const QString &text, Whole form);

    // A finite decimal number, with blanks around it allowed: "1.5", " 2 ", "1e3".
    static std::optional<double> toDouble(const QString &text);
    // As toDouble, within the range of a float.
    static std::optional<float> toFloat(const QString &text);
    // As toDouble, for a double field whose whole part becomes an int somewhere (print sizes in
    // inches): the whole part must fit an int.
    static std::optional<double> toDoubleWithinInt(const QString &text);

    // The whole part of value (truncated towards zero) when it fits an int; none for NaN,
    // infinities and values beyond. The checked conversion for doubles computed from a reading.
    static std::optional<int> truncatedToInt(double value);
    // The whole part of value clamped into int: NaN gives 0, a value beyond int the nearer bound.
    // For pixel counts computed from such doubles, where a bounded answer beats none.
    static int clampedToInt(double value);
    // factor times value when the product fits a 64-bit int; none otherwise.
    static std::optional<qint64> timesWithin(qint64 value, qint64 factor);

    // "true" in any case; anything else, null included, is false.
    static bool isTrue(const QString &text);

    // The reason text could not be read as a number, in the form failure texts carry it:
    // For input string: "12x".
    static QString forInputString(const QString &text);
};

} // namespace orvella
