/*
 * Locates the data beside the running test program and copies chosen names from there into a
 * folder the caller gives, stopping at the first failure.
 */
#include "support/BuiltInstallation.h"

#include "base/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvella::test {

QString BuiltInstallation::builtFolder()
{
    return QCoreApplication::applicationDirPath();
}

IoStatus BuiltInstallation::copyInto(const QString &folder, const QStringList &names)
{
    if (!QDir().mkpath(folder))
        return IoStatus::failure(folder, QStringLiteral("cannot be made"));
    const QDir built(builtFolder());
    for (const QString &name : names) {
        const QString source = built.filePath(name);
        const QString copy = QDir(folder).filePath(name);
        // Each name may be a single file or a whole directory, so the source on disk decides which
        // copy is used.
        const IoStatus copied = QFileInfo(source).isDir() ? FileUtils::copyDirectory(source, copy)
                                                          : FileUtils::copyFile(source, copy);
        // Names copied before the failure stay in the folder.
        if (!copied)
            return copied;
    }
    return IoStatus::success();
}

} // namespace orvella::test
