/*
 * A single table of picture names and section rows feeds both windowNames and shoot, so the
 * announced names and the pictures taken keep the same members and order. A further section needs
 * one more entry there.
 */
#include "ScreenshotsPreferencesViews.h"

#include "ScreenshotsPreferences.h"

namespace orvella::screenshots {

namespace {

// The pictures and the rows that show them, in the list's order.
const QList<QPair<QString, QString>> &screenshotViewSections()
{
    // Built once, on the first call, and kept, so the returned reference stays valid.
    static const QList<QPair<QString, QString>> sections = {
        {QStringLiteral("preferences-light-table"), QStringLiteral("Light Table")},
        {QStringLiteral("preferences-slideshow"), QStringLiteral("SlideShow")},
        {QStringLiteral("preferences-compare-images"), QStringLiteral("Compare Images")},
    };
    return sections;
}

} // namespace

ScreenshotsPreferencesViews::ScreenshotsPreferencesViews(ScreenshotRun &run, ScreenshotProgram &program)
    : m_run(run)
    , m_program(program)
{}

QStringList ScreenshotsPreferencesViews::windowNames()
{
    QStringList names;
    for (const auto &section : screenshotViewSections())
        names << section.first;
    return names;
}

void ScreenshotsPreferencesViews::shoot()
{
    ScreenshotsPreferences preferences(m_run, m_program);
    // Each entry opens and cancels the dialog separately.
    for (const auto &[name, row] : screenshotViewSections())
        preferences.shootSection(name, row);
}

} // namespace orvella::screenshots
