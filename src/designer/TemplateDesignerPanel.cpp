#include "designer/TemplateDesignerPanel.h"
#include "designer/DesignerKeyTable.h"
#include "designer/DesignerOpacityWindow.h"
#include "designer/DesignerTints.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/RulerGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/AlignmentVerifier.h"
#include "designer/FullScreenDesigner.h"
#include "designer/LayerPanel.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/RulerPanel.h"
#include "designer/SavingMessage.h"
#include "designer/ShadowSettings.h"
#include "designer/TextEditor.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "templates/ui/CreateNewComposite.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"
#include "widgets/LightSurface.h"
#include "widgets/OvColorChooser.h"
#include "widgets/ResourcePack.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QThread>
#include <QToolButton>

namespace orvella {

namespace {

const QString kSmallFont = QStringLiteral("Ariel");

// The small face of the designer's labels, beside a widget of the given face.
QFont designerSmallFont(const QFont &beside)
{
    QFont font(kSmallFont);
    font.setPointSizeF(beside.pointSizeF() * 0.85);
    return font;
}

QLabel *designerLabel(QWidget *parent, const QString &text, bool small)
{
    auto *label = new QLabel(text, parent);
    if (small)
        label->setFont(designerSmallFont(label->font()));
    return label;
}

QFrame *etchedPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

} // namespace

TemplateDesignerPanel::TemplateDesignerPanel(FullScreenDesigner &container,
                                             QWidget *mainWindow,
                                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_designer(std::make_unique<TemplateDesigner>(mainWindow, QSize()))
    , m_tints(std::make_unique<DesignerTints>([this](const QString &command) { return toolButton(command); },
                                              [this] { actionPerformed(QStringLiteral("OK")); }))
    , m_opacity(std::make_unique<DesignerOpacityWindow>(*this))
    , m_keys(std::make_unique<DesignerKeyTable>(
          [panel = QPointer<TemplateDesignerPanel>(this)](const HotKeyAction::Event &event) {
              // A text field keeps its own keys: select all, the caret's arrows, a typed minus sign.
              return panel && panel->isDesignerActive() && !qobject_cast<QLineEdit *>(event.source);
          }))
{
    m_designer->windowLink().setViews(this);
    m_designer->switches().setSnapToGridEnabled(true);
    m_container.enableDefaultGuidesButton(true);
    buildDisplay();
    setHotKeysBound(m_container.ownsFrameKeys());
}

TemplateDesignerPanel::~TemplateDesignerPanel()
{
    // The rows, the ruler and the effect dialogs let go of the canvas while it still lives.
    m_opacity.reset();
    delete m_shadowDialog.data();
    delete m_maskDialog.data();
    m_layerPanel->setCanvas(nullptr);
    m_ruler->setCanvas(nullptr);
    m_designer->windowLink().setViews(nullptr);
}

// ---- Layout --------------------------------------------------------------------------------------

void TemplateDesignerPanel::buildDisplay()
{
    m_fullBarShown = DesignerSwitches::getShowTemplateDesignerTools();
    m_layout = new TableLayout({0, TOOLS_WIDTH, 7, TableLayout::FILL, 0}, {0, 22, 5, 45, 10, 115, TableLayout::FILL, 0},
                               this);
    m_tools = buildToolsPanel();
    m_layout->addWidget(m_tools, QStringLiteral("1,1,1,3"));
    m_fullBar = buildTopNavAndTools();
    m_shortBar = buildShortBar();
    m_layers = buildLayersPanel();
    m_layout->addWidget(m_layers, QStringLiteral("1,5,1,6"));

    m_holder = new QWidget(this);
    m_holder->setObjectName(QStringLiteral("canvasholder"));
    LightSurface::apply(m_holder, kCanvasAreaColour);
    m_layout->addWidget(m_holder, QStringLiteral("3,3,3,6"));
    m_ruler = new RulerPanel(*m_designer, m_holder);
    m_ruler->setViewport(m_holder);
    m_ruler->showRuler(false);
    QScrollArea *pane = m_ruler->getContainer();
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(pane->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_rememberedHorizontal = value;
    });
    connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_rememberedVertical = value;
    });
    placeToolBar();
    installEventFilter(this);
    for (QWidget *part : {m_tools, m_layers, m_fullBar, m_shortBar})
        WidgetUtils::enableEntireComponent(part, false);
    m_container.setToolsEnabled(false);
}

QToolButton *TemplateDesignerPanel::makeButton(
    QWidget *parent, const QString &command, const QString &icon, const QString &toolTip, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(command);
    if (!icon.isEmpty())
        button->setIcon(ResourcePack::getImageIcon(icon));
    button->setToolTip(toolTip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, command] { actionPerformed(command); });
    m_buttons.emplace_back(button);
    return button;
}

QLineEdit *TemplateDesignerPanel::makeField(QWidget *parent, const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, name] { fieldEdited(name); });
    m_fields.emplace_back(edit);
    return edit;
}

QWidget *TemplateDesignerPanel::buildToolsPanel()
{
    QFrame *panel = etchedPanel(this);
    panel->setObjectName(QStringLiteral("tools"));
    auto *grid = new TableLayout({2, TableLayout::PREFERRED, 1, TableLayout::PREFERRED, 1, TableLayout::PREFERRED, 1,
                                  TableLayout::PREFERRED, TableLayout::FILL},
                                 {2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED, TableLayout::FILL},
                                 panel);
    grid->addWidget(designerLabel(panel, QStringLiteral("<html><b>Tools"), false), QStringLiteral("1,1,7,1"));
    const auto fit = [](QToolButton *button) {
        button->setFixedSize(22, 22);
        return button;
    };
    grid->addWidget(fit(makeButton(panel, QStringLiteral("lock"), QStringLiteral("unlocked.gif"),
                                   QStringLiteral("Move and Swap Images"), true)),
                    QStringLiteral("1,3"));
    QToolButton *move = fit(makeButton(panel, QStringLiteral("movelayer"), QStringLiteral("move_cursor.gif"),
                                       QStringLiteral("Move and Resize Layers"), true));
    QToolButton *nudge = fit(makeButton(panel, QStringLiteral("movenudge"), QStringLiteral("nudge_tool.gif"),
                                        QStringLiteral("Nudge Layers"), true));
    move->setAutoExclusive(true);
    nudge->setAutoExclusive(true);
    move->setChecked(true);
    grid->addWidget(move, QStringLiteral("3,3"));
    grid->addWidget(nudge, QStringLiteral("5,3"));
    grid->addWidget(fit(makeButton(panel, QStringLiteral("movegridoptions"), QStringLiteral("grid_tool.gif"),
                                   QStringLiteral("Enable Grid Options"), true)),
                    QStringLiteral("7,3"));
    return panel;
}

QWidget *TemplateDesignerPanel::buildTopNavAndTools()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("fullbar"));
    QList<double> columns;
    for (int k = 0; k < 25; ++k)
        columns << (k % 2 == 0 ? 4.0 : TableLayout::PREFERRED);
    columns << TableLayout::FILL;
    auto *grid = new TableLayout(columns, {TableLayout::FILL}, bar);
    grid->addWidget(makeButton(bar, QStringLiteral("previouslayout"), QStringLiteral("Back16.gif"),
                               QStringLiteral("Previous Composite"), false),
                    QStringLiteral("1,0"));
    grid->addWidget(makeButton(bar, QStringLiteral("nextlayout"), QStringLiteral("Forward16.gif"),
                               QStringLiteral("Next Composite"), false),
                    QStringLiteral("3,0"));
    QToolButton *text = makeButton(bar, QStringLiteral("text"), QStringLiteral("text_icon.gif"),
                                   QStringLiteral("Add Text"), true);
    text->setFixedSize(20, 20);
    grid->addWidget(text, QStringLiteral("5,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("Tint:"), false), QStringLiteral("7,0,r,c"));
    QToolButton *tint = makeButton(bar, QStringLiteral("selecttint"), QStringLiteral("Transparent.gif"),
                                   QStringLiteral("Layer Color"), false);
    tint->setFixedSize(20, 20);
    grid->addWidget(tint, QStringLiteral("9,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("<html>Opacity:"), false), QStringLiteral("11,0"));
    QLineEdit *opacity = makeField(bar, QStringLiteral("opacity"), QStringLiteral("100"));
    opacity->setFixedWidth(36);
    connect(
        opacity, &QLineEdit::returnPressed, this, [this] { actionPerformed(QStringLiteral("showopacity")); });
    // The slider lives in the opacity window while that shows.
    m_opacity->makeSlider([this](int value) { opacitySliderMoved(value); });
    grid->addWidget(opacity, QStringLiteral("13,0"));
    grid->addWidget(makeButton(bar, QStringLiteral("showeffects"), QStringLiteral("button_effects.gif"),
                               QStringLiteral("Effects"), false),
                    QStringLiteral("15,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("Border Color:"), false), QStringLiteral("17,0,r,c"));
    QToolButton *border = makeButton(bar, QStringLiteral("selectbordertint"), QStringLiteral("Transparent.gif"),
                                     QStringLiteral("Border Color"), false);
    border->setFixedSize(20, 20);
    grid->addWidget(border, QStringLiteral("19,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("<html>Border Size:"), false), QStringLiteral("21,0"));
    m_borderSize = new QComboBox(bar);
    m_borderSize->setObjectName(QStringLiteral("combobordersize"));
    for (int size = 0; size <= 15; ++size)
        m_borderSize->addItem(QString::number(size));
    connect(m_borderSize, &QComboBox::activated, this, [this] { borderSizeChosen(); });
    grid->addWidget(m_borderSize, QStringLiteral("23,0"));
    return bar;
}

QWidget *TemplateDesignerPanel::buildShortBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("shortbar"));
    auto *grid = new TableLayout({4, TableLayout::PREFERRED, 4, TableLayout::PREFERRED, 4, TableLayout::PREFERRED,
                                  TableLayout::FILL},
                                 {TableLayout::FILL}, bar);
    // The short bar's layout buttons work like the full bar's; only their objects differ.
    grid->addWidget(makeButton(bar, QStringLiteral("previouslayout"), QStringLiteral("Back16.gif"),
                               QStringLiteral("Previous Composite"), false),
                    QStringLiteral("1,0"));
    grid->addWidget(makeButton(bar, QStringLiteral("nextlayout"), QStringLiteral("Forward16.gif"),
                               QStringLiteral("Next Composite"), false),
                    QStringLiteral("3,0"));
    auto *show = new QPushButton(QStringLiteral(" Show Tools "), bar);
    show->setObjectName(QStringLiteral("showtools"));
    show->setFocusPolicy(Qt::NoFocus);
    connect(show, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("showtools")); });
    grid->addWidget(show, QStringLiteral("5,0"));
    return bar;
}

QWidget *TemplateDesignerPanel::buildLayersPanel()
{
    QFrame *panel = etchedPanel(this);
    panel->setObjectName(QStringLiteral("layers"));
    auto *grid = new TableLayout({2, TableLayout::PREFERRED, 2, TableLayout::FILL, 2},
                                 {2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED, 2,
                                  TableLayout::PREFERRED, 2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED, 2,
                                  TableLayout::PREFERRED, 2, TableLayout::FILL, 2, TableLayout::PREFERRED, 2},
                                 panel);
    grid->addWidget(designerLabel(panel, QStringLiteral("<html><b>Layers"), false), QStringLiteral("1,1,3,1"));
    auto *unit = new QPushButton(QStringLiteral("Inches"), panel);
    unit->setObjectName(QStringLiteral("swapunitofmeasure"));
    unit->setToolTip(QStringLiteral("In Inches"));
    unit->setCheckable(true);
    unit->setChecked(true);
    unit->setFocusPolicy(Qt::NoFocus);
    // The labels' small face, without an empty label left lying over the panel's top.
    unit->setFont(designerSmallFont(unit->font()));
    connect(unit, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("swapunitofmeasure")); });
    m_unitToggle = unit;
    grid->addWidget(unit, QStringLiteral("1,3,3,3"));
    const std::pair<const char *, const char *> fields[] = {{"x", "0"}, {"y", "0"}, {"w", "2"}, {"h", "2"}};
    int row = 5;
    for (const auto &[name, initial] : fields) {
        grid->addWidget(designerLabel(panel, QString::fromLatin1(name).toUpper() + QLatin1Char(':'), true),
                        QStringLiteral("1,%1").arg(row));
        grid->addWidget(makeField(panel, QString::fromLatin1(name), QString::fromLatin1(initial)),
                        QStringLiteral("3,%1").arg(row));
        row += 2;
    }
    auto *tilt = new QWidget(panel);
    auto *tiltGrid = new TableLayout({TableLayout::PREFERRED, 2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED,
                                      2, TableLayout::FILL},
                                     {TableLayout::PREFERRED}, tilt);
    tiltGrid->addWidget(designerLabel(tilt, QStringLiteral("Tilt"), true), QStringLiteral("0,0"));
    tiltGrid->addWidget(makeButton(tilt, QStringLiteral("rotateimageleft"), QStringLiteral("RotateCropSetLeft.gif"),
                                   QStringLiteral("Rotate Left"), false),
                        QStringLiteral("2,0"));
    tiltGrid->addWidget(makeButton(tilt, QStringLiteral("rotateimageright"),
                                   QStringLiteral("RotateCropSetRight.gif"), QStringLiteral("Rotate Right"), false),
                        QStringLiteral("4,0"));
    tiltGrid->addWidget(makeField(tilt, QStringLiteral("rotation"), QStringLiteral("0")), QStringLiteral("6,0"));
    grid->addWidget(tilt, QStringLiteral("1,13,3,13"));
    m_layerPanel = new LayerPanel(panel);
    grid->addWidget(m_layerPanel, QStringLiteral("1,15,3,15"));
    auto *buttons = new QWidget(panel);
    auto *buttonGrid = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, 2, TableLayout::PREFERRED},
                                       {TableLayout::PREFERRED}, buttons);
    buttonGrid->addWidget(makeButton(buttons, QStringLiteral("addlayer"), QStringLiteral("button_add.gif"),
                                     QStringLiteral("Add Layer"), true),
                          QStringLiteral("1,0"));
    buttonGrid->addWidget(makeButton(buttons, QStringLiteral("removelayer"), QStringLiteral("button_delete.gif"),
                                     QStringLiteral("Delete Layer"), false),
                          QStringLiteral("3,0"));
    grid->addWidget(buttons, QStringLiteral("1,17,3,17"));
    return panel;
}

void TemplateDesignerPanel::placeToolBar()
{
    QWidget *coming = m_fullBarShown ? m_fullBar : m_shortBar;
    QWidget *going = m_fullBarShown ? m_shortBar : m_fullBar;
    const bool enabled = going->isEnabled();
    m_layout->removeWidget(going);
    going->hide();
    m_layout->addWidget(coming, QStringLiteral("3,1"));
    WidgetUtils::enableEntireComponent(coming, enabled);
    coming->show();
    m_layout->setColumnSize(1, m_fullBarShown ? TOOLS_WIDTH : 0);
    m_tools->setVisible(m_fullBarShown);
    m_layers->setVisible(m_fullBarShown);
    m_designer->setLayersLocked(!m_fullBarShown);
    m_layout->invalidate();
}

void TemplateDesignerPanel::setTopBar(QWidget *bar)
{
    for (QWidget *going : {m_fullBar, m_shortBar}) {
        m_layout->removeWidget(going);
        going->hide();
    }
    m_layout->addWidget(bar, QStringLiteral("3,1"));
    bar->show();
    m_layout->invalidate();
}

void TemplateDesignerPanel::showHideTools()
{
    m_fullBarShown = !m_fullBarShown;
    DesignerSwitches::setShowTemplateDesignerTools(m_fullBarShown);
    const IoStatus saved = PreferencesFile::saveSystemPreferences();
    if (!saved)
        Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
    placeToolBar();
    revalidateCanvasSize();
}

void TemplateDesignerPanel::setToolsEnabled(bool enabled)
{
    for (QWidget *part : {m_tools, m_layers, m_fullBarShown ? m_fullBar : m_shortBar})
        WidgetUtils::enableEntireComponent(part, enabled);
    m_container.setToolsEnabled(enabled);
    if (enabled)
        updateStepButtons();
}

// ---- The canvas ----------------------------------------------------------------------------------

ImageProject *TemplateDesignerPanel::project() const
{
    return AppState::getProject();
}

void TemplateDesignerPanel::canvasShown(DigitalCanvas *canvas)
{
    m_layerPanel->setCanvas(nullptr);
    m_copiedLayers.clear();
    // A canvas never shown yet takes its size in the holder before the view measures it.
    if (canvas && !canvas->getSize().isValid())
        canvas->setSize(canvas->getCanvasDimension());
    m_ruler->setCanvas(canvas);
    if (canvas)
        m_layerPanel->setCanvas(canvas);
    if (canvas) {
        if (m_shadowDialog)
            m_shadowDialog->setCanvas(*canvas);
        if (m_maskDialog)
            m_maskDialog->setCanvas(*canvas);
    } else {
        // Their canvas is gone: nothing is left for them to change.
        showShadowDialog(false);
        showMaskDialog(false);
    }
    revalidateCanvasSize();
    setToolsEnabled(canvas != nullptr);
    m_container.compositeShown(canvas != nullptr);
    if (canvas) {
        if (!canvas->getLayers().empty())
            setToolsToLayerValues(canvas->getLayers().front().get());
    } else {
        setToolsToDefaultValues();
    }
    m_layerPanel->update();
}

QSize TemplateDesignerPanel::getContainerSize() const
{
    return m_holder->size();
}

void TemplateDesignerPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid places the holder during this layout pass; the fit follows once it has its size.
    QPointer<TemplateDesignerPanel> panel(this);
    QMetaObject::invokeMethod(
        this, [panel] {
            if (panel)
                panel->revalidateCanvasSize();
        },
        Qt::QueuedConnection);
}

void TemplateDesignerPanel::revalidateCanvasSize()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    QScrollArea *pane = m_ruler->getContainer();
    const QSize holder = m_holder->size();
    if (!canvas) {
        pane->hide();
        return;
    }
    // The fit leaves room for one ruler band a side and the panel draws two: the second comes off
    // the holder first, so that a fitted canvas scrolls nowhere.
    const int band = m_ruler->isRulerShowing() ? RulerGeometry::RULER_SIZE : 0;
    canvas->setSize(RulerGeometry::getContainerSize(holder - QSize(band, band), m_designer->getZoom(),
                                                    QSizeF(canvas->getCanvasWidth(), canvas->getCanvasHeight()),
                                                    m_ruler->isRulerShowing()));
    m_ruler->resetRuler();
    const QSize preferred = m_ruler->sizeHint();
    QSize size = preferred;
    QPoint location((holder.width() - preferred.width()) / 2, (holder.height() - preferred.height()) / 2);
    bool scroll = false;
    if (holder.width() < preferred.width()) {
        location.setX(0);
        size.setWidth(holder.width());
        scroll = true;
    }
    if (holder.height() < preferred.height()) {
        location.setY(0);
        size.setHeight(holder.height());
        scroll = true;
    }
    if (scroll && !SystemPlatform::isMac())
        size = QSize(std::min(size.width() + 25, holder.width()), std::min(size.height() + 25, holder.height()));
    pane->move(location);
    m_ruler->setContainerSize(size);
    pane->show();
    for (const std::unique_ptr<Layer> &layer : canvas->getLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->getTextImage().updateFontSize();
    }
    QScrollBar *horizontal = pane->horizontalScrollBar();
    QScrollBar *vertical = pane->verticalScrollBar();
    if (scroll) {
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        horizontal->setSingleStep(10 * (preferred.width() / std::max(1, size.width())));
        vertical->setSingleStep(10 * (preferred.height() / std::max(1, size.height())));
        if (m_rememberedHorizontalMax != 0) {
            const int halfWidth = size.width() / 2;
            const int halfHeight = size.height() / 2;
            const int x = int(double(horizontal->maximum()) / m_rememberedHorizontalMax
                                  * (m_rememberedHorizontal + halfWidth)
                              - halfWidth);
            const int y = m_rememberedVerticalMax == 0
                              ? 0
                              : int(double(vertical->maximum()) / m_rememberedVerticalMax
                                        * (m_rememberedVertical + halfHeight)
                                    - halfHeight);
            horizontal->setValue(x);
            vertical->setValue(y);
        } else {
            horizontal->setValue(0);
            vertical->setValue(0);
        }
        m_rememberedHorizontalMax = horizontal->maximum();
        m_rememberedVerticalMax = vertical->maximum();
    } else {
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_rememberedHorizontalMax = 0;
        m_rememberedVerticalMax = 0;
    }
    m_ruler->getCanvasView()->update();
    update();
}

void TemplateDesignerPanel::repaint(DigitalCanvas *)
{
    onPanelThread([](TemplateDesignerPanel &panel) {
        panel.m_ruler->getCanvasView()->update();
        panel.m_ruler->update();
    });
}

void TemplateDesignerPanel::showOutOfMemoryError(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(m_container.getFrame(), message, title, UserDialogs::ERROR_MESSAGE);
}

void TemplateDesignerPanel::showWarning(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(m_container.getFrame(), message, title, UserDialogs::WARNING_MESSAGE);
}

void TemplateDesignerPanel::showTextEditor(TextImage &text)
{
    // A modal dialog belongs to the GUI thread; the double click that asks for it comes from there.
    if (QThread::currentThread() == thread())
        TextEditor::open(text, m_container.getFrame());
}

void TemplateDesignerPanel::editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                                      ImageArea *area)
{
    if (QThread::currentThread() == thread())
        m_container.showEditImage(image, crop, area);
}

void TemplateDesignerPanel::openNewComposite(const QString &widthText, const QString &heightText)
{
    if (ImageProject *open = project())
        CreateNewComposite::open(*m_designer, m_container.getFrame(), *open, widthText, heightText);
}

TemplateGroup *TemplateDesignerPanel::getSelectedTemplateGroup() const
{
    DigitalTemplateThumbs *templates = m_container.getTemplateThumbs();
    return templates ? templates->getSelectedGroup() : nullptr;
}

void TemplateDesignerPanel::templatesChanged()
{
    QPointer<DigitalTemplateThumbs> browser(m_container.getTemplateThumbs());
    UiUtils::invokeLater([browser] {
        if (browser)
            browser->resetTemplates();
    });
}

QWidget *TemplateDesignerPanel::getParentWindow() const
{
    return m_container.getFrame();
}

void TemplateDesignerPanel::onPanelThread(const std::function<void(TemplateDesignerPanel &)> &call)
{
    if (QThread::currentThread() == thread()) {
        call(*this);
        return;
    }
    const QPointer<TemplateDesignerPanel> panel(this);
    UiUtils::invokeLater([panel, call] {
        if (panel)
            call(*panel);
    });
}

void TemplateDesignerPanel::enableUndo(bool enabled)
{
    // A save's steps take their snapshot on the saving worker.
    onPanelThread([enabled](TemplateDesignerPanel &panel) { panel.m_container.enableUndo(enabled); });
}

void TemplateDesignerPanel::enableRedo(bool enabled)
{
    onPanelThread([enabled](TemplateDesignerPanel &panel) { panel.m_container.enableRedo(enabled); });
}

void TemplateDesignerPanel::runWhileSaving(const std::function<void()> &steps)
{
    // The canvas is the worker's while it is written: its view paints again afterwards.
    QScrollArea *pane = m_ruler->getContainer();
    pane->setUpdatesEnabled(false);
    setCursor(Qt::WaitCursor);
    SavingMessage::runWhileShown(m_container.getFrame(), steps);
    unsetCursor();
    pane->setUpdatesEnabled(true);
    pane->update();
}

void TemplateDesignerPanel::verifyBeforeSave()
{
    if (QThread::currentThread() == thread())
        AlignmentVerifier::verifyBeforeSave(*m_designer, m_container.getFrame());
}

void TemplateDesignerPanel::showWindowTitle(const QString &title)
{
    if (QWidget *frame = m_container.getFrame())
        frame->setWindowTitle(title);
}

void TemplateDesignerPanel::zoomChanged()
{
    m_container.zoomChanged();
}

void TemplateDesignerPanel::updateStepButtons()
{
    SavedCompositeThumbs *composites = m_container.getSavedCompositeThumbs();
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        if (!button)
            continue;
        if (button->objectName() == QLatin1String("previouslayout"))
            button->setEnabled(composites && composites->hasPreviousComposite());
        else if (button->objectName() == QLatin1String("nextlayout"))
            button->setEnabled(composites && composites->hasNextComposite());
    }
}

} // namespace orvella
