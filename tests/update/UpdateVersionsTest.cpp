/*
 * Checks how an offered version is weighed against the version log beside an installed file, and
 * how that log grows. The log cases share one file, "12.lab.log" in the temporary home, which is
 * rewritten before each check. The remaining tests need no log: they compare version texts, try
 * folder names that must resolve to nothing, and read the wording of the download size.
 */
#include "update/UpdateVersions.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include "base/settings/DataHome.h"

#include <QDir>
#include <QFile>

namespace orvella {
namespace {

class UpdateVersionsTest : public test::TempHomeTest
{
protected:
    // The version log of "12.lab" in the standard lab catalogue folder, or none.
    void writeLog(const std::optional<QByteArray> &text) const
    {
        // No file at all and an empty file are different cases: without a log the offer is
        // selected, with an empty log it is refused.
        if (!text)
            return;
        QFile log(QDir(DataHome::getLabLiteLabsDirectory()).filePath(QStringLiteral("12.lab.log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(*text);
    }
};

TEST_F(UpdateVersionsTest, TheOfferIsSelectedOnlyWhenItIsAboveTheHighestLoggedVersion)
{
    struct Case
    {
        std::optional<QByteArray> log;
        QString offered;
        bool selected;
        // A line of the log that is no version, passed over with a log entry; null when none.
        const char *badLine = nullptr;
    };
    // The highest valid line counts, not the last one: "5.8" then "5.6" refuses 5.7. Parts are
    // compared as numbers, so 10 beats 2, and 5.7.0 equals 5.7 and is not newer. A log without a
    // single valid version refuses even 9.
    const Case cases[] = {
        {std::nullopt, "5.7", true},
        {QByteArray(""), "5.7", false},
        {QByteArray("5.7"), "5.7.1", true},
        {QByteArray("5.7.1"), "5.7", false},
        {QByteArray("2"), "10", true},
        {QByteArray("1.2"), "1.2", false},
        {QByteArray("5.7"), "5.7.0", false},
        {QByteArray("5.8\n5.6\n"), "5.7", false},
        {QByteArray("5.6\n5.8\n"), "5.9", true},
        {QByteArray("5.7\n\n\n5.6"), "5.7", false},
        {QByteArray("abc"), "9", false, "abc"},
        {QByteArray("5.7\nabc"), "9", true, "abc"},
        {QByteArray("5.7\nabc\n1.0"), "5.7", false, "abc"},
        {QByteArray("abc\n5.7"), "5.7", false, "abc"},
        {QByteArray("5.6\n1.x\n5.8"), "5.7", false, "1.x"},
        {QByteArray("abc\n5.6\n"), "5.7", true, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.log ? c.log->toStdString() : std::string("(no log)")) + " / " + c.offered.toStdString());
        // writeLog leaves the disk alone when a case has no log, so the file of the case before
        // must go first.
        QFile::remove(QDir(DataHome::getLabLiteLabsDirectory()).filePath(QStringLiteral("12.lab.log")));
        writeLog(c.log);
        // The capture begins after the log is written, so it holds the messages of the check
        // alone; a case without a bad line demands silence.
        test::LogCapture captured;
        EXPECT_EQ(UpdateVersions::checkLocalFileVersion("12.lab", "lab-lite-dir", c.offered, "12"), c.selected);
        if (c.badLine)
            EXPECT_NE(captured.text().find(std::string("a line is no version: ") + c.badLine), std::string::npos);
        else
            EXPECT_EQ(captured.text(), "");
    }
}

TEST_F(UpdateVersionsTest, TheHigherVersionIsTheNumericallyHigherOneAndTheFirstOfEqualOnes)
{
    EXPECT_EQ(UpdateVersions::getHigherVersion("5.7", "5.7.1"), "5.7.1");
    EXPECT_EQ(UpdateVersions::getHigherVersion("5.7.1", "5.7"), "5.7.1");
    // Equal versions give back the first argument as it was written.
    EXPECT_EQ(UpdateVersions::getHigherVersion("5.7", "5.7.0"), "5.7");
    EXPECT_EQ(UpdateVersions::getHigherVersion(QString(), "3"), "3");
    EXPECT_EQ(UpdateVersions::getHigherVersion("3", ""), "3");
    // An empty version loses to the other one, but a malformed one makes the whole comparison
    // null, even beside a valid "1".
    EXPECT_TRUE(UpdateVersions::getHigherVersion("1.x", "1").isNull());
}

TEST_F(UpdateVersionsTest, PlacesOutsideTheProgramsFoldersResolveToNone)
{
    EXPECT_TRUE(UpdateVersions::resolveFolder("user-home", "12").isNull());
    EXPECT_TRUE(UpdateVersions::resolveFolder("somewhere-else", "12").isNull());
    EXPECT_TRUE(UpdateVersions::labTemplateFolder("../12").isNull());
    EXPECT_FALSE(UpdateVersions::checkLocalFileVersion("../x", "lab-lite-dir", "1", "12"));
    EXPECT_FALSE(UpdateVersions::checkLocalFileVersion("x", "user-home", "1", "12"));
}

TEST_F(UpdateVersionsTest, TheDownloadSizeIsShownInKilobytesOrCutMegabytes)
{
    // Digits are cut, not rounded: 2345678 is 2.3M and 734999 is 734K. 1000999 still counts in
    // kilobytes. The last size, 21474836480 bytes, does not fit in 32 bits.
    EXPECT_EQ(UpdateVersions::downloadSizeText(2345678), "<html><b>Total download size: 2.3M");
    EXPECT_EQ(UpdateVersions::downloadSizeText(734999), "<html><b>Total download size: 734K");
    EXPECT_EQ(UpdateVersions::downloadSizeText(1000999), "<html><b>Total download size: 1000K");
    EXPECT_EQ(UpdateVersions::downloadSizeText(qint64(5) << 32), "<html><b>Total download size: 21474.8M");
}

TEST_F(UpdateVersionsTest, TheLogKeepsItsLinesAndEndsWithTheNewVersionWithoutALineEnd)
{
    const QString installed = pathInHome("program.jar");
    EXPECT_TRUE(UpdateVersions::updateLog(installed, "5.7.4"));
    // This replaces the log left by the first call, so 5.7.4 is expected once; its CRLF must come
    // back as a plain LF.
    writeFile("program.jar.log", "5.7.2\r\n5.7.3");
    EXPECT_TRUE(UpdateVersions::updateLog(installed, "5.7.4"));
    QFile log(installed + ".log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("5.7.2\n5.7.3\n5.7.4"));
}

} // namespace
} // namespace orvella
