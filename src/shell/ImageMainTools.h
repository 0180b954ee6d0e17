#pragma once

#include <QPointer>

#include <memory>

namespace orvella {

class DesignerPreferencesWindow;
class FullScreenDesignerWindow;
class ImageMain;
class ImageMainToolbar;
class Order;
class OrderManageTool;
class ProofDesignTool;

// The tool windows the main window opens and keeps: the composite designer window with the
// designers' Preferences dialog, the portfolio designer, the storefront order manager and the
// Quick Tools palette. Each is made at its first use and kept until it is dropped or closed. The
// window owns it and outlives it. GUI thread.
class ImageMainTools
{
public:
    explicit ImageMainTools(ImageMain &window);
    ~ImageMainTools();

    // The composite designer window; none until showDesignerWindow built it, and again once a
    // project was opened or closed.
    FullScreenDesignerWindow *designerWindow() const { return m_designerWindow.get(); }
    // The designers' Preferences dialog, kept for the process; none before the first designer
    // window.
    DesignerPreferencesWindow *designerPreferences() const { return m_designerPreferences; }
    // With a project open, brings the designer window to the front, building it first when there
    // is none; without one, says that a project must be opened first.
    void showDesignerWindow();
    // Closes the designer window; false when it stays open (its composite was not let go).
    bool closeDesignerWindow();
    void dropDesignerWindow();

    // Tools > "Proofing": the portfolio designer on the open project, made once and kept until it
    // is dropped; brought to the front when it is open. A designer that cannot be made shows
    // nothing and leaves the reason in the log. Null while none is open.
    ProofDesignTool *proofDesignTool() const { return m_proofDesignTool.get(); }
    void openProofDesignTool();
    // The project goes: the portfolio designer's task is told to stop.
    void dropProofDesigner();

    // The storefront order manager: made at its first use (and starting its first background
    // download), kept until dropped.
    std::shared_ptr<OrderManageTool> orderManageTool() const { return m_orderManageTool; }
    std::shared_ptr<OrderManageTool> loadOrderManageTool();
    void dropOrderManageTool();
    // At start-up: the tool, only when the current lab imports automatically and a storefront
    // login is stored.
    void loadOrderManageToolAtStart();
    // The Edit/Order panel works on the order from now on.
    static void showOrderOnEditPanel(Order &order);

    // The Quick Tools palette; null while it is closed. showQuickTools creates it when there is
    // none; hideQuickTools closes and forgets it. Either ticks the View menu's item to match.
    ImageMainToolbar *quickTools() const;
    void showQuickTools();
    void hideQuickTools();
    // The palette's own close button closed it: the View menu's item is unticked.
    void quickToolsClosed(ImageMainToolbar *palette);

private:
    ImageMain &m_window;
    std::unique_ptr<FullScreenDesignerWindow> m_designerWindow;
    DesignerPreferencesWindow *m_designerPreferences = nullptr; // child of the window
    std::shared_ptr<ProofDesignTool> m_proofDesignTool;
    std::shared_ptr<OrderManageTool> m_orderManageTool;
    QPointer<ImageMainToolbar> m_quickTools;
};

} // namespace orvella
