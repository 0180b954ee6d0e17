/*
 * Drives the composite designer through clicks and photographs the two effect dialogs it opens.
 * shoot() first puts two mask pictures into the masks library, then opens the designer on a new
 * composite, gives one of its two layers a shadow and selects that layer. A local helper then runs
 * the same click path for each dialog. The composite is discarded before the mask files go, and
 * those files are removed even when the designer did not open.
 */
#include "ScreenshotsEffectDialogs.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsDesignerWindow.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/TemplateDesigner.h"
#include "designer/DesignerToolBars.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/ShadowSettings.h"
#include "designer/TemplateDesignerPanel.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

namespace orvella::screenshots {

namespace {

// A white shape on black, as masks are drawn.
bool writeScreenshotMask(const QString &file, bool oval)
{
    // The shape keeps a black border of 40 pixels left and right (600 - 40 - 520) and 30 above and
    // below (400 - 30 - 340).
    QImage mask(600, 400, QImage::Format_Grayscale8);
    mask.fill(Qt::black);
    QPainter g(&mask);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(Qt::white);
    g.setPen(Qt::NoPen);
    if (oval)
        g.drawEllipse(QRect(40, 30, 520, 340));
    else
        g.drawRoundedRect(QRect(40, 30, 520, 340), 60, 60);
    // Painting ends here so that the finished image is encoded with no painter still active on it.
    g.end();
    return ImageUtils::saveJPEG(mask, file, 0.95f).ok();
}

} // namespace

ScreenshotsEffectDialogs::ScreenshotsEffectDialogs(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsEffectDialogs::windowNames()
{
    return {QStringLiteral("shadow-settings"), QStringLiteral("mask-settings")};
}

void ScreenshotsEffectDialogs::shoot()
{
    ImageProject *project = ImageMain::getProject();
    // Both names are failed so that neither picture is missing without a reason; nothing has been
    // written to disk at this point.
    if (!project) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no project is open"));
        return;
    }
    const QString library = MaskSettings::getDefaultDir();
    // Has to be asked before mkpath creates the folder, since the answer decides at the end
    // whether the folder is deleted.
    const bool libraryExisted = QFileInfo(library).isDir();
    QDir().mkpath(library);
    const QStringList masks{QDir(library).filePath(QStringLiteral("Oval.jpg")),
                            QDir(library).filePath(QStringLiteral("Rounded Corners.jpg"))};
    writeScreenshotMask(masks.at(0), true);
    writeScreenshotMask(masks.at(1), false);
    // A null window skips the shots but still reaches the clean-up below.
    if (FullScreenDesignerWindow *window
        = screenshotDesignerWithComposite(m_run, m_window, QStringLiteral("Effects"), windowNames())) {
        DigitalCanvas *canvas = window->designer().getDigitalCanvas();
        // The two layers stay apart: this one ends at 0.15 + 0.4 = 0.55 across and the next begins
        // at 0.6.
        Layer *layer = canvas->addLayer(QRectF(0.15, 0.15, 0.4, 0.5), QColor(0x2e, 0x6f, 0x9e));
        canvas->addLayer(QRectF(0.6, 0.3, 0.3, 0.4), QColor(0xc8, 0x7a, 0x2a));
        // The layer takes the shadow over, so it is reached through getShadow() from here on.
        layer->setShadow(std::make_unique<ImageShadow>(layer));
        layer->getShadow()->updateDropShadow();
        // Makes the shadowed layer the only selected one, whatever was selected after the second
        // layer was added.
        canvas->clearSelectedLayers();
        canvas->addSelectedLayer(layer);
        canvas->repaint();
        TemplateDesignerPanel *panel = window->getTemplateDesigner();
        // The effects button's menu ticks the dialog's box, which shows the dialog.
        const auto shootEffect = [&](const QString &name,
                                     const QString &box,
                                     const std::function<QWidget *()> &dialog) {
            m_run.begin(name);
            screenshotInLoop(
                [panel] { test::click(panel->toolBars().toolButton(QStringLiteral("showeffects"))); });
            // The pointer's entering the designer closes the menu: the person clicks again.
            if (!panel->effectsMenu())
                screenshotInLoop(
                    [panel] { test::click(panel->toolBars().toolButton(QStringLiteral("showeffects"))); });
            // Fetched after the clicks, and null when neither of them left a menu open.
            QWidget *menu = panel->effectsMenu();
            QAbstractButton *tick = menu ? menu->findChild<QAbstractButton *>(box) : nullptr;
            if (!tick) {
                m_run.fail(name, QStringLiteral("the effects button opened no menu with its box"));
                return;
            }
            screenshotInLoop([tick] { test::click(tick); });
            screenshotInLoop(
                [panel] { test::click(panel->toolBars().toolButton(QStringLiteral("showeffects"))); });
            // The getter is called anew on each poll because the dialog may not exist until its
            // box is ticked; its null result stops the test before isVisible().
            if (!test::waitUntil([&dialog] { return dialog() && dialog()->isVisible(); },
                                 ScreenshotRun::WINDOW_DEADLINE_MS))
                m_run.fail(name, QStringLiteral("the dialog did not show"));
            else
                screenshotShootAndClose(m_run, name, dialog(), [](QWidget *shot) { shot->close(); });
        };
        shootEffect(QStringLiteral("shadow-settings"),
                    QStringLiteral("shadowwindow"),
                    [panel]() -> QWidget * { return panel->getShadowDialog(); });
        shootEffect(QStringLiteral("mask-settings"), QStringLiteral("maskwindow"), [panel]() -> QWidget * {
            return panel->getMaskDialog();
        });
        screenshotDiscardComposite(window);
    }
    // Each mask goes together with the low-resolution file that belongs to it.
    for (const QString &mask : masks) {
        FileUtils::deleteFile(mask);
        FileUtils::deleteFile(MaskSettings::getLowResMaskFile(mask));
    }
    // A library that was there before keeps its folder and whatever else it holds.
    if (!libraryExisted)
        FileUtils::deleteDir(library);
}

} // namespace orvella::screenshots
