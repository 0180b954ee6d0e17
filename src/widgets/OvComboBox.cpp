/*
 * Draws a drop-down list whose rows carry their own colours and separator lines. The model keeps
 * each row's text and item object, while m_renderOptions maps a position to its colours and mark,
 * and inserting a row moves none of its entries. Painting joins the two in
 * getListCellRendererComponent, which the delegate's paint calls for rows of the open list and
 * paintEvent calls for the closed box. The look is worked out afresh at each paint from the stored
 * options, the defaults and the palettes.
 */
#include "widgets/OvComboBox.h"

#include "framework/GuiThreadCheck.h"
#include "base/settings/SystemPlatform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace orvella {

namespace {

constexpr QPalette::ColorGroup kLiveGroups[] = {QPalette::Active, QPalette::Inactive};

int platformPaintSelected()
{
    return SystemPlatform::isMac() ? OvComboBox::PaintSelectedPlatform : OvComboBox::PaintSelectedDefaults;
}

// A disabled box keeps the platform's disabled colours.
void setLiveColor(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    for (QPalette::ColorGroup group : kLiveGroups)
        palette.setColor(group, role, color);
}

void setBackgroundRoles(QPalette &palette, const QColor &color)
{
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        setLiveColor(palette, role, color);
}

void setForegroundRoles(QPalette &palette, const QColor &color)
{
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        setLiveColor(palette, role, color);
}

} // namespace

OvComboBox::RenderOptions::RenderOptions(const QColor &background, const QColor &foreground)
    : m_background(background)
    , m_foreground(foreground)
{}

OvComboBox::OvCellRenderer::OvCellRenderer(OvComboBox *box)
    : QStyledItemDelegate(box)
    , m_box(box)
{}

OvComboBox::CellLook OvComboBox::OvCellRenderer::getListCellRendererComponent(const QPalette &list,
                                                                              int row,
                                                                              int index,
                                                                              bool isSelected) const
{
    GuiThreadCheck::assertGuiThread("OvComboBox::OvCellRenderer::getListCellRendererComponent");
    CellLook look;
    if (row >= 0 && row < m_box->count())
        look.text = m_box->itemText(row);
    const bool closedBox = index == -1;
    if (closedBox) {
        // The first position of the shown object decides, so an object added twice shows the options
        // of its first occurrence.
        const ItemPtr item = m_box->getItemAt(row);
        // Example: the same object sits at positions 1 and 4, and 4 is current. getIndex answers
        // 1, so the options of 1 are used while the text came from row 4. A row with no object
        // uses its own position.
        index = item ? m_box->getIndex(item) : row;
        // These colours stay only if no branch below matches, as for an unselected closed box in
        // PaintSelectedPlatform.
        look.background = m_box->palette().color(QPalette::Button);
        look.foreground = m_box->palette().color(QPalette::ButtonText);
    } else {
        look.background = list.color(QPalette::Base);
        look.foreground = list.color(QPalette::Text);
    }
    const RenderOptions options = m_box->getRenderOptions(index);

    // The order matters: selection wins over the options' own colours, and an unselected row of
    // the open list takes its options in every mode, because the mode governs the closed box
    // alone.
    if (isSelected) {
        look.background = list.color(QPalette::Highlight);
        look.foreground = list.color(QPalette::HighlightedText);
    } else if (!closedBox || m_box->getPaintSelected() == PaintSelectedItem) {
        look.background = options.getBackground();
        look.foreground = options.getForeground();
    } else if (m_box->getPaintSelected() == PaintSelectedDefaults) {
        look.background = m_box->getDefaultBackground();
        look.foreground = m_box->getDefaultForeground();
    }
    look.separatorLine = !closedBox && options.isSeparator();
    return look;
}

void OvComboBox::OvCellRenderer::paint(QPainter *painter,
                                       const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    const CellLook look = getListCellRendererComponent(option.palette, index.row(), index.row(), selected);

    cell.text = look.text;
    cell.backgroundBrush = look.background;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText})
        cell.palette.setColor(role, look.foreground);
    // Styles fill a selected row from the Highlight role rather than from backgroundBrush, so that
    // role gets the look's colour too.
    cell.palette.setColor(QPalette::Highlight, look.background);
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    if (look.separatorLine) {
        // The line comes after the cell so that the row's background does not cover it. A 20-pixel
        // row starting at y = 40 has its bottom at y = 59, still inside the row. The painter is
        // shared with other rows, hence save and restore.
        painter->save();
        painter->setPen(QPen(separatorColor(), 1));
        painter->drawLine(cell.rect.left(), cell.rect.bottom(), cell.rect.right(), cell.rect.bottom());
        painter->restore();
    }
}

OvComboBox::OvComboBox(const QColor &background, const QColor &foreground, QWidget *parent)
    : QComboBox(parent)
    , m_paintSelected(platformPaintSelected())
    , m_defaultBackground(background)
    , m_defaultForeground(foreground)
{
    GuiThreadCheck::assertGuiThread("OvComboBox");
    setOwnBackground(background);
    setOwnForeground(foreground);
    init();
}

OvComboBox::OvComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_paintSelected(platformPaintSelected())
{
    GuiThreadCheck::assertGuiThread("OvComboBox");
    init();
}

OvComboBox::OvComboBox(const QList<ItemPtr> &items, QWidget *parent)
    : OvComboBox(parent)
{
    for (const ItemPtr &item : items)
        addItem(item);
}

OvComboBox::OvComboBox(QAbstractItemModel *model, QWidget *parent)
    : OvComboBox(parent)
{
    setModel(model);
}

OvComboBox::~OvComboBox() = default;

OvComboBox::ItemPtr OvComboBox::makeItem(const QString &text, const QVariant &value)
{
    return std::make_shared<const Item>(Item{text, value});
}

void OvComboBox::init()
{
    // Parenting makes the box the owner, as setItemDelegate does not take ownership. Every
    // constructor has to pass through here, since paintEvent uses m_renderer without a null test.
    m_renderer = new OvCellRenderer(this);
    setItemDelegate(m_renderer);
    if (m_paintSelected == PaintSelectedDefaults && m_defaultBackground.isValid())
        setOwnBackground(m_defaultBackground);
}

void OvComboBox::addItem(const ItemPtr &item)
{
    insertItem(count(), item);
}

void OvComboBox::insertItem(int index, const ItemPtr &item)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::insertItem");
    // Positions out of range go to the nearest end: with 3 rows, -2 becomes 0 and 9 becomes 3,
    // which appends. A null item still makes a row, with empty text.
    const int position = std::clamp(index, 0, count());
    const QString text = item ? item->text : QString();
    // The row arrives with its item already attached, so a listener of the insertion (the box picks
    // its first current item there) already sees the object.
    if (auto *standardModel = qobject_cast<QStandardItemModel *>(model())) {
        auto *row = new QStandardItem(text);
        row->setData(QVariant::fromValue(item), ItemRole);
        standardModel->insertRow(position, row);
        return;
    }
    // Other models make an empty row first and are filled afterwards, so a listener of the
    // insertion sees the row before its text and item. A refused insertion ends the call with
    // nothing written.
    if (!model()->insertRows(position, 1, rootModelIndex()))
        return;
    const QModelIndex cell = model()->index(position, modelColumn(), rootModelIndex());
    model()->setData(cell, text, Qt::DisplayRole);
    model()->setData(cell, QVariant::fromValue(item), ItemRole);
}

OvComboBox::ItemPtr OvComboBox::getItemAt(int index) const
{
    GuiThreadCheck::assertGuiThread("OvComboBox::getItemAt");
    return itemData(index, ItemRole).value<ItemPtr>();
}

OvComboBox::ItemPtr OvComboBox::getSelectedItem() const
{
    return getItemAt(currentIndex());
}

OvComboBox::RenderOptions &OvComboBox::optionsAt(int index)
{
    // A record is built only when the index has none. Example: setIsSeparator(3, true) stores the
    // current defaults for position 3, so a later setDefaultBackground no longer changes the
    // colour there.
    return m_renderOptions.try_emplace(index, getDefaultBackground(), getDefaultForeground()).first->second;
}

void OvComboBox::setBackground(int index, const QColor &color)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::setBackground");
    optionsAt(index).setBackground(color);
    update();
}

void OvComboBox::setForeground(int index, const QColor &color)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::setForeground");
    optionsAt(index).setForeground(color);
    update();
}

void OvComboBox::setIsSeparator(int index, bool isSeparator)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::setIsSeparator");
    optionsAt(index).setIsSeparator(isSeparator);
}

void OvComboBox::removeAllSeparators()
{
    GuiThreadCheck::assertGuiThread("OvComboBox::removeAllSeparators");
    // The records are kept, not erased, so their positions still ignore later changes of the
    // defaults.
    for (auto &[index, options] : m_renderOptions)
        options.setIsSeparator(false);
}

void OvComboBox::setDefaultBackground(const QColor &color)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::setDefaultBackground");
    m_defaultBackground = color;
    // The box's own palette follows the default only in this mode. In the others the new default
    // still reaches positions without a stored record, through getRenderOptions.
    if (m_paintSelected == PaintSelectedDefaults)
        setOwnBackground(color);
    update();
}

void OvComboBox::setDefaultForeground(const QColor &color)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::setDefaultForeground");
    m_defaultForeground = color;
    if (m_paintSelected == PaintSelectedDefaults)
        setOwnForeground(color);
    update();
}

void OvComboBox::setPaintSelected(int mode)
{
    GuiThreadCheck::assertGuiThread("OvComboBox::setPaintSelected");
    if (SystemPlatform::isMac())
        return;
    m_paintSelected = mode;
    update();
}

OvComboBox::RenderOptions OvComboBox::getRenderOptions(int index) const
{
    GuiThreadCheck::assertGuiThread("OvComboBox::getRenderOptions");
    // A plain lookup instead of optionsAt, so that painting a row does not store a record and
    // thereby fix today's defaults for it.
    const auto found = m_renderOptions.find(index);
    if (found != m_renderOptions.end())
        return found->second;
    return RenderOptions(getDefaultBackground(), getDefaultForeground());
}

int OvComboBox::getIndex(const ItemPtr &item) const
{
    GuiThreadCheck::assertGuiThread("OvComboBox::getIndex");
    // Without this test a null item would match the first row that has no item object, since
    // getItemAt answers null there.
    if (!item)
        return -1;
    for (int row = 0; row < count(); ++row) {
        if (getItemAt(row) == item)
            return row;
    }
    return -1;
}

int OvComboBox::getLastIndex() const
{
    GuiThreadCheck::assertGuiThread("OvComboBox::getLastIndex");
    return count() - 1;
}

QColor OvComboBox::getDefaultBackground() const
{
    return m_defaultBackground.isValid() ? m_defaultBackground : palette().color(QPalette::Base);
}

QColor OvComboBox::getDefaultForeground() const
{
    return m_defaultForeground.isValid() ? m_defaultForeground : palette().color(QPalette::Text);
}

QColor OvComboBox::separatorColor()
{
    return QColor(192, 192, 192);
}

void OvComboBox::setOwnBackground(const QColor &color)
{
    // Changing a copy of the current palette keeps the colours of all roles not named here, so
    // background and foreground can be set independently.
    QPalette own = palette();
    setBackgroundRoles(own, color);
    setPalette(own);
}

void OvComboBox::setOwnForeground(const QColor &color)
{
    QPalette own = palette();
    setForegroundRoles(own, color);
    setPalette(own);
}

// The closed box is drawn from its renderer's look, so every paint-selected mode shows the same
// colours the renderer answers. It counts as selected while it has the focus and its list is closed.
void OvComboBox::paintEvent(QPaintEvent *)
{
    const bool selected = hasFocus() && !view()->isVisible();
    // Index -1 asks for the look of the closed box. The view's palette supplies the highlight, so
    // a focused box matches a selected row of its list.
    const CellLook look = m_renderer->getListCellRendererComponent(view()->palette(), currentIndex(), -1, selected);

    QStylePainter painter(this);
    QStyleOptionComboBox option;
    // Fills in the text, icon and state, so only the colours of the look are used below. They must
    // be written after this call, because it replaces option.palette with the widget's own.
    initStyleOption(&option);
    setBackgroundRoles(option.palette, look.background);
    setForegroundRoles(option.palette, look.foreground);
    // Styles may draw the label with the painter's pen instead of the option's palette, so the pen
    // carries the colour too. A disabled box takes it from the Disabled group, which setLiveColor
    // leaves alone.
    painter.setPen(isEnabled() ? look.foreground : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace orvella
