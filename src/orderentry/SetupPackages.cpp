// The package set-up dialog: its layout, the chooser, the quantity fields and adding and deleting
// packages. The save task is in SetupPackages_save.cpp.

#include "orderentry/SetupPackages.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/MessageParent.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/SetupDialogWindow.h"
#include "project/ImageProject.h"
#include "widgets/LightSurface.h"
#include "widgets/WholeRowScrollArea.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace orvella {

namespace {

constexpr char kSetupPackagesTitle[] = "Setup Packages";
// The heading and every size take this height, a field and its margins.
constexpr int kPackageRowHeight = 22;

// A quantity field shows a size the package holds on yellow, any other on white.
void setupPackagesShowQuantity(QLineEdit *field, int quantity)
{
    field->setText(QString::number(quantity));
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, quantity > 0 ? QColor(Qt::yellow) : QColor(Qt::white));
    // The text colour is set along with the background, since a dark theme's light text would be
    // hard to read on white or yellow.
    colours.setColor(QPalette::Text, Qt::black);
    field->setPalette(colours);
}

} // namespace

// init must come first: buildDisplay makes one quantity field per entry of m_sizes and one chooser
// entry per package. Without a project or a lab the lists stay empty and the dialog is still
// built.
SetupPackages::SetupPackages(Roles mainWindow)
    : m_mainWindow(mainWindow)
{
    Q_ASSERT(UiUtils::isGuiThread());
    init();
    buildDisplay();
}

SetupPackages::~SetupPackages()
{
    // The window's callbacks capture this object, so the window must not outlive it. Deleting it
    // also deletes the fields and the chooser, which are its children; a null pointer is harmless
    // here.
    delete m_dialog.data();
}

void SetupPackages::init()
{
    m_project = AppState::getProject();
    m_lab = m_project ? m_project->getLab() : nullptr;
    if (m_lab) {
        for (const std::shared_ptr<ImageSize> &size : m_lab->getAvailableSizes()) {
            // A package is itself an ImageSize and can appear among the lab's sizes, but the table
            // lists only plain sizes. With sizes A, package P and B, the list becomes A, B and,
            // once reversed, B, A. m_fields later follows this order by index, so m_sizes must not
            // change after the table is built.
            if (!std::dynamic_pointer_cast<Package>(size))
                m_sizes.push_back(size);
        }
        std::reverse(m_sizes.begin(), m_sizes.end());
    }
    if (m_project)
        m_packages = m_project->getPackages();
}

void SetupPackages::buildDisplay()
{
    auto *window = new SetupDialogWindow(
        windowForMessages(m_mainWindow.messages),
        QString::fromLatin1(kSetupPackagesTitle),
        [this] { windowClosing(); },
        [this](QLineEdit *field, bool gained, Qt::FocusReason reason) {
            if (gained)
                focusGained(field);
            else
                focusLost(field, reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
        });
    // Without a package the quantity fields take nothing: a press on one says what comes first.
    window->setFieldPressed([this](QLineEdit *) {
        if (!m_currentPackage)
            UiUtils::showMessageLater(m_dialog,
                                      QStringLiteral("<html>There is no package yet to hold this quantity. "
                                                     "<p>Please add a package first with the + button, "
                                                     "<p>then enter how many prints of each size it holds."),
                                      QStringLiteral("Add a Package First"),
                                      UserDialogs::INFORMATION_MESSAGE);
    });
    // Set before the contents are built, because the widgets below take m_dialog as their parent
    // and initializeTable installs it as the fields' event filter.
    m_dialog = window;
    const auto action = [this](const QString &command) { actionPerformed(command); };

    // Cells read column, row and, for a span, last column and last row. The heading is in row 0,
    // the chooser in row 2, the sizes box in rows 4 to 7 and the save button in row 8. The sizes
    // box so gets 0.35 + 0.09 + 0.10 + 0.09 = 0.63 of the height, and all nine rows add up to 1.
    auto *grid = new TableLayout({50, 200, 50}, {0.10, 0.05, 0.07, 0.05, 0.35, 0.09, 0.10, 0.09, 0.10}, m_dialog);
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Packages"), m_dialog),
                    QStringLiteral("0,0,2,0"));

    auto *buttonRow = new QWidget(m_dialog);
    auto *buttons = new TableLayout({0.02, 0.64, 0.05, 0.12, 0.02, 0.12, 0.02}, {TableLayout::FILL}, buttonRow);
    m_chooser = new QComboBox(buttonRow);
    m_chooser->setObjectName(QStringLiteral("selectpackage"));
    m_chooser->setPalette(LightSurface::palette());
    m_chooser->setPlaceholderText(QStringLiteral("No packages yet: add one with +"));
    for (const std::shared_ptr<Package> &package : m_packages)
        m_chooser->addItem(package->getDescription());
    // Connected after the chooser is filled, so filling it triggers no selection. Later code that
    // changes the chooser itself sets m_choosing, which leaves this handler to the user's own
    // choices.
    QObject::connect(m_chooser, &QComboBox::currentIndexChanged, m_dialog, [this] {
        if (!m_choosing)
            actionPerformed(QStringLiteral("selectpackage"));
    });
    buttons->addWidget(m_chooser, QStringLiteral("1,0"));
    window->addPlusMinusButtons(buttonRow,
                                buttons,
                                QStringLiteral("addpackage"),
                                QStringLiteral("3,0"),
                                QStringLiteral("delpackage"),
                                QStringLiteral("5,0"),
                                action);
    grid->addWidget(buttonRow, QStringLiteral("1,2"));

    auto *sizes = new QGroupBox(QStringLiteral(" Sizes "), m_dialog);
    auto *sizesGrid = new TableLayout({0.02, 0.96, 0.02}, {0.02, 0.96, 0.02}, sizes);
    auto *pane = new WholeRowScrollArea(kPackageRowHeight, 0, sizes);
    pane->setWidgetResizable(true);
    pane->setWidget(initializeTable());
    sizesGrid->addWidget(pane, QStringLiteral("1,1"));
    grid->addWidget(sizes, QStringLiteral("1,4,1,7"));

    grid->addWidget(window->newSaveAndCloseButton(m_dialog, action), QStringLiteral("1,8"));

    m_chooser->setCurrentIndex(m_chooser->count() > 0 ? 0 : -1);
    // Called outright because setCurrentIndex signals only a change: if the index already has the
    // wanted value, nothing else would load the package or clear the fields.
    selectPackage();
    // initializeTable leaves the fields locked, and selecting a package fills them without
    // unlocking them, so the first package has to open them here.
    if (m_currentPackage)
        enableTextFields();
    window->placeOverOwner(WIDTH, HEIGHT);
}

QWidget *SetupPackages::initializeTable()
{
    auto *table = new QWidget;
    LightSurface::apply(table);
    QList<double> rows;
    // The condition is <= to make room for the heading: three sizes give rows 0 to 3 of equal
    // height. The filler row after them takes the spare height, so that the size rows are not
    // stretched.
    for (std::size_t row = 0; row <= m_sizes.size(); ++row)
        rows << kPackageRowHeight;
    rows << TableLayout::FILL;
    auto *grid = new TableLayout({0.45, 0.45}, rows, table);
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Size"), table), QStringLiteral("0,0"));
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Quantity"), table), QStringLiteral("1,0"));
    for (std::size_t index = 0; index < m_sizes.size(); ++index) {
        const int row = int(index) + 1;
        // A label with a buddy reads an ampersand as a shortcut mark, so one in a size's
        // description has to be escaped to be shown.
        auto *name = new QLabel(escapeMnemonics(m_sizes[index]->getDescription()), table);
        auto *field = new QLineEdit(QStringLiteral("0"), table);
        name->setBuddy(field);
        field->setObjectName(m_sizes[index]->getDescription());
        // Three columns of text, as the field is meant to hold.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 3 + 12);
        // Locked until enableTextFields runs, since a quantity can be stored only in a current
        // package. The event filter still sees presses on a locked field, which is how the hint
        // about adding a package first can appear.
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->installEventFilter(m_dialog);
        grid->addWidget(name, QStringLiteral("0,%1").arg(row));
        grid->addWidget(field, QStringLiteral("1,%1,l,c").arg(row));
        // Appended in step with m_sizes, so m_fields[i] holds the quantity of m_sizes[i];
        // updateQuantities and focusLost rely on this.
        m_fields << field;
    }
    return table;
}

void SetupPackages::setVisible(bool visible)
{
    SetupDialogWindow::setShown(m_dialog, visible);
}

void SetupPackages::actionPerformed(const QString &command)
{
    // The chooser and the buttons all arrive here by command string, and an unknown command does
    // nothing. The strings must match those given to the widgets in buildDisplay.
    if (command == QLatin1String("selectpackage"))
        selectPackage();
    else if (command == QLatin1String("addpackage"))
        addPackage();
    else if (command == QLatin1String("delpackage"))
        removePackage();
    else if (command == QLatin1String(SetupDialogWindow::CTagSaveAndClose))
        saveAndClose();
}

void SetupPackages::selectPackage()
{
    // The package is found by its exact description rather than by the chooser's index, and the
    // first match wins. With nothing chosen the current text is empty, so normally no package
    // matches, and updateQuantities then clears and locks the fields.
    const QString chosen = m_chooser->currentText();
    m_currentPackage = nullptr;
    for (const std::shared_ptr<Package> &package : m_packages) {
        if (package->getDescription() == chosen) {
            m_currentPackage = package;
            break;
        }
    }
    updateQuantities();
}

void SetupPackages::updateQuantities()
{
    if (!m_currentPackage) {
        disableTextFields();
        return;
    }
    for (int row = 0; row < m_fields.size(); ++row) {
        const QString description = m_sizes[std::size_t(row)]->getDescription();
        int quantity = 0;
        // Sizes are compared by description, so a package's contents match even when they hold a
        // different object for the same size. A size that the package lacks keeps the 0 set above
        // and is shown on white.
        for (const auto &[size, count] : m_currentPackage->getContents()) {
            if (size && size->getDescription() == description) {
                quantity = count;
                break;
            }
        }
        setupPackagesShowQuantity(m_fields[row], quantity);
    }
}

void SetupPackages::enableTextFields()
{
    // Both settings are needed: read-only alone would still let the field take the focus, and the
    // focus policy alone would not make it editable.
    for (QLineEdit *field : std::as_const(m_fields)) {
        field->setReadOnly(false);
        field->setFocusPolicy(Qt::StrongFocus);
    }
}

void SetupPackages::disableTextFields()
{
    for (QLineEdit *field : std::as_const(m_fields)) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        // Changing the focus policy does not take the focus away from a field that has it.
        // Clearing it sends a focus loss through the window to focusLost, so m_currentPackage must
        // already be null here, or the field's text would be checked and stored.
        if (field->hasFocus())
            field->clearFocus();
        setupPackagesShowQuantity(field, 0);
    }
}

bool SetupPackages::packageExists(const QString &description) const
{
    return std::any_of(m_packages.begin(), m_packages.end(), [&description](const auto &package) {
        // Case is ignored here, although packages are looked up by exact description elsewhere:
        // once "Basic" exists, "basic" is refused as a new name.
        return package->getDescription().compare(description, Qt::CaseInsensitive) == 0;
    });
}

bool SetupPackages::orderContainsPackage(const QString &description) const
{
    // The answer only decides whether removePackage adds its note about existing orders. Lines
    // with a total of 0 do not count, and without a project there are no orders to look at.
    if (!m_project)
        return false;
    // Package lines stay whole: a total under the package's own name is what counts.
    for (const Order *order : m_project->getAllOrders()) {
        for (const auto &[size, total] : order->getSizeTotals(false)) {
            if (total > 0 && size && size->getDescription() == description)
                return true;
        }
    }
    return false;
}

void SetupPackages::focusGained(QLineEdit *field)
{
    field->selectAll();
}

void SetupPackages::focusLost(QLineEdit *field, bool temporary)
{
    // The save task writes every package on its thread; the field loses focus to its please-wait
    // dialog then, and a second write here would rebuild the lab's size maps under the task.
    if (m_saving)
        return;
    const int row = m_fields.indexOf(field);
    // The text is taken over only on a lasting focus loss, from a field of the table and with a
    // package to store it in. An unknown field has row -1, which would be no valid index into
    // m_sizes.
    if (!temporary && row >= 0 && m_currentPackage) {
        const std::optional<int> typed = NumberText::toInt(field->text(), NumberText::Whole::DigitsOnly);
        if (!typed || *typed < 0) {
            // Asked for behind the focus change that is under way, which would otherwise win.
            const QPointer<QLineEdit> back(field);
            UiUtils::invokeLater([back] {
                if (back) {
                    back->setFocus();
                    back->selectAll();
                }
            });
            UiUtils::showMessageAndWait(m_dialog,
                                        QStringLiteral("Please enter a valid quantity"),
                                        QStringLiteral("Message"),
                                        UserDialogs::INFORMATION_MESSAGE);
        } else {
            const std::shared_ptr<ImageSize> &size = m_sizes[std::size_t(row)];
            // The accepted quantity may differ from the typed one, so the returned value is both
            // stored and shown, which also updates the field's colour.
            const int quantity = ImageOrderQuickDisplay::validateOrderMuliple(size, *typed, field);
            m_currentPackage->addImageSize(size, quantity);
            setupPackagesShowQuantity(field, quantity);
        }
    }
    // Reached after temporary losses and refused text too; in those cases the package still holds
    // its last accepted quantity, not the text in the field.
    savePackages();
}

void SetupPackages::addPackage()
{
    const auto refusal = [this](const QString &typed) {
        // A name of blanks only is refused, while the length limit counts the text as typed,
        // surrounding spaces included. The duplicate check comes last, and an empty result means
        // that the name is accepted.
        if (typed.trimmed().isEmpty() || typed.size() > MAX_DESCRIPTION_LENGTH)
            return QStringLiteral("Description must be between %1 and %2 characters long")
                .arg(MIN_DESCRIPTION_LENGTH)
                .arg(MAX_DESCRIPTION_LENGTH);
        return packageExists(typed) ? QStringLiteral("A package with that description already exists.")
                                    : QString();
    };
    const std::optional<UserDialogs::Answer> named = askForName(
        Question::forName(m_dialog,
                          QStringLiteral("Set Package Description"),
                          QStringLiteral("<html>Please enter a description for the new package       ")),
        NameCheck(refusal).toldIn(QStringLiteral("Message")));
    if (!named)
        return;
    const QString description = named->text;
    // Needed for the first package, as the fields are locked while there is none. The project
    // receives the extended list at once, without waiting for "Save & Close".
    enableTextFields();
    auto package = std::make_shared<Package>(description, m_lab ? m_lab->getLabID() : QString());
    m_packages.push_back(package);
    if (m_project)
        m_project->setPackages(m_packages);
    m_currentPackage = package;
    // Adding and choosing the entry would otherwise run selectPackage through the chooser's
    // signal. The new package is already current, and its entry is the last one: index 2 when
    // there were two before. The flag must be cleared again, or the user's later choices would be
    // ignored.
    m_choosing = true;
    m_chooser->addItem(description);
    m_chooser->setCurrentIndex(m_chooser->count() - 1);
    m_choosing = false;
    updateQuantities();
}

void SetupPackages::removePackage()
{
    if (m_chooser->currentIndex() < 0 || !m_currentPackage) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("Please select a package to remove"),
                                  QStringLiteral("Select Package"),
                                  UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    // Taken as a copy, because the name is still needed in the loop below while packages are being
    // erased.
    const QString description = m_currentPackage->getDescription();
    QString text = QStringLiteral("Are you sure you want to delete package ") + description + QLatin1Char('?');
    if (orderContainsPackage(description))
        text += QStringLiteral("\n\nNOTE: There are one or more orders for this package")
                + QStringLiteral("\nthat will be removed if you choose to delete this package.");
    const IoResult<UserDialogs::Answer> answer
        = Question(m_dialog, QStringLiteral("Delete Package?"), text)
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Delete")})
              .defaultButton(0)
              .ask();
    // Button 0 is "Cancel" and also the default, so only an explicit "Delete", option 1, goes on.
    // A question that fails or is answered any other way changes nothing.
    if (!answer || answer->option != 1)
        return;

    // Every package with this exact description goes, not only the current one. erase returns the
    // next element, so the iterator is advanced by hand only past packages that are kept.
    for (auto package = m_packages.begin(); package != m_packages.end();) {
        if ((*package)->getDescription() != description) {
            ++package;
            continue;
        }
        // m_removed keeps the package alive after the list drops it. A file that cannot be deleted
        // is only logged, and the package still leaves the list and the project.
        m_removed.push_back(*package);
        if (!(*package)->deletePackage())
            Console::log(QStringLiteral(" COULD NOT DELETE THE PACKAGE FILE ") + (*package)->getPackageFile());
        package = m_packages.erase(package);
    }
    if (m_project)
        m_project->setPackages(m_packages);
    // Removing an entry moves the chooser's current index, which would start a selection halfway
    // through. With the signal muted, index 0 is set and selectPackage then loads that package
    // once; the fields are already unlocked.
    m_choosing = true;
    if (m_chooser->count() > 1) {
        m_chooser->removeItem(m_chooser->currentIndex());
        m_chooser->setCurrentIndex(0);
        m_choosing = false;
        selectPackage();
        return;
    }
    m_chooser->clear();
    m_choosing = false;
    // Cleared before the fields are locked, because disableTextFields may set off focusLost, which
    // must find no package to write to.
    m_currentPackage = nullptr;
    disableTextFields();
}

} // namespace orvella
