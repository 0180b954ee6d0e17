#pragma once

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

#include <map>
#include <memory>

class QAbstractItemModel;
class QPalette;

namespace orvella {

// The program's drop-down list: a combo box whose items can be given their own colours and can be
// marked as separators (a thin line under them in the open list), with a choice of how the closed box
// is coloured.
//
// Colours and separator marks belong to item positions, not to the items: inserting an item before
// position 3 leaves the options at 3, which then colour whatever item moved there.
//
// Items are shared objects compared by address, so two items with equal text are still two items.
// Rows added through QComboBox's own text calls, or rows of a model that carries no ItemRole, have no
// item object; they are known by their position only.
//
// Threads: GUI thread only; every entry checks it (GuiThreadCheck).
class OvComboBox : public QComboBox
{
public:
    // One entry of the list: the text the box shows and the caller's value.
    struct Item
    {
        QString text;
        QVariant value;
    };
    using ItemPtr = std::shared_ptr<const Item>;

    // The model role under which a row keeps its item (a QVariant holding an ItemPtr).
    static constexpr int ItemRole = Qt::UserRole + 0x4f43;

    // The closed box is coloured: 0 by the platform style, 1 in the box's default colours, 2 in the
    // colours of the options of the shown item.
    static constexpr int PaintSelectedPlatform = 0;
    static constexpr int PaintSelectedDefaults = 1;
    static constexpr int PaintSelectedItem = 2;

    // What one index was given. A new record takes its box's default colours at that moment.
    class RenderOptions
    {
    public:
        RenderOptions(const QColor &background, const QColor &foreground);

        QColor getBackground() const { return m_background; }
        QColor getForeground() const { return m_foreground; }
        bool isSeparator() const { return m_isSeparator; }
        void setBackground(const QColor &background) { m_background = background; }
        void setForeground(const QColor &foreground) { m_foreground = foreground; }
        void setIsSeparator(bool isSeparator) { m_isSeparator = isSeparator; }

    private:
        QColor m_background;
        QColor m_foreground;
        bool m_isSeparator = false;
    };

    // How one cell is drawn: the closed box and every row of the open list go through it.
    struct CellLook
    {
        QString text;
        QColor background;
        QColor foreground;
        // A one-pixel line in the separator colour along the bottom edge; otherwise no border at all.
        bool separatorLine = false;
    };

    // Draws the rows of the open list; the closed box asks it for its look too. Keeps a link to its
    // box, which owns it.
    class OvCellRenderer : public QStyledItemDelegate
    {
    public:
        explicit OvCellRenderer(OvComboBox *box);

        // The look of `row` (-1: no item) drawn at `index`, where -1 means the closed box, whose
        // index is then the position of the shown item found by identity. `list` supplies the
        // selection colours.
        CellLook getListCellRendererComponent(const QPalette &list, int row, int index, bool isSelected) const;

        void paint(QPainter *painter,
                   const QStyleOptionViewItem &option,
                   const QModelIndex &index) const override;

    private:
        OvComboBox *m_box; // not owned
    };

    // An empty box whose defaults are these colours and which paints itself in them at once.
    OvComboBox(const QColor &background, const QColor &foreground, QWidget *parent = nullptr);
    explicit OvComboBox(QWidget *parent = nullptr);
    explicit OvComboBox(const QList<ItemPtr> &items, QWidget *parent = nullptr);
    // The model is not owned and must outlive the box.
    explicit OvComboBox(QAbstractItemModel *model, QWidget *parent = nullptr);
    ~OvComboBox() override;

    static ItemPtr makeItem(const QString &text, const QVariant &value = QVariant());

    using QComboBox::addItem;
    using QComboBox::insertItem;
    void addItem(const ItemPtr &item);
    void insertItem(int index, const ItemPtr &item);
    // Null when the row has no item object or does not exist.
    ItemPtr getItemAt(int index) const;
    ItemPtr getSelectedItem() const;

    void setBackground(int index, const QColor &color);
    void setForeground(int index, const QColor &color);
    void setIsSeparator(int index, bool isSeparator);
    // Clears every separator mark; the colours stay.
    void removeAllSeparators();

    void setDefaultBackground(const QColor &color);
    void setDefaultForeground(const QColor &color);
    // A box given no colours takes a field's colours from its palette (white and black on a light
    // look, the theme's own on the dark one), read when asked, so it follows the surface it stands on.
    QColor getDefaultBackground() const;
    QColor getDefaultForeground() const;

    // On Mac OS the mode stays 0 whatever is asked.
    void setPaintSelected(int mode);
    int getPaintSelected() const { return m_paintSelected; }

    // The stored options, or a record with the defaults that is not stored.
    RenderOptions getRenderOptions(int index) const;
    // The first position holding this very object, or -1; a null item is never found.
    int getIndex(const ItemPtr &item) const;
    // The number of items minus 1: -1 when empty.
    int getLastIndex() const;

    static QColor separatorColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void init();
    RenderOptions &optionsAt(int index);
    void setOwnBackground(const QColor &color);
    void setOwnForeground(const QColor &color);

    std::map<int, RenderOptions> m_renderOptions;
    int m_paintSelected;
    // Invalid until given: then the palette's field colours stand for them.
    QColor m_defaultBackground;
    QColor m_defaultForeground;
    OvCellRenderer *m_renderer = nullptr; // owned through Qt parenting
};

} // namespace orvella

Q_DECLARE_METATYPE(orvella::OvComboBox::ItemPtr)
