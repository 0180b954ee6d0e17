/*
 * Opens the Preferences dialog from the menu anew for each picture, clicks the section's row and
 * leaves by "Cancel". inSection does the opening and closing around a body given by the caller;
 * shootSection passes it a body that only grabs the dialog.
 */
#include "ScreenshotsPreferences.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "preferences/UserPreferences.h"
#include "support/UiDriver.h"

namespace orvella::screenshots {

ScreenshotsPreferences::ScreenshotsPreferences(ScreenshotRun &run, ScreenshotProgram &program)
    : m_run(run)
    , m_program(program)
{}

QStringList ScreenshotsPreferences::windowNames()
{
    return {QStringLiteral("preferences"),
            QStringLiteral("preferences-system"),
            QStringLiteral("preferences-images"),
            QStringLiteral("preferences-edit-order")};
}

void ScreenshotsPreferences::shoot()
{
    // The empty row means no click, so this picture shows the dialog as it opens.
    shootSection(QStringLiteral("preferences"), QString());
    shootSection(QStringLiteral("preferences-system"), QStringLiteral("System"));
    shootSection(QStringLiteral("preferences-images"), QStringLiteral("Images"));
    shootSection(QStringLiteral("preferences-edit-order"), QStringLiteral("Edit / Order"));
}

void ScreenshotsPreferences::inSection(const QString &name,
                                       const QString &row,
                                       const std::function<void(UserPreferences &)> &body)
{
    m_program.shootByMenu(name,
                          {QStringLiteral("Setup"), QStringLiteral("Preferences")},
                          QStringLiteral("Preferences"),
                          [&](QWidget *window) {
                              // The menu step hands over a plain QWidget, but the section tree and
                              // the body need the real dialog type.
                              auto *dialog = qobject_cast<UserPreferences *>(window);
                              if (!dialog)
                                  m_run.fail(name, QStringLiteral("\"Preferences\" is not the dialog"));
                              else if (row.isEmpty() || test::clickTreeRow(dialog->sectionTree(), row))
                                  body(*dialog);
                              // Reached on all paths, so the dialog is closed even when the body
                              // was skipped. Faults are collected afterwards and so include those
                              // raised by closing.
                              test::clickButton(window, QStringLiteral("Cancel"));
                              m_run.collectFaults(name);
                          });
}

void ScreenshotsPreferences::shootSection(const QString &name, const QString &row)
{
    inSection(name, row, [&](UserPreferences &dialog) { m_run.save(name, dialog.grab()); });
}

} // namespace orvella::screenshots
