/*
 * Checks that a request fetches a document from a web server and stores it in a file, using a fake
 * server that answers by script and function name. Each test sets a reply, submits a small request
 * and then compares the file, the log and what the server received. The cases cover the stored
 * text, the file's permissions, failures and the encoding of values.
 */
#include "proofing/ResourceRequest.h"

#include "base/FileUtils.h"

#include "support/CreationModes.h"
#include "support/FakeWebServer.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::FakeWebServer;

class ListRequest : public ResourceRequest
{
public:
    ListRequest(const QString &account, const QString &password)
    {
        // Both values are encoded before they are joined; otherwise the ampersand in s&cret would
        // end the password and begin another parameter.
        appendRequest(QStringLiteral("phov_api.php?function=get_orders&account=") + encode(account)
                      + QStringLiteral("&password=") + encode(password));
    }
};

class ResourceRequestTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Stops the set-up when the server could not start, so that the services are added only to
        // one that listens.
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
    }

    FakeWebServer server;
};

TEST_F(ResourceRequestTest, CopiesTheReplyLineByLineAndLogsTheScriptOnly)
{
    // The reply mixes both kinds of line end and has none after its last line. The stored text
    // ends every line with a plain newline, the last one included.
    server.setFunctionReply(QStringLiteral("/phov_api.php"),
                            QStringLiteral("get_orders"),
                            "<orders>\r\n<order iden=\"1\"/>\n</orders>");
    const ListRequest request(QStringLiteral("studio 7"), QStringLiteral("s&cret"));
    const QString file = pathInHome(QStringLiteral("orders.xml"));
    const test::LogCapture log;
    ASSERT_TRUE(request.submitForMetadataDocument(file));
    // Just the script's name is logged; everything from the question mark on, and with it the
    // account and password, is left out.
    EXPECT_EQ(log.text(), "Request: phov_api.php\n");
    EXPECT_EQ(FileUtils::readFileBytes(file).value(), "<orders>\n<order iden=\"1\"/>\n</orders>\n");
    const QList<FakeWebServer::Request> requests = server.requests(QStringLiteral("/phov_api.php"));
    ASSERT_EQ(requests.size(), 1);
    // The server sees the values decoded, so the space and the ampersand have made the whole trip
    // unchanged.
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("account")), QStringLiteral("studio 7"));
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("password")), QStringLiteral("s&cret"));
}

// The documents it stores hold customers' names and addresses (the storefront's order list):
// nobody else may open them, not even for the moment between creating and narrowing.
TEST_F(ResourceRequestTest, TheStoredDocumentIsTheOwnersFromItsFirstByte)
{
    server.setFunctionReply(QStringLiteral("/phov_api.php"), QStringLiteral("get_orders"),
                            "<orders><order name=\"Ann Smith\" city=\"Lyon\"/></orders>");
    const QString file = pathInHome(QStringLiteral("market-order-list.xml"));
    // With the process's mask lifted, the file gets exactly the mode that was asked for; an
    // ordinary mask could hide a mode that is too wide.
    const test::NoUmask noUmask;
    // The second round finds the file of the first, so replacing is held to the same rule as
    // creating.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a new file" : "an existing one replaced");
        test::CreationModes modes(file);
        ASSERT_TRUE(ListRequest(QStringLiteral("studio"), QStringLiteral("pw")).submitForMetadataDocument(file));
        for (const mode_t mode : modes.stop())
            EXPECT_EQ(mode, mode_t(0600)) << "a file made open to others";
        // Qt's permission bits are grouped by hexadecimal digit, not octal: 0x0070 stands for the
        // group and 0x0007 for all others.
        EXPECT_EQ(QFileInfo(file).permissions().toInt() & 0x0077, 0) << "group and others may open it";
    }
}

TEST_F(ResourceRequestTest, AnEmptyRequestOrAFailedOneWritesNoFile)
{
    const QString file = pathInHome(QStringLiteral("orders.xml"));
    EXPECT_FALSE(ResourceRequest().submitForMetadataDocument(file));
    // A request with nothing appended fails before it contacts the server.
    EXPECT_TRUE(server.requests().isEmpty());

    FakeWebServer::Reply refused;
    refused.status = 500;
    server.setFunctionReply(QStringLiteral("/phov_api.php"), QStringLiteral("get_orders"), refused);
    const test::LogCapture errors(std::cerr);
    EXPECT_FALSE(
        ListRequest(QStringLiteral("a"), QStringLiteral("hidden-value")).submitForMetadataDocument(file));
    // An error reply must leave no file, not even an empty one, that could be taken for a fetched
    // document.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(errors.text().find("hidden-value"), std::string::npos) << errors.text();
}

TEST_F(ResourceRequestTest, EncodesValuesAsFormText)
{
    EXPECT_EQ(ResourceRequest::encode(QStringLiteral("a b&c/é")), QStringLiteral("a+b%26c%2F%C3%A9"));
    // Null stays null and does not become an empty text. In the line above, é turns into two
    // codes, one for each of its UTF-8 bytes.
    EXPECT_TRUE(ResourceRequest::encode(QString()).isNull());
}

} // namespace
} // namespace orvella
