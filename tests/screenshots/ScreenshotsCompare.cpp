/*
 * Drives the light table with clicks and keys to open the compare view, then saves the view's own
 * frame. Each shot selects thumbnails, triggers the view, waits until its frame is exposed and
 * closes it by its close button. The magnifier picture reuses the view opened for six images, so a
 * failure to open that view is charged to both names.
 */
#include "ScreenshotsCompare.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "lighttable/ImageCompare.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "shell/ImageMain.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace orvella::screenshots {

namespace {

constexpr int compareShotDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;

// Searches the application's top-level widgets, since the open view is not handed back by the key
// or button that opens it. The first visible frame named "compareImages" with an ImageCompare as a
// direct child wins; null means none is open yet.
ImageCompare *compareShotOpened()
{
    for (QWidget *frame : QApplication::topLevelWidgets()) {
        if (frame->objectName() != QLatin1String("compareImages") || !frame->isVisible())
            continue;
        for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *view = dynamic_cast<ImageCompare *>(child))
                return view;
        }
    }
    return nullptr;
}

} // namespace

ScreenshotsCompare::ScreenshotsCompare(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsCompare::windowNames()
{
    return {QStringLiteral("compare-one"), QStringLiteral("compare-six"), QStringLiteral("compare-magnifier")};
}

void ScreenshotsCompare::shoot()
{
    // The single view has to be gone before the six are opened, because compareShotOpened() takes
    // the first visible frame it meets and could return the old one.
    shootOne();
    shootSix();
}

bool ScreenshotsCompare::selectThumbnails(int count)
{
    LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    if (int(table->getImages().size()) < count)
        return false;
    // At least one column, so that the division below never divides by zero. With 4 columns, index
    // 5 becomes row 1, column 1.
    const int columns = std::max(table->getColumnCount(), 1);
    for (int index = 0; index < count; ++index) {
        const QModelIndex cell = table->model()->index(index / columns, index % columns);
        // The cell has to be scrolled into the viewport first: visualRect() gives viewport
        // coordinates, and the click goes to the centre of that rectangle.
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, index == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          table->visualRect(cell).center());
    }
    // Counts the selection afterwards, so a click that missed its thumbnail, or an earlier
    // selection that survived, gives false.
    return int(table->getSelectedImages().size()) == count;
}

ImageCompare *ScreenshotsCompare::waitForCompare(const QString &name, const QString &how)
{
    // Written by the polling lambda; it holds the view of the last poll, so it is used only when
    // waitUntil() succeeded.
    ImageCompare *view = nullptr;
    const bool shown = test::waitUntil(
        [&view] {
            view = compareShotOpened();
            return view && view->getFrame()->isVisible();
        },
        compareShotDeadlineMs);
    if (!shown) {
        m_run.fail(name, how + QStringLiteral(" did not open the compare view within %1 s")
                             .arg(compareShotDeadlineMs / 1000));
        return nullptr;
    }
    if (!QTest::qWaitForWindowExposed(view->getFrame())) {
        m_run.fail(name, QStringLiteral("the compare view was never exposed"));
        return nullptr;
    }
    // The panes fit their images once laid out at the screen's size.
    QTest::qWait(300);
    QCoreApplication::processEvents();
    return view;
}

void ScreenshotsCompare::closeCompare(const QString &name, ImageCompare *view)
{
    // A guarded pointer, which turns null when the frame is destroyed. The wait below relies on
    // this: it ends on the deletion of the frame, not just on its being hidden.
    const QPointer<QWidget> frame = view->getFrame();
    auto *close = frame->findChild<QToolButton *>(QStringLiteral("compareClose"));
    if (!close) {
        m_run.fail(name, QStringLiteral("the compare view has no close button"));
        // Without the button the frame is closed directly, so that the failed shot does not leave
        // it over the ones that follow.
        frame->close();
        return;
    }
    // In a loop of its own, so that the frame's deferred deletion runs once it is back.
    screenshotInLoop([close] { test::click(close); });
    if (!test::waitUntil([frame] { return frame.isNull(); }, compareShotDeadlineMs))
        m_run.fail(name, QStringLiteral("its close button did not close the compare view"));
}

// F5 on the grid with the first thumbnail selected.
void ScreenshotsCompare::shootOne()
{
    const QString name = QStringLiteral("compare-one");
    m_run.begin(name);
    if (!selectThumbnails(1)) {
        m_run.fail(name, QStringLiteral("the light table has no thumbnail to select"));
        return;
    }
    LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    screenshotInLoop([table] { QTest::keyClick(table, Qt::Key_F5); });
    ImageCompare *view = waitForCompare(name, QStringLiteral("F5"));
    if (!view)
        return;
    // Only the frame is grabbed here; the magnifier shot needs grabWithWindowsAbove(), as the
    // magnifier is a window of its own.
    m_run.save(name, view->getFrame()->grab());
    m_run.collectFaults(name);
    closeCompare(name, view);
}

// " Compare " with six thumbnails selected, then the magnifier toggle.
void ScreenshotsCompare::shootSix()
{
    const QString name = QStringLiteral("compare-six");
    const QString magnifierName = QStringLiteral("compare-magnifier");
    m_run.begin(name);
    if (!selectThumbnails(6)) {
        m_run.fail(name, QStringLiteral("the light table has fewer than six thumbnails"));
        // Both names fail together, because the magnifier is shot over the view that this
        // selection would have opened.
        m_run.fail(magnifierName, QStringLiteral("the light table has fewer than six thumbnails"));
        return;
    }
    auto *button = ImageMain::getLightTablePanel()->findChild<QPushButton *>(QStringLiteral("compare"));
    screenshotInLoop([button] { test::click(button); });
    ImageCompare *view = waitForCompare(name, QStringLiteral("\" Compare \""));
    if (!view) {
        m_run.fail(magnifierName, QStringLiteral("the compare view did not open"));
        return;
    }
    m_run.save(name, view->getFrame()->grab());
    m_run.collectFaults(name);

    m_run.begin(magnifierName);
    QToolButton *toggle = view->getMagnifierButton();
    screenshotInLoop([toggle] { test::click(toggle); });
    // The magnifier is taken from the first pane, and only after the toggle was clicked; null
    // counts as not shown.
    QWidget *magnifier = view->getPane(0)->getMagnifier();
    if (!magnifier || !QTest::qWaitForWindowExposed(magnifier)) {
        m_run.fail(magnifierName, QStringLiteral("the magnifier toggle showed no magnifier"));
    } else {
        QTest::qWait(200);
        QCoreApplication::processEvents();
        m_run.save(magnifierName, ScreenshotRun::grabWithWindowsAbove(view->getFrame(), {magnifier}));
        m_run.collectFaults(magnifierName);
    }
    // Reached whether or not the magnifier showed, so the view is closed on both paths. A failure
    // to close is charged to the magnifier's name, the last one begun.
    closeCompare(magnifierName, view);
}

} // namespace orvella::screenshots
