#pragma once

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "image/ImageData.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/OrderTestProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvella::test {

// Albums over an OrderTestProject: the test lab is the current lab and the project the current
// project (AppState), the lab's AlbumCompanies folder holds the company given, and
// albums are written as the new-album wizard and the page sides leave them. Made inside a
// TempHomeTest; the destructor drops the lab and the project from AppState.
class AlbumFixture
{
public:
    static constexpr char ALBUM_ID[] = "1700000000000";
    static constexpr char SIZE_KEY[] = "C1_M2_S3";
    // The catalogue key of the fixture size's mat with that ID ("7" gives "C1_M2_S3_7").
    static QString matKey(const char *matId)
    {
        return QString::fromLatin1(SIZE_KEY) + QLatin1Char('_') + QString::fromLatin1(matId);
    }

    explicit AlbumFixture(const QString &projectFolder,
                          const AlbumCatalogueBuilder::Company &company = albumCompany(),
                          const TestLabOptions &lab = {})
        : kit(projectFolder, lab)
    {
        AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Test Lab"));
        AppState::setProject(kit.project.get());
        AlbumCatalogueBuilder(catalogueFolder()).write(company);
    }
    ~AlbumFixture()
    {
        AppState::setProject(nullptr);
        AppState::setLab(nullptr, QString(), QString());
    }
    AlbumFixture(const AlbumFixture &) = delete;
    AlbumFixture &operator=(const AlbumFixture &) = delete;

    // Company "F" (ID C1) with the design M2 and its one album size S3: 10 x 10 inches, MaxPages 5;
    // mat 7 with one 4x6 opening "1", mat 8 with a 5x7 ("1") and an 8x10 ("2") opening, mat 9 a
    // panorama with one 10x20 opening; the inserts Ivory and brown; the cover Linen in Navy
    // (0, 0, 128) with the text colour Gold (200, 160, 0).
    static AlbumCatalogueBuilder::Company albumCompany()
    {
        using Builder = AlbumCatalogueBuilder;
        Builder::Size size;
        size.id = QStringLiteral("S3");
        size.description = QStringLiteral("Square");
        size.maxPages = QStringLiteral("5");
        size.mats = {Builder::Mat{QStringLiteral("7"), {{"1", "4", "6", "0", "0", "Rectangle", ""}}},
                     Builder::Mat{QStringLiteral("8"),
                                  {{"1", "5", "7", "-2", "0", "Rectangle", ""},
                                   {"2", "8", "10", "2", "0", "Rectangle", ""}}},
                     Builder::Mat{QStringLiteral("9"), {{"1", "10", "20", "0", "0", "Rectangle", ""}}, true}};
        size.insertColours = {QStringLiteral("Ivory"), QStringLiteral("brown")};
        size.coverMaterials
            = {{QStringLiteral("Linen"), QStringLiteral("Linen"), {{"Navy", "Navy", 0, 0, 128}}}};
        size.coverTextColours = {{QStringLiteral("Gold"), QStringLiteral("Gold"), 200, 160, 0}};
        return {QStringLiteral("F"),
                QStringLiteral("C1"),
                QStringLiteral("Velmora"),
                {{QStringLiteral("M2"), QStringLiteral("Classic"), {size}}}};
    }
    // The company of albumCompany with its size at 12 x 12 inches and one more mat, 10, for
    // album composites: an ellipse opening "1" (4x6), an opening "2" (3x3) turned by 12.7 degrees
    // and a plain opening "3" (2x2). Mat 9 stays the panorama.
    static AlbumCatalogueBuilder::Company compositeCompany()
    {
        using Builder = AlbumCatalogueBuilder;
        Builder::Company company = albumCompany();
        Builder::Size &size = albumSize(company);
        size.width = QStringLiteral("12");
        size.height = QStringLiteral("12");
        size.maxPages = QStringLiteral("30");
        size.mats.append(Builder::Mat{QStringLiteral("10"),
                                      {{"1", "4", "6", "-3", "-2", "Ellipse", ""},
                                       {"2", "3", "3", "3", "2", "Rectangle", "", {{"Rotation", "12.7"}}},
                                       {"3", "2", "2", "3", "-3", "Rectangle", ""}}});
        return company;
    }

    // The one album size of the company, to change before the fixture is made.
    static AlbumCatalogueBuilder::Size &albumSize(AlbumCatalogueBuilder::Company &company)
    {
        return company.designs.first().sizes.first();
    }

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
    QString catalogueFolder() const { return DataHome::getAlbumCompaniesProgramDirectory(); }

    // Writes the album's record through the record writer and, under <name>, the pages given
    // through the page file's writer; returns the album's folder.
    QString writeAlbum(const QMap<QString, QString> &values,
                       const std::vector<std::pair<QString, AlbumPageFile::Content>> &pages)
    {
        EXPECT_TRUE(AlbumFiling::saveAlbumPrefs(*kit.project, values));
        const QString folder = albumFolder(values.value(QStringLiteral("AlbumID")));
        for (const auto &[name, page] : pages)
            EXPECT_TRUE(AlbumPageFile::writeAlbumPage(folder + QLatin1Char('/') + name, page).ok())
                << name.toStdString();
        return folder;
    }

    // The image ids a page file names, in file order.
    static QStringList pageImages(const QString &pageFile)
    {
        const QMap<QString, QString> page = AlbumPageFile::openAlbumPage(pageFile);
        QStringList ids;
        for (int i = 0; i < page.value(QStringLiteral("NumberOfImages")).toInt(); ++i)
            ids << page.value(QStringLiteral("MatImageName") + QString::number(i));
        return ids;
    }
    // The image's crop masks made for album openings.
    static int albumMasks(const ImageData &held)
    {
        int count = 0;
        for (const std::shared_ptr<CropSet> &crop : held.getCropSets())
            count += crop->getParent() == CropSet::PARENT_ALBUM ? 1 : 0;
        return count;
    }
    // Runs the questions a placement queued to the GUI thread and what their answers start.
    static void runQueuedQuestions()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Every file below the folder with its bytes, by path relative to it.
    static QMap<QString, QByteArray> snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        const QDir root(folder);
        std::function<void(const QString &)> walk = [&](const QString &path) {
            const QFileInfoList entries
                = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir()) {
                    files.insert(root.relativeFilePath(entry.filePath()) + QLatin1Char('/'), QByteArray());
                    walk(entry.filePath());
                } else {
                    QFile file(entry.filePath());
                    files.insert(root.relativeFilePath(entry.filePath()),
                                 file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                : QByteArray("<unreadable>"));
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
};

} // namespace orvella::test
