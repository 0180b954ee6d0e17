#pragma once

#include "base/IoResult.h"
#include "project/AlbumReview.h"

#include <QString>

#include <functional>
#include <optional>

namespace orvella {

class ProjectPreferences;

// The hosted designs of one project and the album-review service's requests about them: the
// active-record lookup, the creation of an online album under a fresh name, the record of a new
// design in ProjectPreferences.xml, the homepage check, the title, password and settings, the
// expiry of a deleted design, the extension of its life, the comments check and the removal of
// its online pages before a re-upload.
//
// Every request blocks its thread; an input/output failure comes back as the result's failure,
// a refusal as false or none. Threads: any thread, at the same time (the preferences take their
// own lock); the clock is set before the first request.
class HostedAlbumRequests
{
public:
    static constexpr char MATTED_ALBUM[] = "mattedalbum";
    static constexpr char LIGHT_TABLE_GROUP[] = "lighttablegroup";
    // The album-name reservation gives up after this many refused candidates.
    static constexpr int MAX_NAME_TRIES = 20;
    static constexpr qint64 WEEK_SECONDS = 604800;

    // Milliseconds since 1970.
    using Clock = std::function<qint64()>;

    // What step 2 of the set-up holds when the upload starts.
    struct Settings
    {
        QString title; // as typed
        QString password;
        bool allowComments = false;
        bool addCover = false;
    };

    // The preferences are the project's (not owned; they outlive this); without them no design is
    // recorded.
    HostedAlbumRequests(ProjectPreferences *preferences, const QString &accountId);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }
    const QString &accountId() const { return m_accountId; }

    // The first record of the name and type whose online album is active, asking the service once
    // for each record of that name and type; none when no record qualifies.
    IoResult<std::optional<AlbumReview>> getAlbumReview(const QString &localName, const QString &type) const;
    // A new online album under a name the service accepts; null when every candidate was refused
    // or the creation was.
    IoResult<QString> getCreateAlbum() const;
    // Adds the record and saves the preferences; false when the file could not be written.
    bool addAlbumToPreferences(const QString &localName, const QString &remoteAlbumId, const QString &type);
    // The storefront homepage's name; null when the account has none yet.
    IoResult<QString> getHomepageName() const;
    // The title as typed, the password or public access, and the album type, comments and cover
    // settings; a refusal does not stop the sequence.
    IoStatus updateAlbumTitlePassword(const QString &remoteAlbumId,
                                      const QString &type,
                                      const Settings &settings) const;
    // Expires the online album and ends it now; both requests are always sent. On success the
    // record leaves the preferences in memory.
    IoResult<bool> expireAlbum(const AlbumReview &record) const;
    // Moves the album's end on by position + 1 weeks; false when the end cannot be read as a whole
    // number (nothing is sent then) or the change is refused.
    IoResult<bool> extendAlbum(const QString &remoteAlbumId, int position) const;
    IoResult<bool> commentsExist(const QString &remoteAlbumId) const;
    IoResult<bool> removeOnlinePages(const QString &remoteAlbumId) const;

    // The end time a deletion sends: the milliseconds as a float, divided by 1000, less 1, in the
    // shortest text of that float ("1.7E9").
    static QString deactivateText(qint64 milliseconds);

private:
    ProjectPreferences *m_preferences; // not owned
    QString m_accountId;
    Clock m_clock;
};

} // namespace orvella
