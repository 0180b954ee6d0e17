/*
 * Connects the folder tree of the album makers with the in-memory catalogue. It works out which
 * file belongs to a company or an album size and hands that path, a folder for substitutes and a
 * key prefix to its MatLoader, which writes into the same catalogue reference. A company's file
 * has to be read before load can find a size's file, because both the file name and the company
 * folder come from the catalogue.
 */
#include "album/MatInformation.h"

#include "album/AlbumCompany.h"
#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"

#include <QDir>

namespace orvella {

MatInformation::MatInformation(const QString &catalogueFolder)
    : MatInformation(catalogueFolder, AlbumCompany::getInstance())
{}

MatInformation::MatInformation(const QString &catalogueFolder, AlbumCompany &catalogue)
    : m_catalogue(catalogue)
    , m_folder(catalogueFolder.isEmpty() ? DataHome::getAlbumCompaniesProgramDirectory()
                                         : catalogueFolder)
    , m_loader(catalogue)
{
    findAvailAlbums();
}

MatInformation::MatInformation(const QString &catalogueFolder, const QString &companyFolderName)
    : MatInformation(catalogueFolder, companyFolderName, AlbumCompany::getInstance())
{}

MatInformation::MatInformation(const QString &catalogueFolder,
                               const QString &companyFolderName,
                               AlbumCompany &catalogue)
    : m_catalogue(catalogue)
    , m_folder(catalogueFolder.isEmpty() ? DataHome::getAlbumCompaniesProgramDirectory()
                                         : catalogueFolder)
    , m_loader(catalogue)
{
    (void)readCompanyFile(companyFolderName);
    // The order counts: listing resets the company attributes, so a record that the company file
    // brought gives way to the records made from the folders.
    findAvailAlbums();
}

void MatInformation::findAvailAlbums()
{
    // An empty path would make QDir list the working folder. Leaving here also keeps the company
    // attributes as they are.
    if (m_folder.isEmpty())
        return;
    const QStringList companies = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    m_catalogue.resetCompanyAttributes();
    for (const QString &company : companies)
        m_catalogue.addCompanyAttribute(company, {{QStringLiteral("CompanyName"), company}});
}

QString MatInformation::setupParse(const QString &companyFolderName)
{
    // Emptied first, so the first key found below comes from this read and not from a company read
    // earlier. A failed read shows up here as a null key.
    m_catalogue.resetAllMats();
    (void)readCompanyFile(companyFolderName);
    const AlbumCompany::Table &companies = m_catalogue.getAllCompanyAttributes();
    return companies.isEmpty() ? QString() : companies.firstKey();
}

IoStatus MatInformation::parseDocument(const QString &path)
{
    return m_loader.parseDocument(path, QString());
}

IoStatus MatInformation::load(const QString &sizeKey)
{
    if (m_catalogue.loadedModelSize(sizeKey))
        return IoStatus::success();
    // The size's own id is cut off and the rest becomes the prefix for the file's elements:
    // "A_B_C" gives "A_B", and an element with ID "C" in that file is again stored under "A_B_C".
    const qsizetype separator = sizeKey.lastIndexOf(QLatin1Char('_'));
    const QString rootKey = separator < 0 ? QString() : sizeKey.left(separator);
    const QString rootDir = m_loader.getRootDir(sizeKey);
    const QString file = m_catalogue.getModelSizeDescriptionAttribute(sizeKey, QStringLiteral("File"));
    const QString path = rootDir.isEmpty() ? QString() : PathContainment::resolve(rootDir, file);
    // A file name that leaves the company folder is logged, and the null path then makes the
    // loader look for a substitute in the company folder.
    if (path.isNull() && !file.isEmpty())
        Console::log(QStringLiteral(" ALBUM SIZE FILE OUTSIDE ITS COMPANY FOLDER ") + sizeKey
                     + QStringLiteral(": ") + file);
    return m_loader.parseDocument(path, rootDir, rootKey);
}

IoStatus MatInformation::readCompanyFile(const QString &companyFolderName)
{
    // The name is used both as folder and as file name, so it has to be a plain name before a path
    // is built from it.
    if (!PathContainment::isSafeName(companyFolderName)) {
        Console::log(QStringLiteral(" NO ALBUM COMPANY FOLDER NAMED ") + companyFolderName);
        return IoStatus::failure(companyFolderName, QStringLiteral("no album company folder name"));
    }
    // Without a lab there is no catalogue folder, and a relative one would read the working folder's.
    if (m_folder.isEmpty())
        return m_loader.parseDocument(QString(), QString(), QString());
    const QString companyFolder = QDir(m_folder).filePath(companyFolderName);
    return m_loader.parseDocument(
        QDir(companyFolder).filePath(companyFolderName + QStringLiteral(".XML")), companyFolder, QString());
}

} // namespace orvella
