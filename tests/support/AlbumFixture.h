#pragma once

#include "base/AppState.h"
#include "base/settings/SystemPreferences.h"

#include "support/OrderTestProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace orvella::test {

// The album catalogue an AlbumFixture writes: company "F" (ID C1) with the design M2 and its one
// album size S3, whose size file holds the mats given.
struct AlbumCatalogueOptions
{
    QString albumWidth = QStringLiteral("10");
    QString albumHeight = QStringLiteral("10");
    // Null leaves MaxPages out.
    QString maxPages = QStringLiteral("5");
    // The AlbumMat elements of the size, whole. The standard ones: mat 7 with one 4x6 opening
    // ("1"), mat 8 with a 5x7 ("1") and an 8x10 ("2") opening, mat 9 a two-page 10x20 panorama.
    QString mats = QStringLiteral(
        "<AlbumMat ID='7' NumImages='1' Pages='1'>"
        "<MatImage ID='1' Width='4' Height='6' OffsetX='0' OffsetY='0' Shape='rectangle'/></AlbumMat>"
        "<AlbumMat ID='8' NumImages='2' Pages='1'>"
        "<MatImage ID='1' Width='5' Height='7' OffsetX='-2' OffsetY='0' Shape='rectangle'/>"
        "<MatImage ID='2' Width='8' Height='10' OffsetX='2' OffsetY='0' Shape='rectangle'/></AlbumMat>"
        "<AlbumMat ID='9' NumImages='1' Pages='2'>"
        "<MatImage ID='1' Width='10' Height='20' OffsetX='0' OffsetY='0' Shape='rectangle'/></AlbumMat>");
    // More elements of the size file (colours, default mats), whole.
    QString extra = QStringLiteral("<InsertColor ID='Ivory' Color='Ivory'/><InsertColor ID='brown' Color='Brown'/>"
                                   "<CoverMaterial ID='Linen' Material='Linen'>"
                                   "<CoverColor ID='Navy' R='0' G='0' B='128'/></CoverMaterial>"
                                   "<CoverTextColor ID='Gold' R='200' G='160' B='0'/>");
};

// One side of an album as its page file holds it.
struct AlbumPageText
{
    QString matId;
    QString layoutId;
    QString oppositePageId; // null: none
    // Location id, image id, crop-mask id.
    std::vector<std::tuple<QString, QString, QString>> images = {};
};

// Albums over an OrderTestProject: the test lab is the current lab and the project the current
// project (AppState), the lab's AlbumCompanies folder holds the catalogue of the options, and
// albums are written as the new-album wizard and the page sides leave them. Made inside a
// TempHomeTest; the destructor drops the lab and the project from AppState.
class AlbumFixture
{
public:
    static constexpr char ALBUM_ID[] = "1700000000000";
    static constexpr char SIZE_KEY[] = "C1_M2_S3";

    explicit AlbumFixture(const QString &projectFolder,
                          const AlbumCatalogueOptions &catalogue = {},
                          const TestLabOptions &lab = {})
        : kit(projectFolder, lab)
    {
        AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Test Lab"));
        AppState::setProject(kit.project.get());
        writeCatalogue(catalogue);
    }
    ~AlbumFixture()
    {
        AppState::setProject(nullptr);
        AppState::setLab(nullptr, QString(), QString());
    }
    AlbumFixture(const AlbumFixture &) = delete;
    AlbumFixture &operator=(const AlbumFixture &) = delete;

    // A record of the catalogue's size in order 1, as the wizard writes it.
    static QMap<QString, QString> record(const QString &albumId = QString::fromLatin1(ALBUM_ID))
    {
        return {{QStringLiteral("AlbumID"), albumId},
                {QStringLiteral("AlbumNameID"), QStringLiteral("Smith Wedding")},
                {QStringLiteral("AlbumCompanyID"), QStringLiteral("C1")},
                {QStringLiteral("AlbumDesignID"), QStringLiteral("C1_M2")},
                {QStringLiteral("AlbumDirectory"), QStringLiteral("F")},
                {QStringLiteral("AlbumSizeID"), QString::fromLatin1(SIZE_KEY)},
                {QStringLiteral("CoverColorID"), QStringLiteral("Navy")},
                {QStringLiteral("CoverImprintingColorID"), QStringLiteral("Gold")},
                {QStringLiteral("InsertColorID"), QStringLiteral("Ivory")},
                {QStringLiteral("OrderNumber"), QStringLiteral("1")}};
    }

    QString albumsFolder() const { return kit.project->getProjectDir() + QStringLiteral("/Albums"); }
    QString albumFolder(const QString &albumId = QString::fromLatin1(ALBUM_ID)) const
    {
        return albumsFolder() + QLatin1Char('/') + albumId;
    }
    QString catalogueFolder() const { return SystemPreferences::getAlbumCompaniesProgramDirectory(); }

    // Writes the album's folder with its record (the 32 keys in their order, the record's values)
    // and, under <number>.ap, the pages given.
    QString writeAlbum(const QMap<QString, QString> &values, const std::vector<std::pair<QString, AlbumPageText>> &pages)
    {
        const QString folder = albumFolder(values.value(QStringLiteral("AlbumID")));
        QDir().mkpath(folder);
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlbumPreferences>\n");
        for (const char *key : RECORD_KEYS) {
            const QString name = QString::fromLatin1(key);
            xml += QLatin1Char('<') + name + QLatin1Char('>') + escaped(values.value(name)) + QStringLiteral("</")
                   + name + QStringLiteral(">\n");
        }
        xml += QStringLiteral("</AlbumPreferences>\n");
        write(folder + QLatin1Char('/') + QFileInfo(folder).fileName() + QStringLiteral(".album"), xml.toUtf8());
        for (const auto &[name, page] : pages)
            write(folder + QLatin1Char('/') + name, pageText(page));
        return folder;
    }

    // The page file of the side, as a side writes it.
    static QByteArray pageText(const AlbumPageText &page)
    {
        QString text = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<AlbumPage>\n<MatID>") + escaped(page.matId)
                       + QStringLiteral("</MatID>\n<LayoutID>") + escaped(page.layoutId) + QStringLiteral("</LayoutID>\n");
        if (!page.oppositePageId.isNull())
            text += QStringLiteral("<OppositePageID>") + escaped(page.oppositePageId) + QStringLiteral("</OppositePageID>\n");
        for (const auto &[location, imageId, cropId] : page.images)
            text += QStringLiteral("<MatImage>\n<MatImageName>") + escaped(imageId) + QStringLiteral("</MatImageName>\n<LocationID>")
                    + escaped(location) + QStringLiteral("</LocationID>\n<CropSetID>") + cropId
                    + QStringLiteral("</CropSetID>\n<ImageX>0.0</ImageX>\n<ImageY>0.0</ImageY>\n<ImageW>1.0</ImageW>\n"
                                     "<ImageH>1.0</ImageH>\n</MatImage>");
        text += QStringLiteral("</AlbumPage>\n");
        return text.toUtf8();
    }

    // Every file below the folder with its bytes, by path relative to it.
    static QMap<QString, QByteArray> snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        const QDir root(folder);
        std::function<void(const QString &)> walk = [&](const QString &path) {
            const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir()) {
                    files.insert(root.relativeFilePath(entry.filePath()) + QLatin1Char('/'), QByteArray());
                    walk(entry.filePath());
                } else {
                    QFile file(entry.filePath());
                    files.insert(root.relativeFilePath(entry.filePath()),
                                 file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
                }
            }
        };
        walk(folder);
        return files;
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    OrderTestProject kit;

private:
    static constexpr const char *RECORD_KEYS[] = {
        "AlbumID", "AlbumNameID", "AlbumNotesID", "AlbumCompanyID", "AlbumDesignID", "AlbumDirectory",
        "AlbumSizeID", "CoverMaterialID", "CoverColorID", "CoverBorderID", "CoverImprintingColorID",
        "InsertColorID", "CoverTitleID", "CoverText1ID", "CoverText2ID", "SpineTitleID", "AlbumVolumeID",
        "AlbumAssemblyID", "StudioImprintsID", "NotesToAlbumCompanyID", "OrderNumber", "album-liner-color",
        "cover-imprinting-color", "cover-imprinting-type", "imprinting-one", "imprinting-two", "monogram",
        "monogram-size", "studio-logo", "coat", "slip-case", "album-hosting-id"};

    static QString escaped(const QString &text) { return text.toHtmlEscaped(); }

    void writeCatalogue(const AlbumCatalogueOptions &options) const
    {
        const QString company = catalogueFolder() + QStringLiteral("/F");
        write(company + QStringLiteral("/F.XML"),
              QByteArrayLiteral("<?xml version='1.0'?><Catalogue><AlbumCompany ID='C1' CompanyName='Velmora'>"
                                "<Designs><AlbumModel ID='M2' AlbumName='Classic' Active='TRUE'>"
                                "<AlbumSizeDescription ID='S3' SizeDescription='Square' File='sizes/s3.xml'/>"
                                "</AlbumModel></Designs></AlbumCompany></Catalogue>"));
        const QString maxPages = options.maxPages.isNull() ? QString()
                                                           : QStringLiteral(" MaxPages='") + options.maxPages
                                                                 + QLatin1Char('\'');
        write(company + QStringLiteral("/sizes/s3.xml"),
              (QStringLiteral("<AlbumSize ID='S3'") + maxPages + QStringLiteral(" AlbumWidth='") + options.albumWidth
               + QStringLiteral("' AlbumHeight='") + options.albumHeight + QStringLiteral("'>") + options.mats
               + options.extra + QStringLiteral("</AlbumSize>"))
                  .toUtf8());
    }
};

} // namespace orvella::test
