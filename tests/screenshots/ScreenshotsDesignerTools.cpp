/*
 * Shoots three tools of the composite designer on one composite made for them. shoot() gets the
 * designer window with a new composite, adds three coloured layers and a text layer, and then
 * passes each tool's opening action to shootDesignerTool(), which watches for the window, shoots
 * it and closes it. The layers have to be in place first, because the double click needs the text
 * layer and the alignment check needs the nearly aligned edges. The composite is discarded at the
 * end.
 */
#include "ScreenshotsDesignerTools.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsDesignerWindow.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/AlignmentVerifier.h"
#include "designer/EditCanvasSize.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "designer/TextEditor.h"
#include "shell/ImageMain.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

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
    // The caller's title must match the window's, as it is the only thing that ties the opening
    // action to the picture.
    run.begin(name);
    bool shown = false;
    {
        // The watch is set before the opening action runs and ends with this block, so it cannot
        // catch a window of a later shot. Its handler uses the locals of this function by
        // reference, which is sound only while the function is running.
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
    // Stops at the first match, as the click may close the question and the remaining buttons
    // should not be touched after that.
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
    // The list also goes to screenshotDesignerWithComposite(), which fails each of these names
    // when there is no composite to shoot. They must match the names given to the shots in
    // shoot().
    return {QStringLiteral("edit-text"),
            QStringLiteral("edit-canvas-size"),
            QStringLiteral("select-layers-to-align")};
}

void ScreenshotsDesignerTools::shoot()
{
    FullScreenDesignerWindow *window
        = screenshotDesignerWithComposite(m_run, m_window, QStringLiteral("Smith Family"), windowNames());
    // The failures have already been recorded for the three names, so returning is enough.
    if (!window)
        return;
    // Not null here: the helper returns a window only once its designer has a canvas.
    DigitalCanvas *canvas = window->designer().getDigitalCanvas();
    const double w = canvas->getWidth();
    const double h = canvas->getHeight();
    const QColor colours[] = {QColor(0xc8, 0x5a, 0x3c), QColor(0x3c, 0x78, 0xb4), QColor(0x5a, 0xa0, 0x50)};
    // Left edges two pixels apart: the alignment check finds them.
    for (int i = 0; i < 3; ++i) {
        // The rectangle given here is only a start; the exact position is set just below.
        Layer *layer = canvas->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), colours[i]);
        // Gives 60, 62 and 64, while the tops below are 40, 135 and 230. Dividing by the canvas
        // width and height turns these into the fractions the layer takes.
        const double left = 60 + 2 * i;
        layer->setLayerPercentages(
            QRectF(left / w, (40 + 95 * i) / h, (left + 120 + 60 * i) / w, (120 + 95 * i) / h));
    }
    // The canvas takes over the layer, and the returned pointer is only borrowed. The cast holds
    // because the object added is the TextLayer built in this very call.
    auto *text = static_cast<TextLayer *>(
        canvas->addLayer(std::make_unique<TextLayer>(canvas,
                                                     canvas->getNextLayerSequenceNum(),
                                                     QRectF(0.55, 0.1, 0.35, 0.1),
                                                     ImageMain::getProject(),
                                                     Qt::white,
                                                     false)));
    text->getTextImage().setText(QStringLiteral("The Smith Family"));
    text->getTextImage().updateString();
    canvas->repaint();
    QWidget *view = window->getTemplateDesigner()->ruler()->getCanvasView();
    // Taken once the layer is in place, and used below as a point in the canvas view, where the
    // clicks have to hit the text layer.
    const QPoint textCentre = text->getLayerPosition().center();

    shootDesignerTool(m_run,
                      QStringLiteral("edit-text"),
                      QString::fromLatin1(TextEditor::TITLE),
                      QStringLiteral("Cancel"),
                      [view, textCentre] {
                          // A click, then the double-click press and its release, as the platform
                          // delivers a double click.
                          QTest::mouseClick(view, Qt::LeftButton, {}, textCentre);
                          QTest::mouseDClick(view, Qt::LeftButton, {}, textCentre);
                          QTest::mouseRelease(view, Qt::LeftButton, {}, textCentre);
                      });
    shootDesignerTool(
        m_run,
        QStringLiteral("edit-canvas-size"),
        QString::fromLatin1(EditCanvasSize::TITLE),
        QStringLiteral("Cancel"),
        [window] {
            test::chooseMenuItem(window, {QStringLiteral("Edit"), QStringLiteral("Canvas Size")});
        });
    {
        // Two watches are active at once here: this one answers the question that comes first, and
        // the one inside shootDesignerTool() waits for the dialog that follows the answer. This
        // one has to span the whole call, or the question would stay open and the dialog would
        // never show.
        const std::unique_ptr<test::WindowWatch> question = test::whenWindowShows(
            QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE), answerManuallyFix);
        shootDesignerTool(m_run,
                          QStringLiteral("select-layers-to-align"),
                          QString::fromLatin1(AlignmentVerifier::DIALOG_TITLE),
                          QStringLiteral("Cancel changes and continue"),
                          [canvas, window] { AlignmentVerifier::spawnAlignmentVerifier(*canvas, window); });
    }
    // Closes the composite without going through File > Close, so no question about saving comes
    // up.
    screenshotDiscardComposite(window);
}

} // namespace orvella::screenshots
