#pragma once

#include <QString>

#include <memory>

namespace orvella {
class ImageProject;
class OrvelLab;
}

namespace orvella::fuzz {

// One project per process for the readers that resolve names through a project: its folder below
// the fuzz home, a lab of two print sizes, the images "a.jpg" and "b.jpg" (ids "id-a" and "id-b")
// and the current order "Order1", whose file is order1.xml. Made at the first call, never saved.
class FuzzProject
{
public:
    static ImageProject &project();
    // A new lab like the project's, for readers that keep what they read in the lab itself.
    static std::shared_ptr<OrvelLab> newLab();
};

} // namespace orvella::fuzz
