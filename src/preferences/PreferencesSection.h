#pragma once

#include <QString>
#include <QWidget>

namespace orvella {

class UserPreferences;

// One panel of the Preferences dialog. A section reads its settings when it is built and writes
// each change into the live stores at once; only the dialog's Save & Close reaches the files.
class PreferencesSection : public QWidget
{
public:
    explicit PreferencesSection(UserPreferences &dialog);

    // The text the section list shows for this section.
    virtual QString toString() const = 0;

protected:
    UserPreferences &dialog() const { return m_dialog; }

private:
    UserPreferences &m_dialog;
};

} // namespace orvella
