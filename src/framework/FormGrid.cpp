/*
 * Places a form's widgets in a table layout on its panel and remembers which of them it hid. The
 * grid must be built before anything is placed in it. Taking a widget out marks it with a dynamic
 * property and hides it, and addComponent looks for that mark to decide whether to show it again.
 */
#include "framework/FormGrid.h"

#include "framework/FormFonts.h"
#include "framework/GuiThreadCheck.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace orvella {
namespace {

// Marks a component that the form hid when it took it out of the grid, so that placing it again
// shows it; components the caller hid stay hidden.
const char *const kTakenOutProperty = "orvellaTakenOutOfGrid";

void markTakenOut(QWidget *widget)
{
    widget->setProperty(kTakenOutProperty, true);
    widget->hide();
}

} // namespace

FormGrid::FormGrid(QWidget *panel)
    : mPanel(panel)
{}

void FormGrid::build()
{
    // The old layout goes first, because a panel that still has one would not accept the new grid.
    delete mPanel->layout();
    mLayout = new TableLayout(mPanel);
}

void FormGrid::release()
{
    mLayout = nullptr;
    delete mPanel->layout();
}

TableLayout::Cell FormGrid::parsedCell(const QString &cell)
{
    const std::optional<TableLayout::Cell> parsed = TableLayout::parseCell(cell);
    Q_ASSERT_X(parsed, "WindowForm", "a cell text the grid does not understand");
    // Where assertions are compiled out, a text that cannot be parsed falls back to a default
    // cell.
    return parsed.value_or(TableLayout::Cell());
}

void FormGrid::addComponent(QWidget *component, const QString &cell)
{
    addComponent(component, parsedCell(cell));
}

void FormGrid::addComponent(QWidget *component, const TableLayout::Cell &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addComponent");
    mLayout->addWidget(component, cell);
    if (component->property(kTakenOutProperty).toBool()) {
        // An invalid value removes the property, so a widget the caller hides later is not shown
        // by its next placing.
        component->setProperty(kTakenOutProperty, QVariant());
        component->show();
    }
}

void FormGrid::updateLayoutRow(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::updateLayoutRow");
    mLayout->setRowSize(index, size);
}

void FormGrid::takeOut(QWidget *component)
{
    if (!mLayout || !component)
        return;
    mLayout->removeWidget(component);
    markTakenOut(component);
}

void FormGrid::takeOutAll()
{
    // Taking index 0 moves the rest up, so the loop ends when the grid is empty. The taken item is
    // ours to delete; its widget is not deleted with it.
    while (QLayoutItem *item = mLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            markTakenOut(widget);
        delete item;
    }
}

QLabel *FormGrid::makeCaptionLabel(const QString &text) const
{
    auto *label = new QLabel(text, mPanel);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (const std::optional<QFont> font = FormFonts::windowTextFont())
        label->setFont(*font);
    return label;
}

void FormGrid::addCaptionLabel(const QString &caption, const QString &captionCell, int flags)
{
    if (flags & 0x1)
        addComponent(makeCaptionLabel(caption), captionCell);
}

} // namespace orvella
