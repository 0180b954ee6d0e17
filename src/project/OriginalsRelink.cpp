/*
 * Looks for each record's original by file name directly in the given folder, without searching
 * subfolders.
 */
#include "project/OriginalsRelink.h"

#include "image/ImageData.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace orvella {

OriginalsRelink::Result OriginalsRelink::relink(const QString &folder,
                                                const std::vector<std::shared_ptr<ImageData>> &images)
{
    const QDir directory(folder);
    Result result;
    for (const std::shared_ptr<ImageData> &image : images) {
        const QString candidate = directory.filePath(image->getOriginalFileName());
        // Only a regular file counts: a folder of that name, or an empty name, which yields the
        // folder itself, is listed as missing.
        if (!QFileInfo(candidate).isFile()) {
            result.missing << image->getName();
            continue;
        }
        const QMutexLocker lock(&image->getLock());
        image->setOriginalImage(candidate);
        image->saveData();
        ++result.relinked;
    }
    return result;
}

} // namespace orvella
