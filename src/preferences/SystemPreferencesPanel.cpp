/*
 * Builds the page with the memory limit, a spinner that starts at the number read from the
 * launcher file and is handed to the dialog, which alone reads it back and writes it.
 */
#include "preferences/SystemPreferencesPanel.h"

#include "base/AppState.h"
#include "framework/TableLayout.h"
#include "preferences/UserPreferences.h"
#include "widgets/spinner/SpinnerControl.h"
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QLabel>

#include <memory>

namespace orvella {

SystemPreferencesPanel::SystemPreferencesPanel(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    TableLayout *grid = buildPanel(QStringLiteral("System Preferences"),
                                   {5, 180, 5, 75, TableLayout::FILL, 5},
                                   {5, 90, 5, 24, 30, 50, 24, 5});
    const QString program = QString::fromLatin1(AppState::PROGRAM_NAME);
    auto *about
        = new QLabel(QStringLiteral("<html><b>Program Memory</b><p>Please specify the amount of physical RAM "
                                    "(memory) this computer has. Using the field below you can adjust the "
                                    "amount of memory used by ")
                     + program + QStringLiteral(" (this program). ") + program
                     + QStringLiteral(" will then allocate the correct amount of memory for the best "
                                      "performance. "));
    about->setWordWrap(true);
    grid->addWidget(about, QStringLiteral("1,1,4,1"));
    grid->addWidget(new QLabel(QStringLiteral("System memory (RAM):")), QStringLiteral("1,3,r,c"));
    // The start value is already limited to the maximum by the dialog, or is its default when no
    // number could be read; the range begins at 64 and moves in steps of 8.
    auto *memory = new SpinnerControl(std::make_unique<SpinnerNumberModel>(
        dialog.launcherMemoryMegabytes(), 64, UserPreferences::kMaxMemoryMegabytes, 8));
    grid->addWidget(memory, QStringLiteral("3,3"));
    // Without this the dialog's pointer stays unset and checkSpinnerValues skips the memory, so an
    // edited number would have no effect.
    dialog.setLauncherMemorySpinner(memory);
    grid->addWidget(new QLabel(QStringLiteral("Megabytes")), QStringLiteral("4,3,l,c"));
}

// Also the label of this section in the dialog's tree.
QString SystemPreferencesPanel::toString() const
{
    return QStringLiteral("System");
}

} // namespace orvella
