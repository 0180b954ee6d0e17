/*
 * Hosts the open album, as a strip inside an internal frame or in the full-screen designer, which
 * borrows that frame. startBuildAlbum creates the album, then the strip view on it, then the
 * scroll pane; closeBuildAlbum takes the pane and view down before the album they draw. The flag
 * m_inFullScreenAlbumDesigner decides which window gets album titles, the wait cursor and dialogs.
 * The object also registers itself with AlbumViews and passes requests for dialogs, repaints and
 * full-screen views on to the main window's roles, the designer or the full-screen pages.
 */
#include "albumbuilder/AlbumMain.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPlacing.h"
#include "album/BuildAlbum.h"
#include "album/ui/AlbumDefaultMats.h"
#include "album/ui/ShowAllMats.h"
#include "albumbuilder/AlbumSlideShow.h"
#include "albumbuilder/ImageOrderQuickCorrelation.h"
#include "albumdesigner/AlbumStripView.h"
#include "albumdesigner/BuildAlbumFullScreen.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "albumdesigner/MovePageDialog.h"
#include "base/AppState.h"
#include "framework/EditedImage.h"
#include "framework/EditorOrdering.h"
#include "framework/InvoiceWork.h"
#include "framework/LightTableWork.h"
#include "framework/MainWindowRoles.h"
#include "image/ImageData.h"
#include "lighttable/ImageDragAutoScrollPane.h"
#include "project/ImageProject.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QVBoxLayout>

namespace orvella {

namespace {

const QString &albumBuilderTitle()
{
    static const QString title = QStringLiteral("Album Builder");
    return title;
}

// The internal frame's look: its title bar stays while it fills the desktop pane (Qt would
// otherwise hand the title to the main window's bar), and its border is a plain line.
class AlbumFrameStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint,
                  const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override
    {
        if (hint == SH_Workspace_FillSpaceOnMaximize)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric,
                    const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override
    {
        // One pixel, matching the line that drawPrimitive paints.
        if (metric == PM_MdiSubWindowFrameWidth)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element,
                       const QStyleOption *option,
                       QPainter *painter,
                       const QWidget *widget = nullptr) const override
    {
        if (element != PE_FrameWindow) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setPen(option->palette.color(QPalette::Mid));
        // A one-pixel pen reaches one pixel beyond the given width and height, so a frame of 100
        // by 50 is drawn as 99 by 49 to keep its right and bottom edges visible.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// The album's name as the titles show it ("Album Builder  " or the designer's "Album Designer: "
// before it): a longer name than the limit is cut and ends in "..".
QString limitTitle(const QString &name)
{
    // A name of exactly the limit stays whole. A longer one loses two more characters to make room
    // for the dots, so the result is exactly TITLE_LIMIT long.
    if (name.size() <= AlbumMain::TITLE_LIMIT)
        return name;
    return name.left(AlbumMain::TITLE_LIMIT - 2) + QStringLiteral("..");
}

} // namespace

AlbumMain::AlbumMain(QWidget *mainWindow)
    : AlbumMain(mainWindow, MainWindowRoles{})
{}

// Keeps its own copy of the roles, to which the full-screen pages get a plain pointer. The
// callbacks look up the album and the designer when they are called, so they follow later changes.
// Some initialisers use earlier members (m_columnPanel, m_roles), so the order of declaration in
// the class matters.
AlbumMain::AlbumMain(QWidget *mainWindow, const MainWindowRoles &roles)
    : m_mainWindow(mainWindow)
    , m_roles(std::make_unique<const MainWindowRoles>(roles))
    , m_columnPanel(new QWidget(mainWindow))
    , m_desktop(new QMdiArea(m_columnPanel))
    , m_internalFrame(new QMdiSubWindow)
    , m_frame(new QMainWindow)
    , m_fullScreenPages(std::make_unique<BuildAlbumFullScreen>(
          BuildAlbumFullScreen::Owner{.albumOnStrip = [this] { return getBuildAlbum(); },
                                      .designerOpen = [this] { return getFullScreenAlbumDesigner(); },
                                      .isDesignerShown = [this] { return isInFullScreenAlbumDesigner(); },
                                      .launchDesigner = [this] { launchFullScreenDesigner(); },
                                      .parentForMessages = [this] { return getDialogParent(); },
                                      .roles = m_roles.get()}))
{
    auto *layout = new QVBoxLayout(m_columnPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_desktop);

    // setStyle does not take ownership, so the frame is made the style's parent and destroys it.
    auto *style = new AlbumFrameStyle;
    style->setParent(m_internalFrame);
    m_internalFrame->setStyle(style);
    // Neither closed, moved to an icon nor resized by the person: only the title shows.
    m_internalFrame->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_internalFrame->setWidget(m_frame);
    m_internalFrame->setWindowTitle(albumBuilderTitle());
    installMenuBar();
    m_desktop->addSubWindow(m_internalFrame);
    // The size the frame would return to from its maximised state.
    m_internalFrame->resize(260, 600);
    m_internalFrame->showMaximized();
    // Comes last, so that a request through AlbumViews finds the frame and the full-screen pages
    // already built.
    AlbumViews::install(this);
}

AlbumMain::~AlbumMain()
{
    // Withdraws only its own registration; if another object has been installed since, that one
    // stays.
    if (AlbumViews::get() == this)
        AlbumViews::install(nullptr);
    if (m_summaryDialog)
        delete m_summaryDialog;
    // An open designer holds the frame: it hands it back as it goes.
    delete m_fullScreenDesigner.data();
    // The strip view is a Display of the album: it goes first.
    delete m_scrollPane.data();
}

QMenuBar *AlbumMain::getMenuBar() const
{
    return m_menuBar;
}

QDialog *AlbumMain::getSummaryDialog() const
{
    return m_summaryDialog;
}

FullScreenAlbumDesigner *AlbumMain::getFullScreenAlbumDesigner() const
{
    return m_fullScreenDesigner;
}

ImageDragAutoScrollPane *AlbumMain::getScrollPane() const
{
    return m_scrollPane;
}

QString AlbumMain::getTitle() const
{
    return m_internalFrame->windowTitle();
}

void AlbumMain::setTitle(const QString &title)
{
    m_internalFrame->setWindowTitle(title);
}

// ---- Opening and closing albums -------------------------------------------------------------

void AlbumMain::openAlbumFile(const QString &recordFile)
{
    // Resets title and menu items first, so they are right even if the new album fails to open.
    // The second close inside startBuildAlbum then finds no album and returns at once.
    closeAlbumFile();
    startBuildAlbum(AlbumFiling::loadAlbumPrefs(recordFile), recordFile);
}

// A null recordFile builds the album from the record alone; otherwise the folder of the file is
// passed along as well. Any album still open is closed first.
void AlbumMain::startBuildAlbum(const QMap<QString, QString> &record, const QString &recordFile)
{
    closeBuildAlbum();
    m_buildAlbum = recordFile.isNull()
                       ? std::make_unique<BuildAlbum>(record)
                       : std::make_unique<BuildAlbum>(record, QFileInfo(recordFile).absolutePath(), true);
    // An album that did not open is dropped before a view is made for it, and m_buildAlbum is null
    // again. Callers get no return value and have to check getBuildAlbum().
    if (!m_buildAlbum->pageList().isOpened()) {
        m_buildAlbum.reset();
        return;
    }
    setAlbumItemsEnabled(true);
    m_stripView = new AlbumStripView(
        *m_buildAlbum, {m_roles->images, m_roles->ordering, m_roles->screens, m_roles->lightTable});
    // Lets eventFilter see the view's cursor changes, which followStripCursor carries over to the
    // windows.
    m_stripView->installEventFilter(this);
    m_scrollPane = new ImageDragAutoScrollPane(m_stripView, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff);
    const QString name = record.value(QStringLiteral("AlbumNameID"));
    // The title goes to the window the user is looking at: the designer while it is in use,
    // otherwise the internal frame.
    if (m_inFullScreenAlbumDesigner) {
        if (m_fullScreenDesigner)
            m_fullScreenDesigner->setWindowTitle(QStringLiteral("Album Designer: ") + limitTitle(name));
    } else {
        setTitle(QStringLiteral("Album Builder  ") + limitTitle(name));
    }
    m_frame->setCentralWidget(m_scrollPane);
    m_scrollPane->show();
    // An album opened from within the designer has to appear there as well, starting at page 1 if
    // it has one.
    if (m_inFullScreenAlbumDesigner) {
        m_fullScreenPages->newAlbumFullScreenSetup(true);
        if (const std::shared_ptr<AlbumMat> first = m_buildAlbum->getAlbumPage(1))
            m_fullScreenPages->showMatFullScreen(*first, true);
    }
}

// May be called with no album open: title and menu items are still reset, and closeBuildAlbum
// returns at once.
void AlbumMain::closeAlbumFile()
{
    if (m_inFullScreenAlbumDesigner) {
        if (m_fullScreenDesigner)
            m_fullScreenDesigner->setWindowTitle(albumBuilderTitle());
    } else {
        setTitle(albumBuilderTitle());
    }
    setAlbumItemsEnabled(false);
    closeBuildAlbum();
    m_albumOpen = false;
}

void AlbumMain::closeBuildAlbum()
{
    if (!m_buildAlbum)
        return;
    // Taking the pane out hands its ownership back, so the delete below is what destroys it. If
    // the frame shows something else, that widget stays in place.
    if (m_scrollPane && m_frame->centralWidget() == m_scrollPane)
        m_frame->takeCentralWidget();
    // The strip view is the album's Display: it goes before the album.
    delete m_scrollPane.data();
    m_stripView = nullptr;
    m_fullScreenPages->newAlbumFullScreenSetup(false);
    m_buildAlbum->setImagesNotInAlbum();
    // A slide show draws the album's sides: it ends before they go.
    AlbumSlideShow::endAllShows();
    m_buildAlbum.reset();
    // Without a strip view the wait state counts as over, so a wait cursor left by the closed
    // album is lifted and the menu bar enabled again.
    followStripCursor();
    m_frame->update();
}

// ---- The full-screen album designer ---------------------------------------------------------

void AlbumMain::setInFullScreenAlbumDesigner(bool inDesigner)
{
    m_inFullScreenAlbumDesigner = inDesigner;
    if (inDesigner) {
        // The frame gives up its menu bar here, so the pointer is cleared too and getMenuBar
        // returns null while the designer is in use.
        m_frame->setMenuBar(nullptr);
        m_menuBar = nullptr;
        return;
    }
    installMenuBar();
}

void AlbumMain::launchFullScreenDesigner()
{
    // One designer at a time: it holds the frame.
    if (m_inFullScreenAlbumDesigner && m_fullScreenDesigner)
        return;
    // Stays disabled until exitFullScreenDesigner enables it again.
    if (m_fullScreenItem)
        m_fullScreenItem->setEnabled(false);
    // The designer closed last time is only hidden: its window goes before a new one is made.
    delete m_fullScreenDesigner.data();
    m_fullScreenDesigner = new FullScreenAlbumDesigner(m_mainWindow, *this);
    // Needs m_fullScreenDesigner to be set already: from here on getDialogParent returns the
    // designer.
    setInFullScreenAlbumDesigner(true);
    setTitle(albumBuilderTitle());
    const QString name
        = m_buildAlbum ? m_buildAlbum->getAlbumPreferences(QStringLiteral("AlbumNameID")) : QString();
    // The name is null when no album is open or the album has none.
    m_fullScreenDesigner->setWindowTitle(name.isNull()
                                             ? QStringLiteral("Album Designer")
                                             : QStringLiteral("Album Designer: ") + limitTitle(name));
    // The first view shown is entry 1, so a list with entry 0 alone leaves the designer empty.
    if (!m_buildAlbum || m_buildAlbum->getMatList().size() < 2)
        return;
    m_fullScreenPages->newAlbumFullScreenSetup(true);
    m_fullScreenPages->showMatFullScreen(*m_buildAlbum->getMatList().at(1), true);
}

// Restores the menu bar, the menu item and the title only. The flag is not touched here;
// setInFullScreenAlbumDesigner or killFullScreenDesigner lowers it.
void AlbumMain::exitFullScreenDesigner()
{
    installMenuBar();
    if (m_fullScreenItem)
        m_fullScreenItem->setEnabled(true);
    const QString name
        = m_buildAlbum ? m_buildAlbum->getAlbumPreferences(QStringLiteral("AlbumNameID")) : QString();
    setTitle(name.isNull() ? albumBuilderTitle() : QStringLiteral("Album Builder: ") + name);
}

void AlbumMain::killFullScreenDesigner()
{
    if (!m_fullScreenDesigner)
        return;
    // Closing only hides the designer, so it is deleted explicitly afterwards.
    m_fullScreenDesigner->close();
    delete m_fullScreenDesigner.data();
    m_inFullScreenAlbumDesigner = false;
}

// Pairs with updateScrollPane, which puts the position back. Without a pane the last stored
// position is kept.
void AlbumMain::storeScrollPaneBounds()
{
    if (m_scrollPane)
        m_scrollPosition = QPoint(m_scrollPane->horizontalScrollBar()->value(),
                                  m_scrollPane->verticalScrollBar()->value());
}

void AlbumMain::updateScrollPane()
{
    if (!m_scrollPane)
        return;
    // The size has to be settled before the scroll bars are set, because a bar limits its value to
    // its range: a stored 1200 would end up as 800 if the range still stopped there.
    if (QWidget *view = m_scrollPane->widget())
        view->adjustSize();
    m_scrollPane->horizontalScrollBar()->setValue(m_scrollPosition.x());
    m_scrollPane->verticalScrollBar()->setValue(m_scrollPosition.y());
    m_scrollPane->viewport()->update();
}

// ---- The strip's cursor ------------------------------------------------------------------------

bool AlbumMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stripView && event->type() == QEvent::CursorChange)
        followStripCursor();
    // The event is only observed; the view still receives it.
    return QObject::eventFilter(watched, event);
}

void AlbumMain::followStripCursor()
{
    // WA_SetCursor tells whether the view has a cursor of its own. Without this test the view
    // would report the wait cursor it inherits from the frame, set below, and the waiting would
    // never end.
    const bool waiting = m_stripView && m_stripView->testAttribute(Qt::WA_SetCursor)
                         && m_stripView->cursor().shape() == Qt::WaitCursor;
    if (waiting == m_showsWaitCursor)
        return;
    // Recorded before the cursors change, so a cursor event that comes back from the loop finds
    // the state unchanged and stops above.
    m_showsWaitCursor = waiting;
    QWidget *window = m_inFullScreenAlbumDesigner ? m_fullScreenDesigner.data() : m_mainWindow;
    for (QWidget *widget : {static_cast<QWidget *>(m_frame), window}) {
        // The designer's guarded pointer can be null even while the flag is set.
        if (!widget)
            continue;
        if (waiting)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
    // The menus are blocked as long as the strip shows the wait cursor.
    setMenuBarEnabled(!waiting);
}

// ---- AlbumViews ---------------------------------------------------------------------------------

QWidget *AlbumMain::getDialogParent()
{
    return m_inFullScreenAlbumDesigner ? m_fullScreenDesigner.data() : m_mainWindow;
}

void AlbumMain::repaintLightTable()
{
    if (m_roles->lightTable)
        m_roles->lightTable->redrawLightTable();
}

void AlbumMain::updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                          const std::shared_ptr<CropSet> &crop)
{
    // Acts only if the image is the very one open in the editor; a change to another image needs
    // no refresh there.
    if (!m_roles->edited || !m_roles->ordering || !image || m_roles->edited->editedImage() != image)
        return;
    m_roles->ordering->refreshEditorCropSets();
    // A null crop refreshes the list and leaves the selection alone.
    if (crop)
        m_roles->ordering->selectEditorCropSet(crop);
}

// The invoices come first. Only when that role is absent or declines the order does it become the
// project's current order, which is then saved. With neither invoices nor a project, nothing
// happens.
void AlbumMain::openOrder(Order &order)
{
    if (m_roles->invoices && m_roles->invoices->openOrderOnInvoices(order))
        return;
    if (ImageProject *project = AppState::getProject()) {
        project->setCurrentOrder(&order);
        project->saveProject();
    }
}

void AlbumMain::askOrderSize(const OrderSizeQuestion &question)
{
    ImageOrderQuickCorrelation::ask(question);
}

bool AlbumMain::removeFromOpenAlbum(const std::shared_ptr<ImageData> &image)
{
    // With no album open there is nothing to remove, which counts as success.
    return !m_buildAlbum || m_buildAlbum->removeImageFromAlbum(image);
}

void AlbumMain::showSelectMat(AlbumMatPage &side)
{
    ShowAllMats::showFor(*this, side);
}

void AlbumMain::showSetDefaultMats(BuildAlbum &album)
{
    AlbumDefaultMats::open(*this, album);
}

std::optional<int> AlbumMain::askMovePage(int pageCount)
{
    return MovePageDialog::ask(getDialogParent(), pageCount);
}

QImage AlbumMain::getLowResImage(ImageData &image, const CropSet *crop)
{
    return image.getLowResImageColorized(crop);
}

// ---- Full-screen views --------------------------------------------------------------------------

void AlbumMain::showMatFullScreen(AlbumMat &side, bool bothSides)
{
    m_fullScreenPages->showMatFullScreen(side, bothSides);
}

void AlbumMain::showMatFullScreenNonDesigner(AlbumMat &side, bool bothSides)
{
    m_fullScreenPages->showMatFullScreenNonDesigner(side, bothSides);
}

void AlbumMain::showEditImage(AlbumMatPage &side,
                              const std::shared_ptr<CropSet> &crop,
                              const std::shared_ptr<ImageData> &image)
{
    // Editing inside a page exists only in the designer, so the request is dropped when it is not
    // in use.
    if (m_inFullScreenAlbumDesigner && m_fullScreenDesigner)
        m_fullScreenDesigner->showEditImage(side, crop, image);
}

const AlbumMat *AlbumMain::getFullScreenSide() const
{
    return m_fullScreenPages->getLastShownSide();
}

void AlbumMain::repaintFullScreenAlbumDesigner()
{
    if (m_inFullScreenAlbumDesigner && m_fullScreenDesigner)
        m_fullScreenDesigner->update();
}

} // namespace orvella
