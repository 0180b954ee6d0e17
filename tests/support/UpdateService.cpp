/*
 * Builds XML update manifests and serves them, with the files they offer, from a local web server.
 * Creating the object points the program's update address at that server, so it must exist before
 * the code under test asks for updates. After that, publish() sets the replies, using the same
 * address rules as the manifest, so each link to a served file leads to its bytes.
 */
#include "UpdateService.h"

#include "base/settings/ServiceAddresses.h"

#include <QCryptographicHash>
#include <QUrl>

namespace orvella::test {

UpdateService::UpdateService()
{
    ServiceAddresses::setUpdateServiceAddress(m_server.url(QStringLiteral("/orvella/updates/")));
    m_server.trustCertificateAuthority();
}

QString UpdateService::programManifestPath()
{
    return QStringLiteral("/orvella/updates/5.7.4/update_log.php");
}

QString UpdateService::labManifestPath(const QString &labId)
{
    return QStringLiteral("/orvella/updates/labs/") + labId + QStringLiteral("/update_log.php");
}

QString UpdateService::albumManifestPath()
{
    return QStringLiteral("/orvella/updates/albums/update_log.php");
}

namespace {

// Encoding keeps the name a single path segment: "my file.zip" becomes "my%20file.zip".
QString servedPath(const QString &fileName)
{
    return QStringLiteral("/orvella/updates/files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

} // namespace

QString UpdateService::downloadAddress(const Offer &offer) const
{
    return offer.downloadPath.isEmpty() ? m_server.url(servedPath(offer.fileName)) : offer.downloadPath;
}

// Offer values are escaped for XML, but extra goes in as given and must already be well-formed
// elements.
QByteArray UpdateService::manifest(const QList<Offer> &offers, const QByteArray &extra) const
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update-log>\n" + extra;
    for (const Offer &offer : offers) {
        const auto element = [&text](const char *tag, const QString &value) {
            text += QByteArray("  <") + tag + '>' + value.toHtmlEscaped().toUtf8() + "</" + tag + ">\n";
        };
        text += " <update-file>\n";
        element("os", offer.os);
        element("file-name", offer.fileName);
        element("version", offer.version);
        element("file-location", offer.location);
        element("lab-id", offer.labId);
        element("download-path", downloadAddress(offer));
        if (offer.unzip)
            element("unzip", QStringLiteral("true"));
        // A given sha256 wins even when publishHash is false, and is written unchecked, so it may
        // differ from the real hash of the bytes.
        if (!offer.sha256.isNull())
            element("sha256", offer.sha256);
        else if (offer.publishHash)
            element("sha256", QString::fromLatin1(QCryptographicHash::hash(offer.bytes, QCryptographicHash::Sha256).toHex()));
        text += " </update-file>\n";
    }
    return text + "</update-log>\n";
}

void UpdateService::publish(const QString &manifestPath, const QList<Offer> &offers, const QByteArray &extra)
{
    for (const Offer &offer : offers) {
        // An offer with its own downloadPath is only named in the manifest; its bytes are not
        // served here.
        if (offer.downloadPath.isEmpty())
            m_server.setReply(servedPath(offer.fileName), offer.bytes);
    }
    m_server.setReply(manifestPath, manifest(offers, extra));
}

} // namespace orvella::test
