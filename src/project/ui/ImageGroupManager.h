#pragma once

#include <QString>

class QWidget;

namespace orvella {

class ImageProject;

// Adding and removing the photographer's own groups, and the rule for their names. The dialogs
// are modal over the parent and ask through UiUtils. GUI thread; the name checks are thread-safe.
class ImageGroupManager
{
public:
    static constexpr int MAX_NAME_LENGTH = 100;

    ImageGroupManager() = delete;

    // "Group Name?" until a usable name is entered or the dialog is cancelled: the project adds
    // the group (and saves it); with "Make this a default group" ticked, the name also joins the
    // default group names and the settings are written at once.
    static void addImageGroup(QWidget *parent, ImageProject *project);
    // "Remove Group": the groups that are not permanent, one of which the project deletes after
    // "Are you sure?"; a default group's name may leave the default names with it.
    static void removeImageGroup(QWidget *parent, ImageProject *project);

    // Whether a new group may bear the name: at most 100 characters, none of \ / : * ? " < > | ~,
    // no group of the project's group list of that name in any letter case, and accepted by
    // GroupNameCheck (which refuses the built-in groups' names in any letter case).
    static bool checkGroupName(const QString &name, const ImageProject *project);
    // True (bad) when the name is longer than 100 characters or holds one of those characters.
    static bool checkBadGroupNameSyntax(const QString &name);
};

} // namespace orvella
