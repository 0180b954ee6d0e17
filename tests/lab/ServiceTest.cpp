/*
 * Checks how a service is read from its XML element and how a list of service ids is kept as one
 * text. Most cases pass a literal element through read(), which parses it, asks
 * Service::getService for the result and hands back the service or null. The case for bad numbers
 * calls getService itself, since it expects an error. The last cases build a separator without XML
 * and split and join id texts through OrvelLab.
 */
#include "lab/Service.h"

#include "lab/OrvelLab.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <vector>

namespace orvella {
namespace {

// The service element of the text, kept alive with its document.
struct ServiceElement
{
    // A text that does not parse marks the test as failed, but the object is still built and the
    // test goes on.
    explicit ServiceElement(const char *xml) { EXPECT_TRUE(document.load_string(xml)); }
    pugi::xml_node element() const { return document.document_element(); }
    pugi::xml_document document;
};

// Gives null after a recorded failure, so callers assert the pointer before they use it. The
// document is gone once this returns, so the tests also show that a service does not depend on its
// element.
std::shared_ptr<const Service> read(const char *xml)
{
    const ServiceElement element(xml);
    IoResult<std::shared_ptr<const Service>> service = Service::getService(element.element());
    EXPECT_TRUE(service) << service.errorMessage().toStdString();
    return service ? service.value() : nullptr;
}

TEST(ServiceTest, ReadsEveryFieldOfItsElement)
{
    // The flags are written as TRUE, true and True on purpose: case must not matter.
    const std::shared_ptr<const Service> service
        = read("<image-service><id>12</id><description>Lustre coating</description><price>1.25</price>"
               "<button-group>2</button-group><unselectable-button-group>3</unselectable-button-group>"
               "<group>Coatings</group><action>coat</action><initially-selected>TRUE</initially-selected>"
               "<size-level-only>true</size-level-only><disabled-on-size-level>true</disabled-on-size-level>"
               "<offered-on-crop-level>true</offered-on-crop-level><paper-type>true</paper-type>"
               "<master-paper-type>True</master-paper-type><print-level-only>true</print-level-only>"
               "<exclusive-ids><exclusive-id>31</exclusive-id><exclusive-id>7</exclusive-id></exclusive-ids>"
               "<sizes><size>4x6</size><size>5x7</size></sizes></image-service>");
    ASSERT_TRUE(service);
    EXPECT_EQ(service->getID(), QStringLiteral("12"));
    EXPECT_EQ(service->getDescription(), QStringLiteral("Lustre coating"));
    EXPECT_DOUBLE_EQ(service->getPrice(), 1.25);
    EXPECT_EQ(service->getButtonGroup(), 2);
    EXPECT_EQ(service->getUnselectableButtonGroup(), 3);
    EXPECT_EQ(service->getGroup(), QStringLiteral("Coatings"));
    EXPECT_EQ(service->getAction(), QStringLiteral("coat"));
    EXPECT_TRUE(service->isInitiallySelected());
    EXPECT_TRUE(service->isOfferedOnSizeLevelOnly());
    EXPECT_TRUE(service->isDisabledOnSize());
    EXPECT_TRUE(service->isOfferedOnCropLevel());
    EXPECT_TRUE(service->isPaperType());
    EXPECT_TRUE(service->isMasterPaperType());
    EXPECT_TRUE(service->isOfferedOnPrintLevelOnly());
    // Being offered on the size level only, or on the print level only, does not take a service
    // off the size level.
    EXPECT_TRUE(service->isOfferedOnSizeLevel());
    EXPECT_FALSE(service->isSeperator());
    // Ids and sizes keep the order of the document: 31 stays before 7.
    EXPECT_EQ(service->getExclusiveIdList(), (QStringList{"31", "7"}));
    EXPECT_EQ(service->getExcludeSizesList(), (QStringList{"4x6", "5x7"}));
}

TEST(ServiceTest, AbsentFieldsTakeTheirDefaults)
{
    const std::shared_ptr<const Service> service = read("<order-service/>");
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->getID().isNull());
    EXPECT_TRUE(service->getDescription().isNull());
    EXPECT_TRUE(service->getGroup().isNull());
    // Unlike the id, description and group, an absent action is empty but not null.
    EXPECT_FALSE(service->getAction().isNull());
    EXPECT_TRUE(service->getAction().isEmpty());
    EXPECT_DOUBLE_EQ(service->getPrice(), 0);
    EXPECT_EQ(service->getButtonGroup(), 0);
    EXPECT_FALSE(service->isInitiallySelected());
    EXPECT_FALSE(service->isPaperType());
    EXPECT_TRUE(service->isOfferedOnSizeLevel());
    EXPECT_TRUE(service->getExcludeSizesList().isEmpty());
}

TEST(ServiceTest, OrderLevelOnlyMarkerTakesTheServiceOffTheSizeLevel)
{
    // The size elements sit directly under the service here, not inside a sizes element as in the
    // first case. The marker still takes effect, and neither value ends up among the excluded
    // sizes.
    const std::shared_ptr<const Service> service
        = read("<order-service><id>9</id><size>4x6</size><size>ORDER_LEVEL_ONLY</size></order-service>");
    ASSERT_TRUE(service);
    EXPECT_FALSE(service->isOfferedOnSizeLevel());
    EXPECT_TRUE(service->getExcludeSizesList().isEmpty());
}

TEST(ServiceTest, NumberThatDoesNotParseFailsTheService)
{
    // Each text has one bad number. An absent price or button group reads as 0, but text that is
    // no number must give an error with a message, not a default.
    for (const char *xml :
         {"<image-service><id>1</id><price>cheap</price></image-service>",
          "<image-service><id>1</id><button-group>two</button-group></image-service>",
          "<image-service><id>1</id><unselectable-button-group>x</unselectable-button-group>"
          "</image-service>"}) {
        SCOPED_TRACE(xml);
        const ServiceElement element(xml);
        const IoResult<std::shared_ptr<const Service>> service = Service::getService(element.element());
        EXPECT_FALSE(service);
        EXPECT_FALSE(service.errorMessage().isEmpty());
    }
}

TEST(ServiceTest, SeparatorEntry)
{
    // The marker given as the first argument makes the entry a separator; the second argument
    // becomes its id.
    const Service separator(QString::fromLatin1(Service::SEPERATOR), QStringLiteral("s1"));
    EXPECT_TRUE(separator.isSeperator());
    EXPECT_EQ(separator.getID(), QStringLiteral("s1"));
    EXPECT_TRUE(separator.isOfferedOnSizeLevel());
}

TEST(ServiceTest, ServicesTextSplitsAndJoinsAtDoubleDashes)
{
    struct Case
    {
        QString text;
        QStringList ids;
        QString joined; // the ids joined again
    };
    // Splitting and joining are not exact opposites. One closing pair of dashes adds no id, so
    // "12--31--" gives 12 and 31, while the empty id inside "12----7" is kept both ways. The
    // leading empty id of "--7" is lost on joining, which gives "7". An empty text gives one empty
    // id, but a null text gives none.
    const std::vector<Case> cases = {
        {"12--31--7", {"12", "31", "7"}, "12--31--7"},
        {"12--31--", {"12", "31"}, "12--31"},
        {"12----7", {"12", "", "7"}, "12----7"},
        {"--7", {"", "7"}, "7"},
        {"12", {"12"}, "12"},
        {QString(""), {""}, ""},
        {QString(), {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OrvelLab::getCurrentServices(c.text), c.ids);
        const QString joined = OrvelLab::tokenizeServices(c.ids);
        EXPECT_EQ(joined, c.joined);
        // Even an empty list joins to an empty text, not a null one.
        EXPECT_FALSE(joined.isNull());
    }
}

} // namespace
} // namespace orvella
