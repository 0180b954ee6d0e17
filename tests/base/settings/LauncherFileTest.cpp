/*
 * Checks how the program's memory limit is read from, and written back to, the launcher's lax
 * file. The fixture announces an installation folder inside a temporary home, and the tests put
 * bytes into that folder's lax file or leave it out. The same number is then looked at in three
 * places: the text found in the file, the text getLaxPrefs() copies into the preferences, and the
 * megabytes that memoryMegabytes() answers. Because that preference outlives a single case, it is
 * removed around the tests and between table rows.
 */
#include "base/settings/LauncherFile.h"

#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"

#include "support/AnnouncedInstallation.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace orvella {
namespace {


// The comment line of this text also contains "-Xmx" followed by an M, so a reader that searched
// the whole file instead of the options line would meet "<megabytes>" before 512.
const QByteArray kInstalledDefault = "# Photaria v5 launcher settings: -Xmx<megabytes>M is the program's memory limit.\n"
                                     "lax.runtime.options.additional=-Xmx512M\n"
                                     "lax.command.line.args=\n";

// Builds the installation after the home exists and drops it before the home goes, since its
// folder lies inside that home.
class LauncherFileTest : public test::TempHomeTest
{
protected:
    // The base class must run first: pathInHome() is needed for the installation folder.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_installation.emplace(pathInHome("install"));
        // A value left from earlier would make the tests that expect no preference fail.
        PreferencesFile::removePreference(QLatin1String(LauncherFile::MEMORY_PREFERENCE));
    }
    void TearDown() override
    {
        PreferencesFile::removePreference(QLatin1String(LauncherFile::MEMORY_PREFERENCE));
        m_installation.reset();
        TempHomeTest::TearDown();
    }

    // Dereferences the optional, so it may be called only between SetUp() and TearDown().
    const test::AnnouncedInstallation &installation() const { return *m_installation; }

private:
    // Optional because the folder's path is known only once SetUp() has run, which is later than
    // construction.
    std::optional<test::AnnouncedInstallation> m_installation;
};

// Separates two answers: the text is whatever stands between "-Xmx" and "M", while start-up needs
// a number. "lots" is therefore reported as text but gives 64 megabytes, and a file without a
// usable value gives 64 as well.
TEST_F(LauncherFileTest, TheMemoryValueIsReadFromTheRuntimeOptionsLine)
{
    const struct
    {
        const char *name;
        QByteArray file;
        const char *memory; // null: no value
        int megabytes;      // what start-up takes
    } cases[] = {
        {"the installed default", kInstalledDefault, "512", 512},
        {"among other options", "lax.runtime.options.additional=-Xms32M -Xmx1024M -Dsize=M\n", "1024", 1024},
        {"no M after the option", "lax.runtime.options.additional=-Xmx64\n", nullptr, 64},
        {"gigabytes are no megabytes", "lax.runtime.options.additional=-Xmx2g\n", nullptr, 64},
        {"the option on another line", "lax.command.line.args=-Xmx300M\n", nullptr, 64},
        {"the line without the option", "lax.runtime.options.additional=\n", nullptr, 64},
        {"no number before the M", "lax.runtime.options.additional=-XmxlotsM\n", "lots", 64},
        {"malformed lines around it", "garbage\n=\n\n==-Xmx9M\nlax.runtime.options.additional=-Xmx700M", "700", 700},
        {"Windows line ends", "# note\r\nlax.runtime.options.additional=-Xmx256M\r\n", "256", 256},
        {"the last line wins",
         "lax.runtime.options.additional=-Xmx100M\nlax.runtime.options.additional=-Xmx200M\n", "200", 200},
        {"an empty file", "", nullptr, 64},
    };
    for (const auto &c : cases) {
        installation().writeLaxFile(c.file);
        // getLaxPrefs() fills this preference, so without the removal a row that expects no value
        // could meet the text of the row before.
        PreferencesFile::removePreference(QLatin1String(LauncherFile::MEMORY_PREFERENCE));
        // QString compares a null and an empty text as equal, so these rows do not tell them
        // apart; the next test checks isNull() itself.
        const QString expected = c.memory ? QString(c.memory) : QString();

        EXPECT_EQ(LauncherFile::readMemoryText(installation().laxFile()), expected) << c.name;
        LauncherFile::getLaxPrefs();
        EXPECT_EQ(PreferencesFile::getPreference(QLatin1String(LauncherFile::MEMORY_PREFERENCE)), expected)
            << c.name;
        EXPECT_EQ(LauncherFile::memoryMegabytes(), std::optional<int>(c.megabytes)) << c.name;
    }
}

TEST_F(LauncherFileTest, WithoutTheFileNothingIsReadAndStartUpHasNoLimit)
{
    EXPECT_TRUE(LauncherFile::readMemoryText(installation().laxFile()).isNull());
    LauncherFile::getLaxPrefs();
    EXPECT_TRUE(PreferencesFile::getPreference(QLatin1String(LauncherFile::MEMORY_PREFERENCE)).isNull());
    // No file means no limit at all, unlike a file without a number, which gives 64.
    EXPECT_EQ(LauncherFile::memoryMegabytes(), std::nullopt);

    // A file in the working folder is not the launcher's when no folder is announced.
    installation().writeLaxFile(kInstalledDefault);
    const test::ScopedEnvironment noFolder(DataHome::INSTALL_DIR_VARIABLE, QString());
    LauncherFile::getLaxPrefs();
    EXPECT_TRUE(PreferencesFile::getPreference(QLatin1String(LauncherFile::MEMORY_PREFERENCE)).isNull());
    EXPECT_EQ(LauncherFile::memoryMegabytes(), std::nullopt);
}

TEST_F(LauncherFileTest, AFileThatCannotBeReadIsLoggedAndGivesNoValue)
{
    // A folder at the file's path exists but cannot be read as a file, whatever rights the test's
    // user has.
    ASSERT_TRUE(QDir().mkpath(installation().laxFile()));
    const test::LogCapture log;

    EXPECT_TRUE(LauncherFile::readMemoryText(installation().laxFile()).isNull());
    EXPECT_NE(log.text().find(" could not read lax file "), std::string::npos) << log.text();
    // The path exists, so the default applies here and not the missing limit of an absent file.
    EXPECT_EQ(LauncherFile::memoryMegabytes(), std::optional<int>(LauncherFile::DEFAULT_MEMORY_MEGABYTES));

    const IoStatus replaced = LauncherFile::replaceMemory(installation().laxFile(), 600);
    EXPECT_FALSE(replaced.ok());
    EXPECT_TRUE(replaced.errorMessage().contains(installation().laxFile())) << replaced.errorMessage().toStdString();
}

// Surrounds the one number to change with lookalikes that must stay: -Xmx999M under another key,
// -Xms32M on the same line, a later options line without an M, the same option under a third key,
// a single Windows line end and a last line without a line end.
TEST_F(LauncherFileTest, ReplacingTheMemoryChangesOnlyItsNumber)
{
    const QByteArray before = "# Photaria v5 launcher settings\r\n"
                              "lax.command.line.args=-Xmx999M --studio\n"
                              "lax.runtime.options.additional=-Xms32M -Xmx512M -Dmode=Mixed\n"
                              "lax.runtime.options.additional=-Xmx64\n"
                              "lax.nl.java.option.additional=-Xmx512M\n"
                              "no equals sign here";
    const QByteArray after = "# Photaria v5 launcher settings\r\n"
                             "lax.command.line.args=-Xmx999M --studio\n"
                             "lax.runtime.options.additional=-Xms32M -Xmx600M -Dmode=Mixed\n"
                             "lax.runtime.options.additional=-Xmx64\n"
                             "lax.nl.java.option.additional=-Xmx512M\n"
                             "no equals sign here";
    installation().writeLaxFile(before);

    const IoStatus replaced = LauncherFile::replaceMemory(installation().laxFile(), 600);

    ASSERT_TRUE(replaced.ok()) << replaced.errorMessage().toStdString();
    EXPECT_EQ(installation().readLaxFile(), after);
    // The folder may hold nothing but the lax file, so a replacement must leave no temporary or
    // backup file behind.
    EXPECT_EQ(test::namesIn(pathInHome("install")), QStringList{"Photaria v5.lax"});
    EXPECT_EQ(LauncherFile::memoryMegabytes(), std::optional<int>(600));
}

TEST_F(LauncherFileTest, AMissingFileIsNotCreatedByAReplacement)
{
    EXPECT_FALSE(LauncherFile::replaceMemory(installation().laxFile(), 600).ok());
    EXPECT_FALSE(QFile::exists(installation().laxFile()));
}

} // namespace
} // namespace orvella
