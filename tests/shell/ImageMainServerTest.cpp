// The main window's file server at start-up and after the Preferences dialog. Each case runs in a
// process of its own, the way a second installation meets a port another one holds: the test picks
// a free loopback port, holds it when the case asks, and starts the child with the port.

#include "shell/ImageMain.h"
#include "shell/ImageMainToolbar.h"

#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "lan/FileServer.h"

#include "shell/ImageMainServer.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <vector>

namespace orvella {
namespace {

const char *const kServerChildCase = "ORVELLA_TEST_SERVER_CASE";
const char *const kServerChildPort = "ORVELLA_TEST_SERVER_PORT";

const QString kServerPortInUseTitle = QStringLiteral("Required Port In Use");
const QString kServerErrorTitle = QStringLiteral("Server Error");

QString serverMessageText(const QString &title)
{
    if (title == kServerPortInUseTitle)
        return QStringLiteral(
            "<html>The Orvella server could not be started with this <p>instance of the program because "
            "there "
            "is already an <p>open instance of Orvella running a server or port 16752 <p>is not available "
            "for "
            "some other reason. <p><p>If there is another instance of Orvella open that is <p>running the "
            "server and it is closed, you will be unable <p>to submit lab orders or edit high-resolution "
            "images "
            "from <p>another computer, even if this instance is still open. <p>");
    return QStringLiteral(
        "<html>There was an error starting the Orvella server. Until <p>this is resolved, you will not be "
        "able "
        "to submit lab <p>orders and edit the high-resolution images from another <p>computer. In order to "
        "correct this, you must restart <p>the program. <p>");
}

struct ServerStartCase
{
    const char *name;
    const char *enableServer; // the stored setting; null: absent
    bool portHeld;            // by the test, another process
    bool unbindableAddress;   // the server is to bind an address of no interface here
    QString title;            // of the message shown; null: none
    // Whether a server listens on the port once the window is up; none while the test holds it.
    std::optional<bool> listening;
};

const std::vector<ServerStartCase> &serverStartCases()
{
    static const std::vector<ServerStartCase> cases = {
        {"enable-server absent", nullptr, false, false, {}, false},
        {"enable-server false", "false", false, false, {}, false},
        {"enable-server true, the port free", "true", false, false, {}, true},
        {"enable-server true, the port held", "true", true, false, kServerPortInUseTitle, std::nullopt},
        {"enable-server true, an address of no interface", "true", false, true, kServerErrorTitle, false},
    };
    return cases;
}

// Whether something listens on the loopback port: only a refused connection says that nothing
// does. A server that takes no connections for a while still listens.
bool serverListensOn(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(10000) || socket.error() != QAbstractSocket::ConnectionRefusedError;
}

// The child's side: skipped unless the test below started this process with a port.
class ImageMainServerChild : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kServerChildPort))
            GTEST_SKIP() << "runs as the child of ImageMainServerTest";
        m_child = true;
        MainWindowFixture::SetUp();
        m_port = quint16(qEnvironmentVariableIntValue(kServerChildPort));
        m_previousSettings = FileServer::defaultSettings();
        FileServer::Settings settings;
        settings.address = QHostAddress::LocalHost;
        settings.port = m_port;
        FileServer::setDefaultSettings(settings);
    }

    void TearDown() override
    {
        if (!m_child)
            return;
        MainWindowFixture::TearDown();
        FileServer::setDefaultSettings(m_previousSettings);
    }

    static void expectServerMessage(const test::ScriptedUser::Shown &shown, const QString &title)
    {
        EXPECT_EQ(shown.message.title, title);
        EXPECT_EQ(shown.message.text, serverMessageText(title));
        EXPECT_EQ(shown.message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_EQ(shown.message.parent, ImageMainState::window());
    }

    bool m_child = false;
    quint16 m_port = 0;
    FileServer::Settings m_previousSettings;
};

TEST_F(ImageMainServerChild, StartUpFollowsTheSetting)
{
    const QString caseName = qEnvironmentVariable(kServerChildCase);
    const ServerStartCase *c = nullptr;
    for (const ServerStartCase &candidate : serverStartCases()) {
        if (caseName == QLatin1String(candidate.name))
            c = &candidate;
    }
    ASSERT_NE(c, nullptr) << caseName.toStdString();
    if (c->enableServer) {
        writeFile("Orvella/System Preferences/Preferences.xml",
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><System-Preference><enable-server>")
                      + c->enableServer + "</enable-server></System-Preference>");
        PreferencesFile::reloadPrefs();
    }
    if (c->unbindableAddress) {
        FileServer::Settings settings = FileServer::defaultSettings();
        // A documentation address: no interface of this computer has it.
        settings.address = QHostAddress(QStringLiteral("192.0.2.1"));
        FileServer::setDefaultSettings(settings);
    }

    struct Around
    {
        bool windowShown;
        bool paletteShown;
        bool welcomeShown;
    };
    std::vector<Around> aroundMessages;
    test::ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &) {
        const ImageMain *main = ImageMainState::window();
        aroundMessages.push_back(
            {main && main->isVisible(),
             main && main->tools().quickTools() && main->tools().quickTools()->isVisible(),
             test::findWindow(test::welcomeTitle()) != nullptr});
    });
    std::optional<std::size_t> shownBeforeWelcome;
    test::LogCapture errors(std::cerr);
    start([&](QWidget *welcome) {
        shownBeforeWelcome = test::ScriptedUser::current().shownCount();
        test::clickButton(welcome, QStringLiteral("Cancel"));
    });

    ASSERT_TRUE(shownBeforeWelcome.has_value()) << "the welcome showed";
    EXPECT_EQ(ImageMainState::startUpExitStatus(), -1);
    const std::vector<test::ScriptedUser::Shown> shown = test::ScriptedUser::current().shown();
    if (c->title.isNull()) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        expectServerMessage(shown.front(), c->title);
        EXPECT_EQ(*shownBeforeWelcome, 1u) << "the message comes before the welcome";
        ASSERT_EQ(aroundMessages.size(), 1u);
        EXPECT_TRUE(aroundMessages.front().windowShown);
        EXPECT_TRUE(aroundMessages.front().paletteShown);
        EXPECT_FALSE(aroundMessages.front().welcomeShown);
        EXPECT_NE(errors.text().find("The file server could not be started"), std::string::npos)
            << "the failure goes to the log first";
    }
    if (c->listening) {
        // A server reads the projects' records before it listens.
        if (*c->listening)
            EXPECT_TRUE(test::waitUntil([this] { return serverListensOn(m_port); }, 20000));
        else
            EXPECT_FALSE(serverListensOn(m_port));
    }
}

TEST_F(ImageMainServerChild, ThePreferencesStartAndStopTheServer)
{
    ImageMain &main = start();
    auto holder = std::make_unique<QTcpServer>();
    ASSERT_TRUE(holder->listen(QHostAddress::LocalHost, m_port));

    // Switched on while another program holds the port: the message is queued.
    StudioPreferences::setServerEnabled(true);
    main.server().followSetting(false);
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u) << "queued, not shown at once";
    ASSERT_TRUE(test::waitUntil([] { return test::ScriptedUser::current().shownCount() == 1; }));
    expectServerMessage(test::ScriptedUser::current().shown().front(), kServerPortInUseTitle);
    holder.reset();
    EXPECT_FALSE(serverListensOn(m_port)) << "no server was left behind";

    // Still on after the next dialog: nothing is started, though the port is free now.
    main.server().followSetting(true);
    EXPECT_FALSE(serverListensOn(m_port));

    // Off with none running, then on with the port free: a server listens; off again: it goes.
    StudioPreferences::setServerEnabled(false);
    main.server().followSetting(true);
    StudioPreferences::setServerEnabled(true);
    main.server().followSetting(false);
    EXPECT_TRUE(test::waitUntil([this] { return serverListensOn(m_port); }, 20000));
    StudioPreferences::setServerEnabled(false);
    main.server().followSetting(true);
    EXPECT_TRUE(test::waitUntil([this] { return !serverListensOn(m_port); }));
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 1u);
}

TEST_F(ImageMainServerChild, TheServerStopsWhenTheWindowGoes)
{
    StudioPreferences::setServerEnabled(true);
    std::unique_ptr<ImageMain> main = test::startMainWindow();
    EXPECT_TRUE(test::waitUntil([this] { return serverListensOn(m_port); }, 20000));
    main.reset();
    EXPECT_TRUE(test::waitUntil([this] { return !serverListensOn(m_port); }));
}

// The parent's side: the port is picked (and held when the case asks) here, in another process
// than the program's.
class ImageMainServerTest : public ::testing::Test
{
protected:
    // Runs the child test with the case and the port; its output is shown when it failed.
    static void runChild(const QString &childTest, const QString &caseName, quint16 port)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kServerChildCase), caseName);
        environment.insert(QString::fromLatin1(kServerChildPort), QString::number(port));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ImageMainServerChild.") + childTest});
        ASSERT_TRUE(child.waitForStarted(10000));
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished(10000);
            ADD_FAILURE() << "the child did not end in time";
        }
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
};

TEST_F(ImageMainServerTest, StartUpStartsTheServerOnlyWhenAllowedAndTellsWhyItCouldNot)
{
    for (const ServerStartCase &c : serverStartCases()) {
        SCOPED_TRACE(c.name);
        QTcpServer holder;
        ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
        const quint16 port = holder.serverPort();
        if (!c.portHeld)
            holder.close();
        runChild(QStringLiteral("StartUpFollowsTheSetting"), QString::fromLatin1(c.name), port);
    }
}

TEST_F(ImageMainServerTest, TheServerFollowsThePreferencesAndGoesWithTheWindow)
{
    for (const char *childTest : {"ThePreferencesStartAndStopTheServer", "TheServerStopsWhenTheWindowGoes"}) {
        SCOPED_TRACE(childTest);
        QTcpServer picker;
        ASSERT_TRUE(picker.listen(QHostAddress::LocalHost, 0));
        const quint16 port = picker.serverPort();
        picker.close();
        runChild(QString::fromLatin1(childTest), QString(), port);
    }
}

} // namespace
} // namespace orvella
