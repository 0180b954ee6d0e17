#pragma once

namespace orvella {

// A toggle that the rules of another toggle may forbid or allow choosing: a displayable service
// or one of its print sizes.
class Selectable
{
public:
    virtual ~Selectable() = default;

    // Whether the toggle is on.
    virtual bool isSelected() const = 0;
    // Allows or forbids choosing it; forbidding may also turn it off.
    virtual void setSelectable(bool selectable) = 0;
};

} // namespace orvella
