// The file server after the Preferences dialog: switched on it serves the studio's other
// computers, switched off it goes, and a port another program holds is told.

#include "base/UserDialogs.h"
#include "base/settings/StudioPreferences.h"
#include "lan/FileDispatcher.h"
#include "lan/FileServer.h"

#include "preferences/PreferencesDialogFixture.h"
#include "support/ScriptedUser.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

// The tests share a loopback port that SetUp makes the server's default, so no fixed port is
// needed and a program already using the usual one does not disturb them.
class PreferencesServerTest : public test::PreferencesDialogFixture
{
protected:
    void SetUp() override
    {
        PreferencesDialogFixture::SetUp();
        m_previousSettings = FileServer::defaultSettings();
        // A free loopback port of this test's own.
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe closes when SetUp returns, which
        // frees the port again for the server or for the test's own holder.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        FileServer::Settings settings;
        settings.address = QHostAddress::LocalHost;
        settings.port = m_port;
        FileServer::setDefaultSettings(settings);
    }

    void TearDown() override
    {
        // The base class is torn down while the test's port is still the default. Then the saved
        // settings return, and setLocalHost() undoes the setRemoteHost() a test may have called.
        PreferencesDialogFixture::TearDown();
        FileServer::setDefaultSettings(m_previousSettings);
        FileDispatcher::setLocalHost();
    }

    // Sets enable-server as the Networking section's check box does, then Save & Close.
    void saveWithServer(bool enabled)
    {
        inPreferences([&](UserPreferences &dialog) {
            StudioPreferences::setServerEnabled(enabled);
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
    }

    bool listening() const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        // A refused connection is the one outcome read as "not listening". A timeout or another
        // error counts as listening, so waiting for !listening() needs a real refusal.
        return socket.waitForConnected(10000) || socket.error() != QAbstractSocket::ConnectionRefusedError;
    }

    quint16 m_port = 0;
    FileServer::Settings m_previousSettings;
};

TEST_F(PreferencesServerTest, SwitchedOnTheServerAnswersALoopbackClientAndSwitchedOffItGoes)
{
    startWithProject();
    // The port must refuse at first, or a later connection would not show that the switch started
    // the server.
    ASSERT_FALSE(listening());
    writeFile(QStringLiteral("Orvella/Projects/served.txt"), "served by the studio's computer");

    saveWithServer(true);
    // The server reads the projects' records, then listens.
    ASSERT_TRUE(test::waitUntil([this] { return listening(); }, 20000));
    // From here FileDispatcher reads through the server, so the copy compared below has travelled
    // over the loopback connection.
    FileDispatcher::setRemoteHost(QHostAddress::LocalHost, m_port);
    const QString copy = pathInHome(QStringLiteral("copy.txt"));
    ASSERT_TRUE(
        FileDispatcher::readRemoteFile(pathInHome(QStringLiteral("Orvella/Projects/served.txt")), copy));
    EXPECT_EQ(test::fileBytes(copy), QByteArray("served by the studio's computer"));

    saveWithServer(false);
    EXPECT_TRUE(test::waitUntil([this] { return !listening(); }));
    EXPECT_TRUE(test::ScriptedUser::current().shown().empty());
}

TEST_F(PreferencesServerTest, APortAnotherProgramHoldsIsToldAndNoServerIsLeft)
{
    startWithProject();
    auto holder = std::make_unique<QTcpServer>();
    ASSERT_TRUE(holder->listen(QHostAddress::LocalHost, m_port));

    saveWithServer(true);
    ASSERT_TRUE(test::waitUntil([] {
        return !test::ScriptedUser::current().shownTitled(QStringLiteral("Required Port In Use")).empty();
    }));
    const auto shown = test::ScriptedUser::current().shownTitled(QStringLiteral("Required Port In Use"));
    EXPECT_EQ(shown.front().message.messageKind, UserDialogs::WARNING_MESSAGE);
    // The holder lets go before the check. While it held the port, listening() would connect to it
    // and say nothing about our own server.
    holder.reset();
    EXPECT_FALSE(listening()) << "no server of ours holds the port";
}

} // namespace
} // namespace orvella
