// The last page, the order summary with its text file, the drop-ship dialog, and the build with
// its hand-over to the upload. Its rows are built with the window's helpers in Proofing.cpp,
// which calls these pages: one window in two files.

#include "proofing/ui/Proofing.h"

#include "base/AppState.h"
#include "base/FileUtils.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "labupload/BuildOrderFile.h"
#include "labupload/UploadOrder.h"
#include "labupload/ui/OrderBuildWait.h"
#include "order/OrderData.h"
#include "partnerlab/BuildTarrowsOrderFile.h"
#include "partnerlab/TarrowsOrderData.h"
#include "partnerlab/UploadTarrowsOrder.h"
#include "proofing/BuildProofOrderFile.h"
#include "proofing/ProofOrder.h"
#include "proofing/ui/ProofingGrid.h"
#include "widgets/SummaryFileChooser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <functional>

namespace orvella {

namespace {

// A dialog of the wizard whose close box and Escape key run the wizard's close step for it.
class ProofingSideDialog final : public DisposableDialog
{
public:
    // The callback is kept for the dialog's whole life. It may dispose the dialog it belongs to,
    // as the lambdas in showOrderPreview and showDropShip do by way of the wizard's close methods.
    ProofingSideDialog(QWidget *owner, const QString &title, std::function<void()> closed)
        : DisposableDialog(owner, owner, title, true)
        , m_closed(std::move(closed))
    {}

protected:
    // Runs for the title bar's close box. The base class's handler is not called, so what happens
    // to the dialog is left wholly to the callback.
    void closeEvent(QCloseEvent *event) override
    {
        // An ignored close event keeps Qt from hiding or deleting the window itself. The dialog
        // goes when the callback disposes it, and a callback that did nothing would leave it open.
        event->ignore();
        m_closed();
    }
    // QDialog turns the Escape key into a call of reject. Its own version would hide the dialog
    // and leave the wizard's pointer to it set, so this one takes the same path as the close box.
    void reject() override { m_closed(); }

private:
    const std::function<void()> m_closed;
};

// Hands the finished order file to the upload: the builder calls it on its own thread; the
// wizard is hidden, the upload started and the wizard disposed on the GUI thread, in that order.
class ProofingUploadHandOff final : public OrderFileReadyForUpload
{
public:
    // With partner data, the partner's uploader sends the order folder.
    ProofingUploadHandOff(QWidget *wizard,
                          std::shared_ptr<OrvelLab> lab,
                          QWidget *main,
                          std::shared_ptr<const TarrowsOrderData> partnerData)
        : m_wizard(wizard)
        , m_lab(std::move(lab))
        , m_main(main)
        , m_partnerData(std::move(partnerData))
    {}

    // Queues three separate calls and returns without waiting for any of them. The lambdas capture
    // local copies and never this object, so they can still run after the builder and its listener
    // are gone.
    void orderFileReadyForUpload(const QString &orderFile, const std::shared_ptr<OrderData> &) override
    {
        // The guarded pointer turns null if the wizard is deleted before a queued call gets its
        // turn, so each call tests it again instead of relying on the state at queueing time.
        QPointer<QWidget> wizard = m_wizard;
        UiUtils::invokeLater([wizard] {
            if (wizard)
                wizard->hide();
        });
        const std::shared_ptr<OrvelLab> lab = m_lab;
        QPointer<QWidget> main = m_main;
        // The partner's builder leaves plain files beside the part's name, with the partner's ids.
        const std::shared_ptr<const TarrowsOrderData> partnerData = m_partnerData;
        // The partner's uploader is given a folder, not a file: for "/orders/77/part" it gets
        // "/orders/77". A main window deleted in the meantime arrives at either uploader as a null
        // pointer.
        UiUtils::invokeLater([lab, main, orderFile, partnerData] {
            // The upload keeps itself alive until it has ended.
            if (partnerData)
                std::make_shared<UploadTarrowsProofOrder>(
                    lab, main.data(), QFileInfo(orderFile).absolutePath(), partnerData, nullptr)
                    ->start();
            else
                std::make_shared<UploadOrder>(lab, main.data(), orderFile)->start();
        });
        // The cast yields null both for a wizard already deleted and for a widget that is no
        // DisposableDialog, and nothing is done in either case.
        UiUtils::invokeLater([wizard] {
            if (auto *dialog = qobject_cast<DisposableDialog *>(wizard.data()))
                dialog->dispose();
        });
    }

private:
    // The two windows are only watched, not owned, while the lab and the partner data are shared
    // and so stay alive as long as this object or a queued call holds them.
    QPointer<QWidget> m_wizard;
    const std::shared_ptr<OrvelLab> m_lab;
    QPointer<QWidget> m_main;
    const std::shared_ptr<const TarrowsOrderData> m_partnerData;
};

} // namespace

// ---- Page "Complete Proof Order" -------------------------------------------------------------

QWidget *Proofing::buildSubmitOrder()
{
    auto *page = new QWidget();
    const bool partner = m_partnerLab;
    // A partner lab adds two tick boxes in rows 3 and 5, so everything below moves down by four:
    // the preview button from row 3 to 7, the heading from 5 to 9, the transmit panel from 6 to 10
    // and the button row from 8 to 12. A new row has to be counted in both variants and in the two
    // numbers given to the grid.
    ProofingGrid grid(page,
                      {10, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 10},
                      partner ? 12 : 8,
                      partner ? 11 : 7);
    grid.add(new QLabel(title(QStringLiteral("Complete Proof Order")), page), QStringLiteral("1,1,3,1"));
    // Cleared on each build of the page, since only a partner order gets the box.
    // dropShipWindowClosed relies on null meaning that there is no box to untick.
    m_dropShipBox = nullptr;
    if (partner) {
        // The tick starts from the order's own flag, so a page built again shows the choice
        // already made.
        m_dropShipBox = addCheckBox(page,
                                    QStringLiteral("<html>Ship this order directly to my customer"),
                                    QStringLiteral("dropshipcheckbox"),
                                    m_order->getDropShip());
        grid.add(m_dropShipBox, QStringLiteral("1,3,3,3"));
        grid.add(addWrappedCheckBox(page,
                                    QStringLiteral("<html>Please print files without additional color / density "
                                                   "adjustments by the lab."),
                                    QStringLiteral("checkprintwithoutcorrection"),
                                    m_order->getSkipColorCorrection()),
                        QStringLiteral("1,5,3,5"));
    }
    grid.add(addButton(page, QStringLiteral("Preview Order Summary"), QStringLiteral("showordersummarypreview")),
                    partner ? QStringLiteral("2,7") : QStringLiteral("2,3"));
    grid.add(new QLabel(QStringLiteral("<html><font size=4><b>Transmit Order Method :"), page),
                    partner ? QStringLiteral("1,9,3,9") : QStringLiteral("1,5,3,5"));

    auto *method = new QWidget(page);
    auto *methodGrid = new TableLayout({10, TableLayout::PREFERRED, 60, TableLayout::PREFERRED, TableLayout::FILL},
                                       {5, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, TableLayout::PREFERRED},
                                       method);
    // A button group is exclusive by default: ticking one method unticks the other. That is why
    // completeOrder needs to ask only the upload button and can take the other method for granted
    // when it is off.
    auto *transmit = new QButtonGroup(method);
    m_uploadButton = new QRadioButton(QStringLiteral("Upload through the Internet."), method);
    m_uploadButton->setObjectName(QStringLiteral("uploadorder"));
    auto *media = new QRadioButton(QStringLiteral("Output compressed order file(s) (to put on CD)."), method);
    media->setObjectName(QStringLiteral("mediaorder"));
    media->setToolTip(QStringLiteral("This option will output a compressed order file that you can put on a CD (or "
                                     "other storage device) to bring to your lab"));
    // The starting choice is set before the signals are connected, and setChecked emits no clicked
    // signal anyway, so actionPerformed does not run while the page is being built.
    media->setChecked(true);
    // Listens to clicked and not to toggled: one change of method toggles both buttons, but only
    // the one the user pressed reports a click.
    for (QRadioButton *button : {m_uploadButton.data(), media}) {
        transmit->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, button] { actionPerformed(button); });
    }
    methodGrid->addWidget(m_uploadButton, QStringLiteral("1,1,4,1"));
    methodGrid->addWidget(media, QStringLiteral("1,3,4,3"));
    methodGrid->addWidget(new QLabel(QStringLiteral("       Make order files no bigger than: "), method),
                          QStringLiteral("1,4"));
    // Free text with no validator, so letters and fractions can be typed here. completeOrder does
    // the checking, and only when the order goes to a medium.
    m_sizeField = new QLineEdit(QStringLiteral("700"), method);
    m_sizeField->setObjectName(QStringLiteral("mediasize"));
    m_sizeField->setToolTip(QStringLiteral("<html>The size of the media (storage device), you are going to put the "
                                           "order file on. <p>We will create multiple order files if the size of "
                                           "<p>the order will not fit on the size of the media you specify."));
    methodGrid->addWidget(m_sizeField, QStringLiteral("2,4"));
    methodGrid->addWidget(new QLabel(QStringLiteral("MB"), method), QStringLiteral("3,4"));
    grid.add(method, partner ? QStringLiteral("1,10,3,10") : QStringLiteral("1,6,3,6"));

    QWidget *row = buttonRow(page,
                             QStringLiteral("close"),
                             QStringLiteral("backfromcreateorder"),
                             QStringLiteral("Complete"),
                             QStringLiteral("completeorder"));
    grid.add(row, partner ? QStringLiteral("1,12,3,12") : QStringLiteral("1,8,3,8"));
    grid.finish();
    return page;
}

// Checks the order first and the medium second. Each failed check queues its message and returns,
// leaving the wizard open on this page, so buildOrderFile is reached only with a proof size and,
// for a medium, a whole number of at least 1.
void Proofing::completeOrder()
{
    // Proofs of no size cannot be printed: the order goes nowhere until a size is ticked.
    if (m_order->getOrderSize().isEmpty()) {
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>This order has no proof size yet. <p>Please go back to "
                           "Proofing Options and tick the proof size <p>you would like "
                           "to order, then complete the order."),
            QStringLiteral("Choose a Proof Size"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    const bool upload = m_uploadButton && m_uploadButton->isChecked();
    // Stays -1 for an upload, where buildOrderFile never reads it.
    int megabytes = -1;
    if (!upload) {
        bool whole = false;
        // "700" gives 700, while "4.5", "7a", an empty field or a number too large for an int
        // leaves whole false. "0" and "-3" do parse and are caught by the lower limit instead. A
        // missing field also ends in the message, because whole is never set.
        megabytes = m_sizeField ? m_sizeField->text().toInt(&whole, 10) : 0;
        // No medium holds less than a megabyte; a smaller size could never hold an image.
        if (!whole || megabytes < 1) {
            UiUtils::showMessageLater(this,
                                      QStringLiteral("<html>Please use whole numbers only for the storage media "
                                                     "size. <p>(No letters or decimal points)"),
                                      QStringLiteral("Use whole numbers"),
                                      UserDialogs::ERROR_MESSAGE);
            return;
        }
    }
    buildOrderFile(megabytes, upload);
}

// Prepares a header and a builder that fits the lab, then leaves the work to an OrderBuildWait and
// returns. The size in megabytes counts only when upload is false.
void Proofing::buildOrderFile(int megabytes, bool upload)
{
    // For a partner lab this pointer and header below refer to one and the same object, so the
    // drop-ship values and the size limit set through header also reach the partner's builder and
    // the hand-off. For any other lab it is null, and that null also selects the builder and the
    // uploader.
    std::shared_ptr<TarrowsOrderData> partnerHeader
        = m_partnerLab ? std::make_shared<TarrowsOrderData>(m_order->getOrderValues()) : nullptr;
    std::shared_ptr<OrderData> header
        = partnerHeader ? partnerHeader : std::make_shared<OrderData>(m_order->getOrderValues());
    // The address is copied only while the flag is set. Fields that were filled in before the drop
    // shipment was called off remain in the order but are not copied here.
    if (m_order->getDropShip()) {
        header->setDropShip(true);
        header->setDropShipName(m_order->getDSName());
        header->setDropShipAddress(m_order->getDSAddress1());
        header->setDropShipAddress2(m_order->getDSAddress2());
        header->setDropShipCity(m_order->getDSCity());
        header->setDropShipState(m_order->getDSState());
        header->setDropShipZip(m_order->getDSZip());
    }
    // The limit belongs to the medium the files are put on; for an upload the header keeps the
    // value it was created with.
    if (!upload)
        header->setMaxOrderFileSize(megabytes);

    // The partner's builder receives only a raw pointer to the order, so this copy, captured by
    // the wait's work function below, is what keeps the order alive until the build is over.
    const std::shared_ptr<ProofOrder> order = m_order;
    std::shared_ptr<BuildOrderFile> builder;
    if (partnerHeader)
        builder = std::make_shared<BuildTarrowsProofOrderFile>(upload, partnerHeader, this, order.get());
    else
        builder = std::make_shared<BuildProofOrderFile>(*order, this, header, upload, m_catalog.get());
    // The builder is given a plain pointer to the listener, so the hand-off must live as long as
    // the builder can call it; the same capture takes care of that. It is registered before the
    // wait starts, so the build cannot finish unheard.
    auto handOff = std::make_shared<ProofingUploadHandOff>(this, AppState::getLab(), m_main, partnerHeader);
    builder->addUploadListener(handOff.get());
    // The wait holds the builder, its listener and the order: the wizard may be gone first.
    std::make_shared<OrderBuildWait>(
        this,
        QStringLiteral("Could Not Create Proof Order!"),
        [builder, handOff, order] {
            builder->start();
            builder->get();
        },
        [builder] { return builder->getOrderCanceled(); },
        [this] { dispose(); })
        ->start();
}

// ---- Order summary ---------------------------------------------------------------------------

void Proofing::closeSummaryDialog()
{
    // Disposed dialogs go later: the pointer lets go at once.
    if (DisposableDialog *dialog = m_summaryDialog.data()) {
        m_summaryDialog = nullptr;
        dialog->dispose();
    }
}

// Builds the summary anew at each call, so it shows the order as it stands now and not as it was
// when last opened.
void Proofing::showOrderPreview()
{
    // An earlier summary goes first; otherwise m_summaryDialog would be overwritten and nothing
    // here could close the old one.
    closeSummaryDialog();
    auto *dialog = new ProofingSideDialog(this, QStringLiteral("Proof Order Summary"), [this] { closeSummaryDialog(); });
    m_summaryDialog = dialog;
    dialog->setSize(SUMMARY_WIDTH, SUMMARY_HEIGHT);
    dialog->setResizable(false);
    // The place is worked out from the dialog's size, so the size has to be set before this.
    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), frameGeometry()));
    auto *content = new QVBoxLayout(dialog->getContentPane());
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(buildOrderPreview(dialog));
    dialog->setVisible(true);
}

QWidget *Proofing::buildOrderPreview(QDialog *dialog)
{
    auto *panel = new QWidget(dialog);
    auto *grid = new TableLayout(
        {10, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 10},
        {10, TableLayout::PREFERRED, 5, TableLayout::FILL, 5, TableLayout::PREFERRED, 10},
        panel);
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Order Summary"), panel), QStringLiteral("1,1,5,1"));
    auto *text = new QTextBrowser(panel);
    text->setObjectName(QStringLiteral("ordersummarytext"));
    QString html = QStringLiteral("<html>");
    // The first argument is true for the text shown here and false for the one
    // writeOutOrderPreview saves; the other two are the same, so both describe the same order.
    for (const QString &line : m_order->getOrderDescription(true, m_partnerLab, &m_project))
        html += line + QStringLiteral("<br>");
    text->setHtml(html);
    grid->addWidget(text, QStringLiteral("1,3,5,3"));
    grid->addWidget(addButton(panel, QStringLiteral("Save To Text File"), QStringLiteral("savetotextfile")),
                    QStringLiteral("2,5"));
    grid->addWidget(addButton(panel, QStringLiteral("Close"), QStringLiteral("closesummarydialog")),
                    QStringLiteral("4,5"));
    return panel;
}

void Proofing::writeOutOrderPreview()
{
    // The summary stands over the wizard, modal: the chooser and the messages go over it.
    QWidget *owner = m_summaryDialog ? static_cast<QWidget *>(m_summaryDialog.data()) : this;
    // The owner is chosen before the dialog opens and serves the error message too, so both appear
    // over the window the user was working in.
    const QString file
        = SummaryFileChooser::chooseNewFile(owner, m_summaryFolder, QStringLiteral(".txt"), QStringLiteral("Save"));
    // A null name means that no file was chosen: nothing is written and no message appears.
    if (file.isNull())
        return;
    QString text;
    // The description is fetched again, in its other form, instead of being taken from the text
    // browser. Each line ends in a line feed, the last one included.
    for (const QString &line : m_order->getOrderDescription(false, m_partnerLab, &m_project))
        text += line + QLatin1Char('\n');
    const IoStatus written = FileUtils::writeFile(file, text.toLocal8Bit());
    if (!written) {
        // The message is shown as HTML, so the system's error text is escaped; an angle bracket in
        // it would otherwise be read as markup. A successful save is not reported.
        UiUtils::showMessageLater(owner,
                                  QStringLiteral("<html>There was a problem writing out the order <p>summary. Please "
                                                 "try again. If this problem persists, <p>please report it to "
                                                 "Orvella Inc.<p><p>")
                                      + written.errorMessage().toHtmlEscaped(),
                                  QStringLiteral("Error writing file"),
                                  UserDialogs::ERROR_MESSAGE);
    }
}

// ---- Drop-ship dialog ------------------------------------------------------------------------

void Proofing::closeDropShipDialog()
{
    // With no dialog open this does nothing, so the ways out of the dialog can call it without
    // checking first.
    if (DisposableDialog *dialog = m_dropShipDialog.data()) {
        // showDropShip refuses to open a dialog while this pointer is set. Clearing it here lets a
        // new one open even if the old one has not been deleted yet.
        m_dropShipDialog = nullptr;
        dialog->dispose();
    }
}

void Proofing::showDropShip()
{
    // A second request leaves the open dialog alone, with whatever has been typed into it, unlike
    // the summary, which is replaced.
    if (m_dropShipDialog)
        return;
    // The close box and Escape count as giving up the drop shipment, not as saving it.
    auto *dialog = new ProofingSideDialog(this, QStringLiteral("Drop Ship Information"), [this] {
        dropShipWindowClosed();
    });
    m_dropShipDialog = dialog;
    dialog->setSize(DROP_SHIP_WIDTH, DROP_SHIP_HEIGHT);
    dialog->setResizable(false);
    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), frameGeometry()));
    auto *content = new QVBoxLayout(dialog->getContentPane());
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(buildDropShipInfo(dialog));
    dialog->setVisible(true);
}

QWidget *Proofing::buildDropShipInfo(QDialog *dialog)
{
    auto *panel = new QWidget(dialog);
    ProofingGrid grid(
        panel,
        {10, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::FILL, 10},
        13,
        12);
    grid.add(new QLabel(title(QStringLiteral("Drop Shipping Information")), panel), QStringLiteral("1,1,5,1"));
    // One entry per plain text row: label, object name, present value and grid row. The rows are
    // odd because the even ones between serve as gaps; State and Zip share row 11 and are added by
    // hand below.
    const struct
    {
        const char *label;
        const char *name;
        QString value;
        int row;
    } fields[] = {{"Name :", "setdsname", m_order->getDSName(), 3},
                  {"Address 1 :", "setdsaddress1", m_order->getDSAddress1(), 5},
                  {"Address 2 :", "setdsaddress2", m_order->getDSAddress2(), 7},
                  {"City :", "setdscity", m_order->getDSCity(), 9}};
    for (const auto &field : fields) {
        grid.add(new QLabel(QStringLiteral("<html><font size=4>") + QString::fromLatin1(field.label), panel),
                        QStringLiteral("1,%1").arg(field.row));
        // Both markers take the same number: row 5 gives "2,5,5,5", a field that runs from column
        // 2 to column 5 within that row.
        grid.add(addField(panel, QString::fromLatin1(field.name), field.value),
                        QStringLiteral("2,%1,5,%1").arg(field.row));
    }
    grid.add(new QLabel(QStringLiteral("<html><font size=4>State :"), panel), QStringLiteral("1,11"));
    grid.add(addCombo(panel,
                             QStringLiteral("dsstate"),
                             QStringList{QString("")} + SystemUtils::getStateAbbreviations(),
                             m_order->getDSState()),
                    QStringLiteral("2,11"));
    grid.add(new QLabel(QStringLiteral("<html><font size=4>Zip :"), panel), QStringLiteral("3,11,r"));
    grid.add(addField(panel, QStringLiteral("setdszip"), m_order->getDSZip()), QStringLiteral("4,11"));
    auto *row = new QWidget(panel);
    // The first column takes up the spare width and so pushes both buttons to the right; columns 2
    // and 4 are five-pixel gaps.
    auto *rowGrid = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 5, TableLayout::PREFERRED},
                                    {TableLayout::PREFERRED},
                                    row);
    rowGrid->addWidget(addButton(row, QStringLiteral("Cancel"), QStringLiteral("dropshipcancel")), QStringLiteral("3,0"));
    // Return in a field saves the address, as the main action does; it never throws it away.
    QPushButton *save = addButton(row, QStringLiteral("Save && Close"), QStringLiteral("dropshipsave"));
    save->setDefault(true);
    rowGrid->addWidget(save, QStringLiteral("5,0"));
    grid.add(row, QStringLiteral("1,13,5,13"));
    grid.finish();
    return panel;
}

void Proofing::saveAndCloseDropShip()
{
    // The state is read from the order, not from the combo box, so the choice must have reached
    // the order before this runs. It is the only field tested: the name, address, city and zip may
    // be empty. On failure nothing is saved and the dialog stays open.
    if (m_order->getDSState().isEmpty()) {
        UiUtils::showMessageLater(m_dropShipDialog,
                                  QStringLiteral("Please select a State"),
                                  QStringLiteral("Select State"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    saveOrder();
    closeDropShipDialog();
}

void Proofing::dropShipWindowClosed()
{
    // Cleared before saveOrder, so that the saved order no longer asks for drop shipping. The
    // address fields are left as they are and show again if the dialog is reopened on this order.
    m_order->setDropShip(false);
    saveOrder();
    closeDropShipDialog();
    // The box exists only on a page built for a partner lab. Unticking it keeps the page in step
    // with the flag cleared above.
    if (m_dropShipBox)
        m_dropShipBox->setChecked(false);
}

void Proofing::cancelDropShip()
{
    // The order matters here as well: the flag has to be off by the time the order is saved, and
    // it is also what keeps buildOrderFile from copying the address.
    m_order->setDropShip(false);
    saveOrder();
    closeDropShipDialog();
}

} // namespace orvella
