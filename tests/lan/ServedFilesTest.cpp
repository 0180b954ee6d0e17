/*
 * Tests, on a real tree of projects and files, which paths the file server may read or overwrite.
 * The fixture builds that tree anew for each test; three tests pass a table of paths and expected
 * verdicts to one shared check, which compares an answer with the file's canonical path or looks
 * at what a refusal gives away. Reading covers recorded originals and files in project folders,
 * writing covers recorded originals alone, and an original must begin like a known image. The
 * other tests watch that checking leaves the disk unchanged and that verdicts follow projects and
 * records as they come and go.
 */
#include "lan/ServedFiles.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"

#include "support/ProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvella {
namespace {

// A second installation's home as the file server sees it: two projects of different labs whose
// records name originals outside the data home (one through a linked folder), a project without
// records, the settings and billing files, and files outside that no record names.
// The first bytes of a JPEG.
const QByteArray kJpegStart("\xFF\xD8\xFF\xE0", 4);

class ServedFilesTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Record 105 names IMG_0005.JPG, which is not made here, so that one original is missing.
        // IMG_0006.JPG is made but named by no record until a test adds one.
        for (const char *name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0006.JPG"})
            writeFile(QStringLiteral("outside/originals/") + QLatin1String(name), kJpegStart + name);
        writeFile(QStringLiteral("outside/other.txt"), "not recorded");
        // It begins as a JPEG, so the content check would let it through and only the rejected
        // record can explain a refusal.
        writeFile(QStringLiteral("outside/unsafe.JPG"), kJpegStart + "named by a record the project leaves out");
        // Originals by what their bytes begin with, whatever their names say.
        writeFile(QStringLiteral("outside/kinds/scan.png"), QByteArray("\x89PNG\r\n\x1A\n", 8) + "rest");
        // The size is given because the signature holds a NUL, at which a plain string literal
        // would end: II*, NUL and "rest" make 8 bytes. The next line has the same need.
        writeFile(QStringLiteral("outside/kinds/intel.tif"), QByteArray("II*\0rest", 8));
        writeFile(QStringLiteral("outside/kinds/motorola.tif"), QByteArray("MM\0*rest", 8));
        writeFile(QStringLiteral("outside/kinds/layers.psd"), "8BPSrest");
        writeFile(QStringLiteral("outside/kinds/notes.txt"), "#!/bin/sh\nrm -rf ~\n");
        writeFile(QStringLiteral("outside/kinds/IMG_0007.JPG"), "a text file named as a photo");
        writeFile(QStringLiteral("outside/kinds/IMG_0008.JPG"), "");

        // aliases leads to the same folder as originals, so IMG_0003.JPG has two paths. Record 103
        // uses the linked one, and the reading test asks for both.
        ASSERT_TRUE(QFile::link(pathInHome(QStringLiteral("outside/originals")),
                                pathInHome(QStringLiteral("outside/aliases"))));

        writeProjectXml(
            QStringLiteral("A"),
            projectAttributes(
                QStringLiteral("Wedding"), QStringLiteral("1"), QStringLiteral("42"), QStringLiteral("1.3")));
        writeRecord(
            QStringLiteral("A"), QStringLiteral("101"), outside(QStringLiteral("originals/IMG_0001.JPG")));
        writeRecord(
            QStringLiteral("A"), QStringLiteral("103"), outside(QStringLiteral("aliases/IMG_0003.JPG")));
        writeRecord(
            QStringLiteral("A"), QStringLiteral("105"), outside(QStringLiteral("originals/IMG_0005.JPG")));
        // Only the project's own reader decides what a record is: this one it leaves out.
        writeFile(QStringLiteral("Orvella/Projects/A/ImageData/unsafe.xml"),
                  QStringLiteral("<?xml version=\"1.0\"?><image-data><trash>false</trash><image-name>u.JPG"
                                 "</image-name><image-id>a/b</image-id><image-original-file>%1"
                                 "</image-original-file><image-import-id>7</image-import-id><size>6 4</size>"
                                 "<orig-size>6 4</orig-size></image-data>")
                      .arg(outside(QStringLiteral("unsafe.JPG")))
                      .toUtf8());
        // The content is no image, yet the file is to be readable: the check of the first bytes is
        // for originals, not for files in a project folder.
        writeFile(QStringLiteral("Orvella/Projects/A/lowres/101"), "proxy");
        // The link's path lies in the project folder but its target does not, which tells a check
        // of the canonical path from one of the path as sent.
        ASSERT_TRUE(QFile::link(outside(QStringLiteral("other.txt")),
                                projectFolder(QStringLiteral("A")) + QStringLiteral("/outside-link")));

        writeProjectXml(QStringLiteral("B"),
                        projectAttributes(QStringLiteral("Portraits"),
                                          QStringLiteral("2"),
                                          QStringLiteral("77"),
                                          QStringLiteral("1.3")));
        writeRecord(
            QStringLiteral("B"), QStringLiteral("202"), outside(QStringLiteral("originals/IMG_0002.JPG")));
        // The seven files get IDs 210 to 216, so each has a record and a refusal can come only
        // from its content.
        int kindId = 210;
        for (const char *name :
             {"scan.png", "intel.tif", "motorola.tif", "layers.psd", "notes.txt", "IMG_0007.JPG", "IMG_0008.JPG"})
            writeRecord(QStringLiteral("B"), QString::number(kindId++), outside(QStringLiteral("kinds/") + QLatin1String(name)));
        writeProjectXml(
            QStringLiteral("C"),
            projectAttributes(
                QStringLiteral("Empty"), QStringLiteral("3"), QStringLiteral("42"), QStringLiteral("1.3")));

        // These two lie in the data home but outside Projects, so being under the data home must
        // not be enough.
        writeFile(QStringLiteral("Orvella/System Preferences/Preferences.xml"), "<preferences/>");
        writeFile(QStringLiteral("Orvella/Web Billing/billing.xml"), "<card/>");
    }

    QString outside(const QString &relative) const
    {
        return pathInHome(QStringLiteral("outside/") + relative);
    }
    QString dataHome() const { return pathInHome(QStringLiteral("Orvella")); }

    // A record as the project writes it, naming that original.
    void writeRecord(const QString &folderName, const QString &id, const QString &original) const
    {
        const QString folder = projectFolder(folderName);
        ImageProject bare(folder);
        ImageData record(folder, QFileInfo(original).fileName(), original, 7, &bare);
        record.setImageID(id);
        ASSERT_TRUE(record.saveData().ok());
    }

    struct Case
    {
        const char *what;
        QString path;
        bool served;
    };

    // Each path judged, then the canonical path answered for the served ones and a refusal that
    // names no more than the path sent for the others.
    static void expectJudged(const std::vector<Case> &cases,
                             const std::function<QString(const QString &, QString *)> &check)
    {
        for (const Case &c : cases) {
            // A fresh reason for each path keeps the text of an earlier refusal from satisfying
            // the checks below.
            QString reason;
            const QString answer = check(c.path, &reason);
            // The file system takes no NUL, so such a path leads nowhere.
            const QString target
                = c.path.contains(QChar(0)) ? QString() : QFileInfo(c.path).canonicalFilePath();
            if (c.served) {
                EXPECT_EQ(answer, target) << c.what;
                // canonicalFilePath is empty for a missing file, and an empty answer would then
                // equal it, so equality alone would not prove that the path was served.
                EXPECT_FALSE(answer.isEmpty()) << c.what;
                continue;
            }
            EXPECT_TRUE(answer.isNull()) << c.what << ": " << answer.toStdString();
            EXPECT_TRUE(reason.contains(c.path)) << c.what << ": " << reason.toStdString();
            // Asking for outside-link may bring back that path but not outside/other.txt, which
            // would tell the client where the link leads. A path that is already canonical has
            // nothing further to hide.
            if (!target.isEmpty() && target != c.path) {
                EXPECT_FALSE(reason.contains(target)) << c.what << ": " << reason.toStdString();
            }
        }
    }
};

// A path can be read for either of two reasons: a record names it and its first bytes are those of
// an accepted image kind, or it is a file inside a project folder. Both are judged on the resolved
// path. From project A, three steps up reach the home and two reach the data home, so the rows
// with dots end at outside/other.txt and at the settings although they start in the project
// folder.
TEST_F(ServedFilesTest, ReadsOnlyRecordedOriginalsAndProjectFiles)
{
    ServedFiles served(dataHome());
    const QString a = projectFolder(QStringLiteral("A"));
    expectJudged(
        {
            {"a recorded original outside the data home",
             outside(QStringLiteral("originals/IMG_0001.JPG")),
             true},
            {"a recorded original of a project of another lab",
             outside(QStringLiteral("originals/IMG_0002.JPG")),
             true},
            {"a recorded original asked for with dots",
             outside(QStringLiteral("originals/../originals/./IMG_0001.JPG")),
             true},
            {"an original recorded through a linked folder",
             outside(QStringLiteral("aliases/IMG_0003.JPG")),
             true},
            {"the same original in its canonical form",
             outside(QStringLiteral("originals/IMG_0003.JPG")),
             true},
            {"a proxy in a project folder", a + QStringLiteral("/lowres/101"), true},
            {"a project file", a + QStringLiteral("/project.xml"), true},
            {"an image record", a + QStringLiteral("/ImageData/101.xml"), true},
            {"a recorded PNG", outside(QStringLiteral("kinds/scan.png")), true},
            {"a recorded TIFF in Intel order", outside(QStringLiteral("kinds/intel.tif")), true},
            {"a recorded TIFF in Motorola order", outside(QStringLiteral("kinds/motorola.tif")), true},
            {"a recorded Photoshop file", outside(QStringLiteral("kinds/layers.psd")), true},
            {"a recorded text file", outside(QStringLiteral("kinds/notes.txt")), false},
            {"a recorded text file named as a JPEG", outside(QStringLiteral("kinds/IMG_0007.JPG")), false},
            {"a recorded empty file", outside(QStringLiteral("kinds/IMG_0008.JPG")), false},
            {"a file outside that no record names", outside(QStringLiteral("other.txt")), false},
            {"an unrecorded file beside the originals",
             outside(QStringLiteral("originals/IMG_0006.JPG")),
             false},
            {"a file named by a record the project leaves out", outside(QStringLiteral("unsafe.JPG")), false},
            {"a recorded original that is missing", outside(QStringLiteral("originals/IMG_0005.JPG")), false},
            {"dots leaving the data home", a + QStringLiteral("/../../../outside/other.txt"), false},
            {"dots leaving the projects folder",
             a + QStringLiteral("/../../System Preferences/Preferences.xml"),
             false},
            {"a link in a project folder to a file outside", a + QStringLiteral("/outside-link"), false},
            {"a missing file in a project folder", a + QStringLiteral("/missing.jpg"), false},
            {"a project folder", a, false},
            {"the settings", dataHome() + QStringLiteral("/System Preferences/Preferences.xml"), false},
            {"a billing file", dataHome() + QStringLiteral("/Web Billing/billing.xml"), false},
            {"an empty path", QString(""), false},
            {"a path holding a NUL",
             a + QStringLiteral("/project.xml") + QChar(0) + QStringLiteral("x"),
             false},
        },
        [&served](const QString &path, QString *reason) { return served.checkRead(path, reason); });
}

// Writing is narrower than reading: project.xml, image records and proxies, which can be read, are
// refused here. The original must also exist already, so a recorded path whose file is gone cannot
// be used to create one. The content judged is what lies on disk before the write, which keeps a
// recorded text file out of reach.
TEST_F(ServedFilesTest, WritesOnlyRecordedOriginalsThatExist)
{
    ServedFiles served(dataHome());
    const QString a = projectFolder(QStringLiteral("A"));
    expectJudged(
        {
            {"a recorded original", outside(QStringLiteral("originals/IMG_0001.JPG")), true},
            {"an original recorded through a linked folder",
             outside(QStringLiteral("aliases/IMG_0003.JPG")),
             true},
            {"a recorded original that is missing", outside(QStringLiteral("originals/IMG_0005.JPG")), false},
            {"a recorded PNG", outside(QStringLiteral("kinds/scan.png")), true},
            {"a recorded Photoshop file", outside(QStringLiteral("kinds/layers.psd")), true},
            {"a recorded text file", outside(QStringLiteral("kinds/notes.txt")), false},
            {"a recorded text file named as a JPEG", outside(QStringLiteral("kinds/IMG_0007.JPG")), false},
            {"a project file", a + QStringLiteral("/project.xml"), false},
            {"an image record", a + QStringLiteral("/ImageData/101.xml"), false},
            {"a proxy", a + QStringLiteral("/lowres/101"), false},
            {"the settings", dataHome() + QStringLiteral("/System Preferences/Preferences.xml"), false},
            {"a billing file", dataHome() + QStringLiteral("/Web Billing/billing.xml"), false},
            {"a file outside that no record names", outside(QStringLiteral("other.txt")), false},
            {"a link in a project folder to a file outside", a + QStringLiteral("/outside-link"), false},
        },
        [&served](const QString &path, QString *reason) { return served.checkWrite(path, reason); });
}

TEST_F(ServedFilesTest, JudgesADataHomeReachedThroughALinkByWhereItLies)
{
    const QString linked = pathInHome(QStringLiteral("outside/linked-home"));
    // linked-home leads to the home itself, so each file gets a second path through
    // outside/linked-home.
    ASSERT_TRUE(QFile::link(homePath(), linked));
    // The data home is given by its linked path while the files' canonical paths lie under the
    // real one. Both must be resolved before they are compared, or no project file would match.
    // The answer is the canonical path for either spelling.
    ServedFiles served(linked + QStringLiteral("/Orvella"));
    expectJudged(
        {
            {"a project file through the link",
             linked + QStringLiteral("/Orvella/Projects/A/project.xml"),
             true},
            {"a project file where it lies",
             projectFolder(QStringLiteral("A")) + QStringLiteral("/project.xml"),
             true},
            {"the settings through the link",
             linked + QStringLiteral("/Orvella/System Preferences/Preferences.xml"),
             false},
        },
        [&served](const QString &path, QString *reason) { return served.checkRead(path, reason); });
}

TEST_F(ServedFilesTest, ReadingTheRecordsChangesNothingOnDisk)
{
    const std::map<std::string, std::string> before = test::listingOutside(homePath(), QStringList());
    ServedFiles served(dataHome());
    QString reason;
    // Both checks must succeed, which shows that the records were in fact read; a refusal could
    // leave the disk unchanged without touching them.
    EXPECT_FALSE(served.checkRead(outside(QStringLiteral("originals/IMG_0001.JPG")), &reason).isNull());
    EXPECT_FALSE(served.checkWrite(outside(QStringLiteral("originals/IMG_0002.JPG")), &reason).isNull());
    // No lock, no ImageData folder for the project without records, no proxies, no settings.
    EXPECT_EQ(test::listingOutside(homePath(), QStringList()), before);
}

TEST_F(ServedFilesTest, FollowsProjectsAndRecordsMadeOrRemovedAfterTheFirstCheck)
{
    // The same instance lives through all the changes, so each later verdict shows whether it
    // noticed them.
    ServedFiles served(dataHome());
    const QString later = outside(QStringLiteral("originals/IMG_0006.JPG"));
    QString reason;
    // This first refusal must not stick: the same path has to be accepted once a record names it.
    ASSERT_TRUE(served.checkRead(later, &reason).isNull());

    writeProjectXml(
        QStringLiteral("D"),
        projectAttributes(
            QStringLiteral("Later"), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("1.3")));
    writeRecord(QStringLiteral("D"), QStringLiteral("406"), later);
    EXPECT_FALSE(served.checkRead(later, &reason).isNull()) << "a project made after the first check";

    const QString original = outside(QStringLiteral("originals/IMG_0002.JPG"));
    // B already names this original. With C naming it too, removing B must take away only B's
    // claim, and the path stays writable until C's record goes as well.
    writeRecord(QStringLiteral("C"), QStringLiteral("302"), original);
    ASSERT_TRUE(QDir(projectFolder(QStringLiteral("B"))).removeRecursively());
    EXPECT_FALSE(served.checkWrite(original, &reason).isNull()) << "a record added to a project without any";

    ASSERT_TRUE(QFile::remove(projectFolder(QStringLiteral("C")) + QStringLiteral("/ImageData/302.xml")));
    EXPECT_TRUE(served.checkWrite(original, &reason).isNull()) << "its record and its project are gone";
    ASSERT_TRUE(QDir(projectFolder(QStringLiteral("D"))).removeRecursively());
    // The original is still on disk, so only the loss of its record can refuse it.
    EXPECT_TRUE(served.checkRead(later, &reason).isNull()) << "its project is gone";
}

} // namespace
} // namespace orvella
