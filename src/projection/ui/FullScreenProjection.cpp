/*
 * Shows a photo without window borders at the size its print will have on the wall, and takes
 * order quantities for it. Changes of size, orientation, panel, frame or window size run through
 * setProjectionSize, which computes the pixels and, for a new size, exchanges the crop mask. The
 * masks made here for viewing are remembered by id and removed again unless they were ordered.
 * m_layer and m_area point into the current canvas, so they are reset whenever the canvas is
 * replaced or closed. Closing has two steps: close gives up the masks and the canvas once, and
 * dispose then hides and deletes the window.
 */
#include "projection/ui/FullScreenProjection.h"

#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/Layer.h"
#include "editor/ImageEditor.h"
#include "framework/EditorOrdering.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "lab/PriceList.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "projection/ProjectionCanvas.h"
#include "projection/ProjectionGeometry.h"
#include "projection/ui/ProjectionControlRow.h"
#include "projection/ui/ProjectionEditImage.h"
#include "projection/ui/ProjectionLightTablePanel.h"
// The sales designer is this screen's own editing pane: the screen opens it, and it shows its
// frames back on this screen (the two call each other as one window and its part).
#include "projection/ui/ProjectionSalesDesigner.h"
#include "projection/ui/ProjectionSettings.h"
#include "projection/ui/ProjectionTemplateThumbs.h"
#include "widgets/ResourcePack.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace orvella {

namespace {

// The light table opens one projection window at a time.
QPointer<FullScreenProjection> &shownProjection()
{
    static QPointer<FullScreenProjection> shown;
    return shown;
}

// Used both as the height of the layout row and in the height subtracted from the picture's space,
// so the two stay equal.
constexpr int kOptionPanelHeight = 30;

// The projection's two colours as the window's palette: its labels, its lists and its tab area
// inherit them, and stand on the projection's background whatever the theme. Disabled texts keep
// the theme's own shade.
QPalette projectionPalette(QPalette colours)
{
    // Without a colour group, setColor sets the role for disabled widgets as well, so the
    // background stays the same in every state.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        colours.setColor(role, ProjectionCanvas::backgroundColor());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            colours.setColor(group, role, ProjectionCanvas::textColor());
    }
    return colours;
}

// The command serves only as the object name here; the caller connects the click. Without a focus
// policy a click leaves the keyboard focus where it was.
QToolButton *projectionButton(const QString &icon, const QString &command, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(command);
    button->setIcon(ResourcePack::getImageIcon(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Wait cursor for the scope.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// The window registers itself before init, so closeShown can find it from then on. The closed
// callback is run by close, once.
FullScreenProjection::FullScreenProjection(QWidget *owner,
                                           ImageProject &project,
                                           std::shared_ptr<ImageData> image,
                                           std::function<void()> closed,
                                           std::shared_ptr<EditorOrdering> editor,
                                           LightTableRoles partRoles)
    : FullScreenDesignerWindow(owner, project, MenusOnly{}, std::move(partRoles))
    , m_editor(std::move(editor))
    , m_image(std::move(image))
    , m_closed(std::move(closed))
    , m_screen(ProjectionPreferences::getDisplay(0))
{
    shownProjection() = this;
    init();
}

// Covers a window deleted without dispose, for instance by its owner, so the masks are still
// cleaned up and the callback still runs. The designer is a child widget and is deleted only by
// the base class destructor, so it can still be used here.
FullScreenProjection::~FullScreenProjection()
{
    if (!m_closing)
        close();
    m_designer->closeCanvas();
}

// The order of the steps counts. The designer, the settings and the size list must exist before
// loadSizes, which uses all three; the size it picks gives buildCanvas its page. The orientation
// is set earlier still, because the first mask takes its proportions from it.
void FullScreenProjection::init()
{
    if (!SystemPlatform::isMac())
        setWindowIcon(ResourcePack::getImageIcon(QStringLiteral("icon-project.gif")));
    setPalette(projectionPalette(palette()));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    if (m_image && m_image->getHighResSize())
        m_orientation = ProjectionGeometry::getDefaultOrientation(m_image->getAspectRatio());

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("projectionContent"));
    setCentralWidget(content);
    m_designer = new ProjectionSalesDesigner(*this, content);

    m_settings = new ProjectionSettings(m_screen, this);
    // Remembered before the values are corrected, since afterwards they would no longer show that
    // the user has to adjust them.
    const bool mustAdjust = !m_settings->areValuesValid();
    if (mustAdjust)
        m_settings->correctValues();

    m_order = project().getCurrentOrder();
    m_sizes = new QComboBox(content);
    m_sizes->setObjectName(QStringLiteral("projSizes"));
    m_sizes->setFocusPolicy(Qt::NoFocus);
    // Ignores changes made while the list is being filled or synchronised, and the index -1 of an
    // empty list. What remains is a choice by the user or by the size keys.
    connect(m_sizes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || !m_designer->getProjectionCanvas() || index < 0)
            return;
        setProjectionSize(m_sizes->itemData(index).value<std::shared_ptr<ImageSize>>());
    });
    loadSizes();
    buildCanvas();

    m_optionPanel = buildOptionPanel();
    m_templatePanel = static_cast<QTabWidget *>(buildTemplatePanel());
    m_empty = new QWidget(content);
    m_closeButton = projectionButton(QStringLiteral("button_proj_close.gif"), QStringLiteral("close"), content);
    m_closeButton->setToolTip(QStringLiteral("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] { actionPerformed(QStringLiteral("close")); });
    m_sizeLabel = new QLabel(content);
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    m_sizeLabel->setAlignment(Qt::AlignCenter);
    // Columns come first, then rows, both counted from 0. The fixed columns add up to 52 pixels
    // and the fixed rows to 56, the margins that setProjectionSize subtracts. Row 6 holds the
    // bottom panel and starts at height 0 until buildDisplay sets it.
    new TableLayout({10, 16, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 16, 10},
                    {10, 16, TableLayout::FILL, TableLayout::PREFERRED, 20, TableLayout::FILL, 0, 10}, content);
    placeProjectionView();
    buildDisplay(m_optionPanel, kOptionPanelHeight);

    setWindowTitle(QString::fromLatin1(TITLE));
    setWindowFlag(Qt::FramelessWindowHint, true);
    // Without a configured display the primary screen is used, and without any screen a window of
    // 1024 x 768.
    QScreen *shownOn = m_screen ? m_screen : QGuiApplication::primaryScreen();
    if (shownOn)
        setScreen(shownOn);
    setGeometry(shownOn ? shownOn->geometry() : QRect(0, 0, 1024, 768));

    // Done before the window is visible, so showImage leaves the sizing out. The forced call after
    // show does it with the window's actual measurements.
    setProjectionImage(m_image);
    show();
    addKeyListeners();
    setProjectionSize(m_size, true);
    // The warning waits for the user, so it is put off until the event loop runs and the
    // constructor has returned. The timer is tied to this window and does not fire if it is gone
    // by then.
    if (mustAdjust)
        QTimer::singleShot(0, this, [this] { showSettingsWarning(); });
}

void FullScreenProjection::showSettingsWarning()
{
    UiUtils::showMessageAndWait(this,
                                QStringLiteral("<html>In order to get images to display at the proper <p>size, you "
                                               "need to adjust the settings."),
                                QStringLiteral("Need To Adjust Settings"), UserDialogs::WARNING_MESSAGE);
    showSettingsDialog();
}

// The forced call is needed although the size may be the same: other wall values give the same
// print a different number of pixels. The list is reloaded first because the price list may have
// been changed too.
void FullScreenProjection::showSettingsDialog()
{
    if (m_settings->showDialog(this)) {
        loadSizes();
        setProjectionSize(m_size, true);
    }
}

// The actions are stored in the manager and hold a QPointer, not a bare pointer, so a key that
// arrives after the window's end does nothing.
void FullScreenProjection::addKeyListeners()
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const QPointer<FullScreenProjection> window(this);
    const std::pair<Qt::Key, const char *> keys[] = {{Qt::Key_Up, "PREV_SIZE"},
                                                     {Qt::Key_Down, "NEXT_SIZE"},
                                                     {Qt::Key_Tab, "TOGGLE_OPTIONS"},
                                                     {Qt::Key_Escape, GlobalHotkeyManager::CLOSE_WINDOW}};
    for (const auto &[key, name] : keys) {
        const QString action = QString::fromLatin1(name);
        manager.getInputMap(this)->insert(KeyStroke::pressed(QKeyCombination(Qt::NoModifier, key)), action);
        manager.getActionMap(this)->insert(action, HotKeyAction::create([window, action](const HotKeyAction::Event &) {
            if (!window)
                return;
            // The edit pane works on the mask of the size shown: the size and the panel stay.
            if (window->m_editing && action != QLatin1String(GlobalHotkeyManager::CLOSE_WINDOW))
                return;
            if (action == QLatin1String("PREV_SIZE")) {
                // Takes the focus away from the quantity field, so that further typing does not
                // change the amount for the new size.
                window->setFocus(Qt::OtherFocusReason);
                window->nextSize();
            } else if (action == QLatin1String("NEXT_SIZE")) {
                window->setFocus(Qt::OtherFocusReason);
                window->previousSize();
            } else if (action == QLatin1String("TOGGLE_OPTIONS")) {
                window->toggleOptions();
            } else {
                window->dispose();
            }
        }));
    }
}

// ---- Layout --------------------------------------------------------------------------------------

QWidget *FullScreenProjection::buildOptionPanel()
{
    auto *panel = new QWidget(centralWidget());
    panel->setObjectName(QStringLiteral("optionPanel"));
    auto *row = new TableLayout({10, 100, 20, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 30, 120,
                                 TableLayout::FILL, 0.25, 10},
                                {TableLayout::FILL}, panel);
    row->addWidget(m_sizes, QStringLiteral("1,0"));
    auto *order = new QLabel(QStringLiteral("Order:"), panel);
    order->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(order, QStringLiteral("3,0"));
    m_quantity = new QLineEdit(panel);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    // Room for five wide characters plus 8 pixels.
    m_quantity->setFixedWidth(m_quantity->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 5 + 8);
    m_quantity->installEventFilter(this);
    connect(m_quantity, &QLineEdit::textChanged, this, [this] {
        // The window's own writes are no input; several edits before the check make one check.
        if (m_updating || m_checkPending)
            return;
        m_checkPending = true;
        // Checking later keeps the waiting error message and the field's rewriting out of the
        // textChanged signal. The flag is cleared before the check, so an edit made during it can
        // schedule the next one.
        QTimer::singleShot(0, this, [this] {
            m_checkPending = false;
            updateText();
        });
    });
    row->addWidget(m_quantity, QStringLiteral("5,0"));
    QToolButton *more = projectionButton(QStringLiteral("button_proj_more_options.gif"), QStringLiteral("options"), panel);
    more->setToolTip(QStringLiteral("More Options"));
    connect(more, &QToolButton::clicked, this, [this] { actionPerformed(QStringLiteral("options")); });
    row->addWidget(more, QStringLiteral("7,0"));
    m_nameLabel = new QLabel(panel);
    m_nameLabel->setObjectName(QStringLiteral("imageName"));
    m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_nameLabel, QStringLiteral("9,0"));
    return panel;
}

// The control rows of both browsers go into m_browserRows, through which size and colour changes
// reach them. Tooltips are set by tab number, so they depend on the order in which the tabs are
// added. The panel stays hidden until buildDisplay places it.
QWidget *FullScreenProjection::buildTemplatePanel()
{
    auto *tabs = new QTabWidget(centralWidget());
    tabs->setObjectName(QStringLiteral("templatePanel"));
    tabs->setTabPosition(QTabWidget::West);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    // No frame around the browsers: they and the tab area stand on the window's own background.
    // The tabs keep to their pictures, so both fit the panel's height; the style sheet stays on
    // the tab bar, where it reaches none of the browsers' palettes.
    tabs->setDocumentMode(true);
    tabs->tabBar()->setDrawBase(false);
    tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px; }"));
    // The tab bar on the left turns its labels upright itself, so the level pictures serve
    // everywhere; the pre-turned ones would come out upside down. The projection's own pictures
    // carry their words in a light ink, read on the projection's background.
    m_frames = new ProjectionTemplateThumbs(*this, tabs);
    m_browserRows.push_back(&m_frames->controls());
    tabs->addTab(m_frames, ResourcePack::getImageIcon(QStringLiteral("proj_templates.gif")),
                 QString());
    tabs->setTabToolTip(0, QStringLiteral("Frames"));
    m_images = new ProjectionLightTablePanel(*this, partRoles(), tabs);
    m_browserRows.push_back(&m_images->controls());
    tabs->addTab(m_images, ResourcePack::getImageIcon(QStringLiteral("proj_images.gif")),
                 QString());
    tabs->setTabToolTip(1, QStringLiteral("Images"));
    tabs->setIconSize(QSize(80, 20));
    tabs->hide();
    return tabs;
}

// Serves the first display and the return from the edit pane. The show calls are for the second
// case, where showEditImage has hidden these parts.
void FullScreenProjection::placeProjectionView()
{
    auto *layout = static_cast<TableLayout *>(centralWidget()->layout());
    layout->addWidget(m_closeButton, QStringLiteral("5,1"));
    layout->addWidget(m_designer, QStringLiteral("3,3"));
    layout->addWidget(m_sizeLabel, QStringLiteral("1,4,5,4"));
    for (QWidget *part : {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_designer),
                          static_cast<QWidget *>(m_sizeLabel)})
        part->show();
}

QWidget *FullScreenProjection::closeButton() const
{
    return m_closeButton;
}

// Depends on m_mode: 0 shows no panel, 1 the option row, 2 the browsers. setProjectionSize
// subtracts this height, so m_mode must be up to date before it is called.
int FullScreenProjection::bottomPanelHeight() const
{
    if (m_mode == 1)
        return kOptionPanelHeight;
    if (m_mode == 2)
        return SystemPlatform::isMac() ? 220 : 205;
    return 0;
}

// Takes the old panel out before placing the new one, as both use row 6. A height of 0 leaves no
// bottom panel at all, and the picture gets that space.
void FullScreenProjection::buildDisplay(QWidget *panel, int height)
{
    auto *layout = static_cast<TableLayout *>(centralWidget()->layout());
    if (m_bottom) {
        layout->removeWidget(m_bottom);
        m_bottom->hide();
    }
    m_bottom = height != 0 ? panel : nullptr;
    layout->setRowSize(6, height);
    if (m_bottom) {
        layout->addWidget(m_bottom, QStringLiteral("1,6,5,6"));
        m_bottom->show();
    }
    layout->activate();
}

// Ignores a mode outside 0 to 2, which would index past the panel array. With remember set, the
// mode being left is stored for toggleOptions before it is overwritten. The forced resize follows
// because the panel changes the height left for the picture.
void FullScreenProjection::rebuildDisplay(int mode, bool remember)
{
    if (mode < 0 || mode > 2)
        return;
    if (remember)
        m_previousMode = m_mode;
    m_mode = mode;
    QWidget *const panels[] = {m_empty, m_optionPanel, m_templatePanel};
    buildDisplay(panels[mode], bottomPanelHeight());
    setProjectionSize(m_size, true);
}

void FullScreenProjection::showTemplatePanel(bool show)
{
    rebuildDisplay(show ? 2 : 1);
}

// Hides whichever panel is shown, or brings back the remembered one. Nothing happens while the
// settings dialog is open.
void FullScreenProjection::toggleOptions()
{
    if (m_settings->isDialogActive())
        return;
    rebuildDisplay(m_mode != 0 ? 0 : m_previousMode);
}

// ---- Sizes ---------------------------------------------------------------------------------------

void FullScreenProjection::loadSizes()
{
    // Clearing and filling the box emits index changes, which would otherwise switch the
    // projection to sizes in passing.
    m_loading = true;
    m_sizes->clear();
    const std::shared_ptr<PriceList> list = m_settings->getSelectedPriceList();
    const std::vector<std::shared_ptr<ImageSize>> sizes
        = list ? list->getAvailableSizesList(false) : project().getAvailablePrintSizes(true);
    std::shared_ptr<ImageSize> current;
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        if (dynamic_cast<const Package *>(size.get()))
            continue;
        m_sizes->addItem(size->toString(), QVariant::fromValue(size));
        if (!current && m_size && size->toString() == m_size->toString())
            current = size;
    }
    if (!current && m_sizes->count() > 0)
        current = m_sizes->itemData(0).value<std::shared_ptr<ImageSize>>();
    // The shown size changes through setProjectionSize only; a new list's entry of the same text
    // takes its place without a change of mask.
    if (current && m_size && current->toString() == m_size->toString())
        m_size = current;
    else if (!m_designer->getProjectionCanvas())
        m_size = current;
    m_sizes->setCurrentIndex(current ? m_sizes->findText(current->toString()) : -1);
    m_loading = false;
    // Only a real change gets here. m_size still holds the old size, so setProjectionSize sees the
    // difference and exchanges the mask.
    if (current && current != m_size && m_designer->getProjectionCanvas())
        setProjectionSize(current);
}

// Works through the list box, whose signal leads to setProjectionSize. It stops at the last entry
// without wrapping, and from no selection (-1) it goes to the first entry if there is one.
void FullScreenProjection::nextSize()
{
    const int index = m_sizes->currentIndex();
    if (index < m_sizes->count() - 1)
        m_sizes->setCurrentIndex(index + 1);
}

void FullScreenProjection::previousSize()
{
    const int index = m_sizes->currentIndex();
    if (index > 0)
        m_sizes->setCurrentIndex(index - 1);
}

// Unknown values and the current orientation are ignored. The size is the same afterwards, so the
// call has to be forced to take effect.
void FullScreenProjection::setOrientation(int orientation)
{
    if ((orientation != ProjectionGeometry::HORIZONTAL && orientation != ProjectionGeometry::VERTICAL)
        || orientation == m_orientation)
        return;
    m_orientation = orientation;
    setProjectionSize(m_size, true);
}

// With force the picture is measured again even if the size is unchanged; the mask and the
// quantity are touched only when the size differs. A null size means that none is on offer. After
// close the call does nothing, because the canvas is gone.
void FullScreenProjection::setProjectionSize(const std::shared_ptr<ImageSize> &size, bool force)
{
    if (m_closing || (size == m_size && !force))
        return;
    const WaitCursor wait;
    // Read before the mask is exchanged, because the colour flags belong to the mask; the new mask
    // then gets the same look.
    const bool blackAndWhite = isBW();
    const bool sepia = isSepia();
    // The margins of the layout and the bottom panel come off. A 1024 x 768 window with the option
    // row leaves 972 x 682 pixels.
    const double available = width() - 52;
    const double availableHeight = height() - bottomPanelHeight() - 40 - 16;
    const QRectF window(0, 0, available, availableHeight);
    QRectF rect;
    double scale = 1.0;
    if (size) {
        // In a frame the photo fills only part of the page, so the page must grow until the photo
        // itself has the print size. Without a layer the whole page counts.
        const QRectF photo = m_layer ? m_layer->getLayerPercentagePosition() : QRectF(0, 0, 1, 1);
        rect = ProjectionGeometry::getProjectionRect(size->getWidth(), size->getHeight(), photo, m_orientation,
                                                     m_settings->values(), available, availableHeight);
        scale = ProjectionGeometry::fitProjectionRect(rect, window);
        m_sizeLabel->setText(ProjectionGeometry::sizeLabel(size->toString(), scale, bottomPanelHeight() != 0));
    } else {
        // Nothing on offer: the image fills the available area.
        const double aspect = m_image && m_image->getHighResSize() ? m_image->getAspectRatio() : 1.0;
        rect = QRectF(0, 0, available, available / aspect);
        ProjectionGeometry::fitProjectionRect(rect, window);
        m_sizeLabel->clear();
    }
    // Only the width and height of rect are used, as the layout centres the view. At least one
    // pixel remains in each direction, however small the result.
    const QSize pixels(std::max(1, int(rect.width())), std::max(1, int(rect.height())));
    m_designer->setFixedCanvasSize(pixels);
    // The old mask must go first, since removeUnusedCrops looks at the one still in the area. Then
    // the new size's mask and quantity are set, and the editor is refreshed when both are in
    // place.
    if (size != m_size) {
        removeUnusedCrops();
        updateOrderDisplay(size, blackAndWhite, sepia);
        refreshImageEditor();
        m_size = size;
    }
    m_quantity->setEnabled(m_size != nullptr);
    for (ProjectionControlRow *row : m_browserRows)
        row->updateState(m_size);
    // The box follows sizes set from elsewhere. The flag stops its signal from calling back into
    // this method.
    m_loading = true;
    m_sizes->setCurrentIndex(m_size ? m_sizes->findText(m_size->toString()) : -1);
    m_loading = false;
}

// ---- Image, masks and order ----------------------------------------------------------------------

void FullScreenProjection::buildCanvas()
{
    const double width = m_size ? m_size->getWidth() : 8.0;
    const double height = m_size ? m_size->getHeight() : 10.0;
    ProjectionCanvas::Result canvas = ProjectionCanvas::plain(&project(), &m_designer->designer(), width, height);
    if (!canvas) {
        UiUtils::showMessageLater(this, canvas.errorMessage(), QStringLiteral("Error"), UserDialogs::ERROR_MESSAGE);
        return;
    }
    m_layer = nullptr;
    m_area = nullptr;
    m_designer->setCanvas(std::move(canvas.value()));
}

// Keeps the current layer and carries the colour look over from the previous image. It has to be
// read first, because showImage puts another mask into the area.
void FullScreenProjection::setProjectionImage(const std::shared_ptr<ImageData> &image)
{
    const bool blackAndWhite = isBW();
    const bool sepia = isSepia();
    showImage(image, m_layer, blackAndWhite, sepia);
}

// Without a layer, one is added over the whole page; a frame's photo layer that has no image area
// gets one that fills it. The colour flags come from the caller, who read them before the old mask
// or canvas was dropped. Nothing happens without a canvas or an image.
void FullScreenProjection::showImage(const std::shared_ptr<ImageData> &image, Layer *layer, bool blackAndWhite,
                                     bool sepia)
{
    ProjectionCanvas *canvas = m_designer->getProjectionCanvas();
    if (!canvas || !image)
        return;
    // The cleanup needs the old image and its mask, so it comes before m_image changes. The
    // remembered ids belong to the old image's masks and are then dropped.
    if (image != m_image) {
        removeUnusedCrops();
        m_createdMasks.clear();
    }
    if (!layer) {
        layer = canvas->addProjectionLayer();
    } else if (!layer->getFirstImageArea()) {
        layer->addImageArea(std::make_unique<ImageArea>(QRectF(0, 0, 1, 1), QString::fromLatin1(ImageAreaShape::RECTANGLE),
                                                        layer, nullptr, nullptr, &project()));
    }
    m_layer = layer;
    m_area = layer->getFirstImageArea();
    m_image = image;
    m_area->setImageData(image);
    // The area gives the image a mask of its own; the mask of the size shown takes its place.
    const std::shared_ptr<CropSet> areaMask = m_area->getCropSet();
    // Recorded first, because without a size updateOrderDisplay returns early and this mask stays
    // in use; removeUnusedCrops can then still remove it later. If another mask did take its
    // place, it is removed from the image at once.
    if (areaMask)
        m_createdMasks.insert(areaMask->getId());
    updateOrderDisplay(m_size, blackAndWhite, sepia);
    if (areaMask && areaMask != m_area->getCropSet()) {
        m_createdMasks.remove(areaMask->getId());
        image->removeCropSet(areaMask);
    }
    const QString name = image->getName();
    setWindowTitle(QString::fromLatin1(TITLE) + (name.isEmpty() ? QString() : QStringLiteral(": ") + name));
    m_nameLabel->setText(name);
    if (m_size && isVisible())
        setProjectionSize(m_size, true);
}

// Null when there is no order, no line for the image or no matching entry for the size. It
// dereferences m_image, so the caller must have checked it.
std::shared_ptr<CropSet> FullScreenProjection::orderedMask(const ImageSize &size) const
{
    const std::shared_ptr<ImageOrder> lines = m_order ? m_order->getImageOrder(*m_image) : nullptr;
    const ImageOrder::Qty *entry = lines ? lines->getFirstPosQty(size) : nullptr;
    return entry ? entry->getCropSet() : nullptr;
}

// An ordered mask is used again together with its quantity, so coming back to a size shows what
// was ordered. Otherwise the quantity is 0 and a new mask is made, whose id is recorded for later
// removal. The colour flags are written to the mask in both cases, to an ordered one too.
void FullScreenProjection::updateOrderDisplay(const std::shared_ptr<ImageSize> &size, bool blackAndWhite, bool sepia)
{
    if (!size || !m_image || !m_area)
        return;
    std::shared_ptr<CropSet> crop = orderedMask(*size);
    m_updating = true;
    m_quantity->setText(QString::number(crop && m_order ? m_order->getQty(*m_image, *crop, *size) : 0));
    m_updating = false;
    if (!crop) {
        // The ratio is width to height as projected, whichever way round the size is stored. For 8
        // x 10 it is 10 / 8 = 1.25 when horizontal and 0.8 when vertical.
        const double small = std::min(size->getWidth(), size->getHeight());
        const double large = std::max(size->getWidth(), size->getHeight());
        const double ratio = m_orientation == ProjectionGeometry::HORIZONTAL ? large / small : small / large;
        // A mask of the image's own shape where it has one, else the default for the size.
        const QList<std::shared_ptr<CropSet>> masks = m_image->getCropSets();
        if (!masks.isEmpty()) {
            crop = m_image->createCropSet(*masks.first(), ratio, true, CropSet::PARENT_EDIT_ORDER, -1);
            m_image->addCropSet(crop);
        } else {
            crop = m_image->createDefaultCropSet(ratio, CropSet::PARENT_EDIT_ORDER);
        }
        m_createdMasks.insert(crop->getId());
    }
    crop->setIsBlackAndWhite(blackAndWhite);
    crop->setIsSepia(sepia);
    m_area->setCropSet(crop);
}

// Removes the mask shown only if this window made it and the order has no prints of it; masks from
// elsewhere are left alone. The area still holds the removed mask, so the caller has to follow up
// with another mask, image or canvas. It must run while m_area and m_image still belong together.
void FullScreenProjection::removeUnusedCrops()
{
    if (!m_area || !m_image)
        return;
    const std::shared_ptr<CropSet> crop = m_area->getCropSet();
    if (!crop || !m_createdMasks.contains(crop->getId()))
        return;
    if (m_order && m_order->getCropOrderTotal(*m_image, *crop) > 0)
        return;
    m_createdMasks.remove(crop->getId());
    m_image->removeCropSet(crop);
    m_image->saveCropSets();
}

// Runs from the timer set in the option row. An emptied field counts as 0 and is rewritten to say
// so. Text such as "abc" or "-1" gives a warning, after which the field shows the quantity in the
// order again and the order stays unchanged. The m_updating flag around the writes keeps them from
// starting another check.
void FullScreenProjection::updateText()
{
    if (m_updating || !m_size || !m_area || !m_area->getCropSet())
        return;
    int quantity = 0;
    if (m_quantity->text().isEmpty()) {
        m_updating = true;
        m_quantity->setText(QStringLiteral("0"));
        m_updating = false;
    } else {
        const std::optional<int> typed = NumberText::toInt(m_quantity->text(), NumberText::Whole::BlanksAround);
        if (!typed || *typed < 0) {
            UiUtils::showMessageAndWait(this, QStringLiteral("Please only use whole numbers greater than or equal to zero."),
                                        QStringLiteral("Invalid Entry"), UserDialogs::WARNING_MESSAGE);
            m_updating = true;
            m_quantity->setText(QString::number(m_order ? m_order->getQty(*m_image, *m_area->getCropSet(), *m_size) : 0));
            m_updating = false;
            return;
        }
        quantity = *typed;
    }
    if (m_order)
        m_order->updateQty(m_image, m_area->getCropSet(), m_size, quantity);
    refreshImageEditor();
}

// The editor may be missing. Both its masks and its quantities are reloaded, as a change here can
// affect either.
void FullScreenProjection::refreshImageEditor()
{
    if (m_editor) {
        m_editor->refreshEditorCropSets();
        m_editor->reloadEditorQuantities();
    }
}

// Takes over the frame and puts the current image into it. The unused mask is removed while m_area
// is still valid, then both pointers are reset before the old canvas goes. A frame wider than high
// sets the horizontal orientation; others, square ones too, set the vertical.
void FullScreenProjection::showFrame(std::unique_ptr<ProjectionCanvas> frame)
{
    const WaitCursor wait;
    const bool blackAndWhite = isBW();
    const bool sepia = isSepia();
    removeUnusedCrops();
    m_layer = nullptr;
    m_area = nullptr;
    m_orientation = frame->getAspectRatio() > 1.0 ? ProjectionGeometry::HORIZONTAL : ProjectionGeometry::VERTICAL;
    // Asked before the frame is moved away. The pointer stays good afterwards, since only
    // ownership moves and not the canvas object. It may be null, and showImage then adds a layer
    // of its own.
    Layer *photo = frame->findPhotoLayer();
    m_designer->setCanvas(std::move(frame));
    showImage(m_image, photo, blackAndWhite, sepia);
    if (m_size)
        setProjectionSize(m_size, true);
}

// Goes back to the blank page, and does nothing if no frame is loaded. The colours are read and
// the mask is removed first, because both need the area that buildCanvas gives up. The frame
// browser is told last, so it no longer treats the frame as loaded.
void FullScreenProjection::removeTemplate()
{
    if (!m_designer->getProjectionCanvas() || !m_designer->getProjectionCanvas()->hasFrame())
        return;
    const WaitCursor wait;
    const bool blackAndWhite = isBW();
    const bool sepia = isSepia();
    removeUnusedCrops();
    buildCanvas();
    showImage(m_image, nullptr, blackAndWhite, sepia);
    if (m_frames)
        m_frames->clearLoadedTemplate();
    if (m_size)
        setProjectionSize(m_size, true);
}

// The row that caused the change is left out, as it already shows its new state. A null source
// updates every row.
void FullScreenProjection::updatePanelButtons(QObject *source)
{
    for (ProjectionControlRow *row : m_browserRows) {
        if (row != source)
            row->updateState(isBW(), isSepia());
    }
}

// Black and white and sepia exclude each other: switching one on switches the other off, while
// switching one off leaves the other alone. The flag is stored in the mask, so it also applies to
// prints ordered with that mask. The image has to be reloaded to show it.
void FullScreenProjection::enableBW(bool on, QObject *source)
{
    const std::shared_ptr<CropSet> crop = m_area ? m_area->getCropSet() : nullptr;
    if (!crop)
        return;
    const WaitCursor wait;
    if (on && crop->isSepia())
        crop->setIsSepia(false);
    crop->setIsBlackAndWhite(on);
    m_area->reloadImage();
    updatePanelButtons(source);
}

void FullScreenProjection::enableSepia(bool on, QObject *source)
{
    const std::shared_ptr<CropSet> crop = m_area ? m_area->getCropSet() : nullptr;
    if (!crop)
        return;
    const WaitCursor wait;
    if (on && crop->isBlackAndWhite())
        crop->setIsBlackAndWhite(false);
    crop->setIsSepia(on);
    m_area->reloadImage();
    updatePanelButtons(source);
}

bool FullScreenProjection::isBW() const
{
    return m_area && m_area->getCropSet() && m_area->getCropSet()->isBlackAndWhite();
}

bool FullScreenProjection::isSepia() const
{
    return m_area && m_area->getCropSet() && m_area->getCropSet()->isSepia();
}

// ---- Commands and closing ------------------------------------------------------------------------

void FullScreenProjection::actionPerformed(const QString &command)
{
    if (command == QLatin1String("settings")) {
        showSettingsDialog();
    } else if (command == QLatin1String("options")) {
        showTemplatePanel(true);
    } else if (command == QLatin1String("removetemplate")) {
        removeTemplate();
    } else if (command == QLatin1String("close")) {
        dispose();
    } else if (command == QLatin1String("horOrientation")) {
        setOrientation(ProjectionGeometry::HORIZONTAL);
    } else if (command == QLatin1String("vertOrientation")) {
        setOrientation(ProjectionGeometry::VERTICAL);
    }
}

// Does its work once and answers true on later calls too. The flag is set first, so calls coming
// back from the editor or the callback find the window closing. The masks go before the canvas,
// since their removal needs the area, and the editor is refreshed after they are gone. The
// callback comes last.
bool FullScreenProjection::close()
{
    if (m_closing)
        return true;
    m_closing = true;
    removeUnusedCrops();
    refreshImageEditor();
    m_designer->closeCanvas();
    m_layer = nullptr;
    m_area = nullptr;
    if (m_closed)
        m_closed();
    return true;
}

// The deletion is left to the event loop because this is called from the window's own buttons,
// keys and close event, which still have to return. Hiding makes the window disappear at once.
void FullScreenProjection::dispose()
{
    close();
    hide();
    deleteLater();
}

// Deletes the window directly, so it must not be called from one of the window's own handlers. It
// also works for a window that dispose has hidden but the event loop has not yet deleted; close
// then simply returns.
void FullScreenProjection::closeShown()
{
    if (FullScreenProjection *window = shownProjection()) {
        window->close();
        delete window;
    }
}

// ---- Edit pane -----------------------------------------------------------------------------------

void FullScreenProjection::showEditImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                                         ImageArea *area)
{
    if (m_closing || !image || !crop)
        return;
    auto *layout = static_cast<TableLayout *>(centralWidget()->layout());
    if (!m_editing) {
        // m_bottom is null when no panel is shown. It keeps its value here although the panel
        // leaves the layout; showProjectionView resets it.
        for (QWidget *part : {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_designer),
                              static_cast<QWidget *>(m_sizeLabel), m_bottom}) {
            if (!part)
                continue;
            layout->removeWidget(part);
            part->hide();
        }
    }
    m_editing = true;
    if (!m_editImage) {
        m_editImage = new ProjectionEditImage(
            centralWidget(), m_designer->designer(), partRoles().edited, image, crop, area);
        connect(m_editImage, &EditImage::returnedToDesigner, this, [this] { showProjectionView(); });
    } else {
        layout->removeWidget(m_editImage);
        m_editImage->setImage(image, crop, area);
    }
    // Covers columns 2 to 4 and rows 1 to 5, the space of the picture and its label.
    layout->addWidget(m_editImage, QStringLiteral("2,1,4,5"));
    m_editImage->show();
    layout->activate();
    update();
}

// Undoes showEditImage. The picture is measured again for the current window, and the colour
// buttons are refreshed because the mask may have been edited. The focus returns to the window so
// that its keys work.
void FullScreenProjection::showProjectionView()
{
    if (!m_editing)
        return;
    m_editing = false;
    auto *layout = static_cast<TableLayout *>(centralWidget()->layout());
    layout->removeWidget(m_editImage);
    m_editImage->hide();
    placeProjectionView();
    QWidget *const panels[] = {m_empty, m_optionPanel, m_templatePanel};
    // The panel was already taken out of the layout, so buildDisplay must not try to remove it a
    // second time.
    m_bottom = nullptr;
    buildDisplay(panels[m_mode], bottomPanelHeight());
    setProjectionSize(m_size, true);
    updatePanelButtons(nullptr);
    setFocus(Qt::OtherFocusReason);
}

// The pane object outlives its use, so m_editing decides whether it counts as open, not the
// pointer.
ProjectionEditImage *FullScreenProjection::editImagePane() const
{
    return m_editing ? m_editImage : nullptr;
}

void FullScreenProjection::updateEditImage()
{
    if (m_editing)
        m_editImage->updateImage();
}

// A close request from the system takes the same path as the close button, so masks and callback
// are handled alike.
void FullScreenProjection::closeEvent(QCloseEvent *event)
{
    event->accept();
    dispose();
}

// A resize can arrive before the canvas exists; init does the sizing itself at its end.
void FullScreenProjection::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_designer && m_designer->getProjectionCanvas())
        setProjectionSize(m_size, true);
}

// The selection waits for the event loop, because a mouse click that brings the focus would place
// the cursor right afterwards and undo it. The event is still passed on.
bool FullScreenProjection::eventFilter(QObject *watched, QEvent *event)
{
    // The quantity field selects all of its text when it gains the focus, so typing replaces it.
    if (watched == m_quantity && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_quantity, [field = m_quantity] { field->selectAll(); });
    return FullScreenDesignerWindow::eventFilter(watched, event);
}

// A click on the free background takes the focus out of the quantity field.
void FullScreenProjection::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    QMainWindow::mousePressEvent(event);
}

} // namespace orvella
