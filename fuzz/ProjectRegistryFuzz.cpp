#include "FuzzProcess.h"

#include "base/settings/DataHome.h"
#include "project/OrvellaHistory.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

const QString registryFolderName = QStringLiteral("01022024153000");

} // namespace

// A project's registry file in Projects/ProjectNameFiles, read as listing the projects reads it,
// each entry looked at as opening it does; then its lab id changed as moving the project to
// another lab does, which must keep the project listed under the same name for that lab.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QString registry = DataHome::getProjectNameFileDirectory();
    QDir(registry).removeRecursively();
    QDir().mkpath(registry);
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(QDir(registry).filePath(registryFolderName)),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    QStringList names;
    {
        const OrvellaHistory history({QStringLiteral("1"), QLatin1String(OrvellaHistory::PRODUCTION_LAB_ID)},
                                     false);
        for (const auto &entry : history.getProjectIDEntriesMap()) {
            (void)entry->getProjectFile();
            (void)entry->getCreationDate();
        }
        (void)history.getLastModifiedEntriesMap();
        names = history.getProjectNames();
    }
    if (!names.isEmpty() && OrvellaHistory::changeProjectLabID(registryFolderName, QStringLiteral("2"))) {
        const OrvellaHistory moved({QStringLiteral("2")}, false);
        if (moved.getProjectNames() != names)
            fuzz::FuzzProcess::fail(QStringLiteral("a project whose lab changed is listed otherwise"));
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
