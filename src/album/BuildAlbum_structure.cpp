#include "album/BuildAlbum.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageJournal.h"
#include "album/AlbumViews.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

// The page structure of the strip: adding, inserting, moving and removing sides. Every change
// that is not only a step of a larger one ends with the strip laid out and every page file
// written under the index its side now has.

namespace orvella {

namespace {

const AlbumMatPagePanorama *panoramaOf(const AlbumMat *page)
{
    return dynamic_cast<const AlbumMatPagePanorama *>(page);
}

// The album's own hold on the page; null when the page is not in it.
std::shared_ptr<AlbumMat> entryOf(const BuildAlbum &album, const AlbumMat *page)
{
    const int index = page ? album.getPagePosition(page) : -1;
    return index < 0 ? nullptr : album.getAlbumPage(index);
}

// The panorama's first and second sides, as the album holds them.
std::pair<std::shared_ptr<AlbumMat>, std::shared_ptr<AlbumMat>> halvesOf(const BuildAlbum &album,
                                                                         const AlbumMatPagePanorama &half)
{
    const bool first = half.getSideNumber() == 1;
    return {entryOf(album, first ? &half : half.getOppositePage()),
            entryOf(album, first ? half.getOppositePage() : &half)};
}

// The index of the first page side the designer shows (the left one of a spread, the right one
// beside the cover); -1 while the designer is not open or shows nothing.
int shownPageIndex(const BuildAlbum &album)
{
    AlbumViews *views = AlbumViews::get();
    const AlbumMat *shown
        = views && views->isInFullScreenAlbumDesigner() ? views->getFullScreenSide() : nullptr;
    const int index = shown ? album.getPagePosition(shown) : -1;
    return index < 2 ? index : index / 2 * 2;
}

// After a move: when the page index the designer showed lies between the spreads of the moved
// side's old and new places (both ends included), the designer shows the spread now there.
void followShownPage(const BuildAlbum &album, int shown, int source, int target)
{
    const int lo = std::min(source, target) / 2 * 2;
    const int hi = std::max(source, target) / 2 * 2;
    AlbumViews *views = AlbumViews::get();
    if (shown < 0 || shown < lo || shown > hi || !views || !views->isInFullScreenAlbumDesigner())
        return;
    if (const std::shared_ptr<AlbumMat> entry = album.getAlbumPage(shown))
        views->showMatFullScreen(*entry, true);
}

QWidget *dialogParent()
{
    AlbumViews *views = AlbumViews::get();
    return views ? views->getDialogParent() : nullptr;
}

} // namespace

// ---- Pages -----------------------------------------------------------------------------------

void BuildAlbum::saveAllPages()
{
    m_changes.saveAllPages();
}

bool BuildAlbum::deleteAlbumPageFile(const AlbumMatPage &side)
{
    const QString file = getAlbumPageFile(side);
    return !file.isNull() && FileUtils::deleteFile(file);
}

void BuildAlbum::addGenericMats(int count)
{
    for (int i = 0; i < count; ++i)
        addMat(nullptr, nullptr);
}

std::shared_ptr<AlbumMatPage> BuildAlbum::addMat(const AlbumMat *position, std::shared_ptr<AlbumMatPage> side)
{
    const int index = position ? getPagePosition(position) : -1;
    addMatNoChecks(index < 0 ? static_cast<int>(getMatList().size()) : index, side);
    if (index >= 0)
        display().showInDesigner(getAlbumPage(index), true);
    return side;
}

std::shared_ptr<AlbumMatPage> BuildAlbum::addMatNoChecks(int index, std::shared_ptr<AlbumMatPage> side)
{
    if (!side) {
        side = createAlbumMat();
        side->setDefaultMats(getDefaultMats());
        display().repaintPage(*side);
        m_pages.setPageCount(m_pages.getPageCount() + 1);
    }
    m_pages.insert(index, side);
    return side;
}

std::shared_ptr<AlbumMatPage> BuildAlbum::createAlbumMat()
{
    return std::make_shared<AlbumMatPage>(this,
                                          AlbumMatLayout(),
                                          QString(),
                                          display().getThumbnailSize(),
                                          OFFSET_DIMENSION,
                                          m_albumSize,
                                          m_matColor);
}

// ---- Inserting, moving, removing -------------------------------------------------------------

void BuildAlbum::insertMat(AlbumMatPage &side)
{
    AlbumPageChanges::Change change(m_changes, true);
    if (!change.isOpen())
        return;
    addMat(&side, nullptr);
    redrawAllMats();
    saveAllPages();
    resetPreferredSize(static_cast<int>(getMatList().size()));
}

bool BuildAlbum::isAlbumAtPageMax() const
{
    return getMatList().size() == m_pages.getPageLimit();
}

bool BuildAlbum::causesPanOffset(const AlbumMat &side) const
{
    const Pages pages = getMatList();
    const int index = getPagePosition(&side);
    if (index < 0)
        return false;
    for (qsizetype k = index + 1; k < pages.size(); ++k) {
        const AlbumMatPagePanorama *half = panoramaOf(pages.at(k).get());
        if (half && half->getSideNumber() == 1 && k % 2 == 0)
            return true;
    }
    return false;
}

int BuildAlbum::promptPanOffset(const QString &title)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(dialogParent(),
                   title,
                   QStringLiteral("<html><p>This operation will cause a panorama to appear on separate "
                                  "pages. Choose OK to continue the</p><p> move, or Cancel to leave the "
                                  "seleted mat in its current location.</p></html>"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("OK")})
              .defaultButton(1)
              .ask();
    return answer.ok() ? answer.value().option : UserDialogs::CLOSED_OPTION;
}

void BuildAlbum::showMovePageDialog()
{
    AlbumViews *views = AlbumViews::get();
    if (!views)
        return;
    const std::optional<int> target = views->askMovePage(static_cast<int>(getMatList().size()) - 1);
    if (!target)
        return;
    changeCursor(3);
    moveMat(*target);
    changeCursor(0);
}

void BuildAlbum::moveMat(int target)
{
    const std::shared_ptr<AlbumMatPage> side = display().getPopUpMat();
    const int source = side ? getPagePosition(side.get()) : -1;
    if (source < 1)
        return;
    const int shown = shownPageIndex(*this);
    changeCursor(3);
    // Index 0 is the cover, which no side takes the place of.
    int t = std::max(target, 1);
    const bool panorama = panoramaOf(side.get()) != nullptr;
    if (panorama && t % 2 == 1)
        --t;
    const int lo = std::min(t, source);
    const int hi = std::max(t, source);
    bool splits = false;
    const Pages pages = getMatList();
    for (qsizetype k = 0; k < pages.size(); ++k) {
        const AlbumMatPagePanorama *half = panoramaOf(pages.at(k).get());
        if (!half)
            continue;
        const bool first = half->getSideNumber() == 1;
        if (first && k % 2 == 0 && lo <= k && k <= hi)
            splits = true;
        // A target inside a panorama would put the side between its halves: the side goes just
        // before the panorama instead. Moving back, that is the second half's index; moving on,
        // the later sides move down one first, so it is the first half's index.
        const qsizetype secondIndex = first ? k + 1 : k;
        const qsizetype inside = panorama || t < source ? secondIndex : secondIndex - 1;
        if (t == inside) {
            --t;
            splits = true;
        }
    }
    if (panorama) {
        movePanoramaMat(t);
        followShownPage(*this, shown, source, t);
        changeCursor(0);
        return;
    }
    if (t >= pages.size()) {
        UiUtils::showMessageLater(
            dialogParent(),
            QStringLiteral(
                "<html><p>The location you are trying to move this mat to is greater than the current "
                "number of </p><p>mats. Please try moving to a different position, or adding "
                "additional mats.</p></html>"),
            QStringLiteral("Could not move to location"),
            UserDialogs::WARNING_MESSAGE);
        changeCursor(0);
        return;
    }
    if (splits && promptPanOffset(QStringLiteral("Move")) != 1) {
        changeCursor(0);
        return;
    }
    {
        AlbumPageChanges::Change change(m_changes, true);
        if (change.isOpen()) {
            m_pages.move(source, t);
            redrawAllMats();
            saveAllPages();
        }
    }
    followShownPage(*this, shown, source, t);
    changeCursor(0);
}

void BuildAlbum::movePanoramaMat(int target)
{
    const std::shared_ptr<AlbumMatPage> side = display().getPopUpMat();
    const auto *half = panoramaOf(side.get());
    if (!half || !half->getOppositePage())
        return;
    const int entries = static_cast<int>(getMatList().size());
    int t = target;
    if (t <= 1)
        t = 2;
    if (t >= entries - 1)
        t = entries - 2;
    const auto [firstHalf, secondHalf] = halvesOf(*this, *half);
    if (!firstHalf || !secondHalf)
        return;
    AlbumPageChanges::Change change(m_changes, true);
    if (!change.isOpen())
        return;
    m_pages.moveTogether(firstHalf, secondHalf, t % 2 == 1 ? t - 1 : t);
    redrawAllMats();
    saveAllPages();
}

void BuildAlbum::removeMat(AlbumMatPage &side, bool layOut)
{
    auto *half = dynamic_cast<AlbumMatPagePanorama *>(&side);
    if (!half) {
        const int index = getPagePosition(&side);
        if (!doRemoveMat(side, layOut) || !layOut)
            return;
        // The side now at the removed side's place, or the last one.
        const int entries = static_cast<int>(getMatList().size());
        display().showInDesigner(getAlbumPage(std::min(index, entries - 1)),
                                 entries % 2 == 0 || index < entries);
        return;
    }
    // Both halves go in one change, whichever was asked for, or neither: a first half that cannot
    // go keeps the second. Holding both keeps them alive while the list lets go of them.
    const auto [first, second] = halvesOf(*this, *half);
    AlbumPageChanges::Change change(m_changes, true);
    if (!change.isOpen())
        return;
    bool removed = true;
    for (const std::shared_ptr<AlbumMat> &page : {first, second})
        if (auto *pageHalf = dynamic_cast<AlbumMatPagePanorama *>(page.get()); pageHalf && removed)
            removed = doRemoveMat(*pageHalf, layOut);
}

bool BuildAlbum::doRemoveMat(AlbumMatPage &side, bool layOut)
{
    const int entries = static_cast<int>(getMatList().size());
    const int index = getPagePosition(&side);
    if (index < 1)
        return false;
    // Every later side moves down one place and is written again under its new number, so the
    // highest-numbered file is the one left over; it goes when the change switches in.
    const QString surplus = getAlbumPageFile(entries - 1);
    const QFileInfo surplusFile(surplus);
    if (surplus.isNull() || !(surplusFile.exists() || surplusFile.isSymLink())
        || !QFileInfo(surplusFile.absolutePath()).isWritable()) {
        UiUtils::showMessageLater(dialogParent(),
                                  QStringLiteral("<html>The album page could not be removed because the file "
                                                 "we need to delete:<p>")
                                      + surplus.toHtmlEscaped() + QStringLiteral("<p>is read only."),
                                  QStringLiteral("Could not remove page"),
                                  UserDialogs::WARNING_MESSAGE);
        return false;
    }
    AlbumPageChanges::Change change(m_changes, true);
    if (!change.isOpen())
        return false;
    m_pages.removeAt(index);
    saveAllPages();
    if (layOut)
        redrawAllMats();
    resetPreferredSize(entries - 1);
    return change.finish();
}

} // namespace orvella
