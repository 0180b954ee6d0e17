#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella::test {

// Gives each test an empty temporary home folder (and so an empty data home below it),
// and puts the previous HOME back afterwards.
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString homePath() const { return m_home.path(); }
    // A path below the temporary home; the folders on the way are not made.
    QString pathInHome(const QString &relativePath) const;
    // Writes the bytes to the path below the temporary home, making its folders.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_home;
    QByteArray m_previousHome;
};

} // namespace orvella::test
