/*
 * Follows text layers through their whole life: a text is fitted to its layer, painted on the
 * canvas, rendered to a colour file and a mask, saved in the composite's XML and read back. Pages
 * are 4 by 4 inches shown at 400 by 400 pixels, so a canvas pixel is a hundredth of an inch, while
 * the rendered files have 250 pixels per inch. Written files are also examined with outside
 * programs, which do not share the code under test. Warnings about text that does not fit are
 * queued, so tests that expect one wait for it to reach the scripted user.
 */
#include "canvas/TextLayer.h"

#include "canvas/CaptionLayer.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextImageShadow.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/group/ImageGroup.h"
#include "proofing/TextStyle.h"

#include "support/CanvasFixture.h"
#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingDesignerViews.h"
#include "support/ScriptedUser.h"

#include <QFileInfo>
#include <QPainter>
#include <QThread>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The face every text of these tests is set in, from fonts-liberation2 through fontconfig.
const QString Face = QStringLiteral("Liberation Sans");

class TextLayerTest : public test::CanvasFixture
{
protected:
    // A text layer of the text on the page, fitted to it, at the fractions' top left.
    TextLayer *addText(DigitalCanvas &page, const QString &text, const QPointF &at = QPointF(0.1, 0.1))
    {
        // The 0.3 by 0.1 size is only a starting frame, which updateLayerSize replaces with one
        // that suits the text. Text, font and updateString therefore have to come before it.
        auto layer = std::make_unique<TextLayer>(&page,
                                                 page.getNextLayerSequenceNum(),
                                                 QRectF(at, QSizeF(0.3, 0.1)),
                                                 m_project.get(),
                                                 Qt::white,
                                                 false);
        TextImage &image = layer->getTextImage();
        image.setText(text);
        image.setFontFamily(Face);
        image.updateString();
        image.updateLayerSize();
        // The page owns the layer from here on, and the pointer handed back is valid only while
        // the page keeps it.
        return static_cast<TextLayer *>(page.addLayer(std::move(layer), false, false));
    }

    // The designer's own save of the page as its current composite.
    bool saveComposite(DigitalCanvas &page)
    {
        page.setCanvasModified(true);
        // The page is lent to the designer for this one save. It belongs to the calling test and
        // is destroyed before the fixture's designer, so the pointer is cleared again whether or
        // not the save worked.
        m_designer->setDigitalCanvas(&page);
        const bool saved = m_designer->saveComposite();
        m_designer->setDigitalCanvas(nullptr);
        return saved;
    }

    static QString identifySize(const QString &file)
    {
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file});
        // The ASSERT macros need a function that returns void, so a failed run is noted with
        // EXPECT and the output is returned all the same.
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.trimmed();
    }

    static QImage read(const QString &file)
    {
        const ImageResult<QImage> image = ImageUtils::getImage(file);
        EXPECT_TRUE(image.ok()) << file.toStdString();
        // A file that cannot be read gives a null image, in which darkPixels finds nothing to
        // count. The conversion gives callers one pixel format whatever the file holds.
        return image ? image.value().convertToFormat(QImage::Format_RGB32) : QImage();
    }

    // The rectangle is clipped to the image, so a box that reaches past the edge is allowed.
    // QRect's right and bottom are the last pixels inside, hence the <= in both loops. A grey of
    // 127 counts as dark, 128 does not.
    static int darkPixels(const QImage &image, const QRect &within)
    {
        int dark = 0;
        for (int y = std::max(0, within.top()); y <= std::min(image.height() - 1, within.bottom()); ++y)
            for (int x = std::max(0, within.left()); x <= std::min(image.width() - 1, within.right()); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    }

    // Reads the page's document back into a new canvas of the same pixel size.
    std::unique_ptr<DigitalCanvas> readBack(DigitalCanvas &page)
    {
        // The element passed to fromElement is only a handle into this document, so the document
        // has to stay alive during the call. A failed read is reported here and returns null,
        // which callers must check.
        const std::unique_ptr<pugi::xml_document> document = page.toXML(true, true);
        DigitalCanvas::Result read = DigitalCanvas::fromElement(
            m_designer.get(), m_project.get(), document->child("DigitalTemplate"), false);
        EXPECT_TRUE(read.ok()) << read.errorMessage().toStdString();
        return read ? std::move(read).value() : nullptr;
    }

    test::ScriptedUser &user() { return test::ScriptedUser::current(); }
};

TEST_F(TextLayerTest, ATwoByOneInchLayerRendersItsColourFileAndMaskAt250PixelsPerInch)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    // The text and its inset are twice as wide as high, as the layer is.
    TextLayer *layer = addText(*page, QStringLiteral("Love"));
    // Half of 4 inches is 2 inches and a quarter is 1 inch, so at 250 pixels per inch the files
    // checked below measure 500 by 250 pixels.
    layer->setLayerPercentageLocation(QRectF(0.1, 0.1, 0.5, 0.25));

    const IoResult<bool> fitted = layer->generateTextImageMasks();
    ASSERT_TRUE(fitted.ok()) << fitted.errorMessage().toStdString();
    // Two results are told apart: ok() says that the rendering and writing worked, and the value
    // says whether the text stayed clear of the edges of its file.
    EXPECT_TRUE(fitted.value());
    const QString colour = layer->getTextImage().getTextImageFile();
    const QString mask = layer->getTextImage().getTextMaskFile();
    EXPECT_EQ(mask, colour + QStringLiteral("_mask"));
    EXPECT_TRUE(QFileInfo(colour).fileName().startsWith(QStringLiteral("HR_")));
    EXPECT_EQ(QFileInfo(colour).absolutePath(), page->getCanvasDir());
    EXPECT_EQ(identifySize(colour), QStringLiteral("500 250"));
    EXPECT_EQ(identifySize(mask), QStringLiteral("500 250"));
    const QImage grey = read(mask);
    EXPECT_TRUE(TextImage::checkMaskBounds(grey));
    EXPECT_GT(darkPixels(grey, grey.rect()), 500) << "the glyphs are black in the mask";
    EXPECT_TRUE(user().shownTitled(QStringLiteral("Error Saving Text Layer")).empty());

    const std::unique_ptr<pugi::xml_document> document = page->toXML(true, true);
    const pugi::xml_node element
        = document->child("DigitalTemplate").find_child([](const pugi::xml_node &node) {
              // child_value returns an empty string, not null, for a node without a LayerType, so
              // the string_view can be built for whichever child is visited.
              return std::string_view(node.child_value("LayerType")) == "type-text";
          });
    ASSERT_TRUE(element);
    EXPECT_EQ(QString::fromUtf8(element.child_value("TextMaskFile")), colour)
        << "the element names the colour file; the mask is derived";
}

TEST_F(TextLayerTest, TextTouchingItsFileWarnsQueuedWritesBothFilesAndFails)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    // A layer of half the text's aspect: the text fills the width and its inset pushes it over.
    TextLayer *layer = addText(*page, QStringLiteral("Wedding"));
    layer->setLayerPercentageLocation(QRectF(0.1, 0.1, 0.5, 0.25));

    const IoResult<bool> fitted = layer->generateTextImageMasks();
    ASSERT_TRUE(fitted.ok()) << fitted.errorMessage().toStdString();
    // Text that touches the edge is not an I/O error: the result is still ok, its value is false,
    // and both files are written.
    EXPECT_FALSE(fitted.value());
    EXPECT_TRUE(QFileInfo::exists(layer->getTextImage().getTextImageFile()));
    EXPECT_TRUE(QFileInfo::exists(layer->getTextImage().getTextMaskFile()));
    // The warning is delivered after the call has returned, so it has to be waited for. Exactly
    // one is expected, and the [0] below relies on that.
    ASSERT_TRUE(test::waitUntil(
        [&] { return user().shownTitled(QStringLiteral("Error Saving Text Layer")).size() == 1; }));
    const UserDialogs::Message shown
        = user().shownTitled(QStringLiteral("Error Saving Text Layer"))[0].message;
    EXPECT_EQ(shown.messageKind, UserDialogs::WARNING_MESSAGE);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("The font that caused the problem was Liberation Sans.")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("<blockquote>Wedding <p></blockquote>")));

    // The designer's save still writes the composite, and reports the failure.
    EXPECT_FALSE(saveComposite(*page));
    EXPECT_TRUE(QFileInfo::exists(page->getCanvasXmlFile()));
}

TEST_F(TextLayerTest, FortyCharactersInAOnePixelLayerStillEndWithBothFiles)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QString(40, QLatin1Char('W')));
    // Forty wide letters cannot fit into one pixel, so this is the extreme case for the fitting:
    // it has to come to an end and still write both files. Whether the text touched the edge is
    // left open, and only ok() is checked.
    layer->setLayerLocation(QRect(40, 40, 1, 1));
    const IoResult<bool> fitted = layer->generateTextImageMasks();
    ASSERT_TRUE(fitted.ok()) << fitted.errorMessage().toStdString();
    // A canvas pixel is a hundredth of an inch: a file of about 2.5 pixels a side.
    const QString size = identifySize(layer->getTextImage().getTextImageFile());
    // 2.5 may be rounded either way, so both sizes are accepted, but the mask must have the same
    // size as the colour file.
    EXPECT_TRUE(size == QStringLiteral("2 2") || size == QStringLiteral("3 3")) << size.toStdString();
    EXPECT_EQ(identifySize(layer->getTextImage().getTextMaskFile()), size);
}

TEST_F(TextLayerTest, TheEmptyTextIsStoredAsOneSpaceAlsoInACopy)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QString());
    EXPECT_EQ(layer->getTextImage().getText(), QStringLiteral(" "));
    const std::unique_ptr<Layer> copy = layer->cloneLayer();
    auto *text = dynamic_cast<TextLayer *>(copy.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextImage().getText(), QStringLiteral(" "));
    // The page holds its background and this text layer, which makes 2. The copy takes that count
    // as its sequence number although it has not been added to the page.
    EXPECT_EQ(text->getSequence(), 2) << "the number of layers the canvas holds";
}

TEST_F(TextLayerTest, ATextLayerComesBackFromItsElementWithItsTextFontAndSize)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QStringLiteral("Anna\nand Ben"));
    layer->getTextImage().setStyle(TextImage::BOLD);
    layer->getTextImage().setColor(QColor(200, 10, 20));
    layer->getTextImage().setTextAlignment(TextImage::ALIGN_CENTER);
    // updateString is called after the style, colour and alignment are changed, as addText does
    // after setting the text and the font.
    layer->getTextImage().updateString();
    layer->setLayerRotation(120.0f);
    layer->setShadow(std::make_unique<TextImageShadow>(layer));
    // The font size is compared as a share of the layer's height, so the check does not depend on
    // the pixel size at which the document is read back.
    const float sizeByHeight = layer->getTextImage().getFontSize() / layer->getLayerPosition().height();

    const std::unique_ptr<pugi::xml_document> document = page->toXML(true, true);
    const pugi::xml_node element
        = document->child("DigitalTemplate").find_child([](const pugi::xml_node &node) {
              return std::string_view(node.child_value("LayerType")) == "type-text";
          });
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.name(), "Layer");
    for (const char *absent : {"ColorA", "OpacityMaskFile", "ImageArea"})
        EXPECT_FALSE(element.child(absent)) << absent;
    EXPECT_STREQ(element.child("Text").attribute("Font").value(), "Liberation Sans");
    // The style is stored as a number, 1 for the BOLD set above, and the rotation as a decimal
    // with one place.
    EXPECT_STREQ(element.child("Text").attribute("Style").value(), "1");
    EXPECT_STREQ(element.child_value("LayerRotation"), "120.0");

    const std::unique_ptr<DigitalCanvas> back = readBack(*page);
    ASSERT_TRUE(back);
    // The text was added last, so it is the last layer here, above the background.
    auto *read = dynamic_cast<TextLayer *>(back->getLayers().back().get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getTextImage().getText(), QStringLiteral("Anna\nand Ben"));
    EXPECT_EQ(read->getTextImage().getFontFamily(), Face);
    EXPECT_EQ(read->getTextImage().getStyle(), TextImage::BOLD);
    EXPECT_EQ(read->getTextImage().getColor(), QColor(200, 10, 20));
    EXPECT_EQ(read->getTextImage().getTextAlignment(), TextImage::ALIGN_CENTER);
    EXPECT_EQ(read->getLayerRotation(), 120.0f);
    EXPECT_NEAR(read->getTextImage().getFontSize() / read->getLayerPosition().height(), sizeByHeight, 0.01);
    // The type matters as well as the presence: a shadow of another class would make this cast
    // return null.
    EXPECT_NE(dynamic_cast<TextImageShadow *>(read->getShadow()), nullptr);
    EXPECT_TRUE(read->getImageAreas().empty());
}

TEST_F(TextLayerTest, AWrittenElementReadsItsDefaultsAndRefusesAMissingText)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    struct Case
    {
        const char *name;
        const char *children;
        bool reads;
    };
    // The first case carries a ColorA of 0, yet the layer must come out opaque, with its alpha
    // taken from Opacity. The second holds attributes that cannot be parsed, which must act as if
    // they were absent. The third has no Text element at all.
    const Case cases[] = {
        {"no rotation, a ColorA",
         "<ColorA>0</ColorA><Text Font=\"Liberation Sans\" Size=\"0.5\">Hi</Text>",
         true},
        {"unreadable attributes keep the defaults",
         "<Text Style=\"x\" Alignment=\"\" ColorR=\"red\">Hi</Text>",
         true},
        {"no Text", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = std::string("<DigitalTemplate><ID>1</ID><TemplateWidth>4.0</TemplateWidth>"
                                            "<TemplateHeight>4.0</TemplateHeight><Version>1.5</Version>"
                                            "<Layer><LayerType>type-text</LayerType><X>0.1</X><Y>0.1</Y>"
                                            "<Width>0.2</Width><Height>0.1</Height><ColorR>1</ColorR>"
                                            "<ColorG>2</ColorG><ColorB>3</ColorB><Opacity>1.0</Opacity>"
                                            "<Sequence>0</Sequence>")
                                + c.children + "</Layer></DigitalTemplate>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.c_str()));
        DigitalCanvas::Result read = DigitalCanvas::fromElement(
            m_designer.get(), m_project.get(), document.child("DigitalTemplate"), false);
        // A text layer without its Text makes the read of the whole canvas fail. The layer is not
        // skipped, and no partly filled canvas is returned.
        ASSERT_EQ(read.ok(), c.reads) << read.errorMessage().toStdString();
        if (!read)
            continue;
        auto *layer = dynamic_cast<TextLayer *>(read.value()->getLayers().front().get());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerRotation(), 0.0f);
        // An opacity of 1.0 becomes an alpha of 255. This colour is the layer's own: the text's
        // colour is read from the Text element and stays black below, since neither readable case
        // gives it a usable value.
        EXPECT_EQ(layer->getColor(), QColor(1, 2, 3, 255));
        EXPECT_EQ(layer->getTextImage().getText(), QStringLiteral("Hi"));
        EXPECT_EQ(layer->getTextImage().getStyle(), TextImage::PLAIN);
        EXPECT_EQ(layer->getTextImage().getTextAlignment(), TextImage::ALIGN_LEFT);
        EXPECT_EQ(layer->getTextImage().getColor(), QColor(Qt::black));
    }
}

TEST_F(TextLayerTest, TheCanvasPaintsTextInsideItsLayerAtItsPixelSize)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QStringLiteral("Wedding Day"));
    const QRect box = layer->getLayerPosition();
    ASSERT_GT(box.width(), box.height()) << "the layer is fitted to one line of text";
    const QImage shown = page->generateImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(darkPixels(shown, box), 50);
    // The dark pixels of the whole image are as many as those inside the layer's box, so none lie
    // outside it.
    EXPECT_EQ(darkPixels(shown, shown.rect()), darkPixels(shown, box))
        << "nothing is painted outside the layer";

    page->setSize(QSize(800, 800));
    const QImage twice = page->generateImage();
    // Doubling both sides of the canvas gives the glyphs about four times the area, and asking for
    // more than three leaves room for smoothing at the edges. The layer's position is fetched
    // again because its pixel box has grown, while box still holds the old one.
    EXPECT_GT(darkPixels(twice, layer->getLayerPosition()), 3 * darkPixels(shown, box))
        << "the text grows with the canvas";
}

TEST_F(TextLayerTest, ATextLayerTurnsToAnyAngleAndOpensItsEditorOnlyThroughViews)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QStringLiteral("Turned"));
    layer->setLayerRotation(135.0f);
    EXPECT_EQ(layer->getLayerRotation(), 135.0f);
    // The turn is added to the present angle, 135 + 90 = 225, and is not rounded to a quarter
    // turn.
    layer->rotateLayer(90.0f);
    EXPECT_EQ(layer->getLayerRotation(), 225.0f);

    // With no views attached this call must do nothing. Only the second call is recorded, which is
    // why the list below has a single entry. The views are local, so they are detached before they
    // go out of scope.
    layer->showTextEditor();
    test::RecordingDesignerViews views;
    m_designer->setContainer(&views);
    layer->showTextEditor();
    m_designer->setContainer(nullptr);
    EXPECT_EQ(views.messages(), QStringList{QStringLiteral("text editor")});
}

TEST_F(TextLayerTest, CaptionsShowTheImageNameAfterTheGroupNameWhenAsked)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const std::shared_ptr<ImageData> photo = image(QStringLiteral("IMG_1"), QSize(600, 400), Qt::blue);
    ImageGroup group(QStringLiteral("Ceremony"), m_project.get());
    const TextStyle style(Face, 0, 12.0f, Qt::darkBlue, Qt::white);
    struct Case
    {
        const char *name;
        int type;
        bool withImage;
        bool withGroup;
        QString expected;
    };
    const QString name = photo->getName();
    // The group's name stands on its own line above the image's name, and without a group no empty
    // line is left in its place. An unknown type such as 7, or a missing image, leads to the empty
    // text, which is stored as one space.
    const Case cases[] = {
        {"name", CaptionLayer::CAPTION_NAME, true, true, name},
        {"group and name", CaptionLayer::CAPTION_NAME_GROUP, true, true, QStringLiteral("Ceremony\n") + name},
        {"no group passed", CaptionLayer::CAPTION_NAME_GROUP, true, false, name},
        {"another type", 7, true, true, QStringLiteral(" ")},
        {"no record", CaptionLayer::CAPTION_NAME_GROUP, false, true, QStringLiteral(" ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layer *owner = page->addLayer(QRectF(0.2, 0.2, 0.4, 0.3), Qt::gray);
        if (c.withImage)
            owner->getFirstImageArea()->setImageData(photo);
        // The caption belongs to its owner layer, so this pointer must not be used after
        // removeCaption below.
        CaptionLayer *caption = owner->addCaption(style, c.type);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getTextImage().getFontFamily(), Face);
        const QRect before = caption->getLayerPosition();
        owner->setCaptionData(c.withImage ? photo : nullptr, c.withGroup ? &group : nullptr);
        EXPECT_EQ(caption->getTextImage().getText(), c.expected);
        const QRect placed = caption->getLayerPosition();
        if (!c.withImage) {
            EXPECT_EQ(placed.size(), before.size()) << "an empty caption keeps its size";
        }
        // QRect's bottom is the last row inside the layer, so adding 1 gives the first row beneath
        // it, and 5 more is the gap. The owner starts at row 80 and is 120 high, so its bottom is
        // 199 and the caption starts at 205.
        EXPECT_EQ(placed.y(), owner->getLayerPosition().bottom() + 1 + 5);
        // The centre of a QRect is a whole pixel, so an odd and an even width can differ by one.
        EXPECT_NEAR(placed.center().x(), owner->getLayerPosition().center().x(), 1);
        owner->removeCaption();
        EXPECT_EQ(owner->getCaption(), nullptr);
        page->removeLayer(owner);
    }
    // Each round removes its caption and its owner, so a caption left behind in the page's list
    // would show up in this count.
    EXPECT_EQ(page->getLayers().size(), 1u) << "only the background stays";
}

TEST_F(TextLayerTest, ASavedCaptionComesBackAsATextLayerWithItsText)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const std::shared_ptr<ImageData> photo = image(QStringLiteral("IMG_2"), QSize(600, 400), Qt::blue);
    Layer *owner = page->addLayer(QRectF(0.2, 0.2, 0.4, 0.3), Qt::gray);
    owner->getFirstImageArea()->setImageData(photo);
    // setCaptionData is not called here: the caption takes its text from the photo already placed
    // in the owner's first image area, so the photo has to be set first.
    CaptionLayer *caption = owner->addCaption(TextStyle(Face, 1, 14.0f, Qt::black, Qt::white), 0);
    EXPECT_EQ(caption->getLayerName(), QStringLiteral("Caption Layer"));
    const std::unique_ptr<DigitalCanvas> back = readBack(*page);
    ASSERT_TRUE(back);
    // The last layer is the caption, so it was written after its owner. It comes back as an
    // ordinary text layer, which keeps the text but no longer carries the caption's layer name.
    const Layer *read = back->getLayers().back().get();
    EXPECT_EQ(read->getLayerName(), QStringLiteral("Text Layer"));
    EXPECT_EQ(dynamic_cast<const TextLayer *>(read)->getTextImage().getText(), photo->getName());
}

TEST_F(TextLayerTest, TheDesignersSaveWritesEveryTextLayersFiles)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *first = addText(*page, QStringLiteral("One"));
    TextLayer *second = addText(*page, QStringLiteral("Two"), QPointF(0.1, 0.5));
    // The test never asks for the masks itself, so the save has to produce them. It returns true
    // only when the texts fit, as the test with the touching text shows.
    ASSERT_TRUE(saveComposite(*page));
    for (TextLayer *layer : {first, second}) {
        EXPECT_TRUE(QFileInfo::exists(layer->getTextImage().getTextImageFile()));
        EXPECT_TRUE(QFileInfo::exists(layer->getTextImage().getTextMaskFile()));
    }
}

TEST_F(TextLayerTest, ALayerMadeTwiceAsHighDoublesItsFontAtTheNextPaint)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QStringLiteral("Grow"));
    const float before = layer->getTextImage().getFontSize();
    const QRect box = layer->getLayerPosition();
    // Only the frame changes here. The font size is checked after paintLayer, which is where the
    // text is fitted to its new frame.
    layer->setLayerLocation(QRect(box.x(), box.y(), 2 * box.width(), 2 * box.height()));
    // The image is left unfilled because its pixels are never read. It is declared before the
    // painter so that the painter is destroyed first, as Qt requires.
    QImage shown(page->getSize(), QImage::Format_RGB32);
    QPainter g(&shown);
    layer->paintLayer(g);
    EXPECT_NEAR(layer->getTextImage().getFontSize(), 2 * before, 0.05 * before);
    EXPECT_NEAR(layer->getLayerPosition().height(), 2 * box.height(), 2);
}

TEST_F(TextLayerTest, ATextShadowFollowsTheTextOutlineAndTakesTheInsetIntoItsLabFiles)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QStringLiteral("Shade"));
    // The layer owns the shadow, and the shadow is built with a pointer back to the same layer,
    // from which it takes its outline and position.
    layer->setShadow(std::make_unique<TextImageShadow>(layer));
    auto *shadow = static_cast<TextImageShadow *>(layer->getShadow());
    const QRectF outline = layer->getTextShape().boundingRect();
    EXPECT_EQ(shadow->getArea(), outline);
    EXPECT_EQ(shadow->getShadowOffsetX(), 5);
    EXPECT_EQ(shadow->getShadowRadius(), 18);
    EXPECT_DOUBLE_EQ(shadow->getShadowBlurRadiusPercentage(), 18.0 / outline.width())
        << "measured on the text's outline, not on the layer";
    const QRect box = layer->getLayerPosition();
    // The shadow is moved by its offset of 5 and needs a margin of twice the radius, 2 x 18 = 36,
    // on each side. The corner therefore moves by 5 - 36, and width and height grow by 72.
    EXPECT_EQ(shadow->getShadowLocation(),
              QRectF(box.x() + 5 - 36, box.y() + 5 - 36, box.width() + 72, box.height() + 72));
    const QImage screen = shadow->generateShadow();
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(qAlpha(screen.pixel(screen.width() / 2, screen.height() / 2)), 0);

    const QRectF fractions = layer->getLayerPercentagePosition();
    const int b = shadow->getHighResBlurRadius();
    const TextImage &text = layer->getTextImage();
    // The page's 4 inches are 1000 pixels at 250 per inch. The blur margin is 2b on each side, and
    // the inset, a fraction of the page, is also counted on both sides. The order of rounding
    // matters: the layer with its blur is cut to a whole number first, then the inset is added and
    // the sum rounded up.
    EXPECT_EQ(shadow->getHighResSize(),
              QSize(static_cast<int>(std::ceil(static_cast<int>(fractions.width() * 1000 + 4 * b)
                                               + 2 * text.getXOffset() * 1000)),
                    static_cast<int>(std::ceil(static_cast<int>(fractions.height() * 1000 + 4 * b)
                                               + 2 * text.getYOffset() * 1000))));
    ASSERT_TRUE(shadow->saveShadow().ok());
    EXPECT_TRUE(QFileInfo::exists(shadow->getHighResShadowFile()));
    EXPECT_TRUE(QFileInfo::exists(shadow->getHighResShadowMaskFile()));
    const QStringList written = identifySize(shadow->getHighResShadowMaskFile()).split(QLatin1Char(' '));
    ASSERT_EQ(written.size(), 2);
    // The mask is stored at 30 % of the full size, so a width of 1000 would be written as 300. One
    // pixel either way allows for rounding.
    EXPECT_NEAR(written[0].toInt(), 0.3 * shadow->getHighResSize().width(), 1) << "blurred at 30 %";

    const std::unique_ptr<Layer> copy = layer->cloneLayer();
    EXPECT_NE(dynamic_cast<TextImageShadow *>(copy->getShadow()), nullptr);
}

TEST_F(TextLayerTest, AWorkerBuildsRendersAndSavesTextOffTheGuiThreadAndWarnsThroughIt)
{
    const test::QtThreadWarnings warnings;
    // Both flags are written by the worker and read by the test's thread, hence atomic. The worker
    // is declared after them and after the warnings, so it is destroyed before the things its
    // lambda refers to. fitted starts as true, so the final check can only pass if the worker
    // really got a result.
    std::atomic<bool> done = false;
    std::atomic<bool> fitted = true;
    test::Worker worker([&] {
        std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
        TextLayer *layer = addText(*page, QStringLiteral("Wedding"));
        layer->setLayerPercentageLocation(QRectF(0.1, 0.1, 0.5, 0.25));
        page->generateImage();
        // The frame is set a second time because painting in generateImage can refit the layer to
        // its text, and the masks need the narrow frame that makes the text touch the edge.
        layer->setLayerPercentageLocation(QRectF(0.1, 0.1, 0.5, 0.25));
        const IoResult<bool> written = m_designer->generateTextLayerMasks(*page);
        // A failed write is recorded as fitted, so it makes the EXPECT_FALSE below fail too and
        // cannot pass for text that is too large.
        fitted = !written || written.value();
        page->flush();
        done = true;
    });
    // The worker can be done before its queued warning arrives, so both conditions are waited for.
    ASSERT_TRUE(test::waitUntil([&] {
        return done.load() && user().shownTitled(QStringLiteral("Error Saving Text Layer")).size() == 1;
    }));
    EXPECT_FALSE(fitted.load());
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(TextLayerTest, TheSavedDocumentNamesTheTextFilesWhereTheLabReaderLooks)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *text = addText(*page, QStringLiteral("Love"));
    ASSERT_TRUE(saveComposite(*page));
    // Querying the file on disk tests what was really written, not the canvas in memory. The
    // string() in each expression gives bare text, and an empty one when the path matches nothing,
    // so a missing element fails the comparison.
    const auto xpath = [&](const char *expression) {
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("xmllint"),
            {QStringLiteral("--xpath"), QString::fromLatin1(expression), page->getCanvasXmlFile()});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.trimmed();
    };
    EXPECT_EQ(xpath("string(/DigitalTemplate/Layer[LayerType='type-text']/TextMaskFile)"),
              text->getTextImage().getTextImageFile());
    EXPECT_EQ(xpath("string(/DigitalTemplate/Layer[LayerType='type-text']/Text/@Font)"), Face);
    EXPECT_TRUE(QFileInfo::exists(xpath("string(/DigitalTemplate/Layer[LayerType='type-text']/TextMaskFile)")
                                  + QStringLiteral("_mask")));
}

TEST_F(TextLayerTest, AlignmentMovesOnlySeveralLinesAndRightAlignedLinesLoseTheInset)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const auto shape = [&](const QString &text, int alignment) {
        TextLayer *layer = addText(*page, text);
        layer->getTextImage().setTextAlignment(alignment);
        layer->getTextImage().updateString();
        layer->setLayerLocation(QRect(20, 20, 300, 120));
        const TextImage &image = layer->getTextImage();
        // The inset is stored as a fraction of the page's width. A fraction of 0.01 would give 4
        // pixels on this page of 400.
        const int inset = static_cast<int>(page->getWidth() * image.getXOffset());
        return std::make_pair(layer->getTextShape().boundingRect(), inset);
    };
    const auto [left, leftInset] = shape(QStringLiteral("Hello"), TextImage::ALIGN_LEFT);
    const auto [right, rightInset] = shape(QStringLiteral("Hello"), TextImage::ALIGN_RIGHT);
    EXPECT_GT(leftInset, 0);
    EXPECT_EQ(leftInset, rightInset);
    // The layer is 300 pixels wide, far more than the word needs to show a shift, yet both
    // outlines must be identical.
    EXPECT_EQ(right, left) << "one line lies at the inset whatever its alignment, as it is painted";

    const auto [lines, linesInset] = shape(QStringLiteral("Hi\nHello there"), TextImage::ALIGN_RIGHT);
    // The outline is measured from the layer's own left edge, so the layer's position at x = 20
    // plays no part and the right edge is at 300.
    EXPECT_NEAR(lines.right(), 300 - linesInset, 1.0)
        << "several right-aligned lines end the inset before the edge";
}

TEST_F(TextLayerTest, AnOutlineOfHalfAUnitOrLessIsNotDrawnButWidensTheText)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    TextLayer *layer = addText(*page, QStringLiteral("Outline"));
    layer->setBorderColor(Qt::red);
    const double plain = layer->getTextImage().getTextBounds().width();
    // Layer and text are white and black, so the outline is the only red on the page. The loose
    // thresholds also count pixels that smoothing has blended a little.
    const auto redPixels = [&] {
        const QImage shown = page->generateImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return red;
    };
    layer->setBorderSize(0.5f);
    // The text's width grows by the full border size even though nothing is drawn. The limit
    // includes 0.5 itself, as the count of zero below shows.
    EXPECT_DOUBLE_EQ(layer->getTextImage().getTextBounds().width(), plain + 0.5);
    EXPECT_EQ(redPixels(), 0);
    layer->setBorderSize(3.0f);
    EXPECT_GT(redPixels(), 20);
}

TEST_F(TextLayerTest, AnOldDocumentsOutlineShareBecomesPixelsOfTheText)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const std::string xml
        = "<DigitalTemplate><ID>1</ID><TemplateWidth>4.0</TemplateWidth>"
          "<TemplateHeight>4.0</TemplateHeight><Version>1.5</Version>"
          "<Layer><LayerType>type-text</LayerType><X>0.1</X><Y>0.1</Y>"
          "<Width>0.2</Width><Height>0.1</Height><ColorR>1</ColorR><ColorG>2</ColorG>"
          "<ColorB>3</ColorB><Opacity>1.0</Opacity><Sequence>0</Sequence>"
          "<Text Font=\"Liberation Sans\">Old</Text>"
          "<Border ColorR=\"0\" ColorG=\"0\" ColorB=\"255\">0.02</Border></Layer></DigitalTemplate>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    DigitalCanvas::Result read = DigitalCanvas::fromElement(
        m_designer.get(), m_project.get(), document.child("DigitalTemplate"), false);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    const auto *layer = dynamic_cast<TextLayer *>(read.value()->getLayers().front().get());
    ASSERT_NE(layer, nullptr);
    // The document stores 0.02 as the outline's share. Read as plain pixels it would stay at 0.02,
    // so a size above 0.1 shows that it was converted.
    EXPECT_GT(layer->getBorderSize(), 0.1f);
    EXPECT_EQ(layer->getBorderColor(), QColor(Qt::blue));
}

} // namespace
} // namespace orvella
