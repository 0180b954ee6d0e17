/*
 * Runs the slide show from the light table's button, shoots it with its control window, opens the
 * volume row for a second picture and ends the show by key. Two preferences are set before the
 * start and removed after the end. The show is tracked through a guarded pointer, because its
 * deletion is the sign that it has ended.
 */
#include "ScreenshotsSlideShow.h"

#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "base/settings/PreferencesFile.h"
#include "lighttable/CtrlWindow.h"
#include "lighttable/LightTablePanel.h"
#include "lighttable/SlideShow.h"
#include "lighttable/SlideShowState.h"
#include "shell/ImageMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

namespace orvella::screenshots {

ScreenshotsSlideShow::ScreenshotsSlideShow(ScreenshotRun &run)
    : m_run(run)
{}

QStringList ScreenshotsSlideShow::windowNames()
{
    return {QStringLiteral("slide-show"), QStringLiteral("slide-show-volume")};
}

void ScreenshotsSlideShow::shoot()
{
    const QString name = QStringLiteral("slide-show");
    m_run.begin(name);
    LightTablePanel *panel = ImageMain::getLightTablePanel();
    QWidget *button = panel ? panel->findChild<QWidget *>(QStringLiteral("slideshow")) : nullptr;
    // A disabled button would swallow the click, so it is reported here instead of as a show that
    // never came.
    if (!button || !button->isEnabled()) {
        m_run.fail(name, QStringLiteral("the light table shows no usable \" Slide Show \" button"));
        return;
    }
    // Long slides, so that both pictures show the first one.
    PreferencesFile::putPreference(QStringLiteral("slide-show-time"), QStringLiteral("60"));
    PreferencesFile::putPreference(QStringLiteral("slide-show-fit-image"), QStringLiteral("true"));
    // Clicked after both preferences are stored, so the show starts under them.
    test::click(button);
    // Becomes null by itself when the show is deleted, which the last wait relies on.
    QPointer<SlideShow> show;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The show is a top-level window of its own, so it is searched for by class among them;
        // hidden ones are passed over.
        if (auto *candidate = dynamic_cast<SlideShow *>(widget); candidate && candidate->isVisible())
            show = candidate;
    }
    // The pointer is tested again inside the wait, since events handled meanwhile may delete the
    // show.
    if (!show
        || !test::waitUntil([&] { return show && show->getState()->firstPaintDone.load(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the slide show did not show its first slide"));
        return;
    }
    QCoreApplication::processEvents();
    CtrlWindow *controls = show->getCtrlWindow();
    // The controls are a separate window, which a grab of the show alone would leave out.
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(show, {controls}));

    const QString volume = QStringLiteral("slide-show-volume");
    m_run.begin(volume);
    test::click(controls->getButton(QStringLiteral("volume")));
    // Lets the volume row appear before the second picture.
    QCoreApplication::processEvents();
    m_run.save(volume, ScreenshotRun::grabWithWindowsAbove(show, {controls}));

    test::pressKey(show, Qt::Key_S);
    if (!test::waitUntil([&] { return show.isNull(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(volume, QStringLiteral("the slide show did not end on S"));
    // The keys are removed instead of being set to other values, so later readers fall back to the
    // defaults.
    PreferencesFile::removePreference(QStringLiteral("slide-show-time"));
    PreferencesFile::removePreference(QStringLiteral("slide-show-fit-image"));
}

} // namespace orvella::screenshots
