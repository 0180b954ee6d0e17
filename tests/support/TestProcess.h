#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace orvella::test {

// What a child test process did.
struct ChildTestRun
{
    int exitCode = -1; // -1 when it did not start, crashed or did not end in time
    QByteArray output; // its standard output
};

// What every test process does around its application object: the platform chosen before Qt
// starts (offscreen, or the X server that DISPLAY names for the desktop tests), a temporary home
// (a test process started by a test keeps its parent's), the null sound output, and Qt's
// cross-thread warnings and the network layer's reports of the GUI thread waiting on a connection
// turned into test failures. Construct it first
// in main, then the application, then install the user, then run.
class TestProcess
{
public:
    enum class Platform { Offscreen, X11 };

    explicit TestProcess(Platform platform = Platform::Offscreen);

    // Runs this test program again for the tests the gtest filter names, in the environment, for
    // tests that need a fresh process (a library that connects to a server once). Its standard
    // error goes to ours; onOutput sees its standard output so far whenever more arrives. A child
    // still running after timeoutMs is killed.
    static ChildTestRun runChild(const QString &filter,
                                 const QProcessEnvironment &environment,
                                 int timeoutMs,
                                 const std::function<void(const QByteArray &output)> &onOutput = {});

    // Starts this test program again for the test the gtest filter names and waits up to a
    // minute for it to write "ready", for tests that kill a child in the middle of its work; what
    // it wrote is added to output. False when it ended or did not get ready in time.
    static bool startReadyChild(QProcess &child,
                                const QString &filter,
                                const QProcessEnvironment &environment,
                                QByteArray &output);

    // Runs every test; the process's exit status.
    int run(int &argc, char **argv);

private:
    // Made only in the first process: a child killed by its parent, or ended by a death test,
    // would leave its own behind in the temporary folder.
    std::optional<QTemporaryDir> m_home;
};

} // namespace orvella::test
