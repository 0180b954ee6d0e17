// The card-data key pair made and protected (createKey with the key exchange answered in memory),
// and the decryption of a 2 KB card-data record with its private key fetched from a stand-in
// service on loopback; ms, medians of 20 runs.
//
//   orvella_account_crypto_bench

#include "account/StorefrontKeyService.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/CardKeyService.h"
#include "base/crypto/Encrypt.h"
#include "base/settings/PhotographerAccount.h"

#include "BenchProject.h"
#include "support/FakeWebServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <iostream>
#include <vector>

namespace {

constexpr int kRuns = 20;
// The record is this many Latin-1 characters, one byte each in UTF-8, so the count stands for
// characters and bytes alike.
constexpr int kRecordBytes = 2048;
const QString kPassword = QStringLiteral("secret");

// Keeps the last keys sent; nothing leaves the process.
class KeptKeys : public orvella::CardKeyService
{
public:
    QString accountId() const override { return QStringLiteral("42"); }
    QString storedDigest() const override { return QStringLiteral(""); }
    orvella::IoStatus uploadPrivateKey(const QString &, const QString &, const QByteArray &key) override
    {
        // Each upload replaces the one before, so after the creation runs this field and publicKey
        // hold what the last run sent. The decryption half needs both from the same run, as a
        // record encrypted for one pair does not open with the private key of another.
        protectedKey = key;
        return orvella::IoStatus::success();
    }
    orvella::IoStatus uploadPublicKey(const QString &, const QByteArray &key) override
    {
        publicKey = key;
        return orvella::IoStatus::success();
    }
    // Returns whatever was uploaded last, or an empty array as a success if nothing was. The timed
    // decryption does not come through here; it uses StorefrontKeyService.
    orvella::IoResult<QByteArray> downloadPrivateKey(const QString &, const QString &) override
    {
        return protectedKey;
    }

    QByteArray protectedKey;
    QByteArray publicKey;
};

// The vector is taken by value, so whatever median does to its order leaves the caller's samples
// alone. The cast comes before the division to keep the fraction: a median of 1234 microseconds
// gives 1.234 ms.
double milliseconds(std::vector<qint64> microseconds)
{
    return static_cast<double>(orvella::bench::median(microseconds)) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace orvella;
    // Declared first and so destroyed last: the folder is removed only after the other locals of
    // main are gone.
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    // A named local lives until main returns, where a temporary would end on this line. The
    // createKey and decrypt calls below are static and do not go through it.
    AsymmetricEncryptionUtils providers;

    KeptKeys kept;
    std::vector<qint64> creation;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const IoResult<bool> created = AsymmetricEncryptionUtils::createKey(kept, kPassword, QString());
        // The time is taken before the result is looked at, so checks and messages are not
        // measured. The division drops what is below a microsecond: 1,234,567 ns is kept as 1234.
        creation.push_back(clock.nsecsElapsed() / 1000);
        // A call can succeed and still answer false, so both are tested before the value is
        // trusted as a key pair.
        if (!created.ok() || !created.value()) {
            std::cerr << "no key pair was made: " << created.errorMessage().toStdString() << std::endl;
            return 1;
        }
    }

    test::FakeWebServer web;
    if (!web.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    web.serveMakerServices();
    test::FakeWebServer::Reply key;
    // Has to follow the creation runs, since the reply carries a copy of the key kept by the last
    // of them.
    key.body = kept.protectedKey;
    key.contentType = "application/octet-stream";
    web.setFunctionReply(QStringLiteral("/storefront_api.php"), QStringLiteral("download_ppk"), key);
    // The same account number that KeptKeys gave while the pair was made.
    PhotographerAccount::setPhotographerID(QStringLiteral("42"));

    const QString publicKeyFile = home.filePath(QStringLiteral("public.der"));
    QFile publicKey(publicKeyFile);
    // A short write counts as a failure here, as a truncated key file would only show later, in
    // the encryption.
    if (!publicKey.open(QIODevice::WriteOnly) || publicKey.write(kept.publicKey) != kept.publicKey.size())
        return 1;
    // Closing flushes the buffered bytes; encrypt is given only the file's name and would
    // otherwise find an incomplete key.
    publicKey.close();
    const QString record = QString(kRecordBytes, QLatin1Char('4'));
    const QString cardFile = home.filePath(QStringLiteral("card.enc"));
    if (!Encrypt::encrypt(record, publicKeyFile, cardFile).ok())
        return 1;

    StorefrontKeyService service;
    std::vector<qint64> decryption;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const IoResult<QString> opened = AsymmetricEncryptionUtils::decrypt(service, cardFile, kPassword);
        decryption.push_back(clock.nsecsElapsed() / 1000);
        // Comparing the whole text makes a decryption that reports success but yields other
        // content end the bench, instead of adding a meaningless time to the median.
        if (!opened.ok() || opened.value() != record) {
            std::cerr << "the record did not come back: " << opened.errorMessage().toStdString() << std::endl;
            return 1;
        }
    }

    std::cout << "key pair made and protected: " << milliseconds(creation) << " ms (median of " << kRuns
              << ")\n"
              << "decrypt of a " << kRecordBytes << "-byte record, key from the stand-in service: "
              << milliseconds(decryption) << " ms (median of " << kRuns << ")" << std::endl;
    return 0;
}
