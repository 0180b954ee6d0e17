/*
 * Shoots three order sections and one prompt, opening the Preferences dialog anew for each through
 * ScreenshotsPreferences. The prompt goes through inSection directly, because its button has to be
 * clicked while the dialog is still open.
 */
#include "ScreenshotsPreferencesOrders.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsPreferences.h"

#include "preferences/PreferencesSection.h"
#include "preferences/UserPreferences.h"
#include "support/UiDriver.h"

namespace orvella::screenshots {

ScreenshotsPreferencesOrders::ScreenshotsPreferencesOrders(ScreenshotRun &run, ScreenshotProgram &program)
    : m_run(run)
    , m_program(program)
{}

QStringList ScreenshotsPreferencesOrders::windowNames()
{
    return {QStringLiteral("preferences-ordering"),
            QStringLiteral("preferences-quill-ex"),
            QStringLiteral("preferences-filing-grouping"),
            QStringLiteral("add-group")};
}

void ScreenshotsPreferencesOrders::shoot()
{
    ScreenshotsPreferences preferences(m_run, m_program);
    preferences.shootSection(QStringLiteral("preferences-ordering"), QStringLiteral("Ordering Preferences"));
    preferences.shootSection(QStringLiteral("preferences-quill-ex"), QStringLiteral("Quill Ex Integration"));
    preferences.shootSection(QStringLiteral("preferences-filing-grouping"),
                             QStringLiteral("Filing / Grouping"));
    const QString prompt = QStringLiteral("add-group");
    preferences.inSection(prompt, QStringLiteral("Filing / Grouping"), [&](UserPreferences &dialog) {
        // Read after inSection has clicked the row, so this is the section just chosen, and the
        // button is looked for there rather than in the whole dialog.
        QWidget *section = dialog.shownSection();
        // The prompt is cancelled in here, before inSection cancels the dialog beneath it.
        screenshotShootModalAndCancel(
            m_run, prompt, QStringLiteral("Add Group"), QStringLiteral("\"Add Group\""), [&] {
                test::clickButton(section, QStringLiteral("Add Group"));
            });
    });
}

} // namespace orvella::screenshots
