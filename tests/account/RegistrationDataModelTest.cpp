#include "account/RegistrationDataModel.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <pugixml.hpp>

namespace orvella {
namespace {

using RegistrationDataModelTest = test::TempHomeTest;

TEST_F(RegistrationDataModelTest, TheCustomerDataDocumentHoldsOneAttributePerKeyAndReadsBack)
{
    RegistrationDataModel empty;
    const std::unique_ptr<pugi::xml_document> none = empty.toXML();
    EXPECT_STREQ(none->document_element().name(), "CustomerData");
    EXPECT_TRUE(none->document_element().first_child().empty());

    RegistrationDataModel model;
    model.setCustomerData("FirstName", "Ann & <Bo>");
    model.setCustomerData("ChosenBillingPlan", "5");
    model.setCustomerData("WebSite", QString());
    model.setCustomerData("ChosenBillingPlan", "7");
    EXPECT_TRUE(model.getCustomerData("LastName").isNull());

    const QString file = writeFile("customer.xml", XmlDocumentWriter::toBytes(*model.toXML()));
    const test::OutsideToolRun lint = test::runOutsideTool(
        "xmllint", {"--xpath",
                    "concat(name(/*), ' ', count(/*/CustomerAttribute), ' ', "
                    "/*/CustomerAttribute[@key='ChosenBillingPlan'], ' ', /*/CustomerAttribute[@key='FirstName'], "
                    "' [', /*/CustomerAttribute[@key='WebSite'], ']')",
                    file});
    ASSERT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_EQ(lint.output.trimmed(), "CustomerData 3 7 Ann & <Bo> []");

    const IoResult<std::unique_ptr<pugi::xml_document>> reply = XmlUtils::parseDocument(
        "<reply>" + XmlDocumentWriter::toRawBytes(*model.toXML()) + "</reply>", "reply");
    ASSERT_TRUE(reply.ok()) << reply.errorMessage().toStdString();
    const RegistrationDataModel loaded(reply.value()->document_element());
    EXPECT_EQ(loaded.getCustomerData("FirstName"), "Ann & <Bo>");
    EXPECT_EQ(loaded.getCustomerData("ChosenBillingPlan"), "7");
    EXPECT_TRUE(loaded.getCustomerData("WebSite").isNull());
}

} // namespace
} // namespace orvella
