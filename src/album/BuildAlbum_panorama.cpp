#include "album/BuildAlbum.h"

#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumViews.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "image/ImageData.h"

// Turning two sides of a spread into a panorama and back.

namespace orvella {

namespace {

const QString &coverInterferenceText()
{
    static const QString text = QStringLiteral(
        "<html><p>A panorama page could not be inserted because this album does not allow images <p>on the "
        "inside of the cover. Please insert the panorama in a different location.");
    return text;
}

} // namespace

void BuildAlbum::addPanorama(AlbumMatPage &side,
                             const QString &matId,
                             const AlbumMatLayout &matLayout,
                             const std::shared_ptr<ImageData> &image)
{
    changeCursor(3);
    if (getPagePosition(&side) == 1) {
        AlbumViews *views = AlbumViews::get();
        UiUtils::showMessageAndWait(views ? views->getDialogParent() : nullptr,
                                    coverInterferenceText(),
                                    QStringLiteral("Cover Interference"),
                                    UserDialogs::WARNING_MESSAGE);
        changeCursor(0);
        return;
    }
    // The images move into the panorama: a change that fails to be saved keeps the panorama in
    // the open album, and only the files keep the sides as they were.
    AlbumPageChanges::Change change(m_changes, false);
    if (!change.isOpen()) {
        changeCursor(0);
        return;
    }
    AlbumPlacing::ImageList images;
    for (const auto &[location, placed] : side.getImageTable())
        if (placed)
            images.append(placed);
    const auto [left, right] = getEmptyPanoPage(side);
    const int index = left ? getPagePosition(left.get()) : -1;
    if (index < 1 || !right) {
        changeCursor(0);
        return;
    }
    const QSize thumb = display().getThumbnailSize();
    const QSize offset = OFFSET_DIMENSION;
    // The second half sits one whole panel to the left of the first, as when the album is read
    // again: with an odd panel width two halved offsets would leave a pixel's seam at the fold.
    const QSize firstOffset(thumb.width() / 2 + offset.width(), offset.height());
    auto first = std::make_shared<AlbumMatPagePanorama>(
        this, matLayout, matId, thumb, firstOffset, m_albumSize, m_matColor, 1);
    auto second
        = std::make_shared<AlbumMatPagePanorama>(this,
                                                 matLayout,
                                                 matId,
                                                 thumb,
                                                 QSize(firstOffset.width() - thumb.width(), offset.height()),
                                                 m_albumSize,
                                                 m_matColor,
                                                 2);
    first->setOppositePage(second.get());
    second->setOppositePage(first.get());
    first->setDefaultMats(getDefaultMats());
    second->setDefaultMats(getDefaultMats());
    // The halves take their places before the images go in, so that a question on the way finds
    // them in the album and every save lands in their own page files.
    m_pages.replace(index, first);
    m_pages.replace(index + 1, second);
    if (image)
        images.append(image);
    if (!images.isEmpty()) {
        AlbumPlacing::ReplaceValues values;
        values.toPlace = images;
        first->replaceMatImages(values);
    }
    resetPreferredSize(static_cast<int>(getMatList().size()));
    redrawAllMats();
    saveAllPages();
    change.finish();
    display().repaintPage(*first);
    display().showInDesigner(getAlbumPage(index), true);
    changeCursor(0);
}

std::pair<std::shared_ptr<AlbumMatPage>, std::shared_ptr<AlbumMatPage>>
BuildAlbum::getEmptyPanoPage(AlbumMatPage &side)
{
    const int i = getPagePosition(&side);
    if (i < 1)
        return {};
    // The last side at an even index has no right partner yet: a blank one is appended.
    if (i % 2 == 0 && i + 1 >= static_cast<int>(getMatList().size()))
        addMatNoChecks(i + 1, nullptr);
    const Pages pages = getMatList();
    auto self = std::dynamic_pointer_cast<AlbumMatPage>(pages.value(i));
    auto partner = std::dynamic_pointer_cast<AlbumMatPage>(pages.value(i % 2 == 0 ? i + 1 : i - 1));
    if (!self)
        return {};
    if (partner && !partner->hasOpenings() && !dynamic_cast<AlbumMatPagePanorama *>(partner.get())) {
        self->clearMatLayout();
        deleteAlbumPageFile(*self);
        deleteAlbumPageFile(*partner);
        if (i % 2 == 0)
            return {self, partner};
        return {partner, self};
    }
    addMatNoChecks(i + 1, nullptr);
    addMatNoChecks(i + 2, nullptr);
    const Pages grown = getMatList();
    auto first = std::dynamic_pointer_cast<AlbumMatPage>(grown.value(i + 1));
    auto second = std::dynamic_pointer_cast<AlbumMatPage>(grown.value(i + 2));
    self->clearMatLayout();
    if (i % 2 == 0) {
        deleteAlbumPageFile(*self);
        return {self, first};
    }
    deleteAlbumPageFile(*first);
    return {first, second};
}

void BuildAlbum::removePanorama(AlbumMatPagePanorama &side,
                                const QString &layoutId,
                                const std::shared_ptr<ImageData> &image)
{
    changeCursor(3);
    const bool secondActedOn = side.getSideNumber() == 2;
    AlbumMatPagePanorama *first = secondActedOn ? side.getOppositePage() : &side;
    AlbumMatPagePanorama *second = first ? first->getOppositePage() : nullptr;
    const int i = first ? getPagePosition(first) : -1;
    if (i < 1 || !second || getPagePosition(second) != i + 1) {
        changeCursor(0);
        return;
    }
    AlbumPageChanges::Change change(m_changes, false);
    if (!change.isOpen()) {
        changeCursor(0);
        return;
    }
    AlbumPlacing::ImageList images;
    for (const auto &[location, placed] : first->getImageTable())
        if (placed)
            images.append(placed);
    // Each removal takes its print out of the order once.
    first->removeAllImages(false);
    // The halves stay alive until the blank sides have taken their places.
    const Pages before = getMatList();
    std::shared_ptr<AlbumMatPage> b = createAlbumMat();
    std::shared_ptr<AlbumMatPage> a = createAlbumMat();
    b->setDefaultMats(getDefaultMats());
    a->setDefaultMats(getDefaultMats());
    m_pages.replace(i, b);
    m_pages.replace(i + 1, a);
    // Both are laid out empty; the images go into the one that was acted on, each booked once.
    const AlbumMatLayout layout = getMatLayout(layoutId);
    b->resetMatLayout(layout, layoutId);
    a->resetMatLayout(layout, layoutId);
    if (image)
        images.append(image);
    if (!images.isEmpty()) {
        AlbumPlacing::ReplaceValues values;
        values.toPlace = images;
        (secondActedOn ? a : b)->replaceMatImages(values);
    }
    saveAllPages();
    change.finish();
    resetPreferredSize(static_cast<int>(getMatList().size()));
    redrawAllMats();
    display().showInDesigner(getAlbumPage(i), true);
    changeCursor(0);
}

} // namespace orvella
