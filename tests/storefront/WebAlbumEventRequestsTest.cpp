/*
 * Drives the event requests of WebAlbumUtils against a fake web server and checks both directions:
 * the exact query or body that was sent, and the value or error made from the reply. A test first
 * sets the reply for a named service function, then makes the call, then reads the newest recorded
 * request. Request counts show which calls answer locally without contacting the server. Tests of
 * the quick album also need an open project, which the fixture creates and publishes through
 * AppState.
 */
#include "storefront/WebAlbumUtils.h"

#include "StorefrontServiceTest.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"

#include "base/AppState.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include <QFile>
#include <QImage>

#include <memory>
#include <vector>

namespace orvella {
namespace {

using test::FakeWebServer;

class WebAlbumEventRequestsTest : public test::StorefrontServiceTest
{
protected:
    // AppState was given a bare pointer to the project, so it is cleared before the project is
    // destroyed.
    void TearDown() override
    {
        AppState::setProject(nullptr);
        m_project.reset();
        StorefrontServiceTest::TearDown();
    }

    std::shared_ptr<ImageData> image(const QString &name, const QString &id)
    {
        auto made = std::make_shared<ImageData>(pathInHome("p"), name, "/photos/" + name, 5, nullptr);
        made->setImageID(id);
        // The extra reference keeps the image alive until the fixture goes, whatever the group
        // does with its own pointer.
        m_images.push_back(made);
        return made;
    }

    // The open project with that many images in its All Images group, named IMG_<n>.JPG.
    void openProject(int images)
    {
        m_project = ImageProject::createProject("Sample");
        // A failed assertion returns from this helper only; the calling test would carry on
        // without an open project.
        ASSERT_TRUE(m_project);
        for (int i = 1; i <= images; ++i) {
            auto made = std::make_shared<ImageData>(m_project->getProjectDir(),
                                                    QString("IMG_%1.JPG").arg(i),
                                                    "/photos/x.jpg",
                                                    5,
                                                    m_project.get());
            made->setImageID(QString("id%1").arg(i));
            m_project->addImage(made);
        }
        AppState::setProject(m_project.get());
    }

    // The items of the posted parameter text after the event id, as name and label pairs.
    static std::vector<std::pair<QString, QString>> postedImages(const FakeWebServer::Request &request)
    {
        const QStringList items = request.formValue("parameters").split("|*|");
        std::vector<std::pair<QString, QString>> pairs;
        // Item 0 is the event id, so pairs start at 1. For "ev1|*|IMG_1.JPG|*|Group 1" the result
        // is the single pair IMG_1.JPG and Group 1. The bound i + 1 drops an unpaired last item
        // instead of reading past the end.
        for (qsizetype i = 1; i + 1 < items.size(); i += 2)
            pairs.emplace_back(items.at(i), items.at(i + 1));
        return pairs;
    }

    std::vector<std::shared_ptr<ImageData>> m_images;
    std::unique_ptr<ImageProject> m_project;
};

TEST_F(WebAlbumEventRequestsTest, AnEventPostCarriesEncodedNamesAndGroupsBetweenRawSeparators)
{
    ImageGroup family("Family & Friends", nullptr);
    family.addImage(image("a b.jpg", "id-a"));
    family.addImage(image("c&d.jpg", "id-c"));
    ImageGroup empty("Empty", nullptr);
    ImageGroup second("Two", nullptr);
    second.addImage(image("e.jpg", "id-e"));
    answer(kEvents, "update_album", {"c&d.jpg", "e.jpg", "unknown.jpg"});
    test::LogCapture log;

    const IoResult<WebAlbumUtils::Lines> missing
        = WebAlbumUtils::updateAlbum("ev 1", {&family, &empty, &second});

    ASSERT_TRUE(missing.ok()) << missing.errorMessage().toStdString();
    ASSERT_TRUE(missing.value());
    // The service answers with file names. Those found in the posted groups come back as image
    // ids, while unknown.jpg, which no group holds, passes through as it is.
    EXPECT_EQ(*missing.value(), QStringList({"id-c", "id-e", "unknown.jpg"}));
    const FakeWebServer::Request posted = server.requests().constLast();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.path, kEvents.toLatin1());
    EXPECT_TRUE(posted.query.isEmpty());
    // Each image adds its name and its group's label, so the label repeats per image and the empty
    // group adds nothing. Names are form-encoded one by one, with a space as + and & as %26,
    // before being joined by raw separators; an unencoded & would end the form field early.
    const QByteArray parameterText = "ev+1|*|a+b.jpg|*|Family+%26+Friends|*|c%26d.jpg|*|Family+%26+Friends"
                                     "|*|e.jpg|*|Two";
    EXPECT_EQ(posted.body, "function=update_album&parameters=" + parameterText);
    EXPECT_NE(log.text().find("PATH: " + parameterText.toStdString()), std::string::npos) << log.text();

    // Without groups the post still goes out, with the event id alone. A null event id gives a
    // good result with no value and sends nothing, so the count stays at two.
    ASSERT_TRUE(WebAlbumUtils::updateAlbum("ev1", {}).ok());
    EXPECT_EQ(server.requests().constLast().body, "function=update_album&parameters=ev1");
    EXPECT_FALSE(WebAlbumUtils::updateAlbum(QString(), {&family}).value().has_value());
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(WebAlbumEventRequestsTest, TheSampleStorefrontSplitsAtMostFortyImagesIntoTwoGroups)
{
    // Here images is the size of the project, sent is how many are posted, and firstGroup is how
    // many of those, from the front, carry the label Group 1.
    struct Case
    {
        int images;
        int sent;
        int firstGroup;
    };
    // The first group gets half of the sent images, rounded down: 1 gives 0, so the only image
    // lands in Group 2, and 3 gives 1. With 50 images the limit of 40 applies before the halving,
    // which gives 20 and 20.
    for (const Case c : {Case{1, 1, 0}, Case{3, 3, 1}, Case{50, 40, 20}}) {
        SCOPED_TRACE(c.images);
        openProject(c.images);
        answer(kEvents, "update_album", {"IMG_1.JPG", "other"});
        test::LogCapture log;

        const IoResult<WebAlbumUtils::Lines> missing = WebAlbumUtils::updateQuickAlbum("ev1");

        ASSERT_TRUE(missing.ok()) << missing.errorMessage().toStdString();
        EXPECT_EQ(*missing.value(), QStringList({"id1", "other"}));
        const auto pairs = postedImages(server.requests().constLast());
        ASSERT_EQ(int(pairs.size()), c.sent);
        for (int i = 0; i < c.sent; ++i)
            EXPECT_EQ(pairs.at(std::size_t(i)).second, i < c.firstGroup ? "Group 1" : "Group 2") << i;
        EXPECT_EQ(pairs.front().first, "IMG_1.JPG");
        // Unlike updateAlbum, the quick album does not log its parameter text.
        EXPECT_EQ(log.text().find("PATH: "), std::string::npos);
        // The next openProject replaces m_project and destroys the old project, so AppState must
        // let go of it first. After the last round this also leaves no project open, which is why
        // the call below the loop fails.
        AppState::setProject(nullptr);
    }
    EXPECT_FALSE(WebAlbumUtils::updateQuickAlbum("ev1").ok());
}

TEST_F(WebAlbumEventRequestsTest, AReviewAlbumPostLabelsEveryNameAlbum)
{
    answer(kEvents, "update_album", {"page 1", "x"});
    const auto lines = WebAlbumUtils::updateReviewAlbumDatFile("900", {"page 1", "p&2"});
    // There are no images to match here, so the reply lines come back unchanged.
    EXPECT_EQ(*lines.value(), QStringList({"page 1", "x"}));
    EXPECT_EQ(server.requests().constLast().body,
              "function=update_album&parameters=900|*|page+1|*|Album|*|p%262|*|Album");
}

TEST_F(WebAlbumEventRequestsTest, AnUploadSendsTheFieldsInTheQueryAndTheBareJpeg)
{
    server.setReply("/upload", QByteArray("ok\n"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    // A null image is reported as an error code inside a good result, not as a failed result, and
    // is found before a connection is opened.
    EXPECT_EQ(
        WebAlbumUtils::uploadImage("IMG 1.JPG", QImage(), "zoom", "ev1", "42", server.url("/upload")).value(),
        WebAlbumUtils::UPLOAD_ERROR_NULL_IMAGE);
    EXPECT_EQ(server.connectionCount(), 0);

    const IoResult<int> sent
        = WebAlbumUtils::uploadImage("IMG 1.JPG", picture, "low_res", "ev1", "42", server.url("/upload"));
    ASSERT_TRUE(sent.ok()) << sent.errorMessage().toStdString();
    EXPECT_EQ(sent.value(), WebAlbumUtils::UPLOAD_SUCCESS);
    const FakeWebServer::Request upload = server.requests().constLast();
    EXPECT_EQ(upload.method, "POST");
    // The fields travel in the query because the body holds nothing but the picture. Width and
    // height come from the image itself, 64 by 48.
    EXPECT_EQ(upload.query,
              "image_name=IMG+1.JPG&album_id=ev1&photographer_id=42&image_width=64&image_height=48"
              "&size_type=low_res");
    EXPECT_EQ(upload.header("Content-Type"), "application/octet-stream");
    EXPECT_FALSE(upload.body.contains("boundary"));
    // FF D8 is the marker that starts a JPEG stream; finding it at the first byte shows that no
    // multipart header precedes the picture.
    ASSERT_TRUE(upload.body.startsWith("\xff\xd8"));
    const QString jpeg = pathInHome("upload.jpg");
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(upload.body);
    file.close();
    // An outside program reads format and size from the posted bytes, so the check does not rest
    // on Qt decoding its own output.
    const test::OutsideToolRun identify = test::runOutsideTool("identify", {"-format", "%m %wx%h", jpeg});
    EXPECT_EQ(identify.output.trimmed(), "JPEG 64x48") << identify.output.toStdString();
}

TEST_F(WebAlbumEventRequestsTest, TheUploadAddressIsRefusedForABadLoginOrAMalformedAddress)
{
    // A reply of 0 is the service's refusal of the login and has its own message. A reply that is
    // not a full address, such as the bare word upload below, fails too.
    answer(kEvents, "get_upload_location", {"0"});
    const IoResult<QString> refused = WebAlbumUtils::getUploadURL("ev1", "42", kDigest);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorMessage(), "Error getting upload path: Invalid username and password combination");

    answer(kEvents, "get_upload_location", {"upload"});
    EXPECT_FALSE(WebAlbumUtils::getUploadURL("ev1", "42", kDigest).ok());

    answer(kEvents, "get_upload_location", {"https://up.example/in.php"});
    EXPECT_EQ(WebAlbumUtils::getUploadURL("ev1", "42", kDigest).value(), "https://up.example/in.php");
    EXPECT_EQ(server.requests().constLast().query,
              "function=get_upload_location&parameters=ev1|*|42|*|" + kDigest.toLatin1());
}

// A count can fail in two ways: orderIncomplete, for replies that make an order unusable, and
// ioFailure, for a plain error. Which one applies depends on the function called, and some
// functions fall back to a number instead of failing.
TEST_F(WebAlbumEventRequestsTest, OrderCountsTellTheImportsFailureFromAPlainOne)
{
    answer(kEvents, "get_num_ordered_images", {"x"});
    WebAlbumUtils::Count images = WebAlbumUtils::getNumOrderedImages("o1");
    ASSERT_TRUE(images.orderIncomplete());
    EXPECT_EQ(images.orderIncomplete()->toString(),
              "Problem geting the number of ordered images for your order. Please report the problem :[x]");
    // An empty reply takes the same path as an unreadable one, with nothing between the brackets
    // of the message.
    server.setFunctionReply(kEvents, "get_num_ordered_images", QByteArray());
    images = WebAlbumUtils::getNumOrderedImages("o1");
    ASSERT_TRUE(images.orderIncomplete());
    EXPECT_TRUE(images.errorMessage().endsWith(":[]"));
    // Only the first line is read as the count; the junk after it does no harm.
    answer(kEvents, "get_num_ordered_images", {"12", "junk"});
    EXPECT_EQ(WebAlbumUtils::getNumOrderedImages("o1").value(), 12);

    // A leading plus is refused although a leading minus is accepted, so a parser that takes both
    // signs would change the result.
    answer(kEvents, "get_num_ordered_images", {"+12"});
    EXPECT_TRUE(WebAlbumUtils::getNumOrderedImages("o1").orderIncomplete());
    answer(kEvents, "get_num_ordered_images", {"-3"});
    EXPECT_EQ(WebAlbumUtils::getNumOrderedImages("o1").value(), -3);

    // The album count differs from the image count: an unreadable or empty reply gives 0 and no
    // failure. The leading space in " 4" is not trimmed, so that reply gives 0 as well.
    for (const QStringList &reply : {QStringList{"x"}, QStringList{}, QStringList{" 4"}}) {
        server.setFunctionReply(kEvents, "get_num_web_albums", test::StorefrontReplies::body(reply));
        EXPECT_EQ(WebAlbumUtils::getNumOrderedAlbums("o1").value(), 0);
    }

    // Null ids are answered without a request. The counts give -1, while the number of current
    // events is text and gives "0".
    const qsizetype sent = server.requests().size();
    EXPECT_EQ(WebAlbumUtils::getNumOrderedImageSizes(QString(), "a.jpg").value(), -1);
    EXPECT_EQ(WebAlbumUtils::getNumAlbumImages("o1", QString()).value(), -1);
    EXPECT_EQ(WebAlbumUtils::getNumberCurrentEvents(QString()).value(), "0");
    EXPECT_EQ(server.requests().size(), sent);

    answer(kEvents, "get_num_ordered_sizes", {"two"});
    const WebAlbumUtils::Count sizes = WebAlbumUtils::getNumOrderedImageSizes("o1", "a b.jpg");
    ASSERT_TRUE(sizes.orderIncomplete());
    EXPECT_EQ(sizes.errorMessage(), "Problem getting num orders for image a b.jpg please report [two]");

    answer(kEvents, "get_max_album_images", {"many"});
    const WebAlbumUtils::Count most = WebAlbumUtils::getMaxNumAlbumImages("ev1");
    // The same kind of unreadable reply is a plain failure here, so callers that look only at
    // orderIncomplete would miss it.
    ASSERT_TRUE(most.ioFailure());
    EXPECT_FALSE(most.orderIncomplete());
    EXPECT_EQ(most.errorMessage(), "Problem get max num images [many]");

    // A server error gives a fixed message that leaves out the body "down". The texts of the two
    // functions differ by a trailing space, and the comparison is exact.
    server.setFunctionReply(
        kEvents, "get_num_ordered_images", FakeWebServer::Reply{500, "down", "text/plain", {}});
    EXPECT_EQ(WebAlbumUtils::getNumOrderedImages("o1").errorMessage(), "Problem accessing the server");
    server.setFunctionReply(
        kEvents, "get_num_web_album_images", FakeWebServer::Reply{500, "down", "text/plain", {}});
    EXPECT_EQ(WebAlbumUtils::getNumAlbumImages("o1", "a1").errorMessage(), "Problem accessing the server ");
}

TEST_F(WebAlbumEventRequestsTest, EventAnswersAndStatusRequests)
{
    // The replies are used up in order and the last one repeats, which serves the third call. Only
    // the lower-case decline means that there is no name; Decline with a capital is taken as the
    // event's name.
    server.setFunctionReplies(
        kEvents,
        "get_event_name",
        {test::StorefrontReplies::reply({"decline"}), test::StorefrontReplies::reply({"Decline"})});
    EXPECT_TRUE(WebAlbumUtils::getEventName("ev1").value().isNull());
    EXPECT_EQ(WebAlbumUtils::getEventName("ev1").value(), "Decline");
    EXPECT_EQ(WebAlbumUtils::getEventName("ev1").value(), "Decline");

    // An empty body is enough for success; the flag is sent as the word success or failure.
    server.setFunctionReply(kEvents, "set_album_upload_status", QByteArray());
    ASSERT_TRUE(WebAlbumUtils::setImageUploadStatus("ev1", true).ok());
    EXPECT_EQ(server.requests().constLast().query,
              "function=set_album_upload_status&parameters=ev1|*|success");
    ASSERT_TRUE(WebAlbumUtils::setImageUploadStatus("ev1", false).ok());
    EXPECT_EQ(server.requests().constLast().query,
              "function=set_album_upload_status&parameters=ev1|*|failure");

    server.setFunctionReply(kEvents, "set_project_id", QByteArray());
    ASSERT_TRUE(WebAlbumUtils::setProjectID("p9", "My Project", "ev1", "42").ok());
    // The order on the wire differs from that of the arguments: the event id comes first, then the
    // project id, the encoded name and the photographer id.
    EXPECT_EQ(server.requests().constLast().query,
              "function=set_project_id&parameters=ev1|*|p9|*|My+Project|*|42");

    // Without an event or order id these calls report success and send nothing, so a caller cannot
    // tell from the result that the request was skipped.
    const qsizetype sent = server.requests().size();
    EXPECT_TRUE(WebAlbumUtils::setImageUploadStatus(QString(), true).ok());
    EXPECT_TRUE(WebAlbumUtils::setProjectID("p9", "n", QString(), "42").ok());
    EXPECT_TRUE(WebAlbumUtils::incrementAlbumUploads("42", QString(), "set").ok());
    EXPECT_TRUE(WebAlbumUtils::setOrderToProcessed(QString()).ok());
    EXPECT_FALSE(WebAlbumUtils::getAlbumGroups(QString()).value().has_value());
    EXPECT_EQ(server.requests().size(), sent);

    answer(kEvents, "create_quick_event", {" 55 "});
    test::LogCapture log;
    // The reply is handed back with its surrounding spaces; a caller that needs the bare id has to
    // trim it.
    EXPECT_EQ(WebAlbumUtils::createQuickEvent("42", kDigest, "Sample", "p9", "7").value(), " 55 ");
    EXPECT_NE(log.text().find("create quick event url: "), std::string::npos);
    // The request address is logged, but the login digest must not appear anywhere in the log.
    EXPECT_EQ(log.text().find(kDigest.toStdString()), std::string::npos) << log.text();
}

} // namespace
} // namespace orvella
