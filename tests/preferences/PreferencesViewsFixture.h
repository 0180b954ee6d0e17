#pragma once

#include "base/settings/PreferencesFile.h"
#include "base/settings/ProjectionPreferences.h"

#include "preferences/PreferencesDialogFixture.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/ScriptedUser.h"

#include <QAbstractButton>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// The Preferences dialog opened through the menu on one of the viewing modules' sections,
// optionally with projection sales integrated. The body works the section and closes the dialog
// by its "Cancel" or "Save & Close".
class PreferencesViewsFixture : public PreferencesDialogFixture
{
protected:
    static constexpr char kPrefsFile[] = "Orvella/System Preferences/Preferences.xml";

    // Preferences.xml with these elements inside its root, read again at once.
    void writePrefsFile(const QByteArray &elements)
    {
        writeFile(kPrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference>" + elements
                      + "</System-Preference>\n");
        PreferencesFile::reloadPrefs();
    }

    // With projection, a projection component is installed before the window starts, which
    // fixes the projection flag for the run.
    void openProgram(bool projection = false)
    {
        if (projection) {
            const QString component = pathInHome(QStringLiteral("Projection"));
            ASSERT_TRUE(QDir().mkpath(component));
            ProjectionPreferences::setInstallPath(component);
        }
        startWithProject();
    }

    template<typename Section>
    void inSection(const QString &row, const std::function<void(UserPreferences &, Section &)> &body)
    {
        inPreferences([&](UserPreferences &dialog) {
            auto *section = dynamic_cast<Section *>(openSection(dialog, row));
            ASSERT_NE(section, nullptr) << "no section " << row.toStdString();
            body(dialog, *section);
        });
    }

    // A click on the check box or radio button, found by the text a person reads beside it.
    static void clickMark(const QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        clickChoice(button->window(), button->text().isEmpty() ? button->accessibleName() : button->text());
    }

    static QString stored(const QString &key) { return PreferencesFile::getPreference(key); }
};

} // namespace orvella::test
