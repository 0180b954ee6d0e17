#include "storefront/WebAlbumUtils.h"

#include "base/Console.h"
#include "storefront/StorefrontCall.h"

namespace orvella {

namespace {

constexpr char kAccountUserExists[] = "user_exists";

// The flag travels as a lower-case word, because request arguments are texts.
QString accountFlagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// "user_exists" as it is, line 2 after "accept", else null.
IoResult<QString> accountCreated(const IoResult<QStringList> &reply)
{
    // This test has to come before the ACCEPT reading, which would turn "user_exists" into null
    // and lose the reason. A failed line falls through, and lineTwoAfter then gets the same reply.
    const IoResult<QString> line = StorefrontCall::lineAt(reply, 0);
    if (line && line.value() == QLatin1String(kAccountUserExists))
        return line;
    // Callers must compare the result with "user_exists" before they use it as the text of an
    // accepted reply, since both arrive as an ordinary value.
    return StorefrontCall::lineTwoAfter(reply, WebAlbumUtils::ACCEPT);
}

// True after "success"; another line 1 is a failure whose text is that line.
IoResult<bool> succeeded(const IoResult<QStringList> &reply)
{
    const IoResult<QString> line = StorefrontCall::lineAt(reply, 0);
    // With no line to judge, the status of the reading is handed on unchanged.
    if (!line)
        return line.status();
    // A refusal becomes a failure, not false: a first line "denied" gives a failure with the text
    // "denied". A result that holds a value therefore holds true.
    if (line.value() != QLatin1String(WebAlbumUtils::SUCCESS))
        return IoStatus::failure(line.value());
    return true;
}

} // namespace

// The hash is sent as received; no hashing happens here, so callers must pass the finished hash
// and not the typed password.
IoResult<bool> WebAlbumUtils::isLoginCorrect(const QString &accountId, const QString &passwordHash)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "verify_login", {accountId, passwordHash}), ACCEPT);
}

IoResult<QString> WebAlbumUtils::getUserID(const QString &loginName)
{
    return StorefrontCall::lineTwoAfter(
        StorefrontCall::request(album_review_api_page(), "get_user_id", {loginName}), ACCEPT);
}

IoResult<QString> WebAlbumUtils::getUserName(const QString &accountId)
{
    return StorefrontCall::lineTwoAfter(
        StorefrontCall::request(album_review_api_page(), "get_user_name", {accountId}), ACCEPT);
}

IoResult<bool> WebAlbumUtils::isExistingUser(const QString &loginName)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "is_existing_user", {loginName}), TRUE);
}

// The flag goes first and the fields follow in list order: true with {"a", "b"} sends "true", "a",
// "b". Neither the number nor the order of the fields is checked here.
IoResult<QString> WebAlbumUtils::createPhotographerAccountNoEmail(bool creationFlag,
                                                                  const QStringList &accountFields)
{
    return accountCreated(
        StorefrontCall::request(album_review_api_page(),
                                "create_photographer_account_no_email",
                                QStringList{accountFlagText(creationFlag)} + accountFields));
}

// Differs from the variant without email only in the command word; the argument layout and the
// reading of the reply are the same.
IoResult<QString> WebAlbumUtils::createPhotographerAccount(bool creationFlag, const QStringList &texts)
{
    return accountCreated(StorefrontCall::request(album_review_api_page(),
                                                  "create_photographer_account",
                                                  QStringList{accountFlagText(creationFlag)} + texts));
}

IoResult<QString> WebAlbumUtils::updatePhotographerAccount(const QString &accountId,
                                                           const QStringList &accountFields)
{
    const IoResult<QString> line = StorefrontCall::lineAt(
        StorefrontCall::request(
            album_review_api_page(), "update_photographer_account", QStringList{accountId} + accountFields),
        0);
    if (!line)
        return line;
    if (line.value() == QLatin1String(ACCEPT) || line.value() == QLatin1String(kAccountUserExists))
        return line;
    // Any other answer becomes a null string and its text is dropped, so callers must test a
    // successful result for null as well.
    return QString();
}

// Goes through succeeded, so a refusal arrives as a failure carrying the server's line, not as
// false.
IoResult<bool> WebAlbumUtils::silentlyUpdatePhotographerPW(const QString &loginName,
                                                           const QString &passwordHash)
{
    return succeeded(StorefrontCall::request(
        album_review_api_page(), "silently_update_photographer_pw", {loginName, passwordHash}));
}

// The four texts go out in parameter order and are not checked, so swapping two of them in a call
// would go unnoticed here.
IoResult<bool> WebAlbumUtils::updatePhotographerData(const QString &first,
                                                     const QString &second,
                                                     const QString &third,
                                                     const QString &fourth)
{
    return succeeded(StorefrontCall::request(
        album_review_api_page(), "update_photographer_data", {first, second, third, fourth}));
}

IoResult<bool> WebAlbumUtils::changeOnlinePassword(const QString &accountId, const QString &newPasswordHash)
{
    const IoResult<QStringList> reply = StorefrontCall::request(
        album_review_api_page(), "change_online_password", {accountId, newPasswordHash});
    // value() may only be read when a reply came, hence the guard. A failed reply skips the log
    // but still goes to lineOneIs.
    if (reply)
        Console::log(QLatin1String("RETURNED FROM CHANGE PW: ") + StorefrontCall::listText(reply.value()));
    return StorefrontCall::lineOneIs(reply, ACCEPT);
}

IoResult<QStringList> WebAlbumUtils::resetAccountPassword(const QString &loginName)
{
    return StorefrontCall::request(album_review_api_page(), "reset_account_password", {loginName});
}

IoResult<bool> WebAlbumUtils::isEventNameValid(const QString &name)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "validate_event_name", {name}), ACCEPT);
}

IoResult<QString> WebAlbumUtils::createAlbum(const QString &accountId, const QString &albumName)
{
    return StorefrontCall::lineTwoAfter(
        StorefrontCall::request(album_review_api_page(), "create_album", {accountId, albumName}), ACCEPT);
}

IoResult<QString> WebAlbumUtils::getReviewAlbumVal(const QString &albumId, const QString &key)
{
    return StorefrontCall::lineTwoAfter(
        StorefrontCall::request(album_review_api_page(), "get_review_album_val", {albumId, key}), ACCEPT);
}

IoResult<bool>
WebAlbumUtils::updateReviewAlbum(const QString &albumId, const QString &key, const QString &value)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "update_review_album", {albumId, key, value}),
        ACCEPT);
}

// Settings have their own pair of commands, so a key written with updateReviewAlbumSettings is to
// be read here and not with getReviewAlbumVal.
IoResult<QString> WebAlbumUtils::getReviewAlbumSettingsVal(const QString &albumId, const QString &key)
{
    return StorefrontCall::lineTwoAfter(
        StorefrontCall::request(album_review_api_page(), "get_review_album_settings_val", {albumId, key}),
        ACCEPT);
}

IoResult<bool>
WebAlbumUtils::updateReviewAlbumSettings(const QString &albumId, const QString &key, const QString &value)
{
    return StorefrontCall::lineOneIs(StorefrontCall::request(album_review_api_page(),
                                                             "update_review_album_settings",
                                                             {albumId, key, value}),
                                     ACCEPT);
}

IoResult<bool> WebAlbumUtils::checkIfCommentsExist(const QString &accountId, const QString &albumId)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "check_if_comments_exist", {accountId, albumId}),
        ACCEPT);
}

// The account id comes before the album id, as in checkIfCommentsExist; both are plain strings, so
// the compiler cannot catch a swap.
IoResult<bool> WebAlbumUtils::deleteOnlineAlbumImages(const QString &accountId, const QString &albumId)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "delete_online_album_images", {accountId, albumId}),
        ACCEPT);
}

IoResult<bool> WebAlbumUtils::clearComments(const QString &first, const QString &second)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(album_review_api_page(), "clear_comments", {first, second}), ACCEPT);
}

} // namespace orvella
