/*
 * Checks that the index of originals named by project records stays current while reading as few
 * record files as it can. Real records are written into a fixture project, their time stamps are
 * set by hand, and the running count of records read shows which refreshes read records again. The
 * two tests pull in opposite directions: old, unchanged stamps must save the reading, yet equal
 * stamps that are too recent must not be relied on.
 */
#include "lan/RecordedOriginals.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"

#include "support/ProjectFixture.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace orvella {
namespace {

class RecordedOriginalsTest : public test::ProjectFixture
{
protected:
    QString imageData() const { return projectFolder(QStringLiteral("A")) + QStringLiteral("/ImageData"); }

    // A record of project A as the project writes it.
    void writeRecord(const QString &id, const QString &original) const
    {
        const QString folder = projectFolder(QStringLiteral("A"));
        ImageProject bare(folder);
        ImageData record(folder, QStringLiteral("IMG.JPG"), original, 7, &bare);
        // The ID names the file, ImageData/101.xml for 101, so it has to be set before saving.
        record.setImageID(id);
        ASSERT_TRUE(record.saveData().ok());
    }

    // Sets the modification time of a file or folder.
    static void setModified(const QString &path, const QDateTime &time)
    {
        timespec times[2] = {};
        // Leaves the access time alone; only the second entry, the modification time, is set.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(time.toSecsSinceEpoch());
        times[1].tv_nsec = static_cast<long>(time.toMSecsSinceEpoch() % 1000) * 1000000L;
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
            << path.toStdString();
    }
};

TEST_F(RecordedOriginalsTest, ReadsAgainOnlyTheRecordsThatChanged)
{
    for (const char *id : {"101", "102", "103"})
        writeRecord(QLatin1String(id), QStringLiteral("/photos/IMG_%1.JPG").arg(QLatin1String(id)));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const char *id : {"101", "102", "103"})
        setModified(imageData() + QStringLiteral("/%1.xml").arg(QLatin1String(id)), longAgo);
    // Creating records changes the folder's own time, so this comes after they are written. An
    // hour ago is far enough back that the writes below cannot share the stamp.
    setModified(imageData(), longAgo);

    RecordedOriginals index(pathInHome(QStringLiteral("Orvella/Projects")));
    index.refresh();
    EXPECT_EQ(index.recordsRead(), 3);
    EXPECT_TRUE(index.isRecorded(QStringLiteral("/photos/IMG_102.JPG")));
    index.refresh();
    EXPECT_EQ(index.recordsRead(), 3) << "a project that did not change is not read again";

    // The count runs on across refreshes: 3 from before and 1 for the new record.
    writeRecord(QStringLiteral("104"), QStringLiteral("/photos/IMG_104.JPG"));
    index.refresh();
    EXPECT_EQ(index.recordsRead(), 4) << "only the new record is read";
    EXPECT_TRUE(index.isRecorded(QStringLiteral("/photos/IMG_104.JPG")));
    EXPECT_TRUE(index.isRecorded(QStringLiteral("/photos/IMG_101.JPG")));
}

// A record rewritten within the clock tick of the last reading keeps the time stamps that
// reading saw, and must still be read again.
TEST_F(RecordedOriginalsTest, SeesAChangeThatLeftTheTimeStampsAsTheyWere)
{
    writeRecord(QStringLiteral("101"), QStringLiteral("/photos/IMG_0001.JPG"));
    const QDateTime tick = QDateTime::currentDateTime();
    setModified(imageData() + QStringLiteral("/101.xml"), tick);
    setModified(imageData(), tick);
    RecordedOriginals index(pathInHome(QStringLiteral("Orvella/Projects")));
    index.refresh();
    ASSERT_TRUE(index.isRecorded(QStringLiteral("/photos/IMG_0001.JPG")));

    // Both paths have the same length, so the new one gives no hint through the file's size
    // either.
    writeRecord(QStringLiteral("101"), QStringLiteral("/photos/IMG_0002.JPG"));
    setModified(imageData() + QStringLiteral("/101.xml"), tick);
    setModified(imageData(), tick);
    index.refresh();
    EXPECT_TRUE(index.isRecorded(QStringLiteral("/photos/IMG_0002.JPG")));
    EXPECT_FALSE(index.isRecorded(QStringLiteral("/photos/IMG_0001.JPG")));
}

} // namespace
} // namespace orvella
