/*
 * Shows the downloaded orders in a tree, grouped by event, with a widget laid over each row.
 * updateWindowView compares the tool's list with the one behind the model: a different list brings
 * a new model and new rows, the same list only has its check boxes brought up to date. Each order
 * row carries its order number as a property, through which an event from a check box or button is
 * traced back to the order. The order is then marked or unmarked in the tool, or shown in detail
 * by the pane.
 */
#include "storefront/ui/OrderManageContentForm.h"

#include "base/SystemResources.h"
#include "framework/WindowEvent.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/OrderManageTool.h"
#include "storefront/ui/MarketOrderTreeModel.h"
#include "storefront/ui/OrderManagePane.h"
#include "widgets/LightSurface.h"
#include "widgets/SelectionLook.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>

namespace orvella {

namespace {

// Set on an order's row widget and read by orderOfSource; the two must use the same name.
constexpr char kOrderProperty[] = "market-order-number";

QFont orderRowFont(int points, bool bold, bool italic)
{
    QFont font(QStringLiteral("sans serif"));
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

constexpr char kOwnColourProperty[] = "own-text-colour";

// A label's own colour is kept, so it returns when its row is no longer selected.
void setTextColour(QWidget *widget, const QColor &colour, bool own = true)
{
    // Passing false changes only what is displayed. Storing the selection colour as the label's
    // own would lose the colour to return to.
    if (own)
        widget->setProperty(kOwnColourProperty, colour);
    QPalette palette = widget->palette();
    // Both roles are set, since QLabel paints with WindowText while editors and views use Text.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

const QColor kEventColour(0, 0, 143);
const QColor kOrderColour(143, 71, 71);
const QColor kMessageColour(71, 0, 35);

} // namespace

OrderManageContentForm::OrderManageContentForm(OrderManageTool &tool,
                                               OrderManagePane &pane,
                                               WindowViewListener *listener)
    : WindowForm(listener, QStringLiteral("Catalog Orders"))
    , m_tool(tool)
    , m_pane(pane)
{}

OrderManageContentForm::~OrderManageContentForm() = default;

bool OrderManageContentForm::loadWindowView()
{
    // The position is the status code, so the order matters; codes 0 and 1 share the stop icon.
    // Loading fails before the tree is created if one of the pictures is missing.
    const char *icons[] = {"icon-stop.png", "icon-stop.png", "icon-warn.png", "icon-pass.png", "icon-sent.png"};
    for (std::size_t i = 0; i < m_statusIcons.size(); ++i) {
        const QImage icon = SystemResources::getImageIcon(QLatin1String(icons[i]));
        if (icon.isNull())
            return false;
        m_statusIcons[i] = QIcon(QPixmap::fromImage(icon));
    }
    const QImage details = SystemResources::getImageIcon(QStringLiteral("info-tool.png"));
    if (details.isNull())
        return false;
    m_detailsIcon = QIcon(QPixmap::fromImage(details));

    for (const double size : {double(kInternalBorder()), TableLayout::FILL, double(kInternalBorder())}) {
        addLayoutColumn(size);
        addLayoutRow(size);
    }
    loadBorder(this, QStringLiteral("Catalog Orders"), kTitledExternalBorder);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("market-order-tree"));
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(true);
    m_tree->setAutoScroll(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setIndentation(kIndent);
    // Row heights differ, because an order with a failure has a second line for its message.
    m_tree->setUniformRowHeights(false);
    LightSurface::apply(m_tree);
    // Only an event's row, its label, is underlined while open. The tree reports its order rows
    // expanded too, and a style sheet on one of them would cut its controls off the row's light
    // palette.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (auto *event = qobject_cast<QLabel *>(m_tree->indexWidget(index)))
            event->setStyleSheet(QStringLiteral("QLabel { border-bottom: 1px solid rgb(0, 0, 143); }"));
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (auto *event = qobject_cast<QLabel *>(m_tree->indexWidget(index)))
            event->setStyleSheet(QString());
    });
    grid().addComponent(m_tree, QStringLiteral("1,1"));
    return true;
}

void OrderManageContentForm::markRowSelected(const QModelIndex &index, bool selected)
{
    // The index is invalid when there was no previous row or the tree has become empty.
    QWidget *row = index.isValid() ? m_tree->indexWidget(index) : nullptr;
    if (!row)
        return;
    // An event's row is its own label; an order's row holds its labels.
    QList<QLabel *> labels = row->findChildren<QLabel *>();
    if (auto *label = qobject_cast<QLabel *>(row))
        labels.append(label);
    for (QLabel *label : std::as_const(labels)) {
        // Labels without a stored colour, such as the status icon's, are left alone.
        const QVariant own = label->property(kOwnColourProperty);
        if (own.isValid())
            setTextColour(label, selected ? SelectionLook::text() : own.value<QColor>(), false);
    }
}

bool OrderManageContentForm::showWindowView()
{
    updateWindowView();
    return true;
}

void OrderManageContentForm::updateWindowView()
{
    const std::shared_ptr<MarketOrderList> list = m_tool.getMarketOrderList();
    // The lists are compared by pointer, not by content, so a new download counts as new even if
    // its orders are equal.
    if (!m_model || m_model->list() != list) {
        auto model = std::make_unique<MarketOrderTreeModel>(list);
        // The tree makes a new selection model for each model it is given, so the connection has
        // to be made again. The old model stays alive in m_model until the tree has switched to
        // the new one.
        m_tree->setModel(model.get());
        connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current, const QModelIndex &previous) {
                    markRowSelected(previous, false);
                    markRowSelected(current, true);
                });
        m_model = std::move(model);
        // The remembered order belongs to the previous list. buildRows reads m_model, so it must
        // come after the assignment.
        m_current.reset();
        buildRows();
    } else {
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            // An order whose box is disabled stays unticked even if the marked list contains it.
            if (QCheckBox *box = it.value()->findChild<QCheckBox *>())
                box->setChecked(box->isEnabled() && m_tool.hasInMarkedList(*it.key()));
        }
    }
    // The first order of the first event becomes current, or the event itself if it has no orders.
    // For an empty list both indexes are invalid and nothing is current. The rows must exist by
    // now, since the selection handler recolours their labels.
    const QModelIndex first = m_model->index(0, 0);
    const QModelIndex row = first.isValid() ? m_model->index(0, 0, first) : QModelIndex();
    m_tree->setCurrentIndex(row.isValid() ? row : first);
}

void OrderManageContentForm::buildRows()
{
    // Changing the model makes the tree discard its row widgets, so the old pointers must not be
    // kept.
    m_rows.clear();
    for (int e = 0; e < m_model->rowCount(); ++e) {
        const QModelIndex event = m_model->index(e, 0);
        // The tree takes ownership of the widgets given to it; that is why the rows are created
        // without a parent.
        m_tree->setIndexWidget(event, eventRow(e));
        for (int o = 0; o < m_model->rowCount(event); ++o) {
            const QModelIndex index = m_model->index(o, 0, event);
            const std::shared_ptr<MarketOrder> order = m_model->orderAt(index);
            QWidget *row = orderRow(order);
            // Keyed by the order's address, which stays valid because the model's list holds the
            // orders.
            m_rows.insert(order.get(), row);
            m_tree->setIndexWidget(index, row);
        }
    }
    // The row widgets are in place before anything opens, so an expanded signal finds its event
    // label.
    m_tree->expandAll();
}

QWidget *OrderManageContentForm::eventRow(int eventIndex)
{
    const auto &event = m_model->list()->getEvents().at(std::size_t(eventIndex));
    // A name of blanks only counts as missing and is replaced by the event's home.
    const QString text = event->getEventName().trimmed().isEmpty() ? event->getEventHome() : event->getEventName();
    auto *label = new QLabel(text);
    label->setFont(orderRowFont(12, true, true));
    setTextColour(label, kEventColour);
    return label;
}

QWidget *OrderManageContentForm::orderRow(const std::shared_ptr<MarketOrder> &order)
{
    auto *row = new WindowForm(grid().listener(), QString(""));
    row->loadWindow();
    // The controls inside the row know nothing of their order; this number is how their events
    // find it.
    row->setProperty(kOrderProperty, order->getOrderNumber());
    row->setObjectName(QStringLiteral("market-order-row"));
    // Clear, so the list's selection shows through it.
    row->setPalette(LightSurface::palette());
    // Even columns 0 to 10 hold the box, status, name, date, total and details button; odd ones
    // are gaps of 4.
    for (const double size : {TableLayout::PREFERRED, 4.0, TableLayout::PREFERRED, 4.0, TableLayout::FILL, 4.0, 80.0,
                              4.0, 80.0, 4.0, TableLayout::PREFERRED})
        row->addLayoutColumn(size);
    row->addLayoutRow(TableLayout::PREFERRED);

    QCheckBox *box = row->loadChkComponent(QString(), QLatin1String(kMarkCommand), QStringLiteral("0,0"), 0);
    box->setObjectName(QLatin1String(kMarkCommand));
    // An order with the void condition can't be marked. The tick is set after this because it
    // depends on the enabled state.
    box->setEnabled(!order->hasVoidCondition());
    box->setChecked(box->isEnabled() && m_tool.hasInMarkedList(*order));
    auto *status = new QLabel(row);
    status->setObjectName(QStringLiteral("order-status"));
    // The clamp keeps the lookup inside the icons: a status of 7 shows the icon for 4, and -1 the
    // one for 0. The property below keeps the unclamped code.
    status->setPixmap(m_statusIcons.at(std::size_t(std::clamp(order->getStatus(), 0, 4))).pixmap(16, 16));
    status->setProperty("status-code", order->getStatus());
    row->grid().addComponent(status, QStringLiteral("2,0"));
    QLabel *name = row->loadLblComponent(order->getOrderName(), QStringLiteral("4,0"));
    name->setFont(orderRowFont(12, false, false));
    setTextColour(name, kOrderColour);
    auto field = [row](const QString &text, const char *cell) {
        auto *edit = new QLineEdit(text, row);
        edit->setReadOnly(true);
        row->grid().addComponent(edit, QLatin1String(cell));
    };
    // The stored time is in milliseconds since the epoch; the date is the one in the local time
    // zone.
    field(mLocale().toString(QDateTime::fromMSecsSinceEpoch(order->getOrderDate()).date(), QLocale::ShortFormat),
          "6,0");
    field(mLocale().toCurrencyString(order->getOrderTotalDue()), "8,0");
    QPushButton *details = row->loadBtnComponent(m_detailsIcon, QLatin1String(kViewCommand), QStringLiteral("10,0"), 0);
    details->setObjectName(QLatin1String(kViewCommand));
    details->setEnabled(order->hasInfoCondition());
    // Only these orders get a second row; the message spans columns 2 to 10, so it starts below
    // the status icon.
    if (order->hasFailCondition()) {
        row->addLayoutRow(TableLayout::PREFERRED);
        QLabel *message = row->loadLblComponent(order->getStatusMessage(), QStringLiteral("2,1,10,1"));
        message->setObjectName(QStringLiteral("order-message"));
        message->setFont(orderRowFont(10, true, false));
        setTextColour(message, kMessageColour);
    }
    return row;
}

std::shared_ptr<MarketOrder> OrderManageContentForm::orderOfSource(const QWidget *source) const
{
    // Climbs from the control to the nearest widget that carries an order number. A null source
    // skips the loop and gives null.
    for (const QWidget *widget = source; widget; widget = widget->parentWidget()) {
        const QVariant number = widget->property(kOrderProperty);
        if (!number.isValid())
            continue;
        for (const std::shared_ptr<MarketOrder> &order : m_model->list()->getOrders()) {
            if (order->getOrderNumber() == number.toLongLong())
                return order;
        }
        // The row was found but its order isn't in the current list; climbing further would not
        // help.
        return nullptr;
    }
    return nullptr;
}

void OrderManageContentForm::handleActionEvent(const WindowEvent &event)
{
    // Other commands leave before m_current is touched, so they don't change the remembered order.
    if (event.command != QLatin1String(kMarkCommand) && event.command != QLatin1String(kViewCommand))
        return;
    m_current = orderOfSource(event.source);
    if (!m_current)
        return;
    if (event.command == QLatin1String(kMarkCommand)) {
        // The box has already changed when its event arrives, so its state is the wanted one:
        // ticked adds the order, unticked removes it.
        const auto *box = qobject_cast<const QCheckBox *>(event.source.data());
        if (box && box->isChecked())
            m_tool.putIntoMarkedList(m_current);
        else
            m_tool.rmvFromMarkedList(*m_current);
    } else {
        m_pane.showOrderDetail(m_current);
    }
}

QWidget *OrderManageContentForm::rowOf(const MarketOrder &order) const
{
    // Looks up by address, so an equal copy of an order, or one from an earlier list, gives null.
    return m_rows.value(&order);
}

QCheckBox *OrderManageContentForm::checkBoxOf(const MarketOrder &order) const
{
    QWidget *row = rowOf(order);
    // The command string is also the object name that orderRow gave the box, which is what makes
    // this search work.
    return row ? row->findChild<QCheckBox *>(QLatin1String(kMarkCommand)) : nullptr;
}

QPushButton *OrderManageContentForm::detailsButtonOf(const MarketOrder &order) const
{
    QWidget *row = rowOf(order);
    return row ? row->findChild<QPushButton *>(QLatin1String(kViewCommand)) : nullptr;
}

} // namespace orvella
