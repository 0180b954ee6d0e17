// The road of a composite as a photographer drives it from the main window, by mouse and keys, on
// the demo lab and the shipped starter templates: the three-area "Triptych 10x8" chosen in the
// designer window's template browser, three of the project's photos dragged onto it from the
// light table, its caption edited and the composite saved. Then it goes two ways: ordered as an
// 8x10 print through Create Lab Order to the loopback lab, and written as a layered Photoshop file.

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/CompositePsdExport.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "designer/TextEditor.h"
#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDnD.h"
#include "lighttable/LightTablePanel.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "shell/ImageMainTools.h"
#include "shell/MainWindowFixture.h"
#include "support/DragEvents.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/ImageDifference.h"
#include "support/LightTableCells.h"
#include "support/OrderRoadSession.h"
#include "support/OutsideTool.h"
#include "support/QuantityEntry.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int compositeRoadDeadlineMs = 120000;
// Compared for equality with each thumb's getName() in the browser, so it must match the shipped
// template to the letter. With another name the wait in newCompositeFromTemplate runs to its
// deadline and fails there.
const QString compositeRoadTemplate = QStringLiteral("Triptych 10x8");
// Typed into the "New Composite" dialog, then expected back twice: as the canvas's description,
// and as the base of the exported file's name, "Smith Triptych.PSD".
const QString compositeRoadName = QStringLiteral("Smith Triptych");
const QString compositeRoadCaption = QStringLiteral("The Smith Family");
// Serves both as the item chosen in the Project menu and as the title by which the wizard's window
// is found, so the two have to stay the same words.
const QString compositeRoadWizard = QStringLiteral("Create Lab Order");

// A photo of its own: a sky of the index's hue over a hill.
QImage compositeRoadPhoto(int index)
{
    // A new QImage of a given size starts with undefined pixels; the fillRect over the whole rect
    // below gives each one a value before the hill is painted.
    QImage picture(1800, 1200, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The indexes 0, 1 and 2 give the hues 10, 107 and 204, and the hill, 150 further on, gets
    // 160, 257 and 354. The remainder by 360 keeps both inside the range QColor::fromHsv takes.
    const int hue = (index * 97 + 10) % 360;
    painter.fillRect(picture.rect(), QColor::fromHsv(hue, 140, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((hue + 150) % 360, 170, 110));
    // The centre lies 100 pixels below the lower edge and the vertical radius is 600, so only the
    // cap from y = 700 down shows. The horizontal radius of 1100 carries it past both sides.
    painter.drawEllipse(QPointF(900, 1300), 1100, 600);
    return picture;
}

// Gives IMG_5201.JPG to IMG_5203.JPG for the indexes 0 to 2. The same name serves for the file on
// disk, the image in the project and the check of the order, and its alphabetical order is the
// index order, which the sorted comparison in the lab test relies on.
QString compositeRoadPhotoName(int index)
{
    return QStringLiteral("IMG_%1.JPG").arg(5201 + index);
}

// SetUp leaves an open project with three photos and an active main window; buildComposite then
// runs the steps in the order they depend on each other: the layout first, then the photos, the
// caption and the save. The steps use ASSERT, which leaves only the function it stands in, so a
// caller has to ask whether a step failed.
class CompositeRoadTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(m_maker.isListening()) << m_maker.errorString().toStdString();
        ASSERT_TRUE(m_lab.isListening());
        // Built only once both servers are known to listen, and before start(), so the program
        // comes up with the session already in place.
        m_road = std::make_unique<OrderRoadSession>(m_maker, m_lab);
        // The last question of the day, when the project closes with the test's end.
        ScriptedUser::Reply discard;
        // Option 1 is "Don't Save": the buttons of this question run Cancel, Don't Save, Save Now,
        // counted from 0.
        discard.option = 1;
        ScriptedUser::current().answer(QStringLiteral("Save Composite?"), discard);

        start();
        ASSERT_TRUE(waitForWindowGone(welcomeTitle(), compositeRoadDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        // The import goes through m_project, so the project has to exist first. Index order
        // matters, since m_photos[0] must be photo 0 for the later drags.
        for (int index = 0; index < 3; ++index)
            importPhoto(index);
        // A null return stands for success here; anything else ends the set-up.
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().createMenuBar();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void TearDown() override
    {
        // Let go by hand, because as a member it would otherwise live on through the base's
        // TearDown and go only with the fixture object itself.
        m_road.reset();
        MainWindowFixture::TearDown();
    }

    // Writes the picture as a JPEG under "card" in the test's home and imports it from there, as
    // from a camera's card. The ImageData the project returns is kept, since the tests later
    // compare by that very object.
    void importPhoto(int index)
    {
        const QString file = pathInHome(QStringLiteral("card/") + compositeRoadPhotoName(index));
        // The folder has to be there before the file is written. mkpath also succeeds on a folder
        // that exists, so the second and third photo can repeat the call.
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(ImageUtils::saveJPEG(compositeRoadPhoto(index), file, 0.9f).ok());
        const ImageResult<std::shared_ptr<ImageData>> imported = m_project->importImage(
            file, compositeRoadPhotoName(index), QDateTime::currentMSecsSinceEpoch(), true);
        ASSERT_TRUE(imported.ok()) << imported.errorMessage().toStdString();
        m_photos.push_back(imported.value());
    }

    FullScreenDesignerWindow *designerWindow() const { return window().tools().designerWindow(); }
    // Goes through designerWindow(), so it may be called only after the Composite Designer has
    // been opened. The canvas itself can still be null until a composite is created, which
    // newCompositeFromTemplate waits for.
    DigitalCanvas *canvas() const { return designerWindow()->designer().getDigitalCanvas(); }
    QWidget *canvasView() const { return designerWindow()->getTemplateDesigner()->ruler()->getCanvasView(); }
    LightTable &lightTable() const { return *ImageMain::getLightTablePanel()->getLightTable(); }

    // Clicks the middle of the tab's own rectangle instead of setting the index, so the switch
    // goes the way of a real click. The page must be one of the tabs: indexOf returns -1 for a
    // stranger, and the first assertion stops there.
    void clickMainTab(QWidget *page)
    {
        QTabWidget *tabs = window().getTabbedPane();
        const int index = tabs->indexOf(page);
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    // The layers that hold photos, left to right.
    std::vector<Layer *> photoLayers() const
    {
        // Plain pointers to layers the canvas owns through unique_ptr. They are good only as long
        // as the canvas keeps those layers, so fetch them again after a change of layout.
        std::vector<Layer *> layers;
        for (const std::unique_ptr<Layer> &layer : canvas()->getLayers()) {
            // Text layers are left out before the image area is looked at. An area counts while it
            // is still empty: newCompositeFromTemplate expects three of them before a photo has
            // been dropped.
            if (!dynamic_cast<TextLayer *>(layer.get()) && layer->getFirstImageArea()
                && layer->getFirstImageArea()->getHoldsImage())
                layers.push_back(layer.get());
        }
        return layers;
    }

    // Returns the first text layer in the canvas's order, or null when there is none; the wait
    // after the template's double click uses that null to tell that the caption has not come yet.
    TextLayer *captionLayer() const
    {
        for (const std::unique_ptr<Layer> &layer : canvas()->getLayers()) {
            if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
                return text;
        }
        return nullptr;
    }

    // View > "Composite Designer", File > "New Composite" named and of the proposed 10 x 8 inches,
    // then the shipped template double-clicked in the browser: the empty page takes its layout.
    void newCompositeFromTemplate()
    {
        chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
        ASSERT_NE(designerWindow(), nullptr);
        QStringList proposed;
        // Set before the menu item is chosen, so that the dialog is met the moment it shows. What
        // it proposed is copied out, because the dialog is gone by the time the sizes are
        // compared.
        const std::unique_ptr<WindowWatch> naming
            = whenWindowShows(QStringLiteral("New Composite"), [&proposed](QWidget *dialog) {
                  const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
                  // The fields are told apart by position alone: 0 takes the name, 1 and 2 hold
                  // the proposed width and height. A new line edit ahead of them in the dialog
                  // would shift all three.
                  proposed = {fields.at(1)->text(), fields.at(2)->text()};
                  typeInto(fields.at(0), compositeRoadName);
                  clickButton(dialog, QStringLiteral("Create Composite"));
              });
        chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("New Composite")});
        ASSERT_TRUE(test::waitUntil([&] { return naming->fired() && canvas() != nullptr; }, compositeRoadDeadlineMs));
        EXPECT_EQ(proposed, (QStringList{QStringLiteral("10"), QStringLiteral("8")}));
        EXPECT_EQ(canvas()->getDescription(), compositeRoadName);

        DigitalTemplateThumbs *browser = designerWindow()->getTemplateThumbs();
        // Gives the template's place among the thumbs shown now, or -1. It is a lambda so that the
        // wait can ask again while the browser fills, and so that cellRect gets the place as it
        // stands after the wait.
        const auto shownAt = [browser] {
            const auto &shown = browser->shownTemplates();
            for (std::size_t index = 0; index < shown.size(); ++index) {
                if (shown[index]->getName() == compositeRoadTemplate)
                    return int(index);
            }
            return -1;
        };
        ASSERT_TRUE(test::waitUntil([&] { return shownAt() >= 0; }, compositeRoadDeadlineMs));
        ThumbFlowPanel *cells = browser->panel();
        const QPoint cell = cells->cellRect(shownAt()).center();
        QTest::mouseClick(cells, Qt::LeftButton, {}, cell);
        QTest::mouseDClick(cells, Qt::LeftButton, {}, cell);
        // Both conditions are needed: the areas alone would let the road go on to a caption that
        // is not there, and editCaption uses captionLayer() without a null check of its own.
        ASSERT_TRUE(test::waitUntil([this] { return photoLayers().size() == 3 && captionLayer(); },
                                    compositeRoadDeadlineMs))
            << "the triptych's three areas and its caption";
        // Taking over the template's layout must leave the composite's own name alone; it must not
        // become "Triptych 10x8".
        EXPECT_EQ(canvas()->getDescription(), compositeRoadName);
    }

    // Each photo pressed on in the main window's light table and dragged onto its own area.
    void dragPhotosIn()
    {
        window().showLightTable();
        LightTable &table = lightTable();
        // Only the photos are on the table at this point, three cells for three photos; the
        // composite adds a fourth once it is saved.
        ASSERT_TRUE(test::waitUntil([&] { return table.getImages().size() == m_photos.size(); }, compositeRoadDeadlineMs));
        const std::vector<Layer *> layers = photoLayers();
        for (std::size_t index = 0; index < layers.size(); ++index) {
            const QPoint cell = cellCentre(table, m_photos[index]->getName());
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
            // Bringing up the light table in the main window must not hide the designer, which is
            // where the photo is to be dropped.
            ASSERT_TRUE(designerWindow()->isVisible());
            // The drag's start is called directly with the pressed cell, and the transfer it
            // returns is handed to the designer's view below. The unique_ptr keeps it alive
            // through both the move and the drop.
            const std::unique_ptr<ImageArrayTransfer> dragged = LightTableDnD::handleDragRecgonized(table, cell);
            ASSERT_NE(dragged, nullptr);
            const QPoint onto = layers[index]->getLayerPosition().center();
            EXPECT_TRUE(dragMoveTo(canvasView(), onto, dragged.get()));
            EXPECT_TRUE(dropAt(canvasView(), onto, dragged.get()));
            // The table is told by hand that the drag is over, before the next photo starts its
            // own.
            table.setDragging(false);
            // Compares pointers, so the area must hold the project's own ImageData and not merely
            // one that looks alike. Waiting here for each photo also keeps the next drag from
            // starting before this one has landed.
            ASSERT_TRUE(test::waitUntil([&] { return layers[index]->getFirstImageArea()->getImageData() == m_photos[index]; },
                                  compositeRoadDeadlineMs))
                << index;
        }
    }

    // The caption double-clicked on the canvas and its text typed in "Edit Text".
    void editCaption()
    {
        TextLayer *caption = captionLayer();
        const std::unique_ptr<WindowWatch> editing
            = whenWindowShows(QString::fromLatin1(TextEditor::TITLE), [](QWidget *shown) {
                  // The static_cast rests on the title alone: the window was found as
                  // TextEditor::TITLE, so no other window may carry that title.
                  auto *dialog = static_cast<TextEditor *>(shown);
                  typeInto(dialog->textArea(), compositeRoadCaption);
                  clickButton(dialog, QStringLiteral("OK"));
              });
        doubleClickAt(canvasView(), caption->getLayerPosition().center());
        // The text is read only after the dialog has both shown and gone, so that OK has been
        // dealt with before the caption is checked.
        ASSERT_TRUE(test::waitUntil([&] { return editing->fired() && !findWindow(QString::fromLatin1(TextEditor::TITLE)); },
                              compositeRoadDeadlineMs));
        ASSERT_EQ(caption->getTextImage().getText(), compositeRoadCaption);
    }

    // File > "Save Composite": the composite joins the project's images.
    std::shared_ptr<ImageData> saveComposite()
    {
        chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("Save Composite")});
        std::shared_ptr<ImageData> composite;
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void. On a time-out the function returns what it has found, which may be null,
        // and the tests check that.
        EXPECT_TRUE(test::waitUntil(
            [&] {
                for (const std::shared_ptr<ImageData> &image : m_project->getList()) {
                    if (image->isCompositeImage())
                        composite = image;
                }
                // Being listed in the project is not enough: the canvas must also have dropped its
                // modified mark, so that the save is over when the caller goes on.
                return composite && !canvas()->isCanvasModified();
            },
            compositeRoadDeadlineMs));
        return composite;
    }

    // The composite of the road, saved; null on a failure.
    std::shared_ptr<ImageData> buildComposite()
    {
        newCompositeFromTemplate();
        // A failed ASSERT ended only the step above, so without this the next step would run on a
        // canvas that may not exist.
        if (HasFatalFailure())
            return nullptr;
        dragPhotosIn();
        if (HasFatalFailure())
            return nullptr;
        editCaption();
        if (HasFatalFailure())
            return nullptr;
        return saveComposite();
    }

    FakeWebServer m_maker;
    FakeLabUploadServer m_lab;
    // Declared after the two servers, so even without the reset in TearDown it would be destroyed
    // before them.
    std::unique_ptr<OrderRoadSession> m_road;
    std::shared_ptr<ImageProject> m_project;
    std::vector<std::shared_ptr<ImageData>> m_photos;
};

TEST_F(CompositeRoadTest, ACompositeOfAShippedTemplateReachesTheLabWithItsTemplateAndEveryImage)
{
    const std::shared_ptr<ImageData> composite = buildComposite();
    ASSERT_NE(composite, nullptr);

    // ---- The composite's cell double-clicked on the light table, one 8x10 print typed.
    ASSERT_NO_FATAL_FAILURE(clickMainTab(ImageMain::getLightTablePanel()));
    // Four cells now: the three photos and the composite just saved.
    ASSERT_TRUE(test::waitUntil([this] { return lightTable().getImages().size() == m_photos.size() + 1; },
                          compositeRoadDeadlineMs));
    const QPoint cell = cellCentre(lightTable(), composite->getName());
    QTest::mouseClick(lightTable().viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(lightTable().viewport(), Qt::LeftButton, {}, cell);
    ImageEditor *editor = ImageMain::getImageEditor();
    // The tab and the image are waited for together, since an editor in front could still show no
    // image or another one.
    ASSERT_TRUE(test::waitUntil(
        [&] { return window().getTabbedPane()->currentWidget() == editor && editor->getImageData() == composite; },
        compositeRoadDeadlineMs));
    QLineEdit *eightByTen = quantityField(*editor->getOrderDisplay(), QStringLiteral("8x10"));
    ASSERT_NE(eightByTen, nullptr);
    ASSERT_TRUE(typeQuantity(*editor->getOrderDisplay(), eightByTen, QStringLiteral("1")));

    // ---- Project > Create Lab Order: the studio, the order number, and Finish.
    chooseMenuItem(&window(), {QStringLiteral("Project"), compositeRoadWizard});
    QWidget *wizard = waitForWindow(compositeRoadWizard, compositeRoadDeadlineMs);
    ASSERT_NE(wizard, nullptr);
    typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Studio Name")), QStringLiteral("Smith Studio"));
    typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Order ID")), QStringLiteral("2077"));
    clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_NE(findButton(wizard, QStringLiteral("Finish")), nullptr) << "page two";
    clickButton(wizard, QStringLiteral("Finish"));
    // The success message tells the program's side and isIdle() the lab's; the received file is
    // read only when both are done.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !ScriptedUser::current().shownTitled(QStringLiteral("Upload Successful")).empty() && m_lab.isIdle(); },
        compositeRoadDeadlineMs))
        << ScriptedUser::current().shown().size();
    EXPECT_TRUE(waitForWindowGone(compositeRoadWizard, compositeRoadDeadlineMs));

    // ---- The order file the lab holds, read back.
    const QByteArray received = m_lab.assembledFile();
    ASSERT_FALSE(received.isEmpty());
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    const QString held = unpacked.filePath(QStringLiteral("held.zip"));
    {
        // The braces end the QFile's life here, which flushes and closes it; zipinfo and unzip
        // would otherwise read a file that may lack its last bytes.
        QFile out(held);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(received), received.size());
    }
    const OutsideToolRun listing = runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), held});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    std::set<QString> entries;
    // Only the last part of each path is kept, so an entry "a/b.jpg" is found as "b.jpg". As a set
    // it holds a name once, and the counts below can be only 0 or 1.
    for (const QString &line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        entries.insert(QFileInfo(line.trimmed()).fileName());
    const OutsideToolRun orderXml
        = runOutsideTool(QStringLiteral("unzip"), {QStringLiteral("-p"), held, QStringLiteral("order.xml")});
    ASSERT_EQ(orderXml.exitCode, 0) << orderXml.output.toStdString();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(orderXml.output.toUtf8().constData()));

    // The name stands between single quotes in the XPath, so a composite whose name has an
    // apostrophe would break the query; compositeRoadName has none.
    const std::string infoQuery = "//image-info[name='" + composite->getName().toStdString() + "']";
    const pugi::xml_node info = document.select_node(infoQuery.c_str()).node();
    ASSERT_TRUE(info) << "the composite is in the order";
    // With pugixml a node that is not found yields an empty string, so a missing size or quantity
    // fails the comparison instead of crashing.
    EXPECT_STREQ(info.select_node("image-sizes/image-size/size-id").node().child_value(), "8x10");
    EXPECT_STREQ(info.select_node("image-sizes/image-size/qty").node().child_value(), "1");
    const pugi::xml_node layout = info.child("DigitalTemplate");
    ASSERT_TRUE(layout) << "the composite's DigitalTemplate";
    EXPECT_EQ(QString::fromUtf8(layout.select_node(".//Text").node().child_value()), compositeRoadCaption);

    // Every photo the template names (by its name, as the lab reads it) lies in the file.
    QStringList named;
    for (const pugi::xpath_node &hit : layout.select_nodes(".//ImageArea/Image")) {
        const QString name = QString::fromUtf8(hit.node().child_value());
        // An area without a photo has an empty name and asks for no file.
        if (name.isEmpty())
            continue;
        named << name;
        EXPECT_EQ(entries.count(name), 1u) << name.toStdString();
    }
    // A list and not a set, so a photo named twice or a fourth name would fail here too. Sorting
    // makes the order of the areas in the XML irrelevant.
    named.sort();
    EXPECT_EQ(named, (QStringList{compositeRoadPhotoName(0), compositeRoadPhotoName(1), compositeRoadPhotoName(2)}));
    // And every file of the composite's own that it names: the caption's mask among them.
    int files = 0;
    for (const char *tag : {"TextMaskFile", "ImageMaskFile", "ImageFrameFile", "OpacityMaskFile"}) {
        const std::string query = std::string(".//") + tag;
        for (const pugi::xpath_node &hit : layout.select_nodes(query.c_str())) {
            const QString file = QString::fromUtf8(hit.node().child_value());
            if (file.isEmpty())
                continue;
            ++files;
            EXPECT_EQ(entries.count(QFileInfo(file).fileName()), 1u) << tag << " " << file.toStdString();
        }
    }
    // Without a lower bound the loop above would also pass on a layout that names no mask or frame
    // at all.
    EXPECT_GE(files, 1) << "the caption's text mask";
}

TEST_F(CompositeRoadTest, SaveAsPsdWritesTheCompositeAsTheDesignerDrawsIt)
{
    const std::shared_ptr<ImageData> composite = buildComposite();
    ASSERT_NE(composite, nullptr);
    const std::size_t layers = canvas()->getLayers().size();
    // The reference is taken from the live canvas before the export and brought to 10 x 250 by 8 x
    // 250 pixels. The aspect ratio is ignored so that the size comes out exact, as the comparison
    // below needs equal sizes.
    const QImage own = canvas()->generateImage().scaled(2500, 2000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(own.isNull());

    // ---- Composites > "Save As PSD": the folder chosen, the waiting message while it writes.
    const QString folder = pathInHome(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({folder});
    // The callback does nothing, as the export closes this window itself; only whether it showed
    // is asked later.
    const std::unique_ptr<WindowWatch> waiting = whenWindowShows(CompositePsdExport::savingTitle(), [](QWidget *) {});
    chooseMenuItem(&window(), {QStringLiteral("Composites"), QStringLiteral("Save As PSD")});
    const QString file = QDir(folder).filePath(compositeRoadName + QStringLiteral(".PSD"));
    // The file can exist while it is still being written, so the end of the saving message is
    // waited for as well.
    ASSERT_TRUE(test::waitUntil(
        [&] { return QFileInfo::exists(file) && !findWindow(CompositePsdExport::savingTitle()); },
        compositeRoadDeadlineMs));
    EXPECT_TRUE(chooser->fired());
    EXPECT_TRUE(waiting->fired());
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Error Saving as PSD")).empty());

    // ---- What ImageMagick reads: the merged picture, the white background and every layer, at
    // 10 x 8 inches of 250 ppi.
    const OutsideToolRun identify = runOutsideTool(QStringLiteral("identify"), {"-format", "%w %h %x %y %U\n", file});
    ASSERT_EQ(identify.exitCode, 0) << identify.output.toStdString();
    const QStringList frames = identify.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two frames come on top of the layers, the merged picture and the background: four layers,
    // for example, make six frames.
    EXPECT_EQ(frames.size(), qsizetype(layers) + 2) << identify.output.toStdString();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.front(), QStringLiteral("2500 2000 250 250 PixelsPerInch"));

    const QString merged = pathInHome(QStringLiteral("merged.png"));
    // The "[0]" picks the first frame, which is the merged picture, and leaves the separate layers
    // out of the PNG.
    const OutsideToolRun convert = runOutsideTool(QStringLiteral("convert"), {file + QStringLiteral("[0]"), merged});
    ASSERT_EQ(convert.exitCode, 0) << convert.output.toStdString();
    const QImage picture(merged);
    ASSERT_EQ(picture.size(), own.size());
    // A mean over the channels with some room, not equality, because the reference was resampled
    // to this size and single pixels may differ.
    EXPECT_LT(meanChannelDifference(picture, own), 4.0) << "the merged picture is the designer's own";
}

} // namespace
} // namespace orvella::test
