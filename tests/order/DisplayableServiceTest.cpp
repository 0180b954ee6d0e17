/*
 * Checks how a lab's order services become displayable services: which print sizes each one gets,
 * how exclusions link services and sizes, and how selection and size edits behave. Small helpers
 * put catalogue text together, the lab is parsed from it, and the lab is then asked for its
 * displayable order services. The fixture builds one lab with four services afresh for each of its
 * tests, so edits in one test do not reach the next. Results are mostly compared as lists of ids
 * or size names, which makes their order part of the check.
 */
#include "order/DisplayableService.h"

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/Service.h"
#include "order/DisplayableServiceSize.h"

#include "support/CatalogueText.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// The order of elements in body matters, because tests reach sizes and services by their index.
// The result may be null, so callers assert on it before use.
std::shared_ptr<OrvelLab> labOf(const QString &body)
{
    return test::labFromCatalogueText("<catalogue><lab-id>4</lab-id>" + body + "</catalogue>");
}

QString print(const QString &width, const QString &height)
{
    return "<print><width>" + width + "</width><height>" + height + "</height><price>1.0</price></print>";
}

// Both arguments go into the text unescaped, which lets extra carry whole elements such as size
// and exclusive-id. An id of 41 gives the description "Service 41".
QString orderService(const QString &id, const QString &extra = QString())
{
    return "<order-service><id>" + id + "</id><description>Service " + id + "</description>" + extra
           + "</order-service>";
}

// Keeps the order in which the service lists its sizes, so a comparison also fails when the right
// sizes come in the wrong order.
QStringList sizeNamesOf(const DisplayableService &service)
{
    QStringList names;
    for (const std::shared_ptr<DisplayableServiceSize> &size : service.getAllDisplayableServiceSizes())
        names.append(size->getImageSize()->getZeroPrecisionName());
    return names;
}

QStringList displayableIdsOf(const std::vector<std::shared_ptr<DisplayableService>> &services)
{
    QStringList ids;
    for (const std::shared_ptr<DisplayableService> &service : services)
        ids.append(service->getID());
    return ids;
}

class DisplayableOrderServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 40 excludes 41 and an id the lab lacks; 41 excludes nothing back; 42 and 43 exclude
        // each other. 41 leaves out the 8x10, 42 is offered on the order level only.
        lab = labOf(print("4", "6") + print("5", "7") + print("8", "10")
                    + orderService("40", "<exclusive-id>41</exclusive-id><exclusive-id>99</exclusive-id>")
                    + orderService("41", "<size>8x10</size>")
                    + orderService("42", "<size>ORDER_LEVEL_ONLY</size><exclusive-id>43</exclusive-id>")
                    + orderService("43", "<size>4x6</size><size>5x7</size><exclusive-id>42</exclusive-id>"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can index
        // services 0 to 3 without checking the count again.
        ASSERT_TRUE(lab);
        services = lab->getDisplayableOrderServices(nullptr, nullptr);
        ASSERT_EQ(services.size(), 4u);
    }

    std::shared_ptr<OrvelLab> lab;
    std::vector<std::shared_ptr<DisplayableService>> services;
};

TEST_F(DisplayableOrderServicesTest, EveryOrderServiceGetsTheSizesItDoesNotExclude)
{
    EXPECT_EQ(displayableIdsOf(services), (QStringList{"40", "41", "42", "43"}));
    EXPECT_EQ(services[1]->getDescription(), QStringLiteral("Service 41"));
    EXPECT_EQ(services[1]->toString(), QStringLiteral("Service 41"));
    // Compares pointers, so the displayable has to refer to the lab's own service and not to an
    // equal copy.
    EXPECT_EQ(services[1]->getService(), lab->getLabOrderServicesList()[1]);

    struct Case
    {
        std::size_t index;
        QStringList sizes;
    };
    // A size element takes a size away: 41 names 8x10 and keeps the other two, 43 names 4x6 and
    // 5x7 and keeps 8x10. 42 names only ORDER_LEVEL_ONLY and still gets all three.
    const std::vector<Case> cases = {
        {0, {"4x6", "5x7", "8x10"}},
        {1, {"4x6", "5x7"}},
        {2, {"4x6", "5x7", "8x10"}},
        {3, {"8x10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(displayableIdsOf({services[c.index]}).join(',').toStdString());
        EXPECT_EQ(sizeNamesOf(*services[c.index]), c.sizes);
        EXPECT_FALSE(services[c.index]->isSelected());
        EXPECT_TRUE(services[c.index]->getAllSelectedSizes().empty());
    }

    // A size holds the lab's own record.
    const std::shared_ptr<ImageSize> &fourBySix = lab->getAvailableSizes()[0];
    ASSERT_TRUE(services[0]->getDisplayableServiceSize(*fourBySix));
    EXPECT_EQ(services[0]->getDisplayableServiceSize(*fourBySix)->getImageSize(), fourBySix);
    // A price list's copy of the record finds it; another print of that size does not.
    ImageSize priced(*fourBySix);
    // The price goes from 1.0 to 2.0 and the lookup still returns the same object, so price takes
    // no part in the match.
    priced.setPrice(fourBySix->getPrice() + 1);
    EXPECT_EQ(services[0]->getDisplayableServiceSize(priced), services[0]->getDisplayableServiceSize(*fourBySix));
    ImageSize otherPrint(*fourBySix);
    // Width and height are unchanged here; the description alone makes the lookup return null.
    otherPrint.setDescription(QStringLiteral("4x6 Metallic"));
    EXPECT_FALSE(services[0]->getDisplayableServiceSize(otherPrint));
}

TEST_F(DisplayableOrderServicesTest, ExclusionsLinkServicesAndTheirSharedSizesOneWay)
{
    // Id 99 belongs to no service of this lab and is dropped, which leaves 41 as the single link.
    EXPECT_EQ(displayableIdsOf(services[0]->getMutuallyExclusive()), (QStringList{"41"}));
    EXPECT_TRUE(services[1]->getMutuallyExclusive().empty());
    EXPECT_EQ(displayableIdsOf(services[2]->getMutuallyExclusive()), (QStringList{"43"}));
    EXPECT_EQ(displayableIdsOf(services[3]->getMutuallyExclusive()), (QStringList{"42"}));

    // 40's 4x6 and 5x7 are linked with 41's; its 8x10 has no partner, 41 lacking that size.
    for (const std::shared_ptr<DisplayableServiceSize> &size : services[0]->getAllDisplayableServiceSizes()) {
        const ImageSize &record = *size->getImageSize();
        SCOPED_TRACE(record.getZeroPrecisionName().toStdString());
        const std::vector<std::shared_ptr<DisplayableServiceSize>> partners = size->getMutuallyExclusive();
        // Null for 8x10, which 41 does not offer; this picks the branch below.
        const std::shared_ptr<DisplayableServiceSize> other = services[1]->getDisplayableServiceSize(record);
        if (other) {
            // Fatal, because partners[0] is read next.
            ASSERT_EQ(partners.size(), 1u);
            EXPECT_EQ(partners[0], other);
        } else {
            EXPECT_TRUE(partners.empty());
        }
        EXPECT_TRUE(services[1]->getAllDisplayableServiceSizes().front()->getMutuallyExclusive().empty());
    }
    // Index 2 is the 8x10, the one size that 42 and 43 have in common.
    const ImageSize &eightByTen = *lab->getAvailableSizes()[2];
    EXPECT_EQ(services[2]->getDisplayableServiceSize(eightByTen)->getMutuallyExclusive(),
              (std::vector<std::shared_ptr<DisplayableServiceSize>>{
                  services[3]->getDisplayableServiceSize(eightByTen)}));
}

TEST_F(DisplayableOrderServicesTest, SelectionIsPlainStateOfServiceAndSizes)
{
    const DisplayableService &service = *services[0];
    // The 8x10 is selected before the 4x6, yet the selected list further down starts with 4x6: it
    // follows the size list, not the order of selection.
    service.getAllDisplayableServiceSizes()[2]->setSelected(true);
    service.getAllDisplayableServiceSizes()[0]->setSelected(true);
    services[0]->setSelected(true);
    EXPECT_TRUE(service.isSelected());
    QStringList selected;
    for (const std::shared_ptr<DisplayableServiceSize> &size : service.getAllSelectedSizes())
        selected.append(size->getImageSize()->getZeroPrecisionName());
    EXPECT_EQ(selected, (QStringList{"4x6", "8x10"}));
    EXPECT_FALSE(services[1]->isSelected());
}

TEST_F(DisplayableOrderServicesTest, SizesCanBeAddedAgainAndRemoved)
{
    DisplayableService &service = *services[0];
    const std::shared_ptr<ImageSize> fiveBySeven = lab->getAvailableSizes()[1];
    service.getDisplayableServiceSize(*fiveBySeven)->setSelected(true);
    // Adding a size that is already there gives no second entry and leaves 5x7 in the middle, but
    // its selection is lost.
    service.addImageSize(fiveBySeven);
    EXPECT_EQ(sizeNamesOf(service), (QStringList{"4x6", "5x7", "8x10"}));
    EXPECT_FALSE(service.getDisplayableServiceSize(*fiveBySeven)->isSelected());

    service.removeImageSize(*fiveBySeven);
    EXPECT_EQ(sizeNamesOf(service), (QStringList{"4x6", "8x10"}));
    EXPECT_FALSE(service.getDisplayableServiceSize(*fiveBySeven));
}

TEST(DisplayableOrderServicesPackagesTest, PackagesInTheSizeListGetSizesToo)
{
    const std::shared_ptr<OrvelLab> lab = labOf(print("4", "6") + orderService("40"));
    ASSERT_TRUE(lab);
    auto package = std::make_shared<Package>(QStringLiteral("Combo"), QStringLiteral("4"));
    package->addImageSize(lab->getAvailableSizes()[0], 2);
    // The package joins the size list before the services are asked for, and comes after the 4x6
    // print in their sizes.
    lab->addPackageToSizeList(package);
    const std::vector<std::shared_ptr<DisplayableService>> services
        = lab->getDisplayableOrderServices(nullptr, nullptr);
    ASSERT_EQ(services.size(), 1u);
    ASSERT_EQ(services[0]->getAllDisplayableServiceSizes().size(), 2u);
    EXPECT_EQ(services[0]->getAllDisplayableServiceSizes()[1]->getImageSize(), package);
}

TEST(DisplayableServiceTest, ASeparatorKeptByValueIsShownThroughACopy)
{
    // A plain local that no shared pointer owns, so the displayable cannot share it and needs a
    // copy of its own.
    const Service separator(QStringLiteral("SEPERATOR"), QStringLiteral("s1"));
    const std::shared_ptr<DisplayableService> shown = separator.getDisplayableService(nullptr, nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getID(), QStringLiteral("s1"));
    EXPECT_TRUE(shown->getService()->isSeperator());
    EXPECT_TRUE(shown->getAllDisplayableServiceSizes().empty());
}

} // namespace
} // namespace orvella
