/*
 * Runs a table of names through the group name check, which answers a null string for an accepted
 * name and a readable reason for a refused one. The rows share one list of existing groups, and
 * the trace names the row that failed.
 */
#include "project/group/GroupNameCheck.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

struct NameCase
{
    const char *name;
    bool accepted;
    const char *reasonPart; // a part of the reason when refused
};

TEST(GroupNameCheckTest, RefusesNamesThatClashWithTheProgramsOwnGroupsAndFiles)
{
    const QStringList existing{QStringLiteral("Family"), QStringLiteral("Clients: May")};
    // The program's own names clash in any case (TRASH, ungrouped), while family may stand beside
    // Family. Clashes are judged after the forbidden characters are left out: Tr:ash turns into
    // Trash, and .?. into two dots, which cannot be a file name.
    const std::vector<NameCase> cases{
        {"Portraits", true, ""},
        {"Clients June", true, ""},
        {"family", true, ""}, // another file on this system; the filing column refuses it by its own rule
        {"All Images", false, "used by the program"},
        {"ungrouped", false, "used by the program"},
        {"Composite Images", false, "used by the program"},
        {"TRASH", false, "used by the program"},
        {"Ordered Images", false, "used by the program"},
        {"LastAccessedGroup", false, "used by the program"},
        {"Ranking - Yes", false, "Ranking - "},
        {"Ranking - Favourites", false, "Ranking - "},
        {"Album - Wedding", false, "Album - "},
        {"Tr:ash", false, "becomes \"Trash\""},
        {"Album| - Wedding", false, "becomes \"Album - Wedding\""},
        {"", false, "enter a name"},
        {"::", false, "cannot be stored"},
        {".", false, "cannot be stored"},
        {".?.", false, "cannot be stored"},
        {"..", false, "cannot be stored"},
        {"Fam*ily", false, "same file as the group \"Family\""},
        {"Clients May", false, "same file as the group \"Clients: May\""},
    };
    for (const NameCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString reason = GroupNameCheck::check(QString::fromUtf8(entry.name), existing);
        if (entry.accepted) {
            EXPECT_TRUE(reason.isNull()) << reason.toStdString();
        } else {
            // Stops this test at an accepted name that should be refused, as there is no reason
            // text left to examine.
            ASSERT_FALSE(reason.isEmpty());
            EXPECT_TRUE(reason.contains(QString::fromUtf8(entry.reasonPart))) << reason.toStdString();
        }
    }
}

} // namespace
} // namespace orvella
