/*
 * Runs BatchOrderCheck::check over a table of batch order inputs and compares the step, title and
 * text it returns. Two test labs supply the print sizes, one with order multiples and one whose
 * 8x8 multiple is 0. The expected messages stand as whole strings at the top, so a change of
 * wording or markup in the check has to be made here too. The rows fix the precedence of the
 * checks: empty group, quantity, multiples, then missing sizes.
 */
#include "order/BatchOrderCheck.h"

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"

#include "support/OrderTestProject.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

using Step = BatchOrderCheck::Step;

// Wins over every later check: quantity 3 with 4x6 and 8x8 would also break the multiple of 2, yet
// an empty group gets this text.
const char kNoImages[]
    = "<html>There are no images in the group you selected. Please <p>add images to this group, "
      "or select a different group <p>to place an order for.";
// Expected for 0 and for negative quantities when there are no batch lines. With batch lines, 0 is
// accepted and passes.
const char kNoQuantity[] = "<html>No quantity was specified. Please specify<p>a quantity to place an order.";
// Reached only once the quantity fits the chosen rectangular size: 4x6 alone with 3 gives the
// quantity message, with 4 it gives this one.
const char kNoSquareSize[] = "<html><strong><p align=center>You have not selected a size for square "
                             "images.</strong><p align=center>If "
                             "you choose to continue,<p align=center>please confirm that you have no square "
                             "images in this order!</html>";
const char kNoRectangularSize[]
    = "<html><strong><p align=center>You have not selected a size for rectangular images.</strong><p "
      "align=center>If you choose to continue,<p align=center>please confirm that you have no rectangular "
      "images "
      "in this order!</html>";
// With neither size chosen there is no multiple to test, so the quantity 2 goes straight to this
// message.
const char kNoSize[] = "<html><strong><p align=center>You must select a size/product for rectangular and/or "
                       "square cropped images!</strong></html>";
// The size name and the number follow the order multiples set in the test below, so the two have
// to change together.
const char k4x6Needs2[]
    = "<html>PLEASE NOTE: The print size : <p><p>4x6</font><p><p>Requires that you order in "
      "quantities of 2.<p>Please change your quantity and try again.";
const char k8x8Needs3[]
    = "<html>PLEASE NOTE: The print size : <p><p>8x8</font><p><p>Requires that you order in "
      "quantities of 3.<p>Please change your quantity and try again.";
// Lists both sizes, rectangular first, even if the quantity misses only one of them. Quantity 4
// fits 4x6 but not 8x8, 3 fits 8x8 but not 4x6, and both give this text.
const char kBothNeed[] = "<html>PLEASE NOTE: Both print sizes you selected requre that <p>you order in "
                         "quantities other than what you "
                         "specified. Please <p>order in the following quantities : <p><p>4x6<font size=3> "
                         "quantities of 2<p><p>8x8"
                         "<font size=3> quantities of 3<p><p>Please change your quantity and try again.";

TEST(BatchOrderCheck, ChecksRunInOrderAndTheFirstFailureSpeaks)
{
    // 4x6 and 5x7 are rectangular, 8x8 square; the multiples vary per case through these labs.
    test::TestLabOptions options;
    options.squarePrint = true;
    // A multiple of 1 accepts any whole quantity, so with 5x7 only the 8x8 size can fail. The
    // multiples 2 and 3 first agree at 6, the quantity of the passing row.
    options.orderMultiples
        = {{QStringLiteral("4x6"), 2}, {QStringLiteral("5x7"), 1}, {QStringLiteral("8x8"), 3}};
    const std::shared_ptr<OrvelLab> lab = test::makeTestLab(options);
    // The options are reused after the first lab is built: squarePrint stays true while this
    // single entry replaces the whole list of multiples.
    options.orderMultiples = {{QStringLiteral("8x8"), 0}};
    const std::shared_ptr<OrvelLab> noMultiples = test::makeTestLab(options);
    // These are borrowed pointers, so both labs have to stay alive until the last row has been
    // checked.
    const ImageSize *four = lab->getImageSize(QStringLiteral("4x6")).get();
    const ImageSize *five = lab->getImageSize(QStringLiteral("5x7")).get();
    const ImageSize *square = lab->getImageSize(QStringLiteral("8x8")).get();
    const ImageSize *squareWithoutMultiple = noMultiples->getImageSize(QStringLiteral("8x8")).get();
    // A null size means "not chosen" in the table, so a failed lookup would quietly turn a row
    // into a different case.
    ASSERT_TRUE(four && five && square && squareWithoutMultiple);

    const struct
    {
        const char *name;
        // Filled by position: the group has images, there are batch lines, rectangular size,
        // square size, quantity.
        BatchOrderCheck::Inputs inputs;
        Step step;
        const char *title;
        const char *text;
    } cases[] = {
        {"an empty group whatever else is set",
         {false, true, four, square, 3},
         Step::NoImages,
         "No images",
         kNoImages},
        {"an empty group with nothing set",
         {false, false, nullptr, nullptr, 0},
         Step::NoImages,
         "No images",
         kNoImages},
        {"0 without batch lines", {true, false, four, square, 0}, Step::NoQuantity, "No images", kNoQuantity},
        {"a negative quantity without batch lines",
         {true, false, four, square, -2},
         Step::NoQuantity,
         "No images",
         kNoQuantity},
        {"0 with batch lines removes them", {true, true, five, square, 0}, Step::Passed, "", ""},
        {"multiples 2 and 1 with 3 name the rectangular size",
         {true, false, four, squareWithoutMultiple, 3},
         Step::ChangeQuantity,
         "Change Quantity",
         k4x6Needs2},
        {"multiples 1 and 3 with 2 name the square size",
         {true, false, five, square, 2},
         Step::ChangeQuantity,
         "Change Quantity",
         k8x8Needs3},
        {"multiples 2 and 3 with 4 list both",
         {true, false, four, square, 4},
         Step::ChangeQuantity,
         "Change Quantity",
         kBothNeed},
        {"multiples 2 and 3 with 3 list both too",
         {true, false, four, square, 3},
         Step::ChangeQuantity,
         "Change Quantity",
         kBothNeed},
        {"multiples 2 and 3 with 6", {true, false, four, square, 6}, Step::Passed, "", ""},
        {"only the rectangular size asks about square images",
         {true, false, five, nullptr, 1},
         Step::ConfirmNoSquareSize,
         "No Size Selected",
         kNoSquareSize},
        {"only the square size asks about rectangular images",
         {true, false, nullptr, square, 3},
         Step::ConfirmNoRectangularSize,
         "No Size Selected",
         kNoRectangularSize},
        {"one size is held to its own multiple",
         {true, false, four, nullptr, 3},
         Step::ChangeQuantity,
         "Change Quantity",
         k4x6Needs2},
        {"one size of a fitting quantity",
         {true, false, four, nullptr, 4},
         Step::ConfirmNoSquareSize,
         "No Size Selected",
         kNoSquareSize},
        {"a catalogue multiple of 0 is none",
         {true, false, nullptr, squareWithoutMultiple, 7},
         Step::ConfirmNoRectangularSize,
         "No Size Selected",
         kNoRectangularSize},
        {"no size", {true, false, nullptr, nullptr, 2}, Step::NoSize, "No Size Selected", kNoSize},
    };
    for (const auto &c : cases) {
        // The checks below do not stop the loop, so this trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        const BatchOrderCheck::Result result = BatchOrderCheck::check(c.inputs);
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.title, QString::fromLatin1(c.title));
        EXPECT_EQ(result.text, QString::fromLatin1(c.text));
    }
}

} // namespace
} // namespace orvella
