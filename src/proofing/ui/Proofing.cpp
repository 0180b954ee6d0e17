// The wizard's frame: opening, the shared control helpers, the one handler, the first page and
// the order's folder. Proofing_submit.cpp, the same window's last page, builds its rows with the
// helpers here, and this file calls its pages: one window in two files.

#include "proofing/ui/Proofing.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/SystemPlatform.h"
#include "framework/MessageParent.h"
#include "framework/OpenLab.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/ProofOrder.h"
#include "proofing/SystemCatalog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace orvella {

namespace {

const QString kNoProofOrders = QStringLiteral(" You have no Proof Orders for this project");

// Which order value each text field edits.
QString proofingFieldKey(const QString &fieldName)
{
    // Built once, on the first call. An unknown name yields a null string, which updateText treats
    // as "no such field": eventcity gives portCity, while a name missing here stops in a debug
    // build and is ignored in a release build. A new field made with addField therefore needs its
    // entry here.
    static const QMap<QString, QString> keys{
        {QStringLiteral("participantslastnames"), QStringLiteral("last-name-one")},
        {QStringLiteral("participantslastnames2"), QStringLiteral("last-name-two")},
        {QStringLiteral("eventcity"), QStringLiteral("portCity")},
        {QStringLiteral("eventtextline1"), QStringLiteral("portTextLine1")},
        {QStringLiteral("eventtextline2"), QStringLiteral("portTextLine2")},
        {QStringLiteral("eventtextline3"), QStringLiteral("portTextLine3")},
        {QStringLiteral("setdsname"), QStringLiteral("dsCustomerName")},
        {QStringLiteral("setdsaddress1"), QStringLiteral("dsAdress1")},
        {QStringLiteral("setdsaddress2"), QStringLiteral("dsAddress2")},
        {QStringLiteral("setdscity"), QStringLiteral("dsCity")},
        {QStringLiteral("setdszip"), QStringLiteral("dsZip")},
    };
    return keys.value(fieldName);
}

// The text of a wrapped check box: a click on it is a click on the box.
class ProofingBoxLabel final : public QLabel
{
public:
    ProofingBoxLabel(const QString &text, QCheckBox *box, QWidget *parent)
        : QLabel(text, parent)
        , m_box(box)
    {
        setWordWrap(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The label answers the left button alone, and a disabled box stays as it is. Calling
        // click() rather than setChecked() makes the box emit clicked, the signal that addCheckBox
        // passes on to the handler.
        if (event->button() == Qt::LeftButton && m_box && m_box->isEnabled())
            m_box->click();
    }

private:
    // Guarded because box and label are siblings in one row: whichever the row destroys first, the
    // label sees null instead of a dangling pointer.
    QPointer<QCheckBox> m_box;
};

} // namespace

void Proofing::open(Roles main)
{
    // A missing main window or project ends the call before anything is read or shown. Past this
    // point the project is handed on by reference.
    ImageProject *project = AppState::getProject();
    if (!windowForMessages(main.messages) || !project)
        return;
    std::unique_ptr<const BasicProofCatalog> catalog;
    // A partner lab skips the read, so the wizard gets a null catalogue; for other labs a failed
    // read ends here with a message and no window. Code that uses m_catalog has to allow for null
    // on the partner path.
    if (!main.lab->labIsPartners()) {
        SystemCatalog *system = main.lab->labSystemCatalog();
        // A lab without a system catalogue goes through the same check as one whose archive could
        // not be read, on the strength of a default read result.
        SystemCatalog::ProofCatalogRead read
            = system ? system->readProofCatalog() : SystemCatalog::ProofCatalogRead{};
        if (!read.catalog) {
            // The texts name the kind of failure as the lab's support knows them.
            const QString kind = read.failure == SystemCatalog::ProofCatalogFailure::Malformed
                                     ? QStringLiteral("SAXException")
                                     : QStringLiteral("IOException");
            UiUtils::showMessageLater(windowForMessages(main.messages),
                                      QStringLiteral("<html><p>") + kind
                                          + QStringLiteral(":</p><p>An error occured while loading the "
                                                           "proof_info.xml document"),
                                      QStringLiteral("Xml Loading Error"),
                                      UserDialogs::ERROR_MESSAGE);
            return;
        }
        catalog = std::move(read.catalog);
    }
    // The result is not kept: the constructor builds the first page and shows the window itself,
    // and the dialog is responsible for its own deletion.
    new Proofing(main, *project, std::move(catalog));
}

// The project is held by reference, so it must outlive the dialog. The kind of lab is asked once
// and kept constant, which keeps the pages and the catalogue in step for as long as the wizard is
// open.
Proofing::Proofing(Roles main, ImageProject &project, std::unique_ptr<const BasicProofCatalog> catalog)
    : DisposableDialog(windowForMessages(main.messages),
                       windowForMessages(main.messages),
                       QStringLiteral("Proof Ordering"),
                       true)
    , m_main(windowForMessages(main.messages))
    , m_project(project)
    , m_catalog(std::move(catalog))
    , m_partnerLab(main.lab->labIsPartners())
{
    Q_ASSERT(UiUtils::isGuiThread());
    // The size has to be set before the move, because the position over the main window is worked
    // out from size().
    setSize(WIDTH, HEIGHT);
    setResizable(false);
    move(UiUtils::getLocationRelativeTo(size(), windowForMessages(main.messages)->frameGeometry()));
    // showPage fetches this layout from the content pane without checking for null, so it must be
    // installed before the first page goes in. The zero margins leave spacing to the pages, which
    // bring their own border columns and rows.
    auto *content = new QVBoxLayout(getContentPane());
    content->setContentsMargins(0, 0, 0, 0);
    showPage(buildProofOrderMain());
    setVisible(true);
}

// Defined here and not in the header because destroying m_catalog needs the complete
// BasicProofCatalog type, which the header only forward declares.
Proofing::~Proofing() = default;

void Proofing::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps Qt from closing the window by itself; dispose() does it, so the
    // title bar ends the wizard the same way as the Close button.
    event->ignore();
    dispose();
}

void Proofing::reject()
{
    // Escape arrives here through QDialog. Sending it to dispose() as well avoids QDialog's own
    // way of hiding the window, which would bypass the disposal.
    dispose();
}

QString Proofing::getProofOrderDir() const
{
    QString folder = m_project.getProjectDir();
    // A project with no folder yet falls back to the process's current directory. A project in
    // /jobs/smith gives /jobs/smith/proof-orders.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    const QString orders = QDir(folder).filePath(QStringLiteral("proof-orders"));
    // mkpath also succeeds when the folder exists, so this can be called repeatedly, as it is for
    // each listing and each new order.
    QDir().mkpath(orders);
    return orders;
}

std::vector<std::shared_ptr<ProofOrder>> Proofing::openAllProofOrders() const
{
    std::vector<std::shared_ptr<ProofOrder>> orders;
    const QDir folder(getProofOrderDir());
    // Subfolders are left out by the filter and the listing is not sorted. Each remaining file is
    // tried as an order; one that fails to load is logged and skipped, so the result holds loaded
    // orders without gaps and one bad file does not hide the rest.
    for (const QString &name : folder.entryList(QDir::Files, QDir::NoSort)) {
        const QString file = folder.filePath(name);
        IoResult<std::shared_ptr<ProofOrder>> loaded = ProofOrder::load(file);
        if (loaded)
            orders.push_back(std::move(loaded).value());
        else
            Console::log(QStringLiteral("Could not open a proof order file ") + file);
    }
    return orders;
}

void Proofing::saveOrder()
{
    // Handlers may call this without checking for an order first; with none it does nothing.
    if (!m_order)
        return;
    const IoStatus saved = m_order->save();
    if (!saved) {
        // A failed save is reported but not returned to the caller, so the wizard carries on with
        // the order in memory and the next choice tries to save again. The error text is escaped
        // because the message is HTML, where a "<" in a path or reason would be read as a tag.
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>There was a problem saving your new proof order. <p>Please "
                                                 "restart the program and try again. If this <p>problem persists, "
                                                 "please notify Orvella.<p><p>")
                                      + saved.errorMessage().toHtmlEscaped(),
                                  QStringLiteral("Could not save new order"),
                                  UserDialogs::ERROR_MESSAGE);
    }
}

void Proofing::showPage(QWidget *page)
{
    // The new page is built before this runs, as the argument of the call, so the control pointers
    // it sets already point at the new controls. Pointers to controls the new page lacks turn null
    // when the old page is finally deleted.
    QLayout *content = getContentPane()->layout();
    while (QLayoutItem *item = content->takeAt(0)) {
        // The old page may hold the control whose handler runs now: it goes once that returns.
        if (QWidget *old = item->widget()) {
            // Deletion waits for the event loop, so the old page is hidden at once; otherwise both
            // pages would be visible until then.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands over ownership of the layout item, which must be deleted here. That does
        // not delete the widget inside it.
        delete item;
    }
    // Pages are created without a parent; adding one to the layout gives it to the content pane,
    // which owns it from then on. The explicit show is there because the dialog is usually already
    // visible when a page is swapped in.
    content->addWidget(page);
    page->show();
    getContentPane()->updateGeometry();
    update();
}

bool Proofing::onMacTitle() const
{
    return SystemPlatform::isMac();
}

QString Proofing::title(const QString &text, bool alwaysFive) const
{
    // Size 4 is used on a Mac unless alwaysFive is set, and size 5 otherwise: on a Mac "Options"
    // becomes "<html><font size=4><b>Options". The text is appended after arg() has run, so a %1
    // inside it is left alone, but it is read as HTML.
    const int size = !alwaysFive && onMacTitle() ? 4 : 5;
    return QStringLiteral("<html><font size=%1><b>").arg(size) + text;
}

QPushButton *Proofing::addButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    // The object name is the key that actionPerformed compares, so it must match a branch there
    // exactly; a button with an unmatched name does nothing when pressed.
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, button] { actionPerformed(button); });
    return button;
}

QCheckBox *Proofing::addCheckBox(QWidget *parent, const QString &text, const QString &name, bool checked)
{
    // A check box shows no markup: a text written as HTML shows the words it reads.
    auto *box = new QCheckBox(
        Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    // Connected to clicked and not to toggled, so setChecked calls from code, like the one above,
    // do not reach the handler or cause a save.
    connect(box, &QCheckBox::clicked, this, [this, box] { actionPerformed(box); });
    return box;
}

QWidget *Proofing::addWrappedCheckBox(QWidget *parent, const QString &text, const QString &name, bool checked)
{
    auto *row = new QWidget(parent);
    auto *grid = new TableLayout({TableLayout::PREFERRED, 4, TableLayout::FILL}, {TableLayout::PREFERRED}, row);
    // The box itself has no text, since QCheckBox does not wrap; the label in column 2 carries it,
    // past a gap of 4. The accessible name gives the text back to screen readers, which would
    // otherwise meet a nameless box.
    QCheckBox *box = addCheckBox(row, QString(), name, checked);
    box->setAccessibleName(text);
    grid->addWidget(box, QStringLiteral("0,0,l,t"));
    auto *label = new ProofingBoxLabel(text, box, row);
    grid->addWidget(label, QStringLiteral("2,0"));
    return row;
}

QComboBox *Proofing::addCombo(QWidget *parent, const QString &name, const QStringList &items, const QString &selected)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    // A value that is not in the list gives -1 and leaves the first item showing. The order is not
    // touched by this: it changes when the person picks an item.
    const int index = combo->findText(selected);
    if (index >= 0)
        combo->setCurrentIndex(index);
    // Only the person's choices reach the handler, not the filling of the list.
    connect(combo, &QComboBox::activated, this, [this, combo] { actionPerformed(combo); });
    return combo;
}

QLineEdit *Proofing::addField(QWidget *parent, const QString &name, const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(name);
    // The starting text goes in through the constructor, before this connection, so filling the
    // field does not write to the order. Later changes do, including a setText from code.
    connect(field, &QLineEdit::textChanged, this, [this, name](const QString &typed) { updateText(name, typed); });
    return field;
}

QWidget *Proofing::buttonRow(QWidget *parent,
                             const QString &closeName,
                             const QString &backName,
                             const QString &forwardText,
                             const QString &forwardName)
{
    auto *row = new QWidget(parent);
    // The filling first column takes the spare width and pushes the buttons to the right. Cells
    // are written column first, so the buttons sit in columns 1, 3 and 5 with gaps of 5 between
    // them.
    auto *grid = new TableLayout({TableLayout::FILL,
                                  TableLayout::PREFERRED,
                                  5,
                                  TableLayout::PREFERRED,
                                  5,
                                  TableLayout::PREFERRED},
                                 {TableLayout::PREFERRED},
                                 row);
    grid->addWidget(addButton(row, QStringLiteral("Close"), closeName), QStringLiteral("1,0"));
    grid->addWidget(addButton(row, QStringLiteral("< Back"), backName), QStringLiteral("3,0"));
    QPushButton *forward = addButton(row, forwardText, forwardName);
    // The default button is the one Enter presses, so Enter moves the wizard forward instead of
    // closing it or going back.
    forward->setDefault(true);
    grid->addWidget(forward, QStringLiteral("5,0"));
    return row;
}

void Proofing::updateText(const QString &fieldName, const QString &text)
{
    const QString key = proofingFieldKey(fieldName);
    Q_ASSERT_X(!key.isEmpty(), "Proofing", "THE NAME OF A TEXT FIELD WAS NOT DEFINE FOR A DOCUMENT LISTENER");
    // This changes the order in memory without saving, as it runs on each keystroke. The typed
    // text reaches the disk with the next saveOrder, which is why several of the page-changing
    // branches below save first.
    if (m_order && !key.isEmpty())
        m_order->setValue(key, text);
}

void Proofing::actionPerformed(QObject *source)
{
    const QString name = source->objectName();
    const auto *combo = qobject_cast<const QComboBox *>(source);
    // QAbstractButton covers push buttons, radio buttons and check boxes alike. For a control that
    // is neither a button nor a combo box, item stays empty and ticked stays false.
    const auto *box = qobject_cast<const QAbstractButton *>(source);
    const QString item = combo ? combo->currentText() : QString();
    const bool ticked = box && box->isChecked();

    // Size radio buttons are recognised by this property and not by name, because their names
    // carry data. They are handled before the name branches and return, so a size can never be
    // mistaken for a command.
    if (source->property("actionCommand").toString() == QLatin1String("radioButton")) {
        // The name is split at the first "?": "5x7?12" gives size 5x7 and id 12. Without a mark
        // indexOf returns -1, left(-1) returns the whole name as the size, and the id is null.
        const qsizetype mark = name.indexOf(QLatin1Char('?'));
        m_order->setOrderSize(name.left(mark));
        m_order->setOrderSizeId(mark < 0 ? QString() : name.mid(mark + 1));
        m_order->setAsProofBook(false);
        saveOrder();
        return;
    }
    static const QMap<QString, QString> partnerSizes{{QStringLiteral("4x5proofs"), QStringLiteral("4x5")},
                                                     {QStringLiteral("3.5x5proofs"), QStringLiteral("3.5x5")},
                                                     {QStringLiteral("4x6proofs"), QStringLiteral("4x6")},
                                                     {QStringLiteral("5x7proofs"), QStringLiteral("5x7")},
                                                     {QStringLiteral("5x5proofs"), QStringLiteral("5x5")}};
    // The choices that store their value and save.
    static const QMap<QString, QString> comboKeys{
        {QStringLiteral("imagespersheet"), QStringLiteral("portImagesPerPage")},
        {QStringLiteral("proofalbumoptions"), QStringLiteral("album-options")},
        {QStringLiteral("eventmonthofyear"), QStringLiteral("event-month")},
        {QStringLiteral("eventdayofmonth"), QStringLiteral("event-day")},
        {QStringLiteral("eventyear"), QStringLiteral("event-year")},
        {QStringLiteral("eventstate"), QStringLiteral("portState")},
        {QStringLiteral("digitalframe"), QStringLiteral("DigitalFrameType")},
        {QStringLiteral("dsstate"), QStringLiteral("dsState")},
    };
    // Tick boxes listed here are stored through setProofOrderFlag, not setValue. A box or combo
    // box that just stores its value and saves needs a line in one of these maps and no branch of
    // its own.
    static const QMap<QString, QString> boxKeys{
        {QStringLiteral("proofprintfilenames"), QStringLiteral("portPrintFilenames")},
        {QStringLiteral("proofprintborder"), QStringLiteral("portImageBorder")},
        {QStringLiteral("stdinsertstudiologo"), QStringLiteral("InsertStudioLogo")},
        {QStringLiteral("stdinsertfilename"), QStringLiteral("InsertFileName")},
        {QStringLiteral("stdinsertproofwatermark"), QStringLiteral("InsertWaterMark")},
        {QStringLiteral("stdlustrecoating"), QStringLiteral("LustreCoating")},
        {QStringLiteral("stdsmallprinttexture"), QStringLiteral("SmallPrintTexture")},
        {QStringLiteral("cropimages"), QStringLiteral("crop-images")},
        {QStringLiteral("checkprintwithoutcorrection"), QStringLiteral("skip-color-correction")},
    };

    if (name == QLatin1String("close")) {
        dispose();
    } else if (name == QLatin1String("createproofordername")) {
        createProofOrder();
    } else if (name == QLatin1String("openprooforder")) {
        openProofOrder();
    } else if (name == QLatin1String("buildpageone")) {
        showPage(buildProofOrderMain());
    } else if (name == QLatin1String("proofingoptionsnext")) {
        proofingOptionsNext();
    } else if (partnerSizes.contains(name)) {
        m_order->setAsProofBook(false);
        m_order->setOrderSize(partnerSizes.value(name));
        saveOrder();
    } else if (name == QLatin1String("portfolioproofs")) {
        m_order->setOrderSize(QStringLiteral("Portfolio"));
        m_order->setAsProofBook(true);
        saveOrder();
    } else if (comboKeys.contains(name) && combo) {
        // The condition also asks for the matching kind of control, so a listed name on something
        // other than a combo box falls through instead of storing an empty item.
        m_order->setValue(comboKeys.value(name), item);
        saveOrder();
    } else if (boxKeys.contains(name) && box) {
        setProofOrderFlag(*m_order, boxKeys.value(name), ticked);
        saveOrder();
    } else if (name == QLatin1String("proofsheetsize")) {
        m_order->setProofBookSheetSize(item);
        saveOrder();
        // Comes after the size is stored and saved, so the album options are refilled for the
        // sheet size the order now holds.
        fillAlbumOptions(item);
    } else if (name == QLatin1String("proofbackgroundcolor")) {
        backgroundColourChosen(item);
    } else if (name == QLatin1String("proofbackgroundimage")) {
        // An empty list has index -1 and changes nothing in the order.
        if (combo->currentIndex() >= 0) {
            QString id("");
            // The combo box shows image names but the order stores the image's ID, so the name is
            // looked up in the project's full group. The loop runs to the end: with two images of
            // the same name, the later one's ID is kept.
            for (const std::shared_ptr<ImageData> &image : m_project.getAllGroup().getImageDataList()) {
                if (image && image->getName() == item)
                    id = image->getID();
            }
            m_order->setValue(QStringLiteral("background-image"), id);
            saveOrder();
        }
    } else if (name == QLatin1String("proofshowpagetwo") || name == QLatin1String("stdshowbuildpagetwo")) {
        showPage(buildProofingOptions());
    } else if (name == QLatin1String("showeventinformation")) {
        showPage(buildEventInformation());
    } else if (name == QLatin1String("eventwedding") || name == QLatin1String("eventother")) {
        eventTypeChosen(name == QLatin1String("eventwedding"));
    } else if (name == QLatin1String("saveandclose")) {
        saveOrder();
        dispose();
    } else if (name == QLatin1String("backtoportfoliooptions")) {
        saveOrder();
        showPage(buildPortfolioOptions());
    } else if (name == QLatin1String("saveordershowselectimages")) {
        saveOrder();
        showPage(buildSelectImages());
    } else if (name == QLatin1String("stdshowselectimages")) {
        showPage(buildSelectImages());
    } else if (name == QLatin1String("selectimagesback")) {
        // Two paths lead to the image page, so Back depends on the order: a proof book returns to
        // the event information, any other order to the standard options. The flag was set when
        // the size was chosen.
        showPage(m_order->isProofBookOrder() ? buildEventInformation() : buildStandardProofInfo());
    } else if (name == QLatin1String("proofgroup")) {
        groupChosen();
    } else if (name == QLatin1String("proofcoverimage")) {
        coverChosen();
    } else if (name == QLatin1String("selectimagesnext")) {
        selectImagesNext();
    } else if (name == QLatin1String("dropshipcheckbox")) {
        // The tick is stored and saved before the drop-ship dialog is opened or cancelled, so both
        // start from an order that already holds the new state.
        m_order->setDropShip(ticked);
        saveOrder();
        if (ticked)
            showDropShip();
        else
            cancelDropShip();
    } else if (name == QLatin1String("showordersummarypreview")) {
        showOrderPreview();
    } else if (name == QLatin1String("savetotextfile")) {
        writeOutOrderPreview();
    } else if (name == QLatin1String("closesummarydialog")) {
        closeSummaryDialog();
    } else if (name == QLatin1String("backfromcreateorder")) {
        showPage(buildSelectImages());
    } else if (name == QLatin1String("uploadorder") || name == QLatin1String("mediaorder")) {
        // The size field is enabled for a disc order and disabled for an upload. The pointer is
        // null when the page that holds the field is gone.
        if (m_sizeField)
            m_sizeField->setEnabled(name == QLatin1String("mediaorder"));
    } else if (name == QLatin1String("completeorder")) {
        completeOrder();
    } else if (name == QLatin1String("dropshipsave")) {
        saveAndCloseDropShip();
    } else if (name == QLatin1String("dropshipcancel")) {
        dropShipWindowClosed();
    }
}

// ---- Page 1 ----------------------------------------------------------------------------------

QWidget *Proofing::buildProofOrderMain()
{
    auto *page = new QWidget();
    // Row 4 takes the spare height, which keeps the two panels at the top and Close at the bottom.
    auto *grid = new TableLayout({10, TableLayout::FILL, 10},
                                 {10, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, TableLayout::FILL,
                                  TableLayout::PREFERRED, 10},
                                 page);

    auto *create = new QFrame(page);
    create->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *createGrid = new TableLayout(
        {10, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 10},
        {TableLayout::PREFERRED, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 10},
        create);
    createGrid->addWidget(new QLabel(title(QStringLiteral("Create a new proof order"), true), create),
                          QStringLiteral("1,0,4,0"));
    createGrid->addWidget(new QLabel(QStringLiteral("<html><font size=4>Name :"), create), QStringLiteral("1,1"));
    // Made directly and not with addField: the name is read when the create button is pressed,
    // there may be no order yet to write to, and "newprooforder" has no entry in proofingFieldKey,
    // so typing would trip the assertion in updateText.
    m_nameField = new QLineEdit(create);
    m_nameField->setObjectName(QStringLiteral("newprooforder"));
    createGrid->addWidget(m_nameField, QStringLiteral("2,1,4,1"));
    createGrid->addWidget(
        addButton(create, QStringLiteral("Create Proof Order >"), QStringLiteral("createproofordername")),
        QStringLiteral("3,3"));
    grid->addWidget(create, QStringLiteral("1,1"));

    auto *openPanel = new QFrame(page);
    openPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *openGrid = new TableLayout(
        {10, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 10},
        {TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 10},
        openPanel);
    openGrid->addWidget(new QLabel(title(QStringLiteral("Open A Current Proof Order"), true), openPanel),
                        QStringLiteral("1,0,4,0"));
    // Read from disk again each time the page is built, so orders created since then appear. The
    // combo box is filled in the same order, which makes its index the index into m_offeredOrders;
    // sorting one without the other would open the wrong order.
    m_offeredOrders = openAllProofOrders();
    // Not made with addCombo, because choosing an entry should do nothing until the open button is
    // pressed.
    m_openCombo = new QComboBox(openPanel);
    m_openCombo->setObjectName(QStringLiteral("proofordercombo"));
    for (const std::shared_ptr<ProofOrder> &order : m_offeredOrders)
        m_openCombo->addItem(order->toString());
    // The placeholder takes index 0 while m_offeredOrders stays empty, and openProofOrder relies
    // on that mismatch to tell it from a real order.
    if (m_offeredOrders.empty())
        m_openCombo->addItem(kNoProofOrders);
    openGrid->addWidget(m_openCombo, QStringLiteral("2,2,4,2"));
    openGrid->addWidget(addButton(openPanel, QStringLiteral("Open Proof Order >"), QStringLiteral("openprooforder")),
                        QStringLiteral("3,4"));
    grid->addWidget(openPanel, QStringLiteral("1,3"));
    // The page's button row holds only Close: there is no page to go back to and nothing to go on
    // with before an order is created or opened.
    grid->addWidget(addButton(page, QStringLiteral("Close"), QStringLiteral("close")), QStringLiteral("1,5,r,c"));
    return page;
}

void Proofing::createProofOrder()
{
    const QString typed = m_nameField ? m_nameField->text() : QString();
    bool blank = true;
    // Characters up to code 32, such as space, tab and line breaks, count as blank. " \t" is
    // refused and " A" accepted; an empty text skips the loop and stays blank. A no-break space,
    // code 160, counts as a visible character.
    for (const QChar c : typed)
        blank = blank && c.unicode() <= 32;
    if (blank) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>Please enter a name for the new proof order."),
                                  QStringLiteral("Enter Name"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    // The name is passed on as typed, with its outer spaces. The new order replaces the current
    // one and is saved at once, so it has a file before the options page opens; if that save
    // fails, the message shows and the wizard still goes on.
    m_order = std::make_shared<ProofOrder>(getProofOrderDir(), typed);
    saveOrder();
    showPage(buildProofingOptions());
}

void Proofing::openProofOrder()
{
    const int index = m_openCombo ? m_openCombo->currentIndex() : -1;
    // With no orders the placeholder has index 0 and the list size is 0, so 0 >= 0 brings up the
    // message. A missing combo box gives -1 and ends the same way.
    if (index < 0 || index >= int(m_offeredOrders.size())) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("You have no orders to open."),
                                  QStringLiteral("No Orders"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    // The order is shared with the list, not loaded again, and it is not saved here, since nothing
    // in it has changed.
    m_order = m_offeredOrders.at(std::size_t(index));
    showPage(buildProofingOptions());
}

} // namespace orvella
