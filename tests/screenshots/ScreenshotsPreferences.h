#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvella {
class UserPreferences;
}

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Preferences dialog over the main pass's open project, opened by Setup > "Preferences",
// a section by a click on its row, and left by "Cancel". GUI thread.
class ScreenshotsPreferences
{
public:
    ScreenshotsPreferences(ScreenshotRun &run, ScreenshotProgram &program);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

    // Opens the dialog, clicks the section's row (none for an empty text) and runs the body, which
    // shoots what it wants under the name; then "Cancel" closes the dialog. Fails by name when the
    // item, the dialog or the row is missing.
    void
    inSection(const QString &name, const QString &row, const std::function<void(UserPreferences &)> &body);
    // The dialog with the section shown, written as <name>.png.
    void shootSection(const QString &name, const QString &row);

private:
    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
};

} // namespace orvella::screenshots
