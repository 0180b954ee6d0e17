#pragma once

#include <QString>
#include <QStringList>

namespace orvella {

class ImageProject;

// The check of a new group's name that the naming dialogs use. A name is refused when it is one
// of the built-in groups' names or "LastAccessedGroup" (ignoring case), begins with "Ranking - "
// or "Album - " (ignoring case), or when its group file name (ImageGroup::safeFileName) is empty,
// "." or "..", is itself one of those names, or is the file name of a group the project already
// has. Stateless; any thread (the project's group list is read as the project gives it).
class GroupNameCheck
{
public:
    // The reason the name is refused, as the person reads it; null when the name is fine.
    static QString check(const QString &name, const ImageProject &project);
    // The same against the names of the existing groups.
    static QString check(const QString &name, const QStringList &existingGroupNames);
};

} // namespace orvella
