#include "base/SystemResources.h"

#include <QFile>
#include <QFileInfo>

namespace orvella {

namespace {

constexpr qint64 ChunkSize = 4096;

std::unique_ptr<QFile> openResource(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // The ":/" prefix keeps the look-up inside the compiled-in resources; a resource folder is
    // not a resource to read.
    auto file = std::make_unique<QFile>(QString(QStringLiteral(":/") + path));
    if (!QFileInfo(file->fileName()).isFile() || !file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

QByteArray readCompletely(QIODevice &device)
{
    QByteArray bytes(""); // empty but not null: an empty resource is still there
    char chunk[ChunkSize];
    for (;;) {
        const qint64 count = device.read(chunk, ChunkSize);
        if (count < 0)
            return QByteArray();
        if (count == 0)
            return bytes;
        bytes.append(chunk, count);
    }
}

} // namespace

QImage SystemResources::getImageIcon(const QString &name)
{
    return getImageIcon(name, QStringLiteral("image/"));
}

QImage SystemResources::getImageIcon(const QString &name, const QString &folder)
{
    const QByteArray bytes = getSystemBytes(folder + name);
    if (bytes.isEmpty())
        return QImage();
    // Decoding is synchronous, so the picture is complete when it is returned.
    return QImage::fromData(bytes);
}

QByteArray SystemResources::getSystemBytes(const QString &path)
{
    const std::unique_ptr<QFile> file = openResource(path);
    if (!file)
        return QByteArray();
    return readCompletely(*file);
}

std::unique_ptr<QIODevice> SystemResources::getResourceInputStream(const QString &path)
{
    return openResource(path);
}

} // namespace orvella
