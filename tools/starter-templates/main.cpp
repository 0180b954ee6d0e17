// Makes the templates the installation ships, with the program's own canvas, template writer and
// renderer:
//   --library <folder>           the photographer's starter library and its group files, into the
//                                folder, which is emptied first;
//   --lab-archive <zip>          the product templates of the archive's lab (its lab.xml names
//                                the lab id), added to that catalogue archive below
//                                "LID<lab id>_Templates/", where the program installs them from.
#include "StarterLayouts.h"
#include "StarterTemplateMaker.h"

#include "base/FileUtils.h"
#include "base/XmlUtils.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "base/settings/DataHome.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <iostream>
#include <vector>

namespace orvella::starter {

namespace {

// Prints the reason to standard error and returns 1, so a caller can hand the result straight on
// as the exit code of the process.
int fail(const QString &why)
{
    std::cerr << "starter templates: " << why.toStdString() << std::endl;
    return 1;
}

// Answers the template folders in the order of the layouts. The first layout that fails ends the
// run, and the folders made before it stay in the data home.
IoResult<QStringList> makeAll(const std::vector<Layout> &layouts, const QString &workFolder)
{
    const StarterTemplateMaker maker(workFolder);
    QStringList folders;
    for (const Layout &layout : layouts) {
        const IoResult<QString> made = maker.make(layout);
        if (!made)
            return IoStatus::failure(layout.name + QStringLiteral(": ") + made.errorMessage());
        folders.append(made.value());
    }
    return folders;
}

// The groups in the order their first member comes, each written by the library's own group file.
IoStatus writeGroups(const std::vector<Layout> &layouts)
{
    // The lookup below goes by the layout's folder name, which a template bears only once the
    // maker has renamed it, so makeAll has to succeed before this runs.
    const AllTemplatesGroup library{QString()};
    QStringList names;
    for (const Layout &layout : layouts) {
        // Layouts of the groups A, B, A give the names A, B: a repeated group keeps its first
        // place.
        if (!names.contains(layout.group))
            names.append(layout.group);
    }
    for (const QString &name : names) {
        // The members are gathered before their group is created, so a template that cannot be
        // found stops the run without leaving its own group behind. Groups of earlier names are
        // already written by then.
        TemplateList members;
        for (const Layout &layout : layouts) {
            if (layout.group != name)
                continue;
            std::shared_ptr<DigitalTemplateThumb> record = library.getDigitalTemplateThumb(layout.folder);
            if (!record)
                return IoStatus::failure(layout.folder, QStringLiteral("is not a template of the library"));
            members.push_back(std::move(record));
        }
        IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::create(name, library);
        if (!group)
            return group.status();
        group.value()->addAll(members);
    }
    return IoStatus::success();
}

// Templates and groups are finished in the data home before the target is touched, so a failure in
// making them leaves the old target as it was. A failure while copying leaves the target partly
// filled.
int makeLibrary(const QString &target, const QString &workFolder)
{
    const std::vector<Layout> layouts = libraryLayouts();
    const IoResult<QStringList> made = makeAll(layouts, workFolder);
    if (!made)
        return fail(made.errorMessage());
    const IoStatus grouped = writeGroups(layouts);
    if (!grouped)
        return fail(grouped.errorMessage());
    // A target that does not exist yet is no error; the deletion is skipped.
    if (QFileInfo::exists(target) && !FileUtils::deleteDir(target))
        return fail(target + QStringLiteral(" cannot be emptied"));
    const QDir library(DataHome::getDigitalTemplateDir());
    QStringList copied = made.value();
    copied.append(library.filePath(QStringLiteral("Groups")));
    for (const QString &folder : copied) {
        // Each folder keeps its last path part: ".../Classic" is copied to "<target>/Classic", and
        // the group files land in "<target>/Groups".
        const IoStatus status = FileUtils::copyDirectory(folder, QDir(target).filePath(QFileInfo(folder).fileName()));
        if (!status)
            return fail(status.errorMessage());
    }
    return 0;
}

// Reads the single entry lab.xml without unpacking the archive, because the lab id is needed
// before the lab's layouts can be built.
IoResult<QString> readLabId(const QString &archive)
{
    IoResult<std::unique_ptr<ZipReader>> zip = ZipReader::open(archive);
    if (!zip)
        return zip.status();
    const IoResult<QByteArray> bytes = zip.value()->readEntry(QStringLiteral("lab.xml"), ArchiveBudget::of(ArchiveKind::LabZip));
    if (!bytes)
        return bytes.status();
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes.value(), archive + QStringLiteral(": lab.xml"));
    if (!document)
        return document.status();
    const QString labId = XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("lab-id"));
    // An empty id would put the templates below "LID_Templates/", a folder that belongs to no lab.
    if (labId.isEmpty())
        return IoStatus::failure(archive, QStringLiteral("names no lab id"));
    return labId;
}

// The archive is written anew with its own entries first, then the templates' files.
int addToLabArchive(const QString &archive, const QString &workFolder)
{
    const IoResult<QString> lab = readLabId(archive);
    if (!lab)
        return fail(lab.errorMessage());
    const QString &labId = lab.value();
    const IoResult<QStringList> made = makeAll(demoLabLayouts(labId), workFolder);
    if (!made)
        return fail(made.errorMessage());
    // The archive is unpacked before the writer is created, since the writer gets the same path
    // and the old entries are then added from the unpacked copies.
    const QDir unpacked(QDir(workFolder).filePath(QStringLiteral("archive")));
    const IoResult<QStringList> entries = FileUtils::unzip(archive, unpacked.path(), ArchiveKind::LabZip);
    if (!entries)
        return fail(entries.errorMessage());
    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(archive);
    if (!zip)
        return fail(zip.errorMessage());
    // Holds the first failure: once it is set, both loops add nothing more and the archive is not
    // closed through close().
    IoStatus status = IoStatus::success();
    for (const QString &file : entries.value()) {
        // Folders among the unpacked entries are passed over; only files are added, under their
        // path relative to the unpacked root.
        if (status && QFileInfo(file).isFile())
            status = zip.value()->addFile(file, unpacked.relativeFilePath(file));
    }
    const QString labFolder = QStringLiteral("LID") + labId + QStringLiteral("_Templates/");
    for (const QString &folder : made.value()) {
        // Paths are taken relative to the template folder's parent, so the folder name stays in
        // the entry: with lab id 7, "Card/a.jpg" becomes "LID7_Templates/Card/a.jpg".
        const QDir templates(QFileInfo(folder).path());
        for (const QString &file : FileUtils::getSubDirectoryFiles(folder)) {
            if (status)
                status = zip.value()->addFile(file, labFolder + templates.relativeFilePath(file));
        }
    }
    if (status)
        status = zip.value()->close();
    return status ? 0 : fail(status.errorMessage());
}

} // namespace

} // namespace orvella::starter

int main(int argc, char **argv)
{
    // A data home of the tool's own: a build never reads or writes the builder's.
    const QTemporaryDir home;
    if (!home.isValid())
        return orvella::starter::fail(QStringLiteral("no temporary data home"));
    // Has to come before the first use of DataHome below. The temporary folder is declared first
    // in main, so it is removed last, after the application object is gone.
    qputenv("HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    // Qt picks its platform plugin when the application object is constructed, so this must be set
    // before that. "offscreen" lets the tool render without a display; a value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The pages' files lie in the data home, where a canvas read back from a document finds them.
    const QString work = QDir(orvella::DataHome::getOrvellaHome()).filePath(QStringLiteral("Starter Pages"));
    // Three arguments are the program name, the option and its path. Any other count or option
    // ends in the usage message and exit code 1.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--library"))
        return orvella::starter::makeLibrary(arguments.at(2), work);
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--lab-archive"))
        return orvella::starter::addToLabArchive(arguments.at(2), work);
    return orvella::starter::fail(QStringLiteral("usage: --library <folder> | --lab-archive <lab.zip>"));
}
