#pragma once

// The album views' benchmarks share one executable: each source file registers its benchmarks
// here, and the program runs them in the order of registration.

#include <functional>

namespace orvella::bench {

// Called before main with a benchmark that prints its figures and returns the process status.
bool registerAlbumViewsBench(const char *name, std::function<int(int argc, char **argv)> bench);

} // namespace orvella::bench
