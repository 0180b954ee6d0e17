// The wizard's opening sequence, its two pages and their entries.

#include "orderentry/CreateOrder.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "framework/MessageParent.h"
#include "framework/OpenLab.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "orderentry/OrderLevelServicesOnlyDisplay.h"
#include "partnerlab/TarrowsOrderData.h"
#include "project/ImageProject.h"
#include "templates/CompositeSaveManager.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvella {

namespace {

// These strings do three jobs: they are the keys of m_mapUserSelections, the object names of the
// fields, and the keys by which updateText picks a preference setter. A field added under a key
// that updateText does not know would lose its text.
const QString kStudioNameKey = QStringLiteral("Studio Name");
const QString kAccountNumberKey = QStringLiteral("Account Number");
const QString kContactKey = QStringLiteral("Studio Contact Name");
const QString kPhoneKey = QStringLiteral("Phone number");
const QString kEmailKey = QStringLiteral("eMail Address");
const QString kNotesKey = QStringLiteral("Notes");
const QString kOrderIdKey = QStringLiteral("Order ID");

// Lab ids with rules of their own on page one.
const QString kLabRequiringEmail = QStringLiteral("16");
const QString kLabWithStudioOrderNumber = QStringLiteral("117");

// The step's title, set off from the titled box under it so the box's own title does not read as
// a second line of the step's.
void addOrderHeader(QVBoxLayout *page, const QString &text)
{
    page->addWidget(new QLabel(QStringLiteral("<html><font size=") + QString::number(5) + QLatin1Char('>') + text));
    page->addSpacing(TableLayout::HEADING_GAP);
}

} // namespace

void CreateOrder::showLater(Roles main)
{
    // The window may be destroyed before the queued call runs. The QPointer then reads null, and
    // no wizard is made; the project is tested at the same late moment for the same reason.
    const QPointer<QWidget> window(windowForMessages(main.messages));
    UiUtils::invokeLater([window, main] {
        if (window && AppState::getProject())
            new CreateOrder(main);
    });
}

// Runs the opening steps in a fixed order: refusals, stored values, window and page stack, the
// check of the ordered images, the wait for saves, the order data and finally page one. Several
// steps use what an earlier one has set, so they cannot be swapped freely.
CreateOrder::CreateOrder(Roles main)
    : DisposableDialog(windowForMessages(main.messages),
                       windowForMessages(main.messages),
                       QStringLiteral("Create Lab Order"),
                       true)
    , m_main(main)
    , m_lab(AppState::getLab())
    , m_project(AppState::getProject())
    , m_order(m_project ? m_project->getCurrentOrder() : nullptr)
{
    Q_ASSERT(UiUtils::isGuiThread());
    // Tested left to right, so refuseDemoLab and checkVelmoraAlbumInfo run just when there is a
    // lab and an order. No page exists yet at this point; m_pages is made further down.
    if (!m_lab || !m_order || refuseDemoLab() || !checkVelmoraAlbumInfo()) {
        dispose();
        return;
    }
    // Must come before addPageOne, which fills its fields from this map.
    setupMapUserSelections();

    setSize(420, SystemPlatform::isMac() ? 460 : 475);
    setResizable(false);
    // Follows setSize because the position is worked out from size(). The main window is
    // dereferenced here, so it must exist; showLater has tested that before constructing.
    move(UiUtils::getLocationRelativeTo(size(), windowForMessages(m_main.messages)->frameGeometry()));
    auto *content = new QVBoxLayout(getContentPane());
    content->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(getContentPane());
    content->addWidget(m_pages);

    if (!checkNumOrderedImages()) {
        close();
        return;
    }
    // Placed before the pages are built and shown, so the wizard cannot be used until the wait is
    // over.
    CompositeSaveManager::getSaveManager().waitForSaveFinish(this);

    if (m_main.lab->labIsPartners() && m_main.lab->ordersGoPartnersWay()) {
        // One object held by two pointers: m_partnerData keeps the derived type for partner steps,
        // m_orderData serves the common ones. In the other branch m_partnerData is not assigned,
        // so code using it has to test it first.
        m_partnerData = std::make_shared<TarrowsOrderData>();
        m_orderData = m_partnerData;
    } else {
        m_orderData = std::make_shared<OrderData>();
    }
    buildDropShip();
    addPageOne();
    setupServicesDisplay();
    setVisible(true);
}

CreateOrder::~CreateOrder()
{
    // Before the lab and order it stands on go with the members.
    delete m_orderLevelDisplay;
}

// Each button of the wizard reports here with its command string. Moving on depends on a check:
// "next" stays on page one unless checkPageOne agrees.
void CreateOrder::actionPerformed(const QString &command)
{
    if (command == QLatin1String("cancel")) {
        cancelCreateOrder();
    } else if (command == QLatin1String("next")) {
        if (checkPageOne())
            addPageTwo();
    } else if (command == QLatin1String("back")) {
        addPageOne();
    } else if (command == QLatin1String("finish")) {
        // An upload needs no part size, so readMediaSize is called just for output to media, and
        // the order is not created when it returns false.
        if (m_upload || readMediaSize())
            createOrder();
    } else if (command == QLatin1String("dropship")) {
        showDropShip();
    } else if (command == QLatin1String("finishingservices")) {
        showServicesDisplay();
    }
}

// The close box does not close the window directly: the event is refused and the request sent
// through cancelCreateOrder, the path the Cancel button takes.
void CreateOrder::closeEvent(QCloseEvent *event)
{
    event->ignore();
    cancelCreateOrder();
}

// QDialog calls reject when Escape is pressed; the override sends that through the same cancel
// path.
void CreateOrder::reject()
{
    cancelCreateOrder();
}

void CreateOrder::cancelCreateOrder()
{
    close();
}

// Loads the starting values of page one from the studio's preferences. The order ID is left out
// because it has no preference: its field starts empty, and a lab that shows the order ID field
// refuses Next until something is typed.
void CreateOrder::setupMapUserSelections()
{
    m_mapUserSelections.insert(kStudioNameKey, StudioPreferences::getUserStudioName());
    m_mapUserSelections.insert(kAccountNumberKey, StudioPreferences::getUserAccountNumber());
    m_mapUserSelections.insert(kContactKey, StudioPreferences::getUserStudioContactName());
    m_mapUserSelections.insert(kPhoneKey, StudioPreferences::getUserPhoneNumber());
    m_mapUserSelections.insert(kEmailKey, StudioPreferences::getUserEmail());
    // For a partner lab this text stays as it is, since buildPageOne disables the notes area. For
    // other labs the notes start as a single space, so an untouched note is not an empty string.
    m_mapUserSelections.insert(
        kNotesKey, m_main.lab->labIsPartners() ? QStringLiteral("Not available.") : QStringLiteral(" "));
}

// The page is built on the first call and reused afterwards, so going back from page two finds the
// entries as they were left.
void CreateOrder::addPageOne()
{
    if (!m_pageOne) {
        m_pageOne = buildPageOne();
        m_pages->addWidget(m_pageOne);
    }
    showPage(m_pageOne, QStringLiteral("next"));
}

// Built when page one first passes its check and kept from then on; a second Next shows the same
// widgets with their earlier choices.
void CreateOrder::addPageTwo()
{
    if (!m_pageTwo) {
        m_pageTwo = buildPageTwo();
        m_pages->addWidget(m_pageTwo);
    }
    showPage(m_pageTwo, QStringLiteral("finish"));
}

// The forward button is found by its object name, which buildNav sets to the command. If the two
// strings differ, the page still shows but Return has no default button to press.
void CreateOrder::showPage(QWidget *page, const QString &forwardCommand)
{
    m_pages->setCurrentWidget(page);
    // Return presses the page's way forward; the dialog keeps one default button at a time.
    if (auto *forward = page->findChild<QPushButton *>(forwardCommand))
        forward->setDefault(true);
}

// The key becomes both the object name and the key under which each change is passed to
// updateText. The field has no parent yet; the layout it is added to gives it one.
QLineEdit *CreateOrder::addField(const QString &key, const QString &value)
{
    auto *field = new QLineEdit(value);
    field->setObjectName(key);
    // Filled before listening, so the first value is no edit.
    connect(
        field, &QLineEdit::textChanged, this, [this, key](const QString &text) { updateText(key, text); });
    return field;
}

QWidget *CreateOrder::buildPageOne()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    addOrderHeader(layout, QStringLiteral("Step 1 of 2: Contact Information & Notes"));

    // In a group box title a single & marks a shortcut letter, so the doubled one is what shows as
    // "&".
    auto *box = new QGroupBox(QStringLiteral("Contact Information && Notes"));
    auto *rows = new TableLayout({5, TableLayout::PREFERRED, 5, TableLayout::FILL, 5},
                                 {5, 25, 5, 25, 5, 25, 5, 25, 5, 25, 5, TableLayout::FILL, 5},
                                 box);
    // Content sits in the odd rows, so addRow moves on by 2. The five single-line entries take
    // rows 1, 3, 5, 7 and 9 and leave row at 11, the FILL row, for the notes. A sixth entry would
    // need two more sizes in the row list above.
    int row = 1;
    auto addRow = [&rows, &row](const QString &label, QWidget *field, const QString &toolTip = QString()) {
        auto *caption = new QLabel(label);
        // The default argument is a null string, which leaves both widgets without a tool tip.
        if (!toolTip.isNull()) {
            caption->setToolTip(toolTip);
            field->setToolTip(toolTip);
        }
        rows->addWidget(caption, QStringLiteral("1,%1,l,c").arg(row));
        rows->addWidget(field, QStringLiteral("3,%1").arg(row));
        row += 2;
    };

    addRow(QStringLiteral("Studio Name* :"),
           addField(kStudioNameKey, m_mapUserSelections.value(kStudioNameKey)));
    // The star in a caption is decoration; the entry is enforced by the matching condition in
    // checkPageOne. The two have to be changed together.
    addRow(m_lab->getRequireAccountNumber() ? QStringLiteral("Account Number* :")
                                            : QStringLiteral("Account Number :"),
           addField(kAccountNumberKey, m_mapUserSelections.value(kAccountNumberKey)));

    const QString &labId = m_lab->getLabID();
    // Exactly one entry takes the third row, and the first match wins: the required order number,
    // the studio order number for two lab ids, the password, or else the contact name. Each branch
    // must add one row, or the notes would miss row 11. A lab that matches an earlier branch gets
    // no password field, and m_passwordField is not assigned.
    if (m_lab->getShowOrderIDField()) {
        addRow(QStringLiteral("Order Number* :"),
               addField(kOrderIdKey, m_mapUserSelections.value(kOrderIdKey)),
               QStringLiteral("<html>Your order number"));
    } else if (labId == kLabRequiringEmail || labId == kLabWithStudioOrderNumber) {
        // Uses the same key as the required order number, but without a star: checkPageOne insists
        // on the value just for labs where getShowOrderIDField is true.
        addRow(QStringLiteral("Studio Order # :"),
               addField(kOrderIdKey, m_mapUserSelections.value(kOrderIdKey)));
    } else if (m_lab->getRequireAccountPassword()) {
        // Not a table entry: the password goes to the lab's own settings when Next passes.
        m_passwordField = new QLineEdit(m_lab->getPhotographerLabPW());
        m_passwordField->setEchoMode(QLineEdit::Password);
        addRow(QStringLiteral("Acct. Password* :"), m_passwordField);
    } else {
        addRow(
            QStringLiteral("Studio's Contact :"),
            addField(kContactKey, m_mapUserSelections.value(kContactKey)),
            QStringLiteral("<html>Name of the person the lab should contact <p>if there are any questions"));
    }
    addRow(QStringLiteral("Phone Number :"), addField(kPhoneKey, m_mapUserSelections.value(kPhoneKey)));
    addRow(labId == kLabRequiringEmail ? QStringLiteral("eMail Address* :")
                                       : QStringLiteral("eMail Address :"),
           addField(kEmailKey, m_mapUserSelections.value(kEmailKey)));

    m_notesArea = new QPlainTextEdit(m_mapUserSelections.value(kNotesKey));
    m_notesArea->setObjectName(kNotesKey);
    m_notesArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control instead of putting a tab character into the notes.
    m_notesArea->setTabChangesFocus(true);
    // Room for four lines of text plus 12 pixels: with a line spacing of 16 that makes 4 * 16 + 12
    // = 76.
    m_notesArea->setFixedHeight(4 * m_notesArea->fontMetrics().lineSpacing() + 12);
    m_notesArea->setEnabled(!m_main.lab->labIsPartners());
    // This signal carries no text, unlike that of a line edit, so the whole note is read back at
    // each change.
    connect(m_notesArea, &QPlainTextEdit::textChanged, this, [this] {
        updateText(kNotesKey, m_notesArea->toPlainText());
    });
    auto *notesCaption = new QLabel(QStringLiteral("Notes To Lab :"));
    rows->addWidget(notesCaption, QStringLiteral("1,%1,l,t").arg(row));
    rows->addWidget(m_notesArea, QStringLiteral("3,%1,f,t").arg(row));

    layout->addWidget(box, 1);
    layout->addWidget(new QLabel(QStringLiteral("* Denotes required fields.")));
    layout->addWidget(buildNav(false, QStringLiteral("Next >"), QStringLiteral("next")));
    return page;
}

QWidget *CreateOrder::buildNav(bool backEnabled, const QString &forwardText, const QString &forwardCommand)
{
    auto *nav = new QWidget;
    auto *row = new QHBoxLayout(nav);
    row->setContentsMargins(0, 0, 0, 0);
    auto addButton = [this, row](const QString &text, const QString &command) {
        auto *button = new QPushButton(text);
        button->setObjectName(command);
        // QDialog lets a focused auto-default button take the Return key. Turning that off leaves
        // the choice to showPage, which makes the forward button the default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
        row->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("Cancel"), QStringLiteral("cancel"));
    row->addStretch(1);
    // On page one Back is disabled rather than left out, so the row looks the same on both pages.
    addButton(QStringLiteral("< Back"), QStringLiteral("back"))->setEnabled(backEnabled);
    addButton(forwardText, forwardCommand);
    return nav;
}

// Stores one edited value. Keys with a preference go both to StudioPreferences and to the map,
// notes and order ID to the map alone, and any other key is ignored.
void CreateOrder::updateText(const QString &key, const QString &text)
{
    using Setter = void (*)(const QString &);
    static const QMap<QString, Setter> settings{
        {kStudioNameKey, &StudioPreferences::setUserStudioName},
        {kAccountNumberKey, &StudioPreferences::setUserAccountNumber},
        {kContactKey, &StudioPreferences::setUserStudioContactName},
        {kPhoneKey, &StudioPreferences::setUserPhoneNumber},
        {kEmailKey, &StudioPreferences::setUserEmail},
    };
    // For a key without an entry, value() returns a null function pointer, and control falls
    // through to the keys that live in the map alone.
    if (const Setter setter = settings.value(key)) {
        // Runs at each change of the text, so the preference follows the typing and does not wait
        // for Next.
        setter(text);
        m_mapUserSelections.insert(key, text);
    } else if (key == kNotesKey || key == kOrderIdKey) {
        m_mapUserSelections.insert(key, text);
    }
}

// Decides whether page one may be left. Apart from the password, the values come from
// m_mapUserSelections, which updateText keeps current, and not from the fields.
bool CreateOrder::checkPageOne()
{
    struct Check
    {
        bool failed;
        const char *message;
        const char *title;
    };
    // A lab that shows another field in the password's row never shows the password field; asking
    // for a password there would refuse every order.
    const bool needsPassword = m_lab->getRequireAccountPassword() && m_passwordField;
    const QString password = m_passwordField ? m_passwordField->text() : QString();
    // All conditions are worked out here, and the loop below then reports the first that failed.
    // The order of the entries is thus the order in which the user is asked: with both studio name
    // and account number empty, just the studio name message appears.
    const Check checks[] = {
        {m_mapUserSelections.value(kStudioNameKey).isEmpty(),
         "Please provide the Studio Name.",
         "Studio Name"},
        {m_mapUserSelections.value(kOrderIdKey).isEmpty() && m_lab->getShowOrderIDField(),
         "Please enter an Order Number.",
         "Order Number"},
        {m_mapUserSelections.value(kAccountNumberKey).isEmpty() && m_lab->getRequireAccountNumber(),
         "Please enter your Account Number.",
         "Account Number"},
        {m_mapUserSelections.value(kEmailKey).isEmpty() && m_lab->getLabID() == kLabRequiringEmail,
         "Please enter your eMail Address.",
         "eMail Address"},
        {needsPassword && password.isEmpty(),
         "<html>Please enter your Lab Account Password.<p>If you don't know what your password is, please "
         "<p>contact your lab.",
         "Acct. Password"},
    };
    for (const Check &check : checks) {
        if (check.failed) {
            UiUtils::showMessageLater(this,
                                      QString::fromUtf8(check.message),
                                      QString::fromUtf8(check.title),
                                      UserDialogs::WARNING_MESSAGE);
            return false;
        }
    }
    // Reached when every check has passed, so a refused page leaves the lab's stored password as
    // it was.
    if (needsPassword) {
        m_lab->setPhotographerLabPW(password);
        m_lab->savePhotographerLabPrefs();
    }
    return true;
}

QWidget *CreateOrder::buildPageTwo()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    addOrderHeader(layout, QStringLiteral("Step 2 of 2: Lab Options & Order Method</font></html>"));

    auto *options = new QGroupBox(QStringLiteral("Lab Order Options"));
    auto *optionsLayout = new QVBoxLayout(options);
    // Page two shows one of two things: the panel for order-level services, if the lab permits it
    // and buildOrderLevelServicesPanel returns one, or a plain summary of the chosen services.
    // With the panel, m_summaryRows is not set, and setupOrderSerivcesToolBar tests for that.
    if (m_lab->getAllowPrintLevelServices() && m_lab->getShowOrderServicesInternal())
        m_orderLevelPanel = buildOrderLevelServicesPanel();
    if (m_orderLevelPanel) {
        optionsLayout->addWidget(m_orderLevelPanel, 1);
    } else {
        m_servicesSummary = new QWidget;
        m_summaryRows = new QVBoxLayout(m_servicesSummary);
        // A first line to show until setupOrderSerivcesToolBar replaces the contents of this
        // layout.
        m_summaryRows->addWidget(new QLabel(QStringLiteral("No services selected.")));
        m_summaryRows->addStretch(1);
        auto *scroll = new QScrollArea;
        // Lets the scroll area resize the summary widget to fit; without it the widget would keep
        // its size as lines are added.
        scroll->setWidgetResizable(true);
        scroll->setWidget(m_servicesSummary);
        optionsLayout->addWidget(scroll, 1);
    }
    auto *buttons = new QHBoxLayout;
    auto addCommand = [this, buttons](const QString &text, const QString &command) {
        auto *button = new QPushButton(text);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
        buttons->addWidget(button);
    };
    addCommand(QStringLiteral("Add Order Services"), QStringLiteral("finishingservices"));
    if (m_lab->getAllowDropShipping())
        addCommand(QStringLiteral("Drop Ship Order"), QStringLiteral("dropship"));
    optionsLayout->addLayout(buttons);
    layout->addWidget(options, 1);

    auto *transmit = new QGroupBox(QStringLiteral("Transmit Order Method"));
    auto *transmitLayout = new QVBoxLayout(transmit);
    auto *upload = new QRadioButton(QStringLiteral("Upload through the Internet."));
    auto *media = new QRadioButton(QStringLiteral("Output compressed order file(s) (to put on CD)."));
    media->setToolTip(
        QStringLiteral("<html>This option will output a compressed order file that <p>you can put "
                       "on a CD (or other storage device) to bring to your lab"));
    auto *group = new QButtonGroup(transmit);
    group->addButton(upload);
    group->addButton(media);
    // The initial choice is set before the toggled handler is connected further down, so it does
    // not run the handler; the size field gets its matching state by hand.
    upload->setChecked(m_upload);
    media->setChecked(!m_upload);
    transmitLayout->addWidget(upload);
    transmitLayout->addWidget(media);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("       Make order files no bigger than: ")));
    m_partSizeField = new QLineEdit(QStringLiteral("700"));
    m_partSizeField->setToolTip(QStringLiteral(
        "<html>The size of the media (storage device), you are going to put the order file on. "
        "<p>We will create multiple order files if the size of the order will not fit on the "
        "<p>size of the media you specify."));
    // The part size matters just for output to media, so the field starts disabled when m_upload
    // is true.
    m_partSizeField->setEnabled(!m_upload);
    m_partSizeField->setMaximumWidth(60);
    sizeRow->addWidget(m_partSizeField);
    sizeRow->addWidget(new QLabel(QStringLiteral("MB")));
    sizeRow->addStretch(1);
    transmitLayout->addLayout(sizeRow);
    // Listening to one button is enough: the two exclude each other, so choosing the media option
    // unchecks this one and arrives here as chosen == false, which enables the size field.
    connect(upload, &QRadioButton::toggled, this, [this](bool chosen) {
        m_upload = chosen;
        m_partSizeField->setEnabled(!chosen);
    });
    layout->addWidget(transmit);

    layout->addWidget(buildNav(true, QStringLiteral("Finish"), QStringLiteral("finish")));
    return page;
}

// The list passed in is not used. The summary is rebuilt from getSelectedOrderServices, so the
// call serves as a notice that the selection has changed.
void CreateOrder::setOrderServices(const std::vector<std::shared_ptr<DisplayableService>> &)
{
    setupOrderSerivcesToolBar();
}

void CreateOrder::dropShipChanged()
{
    setupOrderSerivcesToolBar();
}

// Empties the summary and fills it again from the current selection and the drop-ship state, so
// callers need not say what has changed.
void CreateOrder::setupOrderSerivcesToolBar()
{
    // Nothing is done while m_servicesBuilt is false, or while there is no summary to fill because
    // page two is not built yet or shows the order-level panel instead.
    if (!m_servicesBuilt || !m_summaryRows)
        return;
    // takeAt hands the item over without deleting it or its widget, so both are deleted here.
    // Spacing and stretch items have no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_summaryRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto addLine = [this](const QString &text) {
        auto *line = new QLabel(text);
        line->setFixedHeight(15);
        m_summaryRows->addWidget(line);
    };
    const std::vector<OrderData::SelectedService> services = getSelectedOrderServices();
    for (const OrderData::SelectedService &selected : services)
        addLine(selected.service->getDescription());
    if (services.empty())
        addLine(QStringLiteral("No finishing services selected."));
    // Drop shipping is a state of the order data, not one of the selected services, so it gets a
    // line of its own, even below "No finishing services selected."
    if (m_orderData->getDropShip()) {
        m_summaryRows->addSpacing(5);
        addLine(QStringLiteral("Drop ship this order."));
    }
    // The loop above took the old stretch away as well; a new one keeps the lines at the top.
    m_summaryRows->addStretch(1);
    m_servicesSummary->updateGeometry();
    m_servicesSummary->update();
}

// The queued call runs when control is back in the event loop, after the constructor's remaining
// steps. As the wizard is its context object, Qt drops the call if the wizard is destroyed first.
void CreateOrder::setupServicesDisplay()
{
    // The services dialogs are widgets, so they are built on the GUI thread right after the wizard
    // shows instead of on a thread of their own.
    QMetaObject::invokeMethod(
        this, [this] { buildServicesDisplays(); }, Qt::QueuedConnection);
}

void CreateOrder::showServicesDisplay()
{
    // The button may be pressed before the queued call from setupServicesDisplay has run, so the
    // displays are asked for here too. buildServicesDisplays is thus reached by two routes and has
    // to tolerate a repeated call.
    buildServicesDisplays();
    showOrderServicesDisplay();
}

} // namespace orvella
