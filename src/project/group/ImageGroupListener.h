#pragma once

namespace orvella {

class ImageGroup;

// Told after every change of a group it is registered with, on the thread that made the change,
// while the group's listener lock is held. A listener that touches a widget hands the work over
// to the GUI thread itself (UiUtils::invokeLater); it must not add or remove listeners of the
// same group from inside groupChanged.
//
// During the call, ImageGroup::isChangePartOfLargerOperation tells whether the change is one
// step of a larger operation that notifies again when it is done (the Trash marks the removal
// at the start of deleting images so), so that a listener that saves may skip it.
class ImageGroupListener
{
public:
    virtual ~ImageGroupListener();
    virtual void groupChanged(ImageGroup &group) = 0;
};

} // namespace orvella
