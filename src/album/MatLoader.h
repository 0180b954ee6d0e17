#pragma once

#include "album/AlbumCompany.h"
#include "base/IoResult.h"

#include <QHash>
#include <QPainterPath>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QXmlStreamReader;

namespace orvella {

// Reads one album maker's catalogue file at a time into a catalogue: each of the known elements
// becomes an entry keyed by the ids of the known elements around it, custom openings get the
// outline of their shape file, and a missing file is replaced by "AlbumSample.xml" or
// "GenericMats.xml" of its folder; a company or size file without either warns the user. Names from the files
// never reach outside the company folder. One thread at a time; the catalogue is not owned.
class MatLoader
{
public:
    explicit MatLoader(AlbumCompany &catalogue);

    // Reads the file (or its substitute) with the root key (null for none) at the start of the
    // key chain. Malformed XML, a DTD or a bad segment stops the file: what was stored before stays,
    // and the failure is logged and returned. No file at all fails.
    IoStatus parseDocument(const QString &path, const QString &rootKey);
    // As above for a file that is missing unless the path is set; its substitutes are looked for
    // in the folder given.
    IoStatus parseDocument(const QString &path, const QString &substituteFolder, const QString &rootKey);

    // The outline of the shape file, read once; none when the file holds no Shape.
    std::optional<QPainterPath> loadShape(const QString &shapePath);

    // The company folder (with its trailing "/") of the company that the key belongs to; empty
    // when that company was read from no file.
    QString getRootDir(const QString &key) const;

private:
    MatLoader(AlbumCompany &catalogue, QSet<QString> shapesBeingRead);

    IoStatus read(QXmlStreamReader &xml);
    IoStatus startElement(const QString &name, const AlbumCompany::Attributes &attributes);
    void endElement();
    // Stores the element when its name is known; false for any other name.
    IoResult<bool> addElement(const QString &name, const QString &key, AlbumCompany::Attributes attributes);
    QString getEntityID(const AlbumCompany::Attributes &attributes) const;
    // The custom opening's outline, from the shape file that its File names in the company folder;
    // none when that file is outside the folder, missing or holds no shape.
    std::optional<QPainterPath> customOutline(const QString &openingKey,
                                              const AlbumCompany::Attributes &attributes);

    AlbumCompany &m_catalogue;
    QString m_path; // the file asked for, also while its substitute is read
    QStringList m_chain;
    QList<bool> m_openKnown; // per open element: whether it put an entry on the chain
    // Set only in the reader of a shape file: so a shape file that names itself is not read again
    // and again.
    QSet<QString> m_shapesBeingRead;
};

} // namespace orvella
