#pragma once

#include <QString>

#include <memory>

namespace orvella {
class DigitalCanvas;
class ImageProject;
class OrvelLab;
class TemplateDesigner;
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
    // A fresh composite of the project, 5 by 4 inches at 500 by 400 pixels, shown in the designer of
    // that size (shared by the process), with the project's templates folder emptied, for the
    // readers that import into a composite. The caller takes it out of the designer when done.
    static std::unique_ptr<DigitalCanvas> newComposite(TemplateDesigner *&designer);
};

} // namespace orvella::fuzz
