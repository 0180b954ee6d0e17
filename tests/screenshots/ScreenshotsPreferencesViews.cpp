#include "ScreenshotsPreferencesViews.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "preferences/PreferencesSection.h"
#include "preferences/UserPreferences.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QTest>
#include <QTreeWidget>

namespace orvella::screenshots {

namespace {

// The pictures and the rows that show them, in the list's order.
const QList<QPair<QString, QString>> &screenshotViewSections()
{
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
    const QString first = screenshotViewSections().first().first;
    m_program.shootByMenu(first,
                          {QStringLiteral("Setup"), QStringLiteral("Preferences")},
                          QStringLiteral("Preferences"),
                          [this](QWidget *window) {
                              auto *dialog = qobject_cast<UserPreferences *>(window);
                              for (const auto &[name, row] : screenshotViewSections()) {
                                  m_run.begin(name);
                                  QTreeWidget *tree = dialog ? dialog->sectionTree() : nullptr;
                                  const QList<QTreeWidgetItem *> items
                                      = tree ? tree->findItems(row, Qt::MatchExactly) : QList<QTreeWidgetItem *>();
                                  if (items.size() != 1) {
                                      m_run.fail(name, QStringLiteral("the list has no row \"%1\"").arg(row));
                                      continue;
                                  }
                                  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                    tree->visualItemRect(items.first()).center());
                                  const auto shows = [&] {
                                      PreferencesSection *shown = dialog->shownSection();
                                      return shown && shown->isVisible() && shown->toString() == row;
                                  };
                                  if (!test::waitUntil(shows, ScreenshotRun::WINDOW_DEADLINE_MS)) {
                                      m_run.fail(name, QStringLiteral("a click on \"%1\" showed no section").arg(row));
                                      continue;
                                  }
                                  QCoreApplication::processEvents();
                                  m_run.save(name, window->grab());
                                  m_run.collectFaults(name);
                              }
                              test::clickButton(window, QStringLiteral("Cancel"));
                          });
}

} // namespace orvella::screenshots
