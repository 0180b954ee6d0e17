#pragma once

#include "base/FileUtils.h"
#include "base/IoResult.h"
#include "base/ZipWriter.h"

#include "support/FakeWebServer.h"
#include "support/TestFileReading.h"

#include <QByteArray>
#include <QDir>
#include <QString>

namespace orvella::test {

// The maker's lab services as a fake web server plays them for an installation without a lab of
// its own: the list of labs, a lab's archive and its version log. Plain functions, so the tests
// and the screenshot driver set up the same server.

// A lab catalogue holding only its id and name.
inline QByteArray labCatalogueText(const QString &id, const QString &name)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lab><lab-id>") + id
            + QStringLiteral("</lab-id><lab-name>") + name + QStringLiteral("</lab-name></lab>"))
        .toUtf8();
}

// An archive in the form the server sends (the catalogue with its log and splash picture), built
// in the work folder given. Fails with the reason when a file cannot be written.
inline IoResult<QByteArray> labArchiveBytes(const QString &workFolder, const QString &id, const QString &name)
{
    const QString work = QDir(workFolder).filePath(QStringLiteral("archive-") + id);
    const QList<QPair<QString, QByteArray>> entries = {
        {QStringLiteral("lab.xml"), labCatalogueText(id, name)},
        {QStringLiteral("lab.xml.log"), QByteArray("3")},
        {QStringLiteral("lab_splash_screen.gif"), QByteArray("GIF89a")},
    };
    FileUtils::makeDirExist(work);
    for (const auto &[entry, bytes] : entries) {
        const IoStatus written = FileUtils::writeFile(work + QLatin1Char('/') + entry, bytes);
        if (!written)
            return written;
    }
    const QString zipPath = work + QStringLiteral(".zip");
    auto zip = ZipWriter::create(zipPath);
    if (!zip.ok())
        return zip.status();
    for (const auto &entry : entries) {
        const IoStatus added = zip.value()->addFile(work + QLatin1Char('/') + entry.first, entry.first);
        if (!added)
            return added;
    }
    const IoStatus closed = zip.value()->close();
    if (!closed)
        return closed;
    return fileBytes(zipPath);
}

// The server offers the archive for download, with the lab's catalogue version in its log.
inline void
serveLabDownload(FakeWebServer &server, const QString &id, const QByteArray &archive, const QString &version)
{
    server.setReply(QStringLiteral("/orvella/utils/get_config_file.php"), archive);
    server.setReply(QStringLiteral("/orvella/updates/labs/") + id + QStringLiteral("/update_log.php"),
                    (QStringLiteral("<updates><update-file><version>") + version
                     + QStringLiteral("</version></update-file></updates>"))
                        .toUtf8());
}

// The server's list of labs, one "<id>|*|<name>|*|<state>" a line.
inline void serveLabList(FakeWebServer &server, const QByteArray &lines)
{
    server.setReply(QStringLiteral("/lab_api.php"), lines);
}

} // namespace orvella::test
