#pragma once

#include "preferences/PreferencesSection.h"

class QListWidget;

namespace orvella {

// "Filing / Grouping": the default group names every new project receives, in stored order. Add
// and remove change the stored list at once.
class GroupPrefs : public PreferencesSection
{
public:
    explicit GroupPrefs(UserPreferences &dialog);

    QString toString() const override;

    // Whether the text may be a default group name: 1 to 99 characters, none of \ / : * ? " < > | ~,
    // and not a built-in group's name in any letter case.
    static bool checkForGoodName(const QString &name);

private:
    void addGroup();
    void removeGroup();
    // What a new project could not take as a group: a name checkForGoodName refuses, or one the
    // group files keep for themselves (the program's own names and prefixes, "." and "..").
    static bool isAcceptable(const QString &name);

    QListWidget *m_list = nullptr;
};

} // namespace orvella
