#pragma once

#include "lab/ui/ChooseLab.h"

namespace orvella {

// The lab chooser of a project made by the production edition that has no lab of this
// installation: "Set Lab >" makes the chosen lab the main window's lab, which the project's lab
// check then binds to the project for good. The demo lab is listed, with a warning when chosen,
// so that an installation that only has it can still open the project.
//
// Threads: as ChooseLab; chooseFor may be called from any thread.
class ChooseLabForNorlithProjectConversion final : public ChooseLab
{
public:
    ChooseLabForNorlithProjectConversion(Roles mainWindow, const QString &projectName);

    // Shows the chooser over the main window on the GUI thread and returns once it has closed.
    static void chooseFor(const Roles &mainWindow, const QString &projectName);

protected:
    void next() override;
};

} // namespace orvella
