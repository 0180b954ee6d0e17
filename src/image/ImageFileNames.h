#pragma once

#include <QString>

namespace orvella {

class ImageData;

// The paths of one image record's files below its project folder: the proxies, the record's XML
// file and the side files of projects below file version 1.3. The identifier and the name come
// from the record's file, so every path is made through one check (hasFileNames): a record whose
// identifier is no plain file name has no files at all, and nothing of it is ever written or
// deleted. Holds nothing but the record, so whoever needs a path makes one on the spot: the
// record and its other collaborators, the project's file lists and the views that write beside
// the record's files.
//
// Threads: any; it reads the record's identifier and name, which the record's lock guards.
class ImageFileNames
{
public:
    explicit ImageFileNames(const ImageData &record);

    const QString &projectFolder() const;
    // The file version of the record's project; for a record made without one, the current
    // project's, else the version new projects get. A closed project's version stays known.
    double projectFileVersion() const;
    // Whether the record's project keeps the files of file versions below 1.3.
    bool isLegacyProject() const;

    // True when the identifier (getID) is a plain file name (PathContainment::isSafeName), so
    // that the record's files lie in the project's folders. Without one, every path is null.
    bool hasFileNames() const;
    // The same rule for an identifier before its record is built.
    static bool isFileNameIdentifier(const QString &identifier);
    // folder/<base><suffix>; null unless the record has file names and the base is a plain file
    // name. Every path of the record's own files is made here.
    QString pathIn(const QString &folder, const QString &base, const QString &suffix = QString()) const;

    // thumbs/<id> and lowres/<id>, whether there or not.
    QString thumbFile() const;
    QString lowResFile() const;
    // ImageData/<saving name>.xml.
    QString dataFile() const;

    // The side files of projects below 1.3.
    QString highResSizeFile() const;
    QString highResOriginalSizeFile() const;
    QString eventFile() const;
    QString cropSetSaveFile() const;
    // The saving name's file, else the file of the name without its extension.
    QString cropSetFile() const;

private:
    const ImageData &m_record;
};

} // namespace orvella
