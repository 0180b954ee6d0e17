#pragma once

#include "FakeWebServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvella::test {

// A loopback update service over verified TLS: an Https fake whose test authority the settings
// trust, serving as the update service, with a manifest builder for the files it offers.
class UpdateService
{
public:
    // One offered file; its bytes are served at the download path ("/orvella/updates/files/" and
    // the encoded file name unless given).
    struct Offer
    {
        QString fileName;
        QString version = QStringLiteral("5.7.5");
        QString location = QStringLiteral("lab-settings-dir");
        QByteArray bytes;
        QString labId = QStringLiteral("12");
        bool unzip = false;
        // The manifest carries the sha256 of the bytes; else no hash.
        bool publishHash = true;
        // Instead of the bytes' own hash when not null.
        QString sha256;
        QString os = QStringLiteral("all");
        QString downloadPath;
    };

    UpdateService();

    FakeWebServer &server() { return m_server; }
    bool isListening() const { return m_server.isListening(); }

    static QString programManifestPath();
    static QString labManifestPath(const QString &labId);
    static QString albumManifestPath();

    // The manifest of the offers, with the extra elements (description, urgency) inside its root.
    QByteArray manifest(const QList<Offer> &offers, const QByteArray &extra = QByteArray()) const;
    // Serves the offers' bytes and their manifest at the path.
    void publish(const QString &manifestPath, const QList<Offer> &offers, const QByteArray &extra = QByteArray());
    // The full download address of an offer.
    QString downloadAddress(const Offer &offer) const;

private:
    FakeWebServer m_server{FakeWebServer::Transport::Https};
};

} // namespace orvella::test
