/*
 * Moves data over https through URLConnector, which hands the body to a reply sink piece by piece.
 * A document is collected in memory, a download is written to a ".tmp" file while its hash is
 * computed, and a length query stops at the first piece. A sink ends the transfer by returning
 * false, after noting the reason in a local variable that is examined once connect() has returned.
 * The only state shared between calls is the atomic download bound.
 */
#include "update/UpdateDownload.h"

#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/ProgressReceiver.h"
#include "base/net/URLConnector.h"
#include "base/net/WebUtils.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <openssl/evp.h>

#include <memory>

namespace orvella {

namespace {

// Loaded again for each piece received, so a new bound also affects a running transfer. The
// default is 4 << 30 = 4294967296 bytes.
std::atomic<qint64> maxDownloadBytes{UpdateDownload::kMaxDownloadBytes};

struct DigestDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// The streamed SHA-256 of what passes through it.
class Sha256
{
public:
    // m_ok stays false when the context cannot be created or initialised. From then on add() does
    // nothing and hex() gives null, so a broken digest cannot pass for a real one.
    Sha256()
        : m_context(EVP_MD_CTX_new())
    {
        if (m_context)
            m_ok = EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) == 1;
    }
    void add(const QByteArray &bytes)
    {
        if (m_ok)
            m_ok = EVP_DigestUpdate(m_context.get(), bytes.constData(), size_t(bytes.size())) == 1;
    }
    // Null when the digest failed.
    QString hex()
    {
        // SHA-256 fills 32 bytes of this buffer, which become 64 lowercase hexadecimal digits.
        // Finalising ends the digest, so hex() is called once, after the last add().
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!m_ok || EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1)
            return QString();
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> m_context;
    bool m_ok = false;
};

bool isHexDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    }
    return true;
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && !url.host().isEmpty();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

} // namespace

IoResult<QByteArray>
UpdateDownload::fetchDocument(const QString &url, int *responseCode, const std::atomic<bool> *cancelled)
{
    // An address that is turned down below leaves this -1 in place; after a request it is replaced
    // by the server's status.
    if (responseCode)
        *responseCode = -1;
    if (!isHttps(QUrl(url)))
        return IoStatus::failure(URLConnector::diagnosticAddress(url), QStringLiteral("only https is fetched"));
    QByteArray body;
    bool tooLong = false;
    URLConnector connector;
    connector.setUrl(url);
    connector.setCancelFlag(cancelled);
    connector.setReplySink([&](const QByteArray &piece, qint64 announced) {
        // Tests both the announced length and the bytes gathered so far, since a server may
        // announce nothing or send more than it said. The limit is 1 << 20 = 1048576 bytes, and
        // the piece that would pass it is not appended.
        if (announced > kMaxDocumentBytes || body.size() + piece.size() > kMaxDocumentBytes) {
            tooLong = true;
            return false;
        }
        body += piece;
        return true;
    });
    const IoStatus status = connector.connect();
    // Handed over before the status is tested, so the caller gets the code of a failed request as
    // well.
    if (responseCode)
        *responseCode = connector.getResponseCode();
    if (!status)
        return status;
    if (tooLong)
        return IoStatus::failure(URLConnector::diagnosticAddress(url), QStringLiteral("more than 1 MiB"));
    return body;
}

// With a published hash any https host will do, because the content is checked afterwards. With
// none, the address must share scheme, host and port with the update service.
QString UpdateDownload::sourceProblem(const QString &url, const QString &sha256)
{
    const QUrl address(url);
    if (!isHttps(address))
        return QStringLiteral("only https is downloaded");
    if (!sha256.isNull()) {
        if (!isHexDigest(sha256))
            return QStringLiteral("the published sha256 is not 64 hexadecimal digits");
        return QString();
    }
    if (!sameOrigin(address, QUrl(WebUtils::getUpdateBase())))
        return QStringLiteral("without a published sha256 only the update service's own host is trusted");
    return QString();
}

UpdateDownload::Downloaded UpdateDownload::download(const QString &url,
                                           const QString &folder,
                                           const QString &fileName,
                                           const QString &sha256,
                                           ProgressReceiver *progress,
                                           const std::atomic<bool> *cancelled)
{
    const QString where = URLConnector::diagnosticAddress(url);
    const auto refuse = [&where](const QString &reason) {
        return Downloaded{QString(), IoStatus::describe(where, reason), true};
    };
    // The limit is in UTF-8 bytes, not characters: a name of 200 letters "é" takes 400 bytes and
    // is refused. This and the source check come before the file is opened, so such a refusal
    // touches nothing on disk.
    if (!PathContainment::isSafeName(fileName) || fileName.toUtf8().size() > kMaxNameBytes)
        return refuse(QStringLiteral("the file name is not a plain name"));
    const QString problem = sourceProblem(url, sha256);
    if (!problem.isNull())
        return refuse(problem);

    const QString temporary = QDir(folder).filePath(fileName + QLatin1String(".tmp"));
    QFile file(temporary);
    // Truncating drops whatever an earlier attempt left under this name. A file that cannot be
    // opened is a local failure, not a refusal, so the installer may try again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Downloaded{QString(), IoStatus::describe(temporary, file.errorString()), false};

    Sha256 digest;
    qint64 written = 0;
    qint64 announced = -1;
    bool configured = false;
    QString refusal;
    QString stopped;
    URLConnector connector;
    connector.setUrl(url);
    connector.setTimeouts(URLConnector::Timeouts::transfer());
    connector.setCancelFlag(cancelled);
    connector.setReplySink([&](const QByteArray &piece, qint64 announcedLength) {
        if (!configured) {
            configured = true;
            announced = announcedLength;
            if (progress)
                progress->configProgressTick(announcedLength);
        }
        const qint64 maximum = maxDownloadBytes.load();
        // With 1000 bytes announced, the piece that would bring the total to 1001 is refused
        // before it is written. Without an announced length (negative) only the maximum applies.
        const qint64 bound = announced >= 0 ? std::min(announced, maximum) : maximum;
        if (announced > maximum || written + piece.size() > bound) {
            refusal = QStringLiteral("longer than announced or than 4 GiB");
            return false;
        }
        if (file.write(piece) != piece.size()) {
            stopped = file.errorString();
            return false;
        }
        digest.add(piece);
        written += piece.size();
        if (progress) {
            progress->updateProgressTick(written);
            progress->updateProgressText(WebUtils::downloadProgressText(written, announced));
        }
        return true;
    });
    const IoStatus status = connector.connect();
    const auto fail = [&](const QString &reason, bool refused) {
        file.close();
        QFile::remove(temporary);
        return Downloaded{QString(), IoStatus::describe(where, reason), refused};
    };
    // Tested first, because a cancelled transfer may also have a failed status and have received
    // its first bytes, and would then be reported as refused.
    if (cancelled && cancelled->load())
        return fail(QStringLiteral("cancelled"), false);
    // The refused flag matters to the installer: it repeats a plain connection failure but not a
    // refusal.
    if (!status)
        // A transfer that broke off after its first bytes was cut short, not unreachable.
        return fail(status.errorMessage(), connector.isCertificateRefused() || configured);
    if (!refusal.isNull())
        return fail(refusal, true);
    if (!stopped.isNull())
        return fail(stopped, false);
    // For example, 990 bytes written of 1000 announced. When the server announced no length this
    // test does not apply.
    if (announced >= 0 && written != announced)
        return fail(QStringLiteral("cut short"), true);
    // Bytes still buffered are written out here, so a full disk may show itself only now, before
    // the file is reported as whole.
    if (!file.flush())
        return fail(file.errorString(), false);
    file.close();
    // The computed digest is in lowercase, so the published one is lowered to match. A null digest
    // equals no published hash and therefore fails too.
    if (!sha256.isNull() && digest.hex() != sha256.toLower())
        return fail(QStringLiteral("the download does not match its sha256"), true);
    return Downloaded{temporary, QString(), false};
}

qint64 UpdateDownload::announcedLength(const QString &url, const std::atomic<bool> *cancelled)
{
    if (!isHttps(QUrl(url)))
        return 0;
    qint64 length = 0;
    URLConnector connector;
    connector.setUrl(url);
    connector.setCancelFlag(cancelled);
    // The first piece is enough to learn the length, so the sink stops there and the body is not
    // downloaded. A length that was not announced comes as a negative number and is turned into 0.
    connector.setReplySink([&](const QByteArray &, qint64 announced) {
        length = std::max<qint64>(announced, 0);
        return false;
    });
    const IoStatus status = connector.connect();
    if (!status) {
        Console::log(QStringLiteral(" error getting the size of a file to download ") + status.errorMessage());
        return 0;
    }
    return length;
}

void UpdateDownload::setMaxDownloadBytesForTests(std::optional<qint64> bound)
{
    maxDownloadBytes.store(bound.value_or(kMaxDownloadBytes));
}

} // namespace orvella
