#pragma once

#include <QString>

namespace orvella {

// The one check that names and paths from outside (archive entries, catalogue ids, server
// replies, template files) pass before they touch the disk.
class PathContainment
{
public:
    // Not empty, not "." or "..", no separator ("/" or "\") and no NUL.
    static bool isSafeName(const QString &name);

    // True when the relative path stays inside the folder: it is not absolute, no ".." step
    // leaves the folder, and no part of it that already exists below the folder is a
    // symbolic link (so writing to it never follows a link).
    static bool isContained(const QString &folder, const QString &relativePath);

    // The absolute, cleaned path of the relative path inside the folder; null when it is not
    // contained.
    static QString resolve(const QString &folder, const QString &relativePath);

    // True when the file lies below the folder once links are resolved (of the parts that
    // exist); false for an empty folder.
    static bool isInside(const QString &folder, const QString &file);
};

} // namespace orvella
