/*
 * Runs the album designer as a window that borrows the album builder's own frame: buildAlbumColumn
 * moves it into the left column, and returnFrame puts it back in the builder's internal frame on
 * closing or destruction. The central widget alternates between the main panel (album column,
 * pages and light table) and the image edit pane, through showEditImage and
 * showFullScreenAlbumDesigner. Both widgets live as long as the window, so each swap takes the old
 * one out before setting the new one. m_closed makes sure that the frame goes back once.
 */
#include "albumdesigner/FullScreenAlbumDesigner.h"

#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "albumdesigner/EditAlbumImage.h"
#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "framework/WindowLayout.h"
#include "lighttable/SlideShow.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// The QPointer turns null by itself when the window is destroyed, so no code has to clear it.
QPointer<FullScreenAlbumDesigner> &designerInstance()
{
    static QPointer<FullScreenAlbumDesigner> designer;
    return designer;
}

// While this holds a value it replaces the real screen's size in buildDisplay; empty means the
// real screen is asked.
std::optional<QSize> &designerScreenSize()
{
    static std::optional<QSize> screen;
    return screen;
}

// The room beside the page panel: the margins and the album column.
constexpr int kDesignerAcrossAllowance = 282;
// The margins above and below the light table.
constexpr int kDesignerDownMargins = 30;
// With the three margins across, this makes up the 282 above: 10 + 252 + 10 + 10. A change here or
// in the margin must be carried into that number.
constexpr int kDesignerAlbumColumnWidth = 252;
constexpr int kDesignerMargin = 10;
// Around the album builder's frame in its column.
constexpr int kDesignerColumnGap = 5;

} // namespace

FullScreenAlbumDesigner::FullScreenAlbumDesigner(QWidget *mainWindow, AlbumMain &albumMain)
    : QMainWindow(mainWindow, Qt::Window)
    , m_albumMain(albumMain)
    , m_roles(LightTableRoles::of(albumMain.mainWindowRoles()))
    , m_mainPanel(new QWidget)
    , m_mainLayout(new TableLayout(
          {kDesignerMargin, kDesignerAlbumColumnWidth, kDesignerMargin, TableLayout::FILL, kDesignerMargin},
          {kDesignerMargin,
           0,
           0,
           TableLayout::FILL,
           kDesignerMargin,
           double(lightTableHeight()),
           kDesignerMargin},
          m_mainPanel))
    , m_pagePanel(new QWidget)
    , m_editPane(new EditAlbumImage(*this, mainWindow))
{
    // Set before init, so getInstance already answers while buildDisplay calls into the album
    // builder.
    designerInstance() = this;
    init(mainWindow);
}

// The frame goes home before the window goes: it belongs to the album builder. Nothing else is
// told: the album builder deletes an open designer while it is being destroyed itself.
FullScreenAlbumDesigner::~FullScreenAlbumDesigner()
{
    // After closeDesigner the frame is already back. Otherwise it still sits in the album column
    // and would be deleted with this window's children.
    if (!m_closed)
        returnFrame();
}

FullScreenAlbumDesigner *FullScreenAlbumDesigner::getInstance()
{
    // A closed designer is still returned until it is deleted, since only destruction clears the
    // pointer.
    return designerInstance();
}

QSize FullScreenAlbumDesigner::windowSizeFor(const QSize &screen)
{
    // Takes 95 percent of the screen, rounded down and capped: 1000 by 800 gives 950 by 760 if the
    // maximums allow it.
    return QSize(std::min(MAX_WIDTH, int(screen.width() * 0.95)),
                 std::min(MAX_HEIGHT, int(screen.height() * 0.95)));
}

void FullScreenAlbumDesigner::setScreenSizeForTests(std::optional<QSize> screen)
{
    designerScreenSize() = screen;
}

int FullScreenAlbumDesigner::lightTableHeight()
{
    // Used for the light table's row and again in getPageAreaAllowance, so the pages' share of the
    // window follows a change made here.
    return SystemPlatform::isMac() ? 220 : 190;
}

void FullScreenAlbumDesigner::init(QWidget *mainWindow)
{
    if (!SystemPlatform::isMac() && mainWindow)
        setWindowIcon(mainWindow->windowIcon());
    // The pane was made without a parent; this window now owns it while it is not the central
    // widget. The explicit hide keeps the show at the end of buildDisplay from showing it too.
    m_editPane->setParent(this);
    m_editPane->hide();
    buildDisplay(mainWindow);
}

void FullScreenAlbumDesigner::buildDisplay(QWidget *mainWindow)
{
    setWindowTitle(QStringLiteral("Album Designer"));
    m_lightTableArea = buildTemplatePanel();
    m_mainLayout->addWidget(m_lightTableArea, QStringLiteral("3,5"));
    auto *pageLayout = new QVBoxLayout(m_pagePanel);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_pagePanel, QStringLiteral("3,3"));
    m_albumColumn = buildAlbumColumn();
    m_mainLayout->addWidget(m_albumColumn, QStringLiteral("1,3,1,5"));
    // The main window's album column gives up its place while the frame is here; closeDesigner
    // shows it again.
    if (const std::shared_ptr<WindowLayout> &layout = m_roles.layout)
        layout->setAlbumColumnShown(false);
    setCentralWidget(m_mainPanel);

    // Stays invalid when there is no screen, which windowSizeFor turns into 0 by 0.
    QSize screen;
    if (designerScreenSize())
        screen = *designerScreenSize();
    else if (QScreen *shown = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen())
        screen = shown->size();
    resize(windowSizeFor(screen));
    // Follows the resize, because the position is worked out from the new size.
    if (mainWindow)
        move(UiUtils::getLocationRelativeTo(size(), mainWindow->frameGeometry()));
    // Told it is in the designer above, the album builder leaves out its Full Screen Designer item.
    setMenuBar(m_albumMain.createMenuBar());
    show();
}

QFrame *FullScreenAlbumDesigner::buildTemplatePanel()
{
    auto *area = new QFrame;
    // The border by the area's name alone: a black frame colour in its palette would reach the
    // light table's texts too.
    area->setObjectName(QStringLiteral("lightTableArea"));
    area->setStyleSheet(QStringLiteral("QFrame#lightTableArea { border: 1px solid black; }"));
    auto *fill = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, area);
    auto *centre = new QWidget;
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    m_lightTablePanel = new AlbumLightTablePanel(this, m_roles, true);
    centreLayout->addWidget(m_lightTablePanel);
    fill->addWidget(centre, QStringLiteral("0,0"));
    return area;
}

QWidget *FullScreenAlbumDesigner::buildAlbumColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(
        kDesignerColumnGap, kDesignerColumnGap, kDesignerColumnGap, kDesignerColumnGap);
    m_albumMain.setInFullScreenAlbumDesigner(true);
    QMainWindow *frame = m_albumMain.getFrame();
    // The internal frame must let go of the widget before the layout adopts it. When the column is
    // rebuilt, the frame is already outside it and this is skipped.
    if (m_albumMain.getInternalFrame()->widget() == frame)
        m_albumMain.getInternalFrame()->setWidget(nullptr);
    layout->addWidget(frame);
    // Moving a widget to another parent hides it, so it is shown again.
    frame->show();
    return column;
}

void FullScreenAlbumDesigner::repaintAlbumColumn()
{
    QWidget *old = m_albumColumn;
    // The new column is built first because that moves the builder's frame out of the old one;
    // deleting the old column earlier would delete the frame with it.
    m_albumColumn = buildAlbumColumn();
    m_mainLayout->addWidget(m_albumColumn, QStringLiteral("1,3,1,5"));
    m_mainLayout->removeWidget(old);
    delete old;
    m_mainPanel->updateGeometry();
    // A child added to a window already on screen stays hidden until it is shown.
    m_albumColumn->show();
}

void FullScreenAlbumDesigner::windowDeiconified()
{
    repaintAlbumColumn();
    // Also brings the pages back if the edit pane was in the window when it was minimised.
    showFullScreenAlbumDesigner();
}

QWidget *FullScreenAlbumDesigner::getFrame() const
{
    return const_cast<FullScreenAlbumDesigner *>(this);
}

void FullScreenAlbumDesigner::updateEditImage()
{
    m_editPane->updateImage();
}

void FullScreenAlbumDesigner::showEditImage(AlbumMatPage &side,
                                            const std::shared_ptr<CropSet> &crop,
                                            const std::shared_ptr<ImageData> &image)
{
    // A second request during an edit is ignored and the pane keeps its first image.
    if (m_editing)
        return;
    m_editing = true;
    // Done while the pages are still in the window, before the edit pane takes their place.
    m_albumMain.storeScrollPaneBounds();
    m_editPane->setImage(side, crop, image);
    // setCentralWidget deletes the widget it replaces, so the main panel is taken out first and
    // kept as a hidden child for the way back.
    takeCentralWidget();
    m_mainPanel->setParent(this);
    m_mainPanel->hide();
    setCentralWidget(m_editPane);
    m_editPane->show();
}

void FullScreenAlbumDesigner::showFullScreenAlbumDesigner()
{
    m_editing = false;
    // When the pages are already in place the swap is skipped, but the strip's size and scroll
    // pane are still refreshed below.
    if (centralWidget() != m_mainPanel) {
        takeCentralWidget();
        m_editPane->setParent(this);
        m_editPane->hide();
        setCentralWidget(m_mainPanel);
        m_mainPanel->show();
    }
    if (BuildAlbum *album = m_albumMain.getBuildAlbum())
        album->resetPreferredSize(int(album->getMatList().size()));
    m_albumMain.updateScrollPane();
    update();
}

QWidget *FullScreenAlbumDesigner::getFullScreenContainer() const
{
    return m_pagePanel;
}

QSize FullScreenAlbumDesigner::getPageAreaAllowance() const
{
    // What the window needs besides the pages: 282 by 220, or 282 by 250 on a Mac.
    return QSize(kDesignerAcrossAllowance, lightTableHeight() + kDesignerDownMargins);
}

bool FullScreenAlbumDesigner::isEditing() const
{
    // The pane's flag drops at the start of returnToDesigner and the window's only when the pages
    // come back, so in between this already answers false.
    return m_editing && m_editPane->isEditing();
}

EditAlbumImage &FullScreenAlbumDesigner::getEditPane() const
{
    return *m_editPane;
}

void FullScreenAlbumDesigner::repaintLightTable()
{
    m_lightTableArea->update();
}

void FullScreenAlbumDesigner::actionPerformed(const QString &command)
{
    if (command != QLatin1String("viewslideshow"))
        return;
    ImageProject *project = AppState::getProject();
    ImageGroup *group = project ? project->getGroupObjectByName(project->getLastAccessedGroup()) : nullptr;
    // Without a project or a last used group the show gets an empty list.
    SlideShow::startShow(group ? group->getImageDataList() : SlideShow::ImageList(), this);
}

void FullScreenAlbumDesigner::closeEvent(QCloseEvent *event)
{
    closeDesigner();
    QMainWindow::closeEvent(event);
}

void FullScreenAlbumDesigner::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // Acts only on the step out of the minimised state, so maximising does nothing here, and a
    // closed designer does not take the frame again.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) && !m_closed)
        windowDeiconified();
}

void FullScreenAlbumDesigner::closeDesigner()
{
    if (m_closed)
        return;
    // Set before the calls below, so a close arriving during them returns at once and the
    // destructor does not hand the frame back a second time.
    m_closed = true;
    hide();
    m_albumMain.exitFullScreenDesigner();
    returnFrame();
    m_albumMain.setInFullScreenAlbumDesigner(false);
    if (const std::shared_ptr<WindowLayout> &layout = m_roles.layout)
        layout->setAlbumColumnShown(true);
}

void FullScreenAlbumDesigner::returnFrame()
{
    QMainWindow *frame = m_albumMain.getFrame();
    // The column's layout drops the frame first; setWidget then makes it the internal frame's
    // child, out of reach of the column's deletion.
    if (m_albumColumn && m_albumColumn->layout())
        m_albumColumn->layout()->removeWidget(frame);
    m_albumMain.getInternalFrame()->setWidget(frame);
    frame->show();
    m_albumMain.getInternalFrame()->showMaximized();
}

} // namespace orvella
