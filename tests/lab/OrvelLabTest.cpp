/*
 * Feeds small catalogue texts to the lab loader and checks what the lab then reports: defaults,
 * parsing rules, print sizes, services and product groups. A helper wraps a fragment in a
 * catalogue root and returns the OrvelLab to query; the unreadable-size test instead parses its
 * own XML and calls LabCatalogueReader directly, so that it can look at the error. The last two
 * tests need no catalogue: they call the static services-text functions and compare labs made from
 * an id and a name. Tests with a table of cases trace a label, so a failure names its row.
 */
#include "lab/OrvelLab.h"
#include "lab/LabCatalogueReader.h"

#include "image/ImageSize.h"
#include "lab/ProductGroup.h"
#include "lab/Service.h"

#include "support/CatalogueText.h"

#include <QString>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace orvella {
namespace {

// The body is pasted in as raw XML, so it may hold several sibling elements or none, and the
// caller must escape special characters itself. Callers assert the returned pointer before using
// it.
std::shared_ptr<OrvelLab> catalogueLab(const QString &body)
{
    return test::labFromCatalogueText("<catalogue>" + body + "</catalogue>");
}

// Sizes are passed as text, so the catalogue holds exactly what the test wrote. The extra markup
// goes inside the print element, after the id, and the price is the same for each entry.
QString printEntry(const QString &id, const QString &width, const QString &height, const QString &extra = "")
{
    return "<print><width>" + width + "</width><height>" + height + "</height><price>1.0</price><id>" + id
           + "</id>" + extra + "</print>";
}

TEST(OrvelLabCatalogueTest, ValuesFollowTheirDefaultsAndParsingRules)
{
    struct Case
    {
        const char *label;
        QString body;
        // Rows look at different getters, so each one brings its own assertions instead of an
        // expected value.
        std::function<void(const OrvelLab &)> check;
    };
    const std::vector<Case> cases = {
        {"empty catalogue gives every default",
         "",
         [](const OrvelLab &lab) {
             // A null and an empty QString compare equal, so isNull is needed to show that the id
             // is absent and not just empty.
             EXPECT_TRUE(lab.getLabID().isNull());
             EXPECT_TRUE(lab.getLabName().isNull());
             EXPECT_EQ(lab.getMaxImagesPerOrder(), 99999);
             // This default is no multiple of 1 024 000, so in the upload-size rows below a
             // fallback can't be mistaken for a converted value.
             EXPECT_EQ(lab.getMaxUploadSize(), 1999999999);
             EXPECT_FALSE(lab.getAllowDropShipping());
             EXPECT_TRUE(lab.getAllowPrintLevelServices());
             EXPECT_TRUE(lab.getBwAndSepOnCropLevel());
             EXPECT_TRUE(lab.getShowTemplateDesigner());
             EXPECT_TRUE(lab.getBlackAndWhiteID().isNull());
             EXPECT_EQ(lab.getUploadOrderClientPort(), -1);
             EXPECT_TRUE(lab.getAvailableSizes().empty());
             EXPECT_TRUE(lab.getLabProductGroups().empty());
             EXPECT_TRUE(lab.getLabImageServicesList().empty());
         }},
        {"upload size counts units of 1 024 000 bytes",
         "<max-upload-size>10</max-upload-size>",
         [](const OrvelLab &lab) {
             EXPECT_EQ(lab.getMaxUploadSize(), 10240000);
         }},
        {"large upload size does not overflow",
         "<max-upload-size>5000</max-upload-size>",
         [](const OrvelLab &lab) {
             // 5000 units are 5 120 000 000 bytes, above the 32-bit maximum of 2 147 483 647. The
             // qint64 cast keeps the expected product from overflowing as well.
             EXPECT_EQ(lab.getMaxUploadSize(), qint64(5000) * 1024000);
         }},
        {"unparsable upload size keeps the default",
         "<max-upload-size>ten</max-upload-size>",
         [](const OrvelLab &lab) {
             EXPECT_EQ(lab.getMaxUploadSize(), 1999999999);
         }},
        {"upload size whose bytes a 64-bit count cannot hold keeps the default",
         "<max-upload-size>9007199254741</max-upload-size>",
         [](const OrvelLab &lab) {
             // The text itself fits in 64 bits, but the product 9 223 372 036 854 784 000 lies
             // 8193 above the largest qint64, so the range has to be checked before or during the
             // multiplication.
             EXPECT_EQ(lab.getMaxUploadSize(), 1999999999);
         }},
        {"negative upload size whose bytes a 64-bit count cannot hold keeps the default",
         "<max-upload-size>-9007199254741</max-upload-size>",
         [](const OrvelLab &lab) {
             // The product is -9 223 372 036 854 784 000, which is 8192 below the smallest qint64,
             // so the lower end needs its own check.
             EXPECT_EQ(lab.getMaxUploadSize(), 1999999999);
         }},
        {"largest upload size whose bytes fit",
         "<max-upload-size>9007199254740</max-upload-size>",
         [](const OrvelLab &lab) {
             // One unit less than the first overflowing value. The exact product is expected,
             // which arithmetic in double would round.
             EXPECT_EQ(lab.getMaxUploadSize(), 9223372036853760000LL);
         }},
        {"upload size beyond a 64-bit count keeps the default",
         "<max-upload-size>9223372036854775808</max-upload-size>",
         [](const OrvelLab &lab) {
             // The number is one above the largest qint64, so here the text fails to parse and no
             // multiplication is reached.
             EXPECT_EQ(lab.getMaxUploadSize(), 1999999999);
         }},
        {"unparsable image limit and port keep their defaults",
         "<max-num-images-in-order>many</max-num-images-in-order>"
         "<upload-order-client-port>x</upload-order-client-port>",
         [](const OrvelLab &lab) {
             EXPECT_EQ(lab.getMaxImagesPerOrder(), 99999);
             EXPECT_EQ(lab.getUploadOrderClientPort(), -1);
         }},
        {"numbers with blanks around them keep their defaults",
         "<max-num-images-in-order> 250 </max-num-images-in-order>"
         "<max-upload-size>\t10</max-upload-size>"
         "<upload-order-client-port>8123 </upload-order-client-port>",
         [](const OrvelLab &lab) {
             // The three elements have blanks on both sides, a tab in front and a blank behind. A
             // parser that trims its input would read 250, 10 and 8123 and fail here.
             EXPECT_EQ(lab.getMaxImagesPerOrder(), 99999);
             EXPECT_EQ(lab.getMaxUploadSize(), 1999999999);
             EXPECT_EQ(lab.getUploadOrderClientPort(), -1);
         }},
        {"numbers are read",
         "<max-num-images-in-order>250</max-num-images-in-order>"
         "<upload-order-client-port>8123</upload-order-client-port>",
         [](const OrvelLab &lab) {
             EXPECT_EQ(lab.getMaxImagesPerOrder(), 250);
             EXPECT_EQ(lab.getUploadOrderClientPort(), 8123);
         }},
        {"TRUE in capitals is true",
         "<drop-ship>TRUE</drop-ship>",
         [](const OrvelLab &lab) {
             EXPECT_TRUE(lab.getAllowDropShipping());
         }},
        {"yes is not true",
         "<drop-ship>yes</drop-ship>",
         [](const OrvelLab &lab) {
             EXPECT_FALSE(lab.getAllowDropShipping());
         }},
        {"a true default turns off with any other text",
         "<show-td>no</show-td>",
         [](const OrvelLab &lab) {
             // This switch is true by default, so a false result shows that the text was read as
             // false and not ignored.
             EXPECT_FALSE(lab.getShowTemplateDesigner());
         }},
        {"an empty element counts as missing",
         "<show-td></show-td><allow-print-level-services/>",
         [](const OrvelLab &lab) {
             // Both spellings of an empty element are covered, the open-close pair and the
             // self-closing tag. Both switches default to true, so reading empty text as false
             // would show.
             EXPECT_TRUE(lab.getShowTemplateDesigner());
             EXPECT_TRUE(lab.getAllowPrintLevelServices());
         }},
        {"values are found at any depth",
         "<info><lab-id>7</lab-id><names><lab-name>Deep</lab-name></names></info>",
         [](const OrvelLab &lab) {
             EXPECT_EQ(lab.getLabID(), QString("7"));
             EXPECT_EQ(lab.getLabName(), QString("Deep"));
             EXPECT_EQ(lab.toString(), QString("Deep"));
         }},
        {"two lab-id elements leave the lab without id",
         "<lab-id>1</lab-id><x><lab-id>2</lab-id></x>",
         [](const OrvelLab &lab) {
             // Neither the first nor the last id is picked when there are several, even if they
             // sit at different depths; the value stays null.
             EXPECT_TRUE(lab.getLabID().isNull());
         }},
        {"black-and-white and sepia ids",
         "<bw-id>20</bw-id><sepia-id>21</sepia-id>",
         [](const OrvelLab &lab) {
             EXPECT_FALSE(lab.getBlackAndWhiteID().isNull());
             EXPECT_EQ(lab.getBlackAndWhiteID(), QString("20"));
             EXPECT_EQ(lab.getSepiaID(), QString("21"));
         }},
        {"every switch is read",
         "<restrict-to-single-rotation>true</restrict-to-single-rotation>"
         "<show-order-id-field>true</show-order-id-field><show-image-notes>true</show-image-notes>"
         "<bw-croplevel>false</bw-croplevel><ol-services-internal>true</ol-services-internal>"
         "<require-account-number>true</require-account-number>"
         "<require-account-password>True</require-account-password>"
         "<include-album-previews-in-order>true</include-album-previews-in-order>",
         [](const OrvelLab &lab) {
             EXPECT_TRUE(lab.getRestrictToSingleRotation());
             EXPECT_TRUE(lab.getShowOrderIDField());
             EXPECT_TRUE(lab.getShowImageNotes());
             // This switch is on by default, so it is the one set to false here; a true would pass
             // without being read.
             EXPECT_FALSE(lab.getBwAndSepOnCropLevel());
             EXPECT_TRUE(lab.getShowOrderServicesInternal());
             EXPECT_TRUE(lab.getRequireAccountNumber());
             EXPECT_TRUE(lab.getRequireAccountPassword());
             EXPECT_TRUE(lab.getIncludeAlbumPreviewInOrder());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<OrvelLab> lab = catalogueLab(c.body);
        // A failed ASSERT returns from the whole test, so the remaining rows are not run. A failed
        // EXPECT inside a check lets the loop go on.
        ASSERT_TRUE(lab);
        c.check(*lab);
    }
}

// For ids 5 and 16 the login is needed even when the catalogue says false. For other ids the
// switch decides, and a missing switch means no login.
TEST(OrvelLabCatalogueTest, LabsFiveAndSixteenAlwaysNeedAnUploadLogin)
{
    struct Case
    {
        const char *id;
        // Empty text means that the switch element is left out of the catalogue altogether, not
        // that it is written empty.
        const char *loginSwitch;
        bool needed;
    };
    // Ids 15 and 160 share digits with 5 and 16, so a match on part of the id would fail these
    // rows.
    const std::vector<Case> cases = {
        {"5", "false", true},
        {"16", "false", true},
        {"16", "", true},
        {"1", "", false},
        {"1", "true", true},
        {"15", "false", false},
        {"160", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.loginSwitch);
        QString body = QString("<lab-id>%1</lab-id>").arg(QLatin1String(c.id));
        if (*c.loginSwitch)
            body += QString("<require-lab-authorized-account-login>%1</require-lab-authorized-account-login>")
                        .arg(QLatin1String(c.loginSwitch));
        const std::shared_ptr<OrvelLab> lab = catalogueLab(body);
        ASSERT_TRUE(lab);
        EXPECT_EQ(lab->getRequreUploadLogin(), c.needed);
    }
}

// The list of sizes and the lookup by id treat a repeated id differently: the list keeps both
// entries, while the lookup returns the later one.
TEST(OrvelLabCatalogueTest, SizesKeepDocumentOrderAndLaterKeysReplaceEarlierOnes)
{
    // The resulting indexes are 0 for 4x6, 1 for the 5 by 7 entry P, 2 for 8x10 and 3 for the 11
    // by 14 entry P. The last entry stands outside the prints element and must still be found.
    const std::shared_ptr<OrvelLab> lab = catalogueLab(
        "<prints>" + printEntry("4x6", "4", "6") + printEntry("P", "5", "7")
        + printEntry("8x10", "8", "10", "<is-standard-print-size>false</is-standard-print-size>")
        + "</prints>" + printEntry("P", "11", "14"));
    ASSERT_TRUE(lab);
    const auto &all = lab->getAvailableSizes();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]->getWidth(), 5.0);
    EXPECT_EQ(all[3]->getWidth(), 11.0);
    // An entry without the is-standard-print-size element counts as standard, so of four sizes
    // just the 8x10 drops out.
    EXPECT_EQ(lab->getStandardPrintSizesList().size(), 3u);

    ASSERT_TRUE(lab->getImageSize(QString("P")));
    // Comparing addresses proves that the lookup hands out the very object in the list and not an
    // equal copy.
    EXPECT_EQ(lab->getImageSize(QString("P")).get(), all[3].get());
    EXPECT_EQ(lab->getImageSize(QString("4x6")).get(), all[0].get());
    EXPECT_FALSE(lab->getImageSize(QString("20x30")));
    EXPECT_EQ(lab->getImageSize(8.0, 10.0).get(), all[2].get());
    // Width and height are matched in the order given; a turned size is not found.
    EXPECT_FALSE(lab->getImageSize(10.0, 8.0));
    // This name is built from the dimensions and not from the id: "5x7" finds the entry whose id
    // is P, although the id lookup no longer reaches it.
    EXPECT_EQ(lab->getImageSizeFromZeroPrecisionName(QString("5x7")).get(), all[1].get());
    EXPECT_FALSE(lab->getImageSizeFromZeroPrecisionName(QString("7x5")));

    // Resetting with null must not empty the lookups: by id and by name they still give the same
    // objects as before.
    lab->resetAvailableSizesIDMap(nullptr);
    EXPECT_EQ(lab->getImageSize(QString("P")).get(), all[3].get());
    EXPECT_EQ(lab->getImageSizeFromZeroPrecisionName(QString("8x10")).get(), all[2].get());
}

// One bad height fails the whole read; the entry is not skipped and no partly filled lab is
// returned.
TEST(OrvelLabCatalogueTest, AnUnreadablePrintSizeFailsTheCatalogue)
{
    const QByteArray xml = "<catalogue><lab-id>3</lab-id><print><width>4</width><height>six</height>"
                           "<price>1</price></print></catalogue>";
    pugi::xml_document document;
    // Loading must succeed first, so that the failure below comes from the value "six" and not
    // from malformed XML.
    ASSERT_TRUE(document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size())));
    const IoResult<std::shared_ptr<OrvelLab>> lab = LabCatalogueReader::read(document, QString("bad.lab"));
    ASSERT_FALSE(lab.ok());
    EXPECT_TRUE(lab.errorMessage().startsWith("There was an error opening a print size: "))
        << lab.errorMessage().toStdString();
}

TEST(OrvelLabCatalogueTest, ServicesAndProductGroupsComeFromTheirElementsAtAnyDepth)
{
    const std::shared_ptr<OrvelLab> lab = catalogueLab(
        "<image-service><id>10</id><button-group>2</button-group>"
        "<unselectable-button-group>4</unselectable-button-group></image-service>"
        "<services><image-service><id>11</id><button-group>3</button-group></image-service></services>"
        "<order-service><id>30</id><button-group>1</button-group></order-service>"
        "<order-service><id>31</id></order-service>"
        "<product-groups><product-group><description>A</description></product-group>"
        "<product-group><description>B</description></product-group></product-groups>"
        "<product-groups><product-group><description>Z</description></product-group></product-groups>");
    ASSERT_TRUE(lab);
    // One service is a direct child of the root and the other is nested, and both appear in
    // document order.
    const auto &images = lab->getLabImageServicesList();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1]->getID(), QString("11"));
    const auto &orders = lab->getLabOrderServicesList();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0]->getID(), QString("30"));
    // Button groups 2 and 3 give 3. The unselectable group 4 stays out of this number and has its
    // own getter.
    EXPECT_EQ(lab->getLabImageServicesButtonGroups(), 3);
    EXPECT_EQ(lab->getLabImageServicesUnselectableButtonGroups(), 4);
    // Order service 31 has no button group, and it must not disturb the result that service 30
    // gives.
    EXPECT_EQ(lab->getLabOrderServicesButtonGroups(), 1);

    // Only the first product-groups element counts.
    QStringList groups;
    for (const ProductGroup &group : lab->getLabProductGroups())
        groups.append(group.getDescription());
    EXPECT_FALSE(groups.contains("Z"));
    // The slice below starts at size minus 2, so at least two entries must exist. Further groups
    // in front of them are allowed.
    ASSERT_GE(groups.size(), 2);
    // The groups come out in the reverse of document order: A is written first but stands last.
    EXPECT_EQ(groups.mid(groups.size() - 2), (QStringList{"B", "A"}));

    const std::shared_ptr<OrvelLab> plain = catalogueLab("");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getLabImageServicesButtonGroups(), 0);
    EXPECT_EQ(plain->getLabOrderServicesButtonGroups(), 0);
}

TEST(OrvelLabServicesTextTest, SplitsAndJoinsServicesTexts)
{
    struct Case
    {
        QString text;
        QStringList ids;
    };
    // A null text has no ids, but an empty text has one empty id. One empty piece at the end is
    // dropped: "12--" splits into "12" and an empty piece and keeps "12", and "--" keeps one of
    // its two empty pieces. Empty pieces at the front or in the middle stay.
    const std::vector<Case> cases = {
        {QString(), {}},
        {QString(""), {QString("")}},
        {"12", {"12"}},
        {"12--31--7", {"12", "31", "7"}},
        {"12--", {"12"}},
        {"--7", {"", "7"}},
        {"--", {""}},
        {"12----31", {"12", "", "31"}},
        {"12--31--", {"12", "31"}},
    };
    for (const Case &c : cases) {
        // Null and empty texts would print alike, so the null row gets its own label.
        SCOPED_TRACE(c.text.isNull() ? std::string("(null)") : c.text.toStdString());
        EXPECT_EQ(OrvelLab::getCurrentServices(c.text), c.ids);
    }

    struct JoinCase
    {
        QStringList ids;
        QString text;
    };
    // Joining does not undo splitting in each case: "--7" splits into an empty id and "7", which
    // join to "7". An empty id after other text still gets its separator, so "12", empty and "7"
    // give "12----7".
    const std::vector<JoinCase> joins = {
        {{}, ""},
        {{"12", "31", "7"}, "12--31--7"},
        {{"", "7"}, "7"},
        {{"12", "", "7"}, "12----7"},
    };
    for (const JoinCase &c : joins) {
        SCOPED_TRACE(c.ids.join(',').toStdString());
        const QString joined = OrvelLab::tokenizeServices(c.ids);
        // The comparison below treats null and empty as equal, so this check is what proves that
        // an empty list gives a non-null text.
        EXPECT_FALSE(joined.isNull());
        EXPECT_EQ(joined, c.text);
    }
}

TEST(OrvelLabCatalogueTest, LabsOrderByNameWithNoNameAsEmpty)
{
    const OrvelLab alpha("1", "Alpha");
    const OrvelLab beta("2", "beta");
    const OrvelLab upper("3", "Beta");
    const OrvelLab unnamed("4", QString());
    EXPECT_LT(alpha.compareTo(beta), 0);
    // Case counts: 'b' has a higher code than 'B', so "beta" comes after "Beta".
    EXPECT_GT(beta.compareTo(upper), 0);
    // The ids differ, so a result of 0 shows that the name alone decides the order.
    EXPECT_EQ(alpha.compareTo(OrvelLab("9", "Alpha")), 0);
    EXPECT_LT(unnamed.compareTo(alpha), 0);
    EXPECT_EQ(unnamed.compareTo(OrvelLab("5", QString(""))), 0);
}

} // namespace
} // namespace orvella
