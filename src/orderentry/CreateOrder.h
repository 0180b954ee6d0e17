#pragma once

#include "framework/DisposableDialog.h"
#include "labupload/BuildOrderFile.h"
#include "order/OrderData.h"
#include "orderentry/DropShip.h"
#include "orderentry/OrderServicesDisplay.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace orvella {

class ImageProject;
class MessageParent;
class OpenLab;
class Order;
class OrderLevelServicesOnlyDisplay;
class OrvelLab;
class TarrowsOrderData;

// The two-step Create Lab Order wizard over the open project's current order and the current lab:
// page one takes the studio's contact data, order number or lab password and the notes to the lab,
// page two the order-level services, drop shipping and the transmit method. Finish checks the part
// size, asks the Quill Ex and partner-lab questions and hands the filled order data to the order
// file builder; the close step puts back what those questions changed for this order.
//
// Threads: made and used on the GUI thread, except orderFileReadyForUpload, which the builder calls
// from its worker. The constructor runs the opening checks and shows the wizard modally without
// waiting for it to close; a refused opening disposes it unshown. The dialog deletes itself once
// disposed (DisposableDialog).
class CreateOrder : public DisposableDialog,
                    public OrderFileReadyForUpload,
                    public OrderServicesDisplay::OrderServicesSelected,
                    public DropShip::DropShipModified
{
    Q_OBJECT

public:
    // The main window's lab, which decides how the order is sent, and the window that owns the
    // wizard; none without a main window.
    struct Roles
    {
        std::shared_ptr<OpenLab> lab;
        std::shared_ptr<MessageParent> messages;
    };

    explicit CreateOrder(Roles main);
    ~CreateOrder() override;

    // Makes the wizard behind the GUI thread's waiting events, so that the menu or button that
    // asked for it is done before its checks and questions show; nothing once the window or the
    // project is gone. GUI thread.
    static void showLater(Roles main);

    // The buttons' commands: "cancel", "next", "back", "finish", "dropship", "finishingservices".
    void actionPerformed(const QString &command);

    // The order-services dialog or the drop-ship dialog changed what they hold.
    void setOrderServices(const std::vector<std::shared_ptr<DisplayableService>> &services) override;
    void dropShipChanged() override;

    // Any thread (the builder's worker): the upload build is complete; the upload takes over.
    void orderFileReadyForUpload(const QString &orderFile,
                                 const std::shared_ptr<OrderData> &orderData) override;

    // Puts back what this order's questions changed in the settings and disposes the wizard. A second
    // call changes no setting.
    void close();

    // The record the entries go to at Finish, shared with the builder.
    std::shared_ptr<OrderData> getOrderData() const { return m_orderData; }
    // The same record when the order goes the partner lab's own way; else null.
    std::shared_ptr<TarrowsOrderData> getPartnerOrderData() const { return m_partnerData; }
    const QMap<QString, QString> &getUserSelections() const { return m_mapUserSelections; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // Opening checks; each false refuses the wizard.
    bool refuseDemoLab() const;
    bool checkVelmoraAlbumInfo();
    bool checkNumOrderedImages() const;
    void showTooManyOrderedPrintsWarning(int ordered, int limit) const;

    void setupMapUserSelections();
    void addPageOne();
    QWidget *buildPageOne();
    QWidget *buildNav(bool backEnabled, const QString &forwardText, const QString &forwardCommand);
    // Shows the page with the button of its forward command as the dialog's default.
    void showPage(QWidget *page, const QString &forwardCommand);
    QLineEdit *addField(const QString &key, const QString &value);
    void updateText(const QString &key, const QString &text);
    bool checkPageOne();
    void addPageTwo();
    QWidget *buildPageTwo();
    void setupOrderSerivcesToolBar();
    void setupServicesDisplay();
    void showServicesDisplay();

    // Finish.
    bool readMediaSize();
    void createOrder();
    void showSendToQuillEx();
    void showVelmoraLowResOrder();
    // Undoes the questions' changes; true when a setting changed.
    bool putBackSwitches();
    void cancelCreateOrder();

    // The peers' dialogs and workers, one call each. The services displays are built once, by
    // whoever needs them first.
    void buildServicesDisplays();
    QWidget *buildOrderLevelServicesPanel();
    void showOrderServicesDisplay();
    std::vector<OrderData::SelectedService> getSelectedOrderServices() const;
    void buildDropShip();
    void showDropShip();
    void startUploadOrder(const QString &orderFile);

    Roles m_main;
    std::shared_ptr<OrvelLab> m_lab;
    ImageProject *m_project = nullptr; // not owned
    Order *m_order = nullptr;          // not owned
    QMap<QString, QString> m_mapUserSelections;
    std::shared_ptr<OrderData> m_orderData;
    // The same record when the order goes the partner lab's own way (the main window's partner
    // order switch on a partner lab); else null.
    std::shared_ptr<TarrowsOrderData> m_partnerData;
    std::shared_ptr<BuildOrderFile> m_builder; // the last Finish's
    std::unique_ptr<DropShip> m_dropShip;
    std::unique_ptr<OrderServicesDisplay> m_servicesDisplay;
    // Built with the services dialog for labs that keep their order services inside the wizard;
    // owned by the wizard, placed on page two when the lab allows it.
    OrderLevelServicesOnlyDisplay *m_orderLevelDisplay = nullptr;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_pageOne = nullptr;
    QWidget *m_pageTwo = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QPlainTextEdit *m_notesArea = nullptr;
    QWidget *m_orderLevelPanel = nullptr;
    QWidget *m_servicesSummary = nullptr;
    QVBoxLayout *m_summaryRows = nullptr;
    QLineEdit *m_partSizeField = nullptr;

    bool m_upload = true;
    bool m_servicesBuilt = false;
    bool m_quillExSwitch = false; // Quill Ex output was turned off for this order
    bool m_lowResSwitch = false;  // working-with-low-res was flipped for this order
};

} // namespace orvella
