/*
 * Builds the light table's tool bar and thumbnail grid, and turns buttons and grid keys into work
 * on the open project's groups. Showing a group takes two calls in a fixed order: getImageList()
 * makes the chooser's group the project's current one and hands it to the editor, grid and menu,
 * then setImageList() fills the grid and sets the tool-box toggle from that current group.
 * Commands read the grid's selection afresh when they run. The tool-box toggle and the box's
 * existence are kept in step by showBox() and hideBox().
 */
#include "lighttable/LightTablePanel.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/Question.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ViewerPreferences.h"
#include "editor/ImageEditor.h"
#include "framework/EditedImage.h"
#include "framework/ImageOpening.h"
#include "image/ExifSortKeys.h"
#include "image/ImageData.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanelGroupWatch.h"
// The tool box is this panel's own part: the panel makes it, and it sorts, renames and relinks
// the panel's images, reading them back from the panel.
#include "lighttable/LightTableToolBox.h"
#include "lighttable/SlideShow.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashDeletion.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "projection/ui/FullScreenProjection.h"
#include "widgets/OvComboBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvella {

namespace {

// Deletes images of the Trash for good; the Trash asks its own question and tells its groups.
class LightTablePanelTrashDeletion final : public BackgroundWorker
{
public:
    // The guard is made here, on the thread that creates the worker, so the deletion counts as
    // running before start() is even called.
    LightTablePanelTrashDeletion(TrashGroup &trash, LightTablePanel::ImageList images)
        : m_trash(trash)
        , m_images(std::move(images))
        , m_deleting(std::make_unique<TrashDeletion::Guard>())
    {}

protected:
    QVariant construct() override
    {
        m_trash.deleteImages(m_images);
        // Ends the guard as soon as the images are deleted instead of when the worker object
        // itself is destroyed.
        m_deleting.reset();
        return {};
    }

private:
    TrashGroup &m_trash; // not owned; closing the project waits for the deletion
    LightTablePanel::ImageList m_images;
    std::unique_ptr<TrashDeletion::Guard> m_deleting; // from the start to the end of the deletion
};

QToolButton *lightTablePanelPictureButton(const QString &picture, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(picture))));
    return button;
}

} // namespace

// The grid has to exist before updateBackgroundColor() runs, and the chooser's signal finds no
// project yet, so groupChosen() returns at once during the build.
LightTablePanel::LightTablePanel(QWidget *parent, Roles roles)
    : QWidget(parent)
    , m_roles(std::move(roles))
{
    m_table = new LightTable(this, this, m_roles.grid);
    // Both objects are watched because key presses can reach either the grid or its viewport,
    // while paint events of the thumbnails go to the viewport.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    m_groupMenu = new QMenu(QStringLiteral("Group"), this);
    // A first entry for the still empty menu. loadGroupMenu() and setProject() clear the menu,
    // which deletes this action, so they also reset m_removeItem.
    m_removeItem = m_groupMenu->addAction(QStringLiteral("Remove"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(m_table, 1);
    updateBackgroundColor();
}

// Listening stops first, because the project and the viewed group hold a bare pointer to m_watch,
// which dies with the panel. A project still set here must therefore be alive. The tool box is a
// child of the dialog parent, not of the panel, and keeps a bare pointer to the panel, so it has
// to be deleted by hand.
LightTablePanel::~LightTablePanel()
{
    stopListening();
    if (m_toolBox)
        delete m_toolBox.data();
}

QWidget *LightTablePanel::buildToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(new QLabel(QStringLiteral("View Group: "), bar));
    m_groupChooser = new OvComboBox(bar);
    m_groupChooser->setAccessibleName(QStringLiteral("View Group: "));
    // The groups are a project's: the chooser is empty only while none is open.
    m_groupChooser->setPlaceholderText(QStringLiteral("No project open"));
    // The box is first shown empty, before any project: it widens with the groups it is given.
    m_groupChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This signal also fires when code fills the chooser or moves its index. Such code sets
    // m_updatingGroups around the change, and groupChosen() then ignores the signal.
    connect(m_groupChooser, &QComboBox::currentIndexChanged, this, [this] { groupChosen(); });
    row->addWidget(m_groupChooser);
    row->addSpacing(12);

    row->addWidget(new QLabel(QStringLiteral("Rotate Image(s): "), bar));
    QToolButton *left = lightTablePanelPictureButton(QStringLiteral("Undo16.gif"), bar);
    left->setObjectName(QStringLiteral("rotateleft"));
    connect(left, &QToolButton::clicked, this, [this] { rotateSelected(false); });
    row->addWidget(left);
    QToolButton *right = lightTablePanelPictureButton(QStringLiteral("Redo16.gif"), bar);
    right->setObjectName(QStringLiteral("rotateright"));
    connect(right, &QToolButton::clicked, this, [this] { rotateSelected(true); });
    row->addWidget(right);
    row->addSpacing(12);

    // Each pair is the button's text and its object name. The name picks the slot in the loop
    // below, and a name that matches neither "compare" nor "slideshow" gets the projection screen.
    const std::pair<const char *, const char *> viewButtons[] = {
        {" Slide Show ", "slideshow"}, {" Compare ", "compare"}, {" Projection ", "projection"}};
    for (const auto &[text, command] : viewButtons) {
        auto *button = new QPushButton(QLatin1String(text), bar);
        button->setObjectName(QLatin1String(command));
        if (QLatin1String(command) == QLatin1String("compare")) {
            connect(button, &QPushButton::clicked, this, [this] { showCompareImages(); });
        } else if (QLatin1String(command) == QLatin1String("slideshow")) {
            connect(button, &QPushButton::clicked, this, [this] { showSlideShow(); });
        } else {
            connect(button, &QPushButton::clicked, this, [this] { showProjection(); });
        }
        row->addWidget(button);
        row->addSpacing(6);
    }

    m_toolBoxButton = lightTablePanelPictureButton(QStringLiteral("toolbox.gif"), bar);
    m_toolBoxButton->setObjectName(QStringLiteral("sort"));
    m_toolBoxButton->setToolTip(QStringLiteral("Tools"));
    m_toolBoxButton->setCheckable(true);
    // The toggled signal also follows setChecked() from code, which is why showBox() and hideBox()
    // block the button's signals when they set it.
    connect(m_toolBoxButton, &QToolButton::toggled, this, &LightTablePanel::toolBoxToggled);
    row->addWidget(m_toolBoxButton);
    row->addStretch(1);
    return bar;
}

// This is the project's own record, while getSelectedGroup() reads the chooser. After a choice the
// two differ until getImageList() has copied the chooser's group into the project.
ImageGroup *LightTablePanel::getCurrentGroup() const
{
    return m_project ? m_project->getCurrentGroup() : nullptr;
}

OvComboBox *LightTablePanel::getGroupComboBox() const
{
    return m_groupChooser;
}

QMenu *LightTablePanel::getGroupMenu() const
{
    return m_groupMenu;
}

LightTable *LightTablePanel::getLightTable() const
{
    return m_table;
}

LightTablePanel::ImageList LightTablePanel::getSelectedImages() const
{
    return m_table->getSelectedImages();
}

void LightTablePanel::goToImage(const ImagePtr &image)
{
    m_table->goToImage(image);
}

void LightTablePanel::selectAllFromPanel()
{
    m_table->selectAllFromPanel();
}

// Despite its name this changes state: it moves the listener, the project's current group, the
// editor's list, the grid's group and the menu to the chooser's group. With no project, or a
// chooser entry the project no longer holds, it returns an empty list and leaves all of those as
// they were.
LightTablePanel::ImageList LightTablePanel::getImageList()
{
    ImageGroup *viewed = getSelectedGroup();
    if (!m_project || !viewed)
        return {};
    listenToViewedGroup(viewed);
    m_project->setCurrentGroup(viewed);
    if (m_roles.grid.images) {
        // With the preference on, the editor steps through the project's whole list although the
        // grid shows just the viewed group. Otherwise both follow the group.
        if (ImagePreferences::getShowAllImagesInEditOrder())
            m_roles.grid.images->stepThroughImages(m_project->getList());
        else
            m_roles.grid.images->stepThroughImages(viewed->getImageDataList());
    }
    m_table->setGroup(viewed);
    m_updatingGroups = true;
    loadGroupMenu(viewed);
    m_updatingGroups = false;
    return viewed->getImageDataList();
}

// The toggle depends on the project's current group, not on the images passed in, so
// getImageList() must have run first; the usual call setImageList(getImageList()) ensures that.
// Without a current group the toggle is off. A box that is already open is not closed here.
void LightTablePanel::setImageList(const ImageList &images)
{
    updateGeometry();
    m_table->setImages(images);
    refreshGrid();
    ImageGroup *current = getCurrentGroup();
    const bool noToolBox = !current || dynamic_cast<OrderedImagesGroup *>(current)
                           || dynamic_cast<UnGroupedImageGroup *>(current) || dynamic_cast<TrashGroup *>(current);
    m_toolBoxButton->setEnabled(!noToolBox);
}

// Shows the whole current group whatever is selected. Without a current group the show is started
// with an empty list.
void LightTablePanel::showSlideShow()
{
    ImageGroup *current = getCurrentGroup();
    SlideShow::startShow(current ? current->getImageDataList() : ImageList(), AppState::getDialogParent());
}

void LightTablePanel::refreshGrid()
{
    m_table->updateGeometry();
    m_table->refresh();
}

// The position in this list is the keyIndex that sortGroup() takes, so the name must stay at 0 and
// the record keys follow from 1.
QStringList LightTablePanel::getSortList()
{
    QStringList keys{QStringLiteral("Image Name")};
    keys << ExifSortKeys::names();
    return keys;
}

void LightTablePanel::sortGroup(int keyIndex, bool descending)
{
    if (ImageGroup *current = getCurrentGroup()) {
        // The order is passed as a number: key 1 with descending set becomes sortGroup(1, 1), and
        // ascending becomes sortGroup(1, 0).
        current->sortGroup(keyIndex, descending ? 1 : 0);
        setImageList(getImageList());
    }
}

void LightTablePanel::showCompareImages()
{
    const ImageList selected = getSelectedImages();
    if (selected.empty()) {
        UiUtils::showMessageLater(AppState::getDialogParent(), QStringLiteral("Please select images to compare."),
                                  QStringLiteral("Select images"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    setCursor(Qt::WaitCursor);
    // The panel keeps no pointer to the compare view. It is given copies of the selection and of
    // two of the grid's roles, and its group may be null.
    new ImageCompare(selected, getSelectedGroup(), {m_roles.grid.lightTable, m_roles.grid.edited});
    unsetCursor();
}

void LightTablePanel::showProjection()
{
    const ImageList selected = getSelectedImages();
    if (selected.empty()) {
        UiUtils::showMessageLater(AppState::getDialogParent(), QStringLiteral("Please select an image from the light table."),
                                  QStringLiteral("Unable to Open Projection Screen"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    // A second screen is refused silently while one is showing, but an empty selection has already
    // been reported above, even in that case.
    if (m_projectionShowing || !m_project)
        return;
    setCursor(Qt::WaitCursor);
    // Set before the screen is made: setting it afterwards would overwrite a closing notice that
    // came while the screen was being built, and the panel would then refuse to open another.
    m_projectionShowing = true;
    // The callback may come after the panel is gone, so it holds a QPointer and checks it instead
    // of capturing the panel itself.
    const QPointer<LightTablePanel> panel(this);
    new FullScreenProjection(
        AppState::getDialogParent(),
        *m_project,
        selected.front(),
        [panel] {
            if (panel)
                panel->setProjectionSalesWindowShowing(false);
        },
        m_roles.ordering,
        m_roles.grid);
    unsetCursor();
}

void LightTablePanel::rotateSelected(bool right)
{
    const ImageList selected = getSelectedImages();
    if (selected.empty()) {
        UiUtils::showMessageLater(this, QStringLiteral("Please select image(s) to rotate."),
                                  QStringLiteral("Select image(s)"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    setCursor(Qt::WaitCursor);
    for (const ImagePtr &image : selected)
        image->rotate90(right);
    // The editor shows its image again, turned if it was one of them.
    if (const std::shared_ptr<ImageData> shown
        = m_roles.grid.edited ? m_roles.grid.edited->editedImage() : nullptr)
        m_roles.grid.edited->showInEditorPanel(shown);
    // The grid is redrawn once after the loop, not once per turned image.
    refreshGrid();
    unsetCursor();
}

// Entry point for the person's click. Calls to showBox() and hideBox() from elsewhere set the
// button themselves with its signals blocked, so they do not come back through here.
void LightTablePanel::toolBoxToggled(bool pressed)
{
    if (pressed)
        showBox();
    else
        hideBox();
}

void LightTablePanel::showBox()
{
    // An existing box is shown and raised again. A new one is made after hideBox() has dropped the
    // old one, or after its owner destroyed it, since the QPointer then reads null.
    if (!m_toolBox)
        m_toolBox = new LightTableToolBox(this, AppState::getDialogParent());
    m_toolBox->show();
    m_toolBox->raise();
    const QSignalBlocker blocker(m_toolBoxButton);
    m_toolBoxButton->setChecked(true);
}

void LightTablePanel::hideBox()
{
    // The box exists only while the toggle is pressed.
    if (m_toolBox) {
        m_toolBox->hide();
        // Closing the box reaches this code from the box's own finished signal, so deleting it at
        // once would destroy an object that is still emitting. Clearing the pointer right away
        // makes getToolBox() answer null and lets showBox() build a fresh box before the old one
        // is deleted.
        m_toolBox->deleteLater();
        m_toolBox = nullptr;
    }
    const QSignalBlocker blocker(m_toolBoxButton);
    m_toolBoxButton->setChecked(false);
}

LightTableToolBox *LightTablePanel::getToolBox() const
{
    return m_toolBox;
}

// A failed question and a cancelled one both give a null string. An accepted but empty field gives
// its text as it is, so callers should test isEmpty(), which covers all three.
QString LightTablePanel::askImageNameToFind(QWidget *parent)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(
              parent, QStringLiteral("Find Image"), QStringLiteral("Please enter an image name to find:"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .options(UserDialogs::OK_CANCEL_OPTION)
              .field()
              .ask();
    if (!answer.ok() || answer.value().option != 0)
        return QString();
    return answer.value().text;
}

// Searches the current group in its own order, ignoring case, and stops at the first name that
// contains the typed text. Typing "IMG_1" therefore goes to "img_10.jpg" if that stands before
// "img_1.jpg".
void LightTablePanel::findImage()
{
    const QString typed = askImageNameToFind(this);
    if (typed.isEmpty())
        return;
    const QString wanted = typed.toLower();
    ImageGroup *viewed = getCurrentGroup();
    if (!viewed)
        return;
    for (const ImagePtr &image : viewed->getImageDataList()) {
        if (image && image->getName().toLower().contains(wanted)) {
            goToImage(image);
            m_table->refresh();
            return;
        }
    }
    UiUtils::showMessageLater(this, QStringLiteral("Sorry, your image was not found."),
                              QStringLiteral("Image Not Found"), UserDialogs::WARNING_MESSAGE);
}

void LightTablePanel::deleteSelectedImages()
{
    const ImageList selected = getSelectedImages();
    ImageGroup *current = getCurrentGroup();
    // The first selected image stands for the whole selection: it must belong to the current
    // group, and whether the Trash holds it decides below between trashing and deleting for good.
    if (!m_project || selected.empty() || !current || !current->contains(selected.front()))
        return;
    TrashGroup &trash = m_project->getTrash();
    if (!trash.contains(selected.front()))
        trash.addImages(selected);
    else
        std::make_shared<LightTablePanelTrashDeletion>(trash, selected)->start();
}

bool LightTablePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The paint is just noted for paintEvent() and still goes on to the viewport.
    if (event->type() == QEvent::Paint && watched == m_table->viewport())
        m_gridPaintedSincePanel = true;
    if (event->type() == QEvent::KeyPress && (watched == m_table || watched == m_table->viewport())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // True swallows the key. False lets the grid handle it as usual, for example to move its
        // selection.
        return gridKeyPressed(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

bool LightTablePanel::gridKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    // Qt marks keys of the number pad with KeypadModifier. It is dropped for the tests on
    // modifiers, but still passed to shortcutKeyCode(), so a pad 3 counts as pressed without
    // modifiers and can yet be told from the 3 of the top row.
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_F5 && plain == Qt::NoModifier) {
        showCompareImages();
        return true;
    }
    if (plain == Qt::ControlModifier && (key == Qt::Key_F || key == Qt::Key_H || key == Qt::Key_G)) {
        findImage();
        return true;
    }
    if (!m_project)
        return false;
    const int code = RankedImageGroup::shortcutKeyCode(key, modifiers.testFlag(Qt::KeypadModifier));
    if (code < 0 || plain != Qt::NoModifier)
        return false;
    // The first ranking that claims the key takes it. The key is swallowed even with nothing
    // selected, so it does not fall through to the grid.
    for (const std::shared_ptr<RankedImageGroup> &ranking : m_project->getRankedImageGroups()) {
        if (!ranking->isShortcutKey(code))
            continue;
        const ImageList selected = getSelectedImages();
        if (!selected.empty())
            ranking->addImages(selected);
        refreshGrid();
        return true;
    }
    return false;
}

void LightTablePanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A repaint of the panel (the background generator's, once it has written thumbnails) leaves
    // the opaque grid as it was painted; the grid is asked to repaint unless it painted in the
    // same pass anyway, which also keeps a grid that lets the panel show through from looping.
    m_gridPaintedSincePanel = false;
    // One check serves any number of panel paints that come before the timer fires.
    if (m_gridCheckQueued)
        return;
    m_gridCheckQueued = true;
    // A zero timer runs once control is back in the event loop, after the current paint pass. If
    // the panel painted alone, the flag is still false and the grid is refreshed; if the viewport
    // painted after the panel, the flag is true and nothing more is asked. With the panel as
    // context, the timer does nothing once the panel is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_gridCheckQueued = false;
        if (!m_gridPaintedSincePanel)
            m_table->refresh();
    });
}

void LightTablePanel::updateBackgroundColor()
{
    // The setting is read as ARGB bits, so its alpha is kept.
    const QColor color
        = QColor::fromRgba(static_cast<QRgb>(ViewerPreferences::getLightTableBackgroundColor()));
    // Grid and viewport get the colour in both the Base and the Window role, so it shows whichever
    // of the two a widget fills its background with. Changing a copy of the palette leaves the
    // other colours alone.
    for (QWidget *widget : {static_cast<QWidget *>(m_table), m_table->viewport()}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    m_table->viewport()->update();
}

} // namespace orvella
