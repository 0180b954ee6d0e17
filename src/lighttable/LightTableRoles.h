#pragma once

#include <memory>

namespace orvella {

class AlbumWork;
class EditedImage;
class ImageOpening;
class LightTableWork;
struct MainWindowRoles;
class WindowLayout;

// The main window's roles that a light table grid, its compare view and the windows that hold a
// grid of their own (the designers, the storefront's image lists) ask: a double click opens the
// image in the editor, the menu offers the light table's groups, a rotation or an external edit
// refreshes the edited image, a drag ends the album strip's, a rename repaints the panels. Parts
// made without a main window get none, and those calls do nothing.
struct LightTableRoles
{
    std::shared_ptr<ImageOpening> images;
    std::shared_ptr<LightTableWork> lightTable;
    std::shared_ptr<EditedImage> edited;
    std::shared_ptr<AlbumWork> albums;
    std::shared_ptr<WindowLayout> layout;

    // Those of the main window's roles.
    static LightTableRoles of(const MainWindowRoles &roles);
};

} // namespace orvella
