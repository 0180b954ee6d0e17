#pragma once

namespace orvella {

// The shell's answer to the views' session calls (ProjectSession): ImageMain's own
// static calls, which need no window.
class ImageMainSession
{
public:
    ImageMainSession() = delete;

    // Installs the shell's session for the rest of the process.
    static void install();
};

} // namespace orvella
