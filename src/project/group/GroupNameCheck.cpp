/*
 * Tests a proposed group name in stages and returns the first reason to refuse it. The name as
 * typed is compared with the reserved names and prefixes, then the file name made from it goes
 * through the same test, and last that file name is compared with those of the existing groups.
 * The project overload only gathers names and hands them to the list overload.
 */
#include "project/group/GroupNameCheck.h"

#include "project/ImageProject.h"
#include "project/group/AlbumGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"

namespace orvella {

namespace {

// Names of the program's own groups and files in the groups folder.
const QStringList &reservedNames()
{
    static const QStringList names{QString::fromLatin1(ImageGroup::ALL_IMAGES_NAME),
                                   QString::fromLatin1(ImageGroup::UNGROUPED_NAME),
                                   QString::fromLatin1(ImageGroup::COMPOSITE_IMAGES_NAME),
                                   QString::fromLatin1(ImageGroup::TRASH_NAME),
                                   QString::fromLatin1(ImageGroup::ORDERED_IMAGES_NAME),
                                   QStringLiteral("LastAccessedGroup")};
    return names;
}

// The reason a name (or the file name it is stored under) is one the program keeps for itself.
QString reservedReason(const QString &text)
{
    for (const QString &reserved : reservedNames()) {
        if (text.compare(reserved, Qt::CaseInsensitive) == 0)
            return QLatin1String("\"") + reserved
                   + QLatin1String("\" is used by the program itself. Please choose another group name.");
    }
    // Reserved names must match whole, but these match as a beginning: "album - Trip" is refused,
    // while "Album" alone passes.
    for (const QLatin1String prefix :
         {QLatin1String(RankedImageGroup::NAME_PREFIX), QLatin1String(AlbumGroup::NAME_PREFIX)}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            return QLatin1String("Group names may not begin with \"") + prefix
                   + QLatin1String("\": the program uses such names for its own groups.");
    }
    // Callers test isNull, so acceptance has to be a null string.
    return QString();
}

} // namespace

QString GroupNameCheck::check(const QString &name, const QStringList &existingGroupNames)
{
    if (name.isEmpty())
        return QStringLiteral("Please enter a name for the group.");
    if (const QString reason = reservedReason(name); !reason.isNull())
        return reason;
    const QString fileName = ImageGroup::safeFileName(name);
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QStringLiteral("This name cannot be stored: without the characters \\ / : * ? \" < > | ~ "
                              "nothing usable is left. "
                              "Please choose another group name.");
    // Dropping characters can produce a reserved name that the first test let through:
    // "Last*AccessedGroup" passes as typed but is stored as "LastAccessedGroup".
    if (const QString reason = reservedReason(fileName); !reason.isNull())
        return QLatin1String("Without the characters \\ / : * ? \" < > | ~ this name becomes \"") + fileName
               + QLatin1String("\". ") + reason;
    for (const QString &existing : existingGroupNames) {
        // Stored forms are compared, so "Trip?" clashes with an existing "Trip" although the names
        // differ.
        if (ImageGroup::safeFileName(existing) == fileName)
            return QLatin1String("This name would be stored in the same file as the group \"") + existing
                   + QLatin1String("\". Please choose another group name.");
    }
    return QString();
}

QString GroupNameCheck::check(const QString &name, const ImageProject &project)
{
    QStringList existing;
    for (const std::shared_ptr<ImageGroup> &group : project.getGroups()) {
        if (group)
            existing.append(group->getGroupName());
    }
    // Ranked groups come from a separate list, and their names must be added for the clash test to
    // cover them.
    for (const std::shared_ptr<RankedImageGroup> &group : project.getRankedImageGroups()) {
        if (group)
            existing.append(group->getGroupName());
    }
    return check(name, existing);
}

} // namespace orvella
