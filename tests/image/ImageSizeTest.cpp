/*
 * Checks how a print size is named, compared, read from XML and written back. The reading tests
 * wrap a fragment in a print element with readPrint and pass the root to ImageSize::fromXml, so a
 * case spells out just the child elements it is about. Some answers also depend on state shared by
 * the whole process, the project in AppState and the default QLocale, and the tests that change
 * these put them back before they end. The writing test sends a size through toXml,
 * XmlDocumentWriter and the parser to show which fields survive the trip and which are lost.
 */
#include "image/ImageSize.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "base/XmlDocumentWriter.h"

#include <QLocale>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Adding parse_ws_pcdata keeps text that consists of blanks alone, which pugixml drops by default.
// A parse error is recorded with the XML as its message, but the document is still returned,
// because EXPECT does not leave the function.
pugi::xml_document parsePrint(const std::string &xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << xml;
    return document;
}

// The document dies when this returns, so the result has to hold its own values and no pugixml
// nodes.
IoResult<ImageSize> readPrint(const std::string &inner)
{
    const pugi::xml_document document = parsePrint("<print>" + inner + "</print>");
    return ImageSize::fromXml(document.document_element());
}

// Enough on its own for a successful read, as the "defaults" case shows. The flag test appends
// elements to it and expects the width 5 and price 1.5 given here.
const std::string kSize = "<width>5</width><height>7</height><price>1.5</price>";

TEST(ImageSizeNames, NamesKeysAndTexts)
{
    const struct
    {
        double width;
        double height;
        // Whole sides lose their decimals while others keep them: 4 gives "4", 3.5 gives "3.5".
        const char *name;
        // Height first, with one decimal kept even for whole numbers, so 4 by 6 gives "6.0x4.0".
        const char *inverse;
        // Smaller side first, whichever way the size lies: 7 by 5 gives "5.0:7.0", the key that 5
        // by 7 would get too.
        const char *key;
    } cases[] = {
        {4, 6, "4x6", "6.0x4.0", "4.0:6.0"},
        {3.5, 5, "3.5x5", "5.0x3.5", "3.5:5.0"},
        {7, 5, "7x5", "5.0x7.0", "5.0:7.0"},
        {2.5, 3.5, "2.5x3.5", "3.5x2.5", "2.5:3.5"},
        {0, 0, "0x0", "0.0x0.0", "0.0:0.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither a description nor an id is given, so the description and id getters must both
        // fall back to the computed name.
        const ImageSize size(c.width, c.height);
        EXPECT_EQ(size.getZeroPrecisionName(), QLatin1String(c.name));
        EXPECT_EQ(size.getDescription(), QLatin1String(c.name));
        EXPECT_EQ(size.getID(), QLatin1String(c.name));
        EXPECT_EQ(size.getInverseSize(), QLatin1String(c.inverse));
        EXPECT_EQ(size.getOrderHashKey(), QLatin1String(c.key));
    }
    EXPECT_EQ(ImageSize::COMPOSITE_DUMMY_SIZE().getID(), QLatin1String("0x0"));
    EXPECT_EQ(ImageSize(5, 7).getInverseSize(QStringLiteral(" by ")), QLatin1String("7.0 by 5.0"));
}

TEST(ImageSizeNames, OrderKeyIsTheIdOnlyInACurrentProject)
{
    // A project left in AppState by an earlier test would change the first answer, which has to be
    // the one for no project.
    AppState::resetForTests();
    ImageSize size(4, 6, 0, QString(), 1, QStringLiteral("P46"), true, QStringLiteral("Standard Products"));
    EXPECT_EQ(size.getOrderHashKey(), QLatin1String("4.0:6.0"));

    // AppState is handed the address of a local, so the reset at the end must run before the
    // projects go out of scope. The checks are EXPECT, not ASSERT, so a failed one still reaches
    // that reset.
    ImageProject current(QStringLiteral("/nowhere"));
    AppState::setProject(&current);
    EXPECT_EQ(size.getOrderHashKey(), QLatin1String("P46"));
    // With no id stored, the sides make up the key even while a current project is set.
    EXPECT_EQ(ImageSize(4, 6).getOrderHashKey(), QLatin1String("4.0:6.0"));

    // The second argument makes this project count as an old one, and then the stored id P46 is
    // passed over for the sides.
    ImageProject old(QStringLiteral("/nowhere"), 1.0);
    AppState::setProject(&old);
    EXPECT_EQ(size.getOrderHashKey(), QLatin1String("4.0:6.0"));
    AppState::resetForTests();
}

TEST(ImageSizeNames, PriceTextHasTwoDigitsAndTiesGoToEven)
{
    // The price text follows the default locale, which has to be fixed first or the decimal sign
    // would depend on the machine.
    QLocale::setDefault(QLocale::c());
    const struct
    {
        double price;
        // 0.125 and 0.375 are exact in binary, so they are true ties: 0.12 and 0.38 both end in an
        // even digit, where rounding halves up would give 0.13. The seven-digit price shows that
        // no group separators are put in.
        const char *text;
    } cases[] = {{0, "0.00"}, {1, "1.00"}, {1.5, "1.50"}, {0.125, "0.12"}, {0.375, "0.38"},
                 {1234567.891, "1234567.89"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ImageSize size(4, 6);
        size.setPrice(c.price);
        EXPECT_EQ(size.getPriceText(), QLatin1String(c.text));
    }
    QLocale::setDefault(QLocale(QLocale::German));
    ImageSize size(4, 6);
    size.setPrice(1.5);
    EXPECT_EQ(size.getPriceText(), QLatin1String("1,50"));
    // The default locale outlives the test, and a German one left behind would put commas into
    // later texts.
    QLocale::setDefault(QLocale::c());
}

TEST(ImageSizeCompare, SizeEqualityAndEquals)
{
    const ImageSize plain(5, 7);
    ImageSize described(5, 7);
    // The computed description would be "5x7", so this text makes the two sizes differ in
    // description alone. That is enough for equals to say no, while isSizeEqual looks at the
    // sides, in order, and says yes.
    described.setDescription(QStringLiteral("5 x 7"));
    EXPECT_TRUE(plain.isSizeEqual(described));
    EXPECT_FALSE(plain.equals(described));
    EXPECT_TRUE(plain.equals(ImageSize(5, 7)));
    EXPECT_FALSE(plain.isSizeEqual(ImageSize(7, 5)));
}

TEST(ImageSizeCompare, ResolutionCheckCrossesAllButVertical)
{
    ImageSize size(4, 6);
    // Without a minimum even a single pixel is enough.
    EXPECT_TRUE(size.isResoluteEnough(QSize(1, 1), 1));
    size.setMinResolution(QSize(1200, 1800));
    const struct
    {
        QSize pixels;
        int cropType;
        // Type 2 compares width with minimum width, so 1200x1800 passes and 1800x1200 fails on its
        // height. Types 0, 1 and 3 compare the picture's width with the minimum height: 1800x1200
        // passes as 1800 against 1800 and 1200 against 1200. The bounds are inclusive, and 1799 is
        // one pixel short.
        bool expected;
    } cases[] = {
        {{1800, 1200}, 0, true},  {{1800, 1200}, 2, false}, {{1200, 1800}, 2, true},
        {{1200, 1800}, 1, false}, {{1799, 1200}, 1, false}, {{1800, 1200}, 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << "x" << c.pixels.height() << " type "
                                        << c.cropType);
        EXPECT_EQ(size.isResoluteEnough(c.pixels, c.cropType), c.expected);
    }
}

TEST(ImageSizeRead, FlagsIdsAndMinimumResolution)
{
    const struct
    {
        const char *name;
        std::string inner;
        // True when the element is absent or says "true" in any case; another word such as "yes"
        // hides the size.
        bool visible;
        bool deprecated;
        // Absent and empty both count as true here, and it takes the text "false" to switch the
        // flag off.
        bool standard;
        // The id is taken only if there is exactly one. In "two ids" the second sits inside
        // another element and still spoils the first, so nested ids count as well.
        QString id;
        // Needs both numbers, and inside min-resolution: one alone, or the pair placed directly
        // under the root, leaves no minimum and is not an error.
        std::optional<QSize> minimum;
        int multiple;
    } cases[] = {
        {"defaults", "", true, false, true, QString(), std::nullopt, 1},
        {"visible true", "<visible>true</visible>", true, false, true, QString(), std::nullopt, 1},
        {"visible True", "<visible>True</visible>", true, false, true, QString(), std::nullopt, 1},
        {"visible yes", "<visible>yes</visible>", false, false, true, QString(), std::nullopt, 1},
        {"deprecated", "<deprecated>TRUE</deprecated>", true, true, true, QString(), std::nullopt, 1},
        {"standard empty", "<is-standard-print-size/>", true, false, true, QString(), std::nullopt, 1},
        {"standard TRUE", "<is-standard-print-size>TRUE</is-standard-print-size>", true, false, true,
         QString(), std::nullopt, 1},
        {"standard false", "<is-standard-print-size>false</is-standard-print-size>", true, false, false,
         QString(), std::nullopt, 1},
        {"one id", "<id>57</id>", true, false, true, QStringLiteral("57"), std::nullopt, 1},
        {"two ids", "<id>57</id><x><id>58</id></x>", true, false, true, QString(), std::nullopt, 1},
        {"min resolution", "<min-resolution><x-pixel-min>1200</x-pixel-min><y-pixel-min>1800</y-pixel-min>"
                           "</min-resolution>",
         true, false, true, QString(), QSize(1200, 1800), 1},
        {"min x only", "<min-resolution><x-pixel-min>1200</x-pixel-min></min-resolution>", true, false,
         true, QString(), std::nullopt, 1},
        {"flat min", "<x-pixel-min>1200</x-pixel-min><y-pixel-min>1800</y-pixel-min>", true, false, true,
         QString(), std::nullopt, 1},
        {"multiple", "<order-multiple>4</order-multiple>", true, false, true, QString(), std::nullopt, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IoResult<ImageSize> size = readPrint(kSize + c.inner);
        ASSERT_TRUE(size.ok()) << size.errorMessage().toStdString();
        EXPECT_EQ(size->isVisible(), c.visible);
        EXPECT_EQ(size->isDeprecated(), c.deprecated);
        EXPECT_EQ(size->isStandardPrintSize(), c.standard);
        // A null QString compares equal to an empty one, so the next check alone could not tell
        // "no id" from "an empty id".
        EXPECT_EQ(size->getStoredID().isNull(), c.id.isNull());
        EXPECT_EQ(size->getStoredID(), c.id);
        EXPECT_EQ(size->getMinResolution(), c.minimum);
        EXPECT_EQ(size->getOrderMultiple(), c.multiple);
        EXPECT_EQ(size->getWidth(), 5.0);
        EXPECT_EQ(size->getPrice(), 1.5);
        // The group given to a size whose XML names none.
        EXPECT_EQ(size->getProductGroup(), QLatin1String("Standard Products"));
    }
}

TEST(ImageSizeRead, MissingOrBadValuesFailWithTheMessage)
{
    const struct
    {
        const char *name;
        // An empty width fails just as a missing one does. The optional elements are allowed to be
        // absent, but once present their numbers must parse, so 1.5 is refused as a multiple.
        std::string inner;
    } cases[] = {
        {"no width", "<height>7</height><price>1</price>"},
        {"empty width", "<width/><height>7</height><price>1</price>"},
        {"no price", "<width>5</width><height>7</height>"},
        {"bad height", "<width>5</width><height>seven</height><price>1</price>"},
        {"bad multiple", kSize + "<order-multiple>1.5</order-multiple>"},
        {"bad minimum", kSize + "<min-resolution><x-pixel-min>a</x-pixel-min><y-pixel-min>1</y-pixel-min>"
                                "</min-resolution>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IoResult<ImageSize> size = readPrint(c.inner);
        ASSERT_FALSE(size.ok());
        // Just the common prefix is checked here; the next test compares whole messages.
        EXPECT_TRUE(size.errorMessage().startsWith(QLatin1String("There was an error opening a print size: ")))
            << size.errorMessage().toStdString();
    }
}

// Print sizes take blanks around decimals but whole numbers as digits only, and flags in any case.
TEST(ImageSizeRead, NumbersAndFlagsFollowThePrintSizeRule)
{
    // The price 1e1 shows that exponents are accepted in decimals, giving 10.
    const IoResult<ImageSize> padded
        = readPrint("<width> 5 </width><height>7.5 </height><price>1e1</price><visible>tRUE</visible>");
    ASSERT_TRUE(padded.ok()) << padded.errorMessage().toStdString();
    EXPECT_EQ(padded.value().getWidth(), 5.0);
    EXPECT_EQ(padded.value().getHeight(), 7.5);
    EXPECT_EQ(padded.value().getPrice(), 10.0);
    EXPECT_TRUE(padded.value().isVisible());
    // Only width and height become whole numbers in names; a price may be any finite double.
    const IoResult<ImageSize> dear = readPrint("<width>2147483647.5</width><height>7</height><price>1e10</price>");
    ASSERT_TRUE(dear.ok()) << dear.errorMessage().toStdString();
    EXPECT_EQ(dear.value().getPrice(), 1e10);
    // This width is half more than the largest 32-bit int, 2147483647, and is still accepted,
    // whereas 1e10 is refused below. At this magnitude the name switches to exponent form.
    EXPECT_EQ(dear.value().getZeroPrecisionName(), QStringLiteral("2.1474836475E9x7"));

    const struct
    {
        // The multiple 2147483648 is one more than a 32-bit int can hold, and the height
        // -2147483649 is one below its smallest value. The price 1e400 is too large for a finite
        // double.
        std::string inner;
        // Quotes the text exactly as it stood in the XML, blanks included.
        const char *message;
    } refused[] = {
        {kSize + "<order-multiple> 2 </order-multiple>", "For input string: \" 2 \""},
        {kSize + "<order-multiple>2147483648</order-multiple>", "For input string: \"2147483648\""},
        {kSize + "<min-resolution><x-pixel-min>1</x-pixel-min><y-pixel-min>1e3</y-pixel-min></min-resolution>",
         "For input string: \"1e3\""},
        {"<width>5</width><height>7</height><price>1e400</price>", "For input string: \"1e400\""},
        {"<width>5</width><height>7</height><price>NaN</price>", "For input string: \"NaN\""},
        {"<width>inf</width><height>7</height><price>1</price>", "For input string: \"inf\""},
        {"<width>5</width><height>-inf</height><price>1</price>", "For input string: \"-inf\""},
        {"<width>1e10</width><height>7</height><price>1</price>", "For input string: \"1e10\""},
        {"<width>5</width><height>-2147483649</height><price>1</price>", "For input string: \"-2147483649\""},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.inner);
        const IoResult<ImageSize> size = readPrint(c.inner);
        ASSERT_FALSE(size.ok());
        EXPECT_EQ(size.errorMessage(),
                  QStringLiteral("There was an error opening a print size: ") + QString::fromUtf8(c.message));
    }
}

TEST(ImageSizeWrite, FlatFormReadsBackWithoutMultipleOrMinimum)
{
    // The multiple 6 and the minimum set next are the values expected to be missing after the
    // trip.
    ImageSize size(3.5, 5, 2.25, QString(), 6, QString(), false, QStringLiteral("Canvas"));
    size.setMinResolution(QSize(1050, 1500));
    size.setVisible(false);
    size.setDeprecated(true);

    pugi::xml_document document;
    pugi::xml_node parent = document.append_child("list-size");
    size.toXml(parent);

    std::vector<std::string> names;
    for (const pugi::xml_node &child : parent.children())
        names.emplace_back(child.name());
    // The order counts as well as the names. The fields go directly into the parent, and the pixel
    // minimum has no min-resolution around it, which is why fromXml does not find it again.
    EXPECT_EQ(names, (std::vector<std::string>{"price", "width", "height", "description", "x-pixel-min",
                                               "y-pixel-min", "id", "is-standard-print-size", "visible",
                                               "deprecated", "product-group"}));
    // No description was stored, so the computed name is written in its place. A missing id, by
    // contrast, is written as an empty element.
    EXPECT_STREQ(parent.child("description").text().get(), "3.5x5");
    EXPECT_STREQ(parent.child("id").text().get(), "");
    EXPECT_STREQ(parent.child("x-pixel-min").text().get(), "1050");

    // Read back from the bytes a file would hold.
    const pugi::xml_document written = parsePrint(XmlDocumentWriter::toBytes(document).toStdString());
    // The root is called list-size here and not print, and reading works all the same.
    const IoResult<ImageSize> back = ImageSize::fromXml(written.document_element());
    ASSERT_TRUE(back.ok()) << back.errorMessage().toStdString();
    EXPECT_EQ(back->getOrderMultiple(), 1);
    EXPECT_FALSE(back->getMinResolution().has_value());
    EXPECT_TRUE(back->isSizeEqual(size));
    EXPECT_EQ(back->getPrice(), 2.25);
    EXPECT_EQ(back->getDescription(), QLatin1String("3.5x5"));
    // The empty id element comes back as a null id, not as an empty string.
    EXPECT_TRUE(back->getStoredID().isNull());
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(back->isDeprecated());
    EXPECT_FALSE(back->isStandardPrintSize());
    EXPECT_EQ(back->getProductGroup(), QLatin1String("Canvas"));
}

TEST(ImageSizeCopy, PriceListCopyTakesDisplayNames)
{
    ImageSize source(4, 6, 0.5, QString(), 3, QString(), false, QStringLiteral("Prints"));
    source.setMinResolution(QSize(800, 1200));
    // The copy stores the computed name as both description and id, which were unset in the
    // source. It also drops the multiple from 3 to 1 and turns the standard flag on, while the
    // minimum and the product group carry over.
    const ImageSize copy = ImageSize::forPriceList(source);
    EXPECT_EQ(copy.getStoredDescription(), QLatin1String("4x6"));
    EXPECT_EQ(copy.getStoredID(), QLatin1String("4x6"));
    EXPECT_EQ(copy.getOrderMultiple(), 1);
    EXPECT_TRUE(copy.isStandardPrintSize());
    EXPECT_EQ(copy.getMinResolution(), source.getMinResolution());
    EXPECT_EQ(copy.getProductGroup(), QLatin1String("Prints"));
}

} // namespace
} // namespace orvella
