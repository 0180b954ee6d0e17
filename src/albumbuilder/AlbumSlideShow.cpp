/*
 * Plays an album as a slide show of double-page spreads in a frameless window that covers the
 * screen. The constructor, on the GUI thread, pairs the pages into spreads and makes scaled clones
 * of them. The show's thread then draws one spread at a time into an image with setImage(), and
 * the image is posted back to the GUI thread, where showSpread() stores it and repaints the panel.
 * Key actions are passed on to that thread or change the interval. The thread starts only after
 * construction and is ended first on destruction, because it uses the show's members.
 */
#include "albumbuilder/AlbumSlideShow.h"

#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/FullScreenClone.h"
#include "base/OrderedHandoff.h"
#include "base/settings/ViewerPreferences.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/HotKeyAction.h"
#include "framework/KeyStroke.h"
#include "lighttable/SlideShowState.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace orvella {

namespace {

// Holds the screen size set through setScreenSizeForTesting(). While it is empty, start() uses the
// primary screen, or 1024 by 768 if there is none.
QSize &screenStandIn()
{
    static QSize size;
    return size;
}

bool hasLayout(const std::shared_ptr<AlbumMat> &entry)
{
    // The cast gives null for a null entry and for a cover, so both count as having no layout.
    const auto *side = dynamic_cast<const AlbumMatPage *>(entry.get());
    return side && side->hasOpenings();
}

} // namespace

AlbumSlideShow *AlbumSlideShow::start(const BuildAlbum::Pages &pages, QSize albumSize)
{
    QRect screen;
    if (!screenStandIn().isEmpty())
        screen = QRect(QPoint(0, 0), screenStandIn());
    else if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    else
        screen = QRect(0, 0, 1024, 768);
    // The caller gets a plain pointer but does not own the show, which deletes itself when its
    // window closes. A caller that keeps the pointer needs a guard such as QPointer.
    auto *show = new AlbumSlideShow(pages, albumSize, screen);
    show->m_thread->start();
    show->m_ctrlWindow = new CtrlWindow(*show);
    show->m_ctrlWindow->move(screen.topLeft());
    show->m_ctrlWindow->show();
    return show;
}

void AlbumSlideShow::endAllShows()
{
    // A show's control window is a top-level window too, deleted with it: shows only.
    QList<QPointer<AlbumSlideShow>> shows;
    // The shows are collected before the first one is deleted, because each deletion also removes
    // a control window and would leave dead pointers in the list being walked.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *show = dynamic_cast<AlbumSlideShow *>(widget))
            shows.append(show);
    for (const QPointer<AlbumSlideShow> &show : shows)
        delete show.data();
}

void AlbumSlideShow::setScreenSizeForTesting(QSize size)
{
    screenStandIn() = size;
}

AlbumSlideShow::AlbumSlideShow(const BuildAlbum::Pages &pages, QSize albumSize, const QRect &screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_spreads(buildSpreads(pages))
    , m_pageSize(getPageDisplaySize(screen.size(), albumSize))
    , m_interval(SlideShowSettings::slideTimeOf(ViewerPreferences::getSlideShowTime()))
    , m_screen(screen)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AlbumSlideShow"));
    if (!pages.isEmpty() && pages.at(0))
        m_firstColour = pages.at(0)->getBackground();
    if (pages.size() > 1 && pages.at(1))
        m_secondColour = pages.at(1)->getBackground();
    // The palette is read here, on the GUI thread, and kept, since setImage() needs the colour on
    // the show's thread.
    m_windowColour = palette().color(QPalette::Window);
    m_prepared.reserve(m_spreads.size());
    // One prepared entry is made for each spread, in the same order, so an index into m_spreads is
    // also valid for m_prepared.
    for (int index = 0; index < m_spreads.size(); ++index) {
        const Spread &spread = m_spreads.at(index);
        m_prepared.push_back({preparePage(spread.left, false, index), preparePage(spread.right, true, index)});
    }

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new DisplayPanel(*this, screen.size());
    layout->addWidget(m_panel, 0, 0);
    setGeometry(screen);

    m_thread = std::make_unique<SlideShowThread>(*this);
    registerKeys();
    show();
}

AlbumSlideShow::~AlbumSlideShow()
{
    // The thread may be painting a spread; it ends before the pages and the panel go.
    m_thread.reset();
}

QList<AlbumSlideShow::Spread> AlbumSlideShow::buildSpreads(const BuildAlbum::Pages &pages)
{
    QList<Spread> spreads;
    const qsizetype count = pages.size();
    // Five pages give the pairs 0-1, 2-3 and 4-0. The first pair is kept whatever it holds, while
    // a later one is left out if none of its own sides has openings. A single page gives one
    // spread with an empty right side, and no pages give no spreads.
    for (qsizetype i = 0; i < count; i += 2) {
        const bool last = i + 1 == count;
        if (i == 0) {
            spreads.append({pages.at(0), last ? nullptr : pages.at(1)});
        } else if (!last) {
            if (hasLayout(pages.at(i)) || hasLayout(pages.at(i + 1)))
                spreads.append({pages.at(i), pages.at(i + 1)});
        } else if (hasLayout(pages.at(i))) {
            // The last side alone closes the album against the back of the cover.
            spreads.append({pages.at(i), pages.at(0)});
        }
    }
    return spreads;
}

QSize AlbumSlideShow::getPageDisplaySize(QSize screen, QSize albumSize)
{
    // Each page gets half the screen's width less 10 and the full height less 10, which leaves
    // room for the margins that setImage() adds. On a 1920 by 1080 screen that is 950 by 1070: a
    // 300 by 200 album is limited by width and becomes 950 by 633, a 200 by 300 album by height
    // and becomes 713 by 1070. Both album sides must be above zero, as each is used as a divisor.
    const int roomWidth = screen.width() / 2 - 10;
    const int roomHeight = screen.height() - 10;
    const double album = double(albumSize.width()) / albumSize.height();
    const double room = double(roomWidth) / roomHeight;
    if (album > room)
        return {roomWidth, int(double(albumSize.height()) / albumSize.width() * roomWidth)};
    return {int(double(albumSize.width()) / albumSize.height() * roomHeight), roomHeight};
}

void AlbumSlideShow::registerKeys()
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(this);
    const std::shared_ptr<GlobalHotkeyManager::ActionMap> actions = manager.getActionMap(this);
    // The name links the two maps, from stroke to name and from name to action, so each binding
    // needs a name of its own. The inner lambda copies the method pointer because it is called
    // long after bind has returned.
    const auto bind = [&](const KeyStroke &stroke, const QString &name, void (AlbumSlideShow::*action)()) {
        inputs->insert(stroke, name);
        actions->insert(
            name, HotKeyAction::create([this, action](const HotKeyAction::Event &) { (this->*action)(); }));
    };
    bind(KeyStroke::pressed(Qt::Key_Escape), QStringLiteral("ALBUM_SLIDE_STOPSHOW"), &AlbumSlideShow::stop);
    bind(KeyStroke::typed(QLatin1Char('+')),
         QStringLiteral("ALBUM_SLIDE_INCREASE"),
         &AlbumSlideShow::increaseSpeed);
    bind(KeyStroke::typed(QLatin1Char('-')),
         QStringLiteral("ALBUM_SLIDE_DECREASE"),
         &AlbumSlideShow::decreaseSpeed);
    bind(KeyStroke::pressed(Qt::Key_Left), QStringLiteral("ALBUM_SLIDE_BACK"), &AlbumSlideShow::rw);
    bind(KeyStroke::pressed(Qt::Key_Right), QStringLiteral("ALBUM_SLIDE_FORWARD"), &AlbumSlideShow::ff);
}

void AlbumSlideShow::ff()
{
    m_thread->nextImage();
}

void AlbumSlideShow::rw()
{
    m_thread->previousImage();
}

void AlbumSlideShow::stop()
{
    m_thread->stopShow();
}

void AlbumSlideShow::togglePause()
{
    if (m_thread->isPaused())
        m_thread->clearPaused();
    else
        m_thread->setPaused();
}

void AlbumSlideShow::increaseSpeed()
{
    // A step that would reach zero or less is dropped, not clamped: 2000 goes to 1000 and stays
    // there, while 1500 goes to 500 and stays.
    const int shorter = m_interval.load() - 1000;
    if (shorter > 0)
        m_interval.store(shorter);
}

void AlbumSlideShow::decreaseSpeed()
{
    m_interval.fetch_add(1000);
}

bool AlbumSlideShow::isPaused() const
{
    return m_thread->isPaused();
}

QWidget *AlbumSlideShow::getControlWindow() const
{
    return m_ctrlWindow;
}

void AlbumSlideShow::setImage(int index)
{
    const int pageWidth = m_pageSize.width();
    const int pageHeight = m_pageSize.height();
    // The extra 15 pixels are a 5 pixel margin on the left, between the pages and on the right;
    // the extra 10 are those above and below.
    QImage image(2 * pageWidth + 15, pageHeight + 10, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is shared with the lambda below, as a
        // QImage should not be copied while it is being painted on.
        QPainter painter(&image);
        const bool sameColours = m_firstColour.rgb() == m_secondColour.rgb();
        // If the first two pages have the same colour, it surrounds only the first spread and
        // later ones get the window colour. If they differ, the first page's colour surrounds
        // every spread.
        image.fill(sameColours && index != 0 ? m_windowColour : m_firstColour);
        const PreparedSpread &spread = m_prepared.at(index);
        painter.translate(5, 5);
        drawPage(painter, spread.left);
        // Translations add up, so the right page starts at 5 + pageWidth + 5: with 950 wide pages
        // at 960, ending at 1910 of 1915.
        painter.translate(pageWidth + 5, 0);
        drawPage(painter, spread.right);
    }
    // Drawn on the show's thread, shown on the GUI thread.
    OrderedHandoff::post(this, [this, image, index] { showSpread(image, index); });
}

AlbumSlideShow::PreparedPage AlbumSlideShow::preparePage(const std::shared_ptr<AlbumMat> &entry, bool right,
                                                         int index) const
{
    // Stays empty for a null entry, and drawPage() then leaves that half in the fill colour.
    PreparedPage page;
    if (auto *side = dynamic_cast<AlbumMatPage *>(entry.get())) {
        page.clone = side->createClone(m_pageSize, QSize(0, 0), false);
    } else if (auto *cover = dynamic_cast<const AlbumMatCover *>(entry.get())) {
        page.cover = cover->createClone(m_pageSize, COVER_TITLE_SIZE);
        // A cover on the right after the first spread is the one buildSpreads() adds to close an
        // album with an odd number of pages. The title is set on the clone, so the album's own
        // cover keeps its text.
        if (right && index > 0)
            page.cover->setTitle(QStringLiteral("End of show"));
    }
    return page;
}

void AlbumSlideShow::drawPage(QPainter &painter, const PreparedPage &page) const
{
    if (page.clone) {
        AlbumMatPage &side = page.clone->getCloneSide();
        painter.fillRect(QRect(QPoint(0, 0), m_pageSize), side.getBackground());
        // The clone stays in m_prepared after dispose(), so it has to remain paintable for when
        // the viewer comes back to this spread.
        side.paintMat(painter);
        // Only the spread on show keeps its pictures, in the spread's image.
        page.clone->dispose();
    } else if (page.cover) {
        page.cover->paintMat(painter);
    }
}

void AlbumSlideShow::showSpread(const QImage &image, int index)
{
    // Image and index change together on the GUI thread, so a repaint there cannot see one without
    // the other; update() only schedules that repaint.
    m_image = image;
    m_shownIndex = index;
    m_panel->update();
}

} // namespace orvella
