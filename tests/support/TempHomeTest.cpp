#include "TempHomeTest.h"

#include "MemoryCredentialStore.h"
#include "ScriptedUser.h"

#include "base/settings/SystemPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvella::test {

namespace {

// Each test starts and ends with the settings read afresh from its own home, no lab, and a
// credential store that holds nothing.
void resetStores()
{
    SystemPreferences::resetForTests();
    SystemPreferences::setCredentialStore(std::make_shared<MemoryCredentialStore>());
}

} // namespace

void TempHomeTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    ASSERT_TRUE(m_temp.isValid());
    m_previousHome = qgetenv("HOME");
    m_previousTemp = qgetenv("TMPDIR");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    resetStores();
    // Stays in place after the test, so a message still queued then meets no real dialog either.
    ScriptedUser::install();
}

void TempHomeTest::TearDown()
{
    qputenv("HOME", m_previousHome);
    if (m_previousTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_previousTemp);
    resetStores();
}

QString TempHomeTest::pathInHome(const QString &relativePath) const
{
    return QDir(m_home.path()).filePath(relativePath);
}

QString TempHomeTest::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = pathInHome(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write the fixture file " << path.toStdString();
    return path;
}

} // namespace orvella::test
