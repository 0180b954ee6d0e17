#include "lan/FileDispatcher.h"

#include "base/AppState.h"
#include "lab/OrvelLab.h"

#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

class FileDispatcherTest : public test::TempHomeTest
{
protected:
    void TearDown() override
    {
        FileDispatcher::setHostLookup({});
        FileDispatcher::setLocalHost();
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    static void lookUpIn(const QMap<QString, QList<QHostAddress>> &table)
    {
        FileDispatcher::setHostLookup([table](const QString &name) { return table.value(name); });
    }
};

TEST_F(FileDispatcherTest, AResolvedComputerBecomesTheRemoteHostAtTheFileServersPort)
{
    lookUpIn({{"studio-2", {QHostAddress("192.168.1.20"), QHostAddress("192.168.1.21")}}});
    ASSERT_TRUE(FileDispatcher::setRemoteHost(QStringLiteral("studio-2")));
    ASSERT_TRUE(FileDispatcher::getRemoteHost().has_value());
    EXPECT_EQ(*FileDispatcher::getRemoteHost(), QHostAddress("192.168.1.20"));
    EXPECT_EQ(FileDispatcher::getRemotePort(), 16752);

    FileDispatcher::setLocalHost();
    EXPECT_FALSE(FileDispatcher::getRemoteHost().has_value());
    EXPECT_EQ(FileDispatcher::getRemotePort(), 0);
}

TEST_F(FileDispatcherTest, AnUnresolvedComputerChangesNothing)
{
    FileDispatcher::setRemoteHost(QHostAddress("10.0.0.5"), 4000);
    lookUpIn({});
    EXPECT_FALSE(FileDispatcher::setRemoteHost(QStringLiteral("gone")));
    EXPECT_EQ(*FileDispatcher::getRemoteHost(), QHostAddress("10.0.0.5"));
    EXPECT_EQ(FileDispatcher::getRemotePort(), 4000);
}

TEST_F(FileDispatcherTest, TheFolderMustLeadThePathNameByName)
{
    const struct
    {
        const char *path;
        const char *folder;
        bool inside;
    } cases[] = {
        {"/home/ann/Orvella/Projects/x", "/home/ann", true},
        {"/home/ann", "/home/ann", true},
        {"/home/ann/", "/home/ann", true},
        {"/home/anna/x", "/home/ann", false}, // a name, not a text prefix
        {"/home/Ann/x", "/home/ann", false},  // letter case counts
        {"/home", "/home/ann", false},        // a parent of the folder
        {"/srv/ann/x", "/home/ann", false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.path);
        EXPECT_EQ(FileDispatcher::isInDirectory(QString::fromUtf8(each.path), QString::fromUtf8(each.folder)),
                  each.inside);
    }
}

TEST_F(FileDispatcherTest, PathsBelowTheHomeFolderBecomePortable)
{
    const QString home = QDir(homePath()).absolutePath();
    EXPECT_EQ(FileDispatcher::resolveSystemDependency(home + "/Pictures/a.jpg"), ":/Pictures/a.jpg");
    EXPECT_EQ(FileDispatcher::resolveSystemDependency(home), ":");
    const QString parent = QFileInfo(home).absolutePath();
    EXPECT_EQ(FileDispatcher::resolveSystemDependency(parent), parent);
    EXPECT_EQ(FileDispatcher::resolveSystemDependency("/srv/shots/a.jpg"), "/srv/shots/a.jpg");
}

} // namespace
} // namespace orvella
