#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace orvella {
namespace {

class TestFolderIsolationTest : public test::TempHomeTest
{};

// Tests that look for files a step left behind search QDir::tempPath(); on a shared machine that
// must be the test's own folder, never /tmp with other programs' pipes and huge files in it.
TEST_F(TestFolderIsolationTest, TemporaryFilesLandInTheTestsOwnEmptyFolder)
{
    EXPECT_EQ(QDir::tempPath(), QDir(tempPath()).canonicalPath());
    EXPECT_NE(QDir(tempPath()).canonicalPath(), QDir(homePath()).canonicalPath());
    EXPECT_TRUE(QDir(tempPath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_EQ(QFileInfo(file.fileName()).canonicalPath(), QDir(tempPath()).canonicalPath());
}

} // namespace
} // namespace orvella
