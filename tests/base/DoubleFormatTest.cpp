/*
 * Checks the text made from a double, both its exact form and, for finite values, that reading it
 * back gives the same number.
 */
#include "base/DoubleFormat.h"

#include <limits>

#include <gtest/gtest.h>

namespace orvella {
namespace {

struct FormatCase
{
    double value;
    const char *expected;
};

TEST(DoubleFormat, WritesTheShortestTextThatReadsBack)
{
    // Plain notation covers sizes from 0.001 up to, but not including, 1.0E7: 0.001 stays while
    // 0.00099 becomes 9.9E-4.
    const FormatCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {2.5, "2.5"},
        {-3.0, "-3.0"},
        {0.1, "0.1"},
        {0.125, "0.125"},
        {100.0, "100.0"},
        {1234.5678, "1234.5678"},
        {0.001, "0.001"},
        {0.00099, "9.9E-4"},
        {1.0e-4, "1.0E-4"},
        {9999999.0, "9999999.0"},
        {1.0e7, "1.0E7"},
        {1.25e7, "1.25E7"},
        {-1.5e-10, "-1.5E-10"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1.0E300"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.expected);
        const QString text = DoubleFormat::toText(c.value);
        EXPECT_EQ(text.toStdString(), c.expected);
        // NaN is unequal even to itself, so only finite values are read back.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(text.toDouble(), c.value);
        }
    }
}

} // namespace
} // namespace orvella
