/*
 * Builds the new-account form from two tables of model keys and captions, and hands all the typed
 * texts to the controller in one map. Each field is filled from the model and stored under its
 * model key, and fieldTexts later reads it back by that key. Nothing is checked or written to the
 * model here; the controller gets the raw texts when the send command comes.
 */
#include "account/ui/NewAccountSetupPanel.h"

#include "account/NewAccountSetupController.h"
#include "account/RegistrationDataModel.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvella {
namespace {

constexpr char kSend[] = "sendregistrationinfo";

// One line of the form: the model key, which also becomes the widget's object name, and the
// caption as HTML.
struct FieldRow
{
    const char *key;
    const char *label;
};

// Table order is the order on screen. A key ending in Password is masked, and State and ZipCode
// get narrow fields, so renaming a key can change how its field looks.
const FieldRow kAddressRows[] = {{"FirstName", "<html><font size=4>First Name:"},
                                 {"LastName", "<html><font size=4>Last Name:"},
                                 {"StudioName", "<html><font size=4>Studio Name:"},
                                 {"PhoneNumber", "<html><font size=4>Phone Number:"},
                                 {"AddressLine1", "<html><font size=4>Street Address:"},
                                 {"City", "<html><font size=4>City:"},
                                 {"State", "<html><font size=4>State:"},
                                 {"ZipCode", "<html><font size=4>Zip Code:"},
                                 {"WebSite", "<html><font size=4>Website Address:"}};
const FieldRow kLoginRows[] = {{"EmailAddress", "<html><font size=4>Email Address:"},
                               {"ConfirmedEmailAddress", "<html><font size=4>Confirm Email:"},
                               {"Password", "<html><font size=4>Create Password:"},
                               {"ConfirmedPassword", "<html><font size=4>Confirm Password:"}};

} // namespace

NewAccountSetupPanel::NewAccountSetupPanel(NewAccountSetupController &controller,
                                           RegistrationDataModel &model,
                                           QWidget *parent)
    : AccountPanel(parent)
    , m_controller(controller)
    , m_model(model)
{
    connect(&m_controller, &NewAccountSetupController::busyChanged, this, [this](bool busy) {
        showBusy(this, busy);
    });
    buildDisplay();
}

void NewAccountSetupPanel::buildDisplay()
{
    // Each table entry takes two rows, a field of 26 and a gap of 3. With 9 and 4 entries that is
    // 4 + 18 + 5 + 8 + 3 = 38 rows, and the row counter below must step through them in the same
    // order.
    QList<double> rows = {10, 30, TableLayout::PREFERRED, 10};
    for (std::size_t i = 0; i < std::size(kAddressRows); ++i)
        rows.append({26, 3});
    rows.append({10, 2, 10, TableLayout::PREFERRED, 10});
    for (std::size_t i = 0; i < std::size(kLoginRows); ++i)
        rows.append({26, 3});
    rows.append({10, 30, 10});
    auto *layout = new TableLayout({10, TableLayout::PREFERRED, 5, 230, 10}, rows, this);

    layout->addWidget(label(QStringLiteral("<html><font size=5><strong>New Account Setup"), this),
                      QStringLiteral("1,1,3,1,c,c"));
    layout->addWidget(label(QStringLiteral("<html><strong>Setup: Step 1 of 3"), this),
                      QStringLiteral("1,2,3,2,c,c"));

    int row = 4;
    const auto addRow = [&](const FieldRow &entry) {
        const QString key = QLatin1String(entry.key);
        const bool masked = key.endsWith(QLatin1String("Password"));
        // Only ConfirmedPassword, the last field, carries the send command.
        QLineEdit *edit = field(m_model.getCustomerData(key),
                                key == QLatin1String("ConfirmedPassword") ? QLatin1String(kSend) : QString(),
                                masked,
                                this);
        edit->setObjectName(key);
        m_fields.insert(key, edit);
        layout->addWidget(label(QLatin1String(entry.label), this), QStringLiteral("1,%1").arg(row));
        // These two get a fixed width and left alignment; the other fields use the column of 230.
        const bool narrow = key == QLatin1String("State") || key == QLatin1String("ZipCode");
        layout->addWidget(edit,
                          QStringLiteral("3,%1%2").arg(row).arg(narrow ? QStringLiteral(",l,f") : QString()));
        if (narrow)
            edit->setFixedWidth(key == QLatin1String("State") ? 50 : 90);
        row += 2;
    };
    for (const FieldRow &entry : kAddressRows)
        addRow(entry);
    // The nine address entries end at row 22, the first row of the middle block. One step on gives
    // the separator in row 23, two more the note in row 25, and two more the first login field in
    // row 27.
    row += 1;
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator, QStringLiteral("1,%1,3,%1").arg(row));
    row += 2;
    layout->addWidget(
        label(QStringLiteral("<html><font size=3><strong>Note:</strong> Please write down and save the "
                             "following information,<p> as it will be used to access your account "
                             "information. The<p>email address you choose will become your username, "
                             "and<p>the password must be at least 6 characters."),
              this),
        QStringLiteral("1,%1,3,%1").arg(row));
    row += 2;
    for (const FieldRow &entry : kLoginRows)
        addRow(entry);
    // Four login entries move the counter from 27 to 35; the button goes in row 36, the one of
    // height 30.
    row += 1;
    QPushButton *send
        = button(QStringLiteral("<html><font size=4>Continue Orvella Setup >"), QLatin1String(kSend), this);
    DialogDefaults::setMainActionOf(this, send);
    layout->addWidget(send, QStringLiteral("1,%1,3,%1,r,c").arg(row));
}

QMap<QString, QString> NewAccountSetupPanel::fieldTexts() const
{
    QMap<QString, QString> texts;
    for (auto field = m_fields.cbegin(); field != m_fields.cend(); ++field)
        texts.insert(field.key(), field.value()->text());
    return texts;
}

void NewAccountSetupPanel::handleCommand(const QString &command)
{
    if (command == QLatin1String(kSend))
        m_controller.checkRegistrationInput(fieldTexts());
}

} // namespace orvella
