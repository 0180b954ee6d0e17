#pragma once

#include "base/settings/ProjectionPreferences.h"
#include "base/settings/SystemPreferences.h"
#include "preferences/PreferencesSection.h"
#include "preferences/UserPreferences.h"

#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// The main window with a project open, and the Preferences dialog opened from Setup >
// "Preferences" by real input, a section chosen by a click on its row. The body works the section
// and closes the dialog by its "Cancel" or "Save & Close".
class PreferencesViewsFixture : public MainWindowFixture
{
protected:
    static constexpr char kPrefsFile[] = "Orvella/System Preferences/Preferences.xml";

    // Preferences.xml with these elements inside its root, before the program reads it.
    void writePrefsFile(const QByteArray &elements)
    {
        writeFile(kPrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference>" + elements
                      + "</System-Preference>\n");
        SystemPreferences::reloadPrefs();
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
        start();
        ASSERT_TRUE(openOnWorker(newProject(QStringLiteral("Preferences"))).isNull());
    }

    // The body gets the dialog and the shown section; a dialog it leaves open fails the test.
    template<typename Section>
    void inSection(const QString &row, const std::function<void(UserPreferences &, Section &)> &body)
    {
        bool ran = false;
        const auto watch = whenWindowShows(QStringLiteral("Preferences"), [&](QWidget *window) {
            auto *dialog = qobject_cast<UserPreferences *>(window);
            ASSERT_NE(dialog, nullptr);
            QTimer::singleShot(30000, dialog, [dialog] {
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the Preferences dialog was left open";
                    dialog->closePreferences();
                }
            });
            Section *section = chooseSection<Section>(*dialog, row);
            ASSERT_NE(section, nullptr) << "no section " << row.toStdString();
            body(*dialog, *section);
            ran = true;
        });
        chooseMenuItem(&window(), {QStringLiteral("Setup"), QStringLiteral("Preferences")});
        EXPECT_TRUE(ran) << "the Preferences dialog never showed";
    }

    // A click on the section's row in the list.
    template<typename Section>
    static Section *chooseSection(UserPreferences &dialog, const QString &row)
    {
        QTreeWidget *tree = dialog.sectionTree();
        const QList<QTreeWidgetItem *> items = tree->findItems(row, Qt::MatchExactly);
        if (items.size() != 1)
            return nullptr;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(items.first()).center());
        waitUntil([&] { return dialog.shownSection() && dialog.shownSection()->isVisible(); });
        return dynamic_cast<Section *>(dialog.shownSection());
    }

    // A click on a check box's or radio button's mark, where a person aims: the control may be
    // wider than its text, and a click beside the text does nothing.
    static void clickMark(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }

    static QString stored(const QString &key) { return SystemPreferences::getPreference(key); }
};

} // namespace orvella::test
