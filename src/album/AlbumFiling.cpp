#include "album/AlbumFiling.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/XmlUtils.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

AlbumFiling::AlbumList AlbumFiling::getAlbumList(const ImageProject &project)
{
    AlbumList list;
    const QDir albums(project.getProjectDir() + QLatin1String("/Albums"));
    const QDir names(albums.filePath(QStringLiteral("AlbumNames")));
    if (!names.exists())
        return list;
    QStringList files = names.entryList(QDir::Files | QDir::Hidden);
    std::sort(files.begin(), files.end());
    for (const QString &file : files) {
        const IoResult<QString> text = FileUtils::readFileToString(names.filePath(file));
        if (!text.ok()) {
            Console::errorLog(text.errorMessage());
            continue;
        }
        const QString name = text.value().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
        list.names << name;
        list.folders.insert(name, albums.filePath(file));
    }
    return list;
}

QString AlbumFiling::getAlbumRecordFile(const QString &albumFolder)
{
    return albumFolder + QLatin1Char('/') + QFileInfo(albumFolder).fileName() + QLatin1String(".album");
}

QMap<QString, QString> AlbumFiling::loadAlbumPrefs(const QString &recordFile)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(recordFile);
    if (!document.ok()) {
        Console::errorLog(QStringLiteral("Invalid systems prefs xml file!: ")
                          + QFileInfo(recordFile).absoluteFilePath() + QLatin1Char(' ')
                          + document.errorMessage());
        return {};
    }
    QMap<QString, QString> record;
    for (const QString &key : recordKeys()) {
        const QString value = XmlUtils::getNodeValue(*document.value(), key);
        record.insert(key, value.isEmpty() ? QString() : value);
    }
    return record;
}

const QStringList &AlbumFiling::recordKeys()
{
    static const QStringList keys{
        QStringLiteral("AlbumID"),
        QStringLiteral("AlbumNameID"),
        QStringLiteral("AlbumNotesID"),
        QStringLiteral("AlbumCompanyID"),
        QStringLiteral("AlbumDesignID"),
        QStringLiteral("AlbumDirectory"),
        QStringLiteral("AlbumSizeID"),
        QStringLiteral("CoverMaterialID"),
        QStringLiteral("CoverColorID"),
        QStringLiteral("CoverBorderID"),
        QStringLiteral("CoverImprintingColorID"),
        QStringLiteral("InsertColorID"),
        QStringLiteral("CoverTitleID"),
        QStringLiteral("CoverText1ID"),
        QStringLiteral("CoverText2ID"),
        QStringLiteral("SpineTitleID"),
        QStringLiteral("AlbumVolumeID"),
        QStringLiteral("AlbumAssemblyID"),
        QStringLiteral("StudioImprintsID"),
        QStringLiteral("NotesToAlbumCompanyID"),
        QStringLiteral("OrderNumber"),
        QStringLiteral("album-liner-color"),
        QStringLiteral("cover-imprinting-color"),
        QStringLiteral("cover-imprinting-type"),
        QStringLiteral("imprinting-one"),
        QStringLiteral("imprinting-two"),
        QStringLiteral("monogram"),
        QStringLiteral("monogram-size"),
        QStringLiteral("studio-logo"),
        QStringLiteral("coat"),
        QStringLiteral("slip-case"),
        QStringLiteral("album-hosting-id"),
    };
    return keys;
}

void AlbumFiling::addAlbum(const ImageProject &, const QString &, const QString &) {}
void AlbumFiling::editAlbumName(const ImageProject &, const QString &, const QString &) {}
bool AlbumFiling::removeAlbum(const QString &, const QString &, const QString &) { return false; }
bool AlbumFiling::isAlbumId(const QString &) { return false; }
QString AlbumFiling::getAlbumFolder(const QString &, const QString &) { return {}; }
void AlbumFiling::addAlbumListModifiedListener(AlbumListModified *) {}
bool AlbumFiling::hasListener(const AlbumListModified *) { return false; }
void AlbumFiling::removeListener(const AlbumListModified *) {}
void AlbumFiling::notifyAlbumCreated(const QString &) {}
void AlbumFiling::notifyAlbumDeleted(const QString &) {}
QString AlbumFiling::getAlbumPrefFile(const ImageProject &, const QString &) { return {}; }
std::unique_ptr<pugi::xml_document> AlbumFiling::albumPrefsToXML(const QMap<QString, QString> &)
{
    return std::make_unique<pugi::xml_document>();
}
bool AlbumFiling::saveAlbumPrefs(const ImageProject &, const QMap<QString, QString> &) { return false; }
QString AlbumFiling::getDefaultMatsFile(const QString &, const QString &) { return {}; }
QString AlbumFiling::getMatFavoritesFile(const QString &, const QString &) { return {}; }
std::optional<AlbumFiling::DefaultMats> AlbumFiling::openDefaultMats(const QString &) { return {}; }
void AlbumFiling::saveDefaultMats(const DefaultMats &, const QString &) {}
std::optional<QStringList> AlbumFiling::openMatFavorites(const QString &) { return {}; }
void AlbumFiling::saveMatFavorites(const QStringList &, const QString &) {}
AlbumFiling::SizeCorrelations AlbumFiling::openSizeCorrelations(const QString &) { return {}; }
void AlbumFiling::saveSizeCorrelations(const SizeCorrelations &, const QString &) {}
QStringList AlbumFiling::openNoOrderList() { return {}; }
void AlbumFiling::saveNoOrderList(const QStringList &) {}
void AlbumFiling::saveUnorderedImages(const UnorderedImages &, const QString &) {}
void AlbumFiling::saveUnCorrelatedOrders(const UncorrelatedOrders &, const QString &) {}
AlbumFiling::UnorderedImages AlbumFiling::openUnorderedImages(const QString &) { return {}; }
AlbumFiling::UncorrelatedOrders AlbumFiling::openUncorrelatedOrders(const QString &) { return {}; }

} // namespace orvella
