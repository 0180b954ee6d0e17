#include "ScreenshotsDesignerTools.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/AlignmentVerifier.h"
#include "designer/EditCanvasSize.h"
#include "designer/TextEditor.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/DesignerHost.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

#include <memory>

namespace orvella::screenshots {

namespace {

// Shoots the window of the title that the opening call shows, then closes it by its button.
void shootDesignerTool(ScreenshotRun &run,
                       const QString &name,
                       const QString &title,
                       const QString &closeButton,
                       const std::function<void()> &open)
{
    run.begin(name);
    bool shown = false;
    {
        const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *window) {
            shown = true;
            screenshotShootAndClose(
                run, name, window, [closeButton](QWidget *shot) { test::clickButton(shot, closeButton); });
        });
        screenshotInLoop(open);
    }
    if (!shown)
        run.fail(name, QStringLiteral("no window \"") + title + QStringLiteral("\" showed"));
}

// Answers the alignment question with "Manually Fix" as the person would.
void answerManuallyFix(QWidget *question)
{
    for (QAbstractButton *button : question->findChildren<QAbstractButton *>()) {
        if (test::shownText(button->text()) == QLatin1String("Manually Fix")) {
            test::click(button);
            return;
        }
    }
}

} // namespace

ScreenshotsDesignerTools::ScreenshotsDesignerTools(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsDesignerTools::windowNames()
{
    return {QStringLiteral("edit-text"),
            QStringLiteral("edit-canvas-size"),
            QStringLiteral("select-layers-to-align")};
}

void ScreenshotsDesignerTools::shoot()
{
    ImageProject *project = ImageMain::getProject();
    if (!project) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no project is open"));
        return;
    }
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
    const QString canvasDir = made.value()->getCanvasDir();
    made.value()->setCanvasWidth(10);
    made.value()->setCanvasHeight(8);
    host.designer().setCanvas(std::move(made).value());
    DigitalCanvas *canvas = host.designer().getDigitalCanvas();
    const double w = canvas->getWidth();
    const double h = canvas->getHeight();
    const QColor colours[] = {QColor(0xc8, 0x5a, 0x3c), QColor(0x3c, 0x78, 0xb4), QColor(0x5a, 0xa0, 0x50)};
    for (int i = 0; i < 3; ++i) {
        Layer *layer = canvas->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), colours[i]);
        const double left = 60 + 2 * i;
        layer->setLayerPercentages(
            QRectF(left / w, (40 + 95 * i) / h, (left + 120 + 60 * i) / w, (120 + 95 * i) / h));
    }
    auto *text = static_cast<TextLayer *>(canvas->addLayer(std::make_unique<TextLayer>(
        canvas, canvas->getNextLayerSequenceNum(), QRectF(0.55, 0.1, 0.35, 0.1), project, Qt::white, false)));
    text->getTextImage().setText(QStringLiteral("The Smith Family"));
    text->getTextImage().updateString();
    canvas->repaint();

    shootDesignerTool(m_run,
                      QStringLiteral("edit-text"),
                      QString::fromLatin1(TextEditor::TITLE),
                      QStringLiteral("Cancel"),
                      [text, &host] { TextEditor::open(text->getTextImage(), &host); });
    shootDesignerTool(m_run,
                      QStringLiteral("edit-canvas-size"),
                      QString::fromLatin1(EditCanvasSize::TITLE),
                      QStringLiteral("Cancel"),
                      [canvas, &host] { EditCanvasSize::open(*canvas, host.designer(), &host); });
    {
        const std::unique_ptr<test::WindowWatch> question = test::whenWindowShows(
            QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE), answerManuallyFix);
        shootDesignerTool(m_run,
                          QStringLiteral("select-layers-to-align"),
                          QString::fromLatin1(AlignmentVerifier::DIALOG_TITLE),
                          QStringLiteral("Cancel changes and continue"),
                          [canvas, &host] { AlignmentVerifier::spawnAlignmentVerifier(*canvas, &host); });
    }
    host.designer().setCanvas(std::unique_ptr<DigitalCanvas>());
    FileUtils::deleteDir(canvasDir);
}

} // namespace orvella::screenshots
