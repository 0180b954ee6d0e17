/*
 * Finds out which files an update run should offer. checkForUpdates fetches and parses the program
 * manifest, and checkVersions filters it and then adds entries from the lab or album manifests,
 * depending on how the program was started. They all pass through selectEntries, which appends to
 * one list and adds to one running size, so the description, urgency and size text are complete
 * only once the check has returned. The cancelled flag is handed to each request.
 */
#include "update/UpdateChecker.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/XmlUtils.h"
#include "base/net/URLConnector.h"
#include "base/net/WebUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPlatform.h"
#include "update/UpdateDownload.h"
#include "update/UpdateVersions.h"

#include <QDir>

#include <pugixml.hpp>

namespace orvella {

UpdateChecker::UpdateChecker(bool startedWithoutLab)
    : m_startedWithoutLab(startedWithoutLab)
{
}

UpdateChecker::~UpdateChecker() = default;

// Each value is encoded on its own while the separators stay literal, so an "&" inside a lab id
// cannot begin a new parameter. The os value is 2 on a Mac and 1 elsewhere.
QString UpdateChecker::query(const QString &labId)
{
    return QStringLiteral("?uid=") + URLConnector::encode(PhotographerAccount::getPhotographerID())
           + QStringLiteral("&version=") + URLConnector::encode(QLatin1String(AppState::VERSION))
           + QStringLiteral("&build=") + URLConnector::encode(QLatin1String(DataHome::ORVELLA_BUILD))
           + QStringLiteral("&os=") + (SystemPlatform::isMac() ? QLatin1Char('2') : QLatin1Char('1'))
           + QStringLiteral("&lid=") + URLConnector::encode(labId);
}

QString UpdateChecker::programManifestAddress(const QString &labId)
{
    return WebUtils::getUpdateLog() + query(labId);
}

QString UpdateChecker::labManifestAddress(const QString &labId)
{
    return WebUtils::getUpdateBase() + QStringLiteral("labs/") + URLConnector::encode(labId)
           + QStringLiteral("/update_log.php") + query(labId);
}

QString UpdateChecker::albumManifestAddress(const QString &labId)
{
    QStringList names;
    // Read without making the folder: a lab without packs has none to name.
    if (PathContainment::isSafeName(labId)) {
        // The lab id becomes part of a local path here, so only a plain name gets this far. With
        // any other id the list of makers stays empty and the address ends in "&alcos=".
        const QString makers = QDir(DataHome::getOrvellaHome())
                                   .filePath(QStringLiteral("Labs/") + labId + QStringLiteral("/AlbumCompanies"));
        for (const QString &name : QDir(makers).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            names.append(URLConnector::encode(name));
    }
    // Makers A and B give "&alcos=A|*|B": the names were encoded one by one, the separator between
    // them is not.
    return WebUtils::getUpdateBase() + QStringLiteral("albums/update_log.php") + query(labId)
           + QStringLiteral("&alcos=") + names.join(QStringLiteral("|*|"));
}

UpdateChecker::Check UpdateChecker::checkForUpdates()
{
    Check check;
    const QString labId = AppState::getLabID();
    if (labId.isNull())
        return check;
    int responseCode = -1;
    const IoResult<QByteArray> reply
        = UpdateDownload::fetchDocument(programManifestAddress(labId), &responseCode, &cancelled);
    // Set before the reply is tested, so a 404 is reported whether or not the fetch also counts as
    // failed.
    check.notFound = responseCode == 404;
    if (!reply) {
        check.error = reply.errorMessage();
        // Status 0 alone does not prove that the service is unreachable. A failed secure
        // connection and a cancelled check are ruled out, so those two show up only as an error.
        check.unreachable = responseCode == 0 && !reply.status().isSecureConnectionFailure() && !cancelled.load();
        return check;
    }
    const auto manifest = XmlUtils::parseDocument(reply.value(), QStringLiteral("UPDATE_LOG"));
    // A manifest that cannot be parsed is only logged: the result keeps an empty list and a null
    // error.
    if (!manifest) {
        Console::log(QStringLiteral("There was an error opening up the update xml log ") + manifest.errorMessage());
        return check;
    }
    check.files = checkVersions(*manifest.value());
    return check;
}

// The tests run from cheap to costly: the entry's own fields, then the local version, and last a
// network request for the size. Only entries that are taken cost that request.
int UpdateChecker::selectEntries(const pugi::xml_document &manifest, QList<UpdateFile> &list, bool rewriteLabLocation)
{
    int taken = 0;
    for (const pugi::xpath_node &found : manifest.select_nodes("//update-file")) {
        UpdateFile file = UpdateFile::read(found.node());
        // A repeated or empty child reads as null, so such an entry is skipped here. Lab id,
        // location and hash may be null at this point.
        if (!file.matchesPlatform() || file.fileName.isNull() || file.version.isNull() || file.downloadPath.isNull())
            continue;
        QString fileName = file.fileName;
        // A lab's settings file is offered as an installed catalogue instead. For lab id "demo"
        // the location becomes lab-lite-dir and the version is checked against "demo.lab", while
        // the listed entry keeps the file name from its manifest.
        if (rewriteLabLocation && file.fileLocation.compare(QLatin1String("lab-settings-dir"), Qt::CaseInsensitive) == 0) {
            file.fileLocation = QStringLiteral("lab-lite-dir");
            fileName = file.labId + QStringLiteral(".lab");
        }
        if (!UpdateVersions::checkLocalFileVersion(fileName, file.fileLocation, file.version, file.labId))
            continue;
        // Counts 0 when the server announces no length, so the total can be lower than what is
        // really downloaded.
        m_totalDownloadSize += UpdateDownload::announcedLength(file.downloadPath, &cancelled);
        list.append(file);
        ++taken;
    }
    return taken;
}

void UpdateChecker::appendDescriptionOf(const pugi::xml_document &manifest, QString *description)
{
    const QString address = XmlUtils::getNodeValue(manifest, QStringLiteral("description"));
    if (!address.isNull())
        *description += getUpdateDescription(address);
}

QList<UpdateFile> UpdateChecker::checkVersions(const pugi::xml_document &manifest)
{
    QList<UpdateFile> list;
    selectEntries(manifest, list, false);
    m_description = QStringLiteral("<html>");
    if (!list.isEmpty())
        appendDescriptionOf(manifest, &m_description);
    // Taken from the program manifest alone; the lab and album manifests do not change it.
    m_urgency = XmlUtils::getNodeValue(manifest, QStringLiteral("urgency"));

    if (m_startedWithoutLab) {
        assessInstalledLabs(list);
    } else if (const QString labId = AppState::getLabID(); !labId.isNull()) {
        // The lab's description is added only when its manifest contributed at least one entry.
        if (const auto lab = getRemoteDocument(labManifestAddress(labId)); lab && selectEntries(*lab, list, false) > 0)
            appendDescriptionOf(*lab, &m_description);
    }
    // Album makers are asked only after a start without a lab, and not when the update is forced.
    if (m_startedWithoutLab && !forced.load())
        checkForAlbumUpdates(list, &m_description);
    if (!list.isEmpty())
        m_downloadSizeText = UpdateVersions::downloadSizeText(m_totalDownloadSize);
    return list;
}

void UpdateChecker::assessInstalledLabs(QList<UpdateFile> &list)
{
    const QString labId = AppState::getLabID();
    const QString catalogues = DataHome::getLabLiteLabsDirectory();
    if (labId.isNull() || catalogues.isNull())
        return;
    // A catalogue is matched by the lab-id inside it, not by its file name, and one that cannot be
    // read is skipped so that the others still get their turn.
    for (const QString &name : QDir(catalogues).entryList({QStringLiteral("*.lab")}, QDir::Files, QDir::Name)) {
        const QString path = QDir(catalogues).filePath(name);
        const auto catalogue = XmlUtils::getDocument(path);
        if (!catalogue) {
            Console::log(QStringLiteral("Invalid lab xml file!: ") + path + QLatin1Char(' ') + catalogue.errorMessage());
            continue;
        }
        if (XmlUtils::getNodeValue(*catalogue.value(), QStringLiteral("lab-id")) != labId)
            continue;
        const auto manifest = getRemoteDocument(labManifestAddress(labId));
        if (!manifest)
            continue;
        const int taken = selectEntries(*manifest, list, true);
        for (int i = 0; i < taken; ++i)
            appendDescriptionOf(*manifest, &m_description);
    }
}

void UpdateChecker::checkForAlbumUpdates(QList<UpdateFile> &list, QString *description)
{
    const auto manifest = getRemoteDocument(albumManifestAddress(AppState::getLabID()));
    if (manifest && selectEntries(*manifest, list, false) > 0 && description)
        appendDescriptionOf(*manifest, description);
}

// The result starts out as a failure so that the loop is entered. It makes up to three attempts
// and stops at the first reply or when cancelled; a reply that arrives but cannot be parsed is not
// asked for again.
std::unique_ptr<pugi::xml_document> UpdateChecker::getRemoteDocument(const QString &url)
{
    IoResult<QByteArray> reply = IoStatus::failure(QString());
    for (int attempt = 0; attempt < 3 && !reply && !cancelled.load(); ++attempt)
        reply = UpdateDownload::fetchDocument(url, nullptr, &cancelled);
    if (!reply) {
        Console::log(QStringLiteral("Error parsing lab catalog version xml: ") + reply.errorMessage());
        return nullptr;
    }
    auto document = XmlUtils::parseDocument(reply.value(), QStringLiteral("remote_update_log"));
    if (!document) {
        Console::log(QStringLiteral("Error parsing lab catalog version xml: ") + document.errorMessage());
        return nullptr;
    }
    return std::move(document).value();
}

QString UpdateChecker::getUpdateDescription(const QString &url)
{
    IoResult<QByteArray> reply = IoStatus::failure(QString());
    for (int attempt = 0; attempt < 3 && !reply && !cancelled.load(); ++attempt)
        reply = UpdateDownload::fetchDocument(url, nullptr, &cancelled);
    if (!reply) {
        Console::log(QStringLiteral(" the error in downloading the description is ") + reply.errorMessage());
        return QString();
    }
    // Nothing is put between the lines, so words on either side of a line end run together unless
    // the text has its own space or markup there.
    return URLConnector::splitLines(reply.value()).join(QString());
}

} // namespace orvella
