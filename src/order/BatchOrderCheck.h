#pragma once

#include <QString>

namespace orvella {

class ImageSize;

// The checks a batch order passes before anything is booked, in the order they run; the first
// that fails gives its message and nothing is booked. The two confirmations are questions the
// caller asks: OK lets the batch go on. Pure rule, any thread.
class BatchOrderCheck
{
public:
    enum class Step {
        Passed,
        NoImages,
        NoQuantity,
        ChangeQuantity,
        // Only the rectangular size is chosen; the person confirms there are no square images.
        ConfirmNoSquareSize,
        // Only the square size is chosen; the person confirms there are no rectangular images.
        ConfirmNoRectangularSize,
        NoSize,
    };

    struct Inputs
    {
        // The group has at least one image.
        bool hasImages = false;
        // An image of the group holds, in the current order, a line of a chosen size on one of
        // its batch masks: a quantity of 0 then removes those lines.
        bool hasBatchLines = false;
        const ImageSize *rectangular = nullptr; // none when not chosen
        const ImageSize *square = nullptr;      // none when not chosen
        // A negative quantity counts as 0.
        int quantity = 0;
    };

    struct Result
    {
        Step step = Step::Passed;
        QString title;
        QString text;

        bool passed() const { return step == Step::Passed; }
        bool isConfirmation() const
        {
            return step == Step::ConfirmNoSquareSize || step == Step::ConfirmNoRectangularSize;
        }
    };

    static Result check(const Inputs &inputs);
};

} // namespace orvella
