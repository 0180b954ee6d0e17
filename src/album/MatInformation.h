#pragma once

#include "album/MatLoader.h"
#include "base/IoResult.h"

#include <QString>

namespace orvella {

class AlbumCompany;

// The way into the album makers' catalogue folder: lists its company folders, reads one
// company's file and, on demand, the file of one album size, into a catalogue (the program-wide
// one unless another is given; not owned). One thread at a time.
class MatInformation
{
public:
    // A null or empty folder stands for the current lab's AlbumCompanies folder; without a current lab
    // there is none, and no company is listed or read. Lists the companies.
    explicit MatInformation(const QString &catalogueFolder);
    MatInformation(const QString &catalogueFolder, AlbumCompany &catalogue);
    // As above after reading the company file <folder>/<company>/<company>.XML; a company name that
    // is no plain name is read from no file (logged).
    MatInformation(const QString &catalogueFolder, const QString &companyFolderName);
    MatInformation(const QString &catalogueFolder, const QString &companyFolderName, AlbumCompany &catalogue);

    const QString &getCatalogueFolder() const { return m_folder; }

    // Replaces the company attributes by one record per company folder, named by the folder.
    void findAvailAlbums();
    // Empties the catalogue and reads the company's file; the key of the company read, or null when
    // it held none.
    QString setupParse(const QString &companyFolderName);
    IoStatus parseDocument(const QString &path);
    // Reads the file of the album size unless its entries are there already.
    IoStatus load(const QString &sizeKey);

private:
    IoStatus readCompanyFile(const QString &companyFolderName);

    AlbumCompany &m_catalogue;
    QString m_folder;
    MatLoader m_loader;
};

} // namespace orvella
