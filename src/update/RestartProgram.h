#pragma once

#include <QString>

namespace orvella {

// Starts the restart program "Kestlow" of the installation folder, which waits until this
// process has ended, clears the update's leftovers when asked and starts the launcher again.
// Any thread.
class RestartProgram
{
public:
    RestartProgram() = delete;

    static constexpr char KESTLOW[] = "Kestlow";
    static constexpr char CLEANUP_AND_RESTART[] = "cleanup_and_restart";
    static constexpr char RESTART_ONLY[] = "restart_only";
    // Where the restart program learns which process to wait for.
    static constexpr char STARTER_VARIABLE[] = "ORVELLA_RESTART_AFTER_PID";

    // The launcher the restart program starts: "Photaria v5" in the installation folder.
    static QString executablePath();

    // Starts the restart program detached with the mode word and the launcher's path; false,
    // after a log line, when it cannot be started.
    static bool start(bool cleanUp);
};

} // namespace orvella
