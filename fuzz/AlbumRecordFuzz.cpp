#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "album/AlbumFiling.h"
#include "base/XmlDocumentWriter.h"
#include "project/ImageProject.h"

#include <QDir>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// One input written as both files of album 1 of the project: its name file in Albums/AlbumNames,
// read as listing the project's albums reads it, and its record Albums/1/1.album, read as opening
// the album reads it. What the program writes of either must read back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString albums = QDir(fuzz::FuzzProcess::home())
                               .relativeFilePath(project.getProjectDir() + QStringLiteral("/Albums"));
    fuzz::FuzzProcess::removeInHome(albums);

    (void)fuzz::FuzzProcess::writeInput(albums + QStringLiteral("/AlbumNames/1"), bytes);
    const AlbumFiling::AlbumList list = AlbumFiling::getAlbumList(project);
    if (list.names.size() != 1)
        fuzz::FuzzProcess::fail(QStringLiteral("one name file that did not list one album"));
    AlbumFiling::addAlbum(project, QStringLiteral("1"), list.names.first());
    if (AlbumFiling::getAlbumList(project).names != list.names)
        fuzz::FuzzProcess::fail(QStringLiteral("an album name written again that reads back otherwise"));

    const QString record = fuzz::FuzzProcess::writeInput(albums + QStringLiteral("/1/1.album"), bytes);
    const QMap<QString, QString> values = AlbumFiling::loadAlbumPrefs(record);
    if (!values.isEmpty()) {
        const QString rewritten
            = fuzz::FuzzProcess::pathInHome(albums + QStringLiteral("/1/rewritten.album"));
        if (!XmlDocumentWriter::write(*AlbumFiling::albumPrefsToXML(values), rewritten))
            fuzz::FuzzProcess::fail(QStringLiteral("could not write the album record again"));
        if (AlbumFiling::loadAlbumPrefs(rewritten) != values)
            fuzz::FuzzProcess::fail(
                QStringLiteral("an album record written again that reads back otherwise"));
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
