/*
 * Fills a borderless, screen-sized window with a grid of image panes, an optional row of tools and
 * a movable magnifier. init creates the frame and the full set of panes once; setLayout then
 * rebuilds the tool row and the grid around those panes whenever another count is chosen. Whether
 * the magnifier is on, and on which pane, is not stored here: magnifierHolder asks the panes, and
 * the button, the zoom list and the event filter go by its answer. The view is a child of the
 * frame, which is deleted when it closes and takes the view with it.
 */
#include "lighttable/ImageCompare.h"

#include "base/AppState.h"
#include "base/SystemResources.h"
#include "base/SystemUtils.h"
#include "base/settings/SystemPlatform.h"
#include "base/settings/ViewerPreferences.h"
#include "framework/GuiThreadCheck.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "project/group/ImageGroup.h"
#include "framework/PlatformCalls.h"
#include "widgets/OvComboBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace orvella {

namespace {

// zoomChosen uses the list's index here, so the order must match the entries buildTopRow adds.
constexpr double imageCompareZooms[] = {1.0, 2.0, 4.0};

// Rows and columns of the grid for 1 to 6 panes.
QSize imageCompareGrid(int count)
{
    // The width holds the columns and the height the rows: 3 images give 3 x 1, 5 and 6 give 3 x 2
    // with the last cell empty for 5, and 4 takes the default 2 x 2.
    switch (count) {
    case 1:
        return {1, 1};
    case 2:
        return {2, 1};
    case 3:
    case 5:
    case 6:
        return {3, count == 3 ? 1 : 2};
    default:
        return {2, 2};
    }
}

QToolButton *imageCompareIconButton(const QString &icon, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(icon))));
    button->setToolTip(toolTip);
    PlatformCalls::setFocusable(button, false);
    return button;
}

void imageCompareColour(QWidget *widget, const QColor &background, const QColor &foreground)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, foreground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    if (auto *box = dynamic_cast<OvComboBox *>(widget)) {
        box->setDefaultBackground(background);
        box->setDefaultForeground(foreground);
    }
}

} // namespace

ImageCompare::ImageCompare(const ImageList &images, ImageGroup *group, Roles roles)
    : QWidget(nullptr)
    , m_roles(std::move(roles))
{
    GuiThreadCheck::assertGuiThread("ImageCompare");
    m_project = AppState::getProject();
    const QRgb stored = QRgb(ViewerPreferences::getCompareImagesBackgroundColor());
    m_background = QColor(qRed(stored), qGreen(stored), qBlue(stored));
    m_text = textColorFor(m_background);
    m_cropImages = ViewerPreferences::getCompareCropImage();
    m_showTools = ViewerPreferences::getCompareImagesShowToolsToStart();
    init(images, group);
}

ImageCompare::ImageCompare(const ImageList &images, ImageGroup *group, bool, Roles roles)
    : ImageCompare(images, group, std::move(roles))
{}

ImageCompare::~ImageCompare() = default;

void ImageCompare::closeAll()
{
    GuiThreadCheck::assertGuiThread("ImageCompare::closeAll");
    // The view has no meta-object of its own, so findChild would take any widget for it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // init puts the view straight into its frame's layout, so the direct children are enough
        // to find it.
        const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (std::any_of(children.begin(), children.end(), [](QWidget *child) {
                return dynamic_cast<ImageCompare *>(child) != nullptr;
            }))
            window->close();
    }
}

QColor ImageCompare::textColorFor(const QColor &background)
{
    const int r = background.red();
    const int g = background.green();
    const int b = background.blue();
    // The inverse stands out only away from mid-grey: black gives white, but 128, 128, 128 would
    // give 127, 127, 127. With each channel less than 30 from 128, black or white is taken instead
    // by comparing the packed number, in which red weighs most: 100, 128, 128 is 0x648080, below
    // 0x808080, and gets white text.
    if (std::abs(128 - r) >= 30 || std::abs(128 - g) >= 30 || std::abs(128 - b) >= 30)
        return QColor(255 - r, 255 - g, 255 - b);
    return (background.rgb() & 0xffffff) < 0x808080 ? QColor(Qt::white) : QColor(Qt::black);
}

void ImageCompare::init(const ImageList &images, ImageGroup *group)
{
    m_frame = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_frame->setObjectName(QStringLiteral("compareImages"));
    m_frame->setWindowTitle(QStringLiteral("Compare Images"));
    m_frame->setAttribute(Qt::WA_DeleteOnClose);
    QSize screen = SystemUtils::getScreenDimension();
    if (SystemPlatform::isMac())
        screen.setHeight(screen.height() - 22);
    m_frame->resize(screen);
    if (!SystemPlatform::isMac()) {
        if (QWidget *main = AppState::getDialogParent())
            m_frame->setWindowIcon(main->windowIcon());
    }

    auto *content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    m_countSelector
        = SystemPlatform::isMac() ? new OvComboBox(this) : new OvComboBox(m_background, m_text, this);
    m_countSelector->setObjectName(QStringLiteral("compareCount"));
    for (int count = 1; count <= PANE_COUNT; ++count)
        m_countSelector->addItem(QString::number(count));
    m_countSelector->setFixedSize(60, 23);
    PlatformCalls::setFocusable(m_countSelector, false);
    m_countSelector->hide();

    for (int index = 0; index < PANE_COUNT; ++index) {
        // A pane without an image gets null, so the whole set exists from the start and a larger
        // count needs no new panes.
        const ImagePtr image = std::size_t(index) < images.size() ? images[std::size_t(index)] : nullptr;
        m_panes[std::size_t(index)] = new DisplayPanel(this, image, this);
        m_panes[std::size_t(index)]->hide();
    }
    if (group) {
        for (DisplayPanel *pane : m_panes)
            pane->setSelectedGroup(group);
    }
    // Connected after the entries are in: the first addItem moves the index from -1 to 0, and
    // countChosen would then run before the panes exist.
    connect(m_countSelector, &QComboBox::currentIndexChanged, this, [this](int index) { countChosen(index); });
    if (!images.empty()) {
        const int shown = int(std::min<std::size_t>(images.size(), PANE_COUNT));
        for (int index = 0; index < shown; ++index)
            m_panes[std::size_t(index)]->setSelectedImage(images[std::size_t(index)]);
        // For three images the index goes from 0 to 2 and countChosen lays the panes out; for one
        // image it stays 0, no signal comes, and the test of m_layoutDone makes the layout here.
        m_countSelector->setCurrentIndex(shown - 1);
        if (!m_layoutDone)
            setLayout(shown);
    } else {
        m_countSelector->setCurrentIndex(0);
        update(false);
        setLayout(1);
    }

    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(this);
    setComponentColor(this);
    addKeyListeners();
    m_frame->show();
}

QWidget *ImageCompare::buildTopRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("compareTools"));
    // With the width hint ignored, the row takes the width it is given instead of pushing the
    // window wider.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(4, 2, 4, 2);

    auto *strip = new QFrame(row);
    strip->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    stripLayout->addWidget(new QLabel(QStringLiteral("Select the number you would like to compare: "), strip));
    m_countSelector->setParent(strip);
    stripLayout->addWidget(m_countSelector);
    m_countSelector->show();
    stripLayout->addWidget(new QLabel(QStringLiteral("    "), strip));
    m_magnifierButton = imageCompareIconButton(QStringLiteral("MGlass.GIF"),
                                               QStringLiteral("Zooms in on a selected location"), strip);
    m_magnifierButton->setObjectName(QStringLiteral("magnifier"));
    m_magnifierButton->setCheckable(true);
    // Set before the connection, so a rebuilt row shows the state without switching the magnifier
    // again.
    m_magnifierButton->setChecked(magnifierHolder() != nullptr);
    connect(m_magnifierButton, &QToolButton::toggled, this, [this](bool on) { magnifierToggled(on); });
    stripLayout->addWidget(m_magnifierButton);
    rowLayout->addWidget(strip);
    rowLayout->addStretch(1);

    auto *zooms = SystemPlatform::isMac() ? new OvComboBox(row) : new OvComboBox(m_background, m_text, row);
    zooms->setObjectName(QStringLiteral("compareZoom"));
    for (const char *text : {"100%", "200%", "400%"})
        zooms->addItem(QLatin1String(text));
    const auto *current = std::find(std::begin(imageCompareZooms), std::end(imageCompareZooms), m_zoomFactor);
    // A factor that is not in the table selects entry 1, 200%. The connection comes afterwards, so
    // building the row does not call zoomChosen.
    zooms->setCurrentIndex(current == std::end(imageCompareZooms) ? 1 : int(current - std::begin(imageCompareZooms)));
    zooms->setToolTip(QStringLiteral("Image display size"));
    zooms->setFixedHeight(30);
    PlatformCalls::setFocusable(zooms, false);
    connect(zooms, &QComboBox::currentIndexChanged, this, [this](int index) { zoomChosen(index); });
    m_zoomSelector = zooms;
    rowLayout->addWidget(zooms);

    m_closeButton = imageCompareIconButton(QStringLiteral("button_proj_close.gif"), QString(), row);
    m_closeButton->setObjectName(QStringLiteral("compareClose"));
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, [this] { m_frame->close(); });
    rowLayout->addWidget(m_closeButton);
    return row;
}

// The count selector and the panes are taken out of the old row and grid before those are dropped,
// since a parent deletes its children; anything else that must survive a new layout needs the same
// treatment.
void ImageCompare::setLayout(int count)
{
    count = std::clamp(count, 1, int(PANE_COUNT));
    m_count = count;
    m_layoutDone = true;
    auto *content = static_cast<QVBoxLayout *>(QWidget::layout());

    // The count selector outlives the rows it sits in; the old row goes once its events are done.
    if (m_topRow) {
        m_countSelector->hide();
        m_countSelector->setParent(this);
        m_topRow->hide();
        m_topRow->deleteLater();
        m_topRow = nullptr;
        // Cleared because the old row's widgets are about to go; with the tools switched off they
        // stay null, which is why users of the button test it first.
        m_magnifierButton = nullptr;
        m_zoomSelector = nullptr;
        m_closeButton = nullptr;
    }
    if (m_showTools) {
        m_topRow = buildTopRow();
        content->insertWidget(0, m_topRow);
    }

    for (DisplayPanel *pane : m_panes) {
        pane->hide();
        pane->setParent(this);
    }
    if (m_grid)
        m_grid->deleteLater();
    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("comparePanes"));
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    const QSize shape = imageCompareGrid(count);
    for (int column = 0; column < shape.width(); ++column)
        grid->setColumnStretch(column, 1);
    for (int row = 0; row < shape.height(); ++row)
        grid->setRowStretch(row, 1);
    for (int index = 0; index < PANE_COUNT; ++index) {
        DisplayPanel *pane = m_panes[std::size_t(index)];
        const bool shown = index < count;
        pane->setShown(shown);
        if (!shown)
            continue;
        // Fills row by row: with 5 panes in 3 columns, index 4 lands in row 1, column 1.
        grid->addWidget(pane, index / shape.width(), index % shape.width());
        pane->show();
        pane->refreshZoom();
    }
    content->addWidget(m_grid, 1);
    setComponentColor(this);
}

void ImageCompare::update(bool refreshGroup)
{
    for (DisplayPanel *pane : m_panes)
        pane->update(refreshGroup);
}

std::vector<ImageCompare::DisplayPanel *> ImageCompare::getShownPanes() const
{
    std::vector<DisplayPanel *> shown;
    for (DisplayPanel *pane : m_panes) {
        if (pane && pane->isShown())
            shown.push_back(pane);
    }
    return shown;
}

bool ImageCompare::hasSinglePane() const
{
    return getShownPanes().size() == 1;
}

// A null argument clears the selection of the whole set. repaint draws at once, without waiting
// for the event loop.
void ImageCompare::deselectOthers(DisplayPanel *selected)
{
    for (DisplayPanel *pane : m_panes) {
        if (!pane || pane == selected)
            continue;
        pane->setIsSelected(false);
        pane->getSurface()->repaint();
    }
}

void ImageCompare::setComponentColor(QWidget *container) const
{
    const bool mac = SystemPlatform::isMac();
    QList<QWidget *> widgets{container};
    widgets += container->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget != container && widget->isWindow())
            continue;
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // On the Mac, buttons and combo boxes are skipped completely, so the flat style and the
        // focus setting below do not reach them either.
        if (mac && (button || qobject_cast<QComboBox *>(widget)))
            continue;
        // A toggle that is on shows inverted.
        const bool inverted = button && button->isCheckable() && button->isChecked();
        imageCompareColour(widget, inverted ? m_text : m_background, inverted ? m_background : m_text);
        if (!button)
            continue;
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setFlat(true);
        if (auto *tool = qobject_cast<QToolButton *>(button))
            tool->setAutoRaise(true);
        PlatformCalls::setFocusable(button, false);
    }
}

// The magnifier is switched off before the layout, because the pane that holds it may be hidden by
// a smaller count, and comes back on the first pane, which each layout shows.
void ImageCompare::countChosen(int index)
{
    DisplayPanel *holder = magnifierHolder();
    const bool magnifying = holder != nullptr;
    if (holder)
        holder->activateZoom(false);
    m_frame->setCursor(Qt::WaitCursor);
    setLayout(index + 1);
    // Named in full because this class's update(bool) hides QWidget's repaint request.
    QWidget::update();
    update(false);
    m_frame->unsetCursor();
    if (magnifying) {
        m_panes[0]->activateZoom(true);
        if (m_magnifierButton) {
            // The new row was built while the magnifier was off, so its button is unchecked.
            // Checking it with signals on would run magnifierToggled and activate the magnifier
            // twice; with them blocked, the colouring has to be done here too.
            const QSignalBlocker blocker(m_magnifierButton);
            m_magnifierButton->setChecked(true);
            setComponentColor(m_magnifierButton);
        }
    }
}

ImageCompare::DisplayPanel *ImageCompare::magnifierHolder() const
{
    for (DisplayPanel *pane : m_panes) {
        if (pane && pane->isMagnifierActive())
            return pane;
    }
    return nullptr;
}

void ImageCompare::magnifierToggled(bool on)
{
    if (on) {
        m_panes[0]->activateZoom(true);
    } else if (DisplayPanel *holder = magnifierHolder()) {
        holder->activateZoom(false);
    }
    if (m_magnifierButton)
        setComponentColor(m_magnifierButton);
}

// Only brings the button in line and leaves the panes alone: signals are blocked, or unchecking
// would run magnifierToggled and switch a holder off.
void ImageCompare::magnifierClosed()
{
    if (!m_magnifierButton)
        return;
    const QSignalBlocker blocker(m_magnifierButton);
    m_magnifierButton->setChecked(false);
    setComponentColor(m_magnifierButton);
}

void ImageCompare::zoomChosen(int index)
{
    if (index < 0 || index >= int(std::size(imageCompareZooms)))
        return;
    // Kept so that the next tool row opens with the same entry; without a magnifier the first pane
    // takes the factor.
    m_zoomFactor = imageCompareZooms[index];
    DisplayPanel *holder = magnifierHolder();
    (holder ? holder : m_panes[0])->spyZoom(m_zoomFactor);
}

void ImageCompare::setPressLoc(const QPoint &globalPoint)
{
    m_pressLoc = globalPoint;
}

// Screen coordinates are used because the window itself moves under the pointer. From a press at
// 500, 300 to 510, 295 the window shifts by 10, -5, and the new point becomes the start of the
// next step; otherwise each step would add the whole distance again.
void ImageCompare::moveZoom(QMouseEvent *event)
{
    DisplayPanel *holder = magnifierHolder();
    if (!holder || !holder->getMagnifier())
        return;
    const QPoint global = event->globalPosition().toPoint();
    QWidget *window = holder->getMagnifier();
    window->move(window->pos() + (global - m_pressLoc));
    m_pressLoc = global;
    holder->zoomMoved();
}

bool ImageCompare::eventFilter(QObject *watched, QEvent *event)
{
    DisplayPanel *holder = magnifierHolder();
    if (!holder || !holder->getMagnifier())
        return QWidget::eventFilter(watched, event);
    // The close event is only observed: the holder switches off and the event goes on to its
    // normal handling.
    if (watched == holder->getMagnifier()) {
        if (event->type() == QEvent::Close)
            holder->activateZoom(false);
        return QWidget::eventFilter(watched, event);
    }
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    // A left press and a left drag return true and so are kept from the watched widget; other
    // mouse events pass on.
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        setPressLoc(mouse->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseMove && mouse->buttons().testFlag(Qt::LeftButton)) {
        moveZoom(const_cast<QMouseEvent *>(mouse));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Resizes can arrive before the first layout, when there may be no panes yet to fit.
void ImageCompare::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panes fit their images again.
    if (m_layoutDone)
        update(false);
}

} // namespace orvella
