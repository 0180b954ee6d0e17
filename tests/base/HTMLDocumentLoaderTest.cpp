#include "base/HTMLDocumentLoader.h"

#include "support/FakeWebServer.h"
#include "support/TempHomeTest.h"

#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvella {
namespace {

const QString kGreeting = QStringLiteral(u"Gr\u00FC\u00DFe aus K\u00F6ln \u2013 5 \u20AC");
const QString kCafe = QStringLiteral(u"Caf\u00E9 cr\u00E8me");

QByteArray page(const QByteArray &head, const QByteArray &body)
{
    return "<html><head>" + head + "<title>t</title></head><body><p>" + body + "</p></body></html>";
}

class HTMLDocumentLoaderTest : public test::TempHomeTest
{
};

TEST_F(HTMLDocumentLoaderTest, ReadsThePageInTheCharacterSetItDeclares)
{
    const QByteArray utf8Type = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">";
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString charSet;
        QString expected;
    } cases[] = {
        {"UTF-8 declared, read as Latin-1 first", page(utf8Type, kGreeting.toUtf8()), "8859_1", kGreeting},
        {"UTF-8 declared, read as UTF-8", page(utf8Type, kGreeting.toUtf8()), QString(), kGreeting},
        {"charset attribute", page("<META CHARSET='iso-8859-1'>", kCafe.toLatin1()), QString(), kCafe},
        {"unquoted, upper-case equiv",
         page("<meta HTTP-EQUIV=content-type content=\"text/html;charset=latin1\">", kCafe.toLatin1()),
         "UTF-8",
         kCafe},
        {"no declaration, given set", page("", kCafe.toLatin1()), "ISO8859_1", kCafe},
        {"no declaration, default UTF-8", page("", kGreeting.toUtf8()), QString(), kGreeting},
        {"declaration in a comment ignored",
         page("<!-- <meta charset=\"ISO-8859-1\"> -->", kGreeting.toUtf8()),
         QString(),
         kGreeting},
        {"only the first declaration counts",
         page("<meta charset=\"utf-8\"><meta charset=\"iso-8859-1\">", kGreeting.toUtf8()),
         QString(),
         kGreeting},
        {"content type without a charset means Latin-1",
         page("<meta http-equiv=\"Content-Type\" content=\"text/html\">", kCafe.toLatin1()),
         "UTF8",
         kCafe},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile("page.html", c.bytes);
        QTextDocument document;
        const IoStatus status = HTMLDocumentLoader::loadDocument(document, path, c.charSet);
        ASSERT_TRUE(status.ok()) << status.errorMessage().toStdString();
        EXPECT_EQ(document.toPlainText(), c.expected);
    }
}

TEST_F(HTMLDocumentLoaderTest, RecordsTheAddressAndReplacesTheContent)
{
    const QString path = writeFile("help/page one.html", page("", "new text"));
    QTextDocument document;
    document.setPlainText("old text");

    ASSERT_TRUE(HTMLDocumentLoader::loadDocument(document, path, QString()));
    EXPECT_EQ(document.property("stream").toUrl(), QUrl::fromLocalFile(path));
    EXPECT_EQ(document.toPlainText(), "new text");

    const QString url = QUrl::fromLocalFile(path).toString();
    const IoResult<std::unique_ptr<QTextDocument>> loaded = HTMLDocumentLoader::loadDocument(url);
    ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
    EXPECT_EQ(loaded.value()->property("stream").toUrl(), QUrl::fromLocalFile(path));
    EXPECT_EQ(loaded.value()->toPlainText(), "new text");
}

TEST_F(HTMLDocumentLoaderTest, ReadsWebPagesFromTheServer)
{
    test::FakeWebServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const QByteArray utf8Type = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">";
    server.setReply("/help/page.html", page(utf8Type, kGreeting.toUtf8()));
    const QString address = server.url("/help/page.html?lang=de");

    QTextDocument document;
    document.setPlainText("old text");
    const IoStatus status = HTMLDocumentLoader::loadDocument(document, address, "8859_1");

    ASSERT_TRUE(status.ok()) << status.errorMessage().toStdString();
    EXPECT_EQ(document.toPlainText(), kGreeting);
    EXPECT_EQ(document.property("stream").toUrl(), QUrl(address));
    ASSERT_EQ(server.requests().size(), 1) << "read again in the declared set without a second request";
    EXPECT_EQ(server.requests().constLast().requestLine, "GET /help/page.html?lang=de HTTP/1.1");

    test::FakeWebServer tls(test::FakeWebServer::Transport::Https);
    ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
    tls.setReply("/help/page.html", page("", "must not be shown"));
    const struct
    {
        const char *name;
        QString address;
        QString inMessage;
    } failures[] = {
        {"a missing page", server.url("/missing.html?token=hidden"), "HTTP status 404"},
        {"a certificate no one vouches for", tls.url("/help/page.html?token=hidden"), "certificate"},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        const IoResult<std::unique_ptr<QTextDocument>> loaded = HTMLDocumentLoader::loadDocument(c.address);
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.errorMessage().contains(c.inMessage, Qt::CaseInsensitive))
            << loaded.errorMessage().toStdString();
        EXPECT_FALSE(loaded.errorMessage().contains("hidden")) << loaded.errorMessage().toStdString();
    }
    EXPECT_TRUE(tls.requests().isEmpty());
}

TEST_F(HTMLDocumentLoaderTest, FailsWithAMessage)
{
    const QString declaresUnknown = writeFile("cp1252.html", page("<meta charset=\"windows-1252\">", "x"));
    const QString plain = writeFile("plain.html", page("", "x"));
    const struct
    {
        const char *name;
        QString address;
        QString charSet;
        QString inMessage;
    } cases[] = {
        {"a missing file", pathInHome("missing.html"), QString(), "missing.html"},
        {"an unknown declared set", declaresUnknown, QString(), "windows-1252"},
        {"an unknown given set", plain, "EBCDIC", "EBCDIC"},
        {"a web server that is not there",
         "http://user:secret@127.0.0.1:" + QString::number(test::FakeWebServer::closedPort())
             + "/page.html?token=hidden",
         QString(),
         "127.0.0.1"},
        {"another scheme", "ftp://example.com/page.html", QString(), "ftp://example.com/page.html"},
        {"no address", "", QString(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        document.setPlainText("old text");
        const IoStatus status = HTMLDocumentLoader::loadDocument(document, c.address, c.charSet);
        ASSERT_FALSE(status.ok());
        EXPECT_FALSE(status.errorMessage().isEmpty());
        EXPECT_TRUE(status.errorMessage().contains(c.inMessage)) << status.errorMessage().toStdString();
        EXPECT_FALSE(status.errorMessage().contains("secret"));
        EXPECT_FALSE(status.errorMessage().contains("hidden"));
        EXPECT_TRUE(document.isEmpty());
    }
    EXPECT_FALSE(HTMLDocumentLoader::loadDocument(pathInHome("missing.html")).ok());
}

TEST(HTMLDocumentLoaderCharSet, IsTakenFromTheDeclaration)
{
    const struct
    {
        HTMLDocumentLoader::CharSetChange report;
        QString expected;
    } cases[] = {
        {{"text/html; charset=UTF-8", false}, "utf-8"},
        {{"text/html;charset = ISO-8859-1", false}, "iso-8859-1"},
        {{"text/html;\tcharset\t=\tutf-8", false}, "utf-8"},
        {{"charset=utf-8", false}, "utf-8"}, // no ";": the whole text
        {{"text/html; x=1; charset=utf-8", false}, "utf-8"},
        {{"text/html; charset=utf-8; x=1", false}, "utf-8;"}, // only blanks, tabs and "=" separate
        {{"text/html", false}, "8859_1"},
        {{"text/html; charset=", false}, "8859_1"},
        {{"text/html; name=charset", false}, "8859_1"},
        {{"text/html; charset utf-8", false}, "8859_1"},
        {{"UTF-8", true}, "UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report.charSetSpec.toStdString());
        EXPECT_EQ(HTMLDocumentLoader::getNewCharSet(c.report), c.expected);
    }
}

} // namespace
} // namespace orvella
