/*
 * Checks the text a TimeProfiler writes: a running number, the time of the lap, the total and an
 * optional label. Two laps are printed under a log capture, then the text is split into lines and
 * matched. Real times vary, so the test compares them with each other and not with fixed values.
 */
#include "base/TimeProfiler.h"

#include "support/LogCapture.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace orvella {
namespace {

TEST(TimeProfiler, WritesOneCountedLinePerLap)
{
    // Declared outside the block, so the text outlives the capture.
    QString output;
    {
        test::LogCapture captured;
        TimeProfiler profiler;
        profiler.printOutput("loading");
        profiler.printOutput();
        output = QString::fromStdString(captured.text());
    }

    const QStringList lines = output.split('\n');
    // Two lines that each end in a line break split into three pieces, the last one empty.
    ASSERT_EQ(lines.size(), 3) << output.toStdString();
    EXPECT_EQ(lines.at(2), "");

    const QRegularExpression first("^1 lapsed: (\\d+) total: (\\d+) loading$");
    const QRegularExpressionMatch firstMatch = first.match(lines.at(0));
    ASSERT_TRUE(firstMatch.hasMatch()) << lines.at(0).toStdString();
    // The first lap starts together with the total, so both times must be equal.
    EXPECT_EQ(firstMatch.captured(1), firstMatch.captured(2));

    // Without a label the line ends in the blank before it.
    const QRegularExpression second("^2 lapsed: (\\d+) total: (\\d+) $");
    const QRegularExpressionMatch secondMatch = second.match(lines.at(1));
    ASSERT_TRUE(secondMatch.hasMatch()) << lines.at(1).toStdString();
    // The total includes the current lap and cannot shrink from one line to the next.
    EXPECT_GE(secondMatch.captured(2).toLongLong(), secondMatch.captured(1).toLongLong());
    EXPECT_GE(secondMatch.captured(2).toLongLong(), firstMatch.captured(2).toLongLong());
}

} // namespace
} // namespace orvella
