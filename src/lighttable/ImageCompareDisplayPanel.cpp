/*
 * Runs one pane of the compare view: two selectors, a bar of buttons and the surface that draws
 * the picture. The chosen group fills the image list, the chosen row gives the image, and
 * updateImage hands it to the surface and then refreshes the zoom. Code that changes a selector
 * itself sets m_fillingList, so that the change handlers stay quiet, and then shows the image with
 * a call of its own. Changes in the ranking groups may come from other threads and are posted to
 * the GUI thread before the pane reacts. Presses on the surface select the pane or open its menu,
 * and typed shortcut keys rank its image.
 */
#include "lighttable/ImageCompareDisplayPanel.h"

#include "base/AppState.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "image/ImageData.h"
// The compare panel is this pane's own picture surface; it asks the pane back through
// SurfaceHost (one pane and its part, calling each other).
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareListModel.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroupListener.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "framework/PlatformCalls.h"
#include "widgets/OvComboBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvella {

namespace {

// Takes no focus, so that a click on the button leaves the keyboard with the pane and its ranking
// keys go on working.
QToolButton *compareDisplayIconButton(const QString &icon, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(icon);
    button->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(icon))));
    button->setToolTip(toolTip);
    PlatformCalls::setFocusable(button, false);
    return button;
}

QToolButton *compareDisplayTextButton(const QString &text, const QString &name, bool toggle, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(toggle);
    PlatformCalls::setFocusable(button, false);
    return button;
}

// On the Mac the box is made without the view's colours; elsewhere it gets the view's background
// and text colour.
OvComboBox *compareDisplayBox(const ImageCompare &view, QWidget *parent)
{
    if (SystemPlatform::isMac())
        return new OvComboBox(parent);
    return new OvComboBox(view.getBackgroundColor(), view.getTextColor(), parent);
}

} // namespace

// Told on the thread that changed a ranking group; the pane follows on the GUI thread. Keeps the
// groups it listens to, so that it can leave them whenever the pane goes.
class ImageCompare::DisplayPanel::RankWatch final : public ImageGroupListener
{
public:
    // Registers with each group and keeps a share in it, so the groups still exist when the
    // destructor leaves them.
    RankWatch(DisplayPanel *pane, std::vector<std::shared_ptr<RankedImageGroup>> groups)
        : m_pane(pane)
        , m_groups(std::move(groups))
    {
        for (const auto &group : m_groups)
            group->addListener(this);
    }
    ~RankWatch() override
    {
        for (const auto &group : m_groups)
            group->removeListener(this);
    }

    // May run on a worker thread, so nothing of the pane is touched here. The posted call captures
    // copies rather than this watch, because pane and watch may both be gone when it runs; the
    // pointer to the pane is then null and the call does nothing.
    void groupChanged(ImageGroup &group) override
    {
        const QPointer<DisplayPanel> pane = m_pane;
        ImageGroup *changed = &group;
        UiUtils::invokeLater([pane, changed] {
            if (pane)
                pane->groupChanged(changed);
        });
    }

private:
    QPointer<DisplayPanel> m_pane;
    std::vector<std::shared_ptr<RankedImageGroup>> m_groups;
};

ImageCompare::DisplayPanel::RankingMouseListener::RankingMouseListener(DisplayPanel *pane)
    : QObject(pane)
    , m_pane(pane)
{}

// Entering a watched widget means the mouse has left the ranking menu, which is then closed. The
// event itself is passed on.
bool ImageCompare::DisplayPanel::RankingMouseListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && m_pane->getRankingMenu())
        m_pane->closeRankingMenu();
    return QObject::eventFilter(watched, event);
}

// The order matters: the surface and selectors must exist before the bars and the layout take them
// in, and the list is filled before an image is looked up in it. The project is taken once, here;
// without one the group selector is not filled and no ranking group is watched.
ImageCompare::DisplayPanel::DisplayPanel(ImageCompare *view, const ImagePtr &image, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_project(AppState::getProject())
{
    setObjectName(QStringLiteral("comparePane"));
    setFocusPolicy(Qt::ClickFocus);
    m_surface = new ComparePanel(view, this, this);
    m_surface->setObjectName(QStringLiteral("compareSurface"));
    m_surface->installEventFilter(this);

    m_groupSelector = compareDisplayBox(*view, this);
    m_groupSelector->setObjectName(QStringLiteral("compareGroup"));
    m_groupSelector->setFixedSize(150, 30);
    m_imageList = new ImageCompareListModel(this);
    m_imageSelector = new OvComboBox(m_imageList, this);
    // The box is deleted before its model: the model goes with it.
    m_imageList->setParent(m_imageSelector);
    m_imageSelector->setObjectName(QStringLiteral("compareImage"));
    // Sizes the box for about twelve characters instead of its longest entry, so long image names
    // do not widen the pane.
    m_imageSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_imageSelector->setMinimumContentsLength(12);
    connect(m_groupSelector, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingList)
            updateImageList(getSelectedGroup());
    });
    connect(m_imageSelector, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingList)
            imageChosen();
    });

    buildToolBars();
    buildDisplay();
    if (m_project) {
        // Filling the box moves its current row; the guard keeps that from loading images, since
        // update(true) below builds the list once.
        m_fillingList = true;
        ProjectGroupWidgets::setGroupCombo(*m_groupSelector, *m_project, nullptr);
        m_fillingList = false;
        m_rankWatch = std::make_unique<RankWatch>(this, m_project->getRankedImageGroups());
    }
    update(true);
    // The update has already shown an image of the group; a given image replaces it, even when the
    // group does not list it.
    if (image)
        setSelectedImage(image);
    m_rankingMouseListener = new RankingMouseListener(this);
    // Comes last because the filter is put on the widgets that exist at this moment.
    addRankingMouseListener(this);
}

// Defaulted here, where RankWatch is a complete type, as deleting it through its unique_ptr
// requires.
ImageCompare::DisplayPanel::~DisplayPanel() = default;

void ImageCompare::DisplayPanel::buildToolBars()
{
    m_firstBar = new QWidget(this);
    m_firstBar->setObjectName(QStringLiteral("compareFirstBar"));
    auto *first = new QHBoxLayout(m_firstBar);
    first->setContentsMargins(2, 2, 2, 2);
    first->addWidget(new QLabel(QStringLiteral("Group:"), m_firstBar));
    m_groupSelector->setParent(m_firstBar);
    first->addWidget(m_groupSelector);
    first->addWidget(new QLabel(QStringLiteral("Images:"), m_firstBar));
    m_imageSelector->setParent(m_firstBar);
    first->addWidget(m_imageSelector, 1);

    m_secondBar = new QWidget(this);
    m_secondBar->setObjectName(QStringLiteral("compareSecondBar"));
    auto *second = new QHBoxLayout(m_secondBar);
    second->setContentsMargins(2, 2, 2, 2);
    // Qt takes a single ampersand as a shortcut mark; the doubled one shows as "B&W".
    m_bwToggle = compareDisplayTextButton(QStringLiteral("B&&W"), QStringLiteral("bw"), true, m_secondBar);
    m_sepiaToggle = compareDisplayTextButton(QStringLiteral("Sep"), QStringLiteral("sep"), true, m_secondBar);
    // Uses clicked, which setChecked does not emit, so colourModeChosen can switch the toggles
    // without being called again.
    connect(m_bwToggle, &QToolButton::clicked, this, [this](bool on) { colourModeChosen(m_bwToggle, on); });
    connect(m_sepiaToggle, &QToolButton::clicked, this, [this](bool on) { colourModeChosen(m_sepiaToggle, on); });
    m_rankingButton = compareDisplayTextButton(QStringLiteral("Ranking"), QStringLiteral("ranking"), false, m_secondBar);
    connect(m_rankingButton, &QToolButton::clicked, this, [this] { openRankingMenu(m_rankingButton); });
    m_trashButton = compareDisplayIconButton(QStringLiteral("Remove16.gif"), QStringLiteral("Move image to trash group"),
                                             m_secondBar);
    connect(m_trashButton, &QToolButton::clicked, this, [this] { trashPressed(); });
    QToolButton *back = compareDisplayIconButton(QStringLiteral("Back16.gif"), QStringLiteral("Previous Image"),
                                                 m_secondBar);
    connect(back, &QToolButton::clicked, this, [this] { move(-1); });
    QToolButton *forward = compareDisplayIconButton(QStringLiteral("Forward16.gif"), QStringLiteral("Next Image"),
                                                    m_secondBar);
    connect(forward, &QToolButton::clicked, this, [this] { move(1); });
    for (QWidget *button : {static_cast<QWidget *>(m_bwToggle), static_cast<QWidget *>(m_sepiaToggle),
                            static_cast<QWidget *>(m_rankingButton), static_cast<QWidget *>(m_trashButton),
                            static_cast<QWidget *>(back), static_cast<QWidget *>(forward)})
        second->addWidget(button);
    second->addStretch(1);
}

// Lays out widgets that already exist, so it can run again for the same pane. The stretch on the
// surface gives it the height the bars leave, and the bars' visibility is read from the view at
// each run.
void ImageCompare::DisplayPanel::buildDisplay()
{
    // Six panes share the screen's width: the bars give way rather than widen the frame.
    for (QWidget *bar : {m_firstBar, m_secondBar})
        bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_firstBar);
    layout->addWidget(m_secondBar);
    layout->addWidget(m_surface, 1);
    m_firstBar->setVisible(m_view->getShowTools());
    m_secondBar->setVisible(m_view->getShowTools());
}

// A widget holds one layout at a time, so the old one must go before buildDisplay sets another.
// Deleting a layout leaves its widgets alive as children of the pane.
void ImageCompare::DisplayPanel::rebuildDisplay()
{
    delete layout();
    buildDisplay();
}

// Enter is sent to the widget under the mouse, so each descendant needs the filter as well.
// Widgets added later are not covered until this is called again.
void ImageCompare::DisplayPanel::addRankingMouseListener(QWidget *component)
{
    component->installEventFilter(m_rankingMouseListener);
    for (QWidget *child : component->findChildren<QWidget *>())
        child->installEventFilter(m_rankingMouseListener);
}

ImageGroup *ImageCompare::DisplayPanel::getSelectedGroup() const
{
    return ProjectGroupWidgets::selectedGroup(*m_groupSelector);
}

// A null group, or one the selector does not hold, leaves the pane as it is. Groups are compared
// by address first.
void ImageCompare::DisplayPanel::setSelectedGroup(ImageGroup *group)
{
    if (!group)
        return;
    int found = -1;
    for (int index = 0; index < m_groupSelector->count() && found < 0; ++index) {
        if (ProjectGroupWidgets::groupAt(*m_groupSelector, index) == group)
            found = index;
    }
    // "All Images" is matched by name: the pane then lists every image of the project.
    if (found < 0 && group->getGroupName() == QLatin1String(ImageGroup::ALL_IMAGES_NAME))
        found = m_groupSelector->findText(QLatin1String(ImageGroup::ALL_IMAGES_NAME));
    if (found < 0)
        return;
    // The list is rebuilt by the direct call below: it then happens once when the row changes, and
    // also when the row was already the current one and Qt sends no signal.
    m_fillingList = true;
    m_groupSelector->setCurrentIndex(found);
    m_fillingList = false;
    updateImageList(getSelectedGroup());
}

// Starts the pane on the group's first image; an empty list or a null group leaves the selector
// without a row.
void ImageCompare::DisplayPanel::updateImageList(ImageGroup *group)
{
    m_fillingList = true;
    m_imageList->setImages(group ? group->getImageDataList() : ImageList());
    m_imageSelector->setCurrentIndex(m_imageSelector->count() > 0 ? 0 : -1);
    m_fillingList = false;
    updateImage(m_imageList->imageAt(m_imageSelector->currentIndex()));
}

// An image outside the list is still shown; the selector then keeps the row it had.
void ImageCompare::DisplayPanel::setSelectedImage(const ImagePtr &image)
{
    const int row = m_imageList->indexOf(image);
    if (row >= 0) {
        m_fillingList = true;
        m_imageSelector->setCurrentIndex(row);
        m_fillingList = false;
    }
    updateImage(image);
}

// Setting the same image again is useful: the surface starts a proxy load if the importer still
// holds the image, and its cached raster is remade only if the mode or proxy version has changed.
void ImageCompare::DisplayPanel::updateImage(const ImagePtr &image)
{
    m_surface->setImageData(image);
    refreshZoom();
}

void ImageCompare::DisplayPanel::imageChosen()
{
    updateImage(m_imageList->imageAt(m_imageSelector->currentIndex()));
}

// Keeps the row by its number, not by its image. With refreshGroup false the list stays and the
// current image is merely set again, which is enough after a change of ranking.
void ImageCompare::DisplayPanel::update(bool refreshGroup)
{
    // Read before the refill, which may move the selector's current row.
    int index = m_imageSelector->currentIndex();
    m_fillingList = true;
    if (refreshGroup) {
        ImageGroup *group = getSelectedGroup();
        m_imageList->setImages(group ? group->getImageDataList() : ImageList());
    }
    // A shorter list pulls the row back to its end: row 4 with three images left becomes 2, and an
    // empty list gives -1.
    const int count = m_imageSelector->count();
    if (index >= count)
        index = count - 1;
    // An image given to the pane from outside its group stays until another is chosen.
    const ImagePtr shown = getImageData();
    if (index < 0 && shown && m_imageList->indexOf(shown) < 0) {
        m_fillingList = false;
        updateImage(shown);
        return;
    }
    if (index < 0 && count > 0)
        index = 0;
    m_imageSelector->setCurrentIndex(index);
    m_fillingList = false;
    updateImage(m_imageList->imageAt(index));
}

// Stops at both ends without wrapping: among five images, a step of 1 from row 4 gives 5 and is
// dropped. With no row chosen, a step of 1 gives row 0.
void ImageCompare::DisplayPanel::move(int delta)
{
    const int index = m_imageSelector->currentIndex();
    if (index == 0 && delta < 0)
        return;
    const int next = index + delta;
    if (next < 0 || next >= m_imageSelector->count())
        return;
    // Done without the guard, so the selector's signal shows the new image.
    m_imageSelector->setCurrentIndex(next);
}

bool ImageCompare::DisplayPanel::getIsSelected() const
{
    // hasSinglePane speaks for the whole view, so m_shown is needed to keep the hidden panes from
    // counting as selected too.
    return m_selected || (m_shown && m_view->hasSinglePane());
}

bool ImageCompare::DisplayPanel::framesAsTarget(const ComparePanel *surface) const
{
    // The magnifier's surface can have this pane as its host as well; comparing surfaces leaves
    // the wider frame to the pane's own.
    return getIsSelected() && m_surface == surface;
}

ImageCompare::ImagePtr ImageCompare::DisplayPanel::getImageData() const
{
    return m_surface->getImagePtr();
}

// If the removal leaves no current row, the last remaining image is taken: with two left, row 1.
// The surface is set again only when the image differs from the one shown, so a pane showing
// another image does not reload it.
void ImageCompare::DisplayPanel::removeImage(const ImagePtr &image)
{
    m_fillingList = true;
    m_imageList->removeImage(image);
    const int count = m_imageSelector->count();
    if (m_imageSelector->currentIndex() < 0 && count > 0)
        m_imageSelector->setCurrentIndex(count - 1);
    m_fillingList = false;
    const ImagePtr selected = m_imageList->imageAt(m_imageSelector->currentIndex());
    if (selected != getImageData())
        updateImage(selected);
}

// A press beside the image deselects this pane, and the others are deselected in either case, so
// it clears the whole selection. The own surface is repainted here because deselectOthers leaves
// this pane out.
void ImageCompare::DisplayPanel::checkForPanelSelection(const QPoint &surfacePoint)
{
    m_selected = m_surface->isPointOnImage(surfacePoint);
    m_view->deselectOthers(this);
    m_surface->repaint();
}

// A change in the listed group means the list must be fetched again. For another group it matters
// only if it holds the shown image, whose ranking mark may have changed; the list then stays.
void ImageCompare::DisplayPanel::groupChanged(ImageGroup *group)
{
    if (group == getSelectedGroup()) {
        update(true);
        return;
    }
    const ImagePtr image = getImageData();
    if (image && group->contains(image))
        update(false);
}

ImageCompare::DisplayPanel::ColourMode ImageCompare::DisplayPanel::getColourMode() const
{
    // The null tests cover a call made before buildToolBars has created the toggles, as the
    // surface exists earlier and asks for the mode.
    if (m_bwToggle && m_bwToggle->isChecked())
        return ColourMode::BlackAndWhite;
    if (m_sepiaToggle && m_sepiaToggle->isChecked())
        return ColourMode::Sepia;
    return ColourMode::Plain;
}

// Keeps at most one toggle on: with "Sep" on, a click on "B&W" unchecks "Sep" and the mode becomes
// BlackAndWhite. Switching the active one off gives Plain.
void ImageCompare::DisplayPanel::colourModeChosen(QToolButton *toggle, bool on)
{
    if (toggle->isChecked() != on)
        toggle->setChecked(on);
    QToolButton *other = toggle == m_bwToggle ? m_sepiaToggle : m_bwToggle;
    if (on && other->isChecked())
        other->setChecked(false);
    updateImage(getImageData());
    m_view->setComponentColor(m_secondBar);
}

void ImageCompare::DisplayPanel::trashPressed()
{
    // Goes by the group chosen in the selector: while the trash itself is listed, the button does
    // nothing.
    if (m_project && getSelectedGroup() == &m_project->getTrash())
        return;
    // This copy shares ownership, so the image lives through the call even as the lists let go of
    // it.
    const ImagePtr image = getImageData();
    if (!image)
        return;
    m_view->trashImage(m_imageSelector, image);
    refreshZoom();
}

// Ranks the image this pane shows, whether or not the pane is selected. An index outside the
// rankings, such as 5 when there are five, adds nothing.
void ImageCompare::DisplayPanel::rankOwnImage(int rankIndex)
{
    const ImagePtr image = getImageData();
    if (!m_project || !image)
        return;
    const std::vector<std::shared_ptr<RankedImageGroup>> rankings = m_project->getRankedImageGroups();
    if (rankIndex >= 0 && rankIndex < int(rankings.size()))
        rankings[std::size_t(rankIndex)]->addImage(image);
    m_surface->repaint();
}

bool ImageCompare::DisplayPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The press lands on the surface, so the pane must take the focus itself for
            // keyPressEvent to receive the shortcut keys.
            setFocus(Qt::MouseFocusReason);
            checkForPanelSelection(mouse->position().toPoint());
        } else if (mouse->button() == Qt::RightButton) {
            showPopupMenu(mouse->globalPosition().toPoint());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImageCompare::DisplayPanel::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys such as the arrows give no text and fall through to the base class, which lets the
    // event go on to the parent.
    if (m_project && typed.size() == 1) {
        const std::vector<std::shared_ptr<RankedImageGroup>> rankings = m_project->getRankedImageGroups();
        for (int rank = 0; rank < int(rankings.size()); ++rank) {
            // The first ranking that claims the character wins, and returning here keeps the key
            // from reaching the parent as well.
            if (rankings[std::size_t(rank)]->isShortcutKey(typed.at(0).unicode())) {
                rankOwnImage(rank);
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvella
