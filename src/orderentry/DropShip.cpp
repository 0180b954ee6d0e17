/*
 * Builds the address dialog once, in the constructor, over one OrderData. Edits in the text fields
 * and combo boxes run through change handlers straight into that OrderData, so there is no
 * separate apply step: picking a saved recipient only fills the widgets, and the same handlers
 * carry the values on. Buttons and recipient boxes go through actionPerformed(), which leads to a
 * completeness check, a change of the drop-ship flag, a file choice or a refill of the fields.
 * Both closing buttons and a rejected dialog meet in close(), which hides the window and then
 * tells the listeners.
 */
#include "orderentry/DropShip.h"

#include "base/AppState.h"
#include "base/PlainText.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "widgets/EmptyNote.h"
#include "widgets/OvFileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace orvella {

namespace {

// The rows of the ship service and the invoice button, with the gaps around them.
constexpr int kDropShipFirstPartnerRow = 14;
// Rows 14 and 16 are gaps, 15 holds the ship service and 17 the invoice button. The grid positions
// in buildDropShipInfo() have to move together with these two numbers.
constexpr int kDropShipLastPartnerRow = 17;

QString dropShipField(const Order::Recipient &recipient, const char *key)
{
    return recipient.value(QString::fromLatin1(key));
}

} // namespace

// The order data is bound before the dialog is built, because the fields take their first values
// from it. Changes made to the order data elsewhere later on do not flow back into the widgets.
DropShip::DropShip(QWidget *owner, bool modal, OrderData &orderData)
    : m_orderData(orderData)
{
    Q_ASSERT(UiUtils::isGuiThread());
    buildDropShipInfo(owner, modal);
}

// The owner window may have deleted the dialog already as its child. The QPointer is null then,
// and deleting null does nothing.
DropShip::~DropShip()
{
    delete m_dialog.data();
}

// The order of steps matters: the dialog must exist before the helpers run, since they use it as
// parent and connection context, and the grid must be installed before addField(), which fetches
// it back from the dialog.
void DropShip::buildDropShipInfo(QWidget *owner, bool modal)
{
    QWidget *parent = owner ? owner : AppState::getDialogParent();
    m_dialog = new QDialog(parent);
    m_dialog->setWindowTitle(QStringLiteral("Drop Ship Information"));
    m_dialog->setModal(modal);
    const bool partnerLab = AppState::getLabID() == QLatin1String(PARTNER_LAB_ID);

    QList<double> rows{10, TableLayout::PREFERRED, TableLayout::PREFERRED, TableLayout::FILL};
    // Rows 4 to 18 alternate between gaps of 5 (even) and lines of widgets (odd). So the name is
    // on 5, the address on 7 and 9, the city on 11, state and zip on 13, and the buttons follow on
    // 19.
    for (int row = 4; row < 19; ++row)
        rows << (row % 2 == 0 ? 5 : TableLayout::PREFERRED);
    rows << TableLayout::PREFERRED << 10;
    // The rows stay in the list with height 0 instead of being left out, so the button row keeps
    // index 19 for either kind of lab.
    if (!partnerLab) {
        for (int row = kDropShipFirstPartnerRow; row <= kDropShipLastPartnerRow; ++row)
            rows[row] = 0;
    }
    auto *grid = new TableLayout(
        {10, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 0, 10},
        rows,
        m_dialog);

    const int titleSize = SystemPlatform::isMac() ? 4 : 5;
    grid->addWidget(
        new QLabel(QStringLiteral("<html><font size=%1><b>Drop Shipping Information").arg(titleSize),
                   m_dialog),
        QStringLiteral("1,1,5,1"));
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Saved Drop Shipping Information"), m_dialog),
                    QStringLiteral("1,2"));
    grid->addWidget(buildSavedRecipients(), QStringLiteral("1,3,5,3"));

    m_nameField
        = addField(QStringLiteral("Name :"), QStringLiteral("setdsname"), m_orderData.getDropShipName(), 5);
    m_address1Field = addField(
        QStringLiteral("Address 1 :"), QStringLiteral("setdsaddress1"), m_orderData.getDropShipAddress(), 7);
    m_address2Field = addField(
        QStringLiteral("Address 2 :"), QStringLiteral("setdsaddress2"), m_orderData.getDropShipAddress2(), 9);
    m_cityField
        = addField(QStringLiteral("City :"), QStringLiteral("setdscity"), m_orderData.getDropShipCity(), 11);

    grid->addWidget(new QLabel(QStringLiteral("<html><font size=4>State :"), m_dialog),
                    QStringLiteral("1,13"));
    m_stateCombo = new QComboBox(m_dialog);
    m_stateCombo->setObjectName(QStringLiteral("dsstate"));
    m_stateCombo->addItem(QString(""));
    m_stateCombo->addItems(SystemUtils::getStateAbbreviations());
    // findText() gives -1 for a state that is not in the list; qMax() turns that into 0, the entry
    // added first.
    m_stateCombo->setCurrentIndex(qMax(0, m_stateCombo->findText(m_orderData.getDropShipState())));
    // Connected after the first choice is made, so setting up the box writes nothing into the
    // order data.
    QObject::connect(m_stateCombo, &QComboBox::currentTextChanged, m_dialog, [this](const QString &state) {
        m_orderData.setDropShipState(state);
    });
    grid->addWidget(m_stateCombo, QStringLiteral("2,13"));
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=4>Zip :"), m_dialog),
                    QStringLiteral("3,13,r,f"));
    m_zipField = makeField(QStringLiteral("setdszip"), m_orderData.getDropShipZip());
    grid->addWidget(m_zipField, QStringLiteral("4,13"));

    auto *serviceLabel = new QLabel(QStringLiteral("<html>Ship Service :"), m_dialog);
    grid->addWidget(serviceLabel, QStringLiteral("1,15"));
    m_serviceCombo = new QComboBox(m_dialog);
    m_serviceCombo->setObjectName(QStringLiteral("service"));
    m_serviceCombo->addItems({QString(""), QStringLiteral("Express"), QStringLiteral("Ground")});
    m_serviceCombo->setCurrentIndex(qMax(0, m_serviceCombo->findText(m_orderData.getDropShipService())));
    QObject::connect(m_serviceCombo,
                     &QComboBox::currentTextChanged,
                     m_dialog,
                     [this](const QString &service) { m_orderData.setDropShipService(service); });
    grid->addWidget(m_serviceCombo, QStringLiteral("2,15,3,15"));
    auto *attach = new QPushButton(QStringLiteral("Attach Invoice"), m_dialog);
    attach->setObjectName(QString::fromLatin1(ATTACH_INVOICE));
    QObject::connect(attach, &QPushButton::clicked, m_dialog, [this] {
        actionPerformed(QString::fromLatin1(ATTACH_INVOICE));
    });
    grid->addWidget(attach, QStringLiteral("1,17,5,17"));
    // Collapsing the rows is only half of it: these widgets are created for every lab and have to
    // be hidden as well.
    if (!partnerLab) {
        for (QWidget *offered : std::initializer_list<QWidget *>{serviceLabel, m_serviceCombo, attach})
            offered->setVisible(false);
    }

    auto *buttonRow = new QWidget(m_dialog);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    // Each pair is the visible text and the command passed to actionPerformed(). The doubled
    // ampersand shows as one; a single one would mark a keyboard shortcut.
    for (const auto &[text, command] :
         {std::pair{"Do Not Drop Ship", CANCEL}, std::pair{"Save && Close", SAVE_AND_CLOSE}}) {
        auto *button = new QPushButton(QString::fromLatin1(text), buttonRow);
        const QString action = QString::fromLatin1(command);
        button->setObjectName(action);
        QObject::connect(
            button, &QPushButton::clicked, m_dialog, [this, action] { actionPerformed(action); });
        if (action == QLatin1String(SAVE_AND_CLOSE))
            DialogDefaults::setMainAction(button);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    grid->addWidget(buttonRow, QStringLiteral("1,19,5,19"));

    m_dialog->resize(WIDTH, partnerLab ? PARTNER_LAB_HEIGHT : HEIGHT);
    if (parent)
        m_dialog->move(WidgetUtils::getLocationRelativeTo(m_dialog, parent));
    // The close box and Escape leave the drop-ship switch as it was.
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { close(); });
}

// Makes one check box per recipient of the current order, in list order; that position is all that
// links a box to its recipient later. Without a project, an order or recipients a note takes their
// place. The inner widget has no parent until the scroll area takes it over in setWidget().
QWidget *DropShip::buildSavedRecipients()
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    const ImageProject *project = AppState::getProject();
    const Order *order = project ? project->getCurrentOrder() : nullptr;
    if (order) {
        for (const Order::Recipient &recipient : order->recipients().all()) {
            // Saved names and cities may hold an ampersand, which a check box would turn into a
            // shortcut mark, hence the escaping of the whole label.
            auto *box
                = new QCheckBox(escapeMnemonics(dropShipField(recipient, "drop-ship-first-name") + QLatin1Char(' ')
                                                + dropShipField(recipient, "drop-ship-last-name") + QStringLiteral(" (")
                                                + dropShipField(recipient, "drop-ship-city") + QStringLiteral(", ")
                                                + dropShipField(recipient, "drop-ship-state") + QLatin1Char(')')),
                                list);
            // Read before the box is appended, so the number equals the box's index: 0 for the
            // first, 1 for the second.
            box->setObjectName(QString::number(m_savedRecipientBoxes.size()));
            QObject::connect(box, &QCheckBox::clicked, m_dialog, [this, box] {
                actionPerformed(QString::fromLatin1(DROP_SHIP_CHECKBOX), box);
            });
            rows->addWidget(box);
            m_savedRecipientBoxes << box;
        }
    }
    if (m_savedRecipientBoxes.isEmpty())
        rows->addWidget(EmptyNote::make(QStringLiteral("No recipients saved with this order yet."), list));
    rows->addStretch();
    auto *pane = new QScrollArea(m_dialog);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setWidgetResizable(true);
    pane->setWidget(list);
    return pane;
}

// The value goes in through the constructor, before the connection exists, so making a field does
// not write to the order data. Later changes do, whether typed or set by recipientPicked().
QLineEdit *DropShip::makeField(const QString &key, const QString &value)
{
    auto *field = new QLineEdit(value, m_dialog);
    field->setObjectName(key);
    // Every edit goes straight into the order data, by the field's key.
    static const QHash<QString, void (OrderData::*)(const QString &)> setters{
        {QStringLiteral("setdsname"), &OrderData::setDropShipName},
        {QStringLiteral("setdsaddress1"), &OrderData::setDropShipAddress},
        {QStringLiteral("setdsaddress2"), &OrderData::setDropShipAddress2},
        {QStringLiteral("setdscity"), &OrderData::setDropShipCity},
        {QStringLiteral("setdszip"), &OrderData::setDropShipZip},
    };
    // A key missing from the table yields a null member pointer, so a new field needs its setter
    // entered above first.
    const auto setter = setters.value(key);
    Q_ASSERT(setter);
    QObject::connect(field, &QLineEdit::textChanged, m_dialog, [this, setter](const QString &text) {
        (m_orderData.*setter)(text);
    });
    return field;
}

QLineEdit *DropShip::addField(const QString &label, const QString &key, const QString &value, int row)
{
    // The cast holds because buildDropShipInfo() installs a TableLayout on the dialog before its
    // first call of this method.
    auto *grid = static_cast<TableLayout *>(m_dialog->layout());
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=4>") + label, m_dialog),
                    QStringLiteral("1,%1").arg(row));
    QLineEdit *field = makeField(key, value);
    grid->addWidget(field, QStringLiteral("2,%1,5,%1").arg(row));
    return field;
}

void DropShip::addDropShipChangeListener(DropShipModified *listener)
{
    if (listener)
        m_listeners.push_back(listener);
}

// Erases every entry equal to the listener, so one that was added twice is gone after a single
// call.
void DropShip::removeDropShipChangeListener(DropShipModified *listener)
{
    std::erase(m_listeners, listener);
}

void DropShip::notifyListeners()
{
    // Works on a copy, so a listener may add or remove registrations while it is being told. One
    // removed during the round is still called in that round.
    const std::vector<DropShipModified *> listeners = m_listeners;
    for (DropShipModified *listener : listeners)
        listener->dropShipChanged();
}

void DropShip::setVisible(bool visible)
{
    // Null after dispose() or once the owner has deleted the dialog; the request is dropped then.
    if (!m_dialog)
        return;
    if (!visible)
        m_dialog->hide();
    else if (m_dialog->isModal())
        m_dialog->exec();
    else
        m_dialog->show();
}

// Hiding ends a running exec(), but the listeners are told first, before setVisible() returns to
// its caller. They are told even when the dialog is already gone.
void DropShip::close()
{
    if (m_dialog)
        m_dialog->hide();
    notifyListeners();
}

// The QPointer turns null with the deletion, so a later setVisible() does nothing and the
// destructor finds nothing left to delete.
void DropShip::dispose()
{
    delete m_dialog.data();
}

// An unknown command is ignored, and so is the check box command when it comes without its box.
void DropShip::actionPerformed(const QString &command, QCheckBox *recipient)
{
    if (command == QLatin1String(SAVE_AND_CLOSE))
        saveAndClose();
    else if (command == QLatin1String(CANCEL))
        doNotDropShip();
    else if (command == QLatin1String(ATTACH_INVOICE))
        attachInvoice();
    else if (command == QLatin1String(DROP_SHIP_CHECKBOX) && recipient)
        recipientPicked(recipient);
}

// Makes the check boxes behave as a choice of at most one and copies the chosen recipient into the
// fields. The box's index is used as the recipient's index, so the recipients must keep the order
// they had when the dialog was built.
void DropShip::recipientPicked(QCheckBox *box)
{
    const qsizetype index = m_savedRecipientBoxes.indexOf(box);
    if (index < 0)
        return;
    // setChecked() emits toggled() but not clicked(), and only clicked() is connected, so
    // unticking the others does not come back into this method.
    for (QCheckBox *other : std::as_const(m_savedRecipientBoxes)) {
        if (other != box)
            other->setChecked(false);
    }
    // By the time clicked() arrives the box has its new state, so unchecked means the user took
    // the choice back. The address widgets are reset, and their handlers pass that on to the order
    // data; the ship service is left alone.
    if (!box->isChecked()) {
        for (QLineEdit *field : {m_nameField, m_address1Field, m_address2Field, m_cityField, m_zipField})
            field->setText(QString(""));
        m_stateCombo->setCurrentIndex(0);
        return;
    }
    const ImageProject *project = AppState::getProject();
    const Order *order = project ? project->getCurrentOrder() : nullptr;
    // The order is looked up afresh on each click. If it is gone or its list has become shorter,
    // the fields keep what they hold.
    if (!order || index >= qsizetype(order->recipients().all().size()))
        return;
    const Order::Recipient &chosen = order->recipients().all()[std::size_t(index)];
    m_nameField->setText(dropShipField(chosen, "drop-ship-first-name") + QLatin1Char(' ')
                         + dropShipField(chosen, "drop-ship-last-name"));
    m_address1Field->setText(dropShipField(chosen, "drop-ship-address-1"));
    m_address2Field->setText(dropShipField(chosen, "drop-ship-address-2"));
    m_cityField->setText(dropShipField(chosen, "drop-ship-city"));
    m_stateCombo->setCurrentIndex(qMax(0, m_stateCombo->findText(dropShipField(chosen, "drop-ship-state"))));
    m_zipField->setText(dropShipField(chosen, "drop-ship-zip"));
}

// The order data changes only when an existing file was chosen; after a cancel or a failed choice
// the invoice set earlier stays. What is stored is the path.
void DropShip::attachInvoice()
{
    OvFileChooser chooser;
    chooser.setDialogTitle(QStringLiteral("Attach Invoice"));
    if (chooser.showDialog(m_dialog, QStringLiteral("Attach")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString file = chooser.getSelectedFile();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("We could not file the file, please try again."),
                                  QStringLiteral("Could not file file"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    m_orderData.setDropShipInvoice(file);
}

// Checks the order data, not the widgets, which works because each edit is written through at
// once. Address 2 is optional and not looked at. The checks stop at the first gap: with city and
// zip both missing, only the city is asked for.
bool DropShip::allValuesEntered()
{
    const std::pair<QString, const char *> checks[] = {
        {m_orderData.getDropShipName(), "Please enter a shipping Name."},
        {m_orderData.getDropShipAddress(), "Please enter an Address in field 1."},
        {m_orderData.getDropShipCity(), "Please enter a City."},
        {m_orderData.getDropShipState(), "Please select a State."},
        {m_orderData.getDropShipZip(), "Please enter a Zip Code."},
    };
    for (const auto &[value, message] : checks) {
        if (value.isEmpty()) {
            UiUtils::showMessageAndWait(m_dialog,
                                        QString::fromLatin1(message),
                                        QStringLiteral("Incomplete"),
                                        UserDialogs::WARNING_MESSAGE);
            return false;
        }
    }
    return true;
}

void DropShip::saveAndClose()
{
    if (!allValuesEntered())
        return;
    // Set before close(), so that listeners asking the order data already see the new switch. An
    // incomplete address never gets here and leaves the dialog open.
    m_orderData.setDropShip(true);
    close();
}

// Needs no complete address, so allValuesEntered() is not asked here.
void DropShip::doNotDropShip()
{
    m_orderData.setDropShip(false);
    close();
}

} // namespace orvella
