#pragma once

#include "base/IoResult.h"

#include <QString>

#include <map>
#include <optional>

namespace orvella {

// Makes a change of an album's page structure (sides inserted, removed, moved, panoramas made or
// undone) whole or not at all, whatever instant the program is killed. The change's page files
// are first written as staged pages in the album folder's NewPages folder, under their final
// names. Once all of them are, one small record, NewPages/Switch holding the new number of page
// files, is written in one step: from then on the change counts as made. The staged pages then
// replace the page files, the page files above the new number go, and the record and the folder
// are removed. An opening that finds the record finishes those steps; one that finds staged pages
// without it drops them, and the album is as it was before the change. Whenever no change is
// under way the album's pages are "1.ap", "2.ap" and on, as every reader expects.
//
// Static and stateless. The album's writer (the GUI thread of the open album) changes the files;
// switchedPages only reads and may run on any thread.
class AlbumPageJournal
{
public:
    AlbumPageJournal() = delete;

    // How commit ended: switched tells whether the album's files now hold the change (read
    // through switchedPages); status is a failure when they do not, or when a switched change
    // could not put every file in place yet (its record stays, for the next opening to finish).
    struct Commit
    {
        bool switched = false;
        IoStatus status = IoStatus::success();
    };

    // The number of a page file's name: decimal digits before the first ".", a name ending in
    // ".ap" in any case, and at least 1. None for every other name.
    static std::optional<int> pageNumber(const QString &fileName);

    // Opens a change: a switched one that was not finished is finished first and what an
    // unswitched one staged is dropped. A failure (a file where the folder of staged pages
    // belongs, a folder that cannot be written) leaves the album's files as they are.
    static IoStatus begin(const QString &albumFolder);
    // Where page n of the open change is written until the change switches in.
    static QString stagedPageFile(const QString &albumFolder, int number);
    // Whether the open change has written any staged page.
    static bool hasStagedPages(const QString &albumFolder);
    // Switches the staged pages in as pages 1 to pageCount; every page file above it goes.
    static Commit commit(const QString &albumFolder, int pageCount);
    // Drops what the open change staged; the album's files stay as they were.
    static void discard(const QString &albumFolder);

    // What an opening does first: finishes a switched change, drops an unswitched one. A failure
    // when a switched change could not be finished: its record stays.
    static IoStatus recover(const QString &albumFolder);
    // The album's page files by number (paths) as the last switched change left them, read
    // without changing anything: the listed page files, with a switched but unfinished change's
    // staged pages in place of theirs and the numbers above its count left out.
    static std::map<int, QString> switchedPages(const QString &albumFolder, std::map<int, QString> listed);
};

} // namespace orvella
