/*
 * Shoots two dialogs of the Setup menu one after the other. For each, the program object is given
 * the menu path, the expected title and a callback; the callback takes the picture and closes the
 * dialog in the way that suits it.
 */
#include "ScreenshotsSetup.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/UiDriver.h"

#include <QWidget>

namespace orvella::screenshots {

ScreenshotsSetup::ScreenshotsSetup(ScreenshotRun &run, ScreenshotProgram &program)
    : m_run(run)
    , m_program(program)
{}

QStringList ScreenshotsSetup::windowNames()
{
    return {QStringLiteral("setup-packages"), QStringLiteral("setup-pricing")};
}

void ScreenshotsSetup::shoot()
{
    const QString packages = QStringLiteral("setup-packages");
    // The callback captures the picture's name by value and so carries its own copy.
    m_program.shootByMenu(packages,
                          {QStringLiteral("Setup"), QStringLiteral("Packages")},
                          QStringLiteral("Setup Packages"),
                          [this, packages](QWidget *dialog) {
                              // The innermost step only closes: it is handed to the helper, which
                              // pairs it with the picture.
                              screenshotShootAndClose(m_run, packages, dialog, [](QWidget *window) {
                                  window->close();
                              });
                          });
    const QString pricing = QStringLiteral("setup-pricing");
    m_program.shootByMenu(pricing,
                          {QStringLiteral("Setup"), QStringLiteral("Pricing")},
                          QStringLiteral("Setup Pricing"),
                          [this, pricing](QWidget *dialog) {
                              // This dialog is left by its button instead of by close().
                              screenshotShootAndClose(m_run, pricing, dialog, [](QWidget *window) {
                                  test::clickButton(window, QStringLiteral("Save & Close"));
                              });
                          });
}

} // namespace orvella::screenshots
