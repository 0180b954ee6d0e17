#pragma once

#include <QString>

namespace orvella {
class ImageProject;
}

namespace orvella::fuzz {

// One project per process for the readers that resolve names through a project: its folder below
// the fuzz home, a lab of two print sizes, the images "a.jpg" and "b.jpg" (ids "id-a" and "id-b")
// and the current order "Order1", whose file is order1.xml. Made at the first call, never saved.
class FuzzProject
{
public:
    static ImageProject &project();
};

} // namespace orvella::fuzz
