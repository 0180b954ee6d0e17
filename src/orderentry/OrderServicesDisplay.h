#pragma once

#include "order/ServiceDisplay.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QDialog;
class QLabel;
class QListWidget;
class QStackedWidget;
class QWidget;

namespace orvella {

class DisplayableService;
class ImageSize;
class Order;
class OrvelLab;
class ServiceToggleBinder;
class ServicesGrid;

// The "Finishing Services" dialog of the Create Lab Order wizard: the lab's order services for
// the entire order and for each print size ordered, by catalogue group. Choosing a service for
// the entire order that excludes services ordered on single prints warns which prints lose them;
// closing the dialog (its button or its close box) takes them off the prints still overridden
// and hands every service to the listeners, which read the choices from the services.
//
// A plain object that owns its modal dialog; made once per wizard and shown again with the choices
// of the last visit. GUI thread only, construction included: the toggles are widgets.
class OrderServicesDisplay : public ServiceDisplay
{
public:
    // Told each time the dialog closes.
    class OrderServicesSelected
    {
    public:
        virtual ~OrderServicesSelected() = default;
        // Every service of the display, chosen or not; not owned beyond the call.
        virtual void setOrderServices(const std::vector<std::shared_ptr<DisplayableService>> &services) = 0;
    };

    static constexpr char ENTIRE_ORDER[] = "Entire Order";
    static constexpr char SAVE_AND_CLOSE[] = "saveandclose";
    static constexpr int WIDTH = 650;
    static constexpr int HEIGHT = 490;

    // The lab and order outlive the display; not owned. The owner is the window the dialog stands
    // over (a dialog or the main window); null stands for the main window.
    OrderServicesDisplay(OrvelLab &lab, QWidget *owner, Order *order);
    ~OrderServicesDisplay() override;
    OrderServicesDisplay(const OrderServicesDisplay &) = delete;
    OrderServicesDisplay &operator=(const OrderServicesDisplay &) = delete;

    // "saveandclose" closes; any other command does nothing.
    void actionPerformed(const QString &command);
    // Not owned; the listener outlives its registration.
    void addServicesSelectedListener(OrderServicesSelected *listener);
    void removeServicesSelectedListener(OrderServicesSelected *listener);
    // Takes the excluded services off the prints whose overriding toggle is still on, hides the
    // dialog and tells the listeners.
    void close();

    DisplayableService *getOrderMasterPaperType() const override { return m_orderMasterPaperType; }
    // The order display keeps no products.
    std::shared_ptr<OrderOverlays> getOrderProduct(DisplayableService &service,
                                                   const QString &productKind) override;
    void setOrderMasterPaperType(DisplayableService *service) override { m_orderMasterPaperType = service; }
    void updateDisplayableServiceSizes(const ImageSize &size) override;
    void updateDisplayableServices() override;
    void checkExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                        const QString &sizeName,
                                                        Selectable &source) override;

    // The services chosen for the entire order or for any size, in catalogue order.
    virtual std::vector<std::shared_ptr<DisplayableService>> getSelectedServices() const;
    void notifyListeners();
    // Showing runs the modal dialog and returns once it is closed.
    void setVisible(bool visible);
    // The warning, over the dialog, about the prints on which the source, just turned on, overrides
    // services; remembered so that closing takes them off. A null size name stands for every size.
    void showExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                       const QString &sizeName,
                                                       Selectable &source);

    // The dialog and the services in catalogue order, for the people who test it.
    QDialog *dialog() const { return m_dialog; }
    const std::vector<std::shared_ptr<DisplayableService>> &services() const { return m_services; }

protected:
    // For a display that lays out a dialog of its own: keeps the lab and the order, builds nothing.
    OrderServicesDisplay(OrvelLab &lab, Order *order);
    // The modal dialog over the owner (null: the main window) with its toggle binder; its close box
    // and Escape close the display as its button does.
    void createDialog(QWidget *owner, const QString &title);
    // Sizes the dialog and places it over its owner.
    void placeDialog(int width, int height);

    OrvelLab &lab() const { return m_lab; }
    Order *order() const { return m_order; }
    ServiceToggleBinder *binder() const { return m_binder; }
    void setServices(std::vector<std::shared_ptr<DisplayableService>> services) { m_services = std::move(services); }

private:
    // One print on which excluded services are ordered, and those of them that are.
    struct OverriddenPrint
    {
        QString imageKey;
        QString imageName;
        QString cropIdText;
        QString sizeId;
        QStringList serviceIds;
    };
    struct Override
    {
        Selectable *source; // not owned: a service or size of this display
        std::vector<OverriddenPrint> prints;
    };

    void init(QWidget *owner);
    void setupOrderedSizes();
    void setupSizePanels();
    QWidget *buildEntireOrderPanel();
    QWidget *buildSizePanel(const std::shared_ptr<ImageSize> &size);
    void buildDisplay();
    void showSize(int entry);
    std::vector<OverriddenPrint> getExclusiveOrderedPrintLevelServices(const QStringList &exclusiveIds,
                                                                       const QString &sizeName) const;
    void overridePrintLevelServices();
    void removePrintServices(const OverriddenPrint &print);

    OrvelLab &m_lab;                                  // not owned
    Order *m_order;                                   // not owned
    std::vector<OrderServicesSelected *> m_listeners; // not owned
    std::vector<std::shared_ptr<DisplayableService>> m_services;
    std::vector<std::shared_ptr<ImageSize>> m_orderedSizes; // without the entire order
    QStringList m_orderedSizeNames;                         // zero-precision names
    // The entire order's toggle texts, by service.
    QHash<const DisplayableService *, QString> m_entireOrderTexts;
    QStringList m_headers; // by entry, the entire order first
    std::vector<std::unique_ptr<ServicesGrid>> m_grids;
    std::vector<Override> m_overrides;
    DisplayableService *m_orderMasterPaperType = nullptr; // one of m_services
    QPointer<QDialog> m_dialog;                           // owned; a child of the owner too
    ServiceToggleBinder *m_binder = nullptr;              // owned by the dialog
    QListWidget *m_sizeList = nullptr;                    // owned by the dialog
    QLabel *m_headerLabel = nullptr;                      // owned by the dialog
    QStackedWidget *m_panels = nullptr;                   // owned by the dialog
};

} // namespace orvella
