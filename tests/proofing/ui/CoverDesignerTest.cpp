// "Edit Cover Page" as the portfolio wizard opens it: one canvas of the portfolio's design over the
// project's light table, ended by "Save & Close", "Cancel" or the close box.

#include "proofing/ui/CoverDesigner.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/EditImage.h"
#include "designer/RulerPanel.h"
#include "designer/TextEditor.h"
#include "image/ImageData.h"
#include "proofing/ProofDesign.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"
#include "proofing/ui/CoverEditor.h"

#include "framework/RecordingListener.h"
#include "support/DarkLook.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/LabTemplatesFixture.h"
#include "support/PortfolioFixture.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

const QString kTitle = QStringLiteral("Edit Cover Page");

// Sets up a design with a cover and a second project for the light table, and builds windows over
// both. The window is given the project by reference and the listener by pointer, so both have to
// outlive it; TearDown keeps to that order.
class CoverDesignerTest : public test::PortfolioFixture, protected test::LabTemplatesFixture
{
protected:
    // The base fixture comes first, since the design is made in what it prepares. Book12 is a
    // template with a cover, which the tests open; Plain12 in the last test has none.
    void SetUp() override
    {
        PortfolioFixture::SetUp();
        m_design = newDesign(QStringLiteral("Wedding"));
        ASSERT_TRUE(m_design->loadTemplate(folioTemplate(QStringLiteral("Book12"))));
        // The light table needs a project opened as the program opens one, with its built-in groups.
        m_lightTableProject = ImageProject::createProject(QStringLiteral("Cover"));
        ASSERT_NE(m_lightTableProject, nullptr);
        // AppState gets a bare pointer while the fixture keeps ownership, so TearDown has to
        // replace it before the project goes.
        AppState::setProject(m_lightTableProject.get());
    }

    void TearDown() override
    {
        m_window.reset();
        // Runs the deletions postponed by deleteLater now, while the design and the project that
        // such objects may refer to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_design.reset();
        // Puts back the base fixture's project before the light table's is destroyed, so that
        // AppState does not point to a dead object while the base tears down.
        AppState::setProject(&project());
        m_lightTableProject.reset();
        PortfolioFixture::TearDown();
    }

    // The window as the wizard opens it on the cover's edit copy: 800 x 800, shown.
    void openOnCover()
    {
        m_window
            = std::make_unique<CoverDesigner>(nullptr, LightTableRoles{}, *m_lightTableProject, &m_listener);
        ASSERT_TRUE(m_window->editTemplateCover(*m_design));
        show();
    }

    void show()
    {
        m_window->resize(800, 800);
        m_window->show();
        // Waits until the window is on screen, because clicks and grabs need it laid out and
        // drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The cover's photo layer, its area showing a new image of the light table's project.
    Layer *coverPhotoLayer()
    {
        const QString file = pathInHome(QStringLiteral("originals/cover.jpg"));
        EXPECT_TRUE(test::writeNoiseJpeg(file, QSize(60, 40), 7));
        const ImageResult<std::shared_ptr<ImageData>> image
            = m_lightTableProject->importImage(file, QStringLiteral("cover.jpg"), 1700000000000, true);
        EXPECT_TRUE(image.ok()) << image.errorMessage().toStdString();
        if (!image.ok())
            return nullptr;
        // Takes the first layer whose first image area says it holds an image. The crop set is
        // made from the new image, so that it fits this image and not the one shown before.
        for (const std::unique_ptr<Layer> &layer : m_window->editedCanvas()->getLayers()) {
            if (ImageArea *area = layer->getFirstImageArea(); area && area->getHoldsImage()) {
                area->setImageData(image.value());
                area->setCropSet(image.value()->createDefaultCropSet());
                return layer.get();
            }
        }
        ADD_FAILURE() << "the cover has no photo area";
        return nullptr;
    }

    // Aims at the middle of the layer's position, in the view that shows the canvas. What opens
    // depends on the layer: a text layer brings up the text dialog, a photo layer the edit panel.
    void doubleClick(const Layer &layer)
    {
        test::doubleClickAt(m_window->coverEditor()->ruler()->getCanvasView(), layer.getLayerPosition().center());
    }

    QString copyXml() const { return m_design->getCopyFolder() + QStringLiteral("/template.xml"); }
    QString copyThumb() const { return m_design->getCopyFolder() + QStringLiteral("/thumb.jpg"); }

    test::RecordingListener m_listener;
    std::shared_ptr<ProofDesign> m_design;
    std::unique_ptr<ImageProject> m_lightTableProject;
    std::unique_ptr<CoverDesigner> m_window;
};

TEST_F(CoverDesignerTest, TheWindowShowsTheCoverOverTheLightTableWithTwoButtonsAndNoMenus)
{
    openOnCover();
    EXPECT_EQ(m_window->windowTitle(), kTitle);
    EXPECT_EQ(m_window->size(), QSize(800, 800));
    EXPECT_FALSE(m_window->menuBar()->isVisible());
    ASSERT_NE(m_window->editedCanvas(), nullptr);
    // The canvas belongs to the edit copy and not to the cover's own folder, so edits do not reach
    // the cover by themselves.
    EXPECT_EQ(m_window->editedCanvas()->getCanvasDir(), m_design->getCopyFolder());
    EXPECT_TRUE(m_window->lightTablePanel()->isVisible());
    EXPECT_NE(test::findButton(m_window.get(), QStringLiteral("Cancel")), nullptr);
    EXPECT_NE(test::findButton(m_window.get(), QStringLiteral("Save & Close")), nullptr);
}

// On the dark theme the cover editor keeps its light grey, and its tools read as on a light window.
TEST_F(CoverDesignerTest, TheEditorsLightGreyCarriesALightPaletteOnTheDarkTheme)
{
    // Has to be in place before the window is built, and stays until the end of the test.
    const test::DarkLook look;
    openOnCover();
    QWidget *editor = m_window->coverEditor();
    const QImage shot = editor->grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, shot.height() - 2), QColor(240, 240, 240));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        SCOPED_TRACE(role);
        // Lightness runs from 0 to 255: text must be in the darkest quarter, below 64, and the
        // base colour checked next in the lightest, above 192.
        EXPECT_LT(editor->palette().color(role).lightness(), 64);
    }
    EXPECT_GT(editor->palette().color(QPalette::Base).lightness(), 192);
}

TEST_F(CoverDesignerTest, TheDesignerWindowsMenuKeysDoNothingHere)
{
    openOnCover();
    // Leaves an unsaved change, without which a save triggered by mistake would have nothing to
    // show in the file.
    m_window->editedCanvas()->addLayer(QRectF(0.0, 0.0, 0.5, 0.5), Qt::red);
    m_window->editedCanvas()->setCanvasModified(true);
    const QByteArray before = test::contentsOf(copyXml());
    // Qt gives key shortcuts to the active window. Without activation the key press could be
    // ignored for that reason alone and the test would prove nothing.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    // Ctrl+S is the designer window's "Save Composite"; without menus the canvas stays unsaved.
    test::pressKey(m_window->coverEditor(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(test::contentsOf(copyXml()), before);
    EXPECT_TRUE(m_window->editedCanvas()->isCanvasModified());
    EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(CoverDesignerTest, SaveAndCloseWritesTheEditedCanvasAndItsThumbnail)
{
    openOnCover();
    const QByteArray before = test::contentsOf(copyXml());
    DigitalCanvas *canvas = m_window->editedCanvas();
    ASSERT_NE(canvas, nullptr);
    // A red block over the cover's top left quarter.
    canvas->addLayer(QRectF(0.0, 0.0, 0.5, 0.5), Qt::red);
    canvas->setCanvasModified(true);

    test::clickButton(m_window.get(), QStringLiteral("Save & Close"));

    EXPECT_FALSE(m_window->isVisible());
    // The window lets go of the canvas as it closes, so the canvas pointer taken above is not used
    // past the click.
    EXPECT_EQ(m_window->editedCanvas(), nullptr);
    ASSERT_EQ(m_listener.events.size(), 1);
    EXPECT_TRUE(m_listener.events.front().startsWith(QStringLiteral("action:editor-save")));
    EXPECT_NE(test::contentsOf(copyXml()), before);
    QImageReader reader(copyThumb());
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage thumb = reader.read();
    ASSERT_FALSE(thumb.isNull());
    // An eighth of the width and height is well inside the red block, which reaches to the half:
    // in a picture 400 wide, 50 against 200.
    const QColor corner = thumb.pixelColor(thumb.width() / 8, thumb.height() / 8);
    // JPEG is lossy, so the colour is checked against bounds and not for equality.
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);
    // The design's edit copy is the listener's to keep: the cover itself is untouched.
    EXPECT_TRUE(QFileInfo::exists(m_design->getCoverCanvasFolder() + QStringLiteral("/template.xml")));
}

TEST_F(CoverDesignerTest, SaveAndCloseAfterATextEditWritesAThumbnailShowingTheText)
{
    openOnCover();
    DigitalCanvas *canvas = m_window->editedCanvas();
    ASSERT_NE(canvas, nullptr);
    // The canvas takes ownership and hands back a Layer pointer, hence the cast. The layer covers
    // the width from 0.1 to 0.9 and the height from 0.05 to 0.25 of the page.
    auto *text = static_cast<TextLayer *>(canvas->addLayer(std::make_unique<TextLayer>(
        canvas, canvas->getNextLayerSequenceNum(), QRectF(0.1, 0.05, 0.8, 0.2), m_lightTableProject.get(),
        Qt::black, false)));
    // Starts with a different word, so the later comparison shows that the dialog replaced it.
    text->getTextImage().setText(QStringLiteral("Cover"));
    text->getTextImage().updateString();

    // The person double-clicks the text and types the studio's line in "Edit Text".
    bool edited = false;
    // The watch has to be armed before the double click that opens the dialog. Its callback works
    // on a window found by title, hence the cast, and writes to edited, which is declared earlier
    // and so outlives the watch.
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(QString::fromLatin1(TextEditor::TITLE), [&edited](QWidget *shown) {
              auto *dialog = static_cast<TextEditor *>(shown);
              test::typeInto(dialog->textArea(), QStringLiteral("The Smith Family"));
              test::typeInto(dialog->sizeList()->lineEdit(), QStringLiteral("60"));
              test::clickButton(dialog, QStringLiteral("OK"));
              edited = true;
          });
    doubleClick(*text);
    ASSERT_TRUE(test::waitUntil([&edited] { return edited; }));
    ASSERT_EQ(text->getTextImage().getText(), QStringLiteral("The Smith Family"));

    test::clickButton(m_window.get(), QStringLiteral("Save & Close"));

    // The reviewed picture: the black line across the band the layer covers, on the cover's page.
    const QImage thumb(copyThumb());
    ASSERT_FALSE(thumb.isNull());
    EXPECT_TRUE(test::matchesGoldenImage(thumb, QStringLiteral("proofing/ui/golden/cover-text.png"), 40,
                                         thumb.width() * thumb.height() / 200));
}

TEST_F(CoverDesignerTest, ADoubleClickOnThePhotoSwapsInTheEditPanelUntilReturnToDesigner)
{
    openOnCover();
    Layer *layer = coverPhotoLayer();
    ASSERT_NE(layer, nullptr);
    CoverEditor *editor = m_window->coverEditor();

    doubleClick(*layer);
    // This pointer is asked for its visibility again after the return, so the panel has to be
    // hidden first and deleted later, not within the click.
    EditImage *edit = m_window->editImagePanel();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(m_window->lightTablePanel()->isVisible());
    EXPECT_TRUE(m_window->saveButton()->isVisible()) << "the console stays below the edit panel";

    test::clickButton(edit, QStringLiteral("<< Return To Designer"));
    EXPECT_EQ(m_window->editImagePanel(), nullptr);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(m_window->lightTablePanel()->isVisible());

    // "Save & Close" while the image is edited brings the designer back before the canvas goes.
    doubleClick(*layer);
    ASSERT_NE(m_window->editImagePanel(), nullptr);
    // The button sits in the console below the panel and so can be reached while the image is
    // edited.
    test::clickButton(m_window.get(), QStringLiteral("Save & Close"));
    EXPECT_EQ(m_window->editImagePanel(), nullptr);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(QFileInfo::exists(copyThumb()));
    ASSERT_EQ(m_listener.events.size(), 1);
    EXPECT_TRUE(m_listener.events.front().startsWith(QStringLiteral("action:editor-save")));
}

TEST_F(CoverDesignerTest, CancelAndTheCloseBoxWriteNothingAndTellTheBackCommand)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        // The listener is shared by both rounds, and the count of one event below is meant for a
        // single round.
        m_listener.events.clear();
        openOnCover();
        m_window->editedCanvas()->addLayer(QRectF(0.0, 0.0, 0.5, 0.5), Qt::red);
        m_window->editedCanvas()->setCanvasModified(true);
        const QByteArray before = test::contentsOf(copyXml());
        const bool thumbBefore = QFileInfo::exists(copyThumb());

        // The qualified call reaches QWidget's close(), which sends the close event that a click
        // on the close box also leads to.
        if (closeBox)
            m_window->QMainWindow::close();
        else
            test::clickButton(m_window.get(), QStringLiteral("Cancel"));

        EXPECT_FALSE(m_window->isVisible());
        ASSERT_EQ(m_listener.events.size(), 1);
        EXPECT_TRUE(m_listener.events.front().startsWith(QStringLiteral("action:editor-back")));
        EXPECT_EQ(test::contentsOf(copyXml()), before);
        EXPECT_EQ(QFileInfo::exists(copyThumb()), thumbBefore);
        m_window.reset();
    }
}

TEST_F(CoverDesignerTest, TheCommandsCanBeRenamedAndANullNameKeepsTheOneInForce)
{
    m_window = std::make_unique<CoverDesigner>(nullptr, LightTableRoles{}, *m_lightTableProject, &m_listener);
    m_window->setSaveCommandTag(QStringLiteral("cover-save"));
    // A null name is ignored: the save tag stays at the name just given and the back tag at its
    // default, editor-back.
    m_window->setSaveCommandTag(QString());
    m_window->setBackCommandTag(QString());
    EXPECT_EQ(m_window->saveCommandTag(), QStringLiteral("cover-save"));
    EXPECT_EQ(m_window->backCommandTag(), QStringLiteral("editor-back"));
    ASSERT_TRUE(m_window->editTemplateCover(*m_design));
    show();
    test::clickButton(m_window.get(), QStringLiteral("Save & Close"));
    ASSERT_EQ(m_listener.events.size(), 1);
    EXPECT_TRUE(m_listener.events.front().startsWith(QStringLiteral("action:cover-save")));
}

TEST_F(CoverDesignerTest, TheDesignerHoldsTheCurrentLabsOwnTemplatesAndGroups)
{
    installLab(nullptr);
    // The templates and the group are written before the window is built, because the designer
    // already holds them once its constructor is done.
    writeLabTemplate(QStringLiteral("100"), QStringLiteral("Press Board"), 8, 10, 4);
    // Template 200 carries 7 as its last value, which makes it another lab's. It is missing from
    // the full list, and also from the group, although the group names it.
    writeLabTemplate(QStringLiteral("200"), QStringLiteral("Other Lab"), 8, 10, 4, QString(), QStringLiteral("7"));
    writeLabGroup(QStringLiteral("1.xml"), QStringLiteral("Boards"), {QStringLiteral("200"), QStringLiteral("100")});

    m_window = std::make_unique<CoverDesigner>(nullptr, LightTableRoles{}, *m_lightTableProject, &m_listener);

    const AllTemplatesGroup *all = m_window->designer().getAllTemplatesGroup();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->getGroupList().size(), 1u);
    EXPECT_EQ(all->getGroupList().front()->getName(), QStringLiteral("Press Board"));
    ASSERT_EQ(m_window->designer().getUserGroups().size(), 1u);
    const TemplateGroup &boards = *m_window->designer().getUserGroups().front();
    EXPECT_EQ(boards.getGroupName(), QStringLiteral("Boards"));
    ASSERT_EQ(boards.getGroupList().size(), 1u);
    EXPECT_EQ(boards.getGroupList().front()->getName(), QStringLiteral("Press Board"));
}

TEST_F(CoverDesignerTest, TheSheetKeepsTheTitleAndADesignWithoutCoverOpensNothing)
{
    m_window = std::make_unique<CoverDesigner>(nullptr, LightTableRoles{}, *m_lightTableProject, &m_listener);
    ASSERT_TRUE(m_window->editTemplateSheet(*m_design));
    show();
    EXPECT_EQ(m_window->windowTitle(), kTitle);
    // The sheet is edited in its own folder; the cover, in contrast, goes through the edit copy.
    EXPECT_EQ(m_window->editedCanvas()->getCanvasDir(), m_design->getSheetCanvasFolder());
    test::clickButton(m_window.get(), QStringLiteral("Cancel"));

    const std::shared_ptr<ProofDesign> plain = newDesign(QStringLiteral("Plain"));
    ASSERT_TRUE(plain->loadTemplate(folioTemplate(QStringLiteral("Plain12"))));
    CoverDesigner other(nullptr, LightTableRoles{}, *m_lightTableProject, &m_listener);
    // Without a cover the call returns false and leaves the window with no canvas; this window is
    // not shown at all.
    EXPECT_FALSE(other.editTemplateCover(*plain));
    EXPECT_EQ(other.editedCanvas(), nullptr);
}

} // namespace
} // namespace orvella
