/*
 * Checks that the lock and info paths computed for a project folder lie in a sibling locks folder
 * and take the project folder's name.
 */
#include "project/ProjectLock.h"

#include "support/TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ProjectLockTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_projectDir = pathInHome("Orvella/Projects/12172026153007");
        // A fatal failure in SetUp keeps the test body from running without its project folder.
        ASSERT_TRUE(QDir().mkpath(m_projectDir));
    }

    QString lockFile() const { return ProjectLock::lockFilePath(m_projectDir); }
    QString infoFile() const { return ProjectLock::infoFilePath(m_projectDir); }

private:
    QString m_projectDir;
};

TEST_F(ProjectLockTest, TheFilesLieInLocksBesideTheProjectFolderAndAreNamedByIt)
{
    EXPECT_EQ(lockFile(), pathInHome("Orvella/Projects/locks/12172026153007.lock"));
    EXPECT_EQ(infoFile(), pathInHome("Orvella/Projects/locks/12172026153007.info"));
}

} // namespace
} // namespace orvella
