/*
 * Exercises moving from one layout to another in the designer: swapping a template under a
 * composite that has images, browsing templates, and stepping between saved composites with the
 * layout arrows. Most steps run against ScriptedUser, whose answers are queued before the call
 * that raises the question; one test puts the real Qt dialogs in its place for a while. The
 * outcome is read from the canvas, mainly as the ids of the images shown in layer order, and from
 * the undo snapshots, so that a refused or undone swap can be told from one that went through.
 */
#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/TemplateDesignerPanel.h"
#include "framework/QtUserDialogs.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "support/DesignerFixture.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace orvella::test {
namespace {

class DesignerSwapTest : public DesignerFixture
{
protected:
    // A 10 x 8 composite of the three project images, one a layer.
    void threeImageComposite()
    {
        ASSERT_NE(newComposite(QStringLiteral("Swap")), nullptr);
        for (int k = 0; k < 3; ++k) {
            // The left edges fall at 0.05, 0.35 and 0.65, and with a width of 0.25 the last layer
            // ends at 0.9, so the three stand side by side without overlapping.
            Layer *layer = canvas()->addLayer(QRectF(0.05 + k * 0.3, 0.1, 0.25, 0.8), Qt::white);
            layer->getFirstImageArea()->setImageData(m_images[std::size_t(k)]);
        }
        canvas()->saveCanvas();
    }

    // The ids of the images the composite shows, in layer order.
    std::vector<QString> shownImages()
    {
        std::vector<QString> ids;
        for (ImageArea *area : canvas()->getImageAreasList()) {
            // Empty areas are passed over, so the result can be shorter than the list of areas and
            // tells only which images show and in what order.
            if (area->getImageData())
                ids.push_back(area->getImageData()->getImageID());
        }
        return ids;
    }
};

TEST_F(DesignerSwapTest, ATwoAreaTemplateKeepsTheFirstTwoImagesAndTwoUndosRestoreTheComposite)
{
    threeImageComposite();
    ASSERT_EQ(shownImages(), (std::vector<QString>{"red", "green", "blue"}));
    const std::size_t layers = canvas()->getLayers().size();
    // Answer 1 is "Swap Template", the middle one of the three buttons checked below.
    ScriptedUser::current().answer(QStringLiteral("New or Swap?"), choose(1));
    ASSERT_TRUE(designer().swapCanvas(m_templates[0]).ok());
    const std::vector<ScriptedUser::Shown> asked = ScriptedUser::current().shownTitled(QStringLiteral("New or Swap?"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{"Cancel", "Swap Template", "Create New"}));
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Different Aspect Ratios")).empty());
    // Two areas take the first two images in layer order, and "blue" has no place left.
    EXPECT_EQ(shownImages(), (std::vector<QString>{"red", "green"}));

    // The swap is undone in two steps, so both calls must report success before layers and images
    // are compared with the state before it.
    EXPECT_TRUE(designer().undo());
    EXPECT_TRUE(designer().undo());
    EXPECT_EQ(canvas()->getLayers().size(), layers);
    EXPECT_EQ(shownImages(), (std::vector<QString>{"red", "green", "blue"}));
}

TEST_F(DesignerSwapTest, ReturnInTheRealQuestionSwapsTheTemplateRatherThanCancelling)
{
    threeImageComposite();
    // The program's own dialogs, answered by a key as the photographer would.
    UiUtils::setUserDialogs(std::make_shared<QtUserDialogs>());
    QString focused;
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("New or Swap?"), [&focused](QWidget *dialog) {
        // The key goes to the widget that has the focus, as a real key press would, or to the
        // dialog itself when none has it.
        QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        if (auto *button = qobject_cast<QAbstractButton *>(focus))
            focused = shownText(button->text());
        pressKey(focus, Qt::Key_Return);
        // An open question would keep swapCanvas from returning, so it is closed here after the
        // failure is noted, and the test ends instead of hanging.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Return left the question open";
            dialog->close();
        }
    });
    const IoStatus swapped = designer().swapCanvas(m_templates[0]);
    // Put back before the first ASSERT, which could leave the test early and let the real dialogs
    // stay in place for what follows.
    ScriptedUser::install();
    ASSERT_TRUE(swapped.ok());
    EXPECT_TRUE(watch->fired());
    EXPECT_EQ(focused, "Swap Template");
    EXPECT_EQ(shownImages(), (std::vector<QString>{"red", "green"}));
}

TEST_F(DesignerSwapTest, AnotherAspectRatioAsksAndCancelKeepsEveryImage)
{
    threeImageComposite();
    ScriptedUser::current().answer(QStringLiteral("New or Swap?"), choose(1));
    // Answer 0 cancels the second question, after the first has already been answered with a swap.
    ScriptedUser::current().answer(QStringLiteral("Different Aspect Ratios"), choose(0));
    const std::size_t snapshots = designer().getUndoSnapshots().size();
    ASSERT_TRUE(designer().swapCanvas(m_templates[2]).ok());
    const std::vector<ScriptedUser::Shown> asked
        = ScriptedUser::current().shownTitled(QStringLiteral("Different Aspect Ratios"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{"Cancel", "Make Template Fit"}));
    EXPECT_EQ(shownImages(), (std::vector<QString>{"red", "green", "blue"}));
    // The cancelled swap must not leave a snapshot either, or the next undo would appear to do
    // nothing.
    EXPECT_EQ(designer().getUndoSnapshots().size(), snapshots);
}

TEST_F(DesignerSwapTest, ANewCompositeLeavesTheTemplateBrowserWhereThePersonScrolledIt)
{
    DigitalTemplateThumbs *browser = window().getTemplateThumbs();
    ASSERT_NE(browser, nullptr);
    window().resize(900, 700);
    window().show();
    ASSERT_TRUE(waitUntil([browser] { return browser->shownTemplates().size() > 1; }));
    // One cell and the gap on either side is room for a single column, so the thumbs stack up and
    // the browser has something to scroll.
    browser->panel()->setFixedWidth(ThumbFlowPanel::CELL + 2 * ThumbFlowPanel::GAP);
    QScrollBar *bar = browser->findChild<QScrollArea *>()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 0; })) << "the browser shows all its templates at once";
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    const int last = int(browser->shownTemplates().size()) - 1;
    QTest::mouseClick(browser->panel(), Qt::LeftButton, {}, browser->panel()->cellRect(last).center());
    const DigitalTemplateThumb *aimed = browser->getSelectedTemplate();
    // Compares the objects themselves: the selected thumb must be the very one shown last.
    ASSERT_EQ(aimed, browser->shownTemplates().back().get());

    ASSERT_NE(newComposite(QStringLiteral("Portrait")), nullptr);
    // Work that the new composite has only posted, such as a delayed layout, is run now, so that a
    // late jump of the scroll bar is seen by the checks below.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The next double click at the same place lands on the same template.
    EXPECT_EQ(bar->value(), scrolled) << "the browser went back to its top";
    EXPECT_EQ(browser->getSelectedTemplate(), aimed);
}

TEST_F(DesignerSwapTest, NextLayoutAfterTheLastCompositeOpensNewComposite)
{
    ASSERT_NE(newComposite(QStringLiteral("Only")), nullptr);
    // The new composite may count as modified when the arrow leaves it; answer 2, "Save Now", lets
    // the step go on.
    ScriptedUser::current().answer(QStringLiteral("Save Composite?"), choose(2));
    bool asked = false;
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("New Composite"), [&asked](QWidget *dialog) {
        asked = true;
        // Queued, so the dialog is rejected only after this callback has returned and events are
        // being handled again.
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    panel().actionPerformed(QStringLiteral("nextlayout"));
    EXPECT_TRUE(asked);
}

TEST_F(DesignerSwapTest, ALayoutArrowToACompositeThatCannotBeLoadedSaysSoAndKeepsTheShownOne)
{
    ASSERT_NE(newComposite(QStringLiteral("First")), nullptr);
    addEditedLayer();
    ASSERT_TRUE(designer().saveComposite());
    const QString first = canvas()->getCanvasXmlFile();
    ASSERT_NE(newComposite(QStringLiteral("Second")), nullptr);
    addEditedLayer();
    ASSERT_TRUE(designer().saveComposite());
    const QString second = canvas()->getCanvasXmlFile();
    ASSERT_NE(second, first);

    // The first composite opened from the saved composites, as a double click opens it.
    SavedCompositeThumbs *composites = window().getSavedCompositeThumbs();
    ASSERT_NE(composites, nullptr);
    ASSERT_TRUE(waitUntil([&] { return composites->getNumComposites() == 2; }));
    // The order in which the saved composites are listed is not assumed: each is opened in turn
    // until the canvas shows the first one's file, two tries at most.
    for (int index = 0; index < 2 && canvas()->getCanvasXmlFile() != first; ++index)
        composites->openComposite(index);
    ASSERT_EQ(canvas()->getCanvasXmlFile(), first);
    const DigitalCanvas *shown = canvas();
    // Spoiled only after the first composite is open, so that one loads normally and the failure
    // belongs to the arrow. "ten" is no number for a width, and the word is looked for in the log
    // below.
    writeBytes(second, "<DigitalTemplate><TemplateWidth>ten</TemplateWidth></DigitalTemplate>");

    QAbstractButton *arrow = nullptr;
    for (QAbstractButton *button : window().findChildren<QAbstractButton *>()) {
        const bool step = button->objectName() == QLatin1String("previouslayout")
                          || button->objectName() == QLatin1String("nextlayout");
        // Whether the second composite lies before or after the first depends on the list, so
        // whichever arrow is visible and enabled is taken.
        if (step && button->isVisible() && button->isEnabled())
            arrow = button;
    }
    ASSERT_NE(arrow, nullptr) << "an arrow leads to the second composite";
    // Has to exist before the click, so that what the failed load writes to std::cerr is caught.
    const LogCapture log(std::cerr);
    click(arrow);

    ASSERT_TRUE(
        waitUntil([] { return !ScriptedUser::current().shownTitled(QStringLiteral("Error")).empty(); }));
    const QString text = ScriptedUser::current().shownTitled(QStringLiteral("Error")).front().message.text;
    EXPECT_EQ(text.toStdString(),
              "There was an error loading your template:\n\n This composite's file is damaged or missing, so "
              "it cannot be opened.");
    // The path inside the project and the reader's words are the log's.
    const QString logged = QString::fromStdString(log.text());
    EXPECT_TRUE(logged.contains(second)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("ten"))) << logged.toStdString();
    // The same canvas object as before the click, so the shown composite was neither replaced nor
    // loaded again.
    EXPECT_EQ(canvas(), shown);
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Error")).size(), 1u);
}

} // namespace
} // namespace orvella::test
