#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

namespace orvella {

// Where the card-data key pair lives: the account it belongs to, the stored password digest and
// the key exchange of the storefront service. The key operations reach the service only through
// this, so the cryptography stays below the service's request layer.
class CardKeyService
{
public:
    virtual ~CardKeyService() = default;

    // Empty, never null, when nobody is logged in.
    virtual QString accountId() const = 0;
    // The stored password digest; empty, never null, when none is stored.
    virtual QString storedDigest() const = 0;

    // Each fails when nothing could be sent or the request failed.
    virtual IoStatus uploadPrivateKey(const QString &accountId, const QString &digest, const QByteArray &protectedKey) = 0;
    virtual IoStatus uploadPublicKey(const QString &accountId, const QByteArray &publicKey) = 0;
    // The protected private key; empty when the service gave none.
    virtual IoResult<QByteArray> downloadPrivateKey(const QString &accountId, const QString &digest) = 0;
};

} // namespace orvella
