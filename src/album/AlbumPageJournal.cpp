/*
 * Carries a page change through three stages held only on disk: staged pages in a folder, a record
 * that marks the change as made, then the moves into the album folder. Nothing is kept in memory,
 * so each method reads the current stage from which of these files exist. A change runs from begin
 * through writes to stagedPageFile and ends in commit or discard. Both commit and recover finish
 * through the same repeatable steps, while switchedPages gives readers the finished view without
 * taking them.
 */
#include "album/AlbumPageJournal.h"

#include "base/FileUtils.h"
#include "base/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvella {

namespace {

QString stagingFolder(const QString &albumFolder)
{
    return albumFolder + QStringLiteral("/NewPages");
}

QString switchRecord(const QString &albumFolder)
{
    return stagingFolder(albumFolder) + QStringLiteral("/Switch");
}

QString pageFileName(int number)
{
    return QString::number(number) + QStringLiteral(".ap");
}

// The folder of staged pages when it is one (never a link followed out of the album folder).
bool hasStagingFolder(const QString &albumFolder)
{
    const QFileInfo folder(stagingFolder(albumFolder));
    return folder.isDir() && !folder.isSymLink();
}

// The page count the switch record names; none without a record or when it does not read.
std::optional<int> switchedCount(const QString &albumFolder)
{
    const IoResult<QByteArray> record = FileUtils::readFileBytes(switchRecord(albumFolder));
    if (!record)
        return std::nullopt;
    const std::optional<int> count
        = NumberText::toInt(QString::fromLatin1(record.value()), NumberText::Whole::DigitsOnly);
    // Zero is a valid count and leaves the album without page files.
    return count && *count >= 0 ? count : std::nullopt;
}

// The steps after the switch; each can be taken again after a kill. The record goes last, once
// every page is in place.
IoStatus finishSwitch(const QString &albumFolder, int count)
{
    IoStatus status = IoStatus::success();
    const QDir staging(stagingFolder(albumFolder));
    // A repeated run finds only the pages not yet moved. The record is passed over because its
    // name has no ".ap" ending, and "2.x.ap" is too, since its number is 2 but its name is not
    // "2.ap".
    for (const QString &name : staging.entryList(QDir::Files)) {
        const std::optional<int> number = AlbumPageJournal::pageNumber(name);
        if (!number || *number > count || name != pageFileName(*number))
            continue;
        const IoStatus moved
            = FileUtils::replaceFile(staging.filePath(name), albumFolder + QLatin1Char('/') + name);
        // The first failure is kept for the caller and the loop goes on, so one stuck page does
        // not hold back the others.
        if (!moved && status)
            status = moved;
    }
    // Left over: the page files above the count, and another spelling of a number ("2.AP" beside
    // "2.ap"), which a reader could take for the page.
    const QDir album(albumFolder);
    for (const QString &name : album.entryList(QDir::Files | QDir::System)) {
        const std::optional<int> number = AlbumPageJournal::pageNumber(name);
        if (!number)
            continue;
        // With a count of 3, "4.ap" goes and "3.ap" stays. A page that was not staged keeps its
        // old file, so a change need only stage the pages it alters.
        const bool current
            = *number <= count && (name == pageFileName(*number) || !album.exists(pageFileName(*number)));
        if (!current && !FileUtils::deleteFile(album.filePath(name)) && status)
            status = IoStatus::failure(album.filePath(name), QStringLiteral("could not be deleted"));
    }
    // The record must outlive a failure here: without it recover would drop the staged pages that
    // have not been moved yet.
    if (!status)
        return status;
    if (!QFile::remove(switchRecord(albumFolder)))
        return IoStatus::failure(switchRecord(albumFolder), QStringLiteral("could not be deleted"));
    // A kill before this leaves a folder without a record, which recover deletes; by then its
    // pages are all in the album folder, so nothing is lost.
    FileUtils::deleteDir(stagingFolder(albumFolder));
    return IoStatus::success();
}

} // namespace

std::optional<int> AlbumPageJournal::pageNumber(const QString &fileName)
{
    if (!fileName.endsWith(QLatin1String(".ap"), Qt::CaseInsensitive))
        return std::nullopt;
    // The digits end at the first dot: "12.ap" gives 12, "1.2.ap" gives 1 and "0.ap" gives none.
    const std::optional<int> number
        = NumberText::toInt(fileName.section(QLatin1Char('.'), 0, 0), NumberText::Whole::DigitsOnly);
    return number && *number >= 1 ? number : std::nullopt;
}

IoStatus AlbumPageJournal::begin(const QString &albumFolder)
{
    if (const IoStatus recovered = recover(albumFolder); !recovered)
        return recovered;
    const QString staging = stagingFolder(albumFolder);
    if (!QDir().mkpath(staging) || !hasStagingFolder(albumFolder))
        return IoStatus::failure(staging, QStringLiteral("the folder could not be made"));
    return IoStatus::success();
}

QString AlbumPageJournal::stagedPageFile(const QString &albumFolder, int number)
{
    return stagingFolder(albumFolder) + QLatin1Char('/') + pageFileName(number);
}

bool AlbumPageJournal::hasStagedPages(const QString &albumFolder)
{
    return hasStagingFolder(albumFolder) && !QDir(stagingFolder(albumFolder)).isEmpty(QDir::Files);
}

AlbumPageJournal::Commit AlbumPageJournal::commit(const QString &albumFolder, int pageCount)
{
    Commit result;
    result.status = FileUtils::writeFile(switchRecord(albumFolder), QByteArray::number(pageCount) + '\n');
    if (!result.status) {
        discard(albumFolder);
        return result;
    }
    // Set before the moves, because once the record exists the change can only go forward, even if
    // finishSwitch fails.
    result.switched = true;
    result.status = finishSwitch(albumFolder, pageCount);
    return result;
}

void AlbumPageJournal::discard(const QString &albumFolder)
{
    // The record would go with the folder, so this belongs before the switch, not after a commit
    // that reported switched.
    if (hasStagingFolder(albumFolder))
        FileUtils::deleteDir(stagingFolder(albumFolder));
}

IoStatus AlbumPageJournal::recover(const QString &albumFolder)
{
    const QFileInfo staging(stagingFolder(albumFolder));
    // A link whose target is gone does not count as existing, so it is asked for separately and
    // ends in the failure below.
    if (!staging.exists() && !staging.isSymLink())
        return IoStatus::success();
    if (!hasStagingFolder(albumFolder))
        return IoStatus::failure(staging.filePath(), QStringLiteral("not a folder"));
    if (!QFileInfo::exists(switchRecord(albumFolder))) {
        if (FileUtils::deleteDir(staging.filePath()))
            return IoStatus::success();
        return IoStatus::failure(staging.filePath(), QStringLiteral("could not be deleted"));
    }
    const std::optional<int> count = switchedCount(albumFolder);
    // An unreadable record neither finishes nor drops the change: the staged pages may be the sole
    // copy of a change already made.
    if (!count)
        return IoStatus::failure(switchRecord(albumFolder), QStringLiteral("no page count"));
    return finishSwitch(albumFolder, *count);
}

std::map<int, QString> AlbumPageJournal::switchedPages(const QString &albumFolder,
                                                       std::map<int, QString> listed)
{
    if (!hasStagingFolder(albumFolder) || !QFileInfo::exists(switchRecord(albumFolder)))
        return listed;
    const std::optional<int> count = switchedCount(albumFolder);
    if (!count)
        return listed;
    // With a count of 3 and pages 1 to 5 listed, 4 and 5 are taken out.
    listed.erase(listed.upper_bound(*count), listed.end());
    for (int number = 1; number <= *count; ++number) {
        const QString staged = stagedPageFile(albumFolder, number);
        // A page that was already moved is no longer staged, so its listed path stands.
        if (QFileInfo(staged).isFile())
            listed[number] = staged;
    }
    return listed;
}

} // namespace orvella
