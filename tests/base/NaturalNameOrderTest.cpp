/*
 * Runs a table of name pairs through compareNaturalNames, which puts img2 before img10, treats
 * upper and lower case as equal and leaves the extension out.
 */
#include "base/NaturalNameOrder.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

int sign(int value)
{
    // The table holds -1, 0 or 1, so a result of 7 becomes 1 and -3 becomes -1 before the two are
    // compared.
    return (value > 0) - (value < 0);
}

struct OrderCase
{
    const char *first;
    const char *second;
    int expected; // -1 first sorts before second, 0 equal, 1 after
};

TEST(NaturalNameOrder, OrdersNamesAsPeopleRead)
{
    const OrderCase cases[] = {
        {"img2", "img10", -1},
        // The names agree up to the first 1, so the runs compared are "00" and "9".
        {"img100", "img19", -1},
        {"IMG_1.jpg", "img_1.png", 0},
        {"a-b", "ab", 1},
        {"ab", "a-b", -1},
        {"a", "ab", -1},
        {"photo.v2.jpg", "photo.v10.jpg", -1},
        {"x01", "x1", 1},
        {"z", "Z", 0},
        {"img9", "imga", -1},
        {"", "", 0},
        {"noextension", "noextension.", 0},
        {"r123456789012345678901234", "r123456789012345678901235", -1},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
        EXPECT_EQ(sign(compareNaturalNames(QString::fromUtf8(c.first), QString::fromUtf8(c.second))),
                  c.expected);
        // The swapped pair must give the opposite sign, or a sort could depend on which name it is
        // handed first.
        EXPECT_EQ(sign(compareNaturalNames(QString::fromUtf8(c.second), QString::fromUtf8(c.first))),
                  -c.expected);
    }
}

} // namespace
} // namespace orvella
