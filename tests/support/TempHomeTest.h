#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella::test {

// Gives each test an empty temporary home folder (and so an empty data home below it) and a
// temporary folder of its own as TMPDIR, so what a test searches for left-over files is its own
// and never the machine's /tmp; puts the previous HOME and TMPDIR back afterwards.
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString homePath() const { return m_home.path(); }
    // The test's own temporary folder, which QDir::tempPath() names while the test runs.
    QString tempPath() const { return m_temp.path(); }
    // A path below the temporary home; the folders on the way are not made.
    QString pathInHome(const QString &relativePath) const;
    // Writes the bytes to the path below the temporary home, making its folders.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_temp;
    QByteArray m_previousHome;
    QByteArray m_previousTemp;
};

} // namespace orvella::test
