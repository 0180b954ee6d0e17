// The Invoicing tab's tool bar: switching and adding orders, the wizard and the summary print.

#include "orderentry/InvoiceMain.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/AlbumWork.h"
#include "framework/EditorOrdering.h"
#include "framework/MessageParent.h"
#include "order/Order.h"
#include "orderentry/CreateOrder.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/PrintInvoice.h"

#include <QComboBox>

namespace orvella {

namespace {

const QString kSwitchOrderQuestion = QStringLiteral(
    "<html>To avoid confusion, the orders for an album can only be <p>associated with one Orvel's order. "
    "For this reason you <p>must close the open album before switching to a new order. <p>Press cancel to "
    "stop this operation, or Close Album to <p>close your current album and switch to the selected order.");
const QString kAddOrderQuestion = QStringLiteral(
    "<html>To avoid confusion, the orders for an album can only be <p>associated with one Orvel's order. "
    "For this reason, you <p>must close the open album before adding a new order. <p>Press cancel to "
    "stop this operation or Close Album to <p>close your current album and create a new order.");

void updateEditorCropSets(const std::shared_ptr<EditorOrdering> &ordering)
{
    if (ordering)
        ordering->refreshEditorCropSets();
}

// The Edit/Order panel takes the project's current order and refills its fields.
void editorTakesCurrentOrder(const std::shared_ptr<EditorOrdering> &ordering, ImageProject &project)
{
    // Reads the current order from the project, so callers must set it there first; called before
    // the switch, the panel would take the old order.
    if (ordering)
        ordering->editorTakesOrder(project.getCurrentOrder());
}

} // namespace

// Waits for the answer to a two-button warning whose first button, option 0, is Cancel and whose
// second, option 1, is the default. Cancel returns false with the album left open; Close Album
// closes it here, so a caller given true can change the order at once.
bool InvoiceMain::closeAlbumToContinue(const QString &question)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(windowForMessages(m_mainWindow.messages), QStringLiteral("Close Album?"), question)
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Close Album")})
              .defaultButton(1)
              .ask();
    if (answer.ok() && answer.value().option == 0)
        return false;
    if (m_mainWindow.albums)
        m_mainWindow.albums->closeOpenAlbum();
    return true;
}

// Switches at once when no album is open, otherwise only after the user agrees to close it. Orders
// are numbered from 1 and the chooser's entries from 0, so order 3 is entry 2. An index that is
// already the current order's returns early, so setting the chooser back after a cancel starts no
// second switch.
void InvoiceMain::orderChosen(int index)
{
    ImageProject *project = AppState::getProject();
    if (!project || index == project->getCurrentOrderNumber() - 1)
        return;
    QPointer<InvoiceMain> panel(this);
    // May run from the queued call below, so it looks up the panel, the project and the orders
    // anew and checks the index against the list as it is then, rather than keep pointers that
    // could be stale.
    auto switchOrder = [panel, index] {
        ImageProject *open = AppState::getProject();
        if (!panel || !open)
            return;
        const std::vector<Order *> orders = open->getAllOrders();
        if (index < 0 || std::size_t(index) >= orders.size())
            return;
        panel->openOrder(orders[std::size_t(index)]);
        updateEditorCropSets(panel->m_mainWindow.ordering);
    };
    if (!m_mainWindow.albums || !m_mainWindow.albums->albumIsOpen()) {
        switchOrder();
        return;
    }
    UiUtils::invokeLater([panel, switchOrder] {
        if (!panel)
            return;
        if (panel->closeAlbumToContinue(kSwitchOrderQuestion)) {
            switchOrder();
        } else if (panel->m_chooser) {
            // After Cancel the chooser still shows the order the user picked; this puts it back on
            // the one that is still current.
            if (ImageProject *open = AppState::getProject())
                panel->m_chooser->setCurrentIndex(open->getCurrentOrderNumber() - 1);
        }
    });
}

// The project's current order changes first, since the Edit/Order panel and the rebuild both work
// from it, and the project is saved last, with the new choice made. A null order or no open
// project changes nothing.
void InvoiceMain::openOrder(Order *order)
{
    ImageProject *project = AppState::getProject();
    if (!project || !order)
        return;
    windowForMessages(m_mainWindow.messages)->setCursor(Qt::WaitCursor);
    project->setCurrentOrder(order);
    editorTakesCurrentOrder(m_mainWindow.ordering, *project);
    setPane();
    project->saveProject();
    windowForMessages(m_mainWindow.messages)->unsetCursor();
}

void InvoiceMain::addOrderPressed()
{
    if (!m_mainWindow.albums || !m_mainWindow.albums->albumIsOpen()) {
        addOrder();
        // Runs even when the name question was cancelled, as addOrder does not report whether an
        // order was made.
        updateEditorCropSets(m_mainWindow.ordering);
        return;
    }
    QPointer<InvoiceMain> panel(this);
    UiUtils::invokeLater([panel] {
        if (panel && panel->closeAlbumToContinue(kAddOrderQuestion)) {
            panel->addOrder();
            updateEditorCropSets(panel->m_mainWindow.ordering);
        }
    });
}

void InvoiceMain::addOrder()
{
    ImageProject *project = AppState::getProject();
    if (!project)
        return;
    const std::optional<UserDialogs::Answer> named
        = askForName(Question::forName(windowForMessages(m_mainWindow.messages),
                                       QStringLiteral("Order Name"),
                                       QStringLiteral("What would you like to name the new Order?")),
                     NameCheck([](const QString &name) {
                         return name.trimmed().isEmpty() ? QStringLiteral("") : QString();
                     }));
    if (!named)
        return;
    const QString name = named->text;
    // The project may have closed while the question was open.
    project = AppState::getProject();
    if (!project)
        return;
    windowForMessages(m_mainWindow.messages)->setCursor(Qt::WaitCursor);
    project->addOrder(name);
    project->setCurrentOrder(project->getCurrentOrder());
    editorTakesCurrentOrder(m_mainWindow.ordering, *project);
    setPane();
    // setPane makes the tool bar anew, so the chooser is read only now; it is null while no tool
    // bar is shown.
    if (m_chooser)
        m_chooser->setCurrentIndex(project->getCurrentOrderNumber() - 1);
    project->saveProject();
    windowForMessages(m_mainWindow.messages)->unsetCursor();
}

void InvoiceMain::showCreateOrder()
{
    CreateOrder::showLater({m_mainWindow.lab, m_mainWindow.messages});
}

void InvoiceMain::printOrderSummary()
{
    ImageProject *project = AppState::getProject();
    if (!project)
        return;
    auto *dialog = new PrintInvoice(m_mainWindow.messages, project);
    // open() returns at once and nothing here keeps the pointer, so the dialog has to delete
    // itself when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace orvella
