/*
 * Builds the services panel over an order with a small catalogue of its own and checks what the
 * panel offers and what it writes back. A test enters prints for the fixture's crop first and
 * builds the panel afterwards; when the order changes, a new panel is built to look at it. What is
 * offered is read from the toggles and the message, choices are set on the service objects, and
 * saveSelectedServices carries them into the order. The results are then read from the order, as
 * service ids per print size or as products per size.
 */
#include "orderentry/FinishingServicesPanel.h"

#include "image/CropSet.h"
#include "order/DisplayableService.h"
#include "order/ImageOrderProducts.h"
#include "order/Order.h"
#include "order/OrderOverlays.h"

#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Order services in two groups: "Finish" holds 30 "Lustre" and 31 "Metallic" (paper types, 31
// the master), 40 "Coating" (excludes 8x10) and 42 "Gloss" (excludes every size but W); "Extras"
// holds 41 "Rush" (order level only), 43 "Overlay" (the logo overlay, wallets only) and 44
// "Mounting" (initially selected). 45 "Loose" has no group.
const QString kFinishingCatalogue = QStringLiteral(
    "<order-service><id>30</id><description>Lustre</description><group>Finish</group>"
    "<paper-type>true</paper-type></order-service>"
    "<order-service><id>31</id><description>Metallic</description><group>Finish</group>"
    "<paper-type>true</paper-type><master-paper-type>true</master-paper-type></order-service>"
    "<order-service><id>40</id><description>Coating</description><group>Finish</group>"
    "<sizes><size>8x10</size></sizes></order-service>"
    "<order-service><id>42</id><description>Gloss</description><group>Finish</group>"
    "<sizes><size>4x6</size><size>5x7</size><size>8x10</size></sizes></order-service>"
    "<order-service><id>41</id><description>Rush</description><group>Extras</group>"
    "<sizes><size>ORDER_LEVEL_ONLY</size></sizes></order-service>"
    "<order-service><id>43</id><description>Overlay</description><group>Extras</group>"
    "<action>show-overlay</action><sizes><size>4x6</size><size>5x7</size><size>8x10</size></sizes>"
    "</order-service>"
    "<order-service><id>44</id><description>Mounting</description><group>Extras</group>"
    "<initially-selected>true</initially-selected></order-service>"
    "<order-service><id>45</id><description>Loose</description></order-service>");

// Owns the project, image and crop that the helpers below work on. A panel gets a plain pointer to
// the kit's order, so it has to be gone before the kit; the tests keep their panels in locals,
// which end before the fixture does.
class FinishingServicesPanelTest : public test::ProjectFixture
{
protected:
    // The base runs first because the project path is taken from its home folder. Only the order
    // services are replaced in the options, so sizes and the rest are those of the test lab.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        test::TestLabOptions options;
        options.orderServices = kFinishingCatalogue;
        kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p")), options);
        image = kit->addImage(QStringLiteral("a.jpg"));
        crop = kit->firstCrop(*image);
    }
    void TearDown() override
    {
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ProjectFixture::TearDown();
    }

    // Orders for whatever crop holds at the time of the call. A test that puts another crop there
    // has to do so before ordering, or the prints land on the old one.
    void order(const QString &sizeId, int qty = 1)
    {
        kit->order().updateQty(image, crop, kit->size(sizeId), qty, false);
    }
    std::unique_ptr<FinishingServicesPanel> panel(bool projection = false)
    {
        return std::make_unique<FinishingServicesPanel>(*kit->lab, image, crop, &kit->order(), projection);
    }
    // Finds a service by id in the panel's list. The objects belong to the panel passed in, so a
    // result from one panel says nothing about the choices in the next.
    static std::shared_ptr<DisplayableService> service(const FinishingServicesPanel &shown, const QString &id)
    {
        for (const std::shared_ptr<DisplayableService> &candidate : shown.services()) {
            if (candidate->getID() == id)
                return candidate;
        }
        return nullptr;
    }
    // Null stands for two cases, a service that is not listed and a listed one without a toggle,
    // so a null check means "not offered" whichever applies.
    static QAbstractButton *toggle(const FinishingServicesPanel &shown, const QString &id)
    {
        const std::shared_ptr<DisplayableService> found = service(shown, id);
        return found ? shown.toggleOf(*found) : nullptr;
    }
    // The order keys these by image id, crop number as text and size id. The answer is one string
    // of service ids joined by two hyphens, such as 30--40.
    QString printServices(const QString &sizeId) const
    {
        return kit->order().getPrintLevelServices(image->getID(), QString::number(crop->getId()), sizeId);
    }

    // Declared first and so destroyed last: it is in place before the kit is made and outlives the
    // kit, image and crop.
    test::QtThreadWarnings threadWarnings;
    std::unique_ptr<test::OrderTestProject> kit;
    std::shared_ptr<ImageData> image;
    std::shared_ptr<CropSet> crop;
};

TEST_F(FinishingServicesPanelTest, TheFirstReasonThatAppliesIsShownInsteadOfServices)
{
    // The rows overlap on purpose of precedence: the projection row also has a package and a
    // composite mask, the package row also has a composite mask. Each must still give its own
    // message. The last row has no prints and nothing else that applies.
    struct Case
    {
        const char *name;
        bool projection;
        bool package;
        bool composite;
        bool prints;
        const char *start;
    };
    const std::vector<Case> cases = {
        {"projection sales", true, true, true, true, "<html>Print services are currently not available within"},
        {"package prints", false, true, true, true, "<html>Services are currently not available for packages"},
        {"a composite's mask", false, false, true, true,
         "<html>PLEASE NOTE: You cannot order print services for an image as PART of a composite image."},
        {"no prints", false, false, false, false, "<html>PLEASE NOTE: You have not yet ordered any prints"},
    };
    const std::shared_ptr<Package> package
        = kit->addPackage(QStringLiteral("Pack"), QStringLiteral("P1"), {{QStringLiteral("4x6"), 2}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one project, so the previous row's prints and package are cleared first.
        // Crops from earlier rows stay on the image, but the panel and the orders use the newly
        // added one.
        kit->order().removeImageOrders(*image);
        crop = kit->addCrop(*image, c.composite ? CropSet::PARENT_COMPOSITE : CropSet::PARENT_EDIT_ORDER);
        if (c.prints)
            order(QStringLiteral("5x7"));
        if (c.package)
            kit->order().updateQty(image, crop, package, 1, false);
        std::unique_ptr<FinishingServicesPanel> shown = panel(c.projection);
        // Stops the whole test when there is no message, since the next lines dereference it.
        ASSERT_NE(shown->message(), nullptr);
        EXPECT_TRUE(shown->message()->text().startsWith(QString::fromLatin1(c.start)))
            << shown->message()->text().toStdString();
        EXPECT_EQ(toggle(*shown, QStringLiteral("30")), nullptr) << "no services";
    }
}

TEST_F(FinishingServicesPanelTest, OnlyServicesForAnOrderedSizeShowAndTheExcludedSizesAreNamed)
{
    // Coating excludes 8x10, so it is hidden when that is the only size, plain for 4x6 alone, and
    // labelled when both are ordered because it still applies to the 4x6. An excluded size is
    // named only if it is ordered. Gloss needs a wallet print to appear.
    struct Case
    {
        const char *name;
        QStringList sizes;
        QString coatingText; // empty: hidden
        bool glossShown;
    };
    const std::vector<Case> cases = {
        {"8x10 alone", {"8x10"}, QString(), false},
        {"4x6 and 8x10", {"4x6", "8x10"}, "Coating  (Excludes: 8x10)", false},
        {"4x6 alone", {"4x6"}, "Coating", false},
        {"wallets", {"W"}, "Coating", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit->order().removeImageOrders(*image);
        for (const QString &size : c.sizes)
            order(size);
        std::unique_ptr<FinishingServicesPanel> shown = panel();
        EXPECT_EQ(shown->message(), nullptr);
        QAbstractButton *coating = toggle(*shown, QStringLiteral("40"));
        // A missing toggle reads as a null string, which equals the row's QString(), so one
        // comparison covers both hiding and the exact label, including its two spaces before the
        // bracket.
        EXPECT_EQ(coating ? coating->text() : QString(), c.coatingText);
        EXPECT_EQ(toggle(*shown, QStringLiteral("42")) != nullptr, c.glossShown);
        EXPECT_EQ(toggle(*shown, QStringLiteral("41")), nullptr) << "order level only";
        EXPECT_EQ(toggle(*shown, QStringLiteral("45")), nullptr) << "no group";
    }
}

// Lustre is stored for the 4x6 only, yet the save gives it to the 8x10 as well: a ticked service
// goes to each ordered size it does not exclude. Coating therefore reaches the 4x6 alone, and 44
// is ticked but appears in neither string.
TEST_F(FinishingServicesPanelTest, SavingStoresTheChosenServicesPerPrintButNeverTheInitiallySelected)
{
    order(QStringLiteral("4x6"));
    order(QStringLiteral("8x10"));
    kit->order().addPrintLevelServices(image->getID(), QString::number(crop->getId()), QStringLiteral("4x6"),
                                       QStringLiteral("30"));
    std::unique_ptr<FinishingServicesPanel> shown = panel();
    EXPECT_TRUE(toggle(*shown, QStringLiteral("30"))->isChecked()) << "stored for a print";
    EXPECT_TRUE(toggle(*shown, QStringLiteral("44"))->isChecked()) << "initially selected";
    service(*shown, QStringLiteral("40"))->setSelected(true);
    shown->saveSelectedServices();
    EXPECT_EQ(printServices(QStringLiteral("4x6")), "30--40");
    EXPECT_EQ(printServices(QStringLiteral("8x10")), "30") << "Coating excludes 8x10; Mounting is never stored";
}

TEST_F(FinishingServicesPanelTest, AMasterPaperTypeRemovesEveryOtherPaperTypeOnSave)
{
    order(QStringLiteral("4x6"));
    kit->order().addPrintLevelServices(image->getID(), QString::number(crop->getId()), QStringLiteral("4x6"),
                                       QStringLiteral("30--40"));
    // Set before the panel is built, so that the panel starts with 31 on. On save, Lustre goes
    // because it is a paper type and Coating stays because it is not; 31 itself is held by the
    // order and is not written to the print.
    kit->order().setMasterPaperTypeID(QStringLiteral("31"));
    std::unique_ptr<FinishingServicesPanel> shown = panel();
    EXPECT_TRUE(toggle(*shown, QStringLiteral("31"))->isChecked()) << "the order's master shows on";
    EXPECT_EQ(shown->getOrderMasterPaperType(), service(*shown, QStringLiteral("31")).get());
    shown->saveSelectedServices();
    EXPECT_EQ(printServices(QStringLiteral("4x6")), "40");
}

TEST_F(FinishingServicesPanelTest, AnOverlayAddsOrRemovesItsProductPerSizeAndSavesTheOrder)
{
    order(QStringLiteral("W"));
    order(QStringLiteral("4x6"));
    std::unique_ptr<FinishingServicesPanel> shown = panel();
    const std::shared_ptr<DisplayableService> overlay = service(*shown, QStringLiteral("43"));
    const std::shared_ptr<OrderOverlays> product = shown->getOrderProduct(*overlay, OrderOverlays::PRODUCT_TYPE);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(shown->getOrderProduct(*overlay, OrderOverlays::PRODUCT_TYPE), product) << "kept";
    // A reference, so productAt sees the order as it stands after each save and not a snapshot
    // from before.
    const ImageOrderProducts &products = kit->order().getProducts();
    auto productAt = [&](const char *sizeId) {
        return products.getProduct(*image, *crop, *kit->size(QString::fromLatin1(sizeId)), OrderOverlays::PRODUCT_TYPE);
    };

    overlay->setSelected(true);
    shown->saveSelectedServices();
    EXPECT_EQ(productAt("W"), product);
    EXPECT_EQ(productAt("4x6"), nullptr) << "the overlay excludes 4x6";
    EXPECT_TRUE(QFile::exists(kit->orderFile())) << "the order is saved";

    // A new panel finds the ordered product; unticked, it goes.
    shown = panel();
    // Looked up again because the earlier object came from the replaced panel; changing that one
    // would not reach this panel's save.
    const std::shared_ptr<DisplayableService> again = service(*shown, QStringLiteral("43"));
    EXPECT_EQ(shown->getOrderProduct(*again, OrderOverlays::PRODUCT_TYPE), product);
    again->setSelected(false);
    shown->saveSelectedServices();
    EXPECT_EQ(productAt("W"), nullptr);

    // Excluding every ordered size, the service has no product.
    kit->order().removeImageOrders(*image);
    order(QStringLiteral("4x6"));
    shown = panel();
    // The lookup is dereferenced at once, so services() has to list 43 even while its only ordered
    // size is excluded.
    EXPECT_EQ(shown->getOrderProduct(*service(*shown, QStringLiteral("43")), OrderOverlays::PRODUCT_TYPE), nullptr);
}

} // namespace
} // namespace orvella
