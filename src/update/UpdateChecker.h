#pragma once

#include "update/UpdateFile.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

// The update checker of one run: asks the update service for the program, lab and album makers'
// manifests, selects the offered files that are newer than their version logs, and keeps what the
// offer shows (description, urgency, download size).
//
// The check runs on one worker thread; the flags may be read and set from any thread.
class UpdateChecker
{
public:
    // What the program check found: the update list (empty when nothing is to be updated), or
    // the failure; notFound when the service has no manifest for this build, unreachable when no
    // answer came from it at all (its host unknown, no connection, nothing in time).
    struct Check
    {
        QList<UpdateFile> files;
        bool notFound = false;
        bool unreachable = false;
        QString error;
    };

    // startedWithoutLab: no lab catalogue could be loaded at start-up.
    explicit UpdateChecker(bool startedWithoutLab);
    ~UpdateChecker();

    // "?uid=<account id>&version=<version>&build=<build>&os=1&lid=<lab id>", every value encoded.
    static QString query(const QString &labId);
    static QString programManifestAddress(const QString &labId);
    static QString labManifestAddress(const QString &labId);
    // The album manifest's address with "&alcos=" and the album makers' folder names.
    static QString albumManifestAddress(const QString &labId);

    // Nothing without a current lab.
    Check checkForUpdates();
    QList<UpdateFile> checkVersions(const pugi::xml_document &manifest);
    void assessInstalledLabs(QList<UpdateFile> &list);
    void checkForAlbumUpdates(QList<UpdateFile> &list, QString *description);

    // A manifest, parsed; null when it cannot be fetched or parsed.
    std::unique_ptr<pugi::xml_document> getRemoteDocument(const QString &url);
    // The description text's lines joined; null when it cannot be fetched.
    QString getUpdateDescription(const QString &url);

    qint64 getTotalDownloadSize() const { return m_totalDownloadSize; }
    const QString &getUrgency() const { return m_urgency; }
    const QString &getDescription() const { return m_description; }
    const QString &getDownloadSizeText() const { return m_downloadSizeText; }
    bool startedWithoutLab() const { return m_startedWithoutLab; }

    std::atomic<bool> manual{false};
    std::atomic<bool> forced{false};
    std::atomic<bool> messagesShown{true};
    // Once raised, every request of the check ends within about a second and fails; nothing is
    // asked after it.
    std::atomic<bool> cancelled{false};

private:
    // The manifest's entries for this system whose version must be installed, appended with
    // their sizes; how many were taken.
    int selectEntries(const pugi::xml_document &manifest, QList<UpdateFile> &list, bool rewriteLabLocation);
    void appendDescriptionOf(const pugi::xml_document &manifest, QString *description);

    bool m_startedWithoutLab;
    qint64 m_totalDownloadSize = 0;
    QString m_urgency;
    QString m_description;
    QString m_downloadSizeText;
};

} // namespace orvella
