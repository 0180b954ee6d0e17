#include "base/SaveFileLeftovers.h"

#include "support/FileFixtures.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class SaveFileLeftoversTest : public test::TempHomeTest
{
};

TEST_F(SaveFileLeftoversTest, OnlyTheTemporariesOfTheNamedFilesGo)
{
    const QDir folder(pathInHome(QStringLiteral("records")));
    // What a save killed before its rename leaves: Qt names the temporary after the file.
    QTemporaryFile left(folder.filePath(QStringLiteral("1001.xml.XXXXXX")));
    QDir().mkpath(folder.path());
    ASSERT_TRUE(left.open());
    left.setAutoRemove(false);
    left.close();
    const QString leftName = QFileInfo(left.fileName()).fileName();
    for (const char *name : {"1001.xml",
                             "project.xml.Ab3dEf",
                             "1002.xml.bak",
                             "1003.xml.toolong",
                             "1004.xml.ab-def",
                             "notes.txt.AbCdEf",
                             "Wedding.Photos",
                             ".xml.AbCdEf",
                             "xml.AbCdEf"})
        writeFile(QStringLiteral("records/") + QLatin1String(name), "kept unless a leftover");
    writeFile(QStringLiteral("records/deeper/1005.xml.AbCdEf"), "below the folder");

    EXPECT_EQ(SaveFileLeftovers::removeIn(folder.path(), {QStringLiteral(".xml")}), 3);

    QStringList kept = test::namesIn(folder.path());
    kept.sort();
    EXPECT_EQ(kept,
              QStringList({"1001.xml",
                           "1002.xml.bak",
                           "1003.xml.toolong",
                           "1004.xml.ab-def",
                           "Wedding.Photos",
                           "deeper",
                           "notes.txt.AbCdEf",
                           "xml.AbCdEf"}));
    EXPECT_FALSE(folder.exists(leftName));
    EXPECT_EQ(SaveFileLeftovers::removeIn(pathInHome(QStringLiteral("missing")), {QStringLiteral(".xml")}),
              0);
}

} // namespace
} // namespace orvella
