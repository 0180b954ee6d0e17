/*
 * Exercises the storefront requests of WebAlbumUtils against a fake server: downloads of a private
 * key and of encrypted card files, key uploads, and the price list and homepage calls. Each test
 * sets the reply for a service function, makes the call and compares the recorded query, header or
 * body exactly. The download tests concentrate on which bodies are accepted and what is left on
 * disk. Others separate null arguments, which are handled without a request, from empty ones,
 * which may still be sent.
 */
#include "storefront/WebAlbumUtils.h"

#include "StorefrontServiceTest.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace orvella {
namespace {

using test::FakeWebServer;

// Nine bytes is the smallest body that a download accepts. None of them is zero, so the conversion
// from a C string keeps them all.
const QByteArray kNineKeyBytes = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";

class WebAlbumStorefrontRequestsTest : public test::StorefrontServiceTest
{
protected:
    void SetUp() override
    {
        StorefrontServiceTest::SetUp();
        m_folder = pathInHome("Orvella/Web Billing/cdata_storage");
        QDir().mkpath(m_folder);
    }

    // With -1 the server announces the real length. Another value makes it announce a false one: 9
    // with a body of five bytes imitates a transfer that was cut short.
    FakeWebServer::Reply body(const QByteArray &bytes, qint64 announced = -1) const
    {
        FakeWebServer::Reply reply;
        reply.body = bytes;
        reply.announcedLength = announced;
        reply.contentType = "application/octet-stream";
        return reply;
    }

    QString cardFile() const { return m_folder + "/1001.enc"; }

    QString m_folder;
};

TEST_F(WebAlbumStorefrontRequestsTest, DownloadsTakeOnlyWholeBodiesOfAtLeastNineBytes)
{
    struct Case
    {
        const char *name;
        FakeWebServer::Reply reply;
        bool whole;
    };
    // At 18 bytes the body is long enough, so its refusal comes only from the missing length:
    // without one, a complete body cannot be told from a partial one.
    FakeWebServer::Reply chunked = body(kNineKeyBytes + kNineKeyBytes);
    chunked.chunked = true;
    FakeWebServer::Reply inPieces = body(kNineKeyBytes + kNineKeyBytes);
    // The 18 bytes go out four at a time with pauses, so the client has to go on reading until the
    // announced length is reached.
    inPieces.pieceSize = 4;
    inPieces.delay = std::chrono::milliseconds(20);
    const std::vector<Case> cases = {
        {"eight bytes announced", body("12345678"), false},
        {"nine announced and sent", body(kNineKeyBytes), true},
        {"chunked, no length announced", chunked, false},
        {"nine announced, five sent", body("12345", 9), false},
        {"arriving in several reads", inPieces, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the previous case would make the existence check below pass or fail for
        // the wrong reason.
        QFile::remove(cardFile());
        server.setFunctionReply(kStorefront, "download_ppk", c.reply);
        server.setFunctionReply(kStorefront, "get_file_data", c.reply);

        const IoResult<QByteArray> key = WebAlbumUtils::downloadPrivateKey("42", kDigest);
        // A refused body is not an error: the key result is good but holds null bytes, and the
        // file result is good but holds false. Callers have to look at the value as well.
        ASSERT_TRUE(key.ok()) << key.errorMessage().toStdString();
        EXPECT_EQ(key.value().isNull(), !c.whole);
        if (c.whole) {
            EXPECT_EQ(key.value(), c.reply.body);
        }

        const IoResult<bool> file = WebAlbumUtils::getEncryptedCCFile("42", "1001.enc", cardFile());
        ASSERT_TRUE(file.ok()) << file.errorMessage().toStdString();
        EXPECT_EQ(file.value(), c.whole);
        EXPECT_EQ(QFileInfo::exists(cardFile()), c.whole);
        if (c.whole) {
            QFile written(cardFile());
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), c.reply.body);
        }
        // Hidden files are counted too, so a temporary file left behind by a refused download
        // would be noticed.
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), c.whole ? 1 : 0);
    }
}

TEST_F(WebAlbumStorefrontRequestsTest, TheCardDataRequestNamesOnlyTheFileAndTheKeyRequestTheDigest)
{
    server.setFunctionReply(kStorefront, "get_file_data", body(kNineKeyBytes));
    // The name asked of the service and the name of the local file are independent; the request
    // must carry cc_77_1001.dat although the data is saved as 1001.enc.
    ASSERT_TRUE(WebAlbumUtils::getEncryptedCCFile("42", "cc_77_1001.dat", cardFile()).value());
    EXPECT_EQ(server.requests().constLast().query, "function=get_file_data&parameters=42|*|cc_77_1001.dat")
        << "the service's name, not the destination's";
    EXPECT_TRUE(QFileInfo::exists(cardFile()));

    test::LogCapture log;
    // The two downloads treat a null id differently: the key call logs a line and gives a null key
    // in a good result, while the card file call fails. Neither sends a request, so the count
    // stays at one.
    EXPECT_TRUE(WebAlbumUtils::downloadPrivateKey(QString(), kDigest).value().isNull());
    EXPECT_EQ(log.text(), " the photograhper id or their password is null\n");
    EXPECT_FALSE(WebAlbumUtils::getEncryptedCCFile(QString(), "1001.enc", cardFile()).ok());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(WebAlbumStorefrontRequestsTest, KeyUploadsSendTheTextsBytesAsAPlainBody)
{
    // The uploads report true even for a reply of decline or an empty one, so the answer's text
    // does not decide their result.
    answer(kStorefront, "upload_ppk", {"decline"});
    server.setFunctionReply(kStorefront, "upload_pk", QByteArray());

    EXPECT_TRUE(WebAlbumUtils::uploadPrivateKey("42", kDigest, QString::fromUtf8("k\u00e9y")).value());
    const FakeWebServer::Request privateKey = server.requests().constLast();
    EXPECT_EQ(privateKey.method, "POST");
    EXPECT_EQ(privateKey.query, "function=upload_ppk&parameters=42|*|" + kDigest.toLatin1());
    // The text is sent in Latin-1, where é is the single byte E9. That makes three bytes in all,
    // matching the Content_Length below; UTF-8 would need four.
    EXPECT_EQ(privateKey.body, QByteArray("k\xe9y"));
    EXPECT_EQ(privateKey.header("Content-Type"), "text/plain");
    EXPECT_TRUE(privateKey.hasHeaderSpelled("Content_Length"));
    EXPECT_EQ(privateKey.header("Content_Length"), "3");

    // An empty id is still sent, as empty parameters. Only a null id, digest or key stops the
    // upload, as the calls below show.
    EXPECT_TRUE(WebAlbumUtils::uploadPublicKey("", "pk").value());
    EXPECT_EQ(server.requests().constLast().query, "function=upload_pk&parameters=");
    EXPECT_EQ(server.requests().constLast().body, "pk");

    const qsizetype sent = server.requests().size();
    EXPECT_FALSE(WebAlbumUtils::uploadPublicKey("42", QString()).value());
    EXPECT_FALSE(WebAlbumUtils::uploadPublicKey(QString(), "pk").value());
    EXPECT_FALSE(WebAlbumUtils::uploadPrivateKey("42", QString(), "k").value());
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(WebAlbumStorefrontRequestsTest, TheHomepageAndPriceListRequestsCarryTheirParametersInOrder)
{
    answer(kStorefront, "import_price_list", {"accept"});
    ASSERT_TRUE(
        WebAlbumUtils::uploadPriceList("3", "Main list", "42", "7", "4x6|-|1.00|-|true|*|5x7|-|2.00|-|false")
            .value());
    // The price list is one parameter, so the bars inside it are encoded as %7C while the
    // separators between parameters stay raw. Left raw, its own |*| between the two sizes would
    // split it into further parameters.
    EXPECT_EQ(server.requests().constLast().query,
              "function=import_price_list&parameters=3|*|Main+list|*|42|*|7|*|"
              "4x6%7C-%7C1.00%7C-%7Ctrue%7C*%7C5x7%7C-%7C2.00%7C-%7Cfalse");

    answer(kStorefront, "get_storefront_homepage_address", {"accept", "shop"});
    EXPECT_EQ(WebAlbumUtils::getStorefrontHomepageAddress("7").value(), QStringList({"accept", "shop"}));

    answer(kStorefront, "get_monthly_payment_plan_rates", {"1", "2"});
    EXPECT_EQ(WebAlbumUtils::getMonthlyPaymentPlanRates().value(), QStringList({"1", "2"}));
    // A function without arguments still sends the parameters field, with nothing after the equals
    // sign.
    EXPECT_EQ(server.requests().constLast().query, "function=get_monthly_payment_plan_rates&parameters=");

    // A reply of accept means that the keys do have to be reset.
    answer(kStorefront, "check_reset_keys", {"accept"});
    test::LogCapture log;
    EXPECT_TRUE(WebAlbumUtils::checkIfResetKeysIsNecessary("7").value());
    EXPECT_EQ(log.text(), "RESPONSE FROM CHECKING IF KEY RESET IS NECESSARY (7) :accept\n");
}

TEST_F(WebAlbumStorefrontRequestsTest, ThePriceListsArriveAsADocumentOrNone)
{
    answer(kStorefront, "get_price_lists", {"<lists/>"});
    const auto lists = WebAlbumUtils::getPriceLists("7", "a b");
    ASSERT_TRUE(lists.ok());
    ASSERT_TRUE(lists.value());
    EXPECT_EQ(server.requests().constLast().query, "function=get_price_lists&parameters=7|*|a+b");

    // A decline is a good result without a document, so callers must test the value before using
    // it.
    answer(kStorefront, "get_price_lists", {"decline"});
    const auto none = WebAlbumUtils::getPriceLists("7", "a b");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value());
}

} // namespace
} // namespace orvella
