/*
 * Checks the error log's header, the making of a new log file and the rule that keeps the log
 * folder at forty entries. The tests work in a temporary home, and the deletion cases fill folders
 * with files whose modification times are set by hand. The last test joins the two parts: making a
 * log in a full folder must remove the oldest entry first.
 */
#include "shell/ErrorLog.h"

#include "base/settings/SystemPlatform.h"

#include "support/TempHomeTest.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvella {
namespace {

const QString kErrorLogStars(46, QLatin1Char('*'));

class ErrorLogTest : public test::TempHomeTest
{
protected:
    QString logs() const { return pathInHome(QStringLiteral("Orvella/Labs/logs")); }

    // A file in the folder, last modified at the given time.
    void makeEntry(const QString &folder, const QString &name, const QDateTime &modified) const
    {
        // An assertion here ends only this helper, not the test that called it.
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Qt sets a file's time only while the file is open, so this comes before the file object
        // goes.
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    static QStringList names(const QString &folder)
    {
        // Sorted by name and counting folders too, so that sizes and contents can be compared
        // directly.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
};

qint64 figure(const QString &line, const QString &label)
{
    // Anchored at both ends, so the line must be the label and digits alone: "Free Memory: 2048"
    // gives 2048. A line that does not match is reported and gives 0.
    const QRegularExpressionMatch match
        = QRegularExpression(QLatin1Char('^') + label + QLatin1String(": (\\d+)$")).match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    return match.captured(1).toLongLong();
}

TEST_F(ErrorLogTest, TheHeaderNamesProgramRuntimeMachineAndTimeInOrder)
{
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 3, 7));
    const QStringList lines = ErrorLog::header(start).split(QLatin1Char('\n'));

    // The text ends with two line breaks after the closing stars, so the split gives eleven filled
    // lines and two empty pieces.
    ASSERT_EQ(lines.size(), 13) << ErrorLog::header(start).toStdString();
    EXPECT_EQ(lines[0], kErrorLogStars);
    EXPECT_EQ(lines[1], "Orvella Software: Ov Photaria");
    EXPECT_EQ(lines[2], "Version: 5.7");
    EXPECT_EQ(lines[3], "Runtime Version: " + SystemPlatform::getRuntimeVersion());
    EXPECT_EQ(lines[4],
              "Operating System: " + SystemPlatform::getOS() + " v" + SystemPlatform::getOSVersion());
    const qint64 free = figure(lines[5], "Free Memory");
    const qint64 max = figure(lines[6], "Max Memory");
    const qint64 total = figure(lines[7], "Total Memory");
    EXPECT_GT(free, 0);
    EXPECT_LE(free, max);
    EXPECT_GT(total, 0);
    EXPECT_LT(total, max);
    EXPECT_EQ(total % 1024, 0) << "the figures are bytes, read as kilobytes";
    EXPECT_EQ(lines[8], "Processor: " + SystemPlatform::getProcessor());
    // The time zone between the time and the year depends on the machine, so only the two ends of
    // the line are compared.
    EXPECT_TRUE(lines[9].startsWith("Tue Mar 05 14:03:07 ")) << lines[9].toStdString();
    EXPECT_TRUE(lines[9].endsWith(" 2024")) << lines[9].toStdString();
    EXPECT_EQ(lines[10], kErrorLogStars);
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "") << "the header ends with its empty line";
}

TEST_F(ErrorLogTest, ANewLogIsNamedByTheMillisecondsAndStartsWithTheHeader)
{
    // The clock is read before and after the call, and the number in the file's name must lie
    // between the two readings.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const IoResult<QString> log = ErrorLog::createLogFile();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(log.ok()) << log.errorMessage().toStdString();

    const QFileInfo file(log.value());
    EXPECT_EQ(file.absolutePath(), QFileInfo(logs()).absoluteFilePath());
    EXPECT_EQ(file.suffix(), "log");
    bool isNumber = false;
    const qint64 milliseconds = file.completeBaseName().toLongLong(&isNumber);
    ASSERT_TRUE(isNumber) << file.fileName().toStdString();
    EXPECT_GE(milliseconds, before);
    EXPECT_LE(milliseconds, after);

    QFile read(log.value());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(read.readAll()).split(QLatin1Char('\n'));
    // The same count as for the header alone, so a new log holds nothing else yet.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], kErrorLogStars);
    EXPECT_EQ(lines[1], "Orvella Software: Ov Photaria");
    EXPECT_EQ(lines[10], kErrorLogStars);
}

TEST_F(ErrorLogTest, ALogFolderThatCannotBeMadeIsAFailure)
{
    // A plain file stands where a folder is needed, so the log folder below it cannot be made.
    writeFile(QStringLiteral("Orvella/Labs"), "a file where the Labs folder belongs");

    const IoResult<QString> log = ErrorLog::createLogFile();
    ASSERT_FALSE(log.ok());
    EXPECT_TRUE(log.errorMessage().contains(QLatin1String("logs"))) << log.errorMessage().toStdString();
}

struct OldLogCase
{
    const char *name;
    int entries;
    // Index of the entry modified longest ago; another entry may share its time.
    int oldest;
    std::optional<int> sameTimeAsOldest;
    // Null: nothing is deleted.
    QString deleted;
};

TEST_F(ErrorLogTest, AFullFolderLosesExactlyItsOldestEntry)
{
    const QDateTime base(QDate(2023, 6, 1), QTime(12, 0));
    // The limit is 40: 39 entries lose none, 40 lose one and 45 also lose just one, so a folder
    // that is over full is not cut back to the limit.
    const std::vector<OldLogCase> cases = {
        {"one short of full", 39, 5, std::nullopt, QString()},
        {"full: the oldest by time, not by name", 40, 17, std::nullopt, "entry17.log"},
        {"over full: still only one", 45, 30, std::nullopt, "entry30.log"},
        {"equal times: the first by name", 40, 22, 8, "entry08.log"},
    };
    int folderNumber = 0;
    for (const OldLogCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so files left by one do not count in the next.
        const QString folder = pathInHome(QStringLiteral("logs%1").arg(++folderNumber));
        for (int i = 0; i < c.entries; ++i) {
            // The oldest entry gets the base time and the others at least 60 seconds more: in the
            // second case entry17 is at 12:00:00 and entry00 at 12:01:00, so going by name would
            // delete the wrong one.
            const bool oldest = i == c.oldest || (c.sameTimeAsOldest && i == *c.sameTimeAsOldest);
            // Two digits with a leading zero make the order by name the order by number, so
            // entry08 comes before entry22 when their times are equal.
            makeEntry(folder,
                      QStringLiteral("entry%1.log").arg(i, 2, 10, QLatin1Char('0')),
                      oldest ? base : base.addSecs(60 + i));
        }

        const QString deleted = ErrorLog::removeOldestWhenFull(folder);

        if (c.deleted.isNull()) {
            EXPECT_TRUE(deleted.isNull());
            EXPECT_EQ(names(folder).size(), c.entries);
        } else {
            EXPECT_EQ(QFileInfo(deleted).fileName(), c.deleted);
            EXPECT_EQ(names(folder).size(), c.entries - 1);
            EXPECT_FALSE(names(folder).contains(c.deleted));
        }
    }
}

TEST_F(ErrorLogTest, StartingWithAFullFolderKeepsItAtForty)
{
    const QDateTime base(QDate(2023, 6, 1), QTime(12, 0));
    // The files 1000.log to 1039.log fill the folder exactly, with 1000.log the oldest. Making the
    // new log must take that one away and add its own, which leaves forty again.
    for (int i = 0; i < ErrorLog::MAX_ENTRIES; ++i)
        makeEntry(logs(), QStringLiteral("%1.log").arg(1000 + i), base.addSecs(i));

    const IoResult<QString> log = ErrorLog::createLogFile();
    ASSERT_TRUE(log.ok()) << log.errorMessage().toStdString();

    const QStringList after = names(logs());
    EXPECT_EQ(after.size(), ErrorLog::MAX_ENTRIES);
    EXPECT_FALSE(after.contains("1000.log"));
    EXPECT_TRUE(after.contains(QFileInfo(log.value()).fileName()));
}

} // namespace
} // namespace orvella
