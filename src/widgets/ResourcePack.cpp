/*
 * Turns the bytes of a named resource into an icon by decoding them to a QImage and then a
 * QPixmap.
 */
#include "widgets/ResourcePack.h"

#include "framework/GuiThreadCheck.h"
#include "base/SystemResources.h"

#include <QImage>
#include <QPixmap>

namespace orvella {

QIcon ResourcePack::getImageIcon(const QString &name)
{
    return getImageIcon(QStringLiteral("image/"), name);
}

QIcon ResourcePack::getImageIcon(const QString &prefix, const QString &name)
{
    GuiThreadCheck::assertGuiThread("ResourcePack::getImageIcon");
    const QByteArray bytes = SystemResources::getSystemBytes(prefix + name);
    if (bytes.isNull())
        return QIcon();
    // The picture format is detected from the bytes themselves; data that can't be decoded gives a
    // null image, hence the second check below.
    const QImage image = QImage::fromData(bytes);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QByteArray ResourcePack::getSystemBytes(const QString &path)
{
    return SystemResources::getSystemBytes(path);
}

} // namespace orvella
