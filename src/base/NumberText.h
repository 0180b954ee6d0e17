#pragma once

#include <QString>

#include <optional>

namespace orvella {

// The one reader of numbers and booleans in text that comes from outside the program: files,
// settings, servers. A reading is a value or none (null text reads as none); what none means,
// and the failure text that names it, is the caller's.
//
// Whole numbers are decimal ASCII digits after an optional sign; a value outside the target type
// reads as none. Doubles are read by toDouble alone, so what it lets through (today "1e3",
// "nan" and "inf", never a value beyond a double) is decided in that one place. Stateless; any
// thread.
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

    // A decimal number, with blanks around it allowed: "1.5", " 2 ", "1e3".
    static std::optional<double> toDouble(const QString &text);

    // "true" in any case; anything else, null included, is false.
    static bool isTrue(const QString &text);

    // The reason text could not be read as a number, in the form failure texts carry it:
    // For input string: "12x".
    static QString forInputString(const QString &text);
};

} // namespace orvella
