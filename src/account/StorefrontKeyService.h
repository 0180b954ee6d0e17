#pragma once

#include "base/crypto/CardKeyService.h"

namespace orvella {

// The card-data key pair on the maker's storefront service: the logged-in account, the digest of
// the storefront settings and the key exchange of the request layer.
class StorefrontKeyService : public CardKeyService
{
public:
    QString accountId() const override;
    QString storedDigest() const override;
    IoStatus uploadPrivateKey(const QString &accountId, const QString &digest, const QByteArray &protectedKey) override;
    IoStatus uploadPublicKey(const QString &accountId, const QByteArray &publicKey) override;
    IoResult<QByteArray> downloadPrivateKey(const QString &accountId, const QString &digest) override;
};

} // namespace orvella
