/*
 * Checks which single names may be used as they stand and which relative paths resolve to a place
 * inside a folder. The name test needs no files. The path test builds a real folder with links
 * leading out of it, because where a link leads cannot be seen from the path text.
 */
#include "base/PathContainment.h"

#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A name is refused when it holds either kind of slash or a null character, or is a lone dot or
// pair of dots. Dots inside a longer name are fine, as in a..b.
TEST(PathContainment, SafeNames)
{
    const struct
    {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("IMG_0001.jpg"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("a..b"), true},
        {QStringLiteral("Lab 5"), true},
        {QString(), false},
        {QString(""), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("/abs"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(PathContainment::isSafeName(c.name), c.safe);
    }
}

class PathContainmentOnDisk : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = pathInHome(QStringLiteral("target"));
        QDir().mkpath(m_folder + QStringLiteral("/sub"));
        QDir().mkpath(pathInHome(QStringLiteral("outside")));
        QFile::link(pathInHome(QStringLiteral("outside")), m_folder + QStringLiteral("/linked"));
        // The outside folder exists but file.txt in it is never made, so this link dangles and
        // must still be refused.
        QFile::link(pathInHome(QStringLiteral("outside/file.txt")), m_folder + QStringLiteral("/file-link"));
    }

    QString m_folder;
};

TEST_F(PathContainmentOnDisk, RelativePathsStayInsideTheFolder)
{
    const struct
    {
        QString path;
        QString resolved; // relative to the folder; null when refused
    } cases[] = {
        {QStringLiteral("a.txt"), QStringLiteral("a.txt")},
        {QStringLiteral("sub/b.txt"), QStringLiteral("sub/b.txt")},
        {QStringLiteral("new/deeper/c.txt"), QStringLiteral("new/deeper/c.txt")},
        {QStringLiteral("./sub//b.txt"), QStringLiteral("sub/b.txt")},
        {QStringLiteral("sub/../a.txt"), QStringLiteral("a.txt")},
        {QStringLiteral("../evil.txt"), QString()},
        {QStringLiteral("sub/../../evil.txt"), QString()},
        {QStringLiteral("/abs.txt"), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("."), QString()},
        {QString(""), QString()},
        {QStringLiteral("linked/x.txt"), QString()},
        {QStringLiteral("linked"), QString()},
        {QStringLiteral("file-link"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString resolved = PathContainment::resolve(m_folder, c.path);
        // A refusal is a null string, and isContained must agree with resolve on each row.
        if (c.resolved.isNull()) {
            EXPECT_TRUE(resolved.isNull()) << resolved.toStdString();
            EXPECT_FALSE(PathContainment::isContained(m_folder, c.path));
        } else {
            // The result is cleaned: sub/../a.txt comes back as a.txt directly under the folder,
            // whereas sub/../../evil.txt climbs one level too far and is refused. Folders that do
            // not exist yet, such as new/deeper, are no obstacle.
            EXPECT_EQ(resolved, m_folder + QLatin1Char('/') + c.resolved);
            EXPECT_TRUE(PathContainment::isContained(m_folder, c.path));
        }
    }
}

} // namespace
} // namespace orvella
