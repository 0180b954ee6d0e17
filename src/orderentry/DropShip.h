#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace orvella {

class OrderData;

// The "Drop Ship Information" dialog: the recipient the lab ships the order to, typed or picked
// from the recipients kept with the open project's order, written into the order data as it is
// edited. "Save & Close" switches drop shipping on once the address is complete, "Do Not Drop
// Ship" switches it off (the address stays), the close box leaves the switch as it was. The ship
// service and the invoice are offered for the partner lab Velmora only.
//
// A plain object that owns its dialog; made once per wizard and shown again over the same order
// data. GUI thread only, construction included.
class DropShip
{
public:
    // Told each time the dialog closes, by any of its ways.
    class DropShipModified
    {
    public:
        virtual ~DropShipModified() = default;
        virtual void dropShipChanged() = 0;
    };

    static constexpr char SAVE_AND_CLOSE[] = "saveandclose";
    static constexpr char CANCEL[] = "cancel";
    static constexpr char ATTACH_INVOICE[] = "attachinvoice";
    static constexpr char DROP_SHIP_CHECKBOX[] = "drop_ship_checkbox";
    static constexpr char PARTNER_LAB_ID[] = "6";
    static constexpr int WIDTH = 450;
    static constexpr int PARTNER_LAB_HEIGHT = 485;
    static constexpr int HEIGHT = 415;

    // The order data outlives the dialog; not owned. The owner is the window the dialog stands over
    // (a dialog or the main window); null stands for the main window.
    DropShip(QWidget *owner, bool modal, OrderData &orderData);
    ~DropShip();
    DropShip(const DropShip &) = delete;
    DropShip &operator=(const DropShip &) = delete;

    // Not owned; the listener outlives its registration.
    void addDropShipChangeListener(DropShipModified *listener);
    void removeDropShipChangeListener(DropShipModified *listener);
    void notifyListeners();

    // Showing a modal dialog runs it and returns once it is closed.
    void setVisible(bool visible);
    // Hides the dialog and tells the listeners.
    void close();
    // Destroys the dialog; afterwards the object shows nothing.
    void dispose();

    // The commands of the dialog's buttons; the recipient check box's command takes the box.
    void actionPerformed(const QString &command, QCheckBox *recipient = nullptr);
    // Whether name, address, city, state and zip are given; otherwise tells the first one missing.
    bool allValuesEntered();

    QDialog *dialog() const { return m_dialog; }

private:
    void buildDropShipInfo(QWidget *owner, bool modal);
    QWidget *buildSavedRecipients();
    QLineEdit *makeField(const QString &key, const QString &value);
    QLineEdit *addField(const QString &label, const QString &key, const QString &value, int row);
    void recipientPicked(QCheckBox *box);
    void attachInvoice();
    void saveAndClose();
    void doNotDropShip();

    OrderData &m_orderData;                      // not owned
    std::vector<DropShipModified *> m_listeners; // not owned
    QPointer<QDialog> m_dialog;                  // owned; a child of the owner too
    QList<QCheckBox *> m_savedRecipientBoxes;    // owned by the dialog
    QLineEdit *m_nameField = nullptr;            // the fields and choices are owned by the dialog
    QLineEdit *m_address1Field = nullptr;
    QLineEdit *m_address2Field = nullptr;
    QLineEdit *m_cityField = nullptr;
    QLineEdit *m_zipField = nullptr;
    QComboBox *m_stateCombo = nullptr;
    QComboBox *m_serviceCombo = nullptr;
};

} // namespace orvella
