#include "project/ProjectFolderName.h"

#include "base/Console.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

QString ProjectFolderName::folderNameAt(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    int hour = clock.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QString::asprintf("%02d%02d%04d%02d%02d%02d", date.month(), date.day(), date.year(), clock.minute(), hour,
                             clock.second());
}

QString ProjectFolderName::makeFreeFolder(QDateTime time)
{
    const QString projectsPath = DataHome::getProjectDirectory();
    if (!QDir().mkpath(projectsPath)) {
        Console::log(QStringLiteral(" COULD NOT CREATE THE PROJECT FOLDER ") + projectsPath);
        return QString();
    }
    const QDir projects(projectsPath);
    const QDir registry(DataHome::getProjectNameFileDirectory());
    // A day of seconds is far more than any number of projects made at once; the bound only
    // ends the search when the folder cannot be made at all.
    for (int step = 0; step < 24 * 60 * 60; ++step, time = time.addSecs(1)) {
        const QString name = folderNameAt(time);
        if (QFileInfo::exists(projects.filePath(name)) || QFileInfo::exists(registry.filePath(name)))
            continue;
        // mkdir fails when the folder appeared meanwhile: the name is then taken after all.
        if (projects.mkdir(name))
            return name;
        if (!QFileInfo::exists(projects.filePath(name)))
            break;
    }
    Console::log(QStringLiteral(" COULD NOT CREATE THE PROJECT FOLDER IN ") + projectsPath);
    return QString();
}

} // namespace orvella
