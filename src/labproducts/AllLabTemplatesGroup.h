#pragma once

#include "templates/AllTemplatesGroup.h"

namespace orvella {

// "All Templates" of the lab products designer: the templates of one lab's own template folder,
// Labs/<lab id>/LID<lab id>_Templates, in sorted folder order, each folder that holds a
// template.xml (withdrawn templates and another lab's left out as in the library). Its group files
// lie in Labs/LID<lab id>_Templates/Groups. A lab id that is no plain folder name has no folders.
// The scan also removes what a kill left of a lab update's new set beside the lab's folder.
//
// Threads: as AllTemplatesGroup.
class AllLabTemplatesGroup : public AllTemplatesGroup
{
public:
    explicit AllLabTemplatesGroup(const QString &labId);

    // "LID" + lab id + "_Templates".
    static QString getLabFolderName(const QString &labId);
    // The lab's template folder and its group folder, both made when missing; null for an empty
    // or unsafe lab id.
    static QString getLabTemplateDir(const QString &labId);
    static QString getLabGroupsDir(const QString &labId);
};

} // namespace orvella
