/*
 * Passes news from a strip and its sides to the window that shows them, and works out the strip's
 * layout figures. Calls made on another thread are queued for the GUI thread with a weak hold on
 * the strip's link, so a queued call finds out whether the strip still exists. The figures build
 * on each other: the thumbnail size and the preferred size must be set before the side inset means
 * anything.
 */
#include "album/AlbumStripDisplay.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/UiUtils.h"
#include "base/settings/PreferencesFile.h"

#include <algorithm>

namespace orvella {

AlbumStripDisplay::AlbumStripDisplay(bool withWindow)
    : m_withWindow(withWindow)
{}

void AlbumStripDisplay::setDisplay(Display *display)
{
    m_display = display;
}

void AlbumStripDisplay::tell(std::function<void(Display &)> call)
{
    if (!m_withWindow)
        return;
    if (UiUtils::isGuiThread()) {
        // Tested at the moment of the call, so a window that has detached is not told.
        if (m_display)
            call(*m_display);
        return;
    }
    // Queued: the strip may be gone by then, so the view is reached through what is current.
    std::weak_ptr<Link> link = m_link;
    UiUtils::invokeLater([link, call] {
        // The display is looked up when the queued call runs, not when it was queued: a window
        // attached or detached in between is respected. The lock fails once the strip, which owns
        // the link, is destroyed.
        if (const std::shared_ptr<Link> alive = link.lock(); alive && alive->display->m_display)
            call(*alive->display->m_display);
    });
}

void AlbumStripDisplay::onGuiThread(std::function<void()> call)
{
    if (UiUtils::isGuiThread()) {
        call();
        return;
    }
    std::weak_ptr<Link> link = m_link;
    UiUtils::invokeLater([link, call] {
        if (link.lock())
            call();
    });
}

bool AlbumStripDisplay::showsLabels() const
{
    // An unset preference counts as true; a set one counts as true only when it reads "true" in
    // either case.
    const QString setting = PreferencesFile::getPreference(QStringLiteral("info-above-album-pages"));
    return setting.isNull() || setting.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString AlbumStripDisplay::getLabelText(const AlbumMat &page) const
{
    const auto *side = dynamic_cast<const AlbumMatPage *>(&page);
    return side ? side->getToolTipText() : QStringLiteral("");
}

QSize AlbumStripDisplay::getPreferredSize(int entries) const
{
    const int width = BuildAlbum::THUMBNAIL_LONG_SIDE * BuildAlbum::THUMBNAILS_PER_ROW + 20;
    // Rounds up to whole rows: with two cells a row, 5 entries give (5 + 1) / 2 = 3 rows. A
    // negative count is treated as 0.
    const int rows
        = (std::max(entries, 0) + BuildAlbum::THUMBNAILS_PER_ROW - 1) / BuildAlbum::THUMBNAILS_PER_ROW;
    const int rowHeight = showsLabels() ? 116 : BuildAlbum::THUMBNAIL_LONG_SIDE;
    // Adds a gap between rows and one above and below: 3 labelled rows give 348 plus 4 gaps. No
    // entries leave a height of one gap.
    return QSize(width, rowHeight * rows + BuildAlbum::STRIP_GAP * (rows - 1) + 2 * BuildAlbum::STRIP_GAP);
}

void AlbumStripDisplay::resetPreferredSize(int entries)
{
    m_preferredSize = getPreferredSize(entries);
    const QSize size = m_preferredSize;
    tell([size](Display &display) { display.preferredSizeChanged(size); });
}

int AlbumStripDisplay::getSideInset() const
{
    const int cells = BuildAlbum::THUMBNAILS_PER_ROW * m_thumbnailSize.width();
    // Centres the cells in the preferred width: at 230 wide, two cells of 78 leave (230 - 156 -
    // 10) / 2 = 32 on either side. Without room to spare the plain strip gap is used.
    return m_preferredSize.width() > cells + 1 ? (m_preferredSize.width() - cells - 10) / 2
                                               : BuildAlbum::STRIP_GAP;
}

void AlbumStripDisplay::repaintPage(const AlbumMatPage &side)
{
    const AlbumMat *page = &side;
    tell([page](Display &display) { display.pageChanged(page); });
    // A panorama half is painted with its other half: two updates, which Qt coalesces.
    if (const auto *half = dynamic_cast<const AlbumMatPagePanorama *>(&side);
        half && half->getOppositePage()) {
        const AlbumMat *other = half->getOppositePage();
        tell([other](Display &display) { display.pageChanged(other); });
    }
}

void AlbumStripDisplay::repaintImageViews()
{
    // One repaint waits at a time: a side read with many images asks once per image.
    if (!m_withWindow || m_link->repaintPending.exchange(true))
        return;
    std::weak_ptr<Link> link = m_link;
    UiUtils::invokeLater([link] {
        // Cleared before painting, so that a request arriving during the repaint queues another
        // one.
        if (const std::shared_ptr<Link> alive = link.lock())
            alive->repaintPending = false;
        if (AlbumViews *views = AlbumViews::get())
            views->repaintLightTable();
    });
}

void AlbumStripDisplay::showInDesigner(const std::shared_ptr<AlbumMat> &entry, bool bothSides) const
{
    AlbumViews *views = AlbumViews::get();
    if (!views || !views->isInFullScreenAlbumDesigner())
        return;
    if (entry)
        views->showMatFullScreen(*entry, bothSides);
}

} // namespace orvella
