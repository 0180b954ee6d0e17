#include "base/settings/KeychainCredentialStore.h"

#include "support/TempHomeTest.h"
#include "support/TestProcess.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <thread>

namespace orvella {
namespace {

// The child tests below run only when the parent test starts the test program again with this
// variable, so that the keyring library meets a fresh process with the bus the parent chose.
const char *const ChildVariable = "ORVELLA_TEST_KEYCHAIN_CHILD";
const QString KeyringService = QStringLiteral("Photaria keychain test");
const QString ProbeKey = QStringLiteral("probe");

struct Calls
{
    std::optional<QString> read;
    bool written = true;
    bool deleted = true;
    bool available = true;
};

Calls callAll(KeychainCredentialStore &store)
{
    Calls calls;
    calls.read = store.readPassword(ProbeKey);
    calls.written = store.writePassword(ProbeKey, "secret");
    calls.deleted = store.deletePassword(ProbeKey);
    calls.available = store.isAvailable();
    return calls;
}

void expectNotAvailable(const Calls &calls)
{
    EXPECT_EQ(calls.read, std::nullopt);
    EXPECT_FALSE(calls.written);
    EXPECT_FALSE(calls.deleted);
    EXPECT_FALSE(calls.available);
}

// Every kind of calling thread gets an answer: the main thread, a plain thread without an event
// loop, and a Qt thread.
void callFromEveryKindOfThread(KeychainCredentialStore &store)
{
    {
        SCOPED_TRACE("main thread");
        expectNotAvailable(callAll(store));
    }
    Calls fromPlainThread;
    std::thread plain([&] { fromPlainThread = callAll(store); });
    plain.join();
    {
        SCOPED_TRACE("plain thread");
        expectNotAvailable(fromPlainThread);
    }
    Calls fromQtThread;
    QThread *qtThread = QThread::create([&] { fromQtThread = callAll(store); });
    qtThread->start();
    qtThread->wait();
    delete qtThread;
    {
        SCOPED_TRACE("Qt thread");
        expectNotAvailable(fromQtThread);
    }
}

TEST(KeychainCredentialStoreChild, AnswersWithoutAKeyring)
{
    if (qgetenv(ChildVariable) != "no-keyring")
        GTEST_SKIP() << "runs as the child of KeychainCredentialStoreTest";
    KeychainCredentialStore store(KeyringService, std::chrono::seconds(20));
    callFromEveryKindOfThread(store);
}

TEST(KeychainCredentialStoreChild, GivesUpOnAKeyringThatNeverAnswers)
{
    if (qgetenv(ChildVariable) != "silent-keyring")
        GTEST_SKIP() << "runs as the child of KeychainCredentialStoreTest";
    KeychainCredentialStore store(KeyringService, std::chrono::milliseconds(300));
    callFromEveryKindOfThread(store);
    // Tells the parent that the bus may go now, so that the keyring library lets go of it.
    std::cout << "calls done" << std::endl;
}

class KeychainCredentialStoreTest : public test::TempHomeTest
{
protected:
    // Runs the child test with the session bus at that address; its exit code, or -1 when it did
    // not finish. Calls whenDone once the child reports "calls done".
    int runChild(const char *mode,
                 const char *childTest,
                 const QString &busAddress,
                 const QString &backend,
                 const std::function<void()> &whenDone = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildVariable, mode);
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.remove("QTKEYCHAIN_BACKEND");
        if (!backend.isEmpty())
            environment.insert("QTKEYCHAIN_BACKEND", backend);
        bool done = false;
        const test::ChildTestRun run = test::TestProcess::runChild(
            QStringLiteral("KeychainCredentialStoreChild.") + childTest, environment, 60000,
            [&](const QByteArray &output) {
                if (!done && output.contains("calls done")) {
                    done = true;
                    if (whenDone)
                        whenDone();
                }
            });
        if (run.exitCode != 0)
            std::cout << run.output.toStdString();
        return run.exitCode;
    }
};

TEST_F(KeychainCredentialStoreTest, AnswersNotAvailableWhenNoKeyringRuns)
{
    const QString noBus = "unix:path=" + pathInHome("no-bus");
    EXPECT_EQ(runChild("no-keyring", "AnswersWithoutAKeyring", noBus, QString()), 0);
}

TEST_F(KeychainCredentialStoreTest, ACallTimesOutWhenTheKeyringNeverAnswers)
{
    // A bus that takes connections and never says a word.
    const QByteArray socketPath = QFile::encodeName(pathInHome("silent-bus"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    int busSocket = listener;
    const auto closeBus = [&busSocket] {
        if (busSocket >= 0)
            ::close(busSocket);
        busSocket = -1;
    };

    EXPECT_EQ(runChild("silent-keyring",
                       "GivesUpOnAKeyringThatNeverAnswers",
                       "unix:path=" + QFile::decodeName(socketPath),
                       "kwallet5",
                       closeBus),
              0);
    closeBus();
}

} // namespace
} // namespace orvella
