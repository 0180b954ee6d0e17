#include "album/AlbumMatPage.h"

#include "album/AlbumSidePlacing.h"

#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

#include <memory>
#include <vector>

namespace orvella {

namespace {

// An OK/Cancel warning over the album builder; true only for OK.
bool confirmStructureChange(const QString &title, const QString &text)
{
    AlbumViews *views = AlbumViews::get();
    const IoResult<UserDialogs::Answer> answer
        = Question(views ? views->getDialogParent() : nullptr, title, text)
              .kind(UserDialogs::WARNING_MESSAGE)
              .options(UserDialogs::OK_CANCEL_OPTION)
              .ask();
    return answer.ok() && answer.value().option == 0;
}

const QString &panoramaSplitText()
{
    static const QString text = QStringLiteral("<html><p>PLEASE NOTE: This operation will cause a panorama "
                                               "to appear on separate pages.</p><p> Choose "
                                               "OK to continue the operation, or Cancel to leave the seleted "
                                               "mat in its current location.</p></html>");
    return text;
}

} // namespace

void AlbumMatPage::insertMat()
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!strip)
        return;
    if (strip->isAlbumAtPageMax()
        && !confirmStructureChange(
            QStringLiteral("Recommended capacity reached"),
            QStringLiteral("<html><p>PLEASE NOTE: This album has reached the maximum number of pages</p><p>"
                           "recommended by the album company. We allow you to continue adding</p><p>pages, "
                           "but it is up to y to make sure you can fit the additional</p><p>pages into the "
                           "physical album.</p></html>")))
        return;
    if (strip->causesPanOffset(*this)
        && !confirmStructureChange(QStringLiteral("Insert Mat Operation"), panoramaSplitText()))
        return;
    strip->insertMat(*this);
}

void AlbumMatPage::removeMat()
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!strip)
        return;
    // A panorama leaves with both its sides, which keeps every later spread as it is.
    const auto *half = dynamic_cast<const AlbumMatPagePanorama *>(this);
    if (!half && strip->causesPanOffset(*this)
        && !confirmStructureChange(QStringLiteral("Remove Mat Operation"), panoramaSplitText()))
        return;
    // The images leave once the side has: a page file that cannot be deleted keeps the side in
    // the album, and with it its images and their prints. A panorama's halves are held until
    // then, since the first half takes the images out of both.
    const AlbumMat *opposite = half ? half->getOppositePage() : nullptr;
    std::vector<std::shared_ptr<AlbumMat>> held;
    for (const AlbumMat *page : {static_cast<const AlbumMat *>(this), opposite}) {
        const int index = page ? strip->getPagePosition(page) : -1;
        if (index >= 0)
            held.push_back(strip->getAlbumPage(index));
    }
    strip->removeMat(*this);
    if (strip->getPagePosition(this) < 0)
        removeAllImages(false);
}

} // namespace orvella
