#pragma once

#include <QString>

namespace orvella {

// The program's own album maker: a small catalogue (AlbumCompanies beside the program, from
// data/demo-albums) that goes into a lab's catalogue folder while that folder holds no company,
// so a photographer whose lab names no album maker can still make an album. Any thread; it touches
// files only.
class DemoAlbumCompany
{
public:
    DemoAlbumCompany() = delete;

    // The installation's AlbumCompanies folder.
    static QString getSourceFolder();
    // Copies every company folder of the source into the catalogue folder when that folder holds no
    // folder yet; true when it copied one. Nothing for a null folder or a missing source; a failed
    // copy is logged.
    static bool installInto(const QString &catalogueFolder, const QString &sourceFolder = getSourceFolder());
};

} // namespace orvella
