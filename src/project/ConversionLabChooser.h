#pragma once

#include <QString>

#include <functional>

namespace orvella {

// How the project's lab check reaches the window in which the photographer picks a lab for a
// project made by the production edition: the model cannot include a window, so the shell
// installs the chooser at start-up. The chooser shows its window on the GUI thread and returns
// once the window has closed, with the chosen lab made the main window's current lab (or none).
//
// Threads: install and choose may be called from any thread; choose calls the installed chooser
// on the caller's thread.
class ConversionLabChooser
{
public:
    using Chooser = std::function<void(const QString &projectName)>;

    ConversionLabChooser() = delete;

    // An empty chooser uninstalls.
    static void install(Chooser chooser);
    // False, and nothing shown, when no chooser is installed.
    static bool choose(const QString &projectName);
};

} // namespace orvella
