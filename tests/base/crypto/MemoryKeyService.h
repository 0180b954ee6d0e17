/*
 * Answers the key service's calls from plain members, so a test can run a key exchange in memory
 * and then inspect it. Each upload is logged before its outcome is decided, and a private key
 * upload that succeeds becomes what later downloads return.
 */
#pragma once

#include "base/crypto/CardKeyService.h"

#include <QList>

namespace orvella::test {

// The account password of the card-data tests.
inline const QString kCardKeyPassword = QStringLiteral("secret");

// The key exchange of the card-data tests: the service's stored protected key in memory, and
// what was sent to it, in order.
class MemoryKeyService : public CardKeyService
{
public:
    struct Upload
    {
        QString function;
        QString accountId;
        QString digest;
        QByteArray body;
    };

    QString accountId() const override { return m_accountId; }
    QString storedDigest() const override { return m_storedDigest; }

    IoStatus uploadPrivateKey(const QString &accountId, const QString &digest, const QByteArray &protectedKey) override
    {
        // Logged ahead of the failure check, so a refused upload still appears in the list while
        // the stored key keeps its former value.
        uploads.append({QStringLiteral("upload_ppk"), accountId, digest, protectedKey});
        if (failUploads)
            return IoStatus::failure(QStringLiteral("connection refused"));
        protectedPrivateKey = protectedKey;
        return IoStatus::success();
    }

    IoStatus uploadPublicKey(const QString &accountId, const QByteArray &publicKey) override
    {
        // This call has no digest, so that slot stays null. The public key is only logged; no
        // download gives it back.
        uploads.append({QStringLiteral("upload_pk"), accountId, QString(), publicKey});
        if (failUploads)
            return IoStatus::failure(QStringLiteral("connection refused"));
        return IoStatus::success();
    }

    IoResult<QByteArray> downloadPrivateKey(const QString &accountId, const QString &digest) override
    {
        // Account 42 with digest ab is logged as "42|ab". The digest does not affect which key is
        // returned.
        downloads.append(accountId + QLatin1Char('|') + digest);
        return protectedPrivateKey;
    }

    QString m_accountId = QStringLiteral("42");
    QString m_storedDigest = QStringLiteral("");
    bool failUploads = false;
    QByteArray protectedPrivateKey;
    QList<Upload> uploads;
    QStringList downloads;
};

} // namespace orvella::test
