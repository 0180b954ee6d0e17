#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace orvella {

// Built-in pictures as icons and built-in files as bytes, read through SystemResources, the one
// reader of the program's resources. The icons are for the GUI thread; getSystemBytes may be called
// from any thread.
class ResourcePack
{
public:
    ResourcePack() = delete;

    // The picture "image/" + name; a null icon when it is missing or not a picture.
    static QIcon getImageIcon(const QString &name);
    // The picture at prefix + name; a null icon when it is missing or not a picture.
    static QIcon getImageIcon(const QString &prefix, const QString &name);
    // A null array when the resource is missing or unreadable.
    static QByteArray getSystemBytes(const QString &path);
};

} // namespace orvella
