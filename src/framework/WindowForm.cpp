#include "framework/WindowForm.h"

#include "base/PlainText.h"
#include "framework/ComponentBorder.h"
#include "framework/GuiThreadCheck.h"
#include "framework/WindowEventBridge.h"
#include "base/settings/SystemPlatform.h"

#include <QLabel>
#include <QToolTip>

#include <cmath>

namespace orvella {
namespace {

// Marks a component that the form hid when it took it out of the grid, so that placing it again
// shows it; components the caller hid stay hidden.
const char *const kTakenOutProperty = "orvellaTakenOutOfGrid";

std::optional<QFont> gWindowPaneFont;
std::optional<QFont> gWindowTextFont;

int platformValue(int mac, int other)
{
    return SystemPlatform::isMac() ? mac : other;
}

} // namespace

int WindowForm::kBtnBaseWdt() { return platformValue(80, 75); }
int WindowForm::kBtnSlimWdt() { return platformValue(50, 40); }
int WindowForm::kBtnWideWdt() { return kBtnBaseWdt() + kBtnSlimWdt(); }
int WindowForm::kBtnBaseHgt() { return platformValue(20, 23); }
int WindowForm::kCaptionsBorder() { return platformValue(4, 2); }
int WindowForm::kInternalBorder() { return platformValue(7, 6); }
int WindowForm::kInternalDivide() { return platformValue(28, 36); }
int WindowForm::kTopExternalMargin() { return platformValue(14, 11); }
int WindowForm::kBtmExternalMargin() { return platformValue(20, 11); }
int WindowForm::kLftExternalMargin() { return platformValue(20, 11); }
int WindowForm::kRgtExternalMargin() { return platformValue(20, 11); }

QLocale WindowForm::mLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

std::optional<QFont> WindowForm::windowPaneFont()
{
    return gWindowPaneFont;
}

std::optional<QFont> WindowForm::windowTextFont()
{
    return gWindowTextFont;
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

WindowForm::~WindowForm() = default;

void WindowForm::construct(WindowViewListener *listener, const QString &text)
{
    GuiThreadCheck::assertGuiThread("WindowForm::construct");
    mWindowViewListener = listener;
    mWindowText = orEmpty(text);
}

bool WindowForm::loadWindow()
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadWindow");
    const QFont panelFont = font();
    gWindowPaneFont = panelFont;
    gWindowTextFont = panelFont;
    delete layout();
    mLayoutManager = new TableLayout(this);
    mWindowFormLoaded = loadWindowView();
    return mWindowFormLoaded;
}

void WindowForm::dropWindow()
{
    GuiThreadCheck::assertGuiThread("WindowForm::dropWindow");
    gWindowPaneFont.reset();
    gWindowTextFont.reset();
    mLayoutManager = nullptr;
    delete layout();
    mWindowFormLoaded = !dropWindowView();
}

WindowForm *WindowForm::loadWindowForm()
{
    return loadWindowForm(QString(""));
}

WindowForm *WindowForm::loadWindowForm(const QString &text)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadWindowForm");
    auto *form = new WindowForm(mWindowViewListener, text);
    form->loadWindow();
    return form;
}

WindowForm *WindowForm::loadWindowForm(WindowViewListener *listener)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadWindowForm");
    auto *form = new WindowForm(listener, QString(""));
    form->loadWindow();
    return form;
}

void WindowForm::setEnabled(bool enabled)
{
    GuiThreadCheck::assertGuiThread("WindowForm::setEnabled");
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        if (auto *form = qobject_cast<WindowForm *>(child))
            form->setEnabled(enabled);
        else
            child->setEnabled(enabled);
    }
    const bool changed = isEnabled() != enabled;
    QWidget::setEnabled(enabled);
    if (changed)
        update();
}

void WindowForm::insertColumn(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::insertColumn");
    mLayoutManager->insertColumn(index, size);
}

void WindowForm::insertRow(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::insertRow");
    mLayoutManager->insertRow(index, size);
}

int WindowForm::addLayoutColumn(double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addLayoutColumn");
    const int index = mLayoutManager->columnCount();
    mLayoutManager->insertColumn(index, size);
    return index;
}

int WindowForm::addLayoutRow(double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addLayoutRow");
    const int index = mLayoutManager->rowCount();
    mLayoutManager->insertRow(index, size);
    return index;
}

void WindowForm::updateLayoutColumn(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::updateLayoutColumn");
    mLayoutManager->setColumnSize(index, size);
}

void WindowForm::updateLayoutRow(int index, double size)
{
    GuiThreadCheck::assertGuiThread("WindowForm::updateLayoutRow");
    mLayoutManager->setRowSize(index, size);
}

TableLayout::Cell WindowForm::parsedCell(const QString &cell)
{
    const std::optional<TableLayout::Cell> parsed = TableLayout::parseCell(cell);
    Q_ASSERT_X(parsed, "WindowForm", "a cell text the grid does not understand");
    return parsed.value_or(TableLayout::Cell());
}

void WindowForm::addComponent(QWidget *component, const QString &cell)
{
    addComponent(component, parsedCell(cell));
}

void WindowForm::addComponent(QWidget *component, const TableLayout::Cell &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addComponent");
    mLayoutManager->addWidget(component, cell);
    if (component->property(kTakenOutProperty).toBool()) {
        component->setProperty(kTakenOutProperty, QVariant());
        component->show();
    }
}

void WindowForm::removeLayoutComponent(QWidget *component)
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayoutComponent");
    if (!mLayoutManager || !component)
        return;
    mLayoutManager->removeWidget(component);
    component->setProperty(kTakenOutProperty, true);
    component->hide();
}

void WindowForm::removeLayout()
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayout");
    while (QLayoutItem *item = mLayoutManager->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setProperty(kTakenOutProperty, true);
            widget->hide();
        }
        delete item;
    }
    removeLayoutColSet();
    removeLayoutRowSet();
}

void WindowForm::removeLayoutColSet()
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayoutColSet");
    for (int index = mLayoutManager->columnCount() - 1; index >= 1; --index)
        mLayoutManager->deleteColumn(index);
}

void WindowForm::removeLayoutRowSet()
{
    GuiThreadCheck::assertGuiThread("WindowForm::removeLayoutRowSet");
    for (int index = mLayoutManager->rowCount() - 1; index >= 1; --index)
        mLayoutManager->deleteRow(index);
}

QLabel *WindowForm::makeCaptionLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (gWindowTextFont)
        label->setFont(*gWindowTextFont);
    return label;
}

QLabel *WindowForm::addPaneCaption(const QString &text, const QString &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::addPaneCaption");
    QLabel *label = makeCaptionLabel(text);
    addComponent(label, cell);
    return label;
}

QLabel *WindowForm::configureCaption(const QString &text, const QString &cell)
{
    return addPaneCaption(text, cell);
}

void WindowForm::addCaptionLabel(const QString &caption, const QString &captionCell, int flags)
{
    if (flags & 0x1)
        addComponent(makeCaptionLabel(caption), captionCell);
}

void WindowForm::loadBorder(int kind)
{
    loadBorder(this, mWindowText, kind);
}

void WindowForm::loadBorder(QWidget *component, const QString &title, int kind)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadBorder");
    switch (kind) {
    case kSimpleExternalBorder:
        ComponentBorder::applyLine(component, kExternalBorderColor);
        break;
    case kTitledExternalBorder:
        ComponentBorder::applyTitled(component, title, gWindowTextFont.value_or(QFont()));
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
    return configureComponent(component, caption, command, flags, parsedCell(cell));
}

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
        if (captionBits == ComponentHeadCaption)
            captionCell.row1 -= 2;
        else if (captionBits == ComponentSideCaption)
            captionCell.column1 -= 2;
        captionCell.column2 = captionCell.column1;
        captionCell.row2 = captionCell.row1;
        captionCell.horizontal = TableLayout::Align::Start;
        captionCell.vertical = TableLayout::Align::End;
        addComponent(makeCaptionLabel(caption), captionCell);
    }
    switch (flags & ComponentBordersMask) {
    case ComponentSimpleBorder:
        ComponentBorder::applyLine(component, Qt::black);
        break;
    case ComponentTitledBorder:
        ComponentBorder::applyTitled(component, caption, gWindowTextFont.value_or(QFont()));
        break;
    case ComponentEtchedBorder:
        ComponentBorder::applyEtched(component);
        break;
    default:
        break;
    }
    if (flags & ComponentFocusListener)
        WindowEventBridge::connectFocus(component, mWindowViewListener);
    // Qt shows a widget's tool tip without registration; the bit also shows it in inactive windows.
    if (flags & ComponentEnableTooltip)
        component->setAttribute(Qt::WA_AlwaysShowToolTips);
    return false;
}

QImage WindowForm::resizeImage(const QImage &image, int size)
{
    if (image.isNull() || size <= 0)
        return QImage();
    const float scale = float(size) / float(std::max(image.width(), image.height()));
    const int width = std::max(1, int(std::floor(float(image.width()) * scale + 0.5f)));
    const int height = std::max(1, int(std::floor(float(image.height()) * scale + 0.5f)));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(image.format());
}

} // namespace orvella
