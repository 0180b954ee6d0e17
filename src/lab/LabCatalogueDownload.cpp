/*
 * Fetches the list of labs from the server and installs a chosen lab's catalogue. The install runs
 * in one line: check the id, download the archive, unpack the single catalogue into a temporary
 * folder, delete the archive, then rename the catalogue into place. The rename decides the
 * outcome, and only after it succeeds is the version log written. The version is found by a
 * recursive search through the XML that the update site returns.
 */
#include "lab/LabCatalogueDownload.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/XmlUtils.h"
#include "base/net/WebUtils.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <pugixml.hpp>

namespace orvella {

namespace {

// Serves both as the filter when unpacking and as the name looked up afterwards, so the two cannot
// drift apart.
const QString kLabCatalogueDownloadXml = QStringLiteral("lab.xml");

// The version of the first update-file element, in document order, that has exactly one
// version element with text; null when none has.
QString labCatalogueDownloadVersion(const pugi::xml_node &node)
{
    // Searches depth first: an element is tested before its children, and its children before its
    // next sibling. An update-file without a usable version is still searched below.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (QLatin1String(child.name()) == QLatin1String("update-file")) {
            const QString text = XmlUtils::getNodeValue(child, QStringLiteral("version"));
            if (!text.isEmpty())
                return text;
        }
        const QString below = labCatalogueDownloadVersion(child);
        if (!below.isNull())
            return below;
    }
    return QString();
}

} // namespace

IoResult<std::vector<LabLiteDescription>> LabCatalogueDownload::readServerLabs()
{
    const IoResult<QStringList> reply
        = WebUtils::getServerResponse(WebUtils::getLabApiPath() + QStringLiteral("function=get_labs"));
    if (!reply)
        return IoStatus::failure(reply.errorMessage());
    std::vector<LabLiteDescription> labs;
    for (const QString &line : reply.value()) {
        const LabLiteDescription lab(line);
        // The check is made here as well as in install, so the list does not offer a lab whose
        // installation would be refused for its id.
        if (lab.isValid() && PathContainment::isSafeName(lab.getLabID()))
            labs.push_back(lab);
    }
    return labs;
}

LabCatalogueDownload::Result LabCatalogueDownload::install(const QString &labId)
{
    // The outcome starts as Failed, so each early return below only has to fill in the reason.
    Result result;
    // This must come before any path is built, since the id becomes part of two file names in the
    // folder.
    if (!PathContainment::isSafeName(labId)) {
        result.failure = QStringLiteral("Not a lab id: ") + labId;
        return result;
    }
    const QString folderPath = FileUtils::makeDirExist(DataHome::getLabLiteLabsDirectory());
    const QDir folder(folderPath);
    const QString archive = folder.filePath(labId + QStringLiteral(".zip"));
    // The id is escaped so that it stays one query value: a space becomes %20, and an ampersand
    // becomes %26 instead of starting another parameter.
    const QString address = WebUtils::getLabConfigDownloadPath() + QStringLiteral("lid=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(labId));
    const IoStatus downloaded = WebUtils::downloadFile(address, archive);
    if (!downloaded) {
        // A download that broke off may have left part of the archive behind.
        FileUtils::deleteFile(archive);
        result.failure = downloaded.errorMessage();
        return result;
    }
    // The archive is unpacked beside the catalogues, on their file system, and only its catalogue:
    // nothing else it holds can take the name of another lab's file. The lab list reads only the
    // folder's own .lab files, never this hidden folder, which goes when the install ends.
    QTemporaryDir unpacking(folder.filePath(QStringLiteral(".lab-download-XXXXXX")));
    if (!unpacking.isValid()) {
        FileUtils::deleteFile(archive);
        result.failure = IoStatus::describe(folderPath, unpacking.errorString());
        return result;
    }
    FileUtils::UnzipOptions options(ArchiveKind::LabCatalogue);
    // The whole entry name is compared, so a lab.xml inside a folder of the archive does not
    // match.
    options.entries = [](const QString &entry) {
        return entry == kLabCatalogueDownloadXml;
    };
    const IoResult<QStringList> unpacked = FileUtils::unzip(archive, unpacking.path(), options);
    // Deleted before the result is looked at, so the archive goes whether or not unpacking worked.
    FileUtils::deleteFile(archive);
    if (!unpacked) {
        result.failure = unpacked.errorMessage();
        return result;
    }
    const QString newCatalogue = QDir(unpacking.path()).filePath(kLabCatalogueDownloadXml);

    const QString catalogue = folder.filePath(labId + QStringLiteral(".lab"));
    // The rename itself tests for an existing catalogue, so no separate check beforehand can be
    // overtaken by another program creating the file. A failed log does not alter the outcome,
    // because the catalogue is already in place.
    if (FileUtils::renameNoReplace(newCatalogue, catalogue)) {
        writeLogFile(labId, catalogue);
        result.outcome = Outcome::Installed;
        return result;
    }
    // Reached after a failed rename, which has two readings: a catalogue already there, or none
    // there because the archive lacked lab.xml or the rename failed for another reason. The
    // failure text stays empty in both cases.
    result.outcome = QFileInfo::exists(catalogue) ? Outcome::AlreadyDownloaded : Outcome::NotRenamed;
    return result;
}

void LabCatalogueDownload::writeLogFile(const QString &labId, const QString &catalogueFile)
{
    const QString address
        = WebUtils::getUpdateBase() + QStringLiteral("labs/") + QString::fromLatin1(QUrl::toPercentEncoding(labId))
          + QStringLiteral("/update_log.php");
    // Strict mode rejects a malformed address, where the default mode would try to repair it.
    if (!QUrl(address, QUrl::StrictMode).isValid()) {
        Console::errorLog(QStringLiteral(" BAD URL in web update ") + address);
        return;
    }
    const QString temporary = QFileInfo(catalogueFile).dir().filePath(QStringLiteral("remote_update_log"));
    const IoStatus fetched = WebUtils::downloadFile(address, temporary);
    if (!fetched) {
        Console::errorLog(QStringLiteral(" could not open connection to update server ") + fetched.errorMessage());
        FileUtils::deleteFile(temporary);
        return;
    }
    const auto document = XmlUtils::getDocument(temporary);
    // The parsed document is used from here on, so the file can go before the result is tested,
    // and a reply that does not parse leaves no file behind either.
    FileUtils::deleteFile(temporary);
    if (!document) {
        Console::errorLog(QStringLiteral(" COULD NOT OPEN THE LAB XML DOC ") + document.errorMessage());
        return;
    }
    const QString version = labCatalogueDownloadVersion(*document.value());
    // A reply without a version is not logged as an error; the lab just gets no log file.
    if (version.isNull())
        return;
    // The suffix is added to the full name, so abc.lab gets abc.lab.log.
    const IoStatus written = FileUtils::writeFile(catalogueFile + QStringLiteral(".log"), version.toUtf8());
    if (!written)
        Console::errorLog(QStringLiteral(" THERE WAS AN ERROR SAVING THE NEW LOG FILE ") + written.errorMessage());
}

} // namespace orvella
