/*
 * Turns the steps in a hosted album's life into WebAlbumUtils requests and keeps the matching
 * records in the project preferences. A failed request is passed up as a failure; a refusal comes
 * back as false, null or none, or is passed over by updateAlbumTitlePassword, so callers have two
 * outcomes to test. A new album goes through getCreateAlbum, addAlbumToPreferences and
 * updateAlbumTitlePassword in that order, and getAlbumReview later finds its remote id again. The
 * clock counts milliseconds, while the end time that extendAlbum reads and writes counts seconds.
 */
#include "storefront/HostedAlbumRequests.h"

#include "base/Console.h"
#include "base/FloatFormat.h"
#include "base/NumberText.h"
#include "base/settings/PhotographerAccount.h"
#include "project/ProjectPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <QDateTime>

#include <algorithm>
#include <limits>
#include <utility>

namespace orvella {

HostedAlbumRequests::HostedAlbumRequests(ProjectPreferences *preferences, const QString &accountId)
    : m_preferences(preferences)
    , m_accountId(accountId.isNull() ? QString("") : accountId)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

IoResult<std::optional<AlbumReview>> HostedAlbumRequests::getAlbumReview(const QString &localName,
                                                                         const QString &type) const
{
    if (!m_preferences)
        return std::optional<AlbumReview>();
    for (const AlbumReview &record : m_preferences->getAlbumReviews()) {
        if (record.getLocalAlbumName() != localName || record.getAlbumType() != type)
            continue;
        const IoResult<QString> status
            = WebAlbumUtils::getReviewAlbumVal(record.getRemoteAlbumID(), QStringLiteral("status"));
        // One failed status query ends the search, even if a later record would match, so that a
        // broken connection is not taken for "no active album".
        if (!status)
            return status.status();
        if (status.value() == QLatin1String("active"))
            return std::optional<AlbumReview>(record);
    }
    return std::optional<AlbumReview>();
}

IoResult<QString> HostedAlbumRequests::getCreateAlbum() const
{
    qint64 previous = 0;
    // If 5000 is refused while the clock still reads 5000, the next candidate is max(5000, 5001) =
    // 5001; if the clock has moved to 5200, it is 5200. No name is offered twice within one call.
    for (int attempt = 0; attempt < MAX_NAME_TRIES; ++attempt) {
        // Each candidate lies at least a millisecond after the one refused before it.
        const qint64 candidate = attempt == 0 ? now() : std::max(now(), previous + 1);
        previous = candidate;
        const QString name = QString::number(candidate);
        const IoResult<bool> free = WebAlbumUtils::isEventNameValid(name);
        if (!free)
            return free.status();
        if (!free.value())
            continue;
        // The first free name settles the matter: a creation that fails or is refused is not tried
        // again under another name.
        return WebAlbumUtils::createAlbum(m_accountId, name);
    }
    Console::log(QStringLiteral("The review service refused every album name offered"));
    return QString();
}

bool HostedAlbumRequests::addAlbumToPreferences(const QString &localName,
                                                const QString &remoteAlbumId,
                                                const QString &type)
{
    if (!m_preferences)
        return false;
    // Nothing here takes the record out again when the save fails; false speaks only of the file.
    m_preferences->addAlbumReview(localName, remoteAlbumId, type);
    return m_preferences->savePreferences();
}

IoResult<QString> HostedAlbumRequests::getHomepageName() const
{
    const IoResult<QStringList> reply = WebAlbumUtils::getStorefrontHomepageAddress(m_accountId);
    if (!reply)
        return reply.status();
    const QStringList &lines = reply.value();
    // The name is the second line of a reply that opens with ACCEPT. Testing the size first keeps
    // first() and at(1) inside the list.
    if (lines.size() >= 2 && lines.first() == QLatin1String(WebAlbumUtils::ACCEPT))
        return lines.at(1);
    return QString();
}

IoStatus HostedAlbumRequests::updateAlbumTitlePassword(const QString &remoteAlbumId,
                                                       const QString &type,
                                                       const Settings &settings) const
{
    // Keeping only the status drops the service's answer, so a refused value counts as sent and
    // the next step still runs.
    const auto value = [&](const char *key, const QString &text) {
        return WebAlbumUtils::updateReviewAlbum(remoteAlbumId, QString::fromLatin1(key), text).status();
    };
    const auto setting = [&](const char *key, const QString &text) {
        return WebAlbumUtils::updateReviewAlbumSettings(remoteAlbumId, QString::fromLatin1(key), text)
            .status();
    };
    const auto yesNo = [](bool yes) {
        return yes ? QStringLiteral("yes") : QStringLiteral("no");
    };
    const bool withPassword = !settings.password.isEmpty();
    // The table holds deferred calls, so nothing is sent while it is built and the loop can skip a
    // step or stop at the first failure. The lambdas capture locals by reference and must not
    // outlive this call. With an empty password the album is set to "public" and the password step
    // is skipped.
    const std::pair<bool, std::function<IoStatus()>> steps[] = {
        {true,
         [&] {
             return value("groom_first_name", settings.title);
         }},
        {true,
         [&] {
             return value("public", withPassword ? QStringLiteral("private") : QStringLiteral("public"));
         }},
        {withPassword,
         [&] {
             return value("password", settings.password);
         }},
        {true,
         [&] {
             // Any type other than LIGHT_TABLE_GROUP gets the value of a matted album.
             return setting("album_type",
                            type == QLatin1String(LIGHT_TABLE_GROUP) ? QStringLiteral("2")
                                                                     : QStringLiteral("1"));
         }},
        {true,
         [&] {
             return setting("allow_comments", yesNo(settings.allowComments));
         }},
        {true,
         [&] {
             return setting("prepend_cover", yesNo(settings.addCover));
         }},
    };
    for (const auto &[wanted, step] : steps) {
        if (!wanted)
            continue;
        const IoStatus sent = step();
        if (!sent)
            return sent;
    }
    return IoStatus::success();
}

// For 1700000000000 ms the division gives 1700000000. Floats of that size lie 128 apart, so taking
// off 1 rounds back to the same number and the text is "1.7E9"; the result is exact only to a
// minute or two.
QString HostedAlbumRequests::deactivateText(qint64 milliseconds)
{
    // Single precision on purpose: the service reads the value in this form.
    const float seconds = float(milliseconds) / 1000.0f - 1.0f;
    return FloatFormat::toText(seconds);
}

// A refused status change does not hold back the second request, but a failed one does. The record
// goes only after both are accepted, so a deletion that was refused can be asked for again with
// the same record.
IoResult<bool> HostedAlbumRequests::expireAlbum(const AlbumReview &record) const
{
    const QString id = record.getRemoteAlbumID();
    const IoResult<bool> expired
        = WebAlbumUtils::updateReviewAlbum(id, QStringLiteral("status"), QStringLiteral("expired"));
    if (!expired)
        return expired;
    const IoResult<bool> ended
        = WebAlbumUtils::updateReviewAlbum(id, QStringLiteral("deactivate"), deactivateText(now()));
    if (!ended)
        return ended;
    if (!expired.value() || !ended.value())
        return false;
    // The preferences are not saved here, unlike in addAlbumToPreferences.
    if (m_preferences)
        m_preferences->removeAlbumReview(record);
    return true;
}

IoResult<bool> HostedAlbumRequests::extendAlbum(const QString &remoteAlbumId, int position) const
{
    const IoResult<QString> end
        = WebAlbumUtils::getReviewAlbumVal(remoteAlbumId, QStringLiteral("deactivate"));
    if (!end)
        return end.status();
    // 64-bit: an end after January 2038 must not wrap round into 1901.
    const std::optional<qint64> current
        = end.value().isNull() ? std::nullopt
                               : NumberText::toLong(end.value(), NumberText::Whole::DigitsOnly);
    // A null value, or a text such as "1.7E9" in the form deactivateText makes, ends here before
    // anything is sent.
    if (!current) {
        Console::log(QLatin1String("AlbumDesignHosting.extendAlbum(), the current end is no whole number: ")
                     + end.value());
        return false;
    }
    // Leaves room for four weeks, so the sum below cannot overflow for positions 0 to 3.
    if (*current > std::numeric_limits<qint64>::max() - WEEK_SECONDS * 4)
        return false;
    Console::log(QLatin1String("AlbumDesignHosting.extendAlbum(), current time: ")
                 + QString::number(*current));
    // The position counts from 0: position 1 adds 2 * 604800 = 1209600 seconds, which moves an end
    // of 1700000000 to 1701209600.
    const qint64 extended = *current + WEEK_SECONDS * (position + 1);
    Console::log(QLatin1String("AlbumDesignHosting.extendAlbum(), expire time: ")
                 + QString::number(extended));
    return WebAlbumUtils::updateReviewAlbum(
        remoteAlbumId, QStringLiteral("deactivate"), QString::number(extended));
}

IoResult<bool> HostedAlbumRequests::commentsExist(const QString &remoteAlbumId) const
{
    // Read afresh at each call, whereas removeOnlinePages uses the id given to the constructor.
    const QString accountId = PhotographerAccount::getPhotographerID();
    return WebAlbumUtils::checkIfCommentsExist(accountId.isNull() ? QString("") : accountId, remoteAlbumId);
}

IoResult<bool> HostedAlbumRequests::removeOnlinePages(const QString &remoteAlbumId) const
{
    return WebAlbumUtils::deleteOnlineAlbumImages(m_accountId, remoteAlbumId);
}

} // namespace orvella
