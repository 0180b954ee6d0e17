/*
 * Builds the dialog content for one order: a prints page and an address page under tabs, with the
 * totals form below them. Text and labels are made at once from the constant order, while a worker
 * reads the thumbnail files and hands back plain images that setPictures puts into the waiting
 * labels. Labels and images are matched by position alone, so both walks over the prints go
 * through detailPrintRows. A shared flag ties the dialog to its worker: it turns false when the
 * content is dropped or the dialog is destroyed, and pictures that come later are ignored.
 */
#include "storefront/ui/OrderDetailPane.h"

#include "base/BackgroundWorker.h"
#include "base/DoubleFormat.h"
#include "base/SystemResources.h"
#include "framework/TabbedForm.h"
#include "framework/WindowEvent.h"
#include "storefront/MarketOrder.h"
#include "widgets/LightSurface.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvella {

namespace {

const QColor kDetailBackground(232, 232, 232);

QFont detailTextFont()
{
    QFont font(QStringLiteral("sans serif"));
    font.setPointSize(10);
    return font;
}

QFont detailCaptionFont()
{
    QFont font(QStringLiteral("sans serif"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

// Dark text, frames and scroll bars on the light background, whatever the look and feel.
void paintDetailBackground(QWidget *widget)
{
    LightSurface::apply(widget, kDetailBackground);
}

// The order's prints in page order: image name by image name.
QList<std::pair<QString, int>> detailPrintRows(const MarketOrder &order)
{
    // Each row is an image name and an index into that image's prints. An image "a" with two
    // prints and "b" with one give (a,0), (a,1), (b,0). The labels and the thumbnail files both
    // follow this order, so a change here moves them together.
    QList<std::pair<QString, int>> rows;
    const MarketOrder::PrintList &prints = order.getPrintList();
    for (auto it = prints.constBegin(); it != prints.constEnd(); ++it) {
        for (int i = 0; i < it.value().size(); ++i)
            rows.append({it.key(), i});
    }
    return rows;
}

} // namespace

// Reads each print's proxy, or the no-preview picture, scaled to the thumbnail side.
class OrderDetailPane::ThumbLoader : public BackgroundWorker
{
public:
    // The worker shares ownership of the flag, so it can still read it after the pane is gone. The
    // raw pane pointer may be used only once the flag has been found true.
    ThumbLoader(QStringList files, OrderDetailPane *pane, std::shared_ptr<bool> alive)
        : m_files(std::move(files))
        , m_pane(pane)
        , m_alive(std::move(alive))
    {}

protected:
    QVariant construct() override
    {
        // The substitute picture is scaled once and shared by the prints that have no readable
        // proxy.
        const QImage none = WindowForm::resizeImage(
            SystemResources::getImageIcon(QStringLiteral("NoPreviewAvailable.gif")), kThumbSide);
        // One picture is appended per file, even for a failed read; skipping one would shift the
        // later thumbnails to the wrong rows. QImage is used here because QPixmap belongs to the
        // GUI thread.
        for (const QString &file : std::as_const(m_files)) {
            const QImage picture = file.isNull() ? QImage() : QImage(file);
            m_pictures.append(picture.isNull() ? none : WindowForm::resizeImage(picture, kThumbSide));
        }
        return {};
    }
    void finished() override
    {
        // The flag is checked before the pane is touched, since the dialog may have been closed
        // while the files were being read.
        if (*m_alive)
            m_pane->setPictures(m_pictures);
    }

private:
    QStringList m_files;
    OrderDetailPane *m_pane; // not owned; alive while *m_alive
    std::shared_ptr<bool> m_alive;
    QList<QImage> m_pictures;
};

// The order must not be null: its name is read for the title. That is done while the base is
// initialised, before the pointer is moved into m_order.
OrderDetailPane::OrderDetailPane(std::shared_ptr<const MarketOrder> order, QWidget *owner)
    : DialogPane(nullptr, owner, order->getOrderName(), kInfoMode)
    , m_order(std::move(order))
{
    setModal(false);
}

// A worker still running holds the same flag and sees from it that the pane pointer is no longer
// valid.
OrderDetailPane::~OrderDetailPane()
{
    *m_alive = false;
}

QString OrderDetailPane::printText(const MarketOrder &order, const QString &imageName, int printIndex)
{
    // The name and index must denote an existing print, as the pairs from detailPrintRows do,
    // because at() does no fallback. The print is copied because the list returned by value() is a
    // temporary.
    const MarketOrder::OrderPrint print = order.getPrintList().value(imageName).at(printIndex);
    const bool custom = print.isCustomSize();
    QString text = QStringLiteral("Image Name:\t") + print.getName() + QLatin1Char('\n');
    // A custom-size print shows the same getPrintSize() text under another caption.
    text += (custom ? QStringLiteral("Product Type:\t") : QStringLiteral("Product Size:\t")) + print.getPrintSize()
            + QLatin1Char('\n');
    text += QStringLiteral("Quantity:\t") + QString::number(print.getQuantity()) + QLatin1Char('\n');
    text += QStringLiteral("Price:\t") + DoubleFormat::toText(print.getCost()) + QLatin1Char('\n');
    if (print.hasServices())
        text += (custom ? QStringLiteral("Services:\t") : QStringLiteral(" Services:\t"))
                + print.getServices().join(QString()) + QLatin1Char('\n');
    return text;
}

namespace {

// The lines a bill-to and a ship-to record share.
QString detailAddressLines(const MarketOrder::ShipToInfo &a)
{
    // Five lines with four line breaks between them and none at the end, so that the billing text
    // can add its e-mail line.
    return a.fname + QLatin1Char(' ') + a.lname + QLatin1Char('\n') + a.address + QLatin1Char('\n') + a.city
           + QStringLiteral(", ") + a.state + QLatin1Char(' ') + a.zip + QLatin1Char('\n') + a.country
           + QLatin1Char('\n') + a.phone;
}

} // namespace

QString OrderDetailPane::billingLines(const MarketOrder &order)
{
    // Five breaks match a filled billing text: four between the shared lines and one before the
    // e-mail.
    if (!order.getBillToInfo())
        return QString(5, QLatin1Char('\n'));
    return detailAddressLines(*order.getBillToInfo()) + QLatin1Char('\n') + order.getBillToInfo()->getEmail();
}

QString OrderDetailPane::shippingLines(const MarketOrder &order)
{
    // Four breaks here, one fewer than for billing, because the shipping text has no e-mail line.
    if (!order.getShipToInfo())
        return QString(4, QLatin1Char('\n'));
    return detailAddressLines(*order.getShipToInfo());
}

void OrderDetailPane::handleActionEvent(const WindowEvent &event)
{
    if (event.command == dialogForeCTag())
        hideDialog();
}

QStringList OrderDetailPane::printTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_texts)
        texts.append(label->text());
    return texts;
}

void OrderDetailPane::loadDialogPane(WindowForm *contentForm)
{
    // Three columns and four rows: the outer ones are borders, cell 1,1 takes the tabs and
    // stretches, and cell 1,2 takes the totals at their preferred height.
    for (const double size : {double(WindowForm::kExternalBorder), TableLayout::FILL,
                              double(WindowForm::kExternalBorder)})
        contentForm->addLayoutColumn(size);
    for (const double size : {double(WindowForm::kExternalBorder), TableLayout::FILL, TableLayout::PREFERRED,
                              double(WindowForm::kExternalBorder)})
        contentForm->addLayoutRow(size);
    m_pages = new TabbedForm(contentForm->grid().listener());
    m_pages->loadWindow();
    m_pages->addTabbedForm(loadPrintsPage());
    m_pages->addTabbedForm(loadBillToPage());
    m_pages->setTabbedPaneMode();
    m_pages->setWindowForm(0);
    contentForm->grid().addComponent(m_pages, QStringLiteral("1,1"));
    contentForm->grid().addComponent(loadTotalsForm(), QStringLiteral("1,2"));
    resize(520, 480);

    QStringList files;
    // The files are listed in the same row order in which loadPrintsPage has just made the picture
    // labels.
    for (const auto &[name, index] : detailPrintRows(*m_order))
        files.append(m_order->getPrintList().value(name).at(index).getLowResImageFile());
    // Started last, when the labels exist. The worker gets the flag of this build of the content,
    // not one that a later build will use.
    auto loader = std::make_shared<ThumbLoader>(files, this, m_alive);
    loader->start();
}

WindowForm *OrderDetailPane::loadPrintsPage()
{
    auto *page = new WindowForm(nullptr, QStringLiteral("Product Details"));
    page->loadWindow();
    page->addLayoutColumn(TableLayout::FILL);
    page->addLayoutRow(TableLayout::FILL);
    auto *scroll = new QScrollArea(page);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    paintDetailBackground(list);
    for (const auto &[name, index] : detailPrintRows(*m_order)) {
        auto *row = new QWidget(list);
        paintDetailBackground(row);
        auto *cell = new QHBoxLayout(row);
        // The label stays empty until the worker is done; its fixed size keeps the row from
        // jumping when the picture arrives.
        auto *picture = new QLabel(row);
        picture->setFixedSize(kThumbSide, kThumbSide);
        picture->setAlignment(Qt::AlignCenter);
        auto *text = new QLabel(printText(*m_order, name, index), row);
        text->setFont(detailTextFont());
        // Plain text keeps an image name that contains markup from being rendered as rich text.
        text->setTextFormat(Qt::PlainText);
        cell->addWidget(picture);
        cell->addWidget(text, 1);
        rows->addWidget(row);
        m_pictures.append(picture);
        m_texts.append(text);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    page->grid().addComponent(scroll, QStringLiteral("0,0"));
    return page;
}

WindowForm *OrderDetailPane::loadBillToPage()
{
    // Qt takes a single ampersand in a tab or label text as a mnemonic mark, so it is doubled to
    // show one.
    auto *page = new WindowForm(nullptr, QStringLiteral("Billing && Shipping"));
    page->loadWindow();
    // Columns 1 and 3 hold billing and shipping side by side; row 1 takes the captions and row 3
    // the stretching text areas.
    for (const double size : {10.0, TableLayout::FILL, 10.0, TableLayout::FILL, 10.0})
        page->addLayoutColumn(size);
    for (const double size : {10.0, TableLayout::PREFERRED, 6.0, TableLayout::FILL, 10.0})
        page->addLayoutRow(size);
    auto text = [page](const QString &lines) {
        auto *area = new QPlainTextEdit(lines, page);
        area->setReadOnly(true);
        area->setFont(detailTextFont());
        paintDetailBackground(area);
        return area;
    };
    for (const auto &[caption, cell] : {std::pair{QStringLiteral("Billing Information"), QStringLiteral("1,1,c,c")},
                                        std::pair{QStringLiteral("Shipping Information"), QStringLiteral("3,1,c,c")}}) {
        QLabel *label = page->loadLblComponent(caption, cell);
        label->setFont(detailCaptionFont());
    }
    m_billing = text(billingLines(*m_order));
    m_shipping = text(shippingLines(*m_order));
    page->grid().addComponent(m_billing, QStringLiteral("1,3,c,f"));
    page->grid().addComponent(m_shipping, QStringLiteral("3,3,c,f"));
    return page;
}

WindowForm *OrderDetailPane::loadTotalsForm()
{
    auto *form = new WindowForm(nullptr, QString(""));
    form->loadWindow();
    for (const double size : {10.0, 100.0, 0.5, 100.0, 0.5, 100.0, 10.0})
        form->addLayoutColumn(size);
    for (const double size : {10.0, TableLayout::PREFERRED, 4.0, TableLayout::PREFERRED, 10.0,
                              TableLayout::PREFERRED, 10.0})
        form->addLayoutRow(size);
    // The order of the values must match fieldCells, and it is also the order totalFields()
    // promises.
    const double values[] = {m_order->getOrderSubTotal(), m_order->getOrderShipping(), m_order->getOrderSalesTax(),
                             m_order->getOrderTotalDue()};
    const QString captions[] = {QStringLiteral("Subtotal"), QStringLiteral("Shipping"), QStringLiteral("Sales Tax")};
    const QString fieldCells[] = {QStringLiteral("1,3"), QStringLiteral("3,3"), QStringLiteral("5,3"),
                                  QStringLiteral("5,5")};
    // Captions go to columns 1, 3 and 5 (2 * i + 1), skipping the narrow gap columns, right above
    // their fields in row 3.
    for (int i = 0; i < 3; ++i)
        form->loadLblComponent(captions[i], QString::number(2 * i + 1) + QStringLiteral(",1,c,c"));
    // The total has its own line: the caption spans columns 3 to 4 of row 5 and the field sits in
    // column 5, below the sales tax.
    form->loadLblComponent(QStringLiteral("Total Due:"), QStringLiteral("3,5,4,5,r,c"));
    for (int i = 0; i < 4; ++i) {
        auto *field = new QLineEdit(WindowForm::mLocale().toCurrencyString(values[i]), form);
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        paintDetailBackground(field);
        form->grid().addComponent(field, fieldCells[i]);
        m_totals.append(field);
    }
    return form;
}

void OrderDetailPane::setPictures(const QList<QImage> &pictures)
{
    // Both lengths bound the loop, so a missing label or picture ends it early. The conversion to
    // QPixmap happens here, on the GUI thread.
    for (int i = 0; i < pictures.size() && i < m_pictures.size(); ++i)
        m_pictures.at(i)->setPixmap(QPixmap::fromImage(pictures.at(i)));
    m_picturesLoaded = true;
}

void OrderDetailPane::dropDialogPane()
{
    *m_alive = false;
    // A new flag is needed for the next build; setting the old one back to true would let the
    // previous worker deliver into the new labels. The widget pointers are cleared because they
    // refer to the content being dropped.
    m_alive = std::make_shared<bool>(true);
    m_pages = nullptr;
    m_pictures.clear();
    m_texts.clear();
    m_billing = nullptr;
    m_shipping = nullptr;
    m_totals.clear();
}

} // namespace orvella
