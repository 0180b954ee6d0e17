#include "base/net/WebServices.h"

#include "support/FakeWebServer.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include "base/settings/ServiceAddresses.h"

namespace orvella {
namespace {

using test::FakeWebServer;

const QString kServicePath = "/orvella/utils/web_services/xml_web_services.php";
const QString kKey = "K3y-0f-48-printable-characters-for-the-service!!";

class WebServicesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
        ServiceAddresses::setWebServicesKey(kKey);
    }

    // A request whose root already has children.
    static std::unique_ptr<pugi::xml_document> billingRequest()
    {
        auto document = std::make_unique<pugi::xml_document>();
        pugi::xml_node root = document->append_child("ParentData");
        root.append_child("PlanId").text().set("gold & more");
        root.append_child("PlaceholderNode").text().set("PlaceholderValue");
        return document;
    }

    static FakeWebServer::Reply xmlReply(const QByteArray &body)
    {
        return FakeWebServer::Reply{200, body, "application/xml", {}};
    }

    FakeWebServer server;
};

TEST_F(WebServicesTest, PostsTheDocumentWithTheKeyLastAndReadsTheProperties)
{
    server.setReply(kServicePath,
                    xmlReply("<?xml version=\"1.0\"?><Reply><Property key=\"success\">true</Property>"
                             "<Group><Property key=\"plan\">Gold</Property></Group>"
                             "<Property key=\"plan\">Platinum</Property></Reply>"));
    auto request = billingRequest();
    WebServices services;

    const IoResult<WebServices::Document> reply
        = services.postDocument("setup_initial_storefront_billing_plan", *request);

    ASSERT_TRUE(reply.ok()) << reply.errorMessage().toStdString();
    const QMap<QString, QString> expected = {{"success", "true"}, {"plan", "Platinum"}};
    EXPECT_EQ(WebServices::xmlPropertiesToMap(*reply.value()), expected);

    ASSERT_EQ(server.requests().size(), 1);
    const FakeWebServer::Request sent = server.requests().constFirst();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.query, "function=setup_initial_storefront_billing_plan");
    EXPECT_EQ(sent.header("Content-Type"), "application/xml");
    pugi::xml_document posted;
    ASSERT_TRUE(posted.load_buffer(sent.body.constData(), size_t(sent.body.size())));
    const pugi::xml_node root = posted.document_element();
    EXPECT_STREQ(root.name(), "ParentData");
    EXPECT_STREQ(root.first_child().name(), "PlanId");
    EXPECT_STREQ(root.first_child().text().get(), "gold & more");
    EXPECT_STREQ(root.last_child().name(), "WebServicesSecuirtyKey");
    EXPECT_EQ(QString::fromUtf8(root.last_child().text().get()), kKey);

    const QString file = writeFile("posted.xml", sent.body);
    const test::OutsideToolRun lint = test::runOutsideTool("xmllint", {"--noout", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_TRUE(sent.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F(WebServicesTest, TheKeyElementIsSentEvenWhenTheKeyIsEmpty)
{
    ServiceAddresses::setWebServicesKey("");
    server.setReply(kServicePath, xmlReply("<Reply/>"));
    auto request = billingRequest();

    const IoResult<WebServices::Document> reply
        = WebServices().postDocument("get_all_storefront_pricing_plans", *request);

    ASSERT_TRUE(reply.ok());
    EXPECT_TRUE(WebServices::xmlPropertiesToMap(*reply.value()).isEmpty());
    const QByteArray body = server.requests().constLast().body;
    pugi::xml_document posted;
    ASSERT_TRUE(posted.load_buffer(body.constData(), size_t(body.size())));
    const pugi::xml_node key = posted.document_element().last_child();
    EXPECT_STREQ(key.name(), "WebServicesSecuirtyKey");
    EXPECT_STREQ(key.text().get(), "");
}

TEST_F(WebServicesTest, FailuresReachTheCallerOnceAndTheLogKeepsTheKeyOut)
{
    struct Case
    {
        const char *name;
        FakeWebServer::Reply reply;
        QString statusText;
    };
    const std::vector<Case> cases = {
        {"a server error", FakeWebServer::Reply{500, "<Reply/>", "application/xml", {}}, "HTTP status 500"},
        {"a reply that is not XML", xmlReply("Fatal error: database away"), "HTTP status 200"},
        {"an empty reply", xmlReply(""), "HTTP status 200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(kServicePath, c.reply);
        const qsizetype before = server.requests().size();
        auto request = billingRequest();
        test::LogCapture log;

        const IoResult<WebServices::Document> reply
            = WebServices().postDocument("setup_initial_storefront_billing_plan", *request);

        EXPECT_FALSE(reply.ok());
        EXPECT_EQ(server.requests().size() - before, 1) << "the request is never sent twice";
        const std::string text = log.text();
        EXPECT_NE(text.find("[WEBSERVICES FAILURE]: function setup_initial_storefront_billing_plan, "
                            + c.statusText.toStdString()),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find(kKey.toStdString()), std::string::npos) << text;
    }
}

TEST_F(WebServicesTest, AnUntrustedCertificateIsRefusedAndTheCallerHearsOfIt)
{
    FakeWebServer tls(FakeWebServer::Transport::Https);
    ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
    ServiceAddresses::setXmlWebServicesAddress(tls.url(kServicePath));
    tls.setReply(kServicePath, xmlReply("<Reply><Property key=\"success\">true</Property></Reply>"));
    auto request = billingRequest();
    test::LogCapture log;

    const IoResult<WebServices::Document> reply
        = WebServices().postDocument("get_all_storefront_pricing_plans", *request);

    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.errorMessage().contains("certificate", Qt::CaseInsensitive))
        << reply.errorMessage().toStdString();
    EXPECT_TRUE(tls.requests().isEmpty());
    EXPECT_EQ(log.text().find(kKey.toStdString()), std::string::npos);
}

TEST_F(WebServicesTest, ADocumentWithoutARootIsNotSent)
{
    pugi::xml_document empty;
    EXPECT_FALSE(WebServices::appendSecurityKey(empty));
    EXPECT_FALSE(WebServices().postDocument("get_all_storefront_pricing_plans", empty).ok());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(WebServicesProperties, EveryPropertyAnywhereGivesOneEntry)
{
    pugi::xml_document reply;
    ASSERT_TRUE(
        reply.load_string("<R><Property key=\"a\">1</Property><Deep><Deeper><Property key=\"b\">two words"
                          "</Property></Deeper></Deep><property key=\"c\">case matters</property>"
                          "<Property key=\"a\">3</Property><Property key=\"empty\"/></R>"));
    const QMap<QString, QString> expected = {{"a", "3"}, {"b", "two words"}, {"empty", ""}};
    EXPECT_EQ(WebServices::xmlPropertiesToMap(reply), expected);
}

} // namespace
} // namespace orvella
