/*
 * Carries one album design or image group to the storefront, from creating or clearing the online
 * album to the closing list of sent names. run resets the state and reports the outcome; upload
 * settles the album id and hands over to uploadAlbumImages or uploadGroupImages. Both call
 * beginSending first, because it fills the m_address that send reads, then pass their items
 * through withRetries and close with finishSending. An item's returned failure means another try,
 * while a text in m_ended stops the run. m_cancelled is how cancel reaches the run's thread.
 */
#include "storefront/HostedAlbumUpload.h"

#include "album/AlbumFiling.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatLayout.h"
#include "album/BuildAlbum.h"
#include "album/GenerateAlbumThumbnails.h"
#include "base/Console.h"
#include "base/WaitClock.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "storefront/WebAlbumUtils.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

const QColor kHostedCoverBackground(46, 52, 64);
const QColor kHostedCoverText(236, 226, 198);

QString hostedUploadedText(int done, int count)
{
    return QStringLiteral("Uploaded ") + QString::number(done) + QStringLiteral(" of ")
           + QString::number(count);
}

// A square cover page titled "Cover" in the cover colours.
QImage hostedCoverImage(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(kHostedCoverBackground);
    // The last argument grows with the side, so the large and small covers keep the same
    // proportions: a side of 430 gives int(51.6) = 51.
    AlbumMatCover cover(QString(),
                        AlbumMatLayout(),
                        QSize(side, side),
                        QSize(side, side),
                        kHostedCoverBackground,
                        kHostedCoverText,
                        int(side * 0.12));
    QPainter painter(&image);
    cover.paintMat(painter);
    return image;
}

} // namespace

HostedAlbumUpload::HostedAlbumUpload(HostedAlbumRequests &requests,
                                     Display &display,
                                     const QString &passwordHash,
                                     int smallSize)
    : m_requests(requests)
    , m_display(display)
    , m_passwordHash(passwordHash.isNull() ? QString("") : passwordHash)
    , m_smallSize(smallSize)
    , m_ownClock(std::make_unique<WaitClock>())
{
    // m_ownClock lives as long as this object, so m_clock stays valid until setClock points it
    // elsewhere.
    m_clock = m_ownClock.get();
}

// Defined here because the header only forward-declares WaitClock, and unique_ptr needs the
// complete type to delete it.
HostedAlbumUpload::~HostedAlbumUpload() = default;

void HostedAlbumUpload::cancel()
{
    // The flag is set before the wake. In the other order a run pausing in withRetries could wake,
    // still read false and go on sleeping.
    m_cancelled = true;
    m_clock->wake();
}

std::unique_ptr<BuildAlbum> HostedAlbumUpload::openAlbum(const QString &albumFolder)
{
    const QString recordFile = AlbumFiling::getAlbumRecordFile(albumFolder);
    if (!QFileInfo::exists(recordFile))
        return nullptr;
    auto album = std::make_unique<BuildAlbum>(AlbumFiling::loadAlbumPrefs(recordFile), albumFolder, false);
    // The folder is tested through the album's own page list, so the album has to be built first
    // and is discarded if the test fails.
    if (album->pageList().folder().isFolderMissing())
        return nullptr;
    return album;
}

// If "pano_s1" is already used, "pano" gets "pano_s2" and "pano_s3". The names are reserved at
// once, so a later panorama cannot take them; splitAndUpload gives them back when a send fails.
QStringList HostedAlbumUpload::getSplitPageName(const QString &imageName, QStringList &usedNames)
{
    QStringList names;
    for (int k = 1; names.size() < 2; ++k) {
        const QString name = imageName + QStringLiteral("_s") + QString::number(k);
        if (usedNames.contains(name))
            continue;
        usedNames.append(name);
        names.append(name);
    }
    return names;
}

std::pair<QImage, QImage> HostedAlbumUpload::splitHalves(const QImage &image)
{
    // Rounding up gives the odd column to the left half: a width of 101 splits into 51 and 50, a
    // width of 100 into 50 and 50.
    const int left = (image.width() + 1) / 2;
    return {image.copy(0, 0, left, image.height()),
            image.copy(left, 0, image.width() - left, image.height())};
}

void HostedAlbumUpload::run(const Job &job)
{
    // Clears what an earlier run left behind, a cancel included, so a cancel counts only once the
    // run has passed this point.
    m_cancelled = false;
    m_ended = QString();
    m_endedQuietly = false;
    m_display.showUploadStarted();
    const IoStatus outcome = upload(job);
    if (!outcome) {
        Console::log(QStringLiteral("The hosted album upload ended: ") + outcome.errorMessage());
        // A cancelled run shows neither an error nor a success; its failure is still logged above.
        if (!m_cancelled)
            m_display.showConnectionError(outcome.errorMessage());
        return;
    }
    if (!m_cancelled && !m_endedQuietly)
        m_display.showUploadSuccess();
}

IoStatus HostedAlbumUpload::upload(const Job &job)
{
    QString albumId;
    // An empty folder marks a group in a first upload; for a re-upload the design's type decides
    // instead.
    bool group = job.albumFolder.isEmpty();
    if (job.reupload) {
        const IoResult<std::optional<AlbumReview>> record = m_requests.getAlbumReview(job.name, job.type);
        if (!record)
            return record.status();
        if (!record.value())
            return IoStatus::failure(QStringLiteral("The hosted design ") + job.name
                                     + QStringLiteral(" is no longer online."));
        albumId = record.value()->getRemoteAlbumID();
        group = job.type == QLatin1String(HostedAlbumRequests::LIGHT_TABLE_GROUP);
        const IoResult<bool> removed = m_requests.removeOnlinePages(albumId);
        if (!removed)
            return removed.status();
        // A refusal returns success with m_endedQuietly set, so that run shows neither message and
        // no new pages are mixed with the old ones.
        if (!removed.value()) {
            Console::log(QStringLiteral("The review service kept the pages of album ") + albumId);
            m_endedQuietly = true;
            return IoStatus::success();
        }
    } else {
        const IoResult<QString> created = m_requests.getCreateAlbum();
        if (!created)
            return created.status();
        // Also catches the null name that getCreateAlbum returns when its candidates or the
        // creation were refused.
        if (created.value().isEmpty())
            return IoStatus::failure(QStringLiteral("The online album could not be created."));
        albumId = created.value();
        const QString type = group ? QString::fromLatin1(HostedAlbumRequests::LIGHT_TABLE_GROUP)
                                   : QString::fromLatin1(HostedAlbumRequests::MATTED_ALBUM);
        // The record is made before any page is sent, so a run that breaks off later still leaves
        // the remote id behind. A failed save is only logged, because the online album exists by
        // now and can still be filled.
        if (!m_requests.addAlbumToPreferences(job.name, albumId, type))
            Console::log(QStringLiteral("The hosted design's record could not be saved: ") + job.name);
    }
    // A failure here ends the run at once: only the pages and images go through withRetries.
    const IoStatus settings = m_requests.updateAlbumTitlePassword(
        albumId,
        group ? QString::fromLatin1(HostedAlbumRequests::LIGHT_TABLE_GROUP)
              : QString::fromLatin1(HostedAlbumRequests::MATTED_ALBUM),
        job.settings);
    if (!settings)
        return settings;
    return group ? uploadGroupImages(albumId, job) : uploadAlbumImages(job.albumFolder, albumId);
}

IoStatus HostedAlbumUpload::beginSending(int count, const QString &albumId)
{
    m_display.showProgress(count);
    const IoResult<QString> address
        = WebAlbumUtils::getUploadURL(albumId, m_requests.accountId(), m_passwordHash);
    if (!address) {
        // Closed here because the callers return straight away on this failure and do not reach
        // finishSending.
        m_display.closeProgress();
        return address.status();
    }
    m_address = address.value();
    return IoStatus::success();
}

IoStatus HostedAlbumUpload::finishSending(const QString &albumId, const QStringList &uploaded)
{
    m_display.closeProgress();
    // A null m_ended means that no item ended the run. It is tested before the cancel flag, so an
    // unreadable page is still reported to run, and logged there, when a cancel came as well. The
    // list of names goes out only if neither happened.
    if (!m_ended.isNull())
        return IoStatus::failure(m_ended);
    if (m_cancelled)
        return IoStatus::success();
    return WebAlbumUtils::updateReviewAlbumDatFile(albumId, uploaded).status();
}

IoStatus HostedAlbumUpload::send(const QString &name,
                                 const QImage &image,
                                 const char *sizeType,
                                 const QString &albumId)
{
    // The number in the result is dropped, so only a failure of the call itself leads to another
    // try.
    const IoResult<int> sent = WebAlbumUtils::uploadImage(
        name, image, QString::fromLatin1(sizeType), albumId, m_requests.accountId(), m_address);
    return sent.status();
}

bool HostedAlbumUpload::withRetries(const std::function<IoStatus()> &item)
{
    int pause = FIRST_PAUSE_MS;
    while (true) {
        const IoStatus sent = item();
        // Tested before the status, because an item that cannot be drawn or read sets m_ended and
        // returns success. In the other order it would count as sent.
        if (!m_ended.isNull())
            return false;
        // An item that went counts even if a cancel came meanwhile; the callers' loops test the
        // flag before the next one.
        if (sent)
            return true;
        Console::log(QStringLiteral("A hosted page was not sent, it goes again: ") + sent.errorMessage());
        m_display.setProgressText(QString::fromLatin1(RETRY_TEXT));
        // The condition lets the wake from cancel end the pause early instead of after up to 30
        // seconds.
        m_clock->sleep(pause, [this] { return m_cancelled.load(); });
        if (m_cancelled)
            return false;
        // The pauses run 1000, 2000, 4000, 8000 and 16000 ms; the next would be 32000 and is held
        // at 30000 from then on.
        pause = std::min(pause * 2, LONGEST_PAUSE_MS);
    }
}

IoStatus HostedAlbumUpload::uploadAlbumImages(const QString &albumFolder, const QString &albumId)
{
    const std::unique_ptr<BuildAlbum> album = openAlbum(albumFolder);
    if (!album)
        return IoStatus::failure(albumFolder, QStringLiteral("the album could not be opened"));
    // Both renderers are built on the same album, which is declared before them and so is
    // destroyed after them. That also lets one index pick the same page in either size.
    const GenerateAlbumThumbnails small(m_smallSize, *album, false, false);
    const GenerateAlbumThumbnails large(LARGE_SIZE, *album, false, false);
    const int count = int(large.getPageList().size());

    if (const IoStatus begun = beginSending(count, albumId); !begun)
        return begun;

    QStringList uploaded;
    for (int index = 0; index < count && !m_cancelled; ++index) {
        const QString name = QStringLiteral("mat") + QString::number(index) + QStringLiteral(".jpg");
        // Each try draws the page again, so no page image is held during the pause. If only the
        // small image failed, the large one is sent again too.
        const bool sent = withRetries([&]() -> IoStatus {
            // Both images go once their uploads are done, whether or not they went.
            QImage largePage = large.generateImage(index);
            QImage smallPage = small.generateImage(index);
            // The assignment yields the new count, which is 2 here because pages go one at a time.
            // Only the run's thread writes the two counters; they are atomic so that
            // peakPageImages can be read from another thread.
            const int alive = m_pagesAlive += 2;
            m_peakPages = std::max(m_peakPages.load(), alive);
            IoStatus status = IoStatus::success();
            if (largePage.isNull() || smallPage.isNull()) {
                m_ended = QStringLiteral("The page ") + QString::number(index + 1)
                          + QStringLiteral(" of the album could not be drawn.");
            } else {
                status = send(name, largePage, LOW_RES, albumId);
                if (status)
                    status = send(name, smallPage, THUMB, albumId);
            }
            // The images are let go before the count falls, so the count does not drop while this
            // step still holds them.
            largePage = QImage();
            smallPage = QImage();
            m_pagesAlive -= 2;
            return status;
        });
        if (!sent)
            break;
        // Listed only after both sizes went, so the closing list names no half-sent page.
        uploaded.append(name);
        m_display.setProgress(index + 1, hostedUploadedText(index + 1, count));
    }
    return finishSending(albumId, uploaded);
}

IoStatus HostedAlbumUpload::splitAndUpload(const ImageData &image,
                                           QStringList &usedNames,
                                           const QString &albumId,
                                           QStringList &uploaded)
{
    // The cast is needed because getLowResImage cannot be called on a const ImageData; the
    // caller's object is not const.
    const QImage source = const_cast<ImageData &>(image).getLowResImage(false);
    if (source.isNull()) {
        m_ended = IoStatus::describe(image.getID(), QStringLiteral("the image's proxy could not be read"));
        return IoStatus::success();
    }
    const auto [leftSource, rightSource] = splitHalves(source);
    // The factor is measured on a half, not on the whole picture: a 1000 x 600 source gives halves
    // of 500 x 600, and 430 / 600 brings them to about 358 x 430. The left half is at least as
    // wide as the right, so one factor fits both.
    const double factor = double(LARGE_SIZE) / double(std::max(leftSource.width(), leftSource.height()));
    const QImage left = ImageUtils::scaleImage(leftSource, factor);
    const QImage right = ImageUtils::scaleImage(rightSource, factor);
    const double thumbFactor = double(m_smallSize) / double(std::max(left.width(), left.height()));
    const QImage smallLeft = ImageUtils::scaleImage(left, thumbFactor);
    const QImage smallRight = ImageUtils::scaleImage(right, thumbFactor);
    const QStringList names = getSplitPageName(image.getID(), usedNames);
    // A failure in any of the four uploads makes the next try send all four again.
    for (const auto &[name, picture, size] : {std::tuple{names.at(0), left, LOW_RES},
                                              std::tuple{names.at(1), right, LOW_RES},
                                              std::tuple{names.at(0), smallLeft, THUMB},
                                              std::tuple{names.at(1), smallRight, THUMB}}) {
        const IoStatus sent = send(name, picture, size, albumId);
        if (!sent) {
            // The next try takes the names afresh.
            usedNames.removeAll(names.at(0));
            usedNames.removeAll(names.at(1));
            return sent;
        }
    }
    // The names are listed only once all four images went, so repeated tries cannot list them
    // twice.
    uploaded.append(names);
    return IoStatus::success();
}

QList<std::shared_ptr<ImageData>> HostedAlbumUpload::groupImages(const ImageProject &project,
                                                                 const QString &groupName)
{
    QList<std::shared_ptr<ImageData>> images;
    const ImageGroup *group = project.getGroupObjectByName(groupName);
    if (!group)
        return images;
    for (const QString &name : group->getImageList()) {
        // Names without an image in the project are left out, so the list can be shorter than the
        // group, and positions in it may differ from those in the group.
        if (std::shared_ptr<ImageData> image = project.getImageData(name))
            images.append(image);
    }
    return images;
}

IoStatus HostedAlbumUpload::uploadGroupImages(const QString &albumId, const Job &job)
{
    const QList<std::shared_ptr<ImageData>> &images = job.images;
    QList<int> panoramas;
    QStringList usedNames;
    // The choice is made before beginSending, so no progress window is open and no upload address
    // has been asked for while the person decides. Reserving the ids keeps a half from taking
    // another image's name: with "pano" and "pano_s1" in the group, the halves of "pano" become
    // "pano_s2" and "pano_s3".
    if (job.panoramas) {
        panoramas = m_display.choosePanoramas(images);
        for (const std::shared_ptr<ImageData> &image : images)
            usedNames.append(image->getID());
    }
    const int count = int(images.size());
    if (const IoStatus begun = beginSending(count, albumId); !begun)
        return begun;

    QStringList uploaded;
    // The cover is tried once, outside withRetries, and is not counted in the progress. A failure
    // leaves it off the closing list and the images still go.
    if (job.settings.addCover) {
        const QString cover = QString::fromLatin1(COVER_NAME);
        IoStatus sent = send(cover, hostedCoverImage(LARGE_SIZE), LOW_RES, albumId);
        if (sent)
            sent = send(cover, hostedCoverImage(m_smallSize), THUMB, albumId);
        if (sent)
            uploaded.append(cover);
        else
            Console::log(QStringLiteral("The hosted cover was left out: ") + sent.errorMessage());
    }
    for (int index = 0; index < count && !m_cancelled; ++index) {
        ImageData &image = *images.at(index);
        const bool sent = withRetries([&]() -> IoStatus {
            // The chosen positions are indexes into the same image list that choosePanoramas
            // received.
            if (panoramas.contains(index))
                return splitAndUpload(image, usedNames, albumId, uploaded);
            const QImage proxy = image.getLowResImage(false);
            const QImage thumb = image.getThumbImage(false);
            if (proxy.isNull() || thumb.isNull()) {
                m_ended = IoStatus::describe(image.getID(),
                                             QStringLiteral("the image's proxies could not be read"));
                return IoStatus::success();
            }
            // The longer side becomes 430: a proxy of 860 x 500 is scaled by 0.5 to 430 x 250. The
            // thumbnail below goes as stored, without scaling to m_smallSize.
            const IoStatus large = send(
                image.getID(),
                ImageUtils::scaleImage(proxy, double(LARGE_SIZE) / std::max(proxy.width(), proxy.height())),
                LOW_RES,
                albumId);
            if (!large)
                return large;
            const IoStatus small = send(image.getID(), thumb, THUMB, albumId);
            if (small)
                uploaded.append(image.getID());
            return small;
        });
        if (!sent)
            break;
        m_display.setProgress(index + 1, hostedUploadedText(index + 1, count));
    }
    // Also reached after a cancel or an unreadable image; finishSending closes the progress in
    // each case and then decides whether the names are sent.
    return finishSending(albumId, uploaded);
}

} // namespace orvella
