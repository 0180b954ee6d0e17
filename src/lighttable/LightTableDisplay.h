#pragma once

namespace orvella {

class ImageGroup;

// The owner of a light table grid, which asks it only for the group being viewed.
class LightTableDisplay
{
public:
    // The group whose images the grid shows; none without a project.
    virtual ImageGroup *getCurrentGroup() const = 0;

protected:
    ~LightTableDisplay() = default;
};

} // namespace orvella
