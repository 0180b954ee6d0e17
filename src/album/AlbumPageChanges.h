#pragma once

#include "base/IoResult.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace orvella {

class AlbumMat;
class AlbumPageList;
class BuildAlbum;

// The changes of an album's page structure (BuildAlbum's inserts, moves, removals and panoramas),
// each made whole or not at all in the album's files (AlbumPageJournal): while one is open every
// side's page file is written as a staged page, and its end writes every side once more and
// switches them all in, so a kill at any instant leaves the files as they were before the change
// or after it. A change opened inside another joins it. A strip without a window writes nothing
// and so stages nothing. GUI thread.
class AlbumPageChanges
{
public:
    // One change, open while it lives.
    class Change
    {
    public:
        // With restoreOnFailure the page list is put back as it was when the files cannot take
        // the change; otherwise the strip keeps it (the sides' images have moved) and only the
        // files stay as they were.
        Change(AlbumPageChanges &changes, bool restoreOnFailure);
        // Ends the change when finish was not called.
        ~Change();
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;
        // False when the files could not begin the change (told): nothing may change then.
        bool isOpen() const { return m_open; }
        // True when the album's files now hold the change, or it changed nothing; a failure is
        // told to the person.
        bool finish();

    private:
        AlbumPageChanges &m_changes;
        bool m_open = false;
        bool m_finished = false;
    };

    // The album's page list, which a failed change may put back.
    AlbumPageChanges(BuildAlbum &album, AlbumPageList &pages);

    // True while an open change writes staged page files.
    bool isStaging() const { return m_change && m_change->staging; }
    // Every side writes its page file; while a change is open, once, when it ends.
    void saveAllPages();
    // Writes every side under its index after the album was read with gaps in its numbering, and
    // removes the page files above the last.
    void closeNumberingGaps(const std::map<int, QString> &files);

private:
    // The state of the open change, outermost first.
    struct OpenChange
    {
        int depth = 0;
        bool staging = false; // its page files are staged in the album folder
        bool restoreOnFailure = true;
        bool saveAll = false; // saveAllPages was asked while it was open
        QList<std::shared_ptr<AlbumMat>> pagesBefore;
        int pageCountBefore = 0;
    };

    bool begin(bool restoreOnFailure);
    bool end();
    // Every side writes its page file now; the first failure.
    IoStatus writeAllPages();

    BuildAlbum &m_album;
    AlbumPageList &m_pages;
    std::optional<OpenChange> m_change;
};

} // namespace orvella
