#pragma once

#include <QTemporaryDir>

namespace orvella::test {

// What every test process does around its application object: the offscreen platform chosen
// before Qt starts, a temporary home (a test process started by a test keeps its parent's), and
// Qt's cross-thread warnings turned into test failures. Construct it first in main, then the
// application, then install the user, then run.
class TestProcess
{
public:
    TestProcess();

    // Runs every test; the process's exit status.
    int run(int &argc, char **argv);

private:
    QTemporaryDir m_home;
};

} // namespace orvella::test
