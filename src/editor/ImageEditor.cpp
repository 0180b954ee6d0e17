#include "editor/ImageEditor.h"

#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/settings/SystemPlatform.h"
#include "editor/CropSetSave.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "editor/ImageOrderThumbView.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"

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

namespace orvella {

namespace {

constexpr int kImageEditorLayoutColumnWidth = 260;
constexpr int kImageEditorLayoutStripHeight = 96;

QWidget *imageEditorLayoutFlexibleGap(QWidget *parent)
{
    auto *gap = new QWidget(parent);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return gap;
}

QToolButton *
imageEditorLayoutToolButton(QWidget *parent, const QString &icon, const QString &toolTip, bool focusable)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(icon))));
    button->setToolTip(toolTip);
    if (!focusable)
        button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Closes the ranking menu when the mouse enters the component, and gives the editor the keyboard
// focus on a press anywhere but on a button, so that a quantity field lets go of the keys.
class ImageEditor::EditorMouseListener : public QObject
{
public:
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
        return false;
    }

private:
    QWidget *m_component;  // not owned; owns the listener
    ImageEditor *m_editor; // not owned
};

const std::vector<ImageEditor::ZoomStep> &ImageEditor::zoomSteps()
{
    static const std::vector<ZoomStep> steps
        = {{"Zoom To Fit", -1.0f}, {"50%", 0.5f}, {"100%", 1.0f}, {"200%", 2.0f}, {"400%", 4.0f}};
    return steps;
}

ImageEditor::ImageEditor(QWidget *mainWindow, Roles roles)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_roles(std::move(roles))
{
    // A press on the pane takes the keys away from a quantity field.
    setFocusPolicy(Qt::ClickFocus);

    m_sepButton = new QPushButton(QStringLiteral("Sep"), this);
    m_sepButton->setObjectName(QStringLiteral("sepButton"));
    m_sepButton->setCheckable(true);
    m_bwButton = new QPushButton(QStringLiteral("B&&W"), this);
    m_bwButton->setObjectName(QStringLiteral("bwButton"));
    m_bwButton->setCheckable(true);
    connect(m_bwButton, &QAbstractButton::clicked, this, [this](bool on) { setBlackAndWhite(on); });
    connect(m_sepButton, &QAbstractButton::clicked, this, [this](bool on) { setSepia(on); });
    m_orderingLabel = new QLabel(this);

    adoptViewParts(new ImageDisplayPane(this), new ImageNavigation(m_roles.images));
    m_orderDisplay = new ImageOrderQuickDisplay(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    auto *work = new QHBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(m_myPanel, 1);
    work->addWidget(buildRightColumn());
    layout->addLayout(work, 1);

    resetOrderingLabel();
    setImageData(nullptr);
    addComponentListeners(this);
}

ImageEditor::ImageEditor(QWidget *mainWindow, OwnLayout, Roles roles)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_roles(std::move(roles))
{}

void ImageEditor::adoptViewParts(ImageDisplayPane *pane, ImageNavigation *navigation)
{
    m_myPanel = new MyPanel(this);
    m_imagePane = pane;
    m_paneScroll = m_myPanel->setImagePane(m_imagePane);
    m_imageNav = navigation;
    m_imageNav->setParent(this);
    m_imageNav->hide();
    m_groupDisplay = new ImageGroupDisplay(this);
}

QWidget *ImageEditor::makeToolBarGap(QWidget *parent, int width, int height)
{
    auto *gap = new QWidget(parent);
    gap->setFixedSize(width, height);
    return gap;
}

QComboBox *ImageEditor::makeZoomChooser(QToolBar *bar)
{
    m_zoomChooser = new QComboBox(bar);
    m_zoomChooser->setObjectName(QStringLiteral("zoomChooser"));
    for (const ZoomStep &step : zoomSteps())
        m_zoomChooser->addItem(QString::fromLatin1(step.label));
    m_zoomChooser->setToolTip(QStringLiteral("Image display size"));
    m_zoomChooser->setFocusPolicy(Qt::NoFocus);
    connect(m_zoomChooser, &QComboBox::activated, this, &ImageEditor::zoomChosen);
    return m_zoomChooser;
}

QToolButton *ImageEditor::makeExternalEditorButton(QToolBar *bar)
{
    m_externalEditorButton = imageEditorLayoutToolButton(
        bar,
        SystemPlatform::isMac() ? QStringLiteral("Editor_mac.gif") : QStringLiteral("Editor.gif"),
        QStringLiteral("Open Image In External Editor"),
        true);
    m_externalEditorButton->setObjectName(QStringLiteral("externalEditorButton"));
    connect(m_externalEditorButton, &QToolButton::clicked, this, &ImageEditor::openInExternalEditor);
    return m_externalEditorButton;
}

QToolButton *ImageEditor::makeRotateButton(QToolBar *bar, bool clockwise)
{
    QToolButton *button = imageEditorLayoutToolButton(
        bar,
        clockwise ? QStringLiteral("Redo16.gif") : QStringLiteral("Undo16.gif"),
        clockwise ? QStringLiteral("Rotate image right") : QStringLiteral("Rotate image left"),
        false);
    connect(button, &QToolButton::clicked, this, [this, clockwise] { rotateImage(clockwise); });
    (clockwise ? m_rotateRightButton : m_rotateLeftButton) = button;
    return button;
}

QToolButton *ImageEditor::makeTrashButton(QToolBar *bar)
{
    m_trashButton = imageEditorLayoutToolButton(
        bar, QStringLiteral("Remove16.gif"), QStringLiteral("Move image to trash group"), false);
    connect(m_trashButton, &QToolButton::clicked, this, &ImageEditor::trashPressed);
    m_trashButton->setObjectName(QStringLiteral("trashButton"));
    return m_trashButton;
}

QToolButton *ImageEditor::makeCompareButton(QToolBar *bar)
{
    m_compareButton = new QToolButton(bar);
    m_compareButton->setObjectName(QStringLiteral("compareButton"));
    m_compareButton->setText(QStringLiteral("Compare"));
    m_compareButton->setToolTip(QStringLiteral("Compare images full screen"));
    connect(m_compareButton, &QToolButton::clicked, this, [this] { showCompareImages(); });
    return m_compareButton;
}

QToolBar *ImageEditor::makeToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("editorToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

void ImageEditor::addNavigationSteps(QToolBar *bar)
{
    m_imageNav->getPreviousButton()->setFocusPolicy(Qt::NoFocus);
    m_imageNav->getNextButton()->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(m_imageNav->getPreviousButton());
    bar->addSeparator();
    bar->addWidget(m_imageNav->getNextButton());
    bar->addSeparator();
}

QComboBox *ImageEditor::sizeImageSelector()
{
    QComboBox *selector = m_imageNav->getImageSelector();
    selector->setMinimumSize(55, 20);
    selector->setMaximumSize(450, 25);
    selector->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return selector;
}

QToolBar *ImageEditor::buildToolBar()
{
    m_toolBar = makeToolBar();

    // Only the projection edition shows it, and with it the ranking menu.
    m_rankingButton = new QToolButton(m_toolBar);
    m_rankingButton->setText(QStringLiteral("Ranking"));
    m_toolBar->addWidget(m_rankingButton)->setVisible(false);
    m_toolBar->addWidget(makeToolBarGap(m_toolBar, 5, 1));
    addNavigationSteps(m_toolBar);

    m_toolBar->addWidget(makeZoomChooser(m_toolBar));

    m_toolBar->addWidget(makeExternalEditorButton(m_toolBar));
    m_toolBar->addSeparator();

    m_toolBar->addWidget(makeRotateButton(m_toolBar, false));
    m_toolBar->addWidget(makeRotateButton(m_toolBar, true));
    m_toolBar->addSeparator();

    m_toolBar->addWidget(makeTrashButton(m_toolBar));
    m_toolBar->addSeparator();

    m_toolBar->addWidget(makeCompareButton(m_toolBar));
    m_toolBar->addWidget(makeToolBarGap(m_toolBar, 7, 3));

    m_imageNav->getInfoButton()->setFocusPolicy(Qt::NoFocus);
    m_toolBar->addWidget(m_imageNav->getInfoButton());
    m_toolBar->addWidget(makeToolBarGap(m_toolBar, 2, 1));

    m_toolBar->addWidget(sizeImageSelector());
    m_toolBar->addWidget(makeToolBarGap(m_toolBar, 10, 1));
    return m_toolBar;
}

QWidget *ImageEditor::buildRightColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("editorRightColumn"));
    column->setFixedWidth(kImageEditorLayoutColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);

    // Null until the crop panel is built.
    m_cropsPanel = buildCropsPanel();
    if (m_cropsPanel)
        layout->addWidget(m_cropsPanel);

    m_orderingHeader = new QWidget(column);
    m_orderingHeader->setObjectName(QStringLiteral("orderingHeader"));
    auto *header = new QHBoxLayout(m_orderingHeader);
    header->setContentsMargins(0, 0, 0, 0);
    m_orderingLabel->setParent(m_orderingHeader);
    header->addWidget(m_orderingLabel);
    layout->addWidget(m_orderingHeader);

    layout->addWidget(m_orderDisplay->getScrollPane(), 1);
    layout->addWidget(buildServicesToolBar());

    m_thumbScroll = new QScrollArea(column);
    m_thumbScroll->setObjectName(QStringLiteral("orderStripScroll"));
    m_thumbScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_thumbScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbScroll->setWidgetResizable(true);
    m_thumbScroll->setFixedHeight(kImageEditorLayoutStripHeight);
    layout->addWidget(m_thumbScroll);

    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Grouping"), column));
    m_groupDisplay->setParent(column);
    layout->addWidget(m_groupDisplay, 1);
    return column;
}

QToolBar *ImageEditor::buildServicesToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("servicesToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->addWidget(imageEditorLayoutFlexibleGap(bar));
    m_servicesButton = new QPushButton(QStringLiteral(" Services "), bar);
    m_servicesButton->setObjectName(QStringLiteral("servicesButton"));
    m_servicesButton->setToolTip(QStringLiteral("Show lab image services"));
    connect(m_servicesButton, &QAbstractButton::clicked, this, [this] { showServices(); });
    bar->addWidget(m_servicesButton);
    bar->addWidget(imageEditorLayoutFlexibleGap(bar));
    bar->addWidget(m_bwButton);
    bar->addWidget(m_sepButton);
    bar->addWidget(imageEditorLayoutFlexibleGap(bar));
    return bar;
}


void ImageEditor::addComponentListeners(QWidget *container)
{
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *component = static_cast<QWidget *>(child);
        if (component->isWindow())
            continue;
        new EditorMouseListener(component, this);
        addComponentListeners(component);
    }
}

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
            const bool whole = component == m_orderDisplay || component == orderScroll;
            if (!whole && component->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                enableEntireComponent(component, enabled);
            component->setEnabled(enabled);
        } catch (const std::exception &failure) {
            Console::errorLog(QStringLiteral(" COULD NOT ENABLE COMPONENT ")
                              + QString::fromLocal8Bit(failure.what()));
        }
    }
    container->setEnabled(enabled);
    if (enabled)
        keepControlsInStep();
}

void ImageEditor::reloadImageOrderQuickDisplay()
{
    m_orderDisplay->resetPricingVisibility();
}

void ImageEditor::resetOrderingLabel()
{
    QString text = QStringLiteral("<html><font size = +1><b>Ordering  </b></font><font size=-1>");
    if (m_cropSetList) {
        const QList<QListWidgetItem *> selected = m_cropSetList->selectedItems();
        if (!selected.isEmpty())
            text += selected.first()->text();
    }
    m_orderingLabel->setText(text);
}

} // namespace orvella
