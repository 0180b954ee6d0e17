/*
 * Checks how the System section shows and rewrites the memory limit in the launcher file, and when
 * it tells the user to restart. A test may prepare the launcher file through installation(),
 * starts the program with a project, and acts on the dialog inside inPreferences. The file is
 * compared after the dialog has closed, because a new limit is written by Save & Close and not
 * while it is typed. The restart note is looked up by its title among the messages recorded by
 * ScriptedUser.
 */
#include "preferences/SystemPreferencesPanel.h"

#include "base/UserDialogs.h"
#include "widgets/spinner/SpinnerControl.h"

#include "preferences/PreferencesDialogFixture.h"
#include "shell/ImageMainState.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

// The System section edits the memory limit in the launcher file beside the installed program.
class SystemPreferencesPanelTest : public test::PreferencesDialogFixture
{
protected:
    // Opens the System section on the way, so callers need not do it first. Gives null if there is
    // no such section or it holds no spinner.
    static SpinnerControl *memorySpinner(UserPreferences &dialog)
    {
        PreferencesSection *section = openSection(dialog, QStringLiteral("System"));
        return section ? section->findChild<SpinnerControl *>() : nullptr;
    }

    // A missing spinner or field gives an empty string, so the caller's comparison fails instead
    // of the test crashing on null.
    static QString shownMemory(UserPreferences &dialog)
    {
        SpinnerControl *spinner = memorySpinner(dialog);
        const auto *field = spinner ? spinner->findChild<QLineEdit *>() : nullptr;
        return field ? field->text() : QString();
    }

    static void typeMemory(UserPreferences &dialog, const QString &megabytes)
    {
        SpinnerControl *spinner = memorySpinner(dialog);
        ASSERT_NE(spinner, nullptr);
        auto *field = spinner->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        test::typeInto(field, megabytes);
    }

    // Asked anew on each call, so it can be polled by waitUntil until the note has arrived.
    static std::vector<test::ScriptedUser::Shown> restartNotes()
    {
        return test::ScriptedUser::current().shownTitled(QStringLiteral("Restart Ov Photaria"));
    }
};

TEST_F(SystemPreferencesPanelTest, TheSectionShowsTheInstalledLimitAndItsTexts)
{
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        // The fixture's launcher file holds -Xmx512M, as the diff in the next test shows, and the
        // field gives the number without its unit.
        EXPECT_EQ(shownMemory(dialog), QStringLiteral("512"));
        EXPECT_NE(test::findButton(&dialog, QStringLiteral("Cancel")), nullptr);
        bool labelled = false;
        for (const QLabel *label : dialog.shownSection()->findChildren<QLabel *>())
            labelled = labelled || label->text() == QLatin1String("System memory (RAM):");
        EXPECT_TRUE(labelled);
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(SystemPreferencesPanelTest, ANewLimitChangesOnlyThatNumberInTheLauncherFileThenAsksForARestart)
{
    startWithProject();
    // The copy must be taken before the dialog saves, since diff needs both states as files.
    const QString before = writeFile(QStringLiteral("before.lax"), installation().readLaxFile());
    inPreferences([&](UserPreferences &dialog) {
        typeMemory(dialog, QStringLiteral("600"));
        EXPECT_TRUE(restartNotes().empty()) << "nothing is said before Save & Close";
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const test::OutsideToolRun diff
        = test::runOutsideTool(QStringLiteral("diff"), {before, installation().laxFile()});
    EXPECT_EQ(diff.output,
              QStringLiteral("2c2\n< lax.runtime.options.additional=-Xmx512M\n---\n"
                             "> lax.runtime.options.additional=-Xmx600M\n"));
    // The note may appear after the dialog has closed, so it is waited for.
    ASSERT_TRUE(test::waitUntil([] { return restartNotes().size() == 1; }));
    const test::ScriptedUser::Shown note = restartNotes().front();
    EXPECT_EQ(
        note.message.text,
        QStringLiteral("<html><b>PLEASE NOTE:</b> You must restart Ov Photaria before the new <p>memory "
                       "settings will take place."));
    EXPECT_EQ(note.message.messageKind, UserDialogs::WARNING_MESSAGE);
    EXPECT_EQ(note.message.parent, ImageMainState::window());
}

TEST_F(SystemPreferencesPanelTest, ALimitAboveTheCapShowsAndIsWrittenAsTheCap)
{
    // Written before the program starts. The extra -Dother=1 shows whether the rest of the option
    // line survives the rewrite.
    installation().writeLaxFile(
        "lax.runtime.options.additional=-Xmx2000M -Dother=1\nlax.command.line.args=\n");
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        EXPECT_EQ(shownMemory(dialog), QStringLiteral("1256"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // 2000 is cut to 1256 on display, and saving writes that number although nobody typed it. The
    // limit in the file changes by this, so the restart note is due too.
    EXPECT_EQ(installation().readLaxFile(),
              QByteArray("lax.runtime.options.additional=-Xmx1256M -Dother=1\nlax.command.line.args=\n"));
    EXPECT_TRUE(test::waitUntil([] { return restartNotes().size() == 1; }));
}

TEST_F(SystemPreferencesPanelTest, CancelLeavesTheLauncherFileAsItWas)
{
    const QByteArray launcher = installation().readLaxFile();
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        typeMemory(dialog, QStringLiteral("1000"));
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(installation().readLaxFile(), launcher);
    // Lets any queued message be delivered first; without this, a note still on its way would go
    // unnoticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(restartNotes().empty());
}

TEST_F(SystemPreferencesPanelTest, ALauncherFileWithoutAMemoryValueShowsTheSmallestAndWritesNothing)
{
    startWithProject();
    // No memory option at all, and one without its "M".
    for (const char *options : {"-Dfoo=bar", "-Xmx700"}) {
        SCOPED_TRACE(options);
        const QByteArray launcher
            = QByteArray("lax.runtime.options.additional=") + options + "\nlax.command.line.args=\n";
        // The file is replaced while the program runs, so each opening of the dialog has to read
        // it afresh.
        installation().writeLaxFile(launcher);
        // Must be in place before the dialog opens, so that the complaint about the unreadable
        // value is caught.
        test::LogCapture log(std::cout);
        inPreferences([&](UserPreferences &dialog) {
            // 64 is only shown. The file keeps its old bytes after Save & Close, so the displayed
            // minimum must not be mistaken for a limit to write.
            EXPECT_EQ(shownMemory(dialog), QStringLiteral("64"));
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        EXPECT_NE(log.text().find(" COULD NOT READ MEMORY VALUE IN THE HashTable "), std::string::npos);
        EXPECT_EQ(installation().readLaxFile(), launcher);
        EXPECT_TRUE(restartNotes().empty());
    }
}

} // namespace
} // namespace orvella
