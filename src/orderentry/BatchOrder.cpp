/*
 * Runs the batch order dialog from its own constructor: it builds the panel, enters the dialog's
 * event loop and routes the buttons through actionPerformed. Generate reads the group, the two
 * sizes and the quantity once, hands them to validateOrder and, if that agrees, to generateOrder,
 * where one BatchOrderBooking takes the images in turn. Each size combo has a list beside it that
 * must keep the same order, because the chosen row number is the index into that list. The project
 * and its current order are not held but fetched from AppState in each step that needs them.
 */
#include "orderentry/BatchOrder.h"

#include "base/AppState.h"
#include "base/NumberText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/EditorOrdering.h"
#include "framework/MessageParent.h"
#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "order/BatchOrderBooking.h"
#include "order/BatchOrderCheck.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "widgets/OvComboBox.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace orvella {

namespace {

const QString kBatchFaqText = QStringLiteral(
    "<html><b>What does the Batch ordering tool do?</b><p>The Batch ordering tool automates the process of "
    "specifying a size <p>and quantity for a group of images. It does the same task as you stepping "
    "<p>through "
    "each image to place an order for it. <p><p><b>How will Batch ordering affect my other existing "
    "orders?</b><p>Your existing orders (for existing crop masks) will not be changed. The<p>Batch tool will "
    "create a Batch Mask (the same thing as a Crop Mask, <p>just with a different name), and will add or "
    "remove orders for this Mask.<p><p><b>What Crop Mask will the order be placed for?</b><p>The Batch tool "
    "only places orders using a Batch Mask. If a Batch Mask <p>does not already exist for an image, one will "
    "be automatically created <p>for you. The program automatically looks at the first Crop Mask in <p>your "
    "list, and best fits the new Batch Mask to the first Crop Mask's <p>dimensions. This new Batch Mask has "
    "the same functionality as a regular <p>Crop Mask, just with a different name for you to easily identify "
    "it. The <p>Batch  Mask will show up in your list of Crop and Album Masks.<p><p><b>Can I remove Batch "
    "orders once I create them?</b><p>Yes, you can remove orders by specifying a quantity of 0 in the "
    "<p>quantity field of the Batch tool. PLEASE NOTE: Removing orders <p>using the method just specified "
    "will only affect the orders for a Batch <p>Masks, and will not affect your other orders. If it turns "
    "out "
    "that the <p>quantity for a specific Batch Mask is zero, then that Batch Mask will <p>be automatically "
    "removed for you. You can also remove a batch order from<p>the Edit / Order screen by selecting the "
    "yellow/tan Batch thumbnail, and<p>setting its order size's quantity to 0.");

// A push button draws its caption as plain text, so the strong caption is a bold font.
QPushButton *boldButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

BatchOrder::BatchOrder(Roles mainWindow)
    : m_mainWindow(mainWindow)
{
    Q_ASSERT(UiUtils::isGuiThread());
    m_dialog = new QDialog(windowForMessages(mainWindow.messages));
    m_dialog->setWindowTitle(QStringLiteral("Batch Order"));
    m_dialog->setModal(true);
    m_dialog->setFixedSize(WIDTH, HEIGHT);
    auto *layout = new QHBoxLayout(m_dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildDisplay());
    // Without a main window there is nothing to centre on, and the dialog stays where Qt places
    // it.
    if (windowForMessages(mainWindow.messages))
        m_dialog->move(UiUtils::getLocationRelativeTo(
            m_dialog->size(), windowForMessages(mainWindow.messages)->frameGeometry()));
    // This has to come last. Clicks call back into this object while exec runs its event loop, so
    // the combos, the size lists and the quantity field must all be in place by now.
    m_dialog->exec();
}

BatchOrder::~BatchOrder()
{
    // If the parent window has already deleted the dialog, the QPointer is null and the delete
    // does nothing. The panel and its controls go with the dialog as its children.
    delete m_dialog.data();
}

QWidget *BatchOrder::buildDisplay()
{
    m_panel = new QWidget(m_dialog);
    // The even indexes are gaps and the odd ones hold content, apart from row 12, whose FILL takes
    // the spare height and pushes the buttons in row 13 to the bottom. Constraints name the column
    // first: "3,9" is column 3, row 9, and "1,5,3,5" spans columns 1 to 3 of row 5. Inserting a
    // row means renumbering the constraints below it.
    const QList<double> columns{10, TableLayout::PREFERRED, 10, TableLayout::FILL, 10};
    const QList<double> rows{10,
                             TableLayout::PREFERRED,
                             20,
                             TableLayout::PREFERRED,
                             20,
                             TableLayout::PREFERRED,
                             8,
                             TableLayout::PREFERRED,
                             5,
                             TableLayout::PREFERRED,
                             20,
                             TableLayout::PREFERRED,
                             TableLayout::FILL,
                             TableLayout::PREFERRED,
                             10};
    auto *grid = new TableLayout(columns, rows, m_panel);

    const int titleSize = SystemPlatform::isMac() ? 4 : 5;
    grid->addWidget(
        new QLabel(QStringLiteral("<html><font size=%1><b>Batch Ordering Tool").arg(titleSize), m_panel),
        QStringLiteral("1,1"));
    auto *faq = boldButton(QStringLiteral("Batch FAQ"), m_panel);
    faq->setToolTip(QStringLiteral("Batch FAQ"));
    // BatchOrder is no QObject, so the panel serves as the connection's context; the lambda that
    // captures this is disconnected when the panel is destroyed.
    QObject::connect(faq, &QPushButton::clicked, m_panel, [this] { actionPerformed(QLatin1String(FAQ)); });
    grid->addWidget(faq, QStringLiteral("3,1,r,c"));

    ImageProject *project = AppState::getProject();
    grid->addWidget(
        new QLabel(QStringLiteral("<html><strong>1) Select a group of images to order:</strong><html>"),
                   m_panel),
        QStringLiteral("1,3"));
    // With no project open an empty combo is made instead of none, because actionPerformed
    // dereferences m_groupCombo without a test.
    m_groupCombo = project ? ProjectGroupWidgets::createGroupCombo(*project, nullptr, m_panel)
                           : new OvComboBox(QList<OvComboBox::ItemPtr>(), m_panel);
    m_groupCombo->setObjectName(QStringLiteral("batchgroup"));
    grid->addWidget(m_groupCombo, QStringLiteral("3,3"));

    grid->addWidget(
        new QLabel(QStringLiteral("<html><strong>2) Select an order size:</strong><html>"), m_panel),
        QStringLiteral("1,5,3,5"));
    grid->addWidget(
        new QLabel(QStringLiteral("<html><em>Horizontal or Vertical crop mask:</em></html>"), m_panel),
        QStringLiteral("1,7,r,c"));
    m_rectangularCombo = getSizesCombo(false, m_rectangularSizes);
    m_rectangularCombo->setObjectName(QStringLiteral("rectangularsize"));
    grid->addWidget(m_rectangularCombo, QStringLiteral("3,7"));
    grid->addWidget(new QLabel(QStringLiteral("<html><em>Square crop mask:</em></html>"), m_panel),
                    QStringLiteral("1,9,r,c"));
    m_squareCombo = getSizesCombo(true, m_squareSizes);
    m_squareCombo->setObjectName(QStringLiteral("squaresize"));
    grid->addWidget(m_squareCombo, QStringLiteral("3,9"));

    grid->addWidget(
        new QLabel(QStringLiteral("<html><strong>3) Enter the quantity: </strong><html>"), m_panel),
        QStringLiteral("1,11"));
    m_quantityField = new QLineEdit(QStringLiteral("0"), m_panel);
    m_quantityField->setObjectName(QStringLiteral("batchquantity"));
    // No range is given, so negative numbers can be typed, as can unfinished input such as an
    // empty field or "-". enteredQuantity and validateOrder have to deal with both.
    m_quantityField->setValidator(new QIntValidator(m_quantityField));
    grid->addWidget(m_quantityField, QStringLiteral("3,11"));

    auto *buttons = new QWidget(m_panel);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto *generate = boldButton(QStringLiteral("Generate Batch order"), buttons);
    QObject::connect(
        generate, &QPushButton::clicked, m_panel, [this] { actionPerformed(QLatin1String(GENERATE)); });
    auto *close = new QPushButton(QStringLiteral("Close"), buttons);
    QObject::connect(
        close, &QPushButton::clicked, m_panel, [this] { actionPerformed(QLatin1String(CLOSE)); });
    row->addWidget(generate);
    row->addWidget(close);
    DialogDefaults::setMainAction(generate);
    grid->addWidget(buttons, QStringLiteral("1,13,3,13,c,c"));
    return m_panel;
}

// Fills the combo and the list in step, so that row i of the combo is sizes[i]; chosenSize depends
// on this. Adding, sorting or removing rows in one alone would order the wrong size. With no
// project, the list is left cleared and the combo empty.
QComboBox *BatchOrder::getSizesCombo(bool square, SizeList &sizes)
{
    auto *combo = new QComboBox(m_panel);
    // Beside its "Square crop mask:" or "Horizontal or Vertical crop mask:" caption.
    combo->setPlaceholderText(QStringLiteral("None at this lab"));
    sizes.clear();
    ImageProject *project = AppState::getProject();
    if (!project)
        return combo;
    const SizeList available = project->getAvailablePrintSizes(true);
    for (auto it = available.rbegin(); it != available.rend(); ++it) {
        // Each size lands in exactly one of the two combos. For a ratio of 1.0 the rectangular
        // pass compares true with false and skips it, while the square pass compares true with
        // true and keeps it; a ratio of 1.25 goes the other way. The comparison is exact, so 1.001
        // counts as rectangular.
        if (((*it)->getAspectRatio() == 1.0) != square)
            continue;
        sizes.push_back(*it);
        combo->addItem((*it)->getDescription());
    }
    // The first row is chosen explicitly, since a combo with placeholder text may stay at index -1
    // after items are added. An empty combo keeps -1, which shows the placeholder and makes
    // chosenSize return null.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    return combo;
}

std::shared_ptr<ImageSize> BatchOrder::chosenSize(const QComboBox *combo, const SizeList &sizes)
{
    // Index -1, for no selection, and an index past the end of the list both give null, which the
    // callers pass on as "no size of this shape".
    const int index = combo->currentIndex();
    return index >= 0 && index < int(sizes.size()) ? sizes[std::size_t(index)] : nullptr;
}

int BatchOrder::enteredQuantity() const
{
    // A blank field or a lone sign is no quantity.
    return NumberText::toInt(m_quantityField->text(), NumberText::Whole::BlanksAround).value_or(0);
}

// Dispatches the button commands; an unknown command is ignored.
void BatchOrder::actionPerformed(const QString &command)
{
    if (command == QLatin1String(FAQ)) {
        showFaq();
    } else if (command == QLatin1String(GENERATE)) {
        // The four values are read once and given to both steps. What is booked is therefore what
        // was checked, even though a confirmation question may run in between.
        ImageGroup *group = ProjectGroupWidgets::selectedGroup(*m_groupCombo);
        const std::shared_ptr<ImageSize> rectangular = chosenSize(m_rectangularCombo, m_rectangularSizes);
        const std::shared_ptr<ImageSize> square = chosenSize(m_squareCombo, m_squareSizes);
        const int quantity = enteredQuantity();
        if (validateOrder(group, rectangular, square, quantity))
            generateOrder(group, rectangular, square, quantity);
    } else if (command == QLatin1String(CLOSE)) {
        close();
    }
}

// Gathers the facts into BatchOrderCheck::Inputs and lets BatchOrderCheck::check judge them. The
// outcome is one of three: passed, refused with a warning, or a question the user has to answer
// with OK.
bool BatchOrder::validateOrder(ImageGroup *group,
                               const std::shared_ptr<ImageSize> &rectangular,
                               const std::shared_ptr<ImageSize> &square,
                               int quantity)
{
    // A null group is treated like an empty one, so both reach the check as hasImages == false.
    const ImageGroup::ImageList images = group ? group->getImageDataList() : ImageGroup::ImageList();
    BatchOrderCheck::Inputs inputs;
    inputs.hasImages = !images.empty();
    inputs.rectangular = rectangular.get();
    inputs.square = square.get();
    inputs.quantity = quantity;
    ImageProject *project = AppState::getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    // Whether batch lines exist is looked up just for a quantity of 0 or less, where the FAQ text
    // promises removal. The search stops at the first image with such a line; for 5 prints, say,
    // no image is examined and hasBatchLines keeps its initial value.
    if (quantity <= 0 && order) {
        inputs.hasBatchLines = std::any_of(images.begin(), images.end(), [&](const auto &image) {
            return image && BatchOrderBooking::hasBatchLine(*image, *order, {rectangular, square});
        });
    }
    const BatchOrderCheck::Result result = BatchOrderCheck::check(inputs);
    // Passed checks are not enough by themselves: without a current order generateOrder has
    // nothing to book into, so the answer is still false.
    if (result.passed())
        return order != nullptr;
    if (!result.isConfirmation()) {
        UiUtils::showMessageLater(m_dialog, result.text, result.title, UserDialogs::WARNING_MESSAGE);
        return false;
    }
    const IoResult<UserDialogs::Answer> answer = Question(m_dialog, result.title, result.text)
                                                     .kind(UserDialogs::WARNING_MESSAGE)
                                                     .options(UserDialogs::OK_CANCEL_OPTION)
                                                     .ask();
    // Option 0 is the first of the OK/Cancel pair. A question that failed, any other option or a
    // missing order all count as a refusal.
    return answer.ok() && answer.value().option == 0 && order;
}

// Books the quantity for the whole group. It relies on validateOrder having agreed first and tests
// for itself just the group and the order, returning silently if either is missing.
void BatchOrder::generateOrder(ImageGroup *group,
                               const std::shared_ptr<ImageSize> &rectangular,
                               const std::shared_ptr<ImageSize> &square,
                               int quantity)
{
    ImageProject *project = AppState::getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    if (!group || !order)
        return;
    m_dialog->setCursor(Qt::WaitCursor);
    // One booking object serves the whole loop, because it gathers the changed records and the
    // count of skipped images across all of them. Making one per image would lose both the single
    // save and the total.
    BatchOrderBooking booking(*project, *order, {rectangular, square}, quantity);
    for (const std::shared_ptr<ImageData> &image : group->getImageDataList())
        booking.book(image);
    // Called after the loop, so the records touched by all images are saved in one go, and before
    // the notice that the order has changed.
    booking.saveChangedRecords();
    // One notice for the whole batch: a showing Invoicing tab rebuilds once from it.
    project->orderChanged();
    // ordering is null when there is no main window; then no editor has crop sets to refresh.
    if (m_mainWindow.ordering)
        m_mainWindow.ordering->refreshEditorCropSets();
    m_dialog->unsetCursor();

    QString done = QStringLiteral("<html>Batch order complete!");
    // An image is skipped when no size was chosen for its crop type. With only a rectangular size
    // selected, for example, three square-cropped images are left out and reported as "3 images
    // were skipped".
    if (booking.skippedCount() > 0)
        done += QStringLiteral("<p>%1 images were skipped: no size was chosen for their crop type.")
                    .arg(booking.skippedCount());
    UiUtils::showMessageLater(m_dialog, done, QStringLiteral("Success!"), UserDialogs::INFORMATION_MESSAGE);
}

void BatchOrder::showFaq()
{
    UiUtils::showMessageLater(
        m_panel, kBatchFaqText, QStringLiteral("Answers to FAQ"), UserDialogs::PLAIN_MESSAGE);
}

void BatchOrder::close()
{
    if (m_mainWindow.ordering)
        m_mainWindow.ordering->resetEditorPrices();
    // accept ends the exec call in the constructor, so the constructor returns once this click
    // handler has finished.
    m_dialog->accept();
}

} // namespace orvella
