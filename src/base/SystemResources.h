#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

namespace orvella {

// The one reader of the pictures and help pages compiled into the program, addressed by relative
// paths such as "image/RedX16.png" or "help/folio-wizard-0.htm". Only the program's own resources
// are searched, never the user's disk. Nothing is cached: every call reads, and decodes, again, so
// a caller that shows a picture often keeps its own copy. Every operation may be called from any
// thread; pictures come as QImage for that reason.
class SystemResources
{
public:
    // The picture "image/" + name, completely decoded; a null image when there is no such
    // resource or it cannot be read or decoded.
    static QImage getImageIcon(const QString &name);
    // The picture folder + name: the folder ends with "/", or is empty for the top of the
    // resources. A null image when absent, unreadable or not a picture.
    static QImage getImageIcon(const QString &name, const QString &folder);

    // The whole resource; a null array (isNull()) when it is absent, a folder, or unreadable.
    static QByteArray getSystemBytes(const QString &path);

    // The resource opened for reading, or nullptr when it is absent or a folder. The caller owns
    // the stream; destroying it closes it.
    static std::unique_ptr<QIODevice> getResourceInputStream(const QString &path);
};

} // namespace orvella
