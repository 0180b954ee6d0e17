/*
 * Builds orders for the partner lab against a local fake web server, with scripted answers in
 * place of a person. SetUp() points the service addresses at that server and gives it replies that
 * succeed; a test then changes replies or stored login data, orders images and runs a builder. The
 * outcome is read from four places: the files on disk, the server's record of requests, the ids
 * put into the shared order data, and the windows the scripted user was shown. Builds for media
 * and builds for upload are covered, along with login prompts, cancelling and failure. Replies and
 * preferences have to be in place before the builder runs.
 */
#include "partnerlab/BuildTarrowsOrderFile.h"

#include "partnerlab/PartnerOrderFixture.h"
#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "lab/PhotographerLabPrefs.h"
#include "proofing/ProofOrder.h"

#include <QDir>

namespace orvella {
namespace {

using test::FakeWebServer;
using test::ScriptedBuildWindows;
using test::ScriptedUser;

const QString kLoginPage = QStringLiteral("/Support/Login.asp");
const QString kIdPage = QStringLiteral("/Support/OrvelliaGet.aspx");
const QString kRedLine = QStringLiteral("<html><font color=red>Login incorrect. Please try again.");

// The listener, the server and the two scripted helpers are the test's eyes on a build. The order
// data and the project come from the base fixture and are replaced whenever makeProject() is
// called.
class BuildTarrowsOrderFileTest : public test::PartnerOrderTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the temporary home and the project, and pathInHome() is
        // needed further down.
        PartnerOrderTest::SetUp();
        ASSERT_TRUE(server.isListening());
        server.serveMakerServices();
        server.setReply(QStringLiteral("/probe"), QByteArray("up"));
        // The three setters share a signature, so one loop points every connectivity probe at the
        // same local page and the builder's online check never depends on a real network.
        for (auto setProbe : {&ServiceAddresses::setInternetProbeSearchAddress,
                              &ServiceAddresses::setInternetProbeNewsAddress,
                              &ServiceAddresses::setInternetProbeTechAddress})
            setProbe(server.url(QStringLiteral("/probe")));
        ServiceAddresses::setPartnerLabAddress(server.url(QStringLiteral("")));
        server.setReply(kLoginPage, QByteArray("Login Success\n"));
        server.setReply(kIdPage, QByteArray("UniqueID=U-7&Success=4711&Server=127.0.0.1:9100\n"));
        user = ScriptedUser::install();
        windows = ScriptedBuildWindows::install();
        original = pathInHome(QStringLiteral("originals/noise.jpg"));
        // Opening a file for writing does not create missing folders, so the folder has to exist
        // before the picture is written.
        QDir().mkpath(QFileInfo(original).absolutePath());
        ASSERT_TRUE(test::writeNoiseJpeg(original, 20000, 3));
    }

    void TearDown() override
    {
        // The scripted windows were installed through a static call, so they are withdrawn here
        // and none stay behind for a later test.
        OrderBuildWindows::install(nullptr);
        PartnerOrderTest::TearDown();
    }

    void orderImages(const QStringList &names)
    {
        // The images all use the same picture and differ only in name, with one 4x6 print ordered
        // for each. File names in the results can therefore be traced back to the image names
        // alone.
        for (const QString &name : names) {
            const std::shared_ptr<ImageData> image = project->addImage(name, original);
            project->orderPrint(image, "4x6");
        }
    }

    std::shared_ptr<BuildTarrowsOrderFile> build(bool upload)
    {
        // This calls run() directly where the cancel test uses start(), so the results can be
        // checked as soon as it returns. The builder is handed back because some tests ask it for
        // its output folder.
        auto builder = std::make_shared<BuildTarrowsOrderFile>(upload, orderData, nullptr, &project->order());
        builder->addUploadListener(&listener);
        builder->run();
        return builder;
    }

    // Keeps the path of each order file announced as ready. The size of the list tells whether a
    // build got as far as the upload, so a build that was cancelled or refused must leave it
    // empty.
    struct Listener : OrderFileReadyForUpload
    {
        void orderFileReadyForUpload(const QString &orderFile, const std::shared_ptr<OrderData> &) override
        {
            files.append(orderFile);
        }
        QStringList files;
    } listener;

    FakeWebServer server;
    std::shared_ptr<ScriptedUser> user;
    std::shared_ptr<ScriptedBuildWindows> windows;
    QString original;
};

TEST_F(BuildTarrowsOrderFileTest, AMediaBuildAsksThePartnerNothingAndZipsTheOrderFileIntoEveryPart)
{
    const QString base = pathInHome(QStringLiteral("media"));
    QDir().mkpath(base);
    // The preference steers the finished order into the temporary home.
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), base);
    user->answer(QStringLiteral("Order Created Successfully"), {1, false, QString()});
    orderImages({"IMG_0001", "IMG_0002.tif"});

    const auto builder = build(false);

    EXPECT_TRUE(server.requests(kLoginPage).isEmpty());
    EXPECT_TRUE(server.requests(kIdPage).isEmpty());
    const QStringList parts = test::namesIn(builder->getOrderFileDir());
    // Without this check an empty folder would pass, since the loop below would have nothing to
    // look at.
    ASSERT_FALSE(parts.isEmpty());
    for (const QString &part : parts) {
        EXPECT_TRUE(part.endsWith(QLatin1String(".zip"))) << part.toStdString();
        const QMap<QString, QString> entries = test::zipEntryMethods(QDir(builder->getOrderFileDir()).filePath(part));
        EXPECT_TRUE(entries.contains(QStringLiteral("1234567.ini"))) << part.toStdString();
        // The entry name goes by the image name: IMG_0001 has no extension and gets .jpg, while
        // IMG_0002.tif keeps its own, although both were made from the same JPEG.
        EXPECT_TRUE(entries.contains(QStringLiteral("IMG_0001.jpg")));
        EXPECT_TRUE(entries.contains(QStringLiteral("IMG_0002.tif")));
    }
}

TEST_F(BuildTarrowsOrderFileTest, AnUploadBuildLeavesPlainFilesAndTheIdsForTheUploader)
{
    // With remembering on and both the password and the account number stored, the login can go
    // through without a prompt; loginsAsked() must stay empty.
    PhotographerLabPrefs::setRememberLogin(*project->lab, true);
    PhotographerLabPrefs::setPhotographerLabPW(*project->lab, QStringLiteral("pw"));
    StudioPreferences::setUserAccountNumber(QStringLiteral("778899"));
    orderImages({"IMG_0001", "IMG_0002.tif"});

    const auto builder = build(true);

    ASSERT_EQ(listener.files.size(), 1);
    // The listener is told the path of the order file, and the folder to upload is the one that
    // holds it.
    const QString folder = QFileInfo(listener.files.first()).absolutePath();
    // What the uploader sends: the folder's plain files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"1234567.ini", "IMG_0001.jpg", "IMG_0002.tif"}));
    QFile copy(QDir(folder).filePath(QStringLiteral("IMG_0001.jpg")));
    QFile source(original);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    // Byte equality shows that the picture is copied as it is and not decoded and compressed
    // again.
    EXPECT_EQ(copy.readAll(), source.readAll());
    EXPECT_EQ(orderData->getIdentityId(), QStringLiteral("U-7"));
    EXPECT_EQ(orderData->getPartnerOrderId(), QStringLiteral("4711"));
    EXPECT_EQ(orderData->getUploadHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(orderData->getUploadPort(), QStringLiteral("9100"));
    EXPECT_TRUE(windows->loginsAsked().empty());
    EXPECT_EQ(server.requests(kIdPage).first().queryValue("CustomerID"), QStringLiteral("778899"));
}

// The partner takes the order-id request and never answers; the person cancels the build.
TEST_F(BuildTarrowsOrderFileTest, CancelEndsAStalledOrderIdRequestAsATerminatedUpload)
{
    PhotographerLabPrefs::setRememberLogin(*project->lab, true);
    PhotographerLabPrefs::setPhotographerLabPW(*project->lab, QStringLiteral("pw"));
    StudioPreferences::setUserAccountNumber(QStringLiteral("778899"));
    orderImages({"IMG_0001"});
    // The server still accepts the request but sends no reply, so the builder is left waiting on
    // an open connection.
    server.setSilent(kIdPage);
    // The builder is made by hand because build() calls run(), which would hold up the test in the
    // stalled request. After start() the test stays free to cancel.
    auto builder = std::make_shared<BuildTarrowsOrderFile>(true, orderData, nullptr, &project->order());
    builder->addUploadListener(&listener);
    builder->start();
    // Cancelling before the request has arrived would test a different path, so the test first
    // waits until the server has seen it.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests(kIdPage).size() == 1; }));

    builder->cancelOrder();

    // Far below the request's own time-out: only the cancel can end it this soon.
    ASSERT_TRUE(test::waitUntil([&] { return !user->shownTitled(QStringLiteral("Upload Terminated")).empty(); }, 20000));
    // The connection itself has to end. A cancel that only stopped waiting and left the socket
    // open would fail here.
    EXPECT_TRUE(test::waitUntil([&] { return server.endedConnectionCount() == server.connectionCount(); }));
    // A cancelled build counts as terminated and not as failed: no error window, no file announced
    // and no order id kept.
    EXPECT_TRUE(user->shownTitled(QStringLiteral("Could Not Create Order!")).empty());
    EXPECT_TRUE(listener.files.isEmpty());
    EXPECT_EQ(orderData->getPartnerOrderId(), QStringLiteral(""));
}

TEST_F(BuildTarrowsOrderFileTest, ThePartnerLoginAsksOnlyWhenItMust)
{
    // The first three values describe what is stored, the next two what the server and the person
    // answer, and the rest what must come of it. The messages and prefilled lists have one entry
    // per expected prompt, so two empty lists mean that no prompt may appear.
    struct Case
    {
        const char *name;
        bool remember;
        QString storedPassword;
        QString storedAccount;
        // The first answers the reachability check.
        QList<FakeWebServer::Reply> loginReplies;
        std::vector<OrderBuildWindows::Login> entered;
        QStringList messages;  // of each prompt, in order
        QStringList prefilled; // the account number each prompt showed
        bool built;
    };
    FakeWebServer::Reply ok;
    ok.body = "Success\n";
    FakeWebServer::Reply refused;
    refused.body = "Error: wrong password\n";
    // The longest case, traced: the first reply serves the reachability check, the stored password
    // old is refused, and the first prompt appears with an empty message. The entry typo is
    // refused as well, so the second prompt carries the red line, and pw is then accepted. That
    // makes four replies and two prompts.
    const std::vector<Case> cases = {
        {"a remembered pair is checked unasked", true, "pw", "778899", {ok}, {}, {}, {}, true},
        {"an empty stored password is refused unasked, then asked without the red line",
         true,
         "",
         "778899",
         {ok},
         {{"778899", "pw", true}},
         {""},
         {"778899"},
         true},
        {"without a stored account number the prompt asks for one",
         true,
         "pw",
         "",
         {ok},
         {{"778899", "pw", true}},
         {""},
         {""},
         true},
        {"remember off always asks",
         false,
         "pw",
         "778899",
         {ok},
         {{"778899", "pw", true}},
         {""},
         {"778899"},
         true},
        {"a refused stored pair asks without the red line, a refused entry with it",
         true,
         "old",
         "778899",
         {ok, refused, refused, ok},
         {{"778899", "typo", true}, {"778899", "pw", true}},
         {"", kRedLine},
         {"778899", "778899"},
         true},
        {"a cancelled prompt ends the build", false, "", "778899", {ok}, {}, {""}, {"778899"}, false},
    };
    int folder = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project per case keeps stored lab preferences and orders from leaking into the
        // next one. The scripted windows and the listener are renewed for the same reason, and the
        // account number is set each time because it belongs to the studio and not to the project.
        makeProject(QStringLiteral("Login%1").arg(++folder));
        windows = ScriptedBuildWindows::install();
        listener.files.clear();
        PhotographerLabPrefs::setRememberLogin(*project->lab, c.remember);
        PhotographerLabPrefs::setPhotographerLabPW(*project->lab, c.storedPassword);
        StudioPreferences::setUserAccountNumber(c.storedAccount);
        server.setFunctionReplies(kLoginPage, QString(), c.loginReplies);
        for (const OrderBuildWindows::Login &login : c.entered)
            windows->addLogin(login);
        orderImages({"IMG_0001"});

        build(true);

        QStringList messages;
        QStringList prefilled;
        for (const ScriptedBuildWindows::LoginAsked &asked : windows->loginsAsked()) {
            messages.append(asked.message);
            prefilled.append(asked.accountNumber);
            EXPECT_FALSE(asked.showContactButton) << "the partner's prompt has the account-number row";
            EXPECT_TRUE(asked.accountVariant);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(prefilled, c.prefilled);
        // The cancelled prompt is the one case that must not reach the upload.
        EXPECT_EQ(listener.files.size(), c.built ? 1 : 0);
        for (const FakeWebServer::Request &request : server.requests(kLoginPage)) {
            // Requests without query items, such as the reachability check, carry no login and are
            // passed over.
            if (!request.queryItems().isEmpty()) {
                EXPECT_FALSE(request.queryValue("CustomerID").isEmpty()) << "no login goes out half empty";
                EXPECT_FALSE(request.queryValue("Password").isEmpty());
            }
        }
    }
}

TEST_F(BuildTarrowsOrderFileTest, ARefusedAccountNumberIsAskedAgainAndKept)
{
    PhotographerLabPrefs::setRememberLogin(*project->lab, true);
    PhotographerLabPrefs::setPhotographerLabPW(*project->lab, QStringLiteral("pw"));
    StudioPreferences::setUserAccountNumber(QStringLiteral("1111"));
    FakeWebServer::Reply unknown;
    unknown.body = "Error: unknown account\n";
    FakeWebServer::Reply ids;
    ids.body = "UniqueID=U-9&Success=99&Server=127.0.0.1:9100\n";
    // The replies are used up in order: the id request for 1111 is turned down, and the repeated
    // one gets the ids.
    server.setFunctionReplies(kIdPage, QString(), {unknown, ids});
    // The person enters 2222 in place of the refused number. It has to turn up in the last id
    // request and also replace the stored account number, so that the next order starts with it.
    user->answer(QStringLiteral("invalid"), {0, false, QStringLiteral("2222")});
    orderImages({"IMG_0001"});

    build(true);

    const std::vector<ScriptedUser::Shown> asked = user->shownTitled(QStringLiteral("1111"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front().message.text.contains(QStringLiteral("invalid")));
    EXPECT_EQ(StudioPreferences::getUserAccountNumber(), QStringLiteral("2222"));
    EXPECT_EQ(server.requests(kIdPage).last().queryValue("CustomerID"), QStringLiteral("2222"));
    EXPECT_EQ(orderData->getPartnerOrderId(), QStringLiteral("99"));
    EXPECT_EQ(listener.files.size(), 1);
}

TEST_F(BuildTarrowsOrderFileTest, AProofOrderWhoseFileCannotBeWrittenEndsAsFailed)
{
    const QString base = pathInHome(QStringLiteral("media"));
    QDir().mkpath(base);
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), base);
    orderImages({"IMG_0001"});
    const QString file = pathInHome(QStringLiteral("proof.xml"));
    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    // The proof order names one image the project has and one, id-Gone, that was never added to
    // it.
    xml.write("<tarrows-proofing><id>1</id><order-name>Proofs</order-name><order-size>5x7</order-size>"
              "<ordered-images><ordered-image>id-IMG_0001</ordered-image><ordered-image>id-Gone</ordered-image>"
              "</ordered-images></tarrows-proofing>");
    xml.close();
    // The builder receives a bare pointer to the proof order, so this result has to stay alive
    // until the build is over.
    const IoResult<std::shared_ptr<ProofOrder>> proof = ProofOrder::load(file);
    ASSERT_TRUE(proof.ok()) << proof.errorMessage().toStdString();

    auto builder = std::make_shared<BuildTarrowsProofOrderFile>(false, orderData, nullptr, proof.value().get());
    builder->run();

    EXPECT_TRUE(test::waitUntil([&] { return !user->shownTitled(QStringLiteral("Error in order!")).empty(); }));
    EXPECT_TRUE(user->shownTitled(QStringLiteral("Order Created Successfully")).empty());
    // A failed build must not leave an order file that could be mistaken for a complete one.
    EXPECT_FALSE(QFileInfo::exists(QDir(builder->getOrderFileDir()).filePath(QStringLiteral("1234567.ini"))));
}

} // namespace
} // namespace orvella
