/*
 * Feeds FolioTemplate XML and pictures held in memory and checks the span, size and tint it
 * derives, then its naming, equality and order. loadSheetTemplateMetadata() fills span, size and
 * tint together, and a later call replaces what an earlier one left, also when it fails.
 */
#include "proofing/FolioTemplate.h"

#include "support/LabArchiveFixture.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using SheetLayer = test::LabArchiveFixture::Layer;

TEST(FolioTemplateTest, TheSpanCountsImageLayersWithAnAreaAndTheTintComesFromTheLastFullPageLayer)
{
    // The first two values are width and height as shares of the page, followed by the image flag
    // and the tint's red, green and blue.
    const SheetLayer image{0.3, 0.4, true};
    const SheetLayer background{1.0, 1.0, false, 10, 20, 30};
    // The layer without width has no area, so it adds nothing to the span although it is an image
    // layer. A height of 0.999 falls short of a full page and gives no tint. The tint (300, -5,
    // 255) is brought into the range 0 to 255 and becomes (255, 0, 255).
    const struct
    {
        const char *what;
        std::vector<SheetLayer> layers;
        int span;
        std::optional<QColor> tint;
    } cases[] = {
        {"three images and a background", {background, image, image, image}, 3, QColor(10, 20, 30)},
        {"a layer without width", {{0.0, 0.5, true, 1, 2, 3}, {0.0, 1.0, false, 4, 5, 6}}, 0, std::nullopt},
        {"a nearly full-page image", {{1.0, 0.999, true, 7, 8, 9}}, 1, std::nullopt},
        {"a full-page image layer", {image, {1.0, 1.0, true, 40, 50, 60}}, 2, QColor(40, 50, 60)},
        {"the last of two backgrounds",
         {background, {1.0, 1.0, false, 300, -5, 255}},
         0,
         QColor(255, 0, 255)},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.what);
        FolioTemplate folio(ProductType(1, QStringLiteral("Portfolio")),
                            QStringLiteral("77"),
                            QStringLiteral("T1"),
                            QStringLiteral("yes"));
        ASSERT_TRUE(folio.loadSheetTemplateMetadata(
            QStringLiteral("8x10"), test::LabArchiveFixture::templateXml(8.0, 10.0, example.layers)));
        // Checked by ASSERT because the next line dereferences it.
        ASSERT_TRUE(folio.getSpan());
        EXPECT_EQ(folio.getSpan()->span(), example.span);
        ASSERT_TRUE(folio.getSize());
        EXPECT_EQ(*folio.getSize(), ProductSize(QStringLiteral("8x10"), 8.0, 10.0));
        EXPECT_EQ(folio.getTint(), example.tint);
        EXPECT_TRUE(folio.hasCover());
    }
}

TEST(FolioTemplateTest, AValueThatIsNoNumberStaysZeroAndTheReadingGoesOn)
{
    FolioTemplate folio(std::nullopt, QString(), QStringLiteral("T1"), QStringLiteral("no"));
    const QByteArray xml
        = "<DigitalTemplate><TemplateWidth>8</TemplateWidth><TemplateHeight>10</TemplateHeight>"
          "<Layer><Width>wide</Width><Height>1</Height><ImageArea><HoldsImage>true</HoldsImage>"
          "</ImageArea></Layer>"
          "<Layer><Width>0.5</Width><Height>0.5</Height><ImageArea><HoldsImage>true</HoldsImage>"
          "</ImageArea></Layer></DigitalTemplate>";
    ASSERT_TRUE(folio.loadSheetTemplateMetadata(QStringLiteral("8x10"), xml));
    // The width "wide" counts as zero, so the first layer has no area; the second, 0.5 by 0.5, is
    // still read and makes the span 1.
    EXPECT_EQ(folio.getSpan()->span(), 1);
    EXPECT_FALSE(folio.hasCover());
}

TEST(FolioTemplateTest, ADocumentThatDoesNotParseClearsSpanAndSize)
{
    FolioTemplate folio(std::nullopt, QString(), QStringLiteral("T1"), QString());
    // A good load comes first, so that there is a span and a size for the failed one to clear.
    ASSERT_TRUE(folio.loadSheetTemplateMetadata(QStringLiteral("8x10"),
                                                test::LabArchiveFixture::templateXml(8, 10, {})));
    EXPECT_FALSE(folio.loadSheetTemplateMetadata(QStringLiteral("8x10"), "<DigitalTemplate><Layer>"));
    EXPECT_FALSE(folio.hasSheetReader());
    EXPECT_FALSE(folio.getSpan());
    EXPECT_FALSE(folio.getSize());
    EXPECT_FALSE(folio.loadSheetTemplateSnapshot("not a jpeg"));
    EXPECT_TRUE(folio.getSheetPicture().isNull());
    // The cover picture loads on its own, whatever became of the sheet.
    EXPECT_TRUE(folio.loadCoverTemplateSnapshot(test::LabArchiveFixture::thumbJpeg()));
}

TEST(FolioTemplateTest, NamesEqualityAndOrder)
{
    const QByteArray xml = test::LabArchiveFixture::templateXml(8, 10, {{0.5, 0.5, true}});
    FolioTemplate first(ProductType(1, QString()), QString(), QStringLiteral("T1"), QString());
    FolioTemplate second(ProductType(2, QString()), QString(), QStringLiteral("T2"), QString());
    // Until a name is set, the file name stands in for it.
    EXPECT_EQ(first.toString(), QStringLiteral("T1"));
    ASSERT_TRUE(first.loadSheetTemplateMetadata(QStringLiteral("8x10"), xml));
    ASSERT_TRUE(second.loadSheetTemplateMetadata(QStringLiteral("8x10"), xml));
    first.setName(QStringLiteral("Classic"));
    second.setName(QStringLiteral("Classic"));
    EXPECT_EQ(first.toString(), QStringLiteral("Classic"));
    // Product types 1 and 2 and files T1 and T2 differ, but equality looks at name and size.
    EXPECT_TRUE(first.equals(second));
    EXPECT_EQ(first.compareTo(&second), 0);
    // A null counts as smaller than any template.
    EXPECT_EQ(first.compareTo(nullptr), 1);
    second.setName(QStringLiteral("Modern"));
    EXPECT_FALSE(first.equals(second));
    EXPECT_EQ(first.compareTo(&second), -1);
    ASSERT_TRUE(second.loadSheetTemplateMetadata(QStringLiteral("5x7"), xml));
    // The size is compared before the name: "Classic" sorts before "Modern", yet 8x10 now puts the
    // first template after 5x7. The same XML is loaded for both, so the size name makes the
    // difference.
    EXPECT_EQ(first.compareTo(&second), 1);
}

} // namespace
} // namespace orvella
