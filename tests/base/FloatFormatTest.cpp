#include "base/FloatFormat.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(FloatFormatTest, ShortestTextThatReadsBackAsTheSameFloat)
{
    struct Case
    {
        float value;
        const char *text;
    };
    const std::vector<Case> cases = {
        {8.0f, "8.0"}, {2.5f, "2.5"}, {0.1f, "0.1"}, {72.3f, "72.3"}, {-1.5f, "-1.5"},
        {1e-4f, "1.0E-4"}, {1.25e7f, "1.25E7"}, {0.0f, "0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = FloatFormat::toText(c.value);
        EXPECT_EQ(text, QLatin1String(c.text));
        EXPECT_EQ(text.toFloat(), c.value);
    }
}

} // namespace
} // namespace orvella
