/*
 * Runs a form widget whose contents sit in a grid held by mGrid, which also keeps the listener and
 * the loaded flag. The constructors only store listener and text; loadWindow then sets the fonts,
 * builds the grid and fills in the view, and dropWindow undoes this. The column, row and caption
 * methods work on that grid's layout, so they belong after loadWindow. Borders and focus events
 * are handed to ComponentBorder and WindowEventBridge.
 */
#include "framework/WindowForm.h"

#include "base/PlainText.h"
#include "base/settings/SystemPlatform.h"
#include "framework/ComponentBorder.h"
#include "framework/FormFonts.h"
#include "framework/GuiThreadCheck.h"
#include "framework/WindowEventBridge.h"

#include <QLabel>
#include <QToolTip>

#include <cmath>

namespace orvella {
namespace {

// The sizes below go through here on each call; the first number is for macOS, the second for
// every other platform.
int platformValue(int mac, int other)
{
    return SystemPlatform::isMac() ? mac : other;
}

} // namespace

int WindowForm::kBtnBaseWdt() { return platformValue(80, 75); }
int WindowForm::kBtnSlimWdt() { return platformValue(50, 40); }
// Derived from the other two: 80 + 50 = 130 on macOS, 75 + 40 = 115 elsewhere.
int WindowForm::kBtnWideWdt() { return kBtnBaseWdt() + kBtnSlimWdt(); }
int WindowForm::kBtnBaseHgt() { return platformValue(20, 23); }
int WindowForm::kCaptionsBorder() { return platformValue(4, 2); }
int WindowForm::kInternalBorder() { return platformValue(7, 6); }
int WindowForm::kInternalDivide() { return platformValue(28, 36); }
int WindowForm::kTopExternalMargin() { return platformValue(14, 11); }
int WindowForm::kBtmExternalMargin() { return platformValue(20, 11); }
int WindowForm::kLftExternalMargin() { return platformValue(20, 11); }
int WindowForm::kRgtExternalMargin() { return platformValue(20, 11); }

// Fixed to US English, whatever the system's locale is.
QLocale WindowForm::mLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

WindowForm::WindowForm()
{
    construct(nullptr, QString());
}

WindowForm::WindowForm(const QString &text)
{
    construct(nullptr, text);
}

WindowForm::WindowForm(WindowViewListener *listener)
{
    construct(listener, QString());
}

WindowForm::WindowForm(WindowViewListener *listener, const QString &text)
{
    construct(listener, text);
}

// Common end of all constructors. It builds no grid, so a new form stays empty until loadWindow is
// called.
void WindowForm::construct(WindowViewListener *listener, const QString &text)
{
    GuiThreadCheck::assertGuiThread("WindowForm::construct");
    mGrid.setListener(listener);
    mWindowText = orEmpty(text);
}

bool WindowForm::loadWindow()
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadWindow");
    // The font comes first because titled borders take theirs from FormFonts, and the view loaded
    // below may draw such borders.
    FormFonts::set(font());
    mGrid.build();
    // The view is filled in only after the grid is built, and its result becomes both the loaded
    // flag and the return value.
    mGrid.setLoaded(loadWindowView());
    return mGrid.loaded();
}

void WindowForm::dropWindow()
{
    GuiThreadCheck::assertGuiThread("WindowForm::dropWindow");
    FormFonts::clear();
    mGrid.release();
    // The result is inverted: true from dropWindowView marks the form as not loaded. That call
    // runs after the grid's release, so it must not count on what the grid held.
    mGrid.setLoaded(!dropWindowView());
}

WindowForm *WindowForm::loadWindowForm()
{
    return loadWindowForm(QString(""));
}

// The new form shares this form's listener and has its own grid. It is made without a parent, so
// the caller owns it until it is put into another widget.
WindowForm *WindowForm::loadWindowForm(const QString &text)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadWindowForm");
    auto *form = new WindowForm(mGrid.listener(), text);
    form->loadWindow();
    return form;
}

// As the overload above, but under the given listener instead of this form's own.
WindowForm *WindowForm::loadWindowForm(WindowViewListener *listener)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadWindowForm");
    auto *form = new WindowForm(listener, QString(""));
    form->loadWindow();
    return form;
}

// Reaches each direct child by name, so a child that had been disabled on its own is enabled again
// with the rest. Child windows, such as dialogs, are left alone.
void WindowForm::setEnabled(bool enabled)
{
    GuiThreadCheck::assertGuiThread("WindowForm::setEnabled");
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // QWidget::setEnabled is not virtual, so without the cast a nested form would get the
        // plain version and its own children would not be gone through.
        if (auto *form = qobject_cast<WindowForm *>(child))
            form->setEnabled(enabled);
        else
            child->setEnabled(enabled);
    }
    // Has to be read before the base call, after which the two values would agree and the repaint
    // would be skipped.
    const bool changed = isEnabled() != enabled;
    QWidget::setEnabled(enabled);
    if (changed)
        update();
}

void WindowForm::insertColumn(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::insertColumn");
    mGrid.layout()->insertColumn(index, size);
}

void WindowForm::insertRow(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::insertRow");
    mGrid.layout()->insertRow(index, size);
}

int WindowForm::addLayoutColumn(double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addLayoutColumn");
    // Columns count from 0, so the count before the insertion is the index of the new last column:
    // with three columns the new one is 3.
    const int index = mGrid.layout()->columnCount();
    mGrid.layout()->insertColumn(index, size);
    return index;
}

int WindowForm::addLayoutRow(double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addLayoutRow");
    const int index = mGrid.layout()->rowCount();
    mGrid.layout()->insertRow(index, size);
    return index;
}

void WindowForm::updateLayoutColumn(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::updateLayoutColumn");
    mGrid.layout()->setColumnSize(index, size);
}

void WindowForm::removeLayoutComponent(QWidget *component)
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayoutComponent");
    mGrid.takeOut(component);
}

// Empties the grid down to column 0 and row 0. The components are taken out first, so none still
// sits in a column or row when it is deleted.
void WindowForm::removeLayout()
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayout");
    mGrid.takeOutAll();
    removeLayoutColSet();
    removeLayoutRowSet();
}

void WindowForm::removeLayoutColSet()
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayoutColSet");
    // Runs from the end because a deletion shifts the later indexes down: four columns go in the
    // order 3, 2, 1. Column 0 stays, and a grid with only that one is left as it is.
    for (int index = mGrid.layout()->columnCount() - 1; index >= 1; --index)
        mGrid.layout()->deleteColumn(index);
}

void WindowForm::removeLayoutRowSet()
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayoutRowSet");
    // Backwards for the same reason as the columns; row 0 stays.
    for (int index = mGrid.layout()->rowCount() - 1; index >= 1; --index)
        mGrid.layout()->deleteRow(index);
}

QLabel *WindowForm::addPaneCaption(const QString &text, const QString &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addPaneCaption");
    QLabel *label = mGrid.makeCaptionLabel(text);
    mGrid.addComponent(label, cell);
    return label;
}

QLabel *WindowForm::configureCaption(const QString &text, const QString &cell)
{
    return addPaneCaption(text, cell);
}

void WindowForm::loadBorder(int kind)
{
    // The form itself gets the border, titled with the text it was constructed with.
    loadBorder(this, mWindowText, kind);
}

// An unknown kind changes nothing; the border already there is not removed.
void WindowForm::loadBorder(QWidget *component, const QString &title, int kind)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadBorder");
    switch (kind) {
    case kSimpleExternalBorder:
        ComponentBorder::applyLine(component, kExternalBorderColor);
        break;
    case kTitledExternalBorder:
        ComponentBorder::applyTitled(component, title, FormFonts::windowTextFont().value_or(QFont()));
        break;
    case kEtchedExternalBorder:
        ComponentBorder::applyEtched(component);
        break;
    case kSimpleInternalBorder:
        ComponentBorder::applyLine(component, kInternalBorderColor);
        break;
    default:
        break;
    }
}

bool WindowForm::configureComponent(
    QWidget *component, const QString &caption, const QString &command, int flags, const QString &cell)
{
    return configureComponent(component, caption, command, flags, FormGrid::parsedCell(cell));
}

// Adds the extras the flags ask for: caption, border, focus events and tool tip behaviour. The
// cell serves only to find the caption's place; the component itself is not put into the grid
// here.
bool WindowForm::configureComponent(QWidget *component,
                                    const QString &caption,
                                    const QString &,
                                    int flags,
                                    const TableLayout::Cell &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::configureComponent");
    const int captionBits = flags & ComponentCaptionMask;
    if (captionBits != 0) {
        TableLayout::Cell captionCell;
        captionCell.column1 = cell.column1;
        captionCell.row1 = cell.row1;
        // The caption skips one row or column: for a component at column 4, row 2 a head caption
        // goes to column 4, row 0 and a side caption to column 2, row 2. The component therefore
        // needs an index of at least 2 in that direction. Other caption bits leave it in the
        // component's own first cell.
        if (captionBits == ComponentHeadCaption)
            captionCell.row1 -= 2;
        else if (captionBits == ComponentSideCaption)
            captionCell.column1 -= 2;
        // The caption takes a single cell even when the component spans several.
        captionCell.column2 = captionCell.column1;
        captionCell.row2 = captionCell.row1;
        captionCell.horizontal = TableLayout::Align::Start;
        captionCell.vertical = TableLayout::Align::End;
        mGrid.addComponent(mGrid.makeCaptionLabel(caption), captionCell);
    }
    // The masked bits are compared as one value, so at most one border is applied. The titled one
    // shows the same text as the caption.
    switch (flags & ComponentBordersMask) {
    case ComponentSimpleBorder:
        ComponentBorder::applyLine(component, Qt::black);
        break;
    case ComponentTitledBorder:
        ComponentBorder::applyTitled(component, caption, FormFonts::windowTextFont().value_or(QFont()));
        break;
    case ComponentEtchedBorder:
        ComponentBorder::applyEtched(component);
        break;
    default:
        break;
    }
    // The component is both watched and named as the source. With a null listener connectFocus
    // does nothing.
    if (flags & ComponentFocusListener)
        WindowEventBridge::connectFocus(component, mGrid.listener());
    // Qt shows a widget's tool tip without registration; the bit also shows it in inactive windows.
    if (flags & ComponentEnableTooltip)
        component->setAttribute(Qt::WA_AlwaysShowToolTips);
    return false;
}

// Scales the image so that its longer side equals size, enlarging smaller images too. A null image
// or a size of 0 or less gives a null image.
QImage WindowForm::resizeImage(const QImage &image, int size)
{
    if (image.isNull() || size <= 0)
        return QImage();
    const float scale = float(size) / float(std::max(image.width(), image.height()));
    // For 400 x 300 and size 100 the scale is 0.25 and the result 100 x 75. A very flat image,
    // 1000 x 3, would round to a height of 0, so each side is kept at 1 or more.
    const int width = std::max(1, int(std::floor(float(image.width()) * scale + 0.5f)));
    const int height = std::max(1, int(std::floor(float(image.height()) * scale + 0.5f)));
    // The ratio is already in the two numbers, so scaled need not keep it. Smooth scaling may
    // return another pixel format, hence the conversion back.
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(image.format());
}

} // namespace orvella
