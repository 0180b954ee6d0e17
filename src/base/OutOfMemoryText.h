#pragma once

#include <QString>

namespace orvella {

// The texts that tell the photographer a picture did not fit into memory, shared by every message
// that says so. Mac and other computers differ in how more memory is given to the program, so the
// advice follows the settings' platform flag. Stateless; any thread.
class OutOfMemoryText
{
public:
    OutOfMemoryText() = delete;

    // Where more memory is given to the program, as the last lines of an "<html>" message.
    static QString allocateMoreMemory();
    // "We were not able to generate the thumbnail ...", the advice included.
    static QString thumbnailNotGenerated();
};

} // namespace orvella
