#pragma once

namespace orvella {

class SpinnerModel;

// Told that a spinner model's state changed; source is the model that fired.
class ChangeListener
{
public:
    virtual ~ChangeListener() = default;
    virtual void stateChanged(SpinnerModel &source) = 0;
};

} // namespace orvella
