/*
 * Carries the card-key calls over to WebAlbumUtils and reads the account id and the digest from
 * the settings. The two uploads share one rule for turning a reply into a status: a request that
 * was not sent counts as a failure. The download's result is passed on as it comes.
 */
#include "account/StorefrontKeyService.h"

#include "base/PlainText.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

namespace orvella {
namespace {

// The request layer answers false when it sent nothing.
IoStatus sentOrFailed(const IoResult<bool> &sent, const char *function)
{
    // A failed request keeps its own status, so the caller sees the original error and not the
    // text below.
    if (!sent)
        return sent.status();
    if (!sent.value())
        return IoStatus::failure(QStringLiteral("Nothing was sent for ") + QLatin1String(function));
    return IoStatus::success();
}

} // namespace

QString StorefrontKeyService::accountId() const
{
    return orEmpty(PhotographerAccount::getPhotographerID());
}

QString StorefrontKeyService::storedDigest() const
{
    WebAlbumPreferences::loadPrefs();
    return orEmpty(WebAlbumPreferences::getUserPassword());
}

IoStatus StorefrontKeyService::uploadPrivateKey(const QString &accountId, const QString &digest,
                                                const QByteArray &protectedKey)
{
    // The key bytes travel as text: fromLatin1 turns each byte into one character of the same
    // code.
    return sentOrFailed(WebAlbumUtils::uploadPrivateKey(accountId, digest, QString::fromLatin1(protectedKey)),
                        WebAlbumUtils::UPLOAD_PRIVATE_KEY);
}

IoStatus StorefrontKeyService::uploadPublicKey(const QString &accountId, const QByteArray &publicKey)
{
    return sentOrFailed(WebAlbumUtils::uploadPublicKey(accountId, QString::fromLatin1(publicKey)),
                        WebAlbumUtils::UPLOAD_PUBLIC_KEY);
}

IoResult<QByteArray> StorefrontKeyService::downloadPrivateKey(const QString &accountId, const QString &digest)
{
    return WebAlbumUtils::downloadPrivateKey(accountId, digest);
}

} // namespace orvella
