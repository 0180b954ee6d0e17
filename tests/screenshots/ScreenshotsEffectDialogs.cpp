#include "ScreenshotsEffectDialogs.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/TemplateDesigner.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/ShadowSettings.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/DesignerHost.h"
#include "support/EventWait.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>

namespace orvella::screenshots {

namespace {

// A white shape on black, as masks are drawn.
bool writeScreenshotMask(const QString &file, bool oval)
{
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
    if (!project) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no project is open"));
        return;
    }
    const QString library = MaskSettings::getDefaultDir();
    const bool libraryExisted = QFileInfo(library).isDir();
    QDir().mkpath(library);
    const QStringList masks{QDir(library).filePath(QStringLiteral("Oval.jpg")),
                            QDir(library).filePath(QStringLiteral("Rounded Corners.jpg"))};
    writeScreenshotMask(masks.at(0), true);
    writeScreenshotMask(masks.at(1), false);
    QString canvasDir;
    {
        test::DesignerHost host(*project);
        host.move(m_window->geometry().center()
                  - QPoint(test::DesignerHost::WIDTH, test::DesignerHost::HEIGHT) / 2);
        host.show();
        test::waitUntil([&host] { return host.isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(project, &host.designer());
        if (!made) {
            for (const QString &name : windowNames())
                m_run.fail(name, made.errorMessage());
            return;
        }
        DigitalCanvas *canvas = made.value().get();
        canvasDir = canvas->getCanvasDir();
        canvas->setCanvasWidth(10.0);
        canvas->setCanvasHeight(8.0);
        host.designer().setCanvas(std::move(made).value());
        Layer *layer = canvas->addLayer(QRectF(0.15, 0.15, 0.4, 0.5), QColor(0x2e, 0x6f, 0x9e));
        canvas->addLayer(QRectF(0.6, 0.3, 0.3, 0.4), QColor(0xc8, 0x7a, 0x2a));
        layer->setShadow(std::make_unique<ImageShadow>(layer));
        layer->getShadow()->updateDropShadow();
        canvas->setSelectedLayers({layer});
        canvas->repaint();

        const QString shadowName = QStringLiteral("shadow-settings");
        m_run.begin(shadowName);
        {
            ShadowSettings dialog(project, *canvas, 0, &host, nullptr);
            if (test::waitUntil([&dialog] { return dialog.isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                screenshotShootAndClose(m_run, shadowName, &dialog, [](QWidget *window) { window->close(); });
            else
                m_run.fail(shadowName, QStringLiteral("the dialog did not show"));
        }

        const QString maskName = QStringLiteral("mask-settings");
        m_run.begin(maskName);
        {
            MaskSettingsDialog dialog(*canvas, 0, &host, nullptr);
            if (test::waitUntil([&dialog] { return dialog.isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                screenshotShootAndClose(m_run, maskName, &dialog, [](QWidget *window) { window->close(); });
            else
                m_run.fail(maskName, QStringLiteral("the dialog did not show"));
        }
    }
    FileUtils::deleteDir(canvasDir);
    for (const QString &mask : masks) {
        FileUtils::deleteFile(mask);
        FileUtils::deleteFile(MaskSettings::getLowResMaskFile(mask));
    }
    if (!libraryExisted)
        FileUtils::deleteDir(library);
}

} // namespace orvella::screenshots
