#pragma once

#include <QDateTime>
#include <QString>

namespace orvella {

// The names of project folders: the creation time as "MMddyyyymmhhss" (month, day, four-digit
// year, minute, hour on the 12-hour clock, second). New projects and restored backups both take
// their folder here, so two of them never share a name. Any thread.
class ProjectFolderName
{
public:
    ProjectFolderName() = delete;

    // The name of that time.
    static QString folderNameAt(const QDateTime &time);
    // Makes the folder of the time, or of the next later second whose folder and registry file
    // are both free (the 12-hour clock gives the same name twelve hours apart), in the projects
    // folder of the data home, which is made when missing. The folder's name; null, with a
    // console line, when no folder could be made.
    static QString makeFreeFolder(QDateTime time);
};

} // namespace orvella
