#include "editor/ImageEditor.h"

// The display pane and the navigation bar are the editor's own parts: it builds and places them,
// and they call back into it for their neighbours (the pane, the thumb view, the crop button),
// which only the editor holds.

#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/settings/SystemPlatform.h"
#include "editor/CropSetSave.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditorProxyLoader.h"
#include "editor/ImageEditorTones.h"
#include "editor/ImageEditorToolBar.h"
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

ImageEditor::ImageEditor(QWidget *mainWindow, Roles roles)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_roles(std::move(roles))
    , m_proxyLoader(std::make_unique<ImageEditorProxyLoader>(*this))
    , m_toolControls(std::make_unique<ImageEditorToolBar>())
{
    // A press on the pane takes the keys away from a quantity field.
    setFocusPolicy(Qt::ClickFocus);

    m_tones = std::make_unique<ImageEditorTones>(*this);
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
    , m_proxyLoader(std::make_unique<ImageEditorProxyLoader>(*this))
    , m_toolControls(std::make_unique<ImageEditorToolBar>())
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

QToolBar *ImageEditor::buildToolBar()
{
    m_toolBar = ImageEditorToolBar::makeToolBar(this);

    // Only the projection edition shows it, and with it the ranking menu.
    m_rankingButton = new QToolButton(m_toolBar);
    m_rankingButton->setText(QStringLiteral("Ranking"));
    m_toolBar->addWidget(m_rankingButton)->setVisible(false);
    m_toolBar->addWidget(ImageEditorToolBar::makeToolBarGap(m_toolBar, 5, 1));
    ImageEditorToolBar::addNavigationSteps(m_toolBar, *m_imageNav);

    m_toolBar->addWidget(
        ImageEditorToolBar::makeZoomChooser(m_toolBar, [this](float zoom) { m_imagePane->zoom(zoom); }));

    m_toolBar->addWidget(
        m_toolControls->makeExternalEditorButton(m_toolBar, [this] { openInExternalEditor(); }));
    m_toolBar->addSeparator();

    m_toolBar->addWidget(
        ImageEditorToolBar::makeRotateButton(m_toolBar, false, [this] { rotateImage(false); }));
    m_toolBar->addWidget(
        ImageEditorToolBar::makeRotateButton(m_toolBar, true, [this] { rotateImage(true); }));
    m_toolBar->addSeparator();

    m_toolBar->addWidget(ImageEditorToolBar::makeTrashButton(m_toolBar, [this] { trashPressed(); }));
    m_toolBar->addSeparator();

    m_toolBar->addWidget(ImageEditorToolBar::makeCompareButton(m_toolBar, [this] { showCompareImages(); }));
    m_toolBar->addWidget(ImageEditorToolBar::makeToolBarGap(m_toolBar, 7, 3));

    m_imageNav->getInfoButton()->setFocusPolicy(Qt::NoFocus);
    m_toolBar->addWidget(m_imageNav->getInfoButton());
    m_toolBar->addWidget(ImageEditorToolBar::makeToolBarGap(m_toolBar, 2, 1));

    m_toolBar->addWidget(ImageEditorToolBar::sizeImageSelector(*m_imageNav));
    m_toolBar->addWidget(ImageEditorToolBar::makeToolBarGap(m_toolBar, 10, 1));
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
    bar->addWidget(m_tones->blackAndWhiteButton());
    bar->addWidget(m_tones->sepiaButton());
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
