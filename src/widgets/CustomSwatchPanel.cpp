/*
 * Lets the user pick a colour from a fixed palette, a grid of recent picks or a transparent
 * swatch. Both grids share one base that maps positions to colours, paints and reports presses
 * through a callback, while the derived grids supply sizes and colours. The owning panel connects
 * these callbacks to setSelectedColor, the one place that stores the choice and emits
 * selectionChanged. Preview and selected listeners are a separate path, told by setMySlectedColor
 * and setMyMostRecentPanel and not by a press on a swatch.
 */
#include "widgets/CustomSwatchPanel.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "base/SystemResources.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace orvella {

namespace {

// Row by row, 31 colours each: a grey ramp in column 0, the saturated hues in row 4.
constexpr std::array<const char *, CustomSwatchPanel::kMainRows> kPaletteRows = {
    "FFFFFF CCFFFF CCCCFF CCCCFF CCCCFF CCCCFF CCCCFF CCCCFF CCCCFF CCCCFF CCCCFF FFCCFF FFCCCC FFCCCC FFCCCC "
    "FFCCCC FFCCCC FFCCCC FFCCCC FFCCCC FFCCCC FFFFCC CCFFCC CCFFCC CCFFCC CCFFCC CCFFCC CCFFCC CCFFCC CCFFCC CCFFCC",
    "CCCCCC 99FFFF 99CCFF 9999FF 9999FF 9999FF 9999FF 9999FF 9999FF 9999FF CC99FF FF99FF FF99CC FF9999 FF9999 "
    "FF9999 FF9999 FF9999 FF9999 FF9999 FFCC99 FFFF99 CCFF99 99FF99 99FF99 99FF99 99FF99 99FF99 99FF99 99FF99 99FFCC",
    "CCCCCC 66FFFF 66CCFF 6699FF 6666FF 6666FF 6666FF 6666FF 6666FF 9966FF CC66FF FF66FF FF66CC FF6699 FF6666 "
    "FF6666 FF6666 FF6666 FF6666 FF9966 FFCC66 FFFF66 CCFF66 99FF66 66FF66 66FF66 66FF66 66FF66 66FF66 66FF99 66FFCC",
    "999999 33FFFF 33CCFF 3399FF 3366FF 3333FF 3333FF 3333FF 6633FF 9933FF CC33FF FF33FF FF33CC FF3399 FF3366 "
    "FF3333 FF3333 FF3333 FF6633 FF9933 FFCC33 FFFF33 CCFF33 99F433 66FF33 33FF33 33FF33 33FF33 33FF66 33FF99 33FFCC",
    "999999 00FFFF 00CCFF 0099FF 0066FF 0033FF 0000FF 3300FF 6600FF 9900FF CC00FF FF00FF FF00CC FF0099 FF0066 "
    "FF0033 FF0000 FF3300 FF6600 FF9900 FFCC00 FFFF00 CCFF00 99FF00 66FF00 33FF00 00FF00 00FF33 00FF66 00FF99 00FFCC",
    "666666 00CCCC 00CCCC 0099CC 0066CC 0033CC 0000CC 3300CC 6600CC 9900CC CC00CC CC00CC CC00CC CC0099 CC0066 "
    "CC0033 CC0000 CC3300 CC6600 CC9900 CCCC00 CCCC00 CCCC00 99CC00 66CC00 33CC00 00CC00 00CC33 00CC66 00CC99 00CCCC",
    "666666 009999 009999 009999 006699 003399 000099 330099 660099 990099 990099 990099 990099 990099 990066 "
    "990033 990000 993300 996600 999900 999900 999900 999900 999900 669900 339900 009900 009933 009966 009999 009999",
    "333333 006666 006666 006666 006666 003366 000066 330066 660066 660066 660066 660066 660066 660066 660066 "
    "660033 660000 663300 666600 666600 666600 666600 666600 666600 666600 336600 006600 006633 006666 006666 006666",
    "000000 003333 003333 003333 003333 003333 000033 330033 330033 330033 330033 330033 330033 330033 330033 "
    "330033 330000 333300 333300 333300 333300 333300 333300 333300 333300 003300 003333 003333 003333 003333 333333",
};

const QString kSelectScreenText = QStringLiteral("<html>Select a screen color:");
const QString kTransparentText = QStringLiteral("<html>Transparent");

// Stretched to fill the swatch exactly. A missing resource gives a null image, which callers must
// check before drawing.
QImage transparentIcon(const QSize &size)
{
    const QImage icon = SystemResources::getImageIcon(QStringLiteral("Transparent.gif"));
    if (icon.isNull())
        return QImage();
    return icon.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Black outside, white inside, as both grids are framed.
QFrame *framed(QWidget *grid)
{
    auto *outer = new QFrame;
    // The rule names the object, so the border does not spread to other frames inside, labels
    // included.
    outer->setStyleSheet(QStringLiteral("QFrame#swatchFrame { border: 1px solid black; background: white; }"));
    outer->setObjectName(QStringLiteral("swatchFrame"));
    auto *layout = new QVBoxLayout(outer);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid);
    return outer;
}

} // namespace

CustomSwatchPanel::SwatchPanel::SwatchPanel(QWidget *parent)
    : QWidget(parent)
{}

// Called from the derived constructors, not from the base one, where the derived initValues and
// initColors could not be reached yet. The values must come first, since the size is computed from
// them.
void CustomSwatchPanel::SwatchPanel::initSwatches()
{
    initValues();
    initColors();
    setFixedSize(getPreferredSize());
}

QColor CustomSwatchPanel::SwatchPanel::getColorForCell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= mNumSwatches.width() || row >= mNumSwatches.height())
        return QColor();
    // Colours lie row by row. In the main grid, column 2 of row 1 is index 1 * 31 + 2 = 33, which
    // is 99CCFF.
    return mColors.at(std::size_t(row * mNumSwatches.width() + column));
}

QColor CustomSwatchPanel::SwatchPanel::getColorForLocation(int x, int y) const
{
    // Integer division rounds towards zero, so without this check a position just left of or above
    // the grid would count as the first cell. A gap belongs to the swatch before it: with swatches
    // 10 wide and a gap of 1, x = 10 is still column 0 and x = 11 is column 1.
    if (x < 0 || y < 0)
        return QColor();
    return getColorForCell(x / (mSwatchSize.width() + mGap.width()), y / (mSwatchSize.height() + mGap.height()));
}

QSize CustomSwatchPanel::SwatchPanel::getPreferredSize() const
{
    // The 1 taken off is the gap after the last swatch, so it relies on both grids using a gap of
    // 1. For example, 31 swatches 10 wide need 31 * 11 - 1 = 340 pixels.
    return QSize(mNumSwatches.width() * (mSwatchSize.width() + mGap.width()) - 1,
                 mNumSwatches.height() * (mSwatchSize.height() + mGap.height()) - 1);
}

QString CustomSwatchPanel::SwatchPanel::getToolTipText(int x, int y) const
{
    const QColor color = getColorForLocation(x, y);
    if (!color.isValid())
        return QString();
    // Tested before the numbers, which would not show that the colour is transparent. An opaque
    // colour such as 003333 reads "0, 51, 51".
    if (color.alpha() == 0)
        return QStringLiteral("Transparent");
    return QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

bool CustomSwatchPanel::SwatchPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The lookup uses the position within the widget, while the tip is placed by the global
        // one. A null text hides a tip left over from another cell.
        const QString text = getToolTipText(help->pos().x(), help->pos().y());
        if (text.isNull())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void CustomSwatchPanel::SwatchPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This white stays visible in the gaps between the swatches.
    painter.fillRect(rect(), Qt::white);
    const QImage icon = transparentIcon(mSwatchSize);
    for (int row = 0; row < mNumSwatches.height(); ++row) {
        for (int column = 0; column < mNumSwatches.width(); ++column) {
            const QColor color = getColorForCell(column, row);
            const int x = column * (mSwatchSize.width() + mGap.width());
            const int y = row * (mSwatchSize.height() + mGap.height());
            // The transparent colour can enter the recent grid through the transparent swatch.
            // Without the picture, the cell is filled like any other.
            if (color == TransSwatchPanel::getTransColor() && !icon.isNull())
                painter.drawImage(x, y, icon);
            else
                painter.fillRect(QRect(QPoint(x, y), mSwatchSize), color);
            painter.setPen(Qt::black);
            // The black lines cover the swatch's own last column and row, not the gap: a swatch 10
            // wide at x = 11 gets its line at x = 20.
            const int right = x + mSwatchSize.width() - 1;
            const int bottom = y + mSwatchSize.height() - 1;
            painter.drawLine(right, y, right, bottom);
            painter.drawLine(x, bottom, right, bottom);
        }
    }
}

void CustomSwatchPanel::SwatchPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QColor color = getColorForLocation(at.x(), at.y());
    // A press outside the cells yields an invalid colour and is dropped, as is one made before a
    // callback has been set.
    if (color.isValid() && onPressed)
        onPressed(color);
}

CustomSwatchPanel::MainSwatchPanel::MainSwatchPanel(QWidget *parent)
    : SwatchPanel(parent)
{
    initSwatches();
}

void CustomSwatchPanel::MainSwatchPanel::initValues()
{
    mSwatchSize = kSwatchSize;
    mNumSwatches = QSize(kMainColumns, kMainRows);
    mGap = QSize(1, 1);
}

void CustomSwatchPanel::MainSwatchPanel::initColors()
{
    mColors.clear();
    mColors.reserve(kMainColumns * kMainRows);
    for (const char *row : kPaletteRows) {
        const QStringList cells = QString::fromLatin1(row).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Checked in debug builds only. A row with a missing colour would shift those after it,
        // since getColorForCell counts on full rows.
        Q_ASSERT(cells.size() == kMainColumns);
        // FFCC00 is read as a hexadecimal number and becomes red 255, green 204, blue 0, fully
        // opaque.
        for (const QString &cell : cells)
            mColors.push_back(QColor::fromRgb(QRgb(0xff000000u | cell.toUInt(nullptr, 16))));
    }
}

CustomSwatchPanel::RecentSwatchPanel::RecentSwatchPanel(QWidget *parent)
    : SwatchPanel(parent)
{
    initSwatches();
}

void CustomSwatchPanel::RecentSwatchPanel::initValues()
{
    mSwatchSize = kRecentSwatchSize;
    mNumSwatches = QSize(kRecentColumns, kRecentRows);
    mGap = QSize(1, 1);
}

void CustomSwatchPanel::RecentSwatchPanel::initColors()
{
    // The grid starts full, so unused cells can be picked too and give the default colour.
    mColors.assign(std::size_t(kRecentColumns * kRecentRows), kDefaultRecentColor);
}

void CustomSwatchPanel::RecentSwatchPanel::setMostRecentColor(const QColor &color)
{
    // Moves every colour one cell on and brings the oldest to the front, where the new one
    // overwrites it: A B C with D becomes C A B, then D A B. Repeats are not filtered, so the same
    // colour given twice takes two cells.
    std::rotate(mColors.rbegin(), mColors.rbegin() + 1, mColors.rend());
    mColors.front() = color;
    update();
}

// The owner's two labels and its button must exist by now, because buildDisplay measures them and
// places them in this widget.
CustomSwatchPanel::TransSwatchPanel::TransSwatchPanel(CustomSwatchPanel *owner)
    : QWidget(owner)
    , mOwner(owner)
    , mSwatchSize(kSwatchSize)
{
    mTransIcon = transparentIcon(mSwatchSize);
    buildDisplay();
}

QRect CustomSwatchPanel::TransSwatchPanel::getIconPosition() const
{
    // Must agree with the layout in buildDisplay, whose first column is 10 wide and whose first
    // two rows add up to 40. A 10 by 10 swatch lands at (11, 41), leaving one pixel for the frame
    // line to its left and above.
    return QRect(mSwatchSize.width() + 1, mSwatchSize.height() + 31, mSwatchSize.width(), mSwatchSize.height());
}

QColor CustomSwatchPanel::TransSwatchPanel::getColorForLocation(int x, int y) const
{
    // While the option is off the swatch is not painted, so a press on its place must give no
    // colour either.
    if (!mOwner->isTransparentShown() || !getIconPosition().contains(x, y))
        return QColor();
    return getTransColor();
}

void CustomSwatchPanel::TransSwatchPanel::buildDisplay()
{
    QLabel *transparent = mOwner->mTransparentLabel;
    QLabel *select = mOwner->mSelectLabel;
    QPushButton *button = mOwner->mEyeDropperButton;
    const QSize icon = mSwatchSize;
    const int labelWidth = transparent->sizeHint().width();
    const int selectWidth = select->sizeHint().width();
    const QSize buttonSize = button->sizeHint();
    // Fixed pixel sizes must stay at one or more: smaller values are the layout's size codes.
    auto pixels = [](int size) { return double(std::max(1, size)); };
    // Some sizes are split so that widgets of different extent share the grid. The button spans
    // two rows, the icon's height and the remainder: with a button 25 high and an icon of 10 they
    // are 10 and 15. The select label spans its own width plus what the button is wider by, or one
    // pixel if it is not wider.
    auto *layout = new TableLayout({10, pixels(icon.width()), pixels(labelWidth - icon.width()), 20,
                                    pixels(selectWidth), pixels(buttonSize.width() - selectWidth), 10},
                                   {10, 30, pixels(icon.height()), pixels(buttonSize.height() - icon.height()), 10},
                                   this);
    layout->addWidget(transparent, QStringLiteral("1,1,2,1"));
    layout->addWidget(select, QStringLiteral("4,1,5,1"));
    layout->addWidget(button, QStringLiteral("4,2,4,3"));
}

void CustomSwatchPanel::TransSwatchPanel::paintEvent(QPaintEvent *)
{
    if (!mOwner->isTransparentShown())
        return;
    QPainter painter(this);
    const QRect icon = getIconPosition();
    if (!mTransIcon.isNull())
        painter.drawImage(icon.topLeft(), mTransIcon);
    painter.setPen(Qt::black);
    // The outline runs just outside the picture: for a 10 by 10 icon at (11, 41) it goes from (10,
    // 40) to (21, 51).
    painter.drawRect(icon.adjusted(-1, -1, 0, 0));
}

void CustomSwatchPanel::TransSwatchPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QColor color = getColorForLocation(at.x(), at.y());
    if (color.isValid() && onPressed)
        onPressed(color);
}

CustomSwatchPanel::CustomSwatchPanel(QWidget *parent)
    : QWidget(parent)
{
    GuiThreadCheck::assertGuiThread("CustomSwatchPanel::CustomSwatchPanel");
    mPreviewListeners.reserve(10);
    mSelectedListeners.reserve(10);
    mEyeDropperButton = new QPushButton(QStringLiteral("Color Picker"), this);
    const QImage dropper = SystemResources::getImageIcon(QStringLiteral("eye_dropper.gif"));
    if (!dropper.isNull())
        mEyeDropperButton->setIcon(QIcon(QPixmap::fromImage(dropper)));
    mTransparentLabel = new QLabel(QString(""), this);
    mSelectLabel = new QLabel(kSelectScreenText, this);
    // Comes last because the transparent panel reads the size hints of the labels and the button
    // while it is built; the icon set above counts in the button's hint.
    buildChooser();
}

void CustomSwatchPanel::buildChooser()
{
    // The two grids start without a parent and get one when framed puts them into a layout.
    mMainSwatchPanel = new MainSwatchPanel;
    mRecentSwatchPanel = new RecentSwatchPanel;
    mTransSwatchPanel = new TransSwatchPanel(this);

    // A pick from the palette is also put at the front of the recent colours.
    mMainSwatchPanel->onPressed = [this](const QColor &color) {
        setSelectedColor(color);
        mRecentSwatchPanel->setMostRecentColor(color);
    };
    // Only selects, so the recent grid keeps its order when one of its own colours is picked.
    mRecentSwatchPanel->onPressed = [this](const QColor &color) { setSelectedColor(color); };
    // Copies the callback, so it must follow the assignment to the main panel's one.
    mTransSwatchPanel->onPressed = mMainSwatchPanel->onPressed;

    auto *recentHolder = new QWidget;
    auto *recentLayout = new QVBoxLayout(recentHolder);
    recentLayout->setContentsMargins(10, 2, 2, 2);
    // Together with the stretch at the end, this keeps the label and the recent grid vertically
    // centred beside the palette.
    recentLayout->addStretch();
    recentLayout->addWidget(new QLabel(QStringLiteral("Recent:")), 0, Qt::AlignLeft);
    recentLayout->addWidget(framed(mRecentSwatchPanel), 0, Qt::AlignCenter);
    recentLayout->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(framed(mMainSwatchPanel), 1, Qt::AlignCenter);
    top->addWidget(recentHolder);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(mTransSwatchPanel);
}

void CustomSwatchPanel::addListener(std::vector<ColorSelectionListener *> &list, ColorSelectionListener *listener)
{
    // Ignores null and a listener already in the list, so each is told once per notice.
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

void CustomSwatchPanel::removeListener(std::vector<ColorSelectionListener *> &list,
                                       ColorSelectionListener *listener)
{
    // Does nothing for a listener that is not in the list.
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void CustomSwatchPanel::addNotifyColorPreviewListener(ColorSelectionListener *listener)
{
    addListener(mPreviewListeners, listener);
}

void CustomSwatchPanel::removeNotifyColorPreviewListener(ColorSelectionListener *listener)
{
    removeListener(mPreviewListeners, listener);
}

void CustomSwatchPanel::addNotifyColorSelectedListener(ColorSelectionListener *listener)
{
    addListener(mSelectedListeners, listener);
}

void CustomSwatchPanel::removeNotifyColorSelectedListener(ColorSelectionListener *listener)
{
    removeListener(mSelectedListeners, listener);
}

void CustomSwatchPanel::notifyColorPreviewListeners(const QColor &color)
{
    // A listener may remove itself while it is told.
    const auto listeners = mPreviewListeners;
    for (ColorSelectionListener *listener : listeners)
        listener->colorPreviewed(color);
}

void CustomSwatchPanel::notifyColorSelectedListeners(const QColor &color)
{
    // Copied for the same reason as in the preview notice. A listener taken out by an earlier one
    // in the round is still called, so it must not be deleted there.
    const auto listeners = mSelectedListeners;
    for (ColorSelectionListener *listener : listeners)
        listener->colorSelected(color);
}

// Selects a colour as a preview: the recent colours stay as they are. The preview listeners are
// told even if the colour was already selected, when selectionChanged is not emitted.
void CustomSwatchPanel::setMySlectedColor(const QColor &color)
{
    if (!color.isValid())
        return;
    setSelectedColor(color);
    notifyColorPreviewListeners(color);
}

// Selects a colour for good: it also enters the recent colours. The listeners come last, so they
// find the panel already up to date.
void CustomSwatchPanel::setMyMostRecentPanel(const QColor &color)
{
    if (!color.isValid())
        return;
    setSelectedColor(color);
    mRecentSwatchPanel->setMostRecentColor(color);
    notifyColorSelectedListeners(color);
}

void CustomSwatchPanel::showTransparentColorOption(bool show)
{
    mShowTransparent = show;
    // The label is emptied rather than hidden; the swatch beside it reads the flag when it is
    // painted and pressed, hence the repaint below.
    mTransparentLabel->setText(show ? kTransparentText : QString(""));
    mTransSwatchPanel->update();
}

void CustomSwatchPanel::setSelectedColor(const QColor &color)
{
    // Leaving early for the same colour also ends the loop that would arise if a slot set the
    // colour back on this panel. Equality includes alpha, so a transparent colour differs from an
    // opaque one with the same red, green and blue.
    if (!color.isValid() || color == mSelectedColor)
        return;
    // Stored before the signal, so a slot that asks the panel gets the new colour.
    mSelectedColor = color;
    Q_EMIT selectionChanged(color);
}

} // namespace orvella
