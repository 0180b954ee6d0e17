/*
 * Builds the screen on which a photographer picks a storefront plan and address, and passes the
 * choices to the controller. The constructor lays out the widgets once, recording the plan buttons
 * in m_radios, and the controller's stored plan then selects one of them. Button clicks arrive as
 * text commands in handleCommand, which stores a plan at once but hands over the address only on
 * submit. The address field is locked while the storefront is skipped. In homepage-only mode the
 * plans are left out and just the address is edited.
 */
#include "account/ui/StorefrontOptionsPanel.h"

#include "account/StorefrontOptionsController.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "framework/WindowEventBridge.h"
#include "widgets/HyperLinkButton.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace orvella {
namespace {

constexpr char kOptionsSubmit[] = "storefrontoptionssubmitted";
constexpr char kOptionsBack[] = "backbutton";
constexpr char kNoPlan[] = "radionoplanclicked";

// The plan of each radio command.
const QList<QPair<QString, QString>> kPlanCommands
    = {{QStringLiteral("radiopartnership1clicked"), QStringLiteral("5")},
       {QStringLiteral("radiopartnership2clicked"), QStringLiteral("6")},
       {QStringLiteral("radiomonthly1clicked"), QStringLiteral("2")},
       {QStringLiteral("radiomonthly2clicked"), QStringLiteral("7")},
       {QStringLiteral("radioperimageclicked"), QStringLiteral("1")}};

// Site address and path are joined without a separator, so the address has to end in a slash. The
// page name enters the query unescaped.
QString forwarderPage(const char *page)
{
    return ServiceAddresses::getMakerSiteAddress() + QLatin1String("website2/ovph_link_forwarder.php?p=")
           + QLatin1String(page);
}

} // namespace

StorefrontOptionsPanel::StorefrontOptionsPanel(
    StorefrontOptionsController &controller,
    bool homepageOnly,
    const std::optional<RegistrationDataModel::PricingPlans> &plans,
    QWidget *parent)
    : AccountPanel(parent)
    , m_controller(controller)
    , m_homepageOnly(homepageOnly)
{
    // The panel is the connection's context, so the connection ends with it although the
    // controller lives on. The address is locked after showBusy, so a skipped storefront stays
    // locked whatever that call does to the fields. Homepage-only mode is exempt: its address must
    // stay editable even if the stored plan is NO_PLAN.
    connect(&m_controller, &StorefrontOptionsController::busyChanged, this, [this](bool busy) {
        showBusy(this, busy);
        if (!busy
            && m_controller.getChosenBillingPlan() == QLatin1String(StorefrontOptionsController::NO_PLAN)
            && !m_homepageOnly)
            setAddressEnabled(false);
    });
    buildDisplay(plans);
}

QString StorefrontOptionsPanel::storefrontDomain()
{
    QString host = QUrl(ServiceAddresses::getStorefrontAddress()).host();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    return host;
}

void StorefrontOptionsPanel::buildDisplay(const std::optional<RegistrationDataModel::PricingPlans> &plans)
{
    auto *layout = new TableLayout({TableLayout::PREFERRED}, {10, TableLayout::PREFERRED, 10}, this);
    layout->addWidget(getBillingAndHomepagePanel(plans), QStringLiteral("0,1"));
}

// The order of the steps matters: planSection fills m_radios and addressSection creates m_address,
// and the selection at the end uses both.
QWidget *StorefrontOptionsPanel::getBillingAndHomepagePanel(
    const std::optional<RegistrationDataModel::PricingPlans> &plans)
{
    auto *panel = new QWidget(this);
    // Even rows hold title, plans, address and buttons, odd rows are gaps. In homepage-only mode
    // row 2 stays empty, so the other cell numbers hold in both modes.
    auto *layout = new TableLayout(
        {10, TableLayout::PREFERRED, 10},
        {TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 15, 30},
        panel);
    layout->addWidget(label(QStringLiteral("<html><font size=5><strong>Choose a Storefront Plan"), panel),
                      QStringLiteral("1,0,c,c"));
    if (!m_homepageOnly)
        layout->addWidget(planSection(plans, panel), QStringLiteral("1,2"));
    layout->addWidget(addressSection(panel), QStringLiteral("1,4"));

    auto *buttons = new QWidget(panel);
    // Save and Next send the same submit command; the homepage-only flag that handleCommand adds
    // tells the controller which case it is.
    if (m_homepageOnly) {
        auto *row = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED}, {30}, buttons);
        QPushButton *save = button(
            QStringLiteral("<html><font size=4>Save & Close"), QLatin1String(kOptionsSubmit), buttons);
        DialogDefaults::setMainAction(save);
        row->addWidget(save, QStringLiteral("1,0"));
    } else {
        auto *row = new TableLayout(
            {TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED}, {30}, buttons);
        row->addWidget(
            button(QStringLiteral("<html><font size=4>&lt;&nbsp;Back"), QLatin1String(kOptionsBack), buttons),
            QStringLiteral("0,0"));
        QPushButton *next = button(QStringLiteral("<html><font size=4>Next >"), QLatin1String(kOptionsSubmit), buttons);
        DialogDefaults::setMainAction(next);
        row->addWidget(next, QStringLiteral("2,0"));
    }
    layout->addWidget(buttons, QStringLiteral("1,6"));

    const QString chosen = m_controller.getChosenBillingPlan();
    if (!m_homepageOnly) {
        QRadioButton *selected = nullptr;
        for (const auto &[radio, plan] : m_radios) {
            if (plan == chosen)
                selected = radio;
        }
        // The stored plan may match no button, for instance because planLabel gave no text for it.
        // The first button is taken then, which is the skip button if no plan could be offered.
        if (!selected && !m_radios.isEmpty())
            selected = m_radios.first().first;
        if (selected) {
            selected->setChecked(true);
            for (const auto &[radio, plan] : m_radios) {
                if (radio == selected) {
                    // The selection is written back, so that pressing Next without touching a
                    // button submits the plan shown as selected.
                    m_controller.setChosenBillingPlan(plan);
                    setAddressEnabled(plan != QLatin1String(StorefrontOptionsController::NO_PLAN));
                }
            }
        }
    }
    return panel;
}

// Builds the list from top to bottom with a running row number. With every plan offered, the
// introduction is in row 0, the first heading in 2 with its plans in 3 and 4, the second heading
// in 6 with its plans in 7 to 9, and the skip button in 11.
QWidget *StorefrontOptionsPanel::planSection(const std::optional<RegistrationDataModel::PricingPlans> &plans,
                                             QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *group = new QButtonGroup(section);
    auto *layout = new TableLayout({20, TableLayout::PREFERRED, 10, TableLayout::PREFERRED}, {}, section);
    int row = 0;
    // Adds rows until the current one exists, then puts its number in place of each %1: in row 3,
    // "1,%1,3,%1,l,c" becomes "1,3,3,3,l,c". The row number is not advanced here, which lets the
    // introduction and the pricing link share row 0.
    const auto addRow = [&](QWidget *widget, const QString &cell) {
        while (layout->rowCount() <= row)
            layout->insertRow(layout->rowCount(), TableLayout::PREFERRED);
        layout->addWidget(widget, cell.arg(row));
    };
    addRow(label(QStringLiteral("<html><font size=3>Please choose your storefront plan below.</strong> "),
                 section),
           QStringLiteral("0,%1,1,%1"));
    HyperLinkButton *pricing = link(QStringLiteral("Click here for detailed pricing info."),
                                    forwarderPage("storefront_plan_info"),
                                    QString(),
                                    section);
    pricing->setExtraHtmlTagString(QStringLiteral("<font size=3>"));
    addRow(pricing, QStringLiteral("3,%1,l,c"));
    row += 2;

    const RegistrationDataModel::PricingPlans noPlans;
    const auto addPlan = [&](const QString &command, const QString &planId) {
        // A plan without a text gets no button, no row and no entry in m_radios, so the later ones
        // move up.
        const std::optional<QString> text
            = StorefrontOptionsController::planLabel(planId, plans ? *plans : noPlans);
        if (!text)
            return;
        auto *radio = new QRadioButton(plainCaption(*text), section);
        radio->setObjectName(command);
        group->addButton(radio);
        WindowEventBridge::connectAction(radio, command, this);
        m_radios.append({radio, planId});
        addRow(radio, QStringLiteral("1,%1,3,%1,l,c"));
        ++row;
    };
    addRow(
        label(QStringLiteral("<html><font size=3><strong>Orvella handles credit card processing"), section),
        QStringLiteral("0,%1,3,%1"));
    ++row;
    // The first two entries of kPlanCommands belong under this heading and the rest under the
    // next, so a plan added to the table must go to the matching position, and both loop bounds
    // must still fit.
    for (qsizetype i = 0; i < 2; ++i)
        addPlan(kPlanCommands.at(i).first, kPlanCommands.at(i).second);
    ++row;
    addRow(label(QStringLiteral("<html><font size=3><strong>Studio handles credit card processing"), section),
           QStringLiteral("0,%1,3,%1"));
    ++row;
    for (qsizetype i = 2; i < kPlanCommands.size(); ++i)
        addPlan(kPlanCommands.at(i).first, kPlanCommands.at(i).second);
    ++row;
    auto *skip = new QRadioButton(QStringLiteral("Skip storefront for now"), section);
    skip->setObjectName(QLatin1String(kNoPlan));
    group->addButton(skip);
    WindowEventBridge::connectAction(skip, QLatin1String(kNoPlan), this);
    // Appended last, it becomes the fallback selection only when no plan has a button. Its plan is
    // not in kPlanCommands, so handleCommand needs a separate branch for it.
    m_radios.append({skip, QLatin1String(StorefrontOptionsController::NO_PLAN)});
    addRow(skip, QStringLiteral("0,%1,3,%1,l,c"));
    return section;
}

QWidget *StorefrontOptionsPanel::addressSection(QWidget *parent)
{
    const QString domain = storefrontDomain();
    auto *section = new QWidget(parent);
    // The real address in row 2 and the example in row 4 share their columns: prefix in 2, field
    // in 3, domain in 4. The fixed width of column 3 gives both fields the same size.
    auto *layout = new TableLayout({TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    160,
                                    TableLayout::PREFERRED,
                                    10,
                                    TableLayout::PREFERRED},
                                   {TableLayout::PREFERRED, 10, 26, 5, 26, 15, TableLayout::PREFERRED},
                                   section);
    layout->addWidget(
        label(QLatin1String("<html><font size=3>Please choose the storefront address for your online "
                            "events and hosted albums.<p>It applies to both Orvella storefront domains."),
              section),
        QStringLiteral("0,0,6,0"));
    layout->addWidget(
        label(QStringLiteral("<html><font size=3><strong>Storefront Address:</strong>"), section),
        QStringLiteral("0,2"));
    // The prefix reads with the field as one address, a little apart from it as from the domain.
    QLabel *prefix = label(QStringLiteral("<html><font size=3>www."), section);
    prefix->setContentsMargins(0, 0, 3, 0);
    layout->addWidget(prefix, QStringLiteral("2,2,r,c"));
    m_address = field(m_controller.proposedAddress(), QString(), false, section);
    m_address->setObjectName(QStringLiteral("storefrontaddress"));
    layout->addWidget(m_address, QStringLiteral("3,2"));
    layout->addWidget(label(QLatin1Char('.') + domain, section), QStringLiteral("4,2,l,c"));

    layout->addWidget(
        label(QStringLiteral("<html><font size=3 color=gray><strong><i>Example</i> Address:</strong>"),
              section),
        QStringLiteral("0,4"));
    QLabel *examplePrefix = label(QStringLiteral("<html><font size=3 color=gray>www."), section);
    examplePrefix->setContentsMargins(0, 0, 3, 0);
    layout->addWidget(examplePrefix, QStringLiteral("2,4,r,c"));
    auto *example = new QLineEdit(QStringLiteral("mystudio"), section);
    example->setReadOnly(true);
    example->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(example, QStringLiteral("3,4"));
    layout->addWidget(
        label(QLatin1String("<html><font size=3 color=gray>.") + domain.toHtmlEscaped(), section),
        QStringLiteral("4,4,l,c"));
    HyperLinkButton *view
        = link(QStringLiteral("(view)"), QLatin1String("https://www.mystudio.") + domain, QString(), section);
    view->setExtraHtmlTagString(QStringLiteral("<font size=3>"));
    layout->addWidget(view, QStringLiteral("6,4,l,c"));
    HyperLinkButton *benefits
        = link(QStringLiteral("&gt;&gt; Learn More About the Benefits of a Orvella Storefront &lt;&lt;"),
               forwarderPage("storefront_benefits"),
               QString(),
               section);
    benefits->setExtraHtmlTagString(QStringLiteral("<font size=3>"));
    layout->addWidget(benefits, QStringLiteral("0,6,6,6,c,c"));
    return section;
}

void StorefrontOptionsPanel::setAddressEnabled(bool enabled)
{
    m_address->setEnabled(enabled);
    m_address->setReadOnly(!enabled);
}

void StorefrontOptionsPanel::handleCommand(const QString &command)
{
    if (command == QLatin1String(kOptionsSubmit)) {
        // The address goes over as typed, and checking it is left to the controller. A plan needs
        // no passing here, since it was stored when it was selected.
        m_controller.checkStorefrontInfoInput(m_address->text(), m_homepageOnly);
    } else if (command == QLatin1String(kOptionsBack)) {
        m_controller.goBack();
    } else if (command == QLatin1String(kNoPlan)) {
        setAddressEnabled(false);
        m_controller.setChosenBillingPlan(QLatin1String(StorefrontOptionsController::NO_PLAN));
    } else {
        // The command radiomonthly2clicked, for instance, unlocks the address and stores plan 7. A
        // command that is not in the table changes nothing.
        for (const auto &[radioCommand, plan] : kPlanCommands) {
            if (radioCommand == command) {
                setAddressEnabled(true);
                m_controller.setChosenBillingPlan(plan);
            }
        }
    }
}

} // namespace orvella
