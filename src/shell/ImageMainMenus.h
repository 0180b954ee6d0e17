#pragma once

#include "project/OrvellaHistory.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace orvella {

class ImageMain;

// What the main window's menu bar does and switches: the commands of its items, run by their
// command strings; the View menu's check items; the items that need an open project or a composite
// open in the designer window, and whether they are switched on; the history the File menu lists.
// The window builds the bar and owns this; each new bar replaces the items. GUI thread.
class ImageMainMenus
{
public:
    // The View menu's check items; null before the menu bar is built.
    struct ViewItems
    {
        QPointer<QAction> filing;
        QPointer<QAction> albumBuilder;
        QPointer<QAction> quickTools;
        QPointer<QAction> digitalProducts;
    };

    explicit ImageMainMenus(ImageMain &window);
    ~ImageMainMenus();

    // Runs the command of a menu item. Long commands run on workers; the dialogs come over the
    // main window, those of the composite over the designer window.
    void run(const QString &command);

    // A check item of the menu whose changes of state, not its triggering, run its command; the
    // mnemonic is marked in the text at the letter's first occurrence.
    QAction *
    createCheckItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command, bool ticked);
    // Ticks or unticks the item without running its command.
    static void tick(QAction *item, bool ticked);

    const ViewItems &viewItems() const { return m_viewItems; }
    void setViewItems(ViewItems items) { m_viewItems = std::move(items); }

    // A new bar: the items of the old one are forgotten (they go with it).
    void forgetItems();
    void addProjectItem(QAction *item);
    void addDesignerItem(QAction *item);
    const std::vector<QPointer<QAction>> &projectItems() const { return m_projectDependent; }
    const std::vector<QPointer<QAction>> &designerItems() const { return m_designerDependent; }
    // The project-dependent items follow the window's enableProjComps and disableProjComps; the
    // flag is up from a disabling to the next enabling.
    void setProjectItemsEnabled(bool enabled);
    bool areProjCompsDisabled() const { return m_projCompsDisabled; }
    // The Composites menu's items that act on the composite open in the designer window.
    void setDesignerItemsEnabled(bool enabled);
    bool areDesignerItemsEnabled() const { return m_designerItemsEnabled; }

    // The history the File menu lists, kept for its entries until the next bar.
    const OrvellaHistory &keepHistory(std::unique_ptr<OrvellaHistory> history);

private:
    // Setup > "Preferences": the modal dialog, then the file server follows enable-server.
    void showPreferences();
    // Opens the maker's help page for the action ("help", "video") once the Internet answers.
    void viewOnlineHelp(const QString &action);

    ImageMain &m_window;
    ViewItems m_viewItems;
    std::vector<QPointer<QAction>> m_projectDependent;
    std::vector<QPointer<QAction>> m_designerDependent;
    bool m_projCompsDisabled = false;
    bool m_designerItemsEnabled = false;
    std::unique_ptr<OrvellaHistory> m_history;
};

} // namespace orvella
