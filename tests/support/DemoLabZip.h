#pragma once

#include "support/HostileArchives.h"

#include <vector>

namespace orvella::test {

// The entries of the lab.zip that the build puts beside the program (the demo lab "1"), stored as
// they are, in its order; none when it cannot be read.
std::vector<RawZipEntry> demoLabZipEntries();

} // namespace orvella::test
