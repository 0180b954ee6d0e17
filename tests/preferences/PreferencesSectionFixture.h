#pragma once

#include "preferences/PreferencesSection.h"
#include "preferences/UserPreferences.h"

#include "editor/ImageEditorFixture.h"
#include "support/UiDriver.h"

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// The main window with a project open, and the Preferences dialog reached as a person reaches it:
// Setup > "Preferences", then a click on a section's row. The body works the dialog while it is
// open and ends by closing it; a dialog left open fails the test and is cancelled after a while,
// so the menu's call returns.
class PreferencesSectionFixture : public ImageEditorFixture
{
protected:
    void openProject(std::shared_ptr<OrvelLab> lab = makeTestLab())
    {
        openEditorProject({QStringLiteral("a")}, {}, std::move(lab));
    }

    void inPreferences(const std::function<void(UserPreferences &)> &body)
    {
        bool ran = false;
        const auto watch = whenWindowShows(QStringLiteral("Preferences"), [&](QWidget *window) {
            auto *dialog = qobject_cast<UserPreferences *>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTimer::singleShot(30000, dialog, [dialog] {
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog was left open";
                    dialog->closePreferences();
                }
            });
            body(*dialog);
            ran = true;
        });
        chooseMenuItem(&window(), {QStringLiteral("Setup"), QStringLiteral("Preferences")});
        EXPECT_TRUE(ran) << "Preferences never showed";
    }

    // The section list's texts, in their order.
    static QStringList sectionTexts(const UserPreferences &dialog)
    {
        QStringList texts;
        QTreeWidget *tree = dialog.sectionTree();
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            texts << tree->topLevelItem(row)->text(0);
        return texts;
    }

    // Clicks the section's row; the section it then shows, or null when it has no row.
    static PreferencesSection *showSection(UserPreferences &dialog, const QString &text)
    {
        QTreeWidget *tree = dialog.sectionTree();
        const QList<QTreeWidgetItem *> rows = tree->findItems(text, Qt::MatchExactly);
        if (rows.isEmpty()) {
            ADD_FAILURE() << "no section " << text.toStdString();
            return nullptr;
        }
        tree->scrollToItem(rows.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(rows.first()).center());
        PreferencesSection *shown = dialog.shownSection();
        EXPECT_TRUE(shown && shown->toString() == text && shown->isVisible()) << text.toStdString();
        return shown;
    }

    static ScriptedUser::Reply typed(const QString &text) { return {0, false, text}; }
    static ScriptedUser::Reply cancelled() { return {1, false, QString()}; }
};

} // namespace orvella::test
