#pragma once

#include "base/ThreadScheduling.h"

namespace orvella::test {

// While it lives, threads take the program's own priorities, down to the idle-only one, instead of
// the test kit's floor: for the tests of the scheduling itself.
class ProgramThreadScheduling
{
public:
    ProgramThreadScheduling() { ThreadScheduling::setPriorityFloor(ThreadScheduling::SLOWEST); }
    ~ProgramThreadScheduling() { ThreadScheduling::setPriorityFloor(ThreadScheduling::FASTEST); }
    ProgramThreadScheduling(const ProgramThreadScheduling &) = delete;
    ProgramThreadScheduling &operator=(const ProgramThreadScheduling &) = delete;
};

} // namespace orvella::test
