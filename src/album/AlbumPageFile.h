#pragma once

#include "base/IoResult.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

namespace orvella {

class AlbumMatPage;

// The page file of one album side (Albums/<album id>/<n>.ap): the side's mat id, its layout id,
// a panorama half's opposite mat id and one MatImage per filled opening. Written whole through
// the XML stream writer with every special character escaped, so any id reads back. Static and
// stateless; any thread.
class AlbumPageFile
{
public:
    AlbumPageFile() = delete;

    struct Image
    {
        QString imageId;
        QString locationId;
        qint64 cropSetId = 0;
        QRectF rectangle;
    };
    struct Content
    {
        QString matId;
        QString layoutId;       // an empty element when null or empty
        QString oppositePageId; // written only when not null
        QList<Image> images;    // written in this order
    };

    // Replaces the file; on failure it is logged and the previous file stays, and the failure
    // names the file.
    static IoStatus writeAlbumPage(const QString &path, const Content &content);
    // The side's own page file, with a panorama half's opposite mat id (null for none); nothing
    // is written when the side's strip gives it no file.
    static IoStatus writeSidePage(const AlbumMatPage &side, const QString &oppositeMatId);

    // The page table: each element outside a MatImage by name, each inside the i-th MatImage by
    // name and i, NumberOfImages when there is at least one; texts trimmed. Any error is logged
    // with "ERROR IN FILE: " and the file, and what was read before it is returned.
    static QMap<QString, QString> openAlbumPage(const QString &path);
};

} // namespace orvella
