/*
 * Takes a ProofDesign from a catalogue template to saved files and back again. Loading a template
 * gives the design its product, size and tint and creates working canvas folders named after the
 * design's identifier. The tests then change options, edit the cover through a separate copy, and
 * compare the XML the design writes. Reading is tried in two ways: from text in memory through
 * DesignTextReader, and from a folder filled by saveDesign. The last tests cover refused canvas
 * paths and the clean-up done by dropDesign.
 */
#include "proofing/ProofDesign.h"

#include "base/metadata/MetadataWriter.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageSize.h"

#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/PortfolioFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

// Reads a digital-design element from text into the design, as a portfolio's reader does.
class DesignTextReader : public MetadataReader
{
public:
    explicit DesignTextReader(ProofDesign &design)
        : m_design(design)
    {}
    // Only the digital-design element is passed on, and the design also receives this reader along
    // with the attributes. Any other element that arrives here is ignored.
    void handleNodeTop(const QString &name, const AttributeList &attributes) override
    {
        if (name == QLatin1String("digital-design"))
            m_design.openDesign(name, attributes, this);
    }
    void handleNodeEnd(const QString &, const QString &) override {}

private:
    // Held by reference, so the design must outlive the reader.
    ProofDesign &m_design;
};

class ProofDesignTest : public test::PortfolioFixture
{
protected:
    static QString designText(const ProofDesign &design)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        MetadataWriter writer(&buffer);
        design.saveMetadata(writer);
        // Closing comes before the buffer is read, so a failed write is reported here instead of
        // showing up later as incomplete text.
        EXPECT_TRUE(writer.close().ok());
        return QString::fromUtf8(buffer.data());
    }

    // True means that the text was read, not that the design is complete. A refused canvas path
    // still gives true, and isTemplateLoaded then tells the difference.
    static bool readDesign(ProofDesign &design, const QString &text)
    {
        QBuffer buffer;
        buffer.setData(text.toUtf8());
        buffer.open(QIODevice::ReadOnly);
        DesignTextReader reader(design);
        return reader.loadMetadata(&buffer);
    }

    std::shared_ptr<ProofDesign> loadedDesign(const QString &file)
    {
        std::shared_ptr<ProofDesign> design = newDesign(QStringLiteral("Wedding"));
        // The ASSERT macros need a function that returns void, so a failed load is only recorded
        // here and the design is returned all the same.
        EXPECT_TRUE(design->loadTemplate(folioTemplate(file)));
        return design;
    }
};

TEST_F(ProofDesignTest, ATemplateGivesTheDesignItsProductCanvasesAndLook)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Book12"));
    EXPECT_TRUE(design->isTemplateLoaded());
    ASSERT_NE(design->getProduct(), nullptr);
    // The product's identifier is "8x10" although its size below is named "10x8" and is 10 wide
    // and 8 high. The identifier must not be read as width by height.
    EXPECT_EQ(design->getProduct()->getID(), QStringLiteral("8x10"));
    EXPECT_EQ(design->designProduct().getProductSpan().span(), 12);
    EXPECT_EQ(design->designProduct().getProductSize(), ProductSize(QStringLiteral("10x8"), 10.0, 8.0));
    EXPECT_EQ(design->designProduct().getProductTint(), QColor(230, 225, 210));
    EXPECT_TRUE(design->isPortfolioProduct());
    EXPECT_TRUE(design->hasCover());
    EXPECT_EQ(design->getOriginalWdt(), 950.0);
    EXPECT_EQ(design->getTemplteDPI(), 250);
    // Working folders are called design.<identifier>.sheet and design.<identifier>.cover. The path
    // attribute checked at the end of this test leaves out both the directory and the "design."
    // prefix.
    const QString working = canvasFolder() + QStringLiteral("/design.") + design->getDesignIden();
    EXPECT_EQ(design->getSheetTemplateFolder(), working + QStringLiteral(".sheet"));
    EXPECT_EQ(design->getCoverTemplateFolder(), working + QStringLiteral(".cover"));
    EXPECT_TRUE(QFileInfo(working + QStringLiteral(".sheet/template.xml")).isFile());
    EXPECT_FALSE(design->getSheetPicture().isNull());

    const std::shared_ptr<ProofDesign> plain = loadedDesign(QStringLiteral("Plain12"));
    EXPECT_FALSE(plain->hasCover());
    // A product without a cover gives no cover canvas, and its XML has no cover element at all
    // instead of an empty one.
    EXPECT_EQ(plain->createCoverCanvas(m_designer.get(), &project(), canvasFolder(), "c", "c"), nullptr);
    EXPECT_FALSE(designText(*plain).contains(QStringLiteral("<cover")));
    EXPECT_TRUE(designText(*design).contains(QStringLiteral("<cover path=\"") + design->getDesignIden()
                                             + QStringLiteral(".cover\"/>")));
}

TEST_F(ProofDesignTest, BordersAndCaptionsWriteTheirStylesOnlyWhenSwitchedOn)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Book12"));
    // Both styles are changed first, so a missing element below is due to the switch and not to a
    // style left at its defaults.
    design->getLineStyle().setLineSize(3.0f);
    design->getTextStyle().setFontSize(12.0f);
    struct Case
    {
        bool borders;
        bool captions;
    };
    // The same design runs through all four combinations. Borders go from on to off between the
    // second and third, so switching off has to remove the element again.
    for (const Case &each : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        design->imageOptions().setImageBorders(each.borders);
        design->imageOptions().setImageCaption(each.captions);
        const QString text = designText(*design);
        EXPECT_EQ(text.contains(QStringLiteral("<line-style")), each.borders) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("<text-style")), each.captions) << text.toStdString();
    }
}

TEST_F(ProofDesignTest, AnotherProductTypeClearsTheOptionsAndTheSameTypeKeepsThem)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Book12"));
    // Everything that a change of product type should clear is set to a value other than the
    // default, so that keeping and clearing can be told apart.
    const auto setOptions = [&design] {
        design->imageOptions().setImageBorders(true);
        design->imageOptions().setImageCaption(true);
        design->imageOptions().setGroupCaption(true);
        design->getLineStyle().setLineSize(4.0f);
        design->getTextStyle().setFontSize(20.0f);
        design->setServiceItem(QStringLiteral("Coating"), {QStringLiteral("Coating"), "Gloss", "13", "2"});
    };
    setOptions();
    // Book12 and Plain12 are templates of the same product type, so the options, the line style
    // and the chosen service stay.
    ASSERT_TRUE(design->loadTemplate(folioTemplate(QStringLiteral("Plain12"))));
    EXPECT_TRUE(design->imageOptions().getImageBorders());
    EXPECT_TRUE(design->imageOptions().getImageCaption());
    EXPECT_EQ(design->getLineStyle().getLineSize(), 4.0f);
    EXPECT_EQ(design->getServices().size(), 1u);

    // This template belongs to an individual product, so the change of type empties the options
    // and services and puts both styles back to their unmodified state.
    ASSERT_TRUE(design->loadTemplate(folioTemplate(QStringLiteral("Single"))));
    EXPECT_TRUE(design->isIndividualProduct());
    EXPECT_FALSE(design->imageOptions().getImageBorders());
    EXPECT_FALSE(design->imageOptions().getImageCaption());
    EXPECT_FALSE(design->imageOptions().getGroupCaption());
    EXPECT_TRUE(design->getServices().empty());
    EXPECT_FALSE(design->getLineStyle().isModified());
    EXPECT_FALSE(design->getTextStyle().isModified());
    EXPECT_EQ(design->getTextStyle().getFontName(), QStringLiteral("Arial"));
}

TEST_F(ProofDesignTest, ARotatedSheetCanvasExchangesItsPixelSize)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Single"));
    for (const bool rotate : {false, true}) {
        const QString name = rotate ? QStringLiteral("turned") : QStringLiteral("upright");
        const std::unique_ptr<DigitalCanvas> canvas
            = design->createSheetCanvas(rotate, m_designer.get(), &project(), canvasFolder(), name, name + "-id");
        ASSERT_NE(canvas, nullptr);
        // The upright sheet is 10.0 wide with 1000 pixels, or 100 pixels per unit. Turned, the
        // width becomes 8.0 and so 800 pixels, with 1000 for the height.
        EXPECT_EQ(canvas->getSize(), rotate ? QSize(800, 1000) : QSize(1000, 800));
        EXPECT_EQ(canvas->getCanvasWidth(), rotate ? 8.0 : 10.0);
        EXPECT_EQ(canvas->getCanvasDir(), canvasFolder() + QLatin1Char('/') + name);
        EXPECT_EQ(canvas->getCanvasId(), name + "-id");
        // The front layer has to follow the exchange and cover the whole canvas, starting at its
        // top left corner.
        EXPECT_EQ(canvas->getLayers().front()->getLayerPosition(), QRect(QPoint(0, 0), canvas->getSize()));
        canvas->flush();
    }
}

TEST_F(ProofDesignTest, TheCoverCopyReplacesTheCoverOnlyWhenSaved)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Book12"));
    const QString coverXml = design->getCoverCanvasFolder() + QStringLiteral("/template.xml");
    // The bytes of the untouched cover are the measure for both rounds below.
    const QByteArray original = test::contentsOf(coverXml);
    const auto editCopy = [&] {
        const std::unique_ptr<DigitalCanvas> copy = design->editCopyOfCoverCanvas(m_designer.get(), &project());
        EXPECT_NE(copy, nullptr);
        // EXPECT_NE records a failure but does not stop, so the lambda leaves here before a null
        // copy is used.
        if (!copy)
            return;
        EXPECT_EQ(copy->getCanvasDir(), design->getCopyFolder());
        // The extra layer makes the copy differ from the cover. Without it, the comparisons could
        // not show which of the two files was written.
        copy->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), Qt::red);
        EXPECT_TRUE(m_designer->saveCanvas(*copy).ok());
        copy->flush();
    };

    // In the first round the edited copy is thrown away: its folder disappears and the cover keeps
    // its original bytes.
    editCopy();
    EXPECT_NE(test::contentsOf(design->getCopyFolder() + QStringLiteral("/template.xml")), original);
    EXPECT_TRUE(design->wipeCopyOfCoverCanvas());
    EXPECT_FALSE(QFileInfo::exists(design->getCopyFolder()));
    EXPECT_EQ(test::contentsOf(coverXml), original);

    // The second round needs a new copy, since the first was deleted. Its bytes are read before
    // saving, so the check does not rely on the copy folder still being there afterwards.
    editCopy();
    const QByteArray edited = test::contentsOf(design->getCopyFolder() + QStringLiteral("/template.xml"));
    EXPECT_TRUE(design->saveCopyOfCoverCanvas());
    EXPECT_EQ(test::contentsOf(coverXml), edited);
    EXPECT_NE(edited, original);
}

TEST_F(ProofDesignTest, TheElementReadsBackWithItsTemplateServicesAndStyles)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Book12"));
    design->imageOptions().setImageBorders(true);
    design->imageOptions().setImageCaption(true);
    design->setCropSet(2);
    design->getLineStyle().setLineSize(2.5f);
    // The ampersand and the quotation marks have a meaning in XML, so the name only returns
    // unchanged if it is escaped on writing and decoded on reading.
    design->getTextStyle().setFontName(QStringLiteral("Serif & \"Co\""));
    design->setServiceItem(QStringLiteral("Coating"), {QStringLiteral("Coating"), "Gloss", "13", "2"});

    // A second design of the same catalogue reads it in a portfolio folder that holds the
    // design's canvases under the names of its "path" attributes.
    const QString folder = pathInHome(QStringLiteral("portfolio"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(design->saveDesign(folder));
    EXPECT_EQ(test::namesIn(folder),
              QStringList({design->getDesignIden() + QStringLiteral(".cover"),
                           design->getDesignIden() + QStringLiteral(".sheet"),
                           QStringLiteral("digital-design.xml")}));
    ProofDesign read(QString(), m_catalog.get());
    // This design takes over the identifier of the first one, so their working folders would have
    // the same names. A canvas folder of its own keeps the two apart.
    read.setCanvasPath(pathInHome(QStringLiteral("canvases")));
    ASSERT_TRUE(read.openDesignFolder(folder));
    EXPECT_TRUE(read.isTemplateLoaded());
    EXPECT_EQ(read.getDesignName(), QStringLiteral("Wedding"));
    EXPECT_EQ(read.getDesignIden(), design->getDesignIden());
    EXPECT_TRUE(read.imageOptions().getImageBorders());
    EXPECT_TRUE(read.imageOptions().getImageCaption());
    EXPECT_FALSE(read.imageOptions().getGroupCaption());
    EXPECT_EQ(read.getCropSet(), 2);
    EXPECT_EQ(read.designProduct().getProductIden(), QStringLiteral("8x10"));
    EXPECT_EQ(read.designProduct().getTemplateName(), QStringLiteral("Book"));
    EXPECT_EQ(read.designProduct().getTemplatePath(), QStringLiteral("Book12"));
    EXPECT_EQ(read.designProduct().getProductSize(), design->designProduct().getProductSize());
    EXPECT_EQ(read.designProduct().getProductSpan(), design->designProduct().getProductSpan());
    EXPECT_EQ(read.designProduct().getProductTint(), design->designProduct().getProductTint());
    ASSERT_NE(read.getProduct(), nullptr);
    EXPECT_EQ(read.getLineStyle().getLineSize(), 2.5f);
    EXPECT_EQ(read.getTextStyle().getFontName(), QStringLiteral("Serif & \"Co\""));
    // The chosen service, then the first item of the service left unchosen.
    ASSERT_EQ(read.getServices().size(), 2u);
    EXPECT_EQ(read.getServices()[0].second.id, QStringLiteral("13"));
    EXPECT_EQ(read.getServices()[1].first, QStringLiteral("Box"));
    EXPECT_EQ(read.getServices()[1].second.id, QStringLiteral("21"));
    EXPECT_TRUE(QFileInfo(read.getSheetTemplateFolder() + QStringLiteral("/template.xml")).isFile());
    EXPECT_TRUE(QFileInfo(read.getCoverTemplateFolder() + QStringLiteral("/template.xml")).isFile());
    EXPECT_FALSE(read.getCoverPicture().isNull());
    // Written back, only the service filled in differs.
    design->setServiceItem(QStringLiteral("Box"), read.getServices()[1].second);
    EXPECT_EQ(designText(read).toStdString(), designText(*design).toStdString());
}

TEST_F(ProofDesignTest, ACropSetOutsideItsRangeReadsAsFullFrame)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Plain12"));
    const QString text = designText(*design);
    // 7, -1 and the non-numeric x all become 0, while 3 and 1 are kept.
    for (const auto &[written, read] : {std::pair{"7", 0}, std::pair{"-1", 0}, std::pair{"x", 0},
                                        std::pair{"3", 3}, std::pair{"1", 1}}) {
        // Each value gets a new design, so none can be left over from the round before.
        ProofDesign other(QString(), m_catalog.get());
        other.setCanvasPath(pathInHome(QStringLiteral("canvases")));
        QString changed = text;
        // This relies on the template's design being written with crop set 0. If the text were not
        // found, the values 3 and 1 would read as 0 and the test would fail.
        changed.replace(QStringLiteral("image-cropset=\"0\""),
                        QStringLiteral("image-cropset=\"") + QLatin1String(written) + QLatin1Char('"'));
        ASSERT_TRUE(readDesign(other, changed)) << written;
        EXPECT_EQ(other.getCropSet(), read) << written;
    }
}

TEST_F(ProofDesignTest, ACanvasPathThatIsNoPlainChildNameIsRefused)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Plain12"));
    const QString portfolio = pathInHome(QStringLiteral("layouts/Mine"));
    ASSERT_TRUE(QDir().mkpath(portfolio));
    ASSERT_TRUE(design->saveDesign(portfolio));
    // A canvas folder beside the portfolio's, which a crafted path would reach.
    const QString outside = pathInHome(QStringLiteral("layouts/Other"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(QStringLiteral("layouts/Other/template.xml"), test::contentsOf(design->getSheetCanvasFolder()
                                                                              + QStringLiteral("/template.xml")));
    // "../Other" leads to a folder that does hold a template.xml, so following it would load a
    // canvas. The others are an absolute path, a nested path, the parent folder and no name at
    // all.
    for (const QString &path : {QStringLiteral("../Other"), QStringLiteral("/etc"), QStringLiteral("a/b"),
                                QStringLiteral(".."), QStringLiteral("")}) {
        const test::LogCapture errors(std::cerr);
        QString text = designText(*design);
        // The search text has to match what the design writes. If it did not, the valid path would
        // remain, the sheet would load and the check on isTemplateLoaded would fail.
        text.replace(QStringLiteral("<sheet path=\"") + design->getDesignIden() + QStringLiteral(".sheet\""),
                     QStringLiteral("<sheet path=\"") + path + QLatin1Char('"'));
        ProofDesign read(QString(), m_catalog.get());
        read.setCanvasPath(pathInHome(QStringLiteral("canvases")));
        // The design is read from text and not through openDesignFolder, so the folder holding its
        // canvases has to be set by hand.
        read.setDesignPath(portfolio);
        read.setLayoutPath(portfolio);
        ASSERT_TRUE(readDesign(read, text));
        EXPECT_FALSE(read.isTemplateLoaded()) << path.toStdString();
        // The template folder stays null because no sheet was accepted, and the next check shows
        // that no template was copied into the working folder.
        EXPECT_TRUE(read.getSheetTemplateFolder().isNull()) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(read.getSheetCanvasFolder() + QStringLiteral("/template.xml")));
    }
    // The folder beside the portfolio must hold just its own file after all the attempts, with
    // nothing added or removed.
    EXPECT_EQ(test::namesIn(outside), QStringList({QStringLiteral("template.xml")}));
}

TEST_F(ProofDesignTest, DroppingTheDesignDeletesItsWorkingFoldersOnly)
{
    const std::shared_ptr<ProofDesign> design = loadedDesign(QStringLiteral("Book12"));
    // An open cover copy is made first, so dropDesign has that folder to deal with as well as the
    // sheet and the cover.
    const std::unique_ptr<DigitalCanvas> copy = design->editCopyOfCoverCanvas(m_designer.get(), &project());
    ASSERT_NE(copy, nullptr);
    copy->flush();
    // This file lies in the same folder as the design's canvases but does not belong to the
    // design.
    writeFile(QStringLiteral("Orvella/Projects/Portfolio/templates/keep.txt"), "other");
    EXPECT_TRUE(design->dropDesign());
    EXPECT_TRUE(design->getSheetPicture().isNull());
    // The exact list shows both sides: the design's own folders are gone, and the unrelated file
    // is still there.
    EXPECT_EQ(test::namesIn(canvasFolder()), QStringList({QStringLiteral("keep.txt")}));
}

} // namespace
} // namespace orvella
