#pragma once

#include <QHostAddress>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvella {

// The content of the modal dialog "Add Remote Computer": the person names another computer of the
// local network by its computer name or by its four-number IPv4 address; the panel checks the
// entry, finds the computer's address and full name, and closes the dialog.
//
// GUI thread only. The name look-ups (FileDispatcher::lookUpHost and lookUpName) run on a worker;
// "OK" stays disabled until their answer, and an answer that comes after the dialog closed is
// dropped.
class AddRemoteHostPanel : public QWidget
{
    Q_OBJECT

public:
    // The modes of setEditType.
    static constexpr int EDIT_BY_NAME = 0;
    static constexpr int EDIT_BY_ADDRESS = 1;

    // Builds the panel as the whole content of the dialog (its parent, which it closes on success
    // or cancel), in computer-name mode.
    explicit AddRemoteHostPanel(QDialog *dialog);
    ~AddRemoteHostPanel() override;

    // Shows the dialog "Add Remote Computer", 360 x 345, modal, owned by and placed over the owner,
    // and returns once it has closed: getHostName of its panel, null when it was cancelled.
    static QString askForRemoteHost(QWidget *owner);

    // Once the dialog has closed: the computer's full name from a look-up of its address, or the
    // address in dotted form when the look-up gives no name; null when no address was found.
    QString getHostName() const;
    // The address found, in dotted form; null when none was found.
    QString getHostIP() const;

    // EDIT_BY_NAME or EDIT_BY_ADDRESS: enables everything of that mode's panel and disables the
    // other panel.
    void setEditType(int mode);

private:
    void buildDisplay();
    QWidget *buildNamePanel();
    QWidget *buildAddressPanel();
    QWidget *buildButtons();
    // The handler of the buttons and the mode buttons, by their texts.
    void actionPerformed(const QString &command);
    void acceptAddress();
    void acceptName();
    // Looks the computer up on a worker: the typed name's first address when there is no address
    // yet, then the address's full name; lookedUp takes the answer, none when the name did not
    // resolve.
    void lookUp(const QString &typedName, const std::optional<QHostAddress> &address);
    void
    lookedUp(const QString &typedName, const std::optional<QHostAddress> &address, const QString &hostName);
    void warn(const QString &text, const QString &title);

    QDialog *m_dialog; // not owned: the parent
    int m_editType = EDIT_BY_NAME;
    QRadioButton *m_byName = nullptr;
    QRadioButton *m_byAddress = nullptr;
    QWidget *m_namePanel = nullptr;
    QWidget *m_addressPanel = nullptr;
    QLineEdit *m_nameField = nullptr;
    std::array<QLineEdit *, 4> m_addressFields{};
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    // What the look-up found; none until a successful "OK".
    std::optional<QHostAddress> m_address;
    QString m_hostName;
};

} // namespace orvella
