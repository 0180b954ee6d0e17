/*
 * Builds the card-entry form of the storefront signup and passes what the user enters to the
 * billing controller. The constructor builds the form once, reading the plan, its name and the
 * fees from the controller and writing today's fee back to it. After that, control enters only
 * through commands: one hands over the four card inputs as text, the other goes back. The panel
 * checks no input itself.
 */
#include "account/ui/BillingInfoPanel.h"

#include "account/BillingInfoController.h"
#include "base/SystemResources.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

namespace orvella {
namespace {

// These strings tie a button to its branch in handleCommand, so both uses must go through the same
// constant.
constexpr char kSubmit[] = "billinginfosubmitted";
constexpr char kBack[] = "backbutton";

// The text goes in as markup, unescaped, so callers escape any value that comes from the
// controller first.
QString strong(const QString &text)
{
    return QLatin1String("<html><font size=3><strong>") + text + QLatin1String("</strong>");
}

} // namespace

BillingInfoPanel::BillingInfoPanel(BillingInfoController &controller, QWidget *parent)
    : AccountPanel(parent)
    , m_controller(controller)
{
    buildDisplay();
}

void BillingInfoPanel::buildDisplay()
{
    // Constraints name the column first, then the row: "0,1" is the single column and the middle
    // row, between two 10-pixel margins.
    auto *layout = new TableLayout({TableLayout::PREFERRED}, {10, TableLayout::PREFERRED, 10}, this);
    layout->addWidget(getBillingPanel(), QStringLiteral("0,1"));
}

QWidget *BillingInfoPanel::getBillingPanel()
{
    const QString plan = m_controller.getBillingPlan();
    // Escaped once here because the name is placed in two HTML labels below; escaping it again
    // there would show entities as text.
    const QString name = m_controller.getTrueSelectedPlanName().toHtmlEscaped();
    auto *panel = new QWidget(this);
    // Content sits in the odd columns 1, 3 and 5 and the even rows 0 to 16; the other tracks are
    // gaps. Adding a row means shifting the row numbers in every constraint after it. Four numbers
    // give a span: "1,2,5,2" runs from column 1 to 5 in row 2.
    auto *layout = new TableLayout(
        {10, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 10},
        {TableLayout::PREFERRED,
         10,
         TableLayout::PREFERRED,
         15,
         26,
         5,
         26,
         5,
         26,
         15,
         TableLayout::PREFERRED,
         5,
         TableLayout::PREFERRED,
         15,
         TableLayout::PREFERRED,
         15,
         30},
        panel);
    layout->addWidget(label(QStringLiteral("<html><font size=5><strong>Secure Storefront Signup"), panel),
                      QStringLiteral("1,0,5,0,c,c"));
    layout->addWidget(
        label(QLatin1String("<html><font size=3>In order to utilize the ") + name
                  + QLatin1String(", you must submit your<p>credit card information to Orvella for billing "
                                  "purposes. This information<p>is transmitted securely and can be changed "
                                  "at any time."),
              panel),
        QStringLiteral("1,2,5,2"));

    layout->addWidget(label(QStringLiteral("Card Type:"), panel), QStringLiteral("1,4"));
    m_cardType = new QComboBox(panel);
    m_cardType->addItems({QStringLiteral("Visa"), QStringLiteral("Mastercard")});
    layout->addWidget(m_cardType, QStringLiteral("3,4,l,f"));
    layout->addWidget(label(QStringLiteral("Card Number:"), panel), QStringLiteral("1,6"));
    m_cardNumber = field(QString(), QString(), false, panel);
    m_cardNumber->setObjectName(QStringLiteral("cardnumber"));
    layout->addWidget(m_cardNumber, QStringLiteral("3,6,5,6"));
    layout->addWidget(label(QStringLiteral("Expiration Date:"), panel), QStringLiteral("1,8"));
    m_month = new QComboBox(panel);
    m_month->addItems(BillingInfoController::monthChoices());
    layout->addWidget(m_month, QStringLiteral("3,8,l,f"));
    m_year = new QComboBox(panel);
    m_year->addItems(BillingInfoController::yearChoices(QDate::currentDate()));
    layout->addWidget(m_year, QStringLiteral("5,8,l,f"));

    QString fee;
    QString total;
    QString totalLabel = strong(QStringLiteral("Total:"));
    // Entry 0 is the plan's full fee and entry 1 the prorated total. value() yields an empty
    // string for a missing entry, so a short list leaves a bare "$" instead of failing.
    const QStringList fees = m_controller.getTotalAndProratedFee();
    if (plan == QLatin1String("1")) {
        fee = strong(QStringLiteral("5 cents/image"));
    } else if (BillingInfoController::isMonthlyPlan(plan)) {
        fee = strong(QLatin1Char('$') + fees.value(0).toHtmlEscaped());
    } else {
        fee = strong(QStringLiteral("$0.00"));
    }
    // Tested apart from the fee text above, since the total depends only on whether the plan is
    // monthly. With fees of "20.00" and "5.00", the form shows $20.00 as the fee and $5.00 as the
    // total, and the controller gets "5.00".
    if (BillingInfoController::isMonthlyPlan(plan)) {
        const QString month = QLocale(QLocale::English).monthName(QDate::currentDate().month());
        totalLabel = strong(QLatin1String("Total (prorated for ") + month + QLatin1String("):"));
        total = strong(QLatin1Char('$') + fees.value(1).toHtmlEscaped());
        // The controller gets the plain amount, without the dollar sign, markup or escaping used
        // in the label. This happens while the form is built, so the fee is set before a submit
        // can arrive.
        m_controller.setTodaysFee(fees.value(1));
    } else {
        total = strong(QStringLiteral("$0.00"));
        m_controller.setTodaysFee(QStringLiteral("0.00"));
    }
    layout->addWidget(label(strong(name + QLatin1Char(':')), panel), QStringLiteral("1,10"));
    layout->addWidget(label(fee, panel), QStringLiteral("3,10,5,10"));
    layout->addWidget(label(totalLabel, panel), QStringLiteral("1,12"));
    layout->addWidget(label(total, panel), QStringLiteral("3,12,5,12"));

    auto *secure = label(QStringLiteral("<html><font size=3>Secure Connection (256-bit encryption)"), panel);
    auto *lock = new QLabel(panel);
    lock->setPixmap(QPixmap::fromImage(SystemResources::getImageIcon(QStringLiteral("security_lock.gif"))));
    layout->addWidget(lock, QStringLiteral("1,14,r,c"));
    layout->addWidget(secure, QStringLiteral("3,14,5,14"));

    layout->addWidget(
        button(QStringLiteral("<html><font size=4>&lt;&nbsp;Back"), QLatin1String(kBack), panel),
        QStringLiteral("1,16,l,c"));
    QPushButton *submit
        = button(QStringLiteral("<html><font size=4>Submit Securely >"), QLatin1String(kSubmit), panel);
    DialogDefaults::setMainAction(submit);
    layout->addWidget(submit, QStringLiteral("3,16,5,16,r,c"));
    return panel;
}

void BillingInfoPanel::handleCommand(const QString &command)
{
    if (command == QLatin1String(kSubmit)) {
        // The order is card type, number, month, year, with the number exactly as typed.
        m_controller.checkBillingInfoInput(
            {m_cardType->currentText(), m_cardNumber->text(), m_month->currentText(), m_year->currentText()});
    } else if (command == QLatin1String(kBack)) {
        m_controller.goBack();
    }
}

} // namespace orvella
