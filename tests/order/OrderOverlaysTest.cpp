/*
 * Checks how an overlay takes its defaults, reacts to changed choices and turns into an
 * order-product element, and how OrderData reports what its builder was given. Overlays are built
 * with a flag for the detailed set, given defaults, changed through setValue and read back with
 * getValue or as XML text. One case goes the other way: elements are parsed, handed to
 * ImageOrderProducts and written out again under the same image, crop and size. The OrderData case
 * runs in a temporary home that holds its project folder.
 */
#include "order/OrderOverlays.h"

#include "lab/Service.h"
#include "order/ImageOrderProducts.h"
#include "order/OrderData.h"

#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>

namespace orvella {
namespace {

// Gives the overlay as one line of XML, so a test can compare the whole element, the order of its
// children included. Raw format drops indentation and line breaks.
std::string written(const OrderOverlays &overlay)
{
    pugi::xml_document document;
    overlay.toXml(document);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

TEST(OrderOverlaysTest, AStudioLogoWritesItsTypeAndSevenEmptyValues)
{
    OrderOverlays overlay(false);
    overlay.applyDefaults();
    // A Studio logo writes its choices as empty elements, so this text must not turn up in the
    // output although the overlay was given it.
    overlay.setValue(QStringLiteral("text-line-1"), QStringLiteral("kept in memory"));
    EXPECT_EQ(written(overlay),
              "<order-product><product-type>image-overlay</product-type><type>Studio</type>"
              "<color></color><position></position><style></style><text-line-1></text-line-1>"
              "<text-line-2></text-line-2><application></application><shadow></shadow>"
              "</order-product>");
}

TEST(OrderOverlaysTest, APersonalizedLogoWritesItsChoicesAndOnlyTheDetailedSetItsShadow)
{
    for (const bool detailed : {false, true}) {
        OrderOverlays overlay(detailed);
        overlay.applyDefaults();
        // The type changes after the defaults are in, so White, Lower Right and Digital below are
        // defaults that the Studio type would have written as empty elements.
        overlay.setValue(QStringLiteral("type"), QStringLiteral("Personalized"));
        overlay.setValue(QStringLiteral("text-line-1"), QStringLiteral("A & B"));
        // Two values depend on the set: the style defaults to Brush in the detailed set and to
        // Italic/Tilted in the standard one, and the shadow is None or an empty element.
        const std::string expected
            = std::string("<order-product><product-type>image-overlay</product-type><type>Personalized</type>"
                          "<color>White</color><position>Lower Right</position><style>")
              + (detailed ? "Brush" : "Italic/Tilted")
              + "</style><text-line-1>A &amp; B</text-line-1><text-line-2></text-line-2>"
                "<application>Digital</application><shadow>"
              + (detailed ? "None" : "") + "</shadow></order-product>";
        EXPECT_EQ(written(overlay), expected) << detailed;
    }
}

TEST(OrderOverlaysTest, TheDetailedSetIsThePartnerLabsAndItsApplicationDecidesTheOtherChoices)
{
    EXPECT_TRUE(OrderOverlays::isDetailedLab(QStringLiteral("6")));
    // An id that merely ends in 6 must not match.
    EXPECT_FALSE(OrderOverlays::isDetailedLab(QStringLiteral("16")));
    OrderOverlays standard(false);
    standard.applyDefaults();
    EXPECT_EQ(standard.getValue(QStringLiteral("shadow")), QStringLiteral("None"));
    EXPECT_TRUE(standard.shadowChoices().isEmpty());

    OrderOverlays detailed(true);
    detailed.applyDefaults();
    EXPECT_EQ(detailed.styleChoices(), (QStringList{"Brush", "Cascade", "Swiss", "Tiffany"}));
    // A value other than the default, so that the None read at the end shows a reset and not a
    // leftover.
    detailed.setValue(QStringLiteral("shadow"), QStringLiteral("Shadow"));
    // Gold Foil turns colour and shadow into null values, while the position stays.
    detailed.setValue(QStringLiteral("application"), QStringLiteral("Gold Foil"));
    EXPECT_EQ(detailed.getValue(QStringLiteral("position")), QStringLiteral("Lower Right"));
    EXPECT_TRUE(detailed.getValue(QStringLiteral("color")).isNull());
    EXPECT_TRUE(detailed.getValue(QStringLiteral("shadow")).isNull());
    EXPECT_FALSE(detailed.areApplicationOptionsEnabled());
    // Going back to Digital brings the defaults, not the earlier choices: the shadow was Shadow
    // before Gold Foil and is None now.
    detailed.setValue(QStringLiteral("application"), QStringLiteral("Digital"));
    EXPECT_EQ(detailed.getValue(QStringLiteral("color")), QStringLiteral("White"));
    EXPECT_EQ(detailed.getValue(QStringLiteral("style")), QStringLiteral("Brush"));
    EXPECT_EQ(detailed.getValue(QStringLiteral("shadow")), QStringLiteral("None"));
    EXPECT_TRUE(detailed.areApplicationOptionsEnabled());
}

TEST(OrderOverlaysTest, ProductsOfAnotherTypeAreSkippedOnReading)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<image-products>"
                                     "<order-product><product-type>engraving</product-type></order-product>"
                                     "<order-product><product-type>image-overlay</product-type>"
                                     "<type>Personalized</type><color>Red</color></order-product>"
                                     "</image-products>"));
    // The nodes are handles into the document, which therefore has to outlive this vector and its
    // use in openProducts.
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node element : document.document_element().children("order-product"))
        elements.push_back(element);
    ImageOrderProducts products(nullptr);
    CropSet crop(
        7, std::make_shared<QRectF>(0, 0, 1, 1), CropSet::CROP_HORIZONTAL, CropSet::PARENT_EDIT_ORDER, 0, 1);
    const ImageSize wallet(2.5, 3.5, 1, QStringLiteral("Wallets"), 1, QStringLiteral("W"), true, QString());
    products.openProducts(QStringLiteral("id-a"), elements, crop, wallet, false);

    pugi::xml_document out;
    pugi::xml_node parent = out.append_child("image-size");
    products.productsToXml(QStringLiteral("id-a"), crop, wallet, parent);
    // The colour check in the loop would pass with no products at all, so the count proves that
    // the overlay was kept and the engraving dropped.
    int count = 0;
    for (pugi::xml_node product : parent.child("image-products").children("order-product")) {
        EXPECT_STREQ(product.child_value("color"), "Red");
        ++count;
    }
    EXPECT_EQ(count, 1);
}

class OrderDataTest : public test::TempHomeTest
{
};

TEST_F(OrderDataTest, HasNoPartsAndNoNotesUntilTheWizardGivesThem)
{
    OrderData empty;
    EXPECT_EQ(empty.getNumberOfOrderFileImageLists(), 0);
    EXPECT_EQ(empty.getNotesToLab(), QStringLiteral(""));
    EXPECT_EQ(empty.getMaxOrderFileSize(), 700);
    EXPECT_EQ(empty.getDropShipCity(), QStringLiteral(""));
    empty.setNotesToLab(QStringLiteral("set directly"));
    EXPECT_EQ(empty.getNotesToLab(), QStringLiteral("")) << "the selections' entry replaces it";

    test::OrderTestProject kit(pathInHome(QStringLiteral("Orvella/Projects/p1")));
    // Each part call adds one image list, so two calls give a count of 2, which
    // clearOrderFileImageList then takes to 0.
    OrderData data = test::OrderDataBuilder(kit.lab, kit.order())
                         .notes(QStringLiteral("Rush please"))
                         .service(QStringLiteral("40"), {QStringLiteral("5x7")})
                         .part({QStringLiteral("a")})
                         .part({QStringLiteral("b")})
                         .build();
    EXPECT_EQ(data.getNotesToLab(), QStringLiteral("Rush please"));
    EXPECT_EQ(data.getNumberOfOrderFileImageLists(), 2);
    // A fatal check, because calling front on an empty vector is undefined.
    ASSERT_EQ(data.getSelectedServices().size(), 1u);
    EXPECT_EQ(data.getSelectedServices().front().service->getID(), QStringLiteral("40"));
    ASSERT_EQ(data.getSelectedServices().front().sizes.size(), 1u);
    EXPECT_EQ(data.getSelectedServices().front().sizes.front()->getID(), QStringLiteral("5x7"));
    data.clearOrderFileImageList();
    EXPECT_EQ(data.getNumberOfOrderFileImageLists(), 0);
}

} // namespace
} // namespace orvella
