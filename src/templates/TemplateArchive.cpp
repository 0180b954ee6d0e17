/*
 * Packs a template's folder into a single zip archive and unpacks such archives into the library.
 * The file extension depends on the edition, and exporting, filtering and choosing files all use
 * the same one. An import unpacks into a staged folder, checks the content there, and publishes it
 * under its final name only when every check has passed.
 */
#include "templates/TemplateArchive.h"

#include "base/AppState.h"
#include "base/ArchiveBudget.h"
#include "base/FileUtils.h"
#include "base/StagedFolder.h"
#include "base/XmlUtils.h"
#include "templates/DigitalTemplateThumb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

QString TemplateArchive::getExtension()
{
    return AppState::isProductionEdition() ? QStringLiteral(".nrt") : QStringLiteral(".ovt");
}

// Both sides are lowered, so an upper-case extension matches too.
bool TemplateArchive::hasExtension(const QString &file)
{
    return file.toLower().endsWith(getExtension().toLower());
}

QStringList TemplateArchive::archivesToImport(const QStringList &chosen)
{
    QStringList archives;
    // A single chosen folder stands for the archives directly inside it, sorted by name. In any
    // other selection folders are dropped and the files keep their chosen order.
    if (chosen.size() == 1 && QFileInfo(chosen.front()).isDir()) {
        const QFileInfoList entries = QDir(chosen.front()).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (hasExtension(entry.fileName()))
                archives.append(entry.filePath());
        }
        return archives;
    }
    for (const QString &file : chosen) {
        if (QFileInfo(file).isFile() && hasExtension(QFileInfo(file).fileName()))
            archives.append(file);
    }
    return archives;
}

IoResult<QString> TemplateArchive::exportTemplate(const DigitalTemplateThumb &record, const QString &folder)
{
    const QString base = FileUtils::replaceSpecialCharacters(record.getName(), QLatin1Char(' '));
    const QDir target(folder);
    QString file = target.filePath(base + getExtension());
    // Finds a free name rather than replacing a file: base, then base_1, base_2 and so on. The
    // link test also catches dangling links, for which exists() is false.
    for (int n = 1; QFileInfo::exists(file) || QFileInfo(file).isSymLink(); ++n)
        file = target.filePath(base + QLatin1Char('_') + QString::number(n) + getExtension());
    const IoStatus zipped = FileUtils::zipDirectory(record.getTemplateFolder(), file);
    if (!zipped)
        return zipped;
    return file;
}

IoResult<QString> TemplateArchive::importFile(const QString &archive, const QString &library)
{
    const QDir libraryDir(FileUtils::makeDirExist(library));
    QString destination;
    // The folder is named after the current time in milliseconds. If that name is taken, as by
    // another import in the same millisecond, the loop repeats until the clock gives a free one.
    do {
        destination = libraryDir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
    } while (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink());

    // Unpacked beside the library's templates and renamed in whole, so a kill midway lists nothing.
    IoResult<StagedFolder> staged = StagedFolder::begin(destination);
    if (!staged)
        return staged.status();
    const QString stage = staged.value().path();
    const IoResult<QStringList> written
        = FileUtils::unzip(archive, stage, FileUtils::UnzipOptions(ArchiveKind::TemplateArchive));
    const QString xml = QDir(stage).filePath(QStringLiteral("template.xml"));
    // The status keeps the first failure: each later check runs only while it is still good, so
    // the caller learns the earliest cause.
    IoStatus status = written.status();
    if (status && !QFileInfo(xml).isFile())
        status = IoStatus::failure(archive, QStringLiteral("holds no template.xml"));
    if (status && !QFileInfo(QDir(stage).filePath(QStringLiteral("thumb.jpg"))).isFile())
        status = IoStatus::failure(archive, QStringLiteral("holds no thumb.jpg"));
    if (status) {
        // Parsing waits until both files are known to exist and is given a size limit, since the
        // XML comes from an archive. The root element must be DigitalTemplate; the string_view
        // makes that a comparison of text, not of pointers.
        const IoResult<std::unique_ptr<pugi::xml_document>> document
            = XmlUtils::getDocument(xml, ArchiveBudget::kMaxDocumentBytes);
        if (!document)
            status = document.status();
        else if (std::string_view(document.value()->document_element().name()) != "DigitalTemplate")
            status = IoStatus::failure(xml, QStringLiteral("is no template"));
    }
    // The last step, so an archive that failed any check never appears under the destination name.
    if (status)
        status = staged.value().publishExtracted();
    if (!status)
        return status;
    return destination;
}

} // namespace orvella
