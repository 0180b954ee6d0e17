#pragma once

#include <memory>

class QWidget;

namespace orvella {

class AlbumWork;
class EditedImage;
class EditorOrdering;
class ImageOpening;
class InvoiceWork;
class LightTableWork;
class MenuEnabling;
class MessageParent;
class OpenLab;
class WindowLayout;
class WindowScreens;

// The main window's services by role, as the shell makes them. The shell hands each view it makes
// the few roles that view uses (its own Roles struct or role pointers); only an owner that hands
// roles on to many parts keeps the whole set. A view made without a main window (a test's, a
// dialog's own) gets none, so its calls on the window do nothing. The roles stay callable after
// the window went; they then answer as without one.
struct MainWindowRoles
{
    std::shared_ptr<ImageOpening> images;
    std::shared_ptr<MenuEnabling> menus;
    std::shared_ptr<WindowLayout> layout;
    std::shared_ptr<WindowScreens> screens;
    std::shared_ptr<MessageParent> messages;
    std::shared_ptr<OpenLab> lab;
    std::shared_ptr<EditedImage> edited;
    std::shared_ptr<EditorOrdering> ordering;
    std::shared_ptr<LightTableWork> lightTable;
    std::shared_ptr<AlbumWork> albums;
    std::shared_ptr<InvoiceWork> invoices;

    // The window for dialogs and messages; null without one.
    QWidget *windowForMessages() const;
};

} // namespace orvella
