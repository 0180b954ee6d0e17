/*
 * Drives a text document that holds a whole number between two bounds. An insertion is stripped of
 * unusable characters, merged into the text at its offset and then kept or refused as a whole,
 * depending on whether the result is a number within the bounds. Removals skip the bounds check.
 * The tests use the document alone, without a field, and also watch the signals that report
 * accepted changes.
 */
#include "widgets/NumericDocument.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace orvella {
namespace {

struct Insertion
{
    int offset;
    QString text;
};

TEST(NumericDocumentTest, InsertionsAreKeptOrRefusedAsAWhole)
{
    struct Case
    {
        const char *label;
        int minimum;
        int maximum;
        std::vector<Insertion> steps; // typed one call at a time, or pasted as one
        QString expected;
    };
    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    // Refusal leaves the earlier text as it was: with 100 as upper bound, 25 followed by 0 at
    // offset 2 would be 250, so 25 stays. With 10 as lower bound a typed 1 fails at once, though
    // it could have become 15, while 15 pasted in one call passes.
    const std::vector<Case> cases = {
        {"typing 12a3 keeps the digits",
         intMin,
         intMax,
         {{0, "1"}, {1, "2"}, {2, "a"}, {2, "3"}},
         QStringLiteral("123")},
        {"pasting 12a3 keeps the digits", intMin, intMax, {{0, "12a3"}}, QStringLiteral("123")},
        {"a lone minus is no number", intMin, intMax, {{0, "-"}}, QString("")},
        {"pasting -5 is accepted", intMin, intMax, {{0, "-5"}}, QStringLiteral("-5")},
        {"past the largest int is refused",
         intMin,
         intMax,
         {{0, "214748364"}, {9, "8"}},
         QStringLiteral("214748364")},
        {"the largest int itself is accepted",
         intMin,
         intMax,
         {{0, "2147483647"}},
         QStringLiteral("2147483647")},
        {"a positive lower bound drops minus signs", 1, intMax, {{0, "-5"}}, QStringLiteral("5")},
        {"an upper bound of 100 refuses 250", intMin, 100, {{0, "25"}, {2, "0"}}, QStringLiteral("25")},
        {"a lower bound of 10 refuses a typed 1", 10, intMax, {{0, "1"}}, QString("")},
        {"a lower bound of 10 accepts a pasted 15", 10, intMax, {{0, "15"}}, QStringLiteral("15")},
        {"the candidate has the characters at the offset",
         intMin,
         100,
         {{0, "9"}, {0, "1"}},
         QStringLiteral("19")},
        {"inserting at the front is checked there", intMin, 100, {{0, "5"}, {0, "9"}}, QStringLiteral("95")},
        {"an offset past the end is refused", intMin, intMax, {{0, "1"}, {5, "2"}}, QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        NumericDocument document;
        // The bounds go in first because insertions are checked against them as they arrive.
        document.setMinConstraint(c.minimum);
        document.setMaxConstraint(c.maximum);
        for (const Insertion &step : c.steps)
            document.insertString(step.offset, step.text);
        EXPECT_EQ(document.getText(), c.expected);
    }
}

TEST(NumericDocumentTest, ChangesAreReportedWithOffsetAndLength)
{
    NumericDocument document;
    QSignalSpy inserted(&document, &NumericDocument::textInserted);
    QSignalSpy removed(&document, &NumericDocument::textRemoved);
    // The x is dropped before the signal, so the length reported is 3, not 4; the next call has
    // nothing left to insert and reports nothing.
    document.insertString(0, QStringLiteral("1x23"));
    document.insertString(0, QStringLiteral("x"));
    document.remove(1, 1);
    // Offset 5 lies past the end of 13, so nothing is removed and no signal follows.
    document.remove(5, 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0), QVariantList({0, 3}));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0), QVariantList({1, 1}));
    EXPECT_EQ(document.getText(), QStringLiteral("13"));
}

TEST(NumericDocumentTest, RemovalIsNotCheckedAgainstTheBounds)
{
    NumericDocument document;
    document.setMinConstraint(10);
    document.insertString(0, QStringLiteral("15"));
    // Leaves 1, which is below the bound of 10 and would have been refused as an insertion.
    document.remove(1, 1);
    EXPECT_EQ(document.getText(), QStringLiteral("1"));
    EXPECT_EQ(document.getNumeric(), 1);
}

TEST(NumericDocumentTest, GetNumericOfTextThatIsNoNumberIsZero)
{
    NumericDocument document;
    EXPECT_EQ(document.getNumeric(), 0);
    document.insertString(0, QStringLiteral("-42"));
    EXPECT_EQ(document.getNumeric(), -42);
}

} // namespace
} // namespace orvella
