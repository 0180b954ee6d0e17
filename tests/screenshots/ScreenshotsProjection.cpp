#include "ScreenshotsProjection.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "canvas/ImageArea.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "projection/ui/FullScreenProjection.h"
#include "shell/ImageMain.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString kProjection = QStringLiteral("projection");
const QString kAdjust = QStringLiteral("projection-adjust-settings");
const QString kSettings = QStringLiteral("projection-settings");
const QString kImages = QStringLiteral("projection-images");

FullScreenProjection *shownProjection()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = dynamic_cast<FullScreenProjection *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

ScreenshotsProjection::ScreenshotsProjection(ScreenshotRun &run)
    : m_run(run)
{}

QStringList ScreenshotsProjection::windowNames()
{
    return {kAdjust, kSettings, kProjection, kImages};
}

void ScreenshotsProjection::shoot()
{
    m_run.begin(kAdjust);
    LightTablePanel *panel = ImageMain::getLightTablePanel();
    LightTable *table = panel ? panel->getLightTable() : nullptr;
    QWidget *button = panel ? panel->findChild<QWidget *>(QStringLiteral("projection")) : nullptr;
    if (!table || !button || !button->isEnabled() || table->getImages().empty()) {
        m_run.fail(kAdjust, QStringLiteral("the light table shows no images or no usable \" Projection \" button"));
        return;
    }
    const QModelIndex first = table->model()->index(0, 0);
    table->scrollTo(first);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(first).center());

    bool settingsShown = false;
    const auto settings = test::whenWindowShows(QStringLiteral("Projection Sales Settings"), [&](QWidget *dialog) {
        settingsShown = true;
        m_run.begin(kSettings);
        screenshotShootAndClose(m_run, kSettings, dialog,
                                [](QWidget *shown) { test::clickButton(shown, QStringLiteral("Cancel")); });
    });
    bool warned = false;
    const auto warning = test::whenWindowShows(QStringLiteral("Need To Adjust Settings"), [&](QWidget *message) {
        warned = true;
        screenshotShootAndClose(m_run, kAdjust, message, [](QWidget *shown) { test::pressKey(shown, Qt::Key_Return); });
    });
    test::click(button);
    QPointer<FullScreenProjection> projection;
    test::waitUntil([&] { return (projection = shownProjection()) && settingsShown; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!warned)
        m_run.fail(kAdjust, QStringLiteral("the first start showed no \"Need To Adjust Settings\""));
    if (!settingsShown)
        m_run.fail(kSettings, QStringLiteral("the first start opened no settings dialog"));
    m_run.begin(kProjection);
    if (!projection) {
        m_run.fail(kProjection, QStringLiteral("\" Projection \" opened no projection screen"));
        return;
    }
    // The proxy reaches the print on its scale job.
    test::waitUntil([&] {
        return projection && projection->getProjectionArea()
               && !projection->getProjectionArea()->getShownPicture().isNull();
    }, ScreenshotRun::WINDOW_DEADLINE_MS);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_run.save(kProjection, projection->grab());
    m_run.collectFaults(kProjection);

    // The more-options button, then the images tab of the template panel.
    m_run.begin(kImages);
    if (QWidget *more = test::findByToolTip(projection, QStringLiteral("More Options")))
        test::click(more);
    QTabWidget *tabs = projection->templatePanel();
    if (projection->getDisplayMode() != 2 || !tabs) {
        m_run.fail(kImages, QStringLiteral("the more-options button showed no template panel"));
    } else {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test::waitUntil([&] { return projection && projection->getProjectionArea()
                                     && !projection->getProjectionArea()->getShownPicture().isNull(); },
                        ScreenshotRun::WINDOW_DEADLINE_MS);
        m_run.save(kImages, projection->grab());
    }
    test::pressKey(projection, Qt::Key_Escape);
    if (!test::waitUntil([&] { return projection.isNull(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(kImages, QStringLiteral("the projection screen did not close on Escape"));
    m_run.collectFaults(kImages);
}

} // namespace orvella::screenshots
