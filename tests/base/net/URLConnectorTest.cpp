#include "base/net/URLConnector.h"

#include "support/FakeWebServer.h"
#include "support/TempHomeTest.h"

#include "base/net/ProxySettings.h"

#include <QElapsedTimer>

#include <functional>

namespace orvella {
namespace {
using test::FakeWebServer;

class URLConnectorTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    }

    void TearDown() override
    {
        ProxySettings::setCurrent(ProxySettings());
        TempHomeTest::TearDown();
    }

    FakeWebServer server;
};

TEST_F(URLConnectorTest, FormsEachKindOfRequestOnTheWire)
{
    struct Case
    {
        const char *name;
        std::function<void(URLConnector &)> build;
        QByteArray method;
        QByteArray query;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"a POST to an address ending in ? keeps the address and sends the fields as the body",
         [](URLConnector &c) {
             c.setMethod("POST");
             c.addArg("lab_id", "7");
         },
         "POST",
         "",
         "lab_id=7"},
        {"a GET to the same address gets one question mark before its fields",
         [](URLConnector &c) { c.addArg("lab_id", "7"); },
         "GET",
         "lab_id=7",
         ""},
        {"a GET value with a blank is sent as +",
         [](URLConnector &c) { c.addArg("name", "a b"); },
         "GET",
         "name=a+b",
         ""},
        {"a POST value holding & and = is encoded once",
         [](URLConnector &c) {
             c.setMethod("post");
             c.addArg("lab_password", "p&ss=w rd");
             c.addArg("lab_port", "21");
         },
         "POST",
         "",
         "lab_password=p%26ss%3Dw+rd&lab_port=21"},
        {"an already encoded value goes on the wire as it is",
         [](URLConnector &c) {
             c.setMethod("POST");
             c.addArg("function", "update_album");
             c.addEncodedArg("parameters", "12|*|a+b.jpg|*|Group+1");
         },
         "POST",
         "",
         "function=update_album&parameters=12|*|a+b.jpg|*|Group+1"},
        {"an argument without a value is its name and =",
         [](URLConnector &c) { c.addArg("empty", QString()); },
         "GET",
         "empty=",
         ""},
        {"a GET argument's name goes as it is, its value encoded",
         [](URLConnector &c) { c.addArg("photo[]", "a b&c=d"); },
         "GET",
         "photo[]=a+b%26c%3Dd",
         ""},
        {"a POST argument's name goes as it is, its value encoded",
         [](URLConnector &c) {
             c.setMethod("POST");
             c.addArg("sizes[4x6]", "2 prints");
         },
         "POST",
         "",
         "sizes[4x6]=2+prints"},
        {"text in other scripts is encoded from UTF-8",
         [](URLConnector &c) { c.addArg("name", QString::fromUtf8("Zoë~")); },
         "GET",
         "name=Zo%C3%AB%7E",
         ""},
    };
    server.setReply("/get_lab_ip.php", "ok");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        URLConnector connector;
        connector.setUrl(server.url("/get_lab_ip.php?"));
        c.build(connector);
        ASSERT_TRUE(connector.connect().ok());
        const FakeWebServer::Request request = server.requests().constLast();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, "/get_lab_ip.php");
        EXPECT_EQ(request.query, c.query);
        EXPECT_EQ(request.body, c.body);
    }
}

TEST_F(URLConnectorTest, ContentGoesAsTheBodyWithItsLengthAndTheFieldsInTheQuery)
{
    server.setReply("/upload.php", "done");
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a picture \x00\x01", 28);
    URLConnector connector;
    connector.setUrl(server.url("/upload.php"));
    connector.setMethod("POST");
    connector.addEncodedArg("image_name", "My+Image.jpg");
    connector.addArg("album_id", "42");
    connector.setContentType("application/octet-stream");
    connector.setContent(jpeg);

    ASSERT_TRUE(connector.connect().ok());
    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.query, "image_name=My+Image.jpg&album_id=42");
    EXPECT_TRUE(request.hasHeaderSpelled("Content_Length"));
    EXPECT_EQ(request.header("Content_Length"), QByteArray::number(jpeg.size()));
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.body, jpeg);
}

TEST_F(URLConnectorTest, TextContentIsSentInUtf8WithItsByteLength)
{
    server.setReply("/key.php", "ok");
    URLConnector connector;
    connector.setUrl(server.url("/key.php"));
    connector.setMethod("POST");
    const QString text = QString::fromUtf8("clé publique");
    connector.setContent(text);

    ASSERT_TRUE(connector.connect().ok());
    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.body, text.toUtf8());
    EXPECT_EQ(request.header("Content_Length"), QByteArray::number(text.toUtf8().size()));
}

TEST_F(URLConnectorTest, SendsTheCookieAndReadsTheReply)
{
    FakeWebServer::Reply reply;
    reply.body = "first\r\nsecond\n\nlast";
    reply.contentType = "text/html";
    reply.headers = {{"Set-Cookie", "early=1"}, {"Set-Cookie", "PHPSESSID=abc"}};
    server.setReply("/page", reply);

    URLConnector connector;
    connector.setUrl(server.url("/page"));
    connector.setCookie("PHPSESSID=xyz");
    ASSERT_TRUE(connector.connect().ok());

    EXPECT_EQ(server.requests().constLast().header("cookie"), "PHPSESSID=xyz");
    EXPECT_EQ(connector.getResponseCode(), 200);
    EXPECT_EQ(connector.getReturnContentType(), "text/html");
    EXPECT_EQ(connector.getSetCookie(), "PHPSESSID=abc");
    EXPECT_EQ(connector.getReplyLines(), QStringList({"first", "second", "", "last"}));
}

TEST_F(URLConnectorTest, FailuresReachTheCallerWithoutTheQuery)
{
    server.setReply("/broken", FakeWebServer::Reply{500, "oops", "text/plain", {}});
    struct Case
    {
        const char *name;
        QString url;
        QString reasonPart;
    };
    const std::vector<Case> cases = {
        {"an HTTP error status", server.url("/broken?ps=secret"), "HTTP status 500"},
        {"a missing page", server.url("/nothing?ps=secret"), "HTTP status 404"},
        {"a refused connection",
         "http://127.0.0.1:" + QString::number(FakeWebServer::closedPort()) + "/x?ps=secret",
         ""},
        {"another protocol", "ftp://127.0.0.1/file?ps=secret", "unknown protocol"},
        {"no address at all", "just words?ps=secret", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        URLConnector connector;
        connector.setUrl(c.url);
        const IoStatus status = connector.connect();
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(status.errorMessage().contains(c.reasonPart)) << status.errorMessage().toStdString();
        EXPECT_FALSE(status.errorMessage().contains("secret")) << status.errorMessage().toStdString();
        EXPECT_FALSE(status.isSecureConnectionFailure());
    }
}

TEST_F(URLConnectorTest, ARequestThatIsNeverAnsweredEndsAtItsTimeOut)
{
    server.setSilent("/hang");
    URLConnector connector;
    connector.setUrl(server.url("/hang"));
    connector.setTimeouts({std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::milliseconds(0)});
    QElapsedTimer clock;
    clock.start();

    const IoStatus status = connector.connect();

    EXPECT_FALSE(status.ok());
    EXPECT_EQ(server.requests("/hang").size(), 1);
    // A deadline far beyond the time-out, only so that a hang shows as a failure.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(URLConnectorTest, ASelfSignedCertificateIsRefused)
{
    FakeWebServer tls(FakeWebServer::Transport::Https);
    ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
    tls.setReply("/secure", "must not be read");

    URLConnector connector;
    connector.setUrl(tls.url("/secure"));
    const IoStatus status = connector.connect();

    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.errorMessage().contains("certificate", Qt::CaseInsensitive))
        << status.errorMessage().toStdString();
    EXPECT_TRUE(status.isSecureConnectionFailure());
    EXPECT_TRUE(connector.getReplyBody().isEmpty());
    EXPECT_TRUE(tls.requests().isEmpty());
}

TEST_F(URLConnectorTest, EveryRequestGoesThroughTheProxyOfTheSettings)
{
    // The fake stands in for the proxy: it sees the absolute address, or the tunnel request.
    ProxySettings::setCurrent(
        ProxySettings("127.0.0.1", QString::number(server.port()), "proxyuser", "proxypass"));
    server.setReply("http://lab.orvella.example/lab_api.php", "accept");

    URLConnector plain;
    plain.setUrl("http://lab.orvella.example/lab_api.php?function=get_labs");
    ASSERT_TRUE(plain.connect().ok());
    const FakeWebServer::Request proxied = server.requests().constLast();
    EXPECT_EQ(proxied.method, "GET");
    EXPECT_EQ(proxied.path, "http://lab.orvella.example/lab_api.php");
    EXPECT_EQ(proxied.header("Proxy-Authorization"), "Basic " + QByteArray("proxyuser:proxypass").toBase64());

    URLConnector secure;
    secure.setUrl("https://lab.orvella.example/lab_api.php");
    EXPECT_FALSE(secure.connect().ok());
    const FakeWebServer::Request tunnel = server.requests().constLast();
    EXPECT_EQ(tunnel.method, "CONNECT");
    EXPECT_EQ(tunnel.path, "lab.orvella.example:443");
}

TEST(URLConnectorText, EncodesAsHtmlFormsDo)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"a b&c", "a+b%26c"},
        {"-_.*", "-_.*"},
        {"~'!()", "%7E%27%21%28%29"},
        {"|*|", "%7C*%7C"},
        {"line\nbreak", "line%0Abreak"},
        {QString::fromUtf8("ß€"), "%C3%9F%E2%82%AC"},
        {"", ""},
    };
    for (const auto &[text, encoded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(URLConnector::encode(text), encoded);
    }
    EXPECT_TRUE(URLConnector::encode(QString()).isNull());
    EXPECT_FALSE(URLConnector::encode(QString("")).isNull());
}

TEST(URLConnectorText, SplitsLinesAsALineReaderDoes)
{
    const std::vector<std::pair<QByteArray, QStringList>> cases = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\r\ntwo\rthree\n", {"one", "two", "three"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"  padded  \n", {"  padded  "}},
    };
    for (const auto &[body, lines] : cases) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(URLConnector::splitLines(body), lines);
    }
}

TEST(URLConnectorText, DiagnosticAddressesKeepNoSecrets)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"https://h.example/a.php?ps=secret", "https://h.example/a.php"},
        {"https://user:secret@h.example/a.php", "https://h.example/a.php"},
        {"http://h.example/page#frag", "http://h.example/page"},
        {"http://h.example:81/", "http://h.example:81/"},
        {"not a url?secret", "not a url"},
    };
    for (const auto &[address, shown] : cases) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(URLConnector::diagnosticAddress(address), shown);
    }
}

TEST(URLConnectorText, FormsTheGetAddress)
{
    URLConnector connector;
    connector.addArg("a", "1");
    connector.addArg("b", "x y");
    const std::vector<std::pair<QString, QString>> cases = {
        {"http://h/s.php", "http://h/s.php?a=1&b=x+y"},
        {"http://h/s.php?", "http://h/s.php?a=1&b=x+y"},
        {"http://h/s.php?function=f", "http://h/s.php?function=f&a=1&b=x+y"},
        {"http://h/s.php?function=f&", "http://h/s.php?function=f&a=1&b=x+y"},
    };
    for (const auto &[url, formed] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(URLConnector::formGetURL(connector.getArgs(), url), formed);
    }
    EXPECT_EQ(URLConnector::formGetURL({}, "http://h/s.php?"), "http://h/s.php?");
}

TEST(URLConnectorText, KeepsNullAndEmptyApartWhenEncodingOnlyWhatAQueryCannotCarry)
{
    EXPECT_TRUE(URLConnector::encodeUnsafe(QString()).isNull());
    EXPECT_FALSE(URLConnector::encodeUnsafe(QString("")).isNull());
    EXPECT_EQ(URLConnector::encodeUnsafe("a b"), "a%20b");
}

} // namespace
} // namespace orvella
