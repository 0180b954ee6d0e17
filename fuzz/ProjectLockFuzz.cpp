#include "FuzzProcess.h"

#include "project/ProjectLock.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

namespace {

// The project's lock, held by this process for its whole run as another installation would hold it.
const QString &lockedProject()
{
    static const QString folder = [] {
        const QString project
            = fuzz::FuzzProcess::pathInHome(QStringLiteral("Orvella/Projects/locked/project.xml"));
        const QString projectFolder = QFileInfo(project).absolutePath();
        static std::unique_ptr<ProjectLock> held = ProjectLock::acquire(projectFolder).lock;
        if (!held)
            fuzz::FuzzProcess::fail(QStringLiteral("the project lock could not be taken"));
        return projectFolder;
    }();
    return folder;
}

} // namespace

// The .info file beside a project's lock that another installation holds, read as opening the
// project reads it to name the computer holding the project. The name is one line of text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString project = lockedProject();
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(ProjectLock::infoFilePath(project)),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const ProjectLock::Attempt attempt = ProjectLock::acquire(project);
    if (attempt.lock)
        fuzz::FuzzProcess::fail(QStringLiteral("a held lock was taken a second time"));
    if (attempt.holder.isNull())
        fuzz::FuzzProcess::fail(QStringLiteral("a held lock without a holder's name or its absence"));
    if (attempt.holder.contains(QLatin1Char('\n')) || attempt.holder != attempt.holder.trimmed())
        fuzz::FuzzProcess::fail(QStringLiteral("a holder's name that is not one trimmed line"));
    fuzz::FuzzProcess::settle();
    return 0;
}
