/*
 * Assembles the image editor's widgets and wires their actions back to the editor. A shared
 * constructor makes the parts both forms need: pane, navigation, panel and group display. The full
 * form then makes the tool bar and right-hand column around them, while the own-layout form stops
 * there and leaves the arranging to its caller. The remaining methods work on the finished widget
 * tree: one walk attaches mouse listeners, another switches widgets on or off, and the ordering
 * label is rebuilt from the selected crop set.
 */
#include "editor/ImageEditor.h"

// The display pane and the navigation bar are the editor's own parts: it builds and places them,
// and they call back into it for their neighbours (the pane, the thumb view, the crop button),
// which only the editor holds.

#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/settings/SystemPlatform.h"
#include "editor/CropSetSave.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditorCropTilt.h"
#include "editor/ImageEditorCropType.h"
#include "editor/ImageEditorTones.h"
#include "editor/ImageEditorToolBar.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "editor/ImageOrderThumbView.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "widgets/ServicesButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace orvella {

namespace {

// The column's layout keeps a margin of 2 on each side, so its widgets get 260 - 4 = 256 pixels.
// The strip's 96 counts the scroll bar too, where the style gives the bar room of its own.
constexpr int kImageEditorLayoutColumnWidth = 260;
constexpr int kImageEditorLayoutStripHeight = 96;

QWidget *imageEditorLayoutFlexibleGap(QWidget *parent)
{
    auto *gap = new QWidget(parent);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return gap;
}

// The editor's tool bar: ranking, navigation, zoom, external editor, rotation, trash, compare, the
// information button and the image selector. Answers the ranking button, hidden.
QToolButton *imageEditorLayoutFillToolBar(QToolBar *bar,
                                          ImageEditorToolBar &controls,
                                          ImageNavigation &navigation,
                                          const std::function<void(float)> &zoom,
                                          const std::function<void(bool)> &rotate,
                                          const std::function<void()> &compare)
{
    auto *ranking = new QToolButton(bar);
    ranking->setText(QStringLiteral("Ranking"));
    // A tool bar shows and hides its widgets through their actions, so the action returned by
    // addWidget is hidden, not the button. Showing the button later has to go through that action
    // as well.
    bar->addWidget(ranking)->setVisible(false);
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 5, 1));
    ImageEditorToolBar::addNavigationSteps(bar, navigation);

    // The chosen factor goes to the pane, which multiplies the proxy's size by it: 1200 x 800 at
    // 0.5 gives 600 x 400. A factor of 0 or below fits the picture into the panel.
    bar->addWidget(ImageEditorToolBar::makeZoomChooser(bar, zoom));

    bar->addWidget(controls.makeExternalEditorButton(bar));
    bar->addSeparator();

    // The flag passed on means clockwise, so this button turns the image to the left and the next
    // one to the right. Each handler holds its own copy of rotate, because the parameter is only a
    // reference and the buttons outlast this call.
    bar->addWidget(ImageEditorToolBar::makeRotateButton(bar, false, [rotate] { rotate(false); }));
    bar->addWidget(ImageEditorToolBar::makeRotateButton(bar, true, [rotate] { rotate(true); }));
    bar->addSeparator();

    bar->addWidget(controls.makeTrashButton(bar));
    bar->addSeparator();

    bar->addWidget(ImageEditorToolBar::makeCompareButton(bar, compare));
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 7, 3));

    // A click on the information button leaves the keyboard focus where it was.
    navigation.getInfoButton()->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(navigation.getInfoButton());
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 2, 1));

    bar->addWidget(ImageEditorToolBar::sizeImageSelector(navigation));
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 10, 1));
    return ranking;
}

// The ordering header, holding the label (or, later, the product-group chooser).
QWidget *imageEditorLayoutOrderingHeader(QWidget *column, QLabel *label)
{
    auto *header = new QWidget(column);
    header->setObjectName(QStringLiteral("orderingHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // The label was made as a child of the editor. From here the header owns it, while the editor
    // keeps its pointer for later text changes.
    label->setParent(header);
    row->addWidget(label);
    return header;
}

// " Services " between flexible gaps, then the B&W and sepia toggles; the services button is
// handed back through services.
QToolBar *imageEditorLayoutServicesBar(QWidget *editor,
                                       ImageEditorTones &tones,
                                       const std::function<void()> &show,
                                       ServicesButton *&services)
{
    auto *bar = new QToolBar(editor);
    bar->setObjectName(QStringLiteral("servicesToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // The three gaps share one expanding policy, so the spare width is spread before the services
    // button, between it and the toggles, and after them.
    bar->addWidget(imageEditorLayoutFlexibleGap(bar));
    services = new ServicesButton(QStringLiteral(" Services "), bar);
    services->setObjectName(QStringLiteral("servicesButton"));
    services->setToolTip(QStringLiteral("Show lab image services"));
    // The editor is the context of the connection, so the handler is dropped when the editor goes.
    QObject::connect(services, &QAbstractButton::clicked, editor, show);
    bar->addWidget(services);
    bar->addWidget(imageEditorLayoutFlexibleGap(bar));
    bar->addWidget(tones.blackAndWhiteButton());
    bar->addWidget(tones.sepiaButton());
    bar->addWidget(imageEditorLayoutFlexibleGap(bar));
    return bar;
}

// The order strip's scroll area, empty until an image is shown.
QScrollArea *imageEditorLayoutStripScroll(QWidget *column)
{
    auto *scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("orderStripScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A widget put in later is resized to the viewport, and scrolls sideways once its minimum
    // width exceeds it.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(kImageEditorLayoutStripHeight);
    return scroll;
}

} // namespace

// Closes the ranking menu when the mouse enters the component, and gives the editor the keyboard
// focus on a press anywhere but on a button, so that a quantity field lets go of the keys.
class ImageEditor::EditorMouseListener : public QObject
{
public:
    // The component is the listener's parent and deletes it, so nobody has to keep or free the
    // pointer.
    EditorMouseListener(QWidget *component, ImageEditor *editor)
        : QObject(component)
        , m_component(component)
        , m_editor(editor)
    {
        component->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_component) {
            if (event->type() == QEvent::Enter)
                m_editor->closeRankingMenu();
            else if (event->type() == QEvent::MouseButtonPress
                     && !qobject_cast<QAbstractButton *>(m_component))
                m_editor->setFocus(Qt::MouseFocusReason);
        }
        // The event is only observed. Returning true would swallow it, and the component would no
        // longer see its own presses and enter events.
        return false;
    }

private:
    QWidget *m_component;  // not owned; owns the listener
    ImageEditor *m_editor; // not owned
};

// Common part of both forms. The tool controls read m_roles and not the parameter, which has been
// moved from by then, so m_roles must stay declared ahead of m_toolControls: members are
// initialised in declaration order. With ownLayout set, the tones and the ordering label are not
// made here.
ImageEditor::ImageEditor(QWidget *mainWindow, Roles roles, const OwnLayout &parts, bool ownLayout)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_roles(std::move(roles))
    , m_toolControls(std::make_unique<ImageEditorToolBar>(*this, mainWindow, m_roles.edited))
    , m_cropType(std::make_unique<ImageEditorCropType>(*this))
    , m_cropTilt(std::make_unique<ImageEditorCropTilt>(*this))
{
    if (!ownLayout) {
        // A press on the pane takes the keys away from a quantity field.
        setFocusPolicy(Qt::ClickFocus);
        m_tones = std::make_unique<ImageEditorTones>(*this, mainWindow);
        m_orderingLabel = new QLabel(this);
    }
    // The factory runs on a half-built editor: navigation, panel and group display do not exist
    // yet. A pane's constructor may keep the reference but must not ask the editor for those
    // parts.
    m_imagePane = parts.pane(*this);
    // The view's form of the bar: each step also refreshes the display pane.
    m_imageNav = ownLayout ? new ImageNavigation(this, m_roles.images) : new ImageNavigation(m_roles.images);
    m_myPanel = new MyPanel(this);
    // The scroll area takes ownership of the pane, which the factory may return without a parent.
    m_paneScroll = m_myPanel->setImagePane(m_imagePane);
    m_imageNav->setParent(this);
    // No layout holds the bar itself, so left visible it would appear over the editor's top-left
    // corner. The full form puts its controls on the tool bar instead.
    m_imageNav->hide();
    m_groupDisplay = new ImageGroupDisplay(this);
}

ImageEditor::ImageEditor(QWidget *mainWindow, Roles roles)
    : ImageEditor(mainWindow,
                  std::move(roles),
                  OwnLayout{[](ImageEditor &editor) {
                      return new ImageDisplayPane(&editor);
                  }},
                  false)
{
    m_orderDisplay = new ImageOrderQuickDisplay(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = ImageEditorToolBar::makeToolBar(this);
    // Only the projection edition shows it, and with it the ranking menu.
    m_rankingButton = imageEditorLayoutFillToolBar(
        m_toolBar,
        *m_toolControls,
        *m_imageNav,
        [this](float zoom) { m_imagePane->zoom(zoom); },
        [this](bool clockwise) { rotateImage(clockwise); },
        [this] { showCompareImages(); });
    layout->addWidget(m_toolBar);
    auto *work = new QHBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    // The panel alone has a stretch factor and the column is fixed, so the panel takes all the
    // width left: an editor 1000 pixels wide gives it 740.
    work->addWidget(m_myPanel, 1);

    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("editorRightColumn"));
    column->setFixedWidth(kImageEditorLayoutColumnWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(2, 2, 2, 2);
    columnLayout->setSpacing(3);
    // Null until the crop panel is built.
    m_cropsPanel = buildCropsPanel();
    if (m_cropsPanel)
        columnLayout->addWidget(m_cropsPanel);
    m_orderingHeader = imageEditorLayoutOrderingHeader(column, m_orderingLabel);
    columnLayout->addWidget(m_orderingHeader);
    columnLayout->addWidget(m_orderDisplay->getScrollPane(), 1);
    columnLayout->addWidget(imageEditorLayoutServicesBar(
        this, *m_tones, [this] { showServices(); }, m_servicesButton));
    m_thumbScroll = imageEditorLayoutStripScroll(column);
    columnLayout->addWidget(m_thumbScroll);
    columnLayout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Grouping"), column));
    // Moved out of the editor, where the shared constructor put it, into the column. It splits the
    // spare height with the order display, as both have a stretch of 1.
    m_groupDisplay->setParent(column);
    columnLayout->addWidget(m_groupDisplay, 1);
    work->addWidget(column);
    layout->addLayout(work, 1);

    resetOrderingLabel();
    setImageData(nullptr);
    // Comes last because the walk reaches only widgets that exist now. A widget added afterwards
    // gets no listener from this call.
    addComponentListeners(this);
}

// The factory in layout is called once during construction and is not kept. No tool bar, order
// display or right-hand column is made on this path, and no mouse listeners are attached.
ImageEditor::ImageEditor(QWidget *mainWindow, OwnLayout layout, Roles roles)
    : ImageEditor(mainWindow, std::move(roles), layout, true)
{}

// Works down the tree below container, which itself gets no listener. Existing listeners are not
// looked for, so a second call over the same widgets gives each of them another one.
void ImageEditor::addComponentListeners(QWidget *container)
{
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *component = static_cast<QWidget *>(child);
        // Child dialogs and other windows are left out together with everything inside them.
        if (component->isWindow())
            continue;
        // The listener becomes a child of component, not of container, so the list being walked
        // does not change under the loop. The recursive call meets the listener among the children
        // and skips it as a non-widget.
        new EditorMouseListener(component, this);
        addComponentListeners(component);
    }
}

// Sets the state on each widget it reaches, not just on the container. Enabling is therefore no
// undo of an earlier disabling: a button that was off for a reason of its own comes back on, and
// its owner has to set it again.
void ImageEditor::enableEntireComponent(QWidget *container, bool enabled)
{
    QWidget *orderScroll = m_orderDisplay ? m_orderDisplay->getScrollPane() : nullptr;
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *component = static_cast<QWidget *>(child);
        if (component->isWindow())
            continue;
        try {
            // The order display and its scroll area are switched as single units, so the widgets
            // inside keep their own enabled flags. Without an order display both comparisons are
            // false.
            const bool whole = component == m_orderDisplay || component == orderScroll;
            if (!whole && component->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                enableEntireComponent(component, enabled);
            component->setEnabled(enabled);
        } catch (const std::exception &failure) {
            // Caught for each component, so one failure is logged and its siblings are still
            // switched.
            Console::errorLog(QStringLiteral(" COULD NOT ENABLE COMPONENT ")
                              + QString::fromLocal8Bit(failure.what()));
        }
    }
    // The container follows its children. A child enabled under a disabled container stays
    // inactive until this call, which then passes the enabled state down to it.
    container->setEnabled(enabled);
}

void ImageEditor::reloadImageOrderQuickDisplay()
{
    // Needs the order display, which the full form's constructor makes.
    m_orderDisplay->resetPricingVisibility();
}

void ImageEditor::resetOrderingLabel()
{
    // The text is built anew each time, so an earlier crop set's name cannot linger. With "Wallet"
    // selected the label reads "Ordering Wallet", the name in the smaller font; with no list or no
    // selection only the heading remains.
    QString text = QStringLiteral("<html><font size = +1><b>Ordering  </b></font><font size=-1>");
    if (m_cropSetList) {
        const QList<QListWidgetItem *> selected = m_cropSetList->selectedItems();
        if (!selected.isEmpty())
            text += selected.first()->text();
    }
    m_orderingLabel->setText(text);
}

} // namespace orvella
