// The composite designer on a real desktop, under the window manager: a composite of the shipped
// three-area template filled with three photos dragged by real input from the main window's light
// table, the press of each drag landing in the main window. The designer window stays above the
// main window throughout, as the window manager stacks them, and after a message about it too.
// Then the composite written as a Photoshop file from the designer's menu.

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/CompositePsdExport.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "framework/QtUserDialogs.h"
#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "desktop/DesktopFixture.h"
#include "shell/ImageMainTools.h"
#include "support/LightTableCells.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealDrag.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/XServerView.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int stackingDeadlineMs = 120000;
const QString stackingTemplate = QStringLiteral("Triptych 10x8");
const QString stackingMessage = QStringLiteral("Open Something First");

QImage stackingPhoto(int index)
{
    QImage picture(1200, 800, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((index * 97 + 10) % 360, 140, 240));
    QPainter painter(&picture);
    painter.setBrush(QColor::fromHsv((index * 97 + 160) % 360, 170, 110));
    painter.drawEllipse(QPointF(600, 860), 700, 400);
    return picture;
}

class DesignerStackingDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        answerClosingQuestions();
        ASSERT_TRUE(startOnDesktop(stackingDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        for (int index = 0; index < 3; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(5201 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, stackingPhoto(index));
            ASSERT_TRUE(photo);
            m_photos.push_back(photo);
        }
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().createMenuBar();
        window().setGeometry(QRect(20, 40, 1500, 1100));
        window().showLightTable();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), stackingDeadlineMs));
    }

    // The last question of the day, when the project closes with the test's end.
    static void answerClosingQuestions()
    {
        ScriptedUser::Reply discard;
        discard.option = 1;
        ScriptedUser::current().answer(QStringLiteral("Save Composite?"), discard);
    }

    FullScreenDesignerWindow *designerWindow() const { return window().tools().designerWindow(); }
    DigitalCanvas *canvas() const { return designerWindow()->designer().getDigitalCanvas(); }
    QWidget *canvasView() const { return designerWindow()->getTemplateDesigner()->ruler()->getCanvasView(); }
    LightTable &lightTable() const { return *ImageMain::getLightTablePanel()->getLightTable(); }

    bool isManaged(const QWidget &shown) const { return m_screen.isManaged(shown.winId()); }
    bool designerAboveMain() const
    {
        return m_screen.isStackedAbove(designerWindow()->winId(), window().winId());
    }
    std::string stackingText() const
    {
        std::string text = "stacking, bottom to top:";
        for (const unsigned long id : m_screen.stackingOrder()) {
            const QWidget *shown = QWidget::find(WId(id));
            text += " \"" + (shown ? shown->windowTitle().toStdString() : std::to_string(id)) + "\"";
        }
        return text;
    }

    // The layers that hold photos, left to right.
    std::vector<Layer *> photoLayers() const
    {
        std::vector<Layer *> layers;
        for (const std::unique_ptr<Layer> &layer : canvas()->getLayers()) {
            if (!dynamic_cast<TextLayer *>(layer.get()) && layer->getFirstImageArea()
                && layer->getFirstImageArea()->getHoldsImage())
                layers.push_back(layer.get());
        }
        return layers;
    }

    // View > "Composite Designer": the designer, placed over the main window's right side, as the
    // window manager manages it.
    void openDesigner()
    {
        chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
        ASSERT_NE(designerWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designerWindow(), stackingDeadlineMs));
        designerWindow()->move(1000, 200);
        ASSERT_TRUE(test::waitUntil([this] { return isManaged(*designerWindow()) && isManaged(window()); },
                                    stackingDeadlineMs));
    }

    // Templates > "Save As Template..." with nothing open: the program's own message, whose OK the
    // pointer clicks.
    void showOpenSomethingFirst()
    {
        QtUserDialogs::install();
        bool managed = false;
        bool aboveDesigner = false;
        std::string whileShown;
        const std::unique_ptr<WindowWatch> message = whenWindowShows(stackingMessage, [&](QWidget *box) {
            managed = test::waitUntil([&] { return isManaged(*box); }, stackingDeadlineMs);
            aboveDesigner = m_screen.isStackedAbove(box->winId(), designerWindow()->winId());
            whileShown = stackingText();
            QAbstractButton *ok = findButton(box, QStringLiteral("OK"));
            ASSERT_NE(ok, nullptr);
            m_input.moveTo(ok->mapToGlobal(ok->rect().center()));
            m_input.click();
        });
        chooseMenuItem(designerWindow(),
                       {QStringLiteral("Templates"), QStringLiteral("Save As Template...")});
        ASSERT_TRUE(test::waitUntil([&] { return message->fired() && !findWindow(stackingMessage); },
                                    stackingDeadlineMs));
        ScriptedUser::install();
        answerClosingQuestions();
        EXPECT_TRUE(managed);
        EXPECT_TRUE(aboveDesigner) << "the message shows behind the designer; " << whileShown;
        // The window manager lets the message's window go before it restacks the rest.
        ASSERT_TRUE(test::waitUntil(
            [this] {
                const std::vector<unsigned long> order = m_screen.stackingOrder();
                return std::none_of(order.begin(), order.end(), [](unsigned long id) {
                    const QWidget *shown = QWidget::find(WId(id));
                    return shown && shown->windowTitle() == stackingMessage;
                });
            },
            stackingDeadlineMs));
        EXPECT_TRUE(designerAboveMain()) << "after the message; " << stackingText();
    }

    // File > "New Composite", then the shipped template double-clicked in the browser.
    void newCompositeFromTemplate()
    {
        const std::unique_ptr<WindowWatch> naming
            = whenWindowShows(QStringLiteral("New Composite"), [](QWidget *dialog) {
                  typeInto(dialog->findChildren<QLineEdit *>().at(0), QStringLiteral("Smith Triptych"));
                  clickButton(dialog, QStringLiteral("Create Composite"));
              });
        chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("New Composite")});
        ASSERT_TRUE(
            test::waitUntil([&] { return naming->fired() && canvas() != nullptr; }, stackingDeadlineMs));
        DigitalTemplateThumbs *browser = designerWindow()->getTemplateThumbs();
        const auto shownAt = [browser] {
            const auto &shown = browser->shownTemplates();
            for (std::size_t index = 0; index < shown.size(); ++index) {
                if (shown[index]->getName() == stackingTemplate)
                    return int(index);
            }
            return -1;
        };
        ASSERT_TRUE(test::waitUntil([&] { return shownAt() >= 0; }, stackingDeadlineMs));
        ThumbFlowPanel *cells = browser->panel();
        const QPoint cell = cells->cellRect(shownAt()).center();
        QTest::mouseClick(cells, Qt::LeftButton, {}, cell);
        QTest::mouseDClick(cells, Qt::LeftButton, {}, cell);
        ASSERT_TRUE(test::waitUntil([this] { return photoLayers().size() == 3; }, stackingDeadlineMs))
            << "the triptych's three areas";
    }

    // Each photo pressed on in the main window's light table and dragged by real input onto its own
    // area of the canvas; the designer stays above the main window while the pointer is over it.
    void dragPhotosIn()
    {
        LightTable &table = lightTable();
        ASSERT_TRUE(
            test::waitUntil([&] { return table.getImages().size() == m_photos.size(); }, stackingDeadlineMs));
        const std::vector<Layer *> layers = photoLayers();
        for (std::size_t index = 0; index < layers.size(); ++index) {
            SCOPED_TRACE(index);
            const QPoint cell = table.viewport()->mapToGlobal(cellCentre(table, m_photos[index]->getName()));
            ASSERT_FALSE(designerWindow()->frameGeometry().contains(cell))
                << "the photo's cell shows beside the designer";
            bool aboveWhileDragging = false;
            std::string dragStacking;
            RealDrag drag(m_input, cell, canvasView(), layers[index]->getLayerPosition().center());
            // The press went to the main window, which the window manager focuses and raises.
            drag.setWhileOverTarget([&] {
                aboveWhileDragging = designerAboveMain();
                dragStacking = stackingText();
            });
            EXPECT_TRUE(drag.run(stackingDeadlineMs)) << drag.failure().toStdString();
            EXPECT_TRUE(aboveWhileDragging) << "while dragging; " << dragStacking;
            EXPECT_TRUE(test::waitUntil(
                [&] { return layers[index]->getFirstImageArea()->getImageData() == m_photos[index]; },
                stackingDeadlineMs));
        }
    }

    std::shared_ptr<ImageProject> m_project;
    std::vector<std::shared_ptr<ImageData>> m_photos;
};

TEST_F(DesignerStackingDesktopTest, ThreePhotosDraggedFromTheMainWindowFillTheTemplateWithTheDesignerOnTop)
{
    ASSERT_NO_FATAL_FAILURE(openDesigner());
    EXPECT_EQ(m_screen.transientFor(designerWindow()->winId()), window().winId())
        << "the window manager is told whose window the designer is; its types: "
        << m_screen.windowTypes(designerWindow()->winId()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(designerAboveMain()) << stackingText();
    ASSERT_NO_FATAL_FAILURE(showOpenSomethingFirst());
    ASSERT_NO_FATAL_FAILURE(newCompositeFromTemplate());
    ASSERT_NO_FATAL_FAILURE(dragPhotosIn());
    const std::vector<Layer *> layers = photoLayers();
    for (std::size_t index = 0; index < layers.size(); ++index)
        EXPECT_EQ(layers[index]->getFirstImageArea()->getImageData(), m_photos[index]) << index;
}

// The designer's File > "Save As PSD" on the composite: the folder chosen in the file chooser, and
// the file ImageMagick reads, every layer at 10 x 8 inches of 250 ppi.
TEST_F(DesignerStackingDesktopTest, SaveAsPsdFromTheDesignerWritesEveryLayerAt250Ppi)
{
    ASSERT_NO_FATAL_FAILURE(openDesigner());
    ASSERT_NO_FATAL_FAILURE(newCompositeFromTemplate());
    ASSERT_NO_FATAL_FAILURE(dragPhotosIn());
    const std::size_t layers = canvas()->getLayers().size();
    const QString folder = pathInHome(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({folder});
    chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("Save As PSD")});
    const QString file = QDir(folder).filePath(QStringLiteral("Smith Triptych.PSD"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return QFileInfo::exists(file) && !findWindow(CompositePsdExport::savingTitle()); },
        stackingDeadlineMs));
    EXPECT_TRUE(chooser->fired());
    EXPECT_TRUE(designerAboveMain()) << "after saving; " << stackingText();
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Error Saving as PSD")).empty());

    const OutsideToolRun identify
        = runOutsideTool(QStringLiteral("identify"), {"-format", "%w %h %x %y %U\n", file});
    ASSERT_EQ(identify.exitCode, 0) << identify.output.toStdString();
    const QStringList frames = identify.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The merged picture, the white background and every layer of the composite.
    EXPECT_EQ(frames.size(), qsizetype(layers) + 2) << identify.output.toStdString();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.front(), QStringLiteral("2500 2000 250 250 PixelsPerInch"));
}

} // namespace
} // namespace orvella::test
