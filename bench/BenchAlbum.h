#pragma once

// The album makers' catalogue and the albums the album benchmarks open: one maker, "Bench Albums"
// (company "B" in the catalogue folder "Bench"), and albums over its design "M0" and size "S0".

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "base/settings/DataHome.h"
#include "project/ImageProject.h"

#include "BenchOpenedProject.h"
#include "BenchProject.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <utility>

namespace orvella::bench {

inline const QString kAlbumCompany = QStringLiteral("Bench");
inline const QString kAlbumSizeKey = QStringLiteral("B_M0_S0");

// The generated project of that many images (160-px thumbnails, the bench lab), opened and made
// the program's open project, which the album documents read; null when it did not open.
inline std::unique_ptr<ImageProject> openAlbumProject(int images)
{
    std::unique_ptr<ImageProject> project = openGeneratedProject(images, 160, makeLab());
    if (project)
        AppState::setProject(project.get());
    return project;
}

// The maker's company file holding the designs' XML, and each size file (a path relative to the
// company folder, and its XML).
inline bool writeAlbumCompany(const QString &catalogueFolder,
                              const QString &designs,
                              const QList<std::pair<QString, QString>> &sizeFiles)
{
    const QDir company(catalogueFolder + QLatin1Char('/') + kAlbumCompany);
    for (const auto &[file, xml] : sizeFiles) {
        if (!QDir().mkpath(QFileInfo(company.filePath(file)).absolutePath())
            || !writeBytes(company.filePath(file), xml.toUtf8()))
            return false;
    }
    const bool written
        = writeBytes(company.filePath(kAlbumCompany + QStringLiteral(".XML")),
                     (QStringLiteral("<Catalogue><AlbumCompany ID='B' CompanyName='Bench Albums'><Designs>")
                      + designs + QStringLiteral("</Designs></AlbumCompany></Catalogue>"))
                         .toUtf8());
    // The program's catalogue is read again from the files: benchmarks sharing one program write
    // their own sizes under the same names.
    AlbumCompany::getInstance().resetAllMats();
    AlbumCompany::getInstance().resetCompanyAttributes();
    return written;
}

// The maker with one design of one size, "S0" in s0.xml, shown with the description.
inline bool
writeOneSizeAlbumCompany(const QString &catalogueFolder, const QString &sizeXml, const QString &description)
{
    return writeAlbumCompany(
        catalogueFolder,
        QStringLiteral("<AlbumModel ID='M0' AlbumName='Design' Active='TRUE'>"
                       "<AlbumSizeDescription ID='S0' SizeDescription='%1' File='s0.xml'/>"
                       "</AlbumModel>")
            .arg(description),
        {{QStringLiteral("s0.xml"), sizeXml}});
}

// The maker with one size "S0" of a page of the given inches (described as "12x10"), whose mat 1
// holds two 4x6 openings side by side.
inline bool writeTwoOpeningAlbumCompany(const QString &catalogueFolder, int pageWidth, int pageHeight)
{
    return writeOneSizeAlbumCompany(
        catalogueFolder,
        QStringLiteral("<AlbumSize ID='S0' MaxPages='300' AlbumWidth='%1' AlbumHeight='%2'>"
                       "<AlbumMat ID='1' NumImages='2' Pages='1'>"
                       "<MatImage ID='1' Width='4' Height='6' OffsetX='-3' OffsetY='0' Shape='Rectangle'/>"
                       "<MatImage ID='2' Width='4' Height='6' OffsetX='3' OffsetY='0' Shape='Rectangle'/>"
                       "</AlbumMat><InsertColor ID='Ivory' Color='Ivory'/></AlbumSize>")
            .arg(pageWidth)
            .arg(pageHeight),
        QStringLiteral("%1x%2").arg(pageWidth).arg(pageHeight));
}

// Empty sides of the two-opening mat 1, "bench-1" ... as their mat ids.
inline QList<AlbumPageFile::Content> emptyTwoOpeningSides(int count)
{
    QList<AlbumPageFile::Content> sides;
    for (int side = 1; side <= count; ++side)
        sides.append(
            {QStringLiteral("bench-%1").arg(side), kAlbumSizeKey + QStringLiteral("_1"), QString(), {}});
    return sides;
}

// The record of an album of the size "S0" in order 1.
inline QMap<QString, QString> albumRecord(const QString &albumId,
                                          const QString &name = QStringLiteral("Bench"))
{
    return {{QStringLiteral("AlbumID"), albumId},
            {QStringLiteral("AlbumNameID"), name},
            {QStringLiteral("AlbumCompanyID"), QStringLiteral("B")},
            {QStringLiteral("AlbumDesignID"), QStringLiteral("B_M0")},
            {QStringLiteral("AlbumDirectory"), kAlbumCompany},
            {QStringLiteral("AlbumSizeID"), kAlbumSizeKey},
            {QStringLiteral("InsertColorID"), kAlbumSizeKey + QStringLiteral("_Ivory")},
            {QStringLiteral("OrderNumber"), QStringLiteral("1")}};
}

// The record and the pages as 1.ap, 2.ap ... in the project; the album's folder, or null.
inline QString writeAlbum(ImageProject &project,
                          const QMap<QString, QString> &record,
                          const QList<AlbumPageFile::Content> &pages)
{
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder
        = project.getProjectDir() + QStringLiteral("/Albums/") + record.value(QStringLiteral("AlbumID"));
    for (qsizetype side = 0; side < pages.size(); ++side)
        if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/%1.ap").arg(side + 1), pages.at(side)))
            return QString();
    return folder;
}

// The two-opening maker's catalogue and an album of that many empty sides of it in the project;
// the album's folder, or null.
inline QString writeEmptyTwoOpeningAlbum(
    ImageProject &project, const QString &albumId, int sides, int pageWidth, int pageHeight)
{
    const QString catalogueFolder = DataHome::getAlbumCompaniesProgramDirectory();
    if (catalogueFolder.isEmpty() || !writeTwoOpeningAlbumCompany(catalogueFolder, pageWidth, pageHeight))
        return QString();
    return writeAlbum(project, albumRecord(albumId), emptyTwoOpeningSides(sides));
}

inline std::shared_ptr<AlbumMatPage> sideAt(const BuildAlbum &album, int index)
{
    return std::dynamic_pointer_cast<AlbumMatPage>(album.getAlbumPage(index));
}

} // namespace orvella::bench
