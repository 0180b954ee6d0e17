/*
 * Builds portfolios from image groups and templates and checks the pages that FolioGenerator makes
 * of them. A test adds groups to the fixture's project, turns them into a ProofLayout with
 * portfolio() and hands that layout and its design to a generator. The generator records its pages
 * in the layout, where the tests read them as sheet documents, and reports its steps to a
 * recording listener. Orders build on those pages, so generatePrints has to run before
 * generateOrders.
 */
#include "proofing/FolioGenerator.h"

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "proofing/FolioOrder.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"

#include "support/FileFixtures.h"
#include "support/PortfolioFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingTaskbarListener.h"
#include "support/ScriptedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <thread>

namespace orvella {
namespace {

using test::RecordingTaskbarListener;

class FolioGeneratorTest : public test::PortfolioFixture
{
protected:
    void SetUp() override
    {
        PortfolioFixture::SetUp();
        m_studio = std::make_unique<StudioProject>(project());
    }

    void TearDown() override
    {
        // The generator was built on *m_studio and so has to go before it. The warnings are
        // counted after these objects are destroyed, so that Qt thread warnings from their
        // destructors count as well.
        m_generator.reset();
        m_layout.reset();
        m_studio.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        PortfolioFixture::TearDown();
    }

    // A portfolio of the template over the groups, prepared for generation.
    ProofLayout &portfolio(const QString &name,
                           const QString &templateFile,
                           const std::vector<std::shared_ptr<ImageGroup>> &groups,
                           int cropSet = DesignImageOptions::CROP_FULL_FRAME)
    {
        // Replaces the layout of an earlier call, so a reference returned before must not be used
        // after the next call. Tests that loop over cases fetch a new one in each round.
        m_layout = std::make_unique<ProofLayout>(&project(), newDesign(name), name);
        m_layout->setCanvasPath(canvasFolder());
        m_layout->setLayoutPath(layoutsFolder());
        EXPECT_TRUE(m_layout->loadDesign(folioTemplate(templateFile)));
        m_layout->folioDesign()->setCropSet(cropSet);
        for (const std::shared_ptr<ImageGroup> &group : groups)
            m_layout->addLayoutGroup(group);
        return *m_layout;
    }

    FolioGenerator &generator()
    {
        // Made on first use and then kept for the rest of the test, so looping tests also show
        // that one portfolio does not spill into the next. The nullptr leaves it without a window
        // in which it could ask the user something.
        if (!m_generator)
            m_generator = std::make_unique<FolioGenerator>(*m_studio, nullptr);
        return *m_generator;
    }

    // The image layers of a recorded sheet document that hold an image.
    static int placedImages(const pugi::xml_document &document)
    {
        int placed = 0;
        for (const pugi::xml_node &layer : document.first_child().children("Layer")) {
            // pugixml returns an empty string for a missing node, so a layer without an image
            // area, or with an empty one, is passed over without special handling.
            const char *image = layer.child("ImageArea").child_value("Image");
            if (image && *image)
                ++placed;
        }
        return placed;
    }

    static std::shared_ptr<const pugi::xml_document> documentOf(const ProofLayout::CompositeEntry &entry)
    {
        // An entry can hold something other than a document; get_if then gives null, and so does
        // this function.
        const auto *document = std::get_if<std::shared_ptr<const pugi::xml_document>>(&entry.value);
        return document ? *document : nullptr;
    }

    test::QtThreadWarnings m_threadWarnings;
    std::unique_ptr<StudioProject> m_studio;
    std::unique_ptr<ProofLayout> m_layout;
    std::unique_ptr<FolioGenerator> m_generator;
};

TEST_F(FolioGeneratorTest, CanvasNamesCarryTheIndexPaddedToOneDigitMoreThanTheCount)
{
    // The result is the number of digits less one: 9 gives 0, 10 gives 1, 1234 gives 3, and 0
    // gives 0 as well.
    for (const auto &[n, digits] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{10, 1}, std::pair{99, 1},
                                    std::pair{100, 2}, std::pair{1234, 3}})
        EXPECT_EQ(FolioGenerator::getDigitCount(n), digits) << n;

    struct Case
    {
        int prints;
        int index;
        const char *suffix;
    };
    // The suffix is the index, counted from 0 and padded to getDigitCount of the number of prints
    // plus 2. Nine prints give 0 + 2 = 2 places, so index 8 becomes 08; twelve give 1 + 2 = 3
    // places, so index 11 becomes 011. The width depends on the number of prints and not on the
    // index, which keeps the names of one portfolio equally long and in sorting order.
    for (const Case &each : {Case{9, 0, "00"}, Case{9, 8, "08"}, Case{10, 0, "000"}, Case{10, 9, "009"},
                             Case{12, 3, "003"}, Case{12, 11, "011"}}) {
        const std::shared_ptr<ImageGroup> group
            = addGroup(QStringLiteral("N%1-%2").arg(each.prints).arg(each.index), each.prints, QSize(16, 12));
        ProofLayout &layout = portfolio(QStringLiteral("Prints"), QStringLiteral("Single"), {group});
        ASSERT_EQ(layout.getCompositeImageCnt(), each.prints);
        // The padding depends on the number of pages in this layout, so the generator has to be
        // prepared with it before it is asked for names.
        ASSERT_TRUE(generator().prepGenerator(layout, *layout.folioDesign()));
        EXPECT_EQ(generator().generateCanvasName(each.index), QStringLiteral("Prints") + QLatin1String(each.suffix));
        EXPECT_EQ(generator().generateCanvasIden(each.index), layout.getLayoutIden() + QLatin1String(each.suffix));
        // The shared generator has prepared other portfolios in earlier rounds; the size shows
        // that its items are replaced and not added to.
        EXPECT_EQ(generator().getComponentItems().size(), size_t(each.prints));
    }
}

TEST_F(FolioGeneratorTest, APortfolioGetsACoverAndSheetsAndTheLastSheetLosesItsEmptyAreas)
{
    // 13 and 12 images make 25, which at twelve a sheet gives sheets of 12, 12 and 1 behind the
    // cover. The second group does not start a sheet of its own: sheet 2 takes the last image of
    // the first group and eleven of the second.
    const std::shared_ptr<ImageGroup> first = addGroup(QStringLiteral("Ceremony"), 13);
    const std::shared_ptr<ImageGroup> second = addGroup(QStringLiteral("Party"), 12);
    second->addImage(addComposite(QStringLiteral("Collage")), false);
    ProofLayout &layout = portfolio(QStringLiteral("Book"), QStringLiteral("Book12"), {first, second});
    layout.folioDesign()->imageOptions().setImageCaption(true);
    // The composite counts among its group's images but is never placed.
    ASSERT_EQ(layout.getCompositeImageCnt(), 4);

    RecordingTaskbarListener listener;
    ASSERT_TRUE(generator().generatePrints(layout, *layout.folioDesign(), listener))
        << listener.progressTexts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(listener.briefingTexts(),
              QStringList({QStringLiteral("Preparing portfolio - collecting images"), QStringLiteral("Creating portfolio...")}));
    EXPECT_EQ(listener.progressTexts(),
              QStringList({QStringLiteral("Cover"), QStringLiteral("Sheet 1"), QStringLiteral("Sheet 2"),
                           QStringLiteral("Sheet 3")}));
    // The ticks start over for the second pass. Its run from 1 to 4 is one tick for each page, the
    // cover included.
    EXPECT_EQ(listener.ticks(), QList<int>({1, 2, 3, 1, 2, 3, 4}));
    EXPECT_EQ(listener.maximums(), QList<int>({4, 4}));
    for (const bool outcome : listener.outcomes())
        EXPECT_TRUE(outcome);

    const std::vector<ProofLayout::CompositeEntry> &pages = layout.getKeyImageIterator();
    ASSERT_EQ(pages.size(), 4u);
    const QStringList names{"Book00", "Book01", "Book02", "Book03"};
    const int placed[] = {0, 12, 12, 1};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(names[int(i)].toStdString());
        EXPECT_EQ(pages[i].name, names[int(i)]);
        EXPECT_FALSE(pages[i].rotate);
        const std::shared_ptr<const pugi::xml_document> document = documentOf(pages[i]);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(placedImages(*document), placed[i]);
        EXPECT_EQ(layout.getLayoutFile(names[int(i)]),
                  PortfolioWorkFolder::canvasesOf(&project(), layout.getLayoutName()) + QLatin1Char('/')
                      + names[int(i)] + QStringLiteral("/template.xml"));
    }
    // The last sheet keeps its background, its one image layer and that image's caption.
    EXPECT_EQ(documentOf(pages[3])->first_child().select_nodes("Layer").size(), 3u);
    EXPECT_EQ(layout.getComponentImageCnt(), 25);
    EXPECT_EQ(PortfolioWorkFolder::canvasesOf(&project(), layout.getLayoutName()),
              layoutsFolder() + QStringLiteral("/Book/canvases"));
}

TEST_F(FolioGeneratorTest, AnIndividualProductGetsOneCanvasPerImageTurnedWhenTheOrientationsDiffer)
{
    const std::shared_ptr<ImageGroup> wide = addGroup(QStringLiteral("Wide"), 1, QSize(60, 40));
    const std::shared_ptr<ImageGroup> tall = addGroup(QStringLiteral("Tall"), 1, QSize(40, 60));
    const std::shared_ptr<ImageGroup> square = addGroup(QStringLiteral("Even"), 1, QSize(50, 50));
    struct Case
    {
        const char *templateFile;
        bool wideTurned;
        bool tallTurned;
        bool squareTurned;
    };
    // A page is turned when template and image are wide and tall, or the other way round. The tall
    // image on the wide Single template is such a pair; a square image or a square template has no
    // orientation to differ in, so nothing turns.
    for (const Case &each : {Case{"Single", false, true, false}, Case{"Square", false, false, false}}) {
        SCOPED_TRACE(each.templateFile);
        ProofLayout &layout = portfolio(QStringLiteral("Prints"), QString::fromLatin1(each.templateFile), {wide, tall, square});
        RecordingTaskbarListener listener;
        ASSERT_TRUE(generator().generatePrints(layout, *layout.folioDesign(), listener));
        ASSERT_EQ(layout.getKeyImageIterator().size(), 3u);
        const QString wideName = wide->getImageDataList().front()->getName();
        const QString tallName = tall->getImageDataList().front()->getName();
        const QString squareName = square->getImageDataList().front()->getName();
        // Pages of such a product are recorded under the image's name, not under the portfolio's
        // name with an index.
        EXPECT_EQ(layout.getKeyImageIterator()[0].name, wideName);
        EXPECT_EQ(layout.getCompositeRotate(wideName), each.wideTurned);
        EXPECT_EQ(layout.getCompositeRotate(tallName), each.tallTurned);
        EXPECT_EQ(layout.getCompositeRotate(squareName), each.squareTurned);
        const pugi::xml_node tallPage = documentOf(layout.getKeyImageIterator()[1])->first_child();
        // Both cases arrive at 8: Single is as wide as its shorter side once turned, and Square
        // has that width anyway.
        const double tallWidth = each.tallTurned || QLatin1String(each.templateFile) == QLatin1String("Square") ? 8.0 : 10.0;
        EXPECT_EQ(QString::fromUtf8(tallPage.child_value("TemplateWidth")).toDouble(), tallWidth);
        for (const auto &entry : layout.getKeyImageIterator())
            EXPECT_EQ(placedImages(*documentOf(entry)), 1);
    }
}

TEST_F(FolioGeneratorTest, CropModeOneCropsTheImageAndTheOtherModesFitIt)
{
    const std::shared_ptr<ImageGroup> group = addGroup(QStringLiteral("Wide"), 1, QSize(60, 40));
    // Mode 1 leaves the layer as it is and cuts the image to the layer's shape. The other two keep
    // the whole image and change the layer instead: its width stays, its height follows from 60 /
    // 40 = 1.5, and it stays centred vertically.
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ProofLayout &layout = portfolio(QStringLiteral("Crop"), QStringLiteral("Plain12"), {group}, mode);
        ProofDesign &design = *layout.folioDesign();
        std::unique_ptr<DigitalCanvas> canvas = design.createSheetCanvas(
            false, &generator().getDesigner(), &project(), canvasFolder(), QStringLiteral("crop"), QStringLiteral("c"));
        ASSERT_NE(canvas, nullptr);
        Layer &layer = *canvas->getImageLayers().front();
        const QRectF before = layer.getBounds();
        const FolioGenerator::ComponentItem item{group->getImageDataList().front(), group};
        generator().addImageToLayer(design, layer, item);
        const QRectF after = layer.getBounds();
        ImageArea &area = *layer.getFirstImageArea();
        ASSERT_EQ(area.getImageData(), item.image);
        ASSERT_NE(area.getCropSet(), nullptr);
        if (mode == 1) {
            EXPECT_EQ(after, before);
            const CropSet &crop = *area.getCropSet();
            // The crop's width and height are fractions of the image, so they are multiplied by
            // its 60 and 40 pixels before their ratio is compared. For a layer as wide as it is
            // high, a crop over the full height would need a width of 2/3, since 2/3 of 60 is 40.
            EXPECT_NEAR(crop.getWidth() * 60.0 / (crop.getHeight() * 40.0), before.width() / before.height(), 0.02);
        } else {
            EXPECT_NEAR(after.width(), before.width(), 1.0);
            EXPECT_NEAR(after.width() / after.height(), 1.5, 0.02);
            EXPECT_NEAR(after.center().y(), before.center().y(), 1.0);
        }
        canvas->flush();
    }
}

TEST_F(FolioGeneratorTest, StoppingDuringTheSheetsEndsAfterTheCurrentSheet)
{
    const std::shared_ptr<ImageGroup> group = addGroup(QStringLiteral("Many"), 40, QSize(16, 12));
    ProofLayout &layout = portfolio(QStringLiteral("Stop"), QStringLiteral("Plain12"), {group});
    RecordingTaskbarListener listener;
    listener.onProgressText([&listener](const QString &text) {
        if (text == QLatin1String("Sheet 2"))
            listener.stop();
    });
    EXPECT_FALSE(generator().generatePrints(layout, *layout.folioDesign(), listener));
    // A sheet's text is shown before the sheet is recorded, so the stop falls into sheet 2, which
    // leaves no page in the layout. Sheets 3 and 4, which 40 images would need, are not announced
    // at all. The one page left is Stop00, which is sheet 1, as this template has no cover.
    EXPECT_EQ(listener.progressTexts(), QStringList({QStringLiteral("Sheet 1"), QStringLiteral("Sheet 2")}));
    ASSERT_EQ(layout.getKeyImageIterator().size(), 1u);
    EXPECT_EQ(layout.getKeyImageIterator()[0].name, QStringLiteral("Stop00"));
}

TEST_F(FolioGeneratorTest, ThePipelineRunsOnAWorkerWithoutTouchingWidgets)
{
    const std::shared_ptr<ImageGroup> group = addGroup(QStringLiteral("Worker"), 14);
    ProofLayout &layout = portfolio(QStringLiteral("Preview"), QStringLiteral("Book12"), {group});
    RecordingTaskbarListener listener;
    bool previewed = false;
    bool printed = false;
    // This generator is created, used and destroyed on the worker while the test thread waits in
    // join(), so the plain bools can be read afterwards without locking. Qt's warnings about use
    // from the wrong thread are counted by m_threadWarnings and fail the test in TearDown.
    std::thread worker([&] {
        FolioGenerator threaded(*m_studio, nullptr);
        previewed = threaded.generateLayout(layout, *layout.folioDesign(), listener);
        printed = threaded.generatePrints(layout, *layout.folioDesign(), listener);
    });
    worker.join();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(printed);
    // The preview wrote the cover and the sample sheet as the portfolio's thumbnails and left no
    // canvas behind.
    for (const QString &picture : {layout.getCoverCanvasPictPath(), layout.getSheetCanvasPictPath()}) {
        const QImage written(picture);
        EXPECT_EQ(written.size(), QSize(1000, 800)) << picture.toStdString();
    }
    EXPECT_FALSE(layout.folioDesign()->getCoverPicture().isNull());
    EXPECT_FALSE(layout.folioDesign()->getSheetPicture().isNull());
    // 14 images fill one sheet and begin a second, which with the cover makes three pages. The
    // preview ran first on the same layout and has added none.
    EXPECT_EQ(layout.getKeyImageIterator().size(), 3u);
    EXPECT_EQ(
        test::namesIn(PortfolioWorkFolder::canvasesOf(&project(), layout.getLayoutName())),
        QStringList({QStringLiteral("Preview00"), QStringLiteral("Preview01"), QStringLiteral("Preview02")}));
}

TEST_F(FolioGeneratorTest, AnOrderNeedsGeneratedPagesAndAnOrderSavedToFilesAsksForNoLogin)
{
    const std::shared_ptr<test::ScriptedUser> user = test::ScriptedUser::install();
    // A lab that wants its upload login.
    test::TestLabOptions options;
    // This ID makes the test lab require its upload login. The assertion below makes sure of it,
    // since otherwise the absence of a login question would prove nothing.
    options.labId = QStringLiteral("5");
    const std::shared_ptr<OrvelLab> lab = test::makeTestLab(options);
    ASSERT_TRUE(lab->getRequreUploadLogin());
    AppState::setLab(lab, lab->getLabID(), QStringLiteral("Login Lab"));
    const std::shared_ptr<ImageGroup> group = addGroup(QStringLiteral("Order"), 3, QSize(16, 12));
    ProofLayout &layout = portfolio(QStringLiteral("Order"), QStringLiteral("Plain12"), {group});
    layout.setOrderMethod(ProofLayout::ORDER_METHOD_FILES);

    RecordingTaskbarListener listener;
    // No pages exist yet, so the call gives up before it creates an order or shows a briefing.
    EXPECT_FALSE(generator().generateOrders(layout, *layout.folioDesign(), listener));
    EXPECT_EQ(generator().getOrder(), nullptr);
    EXPECT_TRUE(listener.briefingTexts().isEmpty());

    ASSERT_TRUE(generator().generatePrints(layout, *layout.folioDesign(), listener));
    // The return value is left unchecked; the order object and the briefing text show that the
    // call got past the check for pages. The lab wants a login, but an order saved to files must
    // not bring up a message.
    generator().generateOrders(layout, *layout.folioDesign(), listener);
    ASSERT_NE(generator().getOrder(), nullptr);
    EXPECT_TRUE(listener.briefingTexts().contains(QStringLiteral("Preparing order - inspecting images")));
    EXPECT_EQ(user->shownCount(), 0u);

    // A lab that wants no upload login lets the order go on at once.
    const std::shared_ptr<OrvelLab> open = test::makeTestLab();
    AppState::setLab(open, open->getLabID(), QStringLiteral("Test Lab"));
    FolioGenerator openGenerator(*m_studio, nullptr);
    EXPECT_TRUE(openGenerator.logIntoLab(listener, layout));
    EXPECT_EQ(user->shownCount(), 0u);
}

TEST_F(FolioGeneratorTest, AnOriginalThatCannotBeFoundEndsTheTaskBeforeAnySheet)
{
    const std::shared_ptr<ImageGroup> group = addGroup(QStringLiteral("Missing"), 3, QSize(16, 12));
    const std::shared_ptr<ImageData> lost = group->getImageDataList()[1];
    ASSERT_TRUE(QFile::remove(lost->getOriginalFile()));
    ProofLayout &layout = portfolio(QStringLiteral("Lost"), QStringLiteral("Plain12"), {group});
    RecordingTaskbarListener listener;
    // Without a window to ask in, the original stays missing.
    EXPECT_FALSE(generator().generatePrints(layout, *layout.folioDesign(), listener));
    // The one progress text is the name of the lost image; the image before it was found without a
    // text. The briefing for the second pass is missing, which places the failure in the
    // collecting pass, before a page is begun.
    EXPECT_EQ(listener.progressTexts(), QStringList({lost->getName()}));
    EXPECT_EQ(listener.outcomes(), QList<bool>({false}));
    EXPECT_TRUE(layout.getKeyImageIterator().empty());
    EXPECT_EQ(listener.briefingTexts(), QStringList({QStringLiteral("Preparing portfolio - collecting images")}));
}

} // namespace
} // namespace orvella
