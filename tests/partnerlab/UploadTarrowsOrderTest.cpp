/*
 * Runs whole order uploads against local fakes: a socket server that takes the files and a web
 * server that takes the completion notices and error reports. The fixture points the settings and
 * the order data at the fakes, a ScriptedUser answers the message boxes, and a TitleLog records
 * the progress titles. A test fills the folder with addFile(), calls runUpload(), and then
 * compares what the servers received, what the user was shown and what is left in the folder.
 * Progress maker and timeouts are static state shared between tests, so TearDown() resets them.
 */
#include "partnerlab/UploadTarrowsOrder.h"

#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/ServedHome.h"
#include "support/TempHomeTest.h"

#include "base/FileUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "partnerlab/TarrowsOrderData.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace orvella {
namespace {

using test::FakePartnerUploadServer;
using test::FakeWebServer;
using test::ScriptedUser;

// The progress dialog's titles and bar texts, as the upload set them.
class TitleLog : public UploadProgress
{
public:
    // The list is shared with the fixture, so the titles can still be read after the upload has
    // dropped its progress object.
    explicit TitleLog(std::shared_ptr<QStringList> titles)
        : m_titles(std::move(titles))
    {}
    void setTitle(const QString &title) override { add(title); }
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setString(const QString &) override {}
    void close() override {}
    QWidget *window() const override { return nullptr; }

private:
    void add(const QString &text)
    {
        // The mutex is static because several TitleLog objects may append to the same list; one
        // mutex per object would not protect it. Only the writers lock, so a test reads the list
        // after runUpload() has returned.
        static std::mutex mutex;
        const std::lock_guard lock(mutex);
        m_titles->append(text);
    }
    std::shared_ptr<QStringList> m_titles;
};

const QString kCompletePage = QStringLiteral("/support/orvellacomplete.aspx");
const QString kProofCompletePage = QStringLiteral("/Support/orvellaproofcomplete.aspx");

class UploadTarrowsOrderTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(web.isListening());
        ASSERT_TRUE(partner.isListening());
        web.serveMakerServices();
        ServiceAddresses::setPartnerLabAddress(web.url(QStringLiteral("")));
        StudioPreferences::setUserAccountNumber(QStringLiteral("778899"));
        PhotographerAccount::setPhotographerID(QStringLiteral("acct-9"));
        // These are default replies for a run that succeeds. Tests that need another outcome
        // replace them or set up a site of their own.
        web.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("reg-7\n"));
        web.setReply(QStringLiteral("/lab_api.php"), QByteArray("ok\n"));
        web.setReply(kCompletePage, QByteArray("OK\n"));
        web.setReply(kProofCompletePage, QByteArray("OK\n"));
        UploadOrder::setTimeouts({std::chrono::milliseconds(20000), std::chrono::milliseconds(20000),
                                  std::chrono::milliseconds(20000), std::chrono::milliseconds(100)});
        UploadTarrowsOrder::setLineTimeouts({std::chrono::milliseconds(20000), std::chrono::milliseconds(20000)});
        titles = std::make_shared<QStringList>();
        // The lambda captures the fixture and reads titles at each call, so it must not outlive
        // the test; TearDown() removes it.
        UploadOrder::setProgressMaker([this](QWidget *, std::function<void()>) {
            return std::make_unique<TitleLog>(titles);
        });
        // Installed before the upload starts, so that its message boxes are answered by the script
        // instead of waiting for a person.
        user = ScriptedUser::install();
        orderData = std::make_shared<TarrowsOrderData>();
        orderData->setPartnerOrderId(QStringLiteral("123"));
        orderData->setIdentityId(QStringLiteral("U-7"));
        // The upload takes host and port from the order data, so this is what leads it to the
        // fake. Tests redirect it by changing the port alone.
        orderData->setUploadHost(QStringLiteral("127.0.0.1"));
        orderData->setUploadPort(QString::number(partner.port()));
        folder = pathInHome(QStringLiteral("Orvella Orders/partner"));
        QDir().mkpath(folder);
    }

    void TearDown() override
    {
        // The empty maker and the default-constructed timeouts undo SetUp() before the base class
        // cleans up.
        UploadOrder::setProgressMaker({});
        UploadOrder::setTimeouts({});
        UploadTarrowsOrder::setLineTimeouts({});
        TempHomeTest::TearDown();
    }

    QByteArray addFile(const QString &name, int size, int seed = 1)
    {
        // Different seeds give different contents, so files that were mixed up in transit would be
        // noticed and not just cut ones. The bytes are returned for that comparison.
        const QByteArray bytes = test::transferPatternBytes(size, seed);
        EXPECT_TRUE(FileUtils::writeFile(QDir(folder).filePath(name), bytes).ok());
        return bytes;
    }

    template <typename Upload = UploadTarrowsOrder>
    void runUpload(const Order *order = nullptr)
    {
        // run() is called directly and not on a thread of its own, so the outcome can be checked
        // as soon as this returns. The order may be null; the type parameter lets a test run the
        // proof upload through the same path.
        auto upload = std::make_shared<Upload>(lab, nullptr, folder, orderData, order);
        upload->run();
    }

    QStringList shownTitles() const
    {
        QStringList shown;
        for (const ScriptedUser::Shown &message : user->shown())
            shown.append(message.message.title);
        return shown;
    }

    // Sorted by name, so listings compare equal whatever order the file system gives. The sort is
    // case-sensitive, which puts IMG_1.jpg before b.jpg.
    QStringList folderListing() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    FakeWebServer web;
    FakePartnerUploadServer partner;
    // The lab id 5 is set here because it reappears in the parameters sent with
    // set_order_processed.
    std::shared_ptr<OrvelLab> lab = test::makeTestLab([] {
        test::TestLabOptions options;
        options.labId = QStringLiteral("5");
        return options;
    }());
    std::shared_ptr<TarrowsOrderData> orderData;
    std::shared_ptr<ScriptedUser> user;
    std::shared_ptr<QStringList> titles;
    QString folder;
};

TEST_F(UploadTarrowsOrderTest, TheOrderFileGoesLastAndEveryOtherKeepsItsPlace)
{
    EXPECT_EQ(UploadTarrowsOrder::sendingOrder({"a.jpg", "1234567.ini", "b.jpg"}),
              (QStringList{"a.jpg", "b.jpg", "1234567.ini"}));
    EXPECT_EQ(UploadTarrowsOrder::sendingOrder({"1234567.ini"}), QStringList{"1234567.ini"});
    // The header is two lines, each ended by a newline: the path, made of Orvella, the order id
    // and the file name joined by backslashes, and then the file's size in bytes.
    EXPECT_EQ(UploadTarrowsOrder::requestHeader("123", "IMG_1.jpg", 4567), QByteArray("Orvella\\123\\IMG_1.jpg\n4567\n"));
}

TEST_F(UploadTarrowsOrderTest, EveryFileArrivesWholeWithItsHeaderAndTheCompletionIsAnnounced)
{
    const QByteArray image = addFile("IMG_1.jpg", 200000, 3);
    const QByteArray second = addFile("b.jpg", 999999, 4);
    const QByteArray ini = addFile("1234567.ini", 700, 5);
    test::OrderTestProject project(pathInHome(QStringLiteral("Shoot")));
    project.orderPrint(project.addImage(QStringLiteral("IMG_1")), "4x6", 3);

    runUpload(&project.order());

    const QList<FakePartnerUploadServer::Received> received = partner.received();
    ASSERT_EQ(received.size(), 3);
    // The order file sorts first by name but must arrive last, after the images in their own
    // order.
    EXPECT_EQ(received.at(0).header, QByteArray("Orvella\\123\\IMG_1.jpg\n200000\n"));
    EXPECT_EQ(received.at(0).bytes, image);
    EXPECT_EQ(received.at(1).headerLine, QStringLiteral("Orvella\\123\\b.jpg"));
    EXPECT_EQ(received.at(1).bytes, second);
    EXPECT_EQ(received.at(2).headerLine, QStringLiteral("Orvella\\123\\1234567.ini"));
    EXPECT_EQ(received.at(2).bytes, ini);
    // The title is set for each file, not for the sum: 999999 / 1024 is 976.56 and 200000 / 1024
    // is 195.31.
    EXPECT_TRUE(titles->contains(QStringLiteral("Total upload size: 976.56k")));
    EXPECT_TRUE(titles->contains(QStringLiteral("Total upload size: 195.31k")));

    const std::vector<ScriptedUser::Shown> complete = user->shownTitled(QStringLiteral("Upload Complete"));
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_TRUE(complete.front().message.text.contains(QStringLiteral("use the order id: 123<p>")));
    ASSERT_EQ(web.requests(kCompletePage).size(), 1);
    EXPECT_EQ(web.requests(kCompletePage).first().queryValue("UniqueID"), QStringLiteral("U-7"));
    // The loop checks nothing if the request is never made, so the flag proves that it was.
    bool processed = false;
    for (const FakeWebServer::Request &request : web.requests(QStringLiteral("/lab_api.php"))) {
        if (request.queryValue("function") == QLatin1String("set_order_processed")) {
            processed = true;
            // The fields are joined by "|*|". After the leading 3 come the photographer id, the
            // lab id, the order id, the account number, and the print size with its count.
            EXPECT_EQ(request.queryValue("parameters"), QStringLiteral("3|*|acct-9|*|5|*|123|*|778899|*|4x6=3"));
        }
    }
    EXPECT_TRUE(processed);
    // A successful upload leaves the files in the folder.
    EXPECT_EQ(folderListing(), (QStringList{"1234567.ini", "IMG_1.jpg", "b.jpg"}));
}

TEST_F(UploadTarrowsOrderTest, ALargeFileShowsItsSizeInMegabytes)
{
    // Two bytes more than the 999999 that is still shown in k. The text comes from 1000001 / 1024
    // / 1000 = 0.977; dividing by 1024 twice would give 0.95.
    addFile("big.jpg", 1000001);
    runUpload();
    EXPECT_TRUE(titles->contains(QStringLiteral("Total upload size: 0.98MB"))) << titles->join('|').toStdString();
}

TEST_F(UploadTarrowsOrderTest, UploadFailuresTellWhyAndLeaveTheFolderAsItWas)
{
    using Reply = FakePartnerUploadServer::Reply;
    struct Case
    {
        const char *name;
        QList<Reply> script;
        QString port; // null: the fake's
        QString title;
        int filesReceived;
    };
    // The script is used up one reply per file. A bad acknowledgement stops the upload at the
    // first file, so one is received. A bad final line comes after the file's data, and both files
    // are received whether it concerns the first or the second.
    const std::vector<Case> cases = {
        {"acknowledgement Error", {Reply::AcknowledgementError}, {}, "Could not connect to server", 1},
        {"no acknowledgement", {Reply::NoAcknowledgement}, {}, "Could not connect to server", 1},
        {"final Error", {Reply::FinalError}, {}, "Order upload error", 2},
        {"no final line", {Reply::Normal, Reply::NoFinalLine}, {}, "Order upload error", 2},
    };
    addFile("a.jpg", 3000);
    addFile("1234567.ini", 200);
    const QStringList before = folderListing();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new user and a new server for each case keep the messages and the file counts from
        // adding up over the loop.
        user = ScriptedUser::install();
        test::FakePartnerUploadServer server;
        server.script(c.script);
        orderData->setUploadPort(QString::number(server.port()));
        runUpload();
        const QStringList shown = shownTitles();
        EXPECT_TRUE(shown.contains(c.title)) << shown.join('|').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Upload Complete")));
        EXPECT_EQ(server.received().size(), c.filesReceived);
        EXPECT_EQ(folderListing(), before);
    }
    // After a final "Error" the other files are still sent, and the upload still fails.
    EXPECT_EQ(web.requests(kCompletePage).size(), 0);
}

TEST_F(UploadTarrowsOrderTest, AnUnreachableServerAsksUntilCancelled)
{
    addFile("a.jpg", 3000);
    // Above 65535, the highest TCP port, so no connection can be made.
    orderData->setUploadPort(QStringLiteral("70000"));
    const ScriptedUser::Reply again{1, false, QString()};
    // Reply 1 tries again and reply 0 cancels. Two retries and one cancel make three questions,
    // and the fake partner must see no connection.
    user->answerInTurn(QStringLiteral("Lab server offline"), {again, again, {0, false, QString()}});
    runUpload();
    EXPECT_EQ(user->shownTitled(QStringLiteral("Lab server offline")).size(), 3u);
    EXPECT_EQ(partner.connectionCount(), 0);
    EXPECT_EQ(folderListing(), QStringList{"a.jpg"});
}

TEST_F(UploadTarrowsOrderTest, CompletionNoticesAreRetriedAndAFailureIsReported)
{
    struct Case
    {
        const char *name;
        QList<FakeWebServer::Reply> replies;
        bool delivered;
        int notices;
    };
    FakeWebServer::Reply refused;
    refused.status = 500;
    FakeWebServer::Reply errorLine;
    errorLine.body = "Error: unknown id\n";
    FakeWebServer::Reply emptyLine;
    emptyLine.body = "\n";
    // A status of 500 and an Error line both count as a failed notice, while an empty line counts
    // as delivered. The last case keeps a fifth reply that would succeed, so a count of four shows
    // that the upload gives up after the fourth attempt.
    const std::vector<Case> cases = {
        {"an empty line is delivered", {emptyLine}, true, 1},
        {"delivered at the third", {refused, errorLine, emptyLine}, true, 3},
        {"four failures", {refused, errorLine, refused, refused, emptyLine}, false, 4},
    };
    addFile("a.jpg", 3000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        user = ScriptedUser::install();
        // Each case gets its own site, so its replies start from the first and its requests are
        // counted from zero. The files themselves still go to the fixture's partner server.
        FakeWebServer site;
        site.serveMakerServices();
        ServiceAddresses::setPartnerLabAddress(site.url(QStringLiteral("")));
        site.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("reg-7\n"));
        // The notices carry no function: their replies come in turn.
        site.setFunctionReplies(kProofCompletePage, QString(), c.replies);
        runUpload<UploadTarrowsProofOrder>();
        EXPECT_EQ(site.requests(kProofCompletePage).size(), c.notices);
        EXPECT_EQ(user->shownTitled(QStringLiteral("Upload Complete")).size(), c.delivered ? 1u : 0u);
        EXPECT_EQ(user->shownTitled(QStringLiteral("Could not update Tarrow's database")).size(), c.delivered ? 0u : 1u);
        int finalReports = 0;
        for (const FakeWebServer::Request &report : site.requests(QStringLiteral("/orvella/utils/error_notification.php")))
            finalReports += report.queryValue("message")
                            == QLatin1String("USER_UPLOADED_ORDER_BUT_COULDNOT_REGISTER_IN_TARROWS_DATABASE_acct-9");
        EXPECT_EQ(finalReports, c.delivered ? 0 : 1);
    }
}

} // namespace
} // namespace orvella
