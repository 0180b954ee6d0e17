/*
 * Works one composite with simulated mouse input and saves one picture of the designer window with
 * its pop-up menu on top. The opening and filling helpers must both succeed before any click is
 * sent; otherwise shoot() returns early. After that, a menu that fails to show still leads to the
 * discard at the end.
 */
#include "ScreenshotsCanvasEditing.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsDesignerWindow.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <memory>

namespace orvella::screenshots {

ScreenshotsCanvasEditing::ScreenshotsCanvasEditing(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsCanvasEditing::windowNames()
{
    return {QStringLiteral("canvas-editing")};
}

void ScreenshotsCanvasEditing::shoot()
{
    const QString name = QStringLiteral("canvas-editing");
    m_run.begin(name);
    FullScreenDesignerWindow *window
        = screenshotDesignerWithComposite(m_run, m_window, QStringLiteral("Composite"), windowNames());
    if (!window)
        return;
    DigitalCanvas *canvas = window->designer().getDigitalCanvas();
    if (!screenshotFillComposite(m_run, window, windowNames()))
        return;
    DigitalCanvasView *view = window->getTemplateDesigner()->ruler()->getCanvasView();
    // Centres are read once, before the clicks, in the order of getLayers(). The clicks use
    // indexes 1, 2 and 3, so the filled composite needs at least four layers, and they pass the
    // points on as view coordinates without converting them.
    const QList<QPoint> centres = [canvas] {
        QList<QPoint> points;
        for (const std::unique_ptr<Layer> &layer : canvas->getLayers())
            points << layer->getLayerPosition().center();
        return points;
    }();
    // Two layers selected, then the pop-up of the large one's photo.
    screenshotInLoop([view, centres] {
        QTest::mouseClick(view, Qt::LeftButton, {}, centres.at(2));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, centres.at(3));
        QTest::mouseClick(view, Qt::RightButton, {}, centres.at(1));
    });
    QMenu *menu = view->getPopUpMenu();
    if (!menu || !test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("a right click on a filled area opened no menu"));
    } else {
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(window, {menu}));
        m_run.collectFaults(name);
        // Escape is sent only after the grab, and closes the menu before the composite under it is
        // discarded.
        screenshotInLoop([menu] { QTest::keyClick(menu, Qt::Key_Escape); });
    }
    screenshotDiscardComposite(window);
}

} // namespace orvella::screenshots
