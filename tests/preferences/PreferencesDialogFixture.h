#pragma once

#include "preferences/PreferencesSection.h"
#include "preferences/UserPreferences.h"

#include "shell/MainWindowFixture.h"
#include "support/AnnouncedInstallation.h"
#include "support/BuiltInstallation.h"
#include "support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace orvella::test {

// The main window with a project open, and the Preferences dialog opened as the photographer
// opens it: Setup > "Preferences" by real input, a section by a click on its row. The body works
// the open dialog and ends by closing it ("Save & Close", "Cancel" or the close box).
//
// The program runs from an installation folder of the test's own, announced as the launcher
// announces it: the built program's lab.zip and the default launcher file, which tests may
// rewrite or remove before the dialog opens.
class PreferencesDialogFixture : public MainWindowFixture
{
protected:
    static constexpr char kDefaultLaxFile[]
        = "# Photaria v5 launcher settings: -Xmx<megabytes>M is the program's memory limit.\n"
          "lax.runtime.options.additional=-Xmx512M\n"
          "lax.command.line.args=\n";

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const QString folder = emptyInstallFolder();
        ASSERT_TRUE(BuiltInstallation::copyInto(folder, {BuiltInstallation::labArchive()}).ok());
        m_installation.emplace(folder);
        m_installation->writeLaxFile(kDefaultLaxFile);
    }

    void TearDown() override
    {
        // The announcement goes first, so that the fixture below puts back what was there before.
        m_installation.reset();
        MainWindowFixture::TearDown();
    }

    const AnnouncedInstallation &installation() const { return *m_installation; }

    // The window started (the welcome cancelled) with a new project of the demo lab open.
    ImageMain &startWithProject(const QString &name = QStringLiteral("Smith"))
    {
        ImageMain &main = start();
        EXPECT_TRUE(openOnWorker(newProject(name)).isNull());
        return main;
    }

    // Chooses Setup > "Preferences" and runs the body on the dialog once it shows; a dialog the
    // body leaves open fails the test and is cancelled after a while, so the menu's call returns.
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
                    ADD_FAILURE() << "the Preferences dialog was left open";
                    dialog->done(QDialog::Rejected);
                }
            });
            body(*dialog);
            ran = true;
        });
        chooseMenuItem(&window(), {QStringLiteral("Setup"), QStringLiteral("Preferences")});
        EXPECT_TRUE(ran) << "Preferences never showed";
    }

    // The texts of the section list, top to bottom.
    static QStringList sectionRows(const UserPreferences &dialog)
    {
        QStringList rows;
        const QTreeWidget *tree = dialog.sectionTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows << tree->topLevelItem(i)->text(0);
        return rows;
    }

    // Clicks the section's row; the section then shown (null, a test failure, when none is).
    static PreferencesSection *openSection(UserPreferences &dialog, const QString &row)
    {
        if (!clickTreeRow(dialog.sectionTree(), row))
            return nullptr;
        PreferencesSection *shown = dialog.shownSection();
        EXPECT_TRUE(shown && shown->toString() == row) << "clicking " << row.toStdString() << " showed it";
        return shown;
    }

    // Clicks the check box or radio button of this text: its own text, or the accessible name of
    // one whose rich text a label beside it shows.
    static void clickChoice(const QWidget *root, const QString &text)
    {
        QWidget *button = findButton(root, text);
        if (!button)
            button = findByToolTip(root, text);
        ASSERT_NE(button, nullptr) << "no choice " << text.toStdString();
        // On the box itself: a wide cell leaves its middle beyond the button's own text.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() / 2, button->height() / 2));
    }

    // The settings files of the data home.
    QString preferencesFile() const
    {
        return pathInHome(QStringLiteral("Orvella/System Preferences/Preferences.xml"));
    }
    QString projectionFile() const
    {
        return pathInHome(QStringLiteral("Orvella/System Preferences/ProjectionSalesPreferences.xml"));
    }

private:
    std::optional<AnnouncedInstallation> m_installation;
};

} // namespace orvella::test
