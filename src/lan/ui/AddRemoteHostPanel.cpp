/*
 * Asks for a remote computer by name or by IPv4 address in a modal dialog and gives back its host
 * name. Radio buttons and push buttons all lead to actionPerformed(); OK checks the fields of the
 * chosen mode and starts a look-up off the GUI thread, whose result returns to lookedUp(). Only a
 * result that arrives while the dialog is still open is kept and closes it. A set m_address marks
 * an accepted answer: without it both getters return an empty text.
 */
#include "lan/ui/AddRemoteHostPanel.h"

#include "base/BackgroundWorker.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/ComponentBorder.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "lan/FileDispatcher.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <utility>

namespace orvella {

namespace {

// These texts are the labels and also the commands that actionPerformed() compares, so no two
// controls may share one.
const QString kAddRemoteHostByName = QStringLiteral("Add by Computer Name");
const QString kAddRemoteHostByAddress = QStringLiteral("Add by IP address");
const QString kAddRemoteHostCancel = QStringLiteral("Cancel");
const QString kAddRemoteHostOk = QStringLiteral("OK");

// What a look-up found: the address and the computer's full name, or its dotted form.
struct AddRemoteHostFound
{
    QHostAddress address;
    QString hostName;
};

// The look-ups of a computer off the GUI thread; they may take seconds. The answer goes to the
// callback on the GUI thread, none when the name did not resolve.
class AddRemoteHostLookUp final : public BackgroundWorker
{
public:
    using Done = std::function<void(const std::optional<AddRemoteHostFound> &found)>;

    // With an address given, the host name is not used and may be empty.
    AddRemoteHostLookUp(QString hostName, std::optional<QHostAddress> address, Done done)
        : m_hostName(std::move(hostName))
        , m_address(std::move(address))
        , m_done(std::move(done))
    {}

protected:
    // Works on the const members alone and never touches the panel, which may be deleted while
    // this runs. A null variant stands for a name that did not resolve.
    QVariant construct() override
    {
        QHostAddress address;
        if (m_address) {
            address = *m_address;
        } else {
            const QList<QHostAddress> addresses = FileDispatcher::lookUpHost(m_hostName);
            if (addresses.isEmpty())
                return QVariant();
            // Only the first address counts, even when the name has several.
            address = addresses.first();
        }
        const QString fullName = FileDispatcher::lookUpName(address);
        return QVariant::fromValue(
            AddRemoteHostFound{address, fullName.isEmpty() ? address.toString() : fullName});
    }

    void finished() override
    {
        const QVariant value = getValue();
        m_done(value.isNull() ? std::nullopt : std::optional(value.value<AddRemoteHostFound>()));
    }

private:
    const QString m_hostName;
    const std::optional<QHostAddress> m_address;
    const Done m_done;
};

} // namespace

AddRemoteHostPanel::AddRemoteHostPanel(QDialog *dialog)
    : QWidget(dialog)
    , m_dialog(dialog)
{
    buildDisplay();
}

AddRemoteHostPanel::~AddRemoteHostPanel() = default;

QString AddRemoteHostPanel::askForRemoteHost(QWidget *owner)
{
    QPointer<QDialog> dialog = new QDialog(owner);
    dialog->setWindowTitle(QStringLiteral("Add Remote Computer"));
    dialog->setModal(true);
    // A child of the dialog: it can still be read after exec() returns, and is deleted with the
    // dialog.
    auto *panel = new AddRemoteHostPanel(dialog);
    dialog->setFixedSize(360, 345);
    // Placed once shown, when the window's frame is known; modal from the start.
    dialog->show();
    if (owner)
        dialog->move(WidgetUtils::getLocationRelativeTo(dialog, owner));
    // The result code is not needed, since getHostName() is empty unless a look-up was accepted.
    dialog->exec();
    // The owner may have gone meanwhile, and the dialog with it.
    if (!dialog)
        return QString();
    // Must be read before the delete, which takes the panel along.
    const QString hostName = panel->getHostName();
    delete dialog;
    return hostName;
}

QString AddRemoteHostPanel::getHostName() const
{
    return m_address ? m_hostName : QString();
}

QString AddRemoteHostPanel::getHostIP() const
{
    return m_address ? m_address->toString() : QString();
}

// Enables the fields of one mode and disables the others, whose text stays but is not read by OK.
// A mode other than the two constants would enable neither panel, while OK would go by the name.
void AddRemoteHostPanel::setEditType(int mode)
{
    m_editType = mode;
    WidgetUtils::enableEntireComponent(m_namePanel, mode == EDIT_BY_NAME);
    WidgetUtils::enableEntireComponent(m_addressPanel, mode == EDIT_BY_ADDRESS);
}

void AddRemoteHostPanel::buildDisplay()
{
    auto *dialogLayout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, m_dialog);
    dialogLayout->addWidget(this, QStringLiteral("0,0"));

    // Rows 1 and 2 hold the choice by name, rows 4 and 5 the one by address, row 7 the buttons.
    // The FILL row 6 takes the spare height and so keeps the buttons at the bottom.
    auto *layout = new TableLayout({10, TableLayout::FILL, 10},
                                   {10,
                                    TableLayout::PREFERRED,
                                    TableLayout::PREFERRED,
                                    15,
                                    TableLayout::PREFERRED,
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL,
                                    TableLayout::PREFERRED,
                                    10},
                                   this);
    m_byName = new QRadioButton(kAddRemoteHostByName, this);
    m_byAddress = new QRadioButton(kAddRemoteHostByAddress, this);
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_byName);
    modes->addButton(m_byAddress);
    m_byName->setChecked(true);
    // The signal is clicked() because toggled() would also report the button that goes off.
    for (QRadioButton *mode : {m_byName, m_byAddress})
        connect(mode, &QRadioButton::clicked, this, [this, mode] { actionPerformed(mode->text()); });

    // At their own size: a radio button takes clicks on its circle and text only.
    layout->addWidget(m_byName, QStringLiteral("1,1,l,c"));
    layout->addWidget(buildNamePanel(), QStringLiteral("1,2"));
    layout->addWidget(m_byAddress, QStringLiteral("1,4,l,c"));
    layout->addWidget(buildAddressPanel(), QStringLiteral("1,5"));
    layout->addWidget(buildButtons(), QStringLiteral("1,7"));
    // Checking a button in code emits no clicked(), so the mode is set here, and last because both
    // panels must exist by then.
    setEditType(EDIT_BY_NAME);
}

QWidget *AddRemoteHostPanel::buildNamePanel()
{
    m_namePanel = new QWidget(this);
    ComponentBorder::applyEtched(m_namePanel);
    auto *layout = new TableLayout({10, TableLayout::FILL, 60, 10},
                                   {10, TableLayout::PREFERRED, TableLayout::PREFERRED, 10},
                                   m_namePanel);
    // The label spans columns 1 and 2, while the field below keeps to column 1 and ends 60 short
    // of the label's right edge.
    layout->addWidget(new QLabel(QStringLiteral("Enter the remote computer's name:"), m_namePanel),
                      QStringLiteral("1,1,2,1"));
    m_nameField = new QLineEdit(m_namePanel);
    m_nameField->setAccessibleName(QStringLiteral("Remote computer name"));
    layout->addWidget(m_nameField, QStringLiteral("1,2"));
    return m_namePanel;
}

QWidget *AddRemoteHostPanel::buildAddressPanel()
{
    m_addressPanel = new QWidget(this);
    ComponentBorder::applyEtched(m_addressPanel);
    // The columns of 45 take the number fields, those of 12 the dots between them.
    auto *layout = new TableLayout({10, 45, 12, 45, 12, 45, 12, 45, TableLayout::FILL, 0, 0, 10},
                                   {10, TableLayout::PREFERRED, TableLayout::PREFERRED, 10},
                                   m_addressPanel);
    layout->addWidget(new QLabel(QStringLiteral("Enter the remote computer's IP address:"), m_addressPanel),
                      QStringLiteral("1,1,10,1"));
    for (int index = 0; index < int(m_addressFields.size()); ++index) {
        auto *field = new QLineEdit(m_addressPanel);
        field->setAccessibleName(QStringLiteral("IP address number %1").arg(index + 1));
        // The order matters: acceptAddress() takes the first field as the highest byte.
        m_addressFields.at(index) = field;
        // Field 0 goes to column 1 and field 3 to column 7; the dot before field 3 goes to column
        // 6.
        layout->addWidget(field, QStringLiteral("%1,2").arg(1 + 2 * index));
        if (index > 0)
            layout->addWidget(new QLabel(QStringLiteral("<html><b>."), m_addressPanel),
                              QStringLiteral("%1,2,c,c").arg(2 * index));
    }
    return m_addressPanel;
}

QWidget *AddRemoteHostPanel::buildButtons()
{
    auto *buttons = new QWidget(this);
    auto *layout = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, 10, TableLayout::PREFERRED},
                                   {0, TableLayout::PREFERRED},
                                   buttons);
    m_cancel = new QPushButton(kAddRemoteHostCancel, buttons);
    m_ok = new QPushButton(kAddRemoteHostOk, buttons);
    // Return in a field means "OK", never "Cancel".
    m_cancel->setAutoDefault(false);
    m_ok->setDefault(true);
    for (QPushButton *button : {m_cancel, m_ok})
        connect(button, &QPushButton::clicked, this, [this, button] { actionPerformed(button->text()); });
    layout->addWidget(m_cancel, QStringLiteral("1,1"));
    layout->addWidget(m_ok, QStringLiteral("3,1"));
    return buttons;
}

void AddRemoteHostPanel::actionPerformed(const QString &command)
{
    if (command == kAddRemoteHostByName) {
        setEditType(EDIT_BY_NAME);
    } else if (command == kAddRemoteHostByAddress) {
        setEditType(EDIT_BY_ADDRESS);
    } else if (command == kAddRemoteHostCancel) {
        // Both getters must give nothing after a cancel. A look-up still running is not stopped;
        // lookedUp() discards its result because the dialog is hidden by then.
        m_address.reset();
        m_hostName.clear();
        m_dialog->reject();
    } else if (command == kAddRemoteHostOk) {
        if (m_editType == EDIT_BY_ADDRESS)
            acceptAddress();
        else
            acceptName();
    }
}

void AddRemoteHostPanel::acceptAddress()
{
    quint32 address = 0;
    for (const QLineEdit *field : m_addressFields) {
        // The first field that holds no number from 0 to 255 ends the check: one warning is shown,
        // nothing is looked up and the dialog stays open for a correction.
        const std::optional<int> number = NumberText::toInt(field->text(), NumberText::Whole::DigitsOnly);
        if (!number || *number < 0 || *number > 255) {
            warn(QStringLiteral("The IP address entered is not valid, each number must be between 0 and 255"),
                 QStringLiteral("Invalid IP"));
            return;
        }
        // Each number moves the earlier ones up by a byte: 192, 168, 0 and 7 give 0xC0, 0xC0A8,
        // 0xC0A800 and 0xC0A80007, the form in which QHostAddress takes an IPv4 address.
        address = (address << 8) | quint32(*number);
    }
    // The empty name does not reach a message: a look-up that starts with an address always has
    // one to return.
    lookUp(QString(), QHostAddress(address));
}

void AddRemoteHostPanel::acceptName()
{
    // Trimmed first, so that a name of spaces alone counts as empty.
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty()) {
        warn(QStringLiteral("You need to enter a host name."), QStringLiteral("Invalid Host Name"));
        return;
    }
    lookUp(name, std::nullopt);
}

void AddRemoteHostPanel::lookUp(const QString &typedName, const std::optional<QHostAddress> &address)
{
    // Keeps a second look-up from starting while one runs; lookedUp() enables the button again.
    m_ok->setEnabled(false);
    // After a cancel the dialog and this panel are deleted while the look-up may still run, so its
    // answer must not go through a plain pointer. The typed name is captured too, because the
    // field can be edited in the meantime and the warning must show the name that was looked up.
    const QPointer<AddRemoteHostPanel> self(this);
    auto done = [self, typedName](const std::optional<AddRemoteHostFound> &found) {
        if (self)
            self->lookedUp(typedName,
                           found ? std::optional(found->address) : std::nullopt,
                           found ? found->hostName : QString());
    };
    std::make_shared<AddRemoteHostLookUp>(typedName, address, std::move(done))->start();
}

void AddRemoteHostPanel::lookedUp(const QString &typedName,
                                  const std::optional<QHostAddress> &address,
                                  const QString &hostName)
{
    // Comes before every return, so that the user can try again after a failed look-up.
    m_ok->setEnabled(true);
    // Cancelled or closed while the look-up ran: nothing is kept.
    if (!m_dialog->isVisible())
        return;
    if (!address) {
        warn(QStringLiteral("Unable to locate host ") + typedName, QStringLiteral("Invalid Host Name"));
        return;
    }
    // The one place where an answer is stored. Both members are set before accept() ends the
    // exec() in askForRemoteHost(), which then reads the name.
    m_address = address;
    m_hostName = hostName;
    m_dialog->accept();
}

void AddRemoteHostPanel::warn(const QString &text, const QString &title)
{
    UiUtils::showMessageAndWait(m_dialog, text, title, UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
