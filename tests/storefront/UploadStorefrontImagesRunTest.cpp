/*
 * Drives whole storefront uploads against a scripted web service, a scripted user and recorded
 * windows, and checks what was sent, shown and left behind. A test adds photos or groups to the
 * fixture's project, tells the store what the event holds, and builds a run with eventRun. It then
 * either calls runEventUpload, which has finished its work on return, or updateAlbum, which makes
 * its checks first and then uploads on a thread of its own, so those tests wait for a condition.
 * Messages to the user are queued, so flushMessages has to come before they are counted or read.
 */
#include "StorefrontUploadFixture.h"

#include "base/WaitClock.h"
#include "base/settings/DataHome.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "lan/FileDispatcher.h"

#include "support/FileFixtures.h"
#include "support/LanTestServers.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class UploadStorefrontImagesRunTest : public StorefrontUploadFixture
{
protected:
    // The functions of the event script in the order asked, without their parameters.
    QStringList eventFunctions() const
    {
        QStringList functions;
        for (const QString &call : store.eventCalls())
            functions.append(call.section(QLatin1Char(' '), 0, 0));
        return functions;
    }
    // The parameters of each call to one function, in the order the calls came. The text is cut at
    // the first space only, so a parameter with spaces in it, such as a project name, stays whole.
    QStringList callsOf(const QString &function) const
    {
        QStringList calls;
        for (const QString &call : store.eventCalls()) {
            if (call.section(QLatin1Char(' '), 0, 0) == function)
                calls.append(call.section(QLatin1Char(' '), 1));
        }
        return calls;
    }
    // A reply that picks an answer by its index. What an index means depends on the question: 0 is
    // Yes for "Stop Image Upload?" but Cancel for "Remove Empty Groups?".
    static ScriptedUser::Reply choose(int option)
    {
        ScriptedUser::Reply reply;
        reply.option = option;
        return reply;
    }
    // Lets the queued messages reach the scripted user.
    static void flushMessages()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Width x height of a JPEG as ImageMagick reads it.
    QString identified(const QByteArray &jpeg)
    {
        const QString file = pathInHome(QStringLiteral("sent.jpg"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg);
        // Closing flushes the buffered bytes to disk; without it the outside tool could read a
        // file that is cut short.
        out.close();
        return runOutsideTool(QStringLiteral("identify"),
                              {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file})
            .output.trimmed();
    }
};

TEST_F(UploadStorefrontImagesRunTest, AnEventRunSendsItsRequestsInOrderAndEveryImageInThreeSizes)
{
    addPhoto(QStringLiteral("a.jpg"), {1500, 1000});
    addPhoto(QStringLiteral("b.jpg"), {1000, 1500});
    addPhoto(QStringLiteral("c.jpg"), {1200, 1200});
    store.serveEvent(100, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    // Capture has to start before eventRun, because the quality line looked for near the end is
    // logged while the run is being constructed.
    LogCapture log;
    const auto run = eventRun(QStringLiteral("All Images"));
    // Both checks answer true when the upload must not go on, so a run that may start gets false
    // from each.
    ASSERT_FALSE(run->checkTooManyImages());
    ASSERT_FALSE(run->checkForEmptyGroups());
    run->runEventUpload(false, false, true);

    // The status is set twice. It becomes failure before the first image goes out and success only
    // at the end, so a run that breaks off in between leaves the event marked as failed without
    // having to send anything more.
    EXPECT_EQ(eventFunctions(),
              QStringList({"get_max_album_images",
                           "set_project_id",
                           "update_album",
                           "set_album_upload_status",
                           "get_upload_location",
                           "document_individual_upload_charge",
                           "document_individual_upload_charge",
                           "document_individual_upload_charge",
                           "set_album_upload_status"}));
    EXPECT_EQ(callsOf("set_project_id"),
              QStringList("ev1|*|" + project().getProjectID() + "|*|" + project().getProjectName() + "|*|"
                          + project().getLabID()));
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList({"ev1|*|failure", "ev1|*|success"}));
    // There is one charge record for each image, not for each of its three sizes. Only the first
    // record of the run says "set"; the later ones say "notset".
    EXPECT_EQ(callsOf("document_individual_upload_charge"),
              QStringList({"77|*|ev1|*|set", "77|*|ev1|*|notset", "77|*|ev1|*|notset"}));
    const QList<FakeStorefront::Upload> uploads = store.uploads();
    ASSERT_EQ(uploads.size(), 9);
    const char *types[] = {"zoom", "low_res", "thumb"};
    // Zoom and low_res sizes for a, b and c in turn. The longer side becomes 700 or 420 and the
    // other keeps the proportion: 1500x1000 gives 1000 * 700 / 1500 = 466.7, rounded to 467.
    const QSize sizes[] = {{700, 467}, {420, 280}, {467, 700}, {280, 420}, {700, 700}, {420, 420}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const FakeStorefront::Upload &upload = uploads.at(i);
        // Uploads come image by image, so i / 3 picks the image and i % 3 the size. Upload 4, for
        // example, is b.jpg in low_res.
        EXPECT_EQ(upload.imageName, QString("abc").mid(i / 3, 1) + ".jpg");
        EXPECT_EQ(upload.albumId, "ev1");
        EXPECT_EQ(upload.photographerId, "77");
        EXPECT_EQ(upload.sizeType, types[i % 3]);
        const QString shown = identified(upload.jpeg);
        // The width and height sent beside the image must agree with the JPEG itself, not just
        // with each other.
        EXPECT_EQ(shown, QStringLiteral("JPEG %1x%2").arg(upload.width).arg(upload.height));
        if (i % 3 < 2) {
            // The table has two entries for each image, as the thumb is left out. Upload 4 reads
            // index 1 * 2 + 1 = 3, which is 280x420.
            EXPECT_EQ(QSize(upload.width, upload.height), sizes[(i / 3) * 2 + i % 3]);
        }
    }
    EXPECT_TRUE(windows->titles().contains("Uploading 3 images."));
    EXPECT_EQ(windows->progressMaximum(), 3);
    EXPECT_TRUE(windows->progressClosed());
    EXPECT_EQ(windows->callsOffGuiThread(), 0);
    EXPECT_TRUE(WebAlbumPreferences::getShowWatermark());
    // The run has to take its event off the list of active ones when it ends; the stopped run
    // further down is held to the same rule.
    EXPECT_TRUE(active->ids().isEmpty());
    EXPECT_NE(log.text().find("HERE IN CONSTRUCTOR, QUALITY: good"), std::string::npos);
    flushMessages();
    EXPECT_EQ(shownWithTitle("Image Upload Complete"), 1);
    EXPECT_EQ(lastShownText("Image Upload Complete"), "Images uploaded successfully!");
    EXPECT_TRUE(QFileInfo(project().getProjectDir() + "/WebAlbums/ev1/crop-sets").isDir());
}

TEST_F(UploadStorefrontImagesRunTest, TheTitleCountsTheNamesAndNoNamesStillSucceed)
{
    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    struct Case
    {
        QStringList names;
        const char *title;
        int uploads;
    };
    const Case cases[] = {{{"a.jpg"}, "Uploading 1 image.", 3}, {{}, "Uploading 0 images.", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        store.server.setReply(FakeStorefront::kUploadPath, QByteArray("success"));
        // Uploads and messages are compared with their counts from before the run, so what the
        // previous case left in the records does not matter.
        const int before = int(store.uploads().size());
        const int messages = shownWithTitle("Image Upload Complete");
        store.serveEvent(100, c.names);
        flushMessages();
        eventRun(QStringLiteral("All Images"))->runEventUpload(false, false, false);
        EXPECT_TRUE(windows->titles().contains(c.title));
        EXPECT_EQ(int(store.uploads().size()) - before, c.uploads);
        // An event without images still goes through the whole sequence and ends as a success; an
        // empty list is not an error.
        EXPECT_EQ(callsOf("set_album_upload_status").constLast(), "ev1|*|success");
        EXPECT_TRUE(callsOf("get_upload_location").size() >= 1);
        flushMessages();
        EXPECT_EQ(shownWithTitle("Image Upload Complete"), messages + 1);
    }
}

TEST_F(UploadStorefrontImagesRunTest, SharpeningIsAnnouncedForEveryImageAndItsSizesInOrder)
{
    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    store.serveEvent(100, {"a.jpg"});
    LogCapture log;
    eventRun(QStringLiteral("All Images"), QStringLiteral("good"), QStringLiteral("sharpenchosen"))
        ->runEventUpload(false, false, false);
    const std::string text = log.text();
    std::size_t at = 0;
    for (const char *line : {"++++++++++++sharpening on", "++++++++++++HERE1", "++++++++++++HERE2",
                             "++++++++++++HERE3", "++++++++++++HERE4"}) {
        // Each search starts at the previous hit, so a line that is logged too early is not found
        // and the order is checked along with the presence. The texts differ, so a search can't
        // find the same line again.
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
    EXPECT_EQ(store.uploads().size(), 3);
}

TEST_F(UploadStorefrontImagesRunTest, TheCapacityCountsEveryPlaceOfEveryChosenGroup)
{
    QStringList names;
    for (int i = 0; i < 35; ++i)
        names.append(QStringLiteral("n%1.jpg").arg(i));
    // The images are in the project once each, although both groups below name all of them.
    for (const QString &name : names)
        addImage(name);
    userGroup(QStringLiteral("First"), names);
    userGroup(QStringLiteral("Second"), names);
    struct Case
    {
        int capacity;
        bool refused;
    };
    // 35 in All Images plus 35 in each group: 105 places, an image in two groups counting twice.
    for (const Case c : {Case{100, true}, Case{105, false}}) {
        SCOPED_TRACE(c.capacity);
        // The event is served without image names, so the 105 can only come from the groups chosen
        // for the run.
        store.serveEvent(c.capacity, {});
        const int before = int(store.eventCalls().size());
        const auto run = eventRun(QStringLiteral("All Images|*|First|*|Second"));
        EXPECT_EQ(run->checkTooManyImages(), c.refused);
        EXPECT_EQ(int(store.eventCalls().size()) - before, 1) << "only the capacity was asked";
    }
    flushMessages();
    // A single message for two cases shows that the accepted capacity said nothing.
    ASSERT_EQ(shownWithTitle("Too many images"), 1);
    const QString text = lastShownText("Too many images");
    EXPECT_NE(text.indexOf("This event can have 100 images. Please remove <p>5 images"), -1)
        << text.toStdString();
}

TEST_F(UploadStorefrontImagesRunTest, AFailedCapacityStillSendsTheGroupsAndSaysWhetherThatWorked)
{
    addImage(QStringLiteral("a.jpg"));
    store.serveEvent(100, {});
    // A capacity that isn't a number can't be compared, so the check answers true and the upload
    // does not start, even though one image would have fitted.
    store.eventFunction("get_max_album_images", {QStringLiteral("many")});
    EXPECT_TRUE(eventRun(QStringLiteral("All Images"))->checkTooManyImages());
    // The groups are sent from within the check itself; no upload has been started here.
    EXPECT_EQ(eventFunctions(), QStringList({"get_max_album_images", "update_album"}));
    FakeWebServer::Reply broken;
    broken.status = 500;
    // Only update_album fails now. The capacity still answers "many", so the second run takes the
    // same path and differs just in whether its groups arrived.
    store.server.setFunctionReply(FakeStorefront::kEventScript, QStringLiteral("update_album"), broken);
    EXPECT_TRUE(eventRun(QStringLiteral("All Images"))->checkTooManyImages());
    flushMessages();
    const std::vector<ScriptedUser::Shown> shown = ScriptedUser::current().shownTitled("Server problem");
    ASSERT_EQ(shown.size(), 2u);
    // The messages are in the order of the runs: the first reports groups that were updated, the
    // second groups that were not.
    EXPECT_NE(shown[0].message.text.indexOf("has been updated with the"), -1);
    EXPECT_NE(shown[1].message.text.indexOf("has NOT been updated with the"), -1);
    for (const auto &message : shown)
        EXPECT_NE(message.message.text.indexOf("support@orvella.example"), -1);
    EXPECT_EQ(store.uploads().size(), 0);
}

TEST_F(UploadStorefrontImagesRunTest, EmptyGroupsLeaveOnContinueAndCancelStartsNothing)
{
    addImage(QStringLiteral("a.jpg"));
    userGroup(QStringLiteral("Full"), {QStringLiteral("a.jpg")});
    project().addGroup(QStringLiteral("Empty"));
    store.serveEvent(100, {});

    // The first question is answered with Cancel and the second with the removal of the empty
    // groups. The order matters, since the two runs below use up one answer each.
    ScriptedUser::current().answerInTurn("Remove Empty Groups?", {choose(0), choose(1)});
    const auto kept = eventRun(QStringLiteral("Full|*|Empty"));
    kept->updateAlbum(false, false, false);
    // Cancel must leave the selection as it was, with the empty group still in it.
    EXPECT_EQ(kept->getGroups().size(), 2);
    // The capacity request shows that updateAlbum asks the server before it asks the user about
    // empty groups.
    EXPECT_EQ(eventFunctions(), QStringList("get_max_album_images")) << "Cancel starts no thread";
    EXPECT_TRUE(windows->titles().isEmpty());

    const auto run = eventRun(QStringLiteral("Full|*|Empty"));
    // False although the run had an empty group: once that group is removed nothing stands in the
    // way, and the run goes on with the one that is left.
    EXPECT_FALSE(run->checkForEmptyGroups());
    ASSERT_EQ(run->getGroups().size(), 1);
    run->runEventUpload(false, false, false);
    // The removal reaches the server too, as the request names only Full and its image.
    EXPECT_EQ(callsOf("update_album"), QStringList("ev1|*|a.jpg|*|Full"));
    EXPECT_EQ(shownWithTitle("Remove Empty Groups?"), 2);
}

TEST_F(UploadStorefrontImagesRunTest, NoGroupsSendsTwoEmptyGroupLists)
{
    store.serveEvent(100, {});
    const auto run = eventRun(QStringLiteral("no_groups_selected"));
    EXPECT_TRUE(run->getGroups().isEmpty());
    EXPECT_FALSE(run->checkTooManyImages());
    EXPECT_FALSE(run->checkForEmptyGroups());
    run->runEventUpload(true, false, false);
    // With the first argument true the groups are sent twice, where the other runs here that pass
    // false send them once. Without groups the parameters are just the album id, with no separator
    // after it.
    EXPECT_EQ(callsOf("update_album"), QStringList({"ev1", "ev1"}));
}

TEST_F(UploadStorefrontImagesRunTest, GroupNamesAreCutAtTheWholeSeparator)
{
    addImage(QStringLiteral("a.jpg"));
    userGroup(QStringLiteral("Favourites"), {QStringLiteral("a.jpg")});
    userGroup(QStringLiteral("Odd|name*"), {QStringLiteral("a.jpg")});
    const auto run = eventRun(QStringLiteral("All Images|*|Favourites|*|nothing|*|Odd|name*|*|all images"));
    QStringList names;
    for (const ImageGroup *group : run->getGroups())
        names.append(group->getGroupName());
    // Only the full "|*|" separates names, so the single bar and star inside "Odd|name*" survive.
    // "nothing" matches no group and is dropped, "all images" is found whatever its case, and a
    // group named twice is kept twice.
    EXPECT_EQ(names, QStringList({"All Images", "Favourites", "Odd|name*", "All Images"}));
}

TEST_F(UploadStorefrontImagesRunTest, ALostConnectionWaitsTenSecondsAndSendsTheWholeImageAgain)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        addPhoto(QString::fromLatin1(name), {600, 400});
    store.serveEvent(100, {"a.jpg", "b.jpg", "c.jpg"});
    // Two images of three sizes make 6 uploads, so number 8 is the second size of the third image.
    store.breakOffUpload(8); // the third image's low_res
    WaitClock clock(WaitClock::Kind::Manual);
    const auto run = eventRun(QStringLiteral("All Images"));
    // The clock must be in place before updateAlbum, which starts the thread that will wait on it.
    run->setWaitClock(clock);
    run->updateAlbum(false, false, false);
    ASSERT_TRUE(
        waitUntil([&] { return windows->progressTexts().contains("Connection Lost! Reconnecting..."); }));
    ASSERT_TRUE(clock.settle());
    // The upload that was broken off is counted as well, so 8 means that nothing has been sent
    // since.
    EXPECT_EQ(store.uploads().size(), 8);
    // One millisecond short of the wait must not trigger another attempt; the single millisecond
    // after it must. The manual clock makes this exact without a real delay.
    ASSERT_TRUE(clock.advance(UploadStorefrontImages::RECONNECT_WAIT_MS - 1));
    EXPECT_EQ(store.uploads().size(), 8) << "still waiting";
    ASSERT_TRUE(clock.advance(1));
    // No thread left on the clock is the sign that the run is over, and the store's records can be
    // read as final.
    ASSERT_TRUE(waitUntil([&] { return clock.threadCount() == 0; }));
    const QList<FakeStorefront::Upload> uploads = store.uploads();
    // 8 uploads up to the break and 3 for the image sent again. The retry starts over at zoom,
    // though that size had already arrived.
    ASSERT_EQ(uploads.size(), 11);
    QStringList last;
    for (int i = 8; i < 11; ++i)
        last.append(uploads.at(i).imageName + " " + uploads.at(i).sizeType);
    EXPECT_EQ(last, QStringList({"c.jpg zoom", "c.jpg low_res", "c.jpg thumb"}));
    // The image sent again is not charged again: three records for three images.
    EXPECT_EQ(callsOf("document_individual_upload_charge"),
              QStringList({"77|*|ev1|*|set", "77|*|ev1|*|notset", "77|*|ev1|*|notset"}));
    EXPECT_EQ(callsOf("set_album_upload_status").constLast(), "ev1|*|success");
    // The run works on its own thread here, so this shows that its calls to the windows were
    // handed over to the GUI thread.
    EXPECT_EQ(windows->callsOffGuiThread(), 0);
}

TEST_F(UploadStorefrontImagesRunTest, YesDuringTheWaitEndsTheRunAndASecondCloseClosesAtOnce)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        addPhoto(QString::fromLatin1(name), {600, 400});
    store.serveEvent(100, {"a.jpg", "b.jpg", "c.jpg"});
    store.breakOffUpload(8);
    ScriptedUser::current().answer("Stop Image Upload?", choose(0));
    // The close comes while the run is waiting to reconnect, the moment at which a stop has to be
    // noticed without another upload.
    windows->closeProgressAtText(QStringLiteral("Connection Lost! Reconnecting..."));
    WaitClock clock(WaitClock::Kind::Manual);
    const auto run = eventRun(QStringLiteral("All Images"));
    run->setWaitClock(clock);
    run->updateAlbum(false, false, false);
    ASSERT_TRUE(waitUntil([&] { return run->isStopped(); }));
    EXPECT_TRUE(windows->progressTexts().contains("Cancelling upload. Please wait..."));
    // Yes only asks the run to stop. The window stays open with the cancelling text until the
    // thread has ended or the user closes it once more.
    EXPECT_FALSE(windows->progressClosed());
    windows->pressClose();
    EXPECT_TRUE(windows->progressClosed()) << "the second close after Yes closes at once";
    // The thread is still in its wait and sees the stop only after that, so the clock has to move
    // on before the run can end.
    ASSERT_TRUE(clock.advance(UploadStorefrontImages::RECONNECT_WAIT_MS));
    ASSERT_TRUE(waitUntil([&] { return clock.threadCount() == 0; }));
    EXPECT_EQ(store.uploads().size(), 8) << "no other attempt";
    EXPECT_TRUE(windows->progressClosed());
    // Success is never sent for a stopped run, so the failure set at its start remains.
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList("ev1|*|failure"));
    EXPECT_TRUE(active->ids().isEmpty());
    flushMessages();
    EXPECT_EQ(shownWithTitle("Image Upload Complete"), 0);
    // The second close went through without asking again.
    EXPECT_EQ(shownWithTitle("Stop Image Upload?"), 1);
}

TEST_F(UploadStorefrontImagesRunTest, TheOriginalsCheckAnswersByWhatWasFoundOrCopied)
{
    const auto a = addPhoto(QStringLiteral("a.jpg"), {600, 400});
    const auto b = addPhoto(QStringLiteral("b.jpg"), {600, 400});
    const auto run = eventRun(QStringLiteral("All Images"), QStringLiteral("better"));
    // 3 means that no original was missing. A null entry is skipped, and an empty list gives the
    // same answer.
    EXPECT_EQ(run->locateAllHighResFiles({a, nullptr, b}), 3);
    EXPECT_EQ(run->locateAllHighResFiles({}), 3);
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);

    ScriptedUser::current().answer("Unable to locate high resolution images.", choose(0));
    ASSERT_TRUE(QFile::remove(photoFile("b.jpg")));
    // 1 means that the user gave up the search for a missing original. The removed file is what
    // leads to the question at all.
    EXPECT_EQ(run->locateAllHighResFiles({a, b}), 1);
    flushMessages();
    EXPECT_EQ(shownWithTitle("Unable to locate high resolution images."), 1);
    EXPECT_EQ(lastShownText("Image Upload Cancelled"), "Image upload cancelled.");
}

TEST_F(UploadStorefrontImagesRunTest, ACancelledSearchSendsNothingAndLeavesTheStatusAtFailure)
{
    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    ASSERT_TRUE(QFile::remove(photoFile("a.jpg")));
    store.serveEvent(100, {"a.jpg"});
    ScriptedUser::current().answer("Unable to locate high resolution images.", choose(0));
    eventRun(QStringLiteral("All Images"), QStringLiteral("better"))->runEventUpload(false, false, false);
    EXPECT_EQ(store.uploads().size(), 0);
    // The status had already been set to failure when the search began, and a cancelled search
    // adds no second call.
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList("ev1|*|failure"));
    flushMessages();
    EXPECT_EQ(shownWithTitle("Image Upload Cancelled"), 1);
    EXPECT_EQ(shownWithTitle("Image Upload Complete"), 0);
}

TEST_F(UploadStorefrontImagesRunTest, AnUnreadableOriginalThatIsThereEndsTheLoopWithItsError)
{
    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    QFile broken(photoFile("a.jpg"));
    // The file stays in its place with unusable content. It therefore counts as found, and the
    // error comes only when the picture is loaded.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    store.serveEvent(100, {"a.jpg"});
    eventRun(QStringLiteral("All Images"), QStringLiteral("better"))->runEventUpload(false, false, false);
    EXPECT_EQ(store.uploads().size(), 0);
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList("ev1|*|failure"));
    flushMessages();
    EXPECT_NE(lastShownText("Error Loading Images for Upload")
                  .indexOf("Please contact Orvella with the following error"),
              -1);
    EXPECT_EQ(shownWithTitle("Image Upload Complete"), 0);
}

TEST_F(UploadStorefrontImagesRunTest, ANetworkedProjectCopiesTheOriginalOrSaysTheServerIsDown)
{
    const QString served = pathInHome(QStringLiteral("studio/r.jpg"));
    ASSERT_TRUE(writeNoiseJpeg(served, QSize(300, 200)));
    {
        // The serving installation hands out only originals its projects record.
        const QString folder = pathInHome(QStringLiteral("Orvella/Projects/Served"));
        ImageProject servedProject(folder);
        ImageData record(folder, QStringLiteral("r.jpg"), served, 1700000000000, &servedProject);
        record.setImageID(QStringLiteral("31700000000000"));
        ASSERT_TRUE(record.saveData(false).ok());
    }
    // The local record holds a relative path and an id of its own, "id-r", which differs from the
    // id recorded by the serving side.
    auto image = std::make_shared<ImageData>(
        project().getProjectDir(), QStringLiteral("r.jpg"), QStringLiteral("studio/r.jpg"), 5, &project());
    image->setImageID(QStringLiteral("id-r"));
    project().addImage(image);
    DataHome::setCurrentHost(RemoteHost(QStringLiteral("studio"), QStringLiteral("Orvella")));
    const auto run = eventRun(QStringLiteral("All Images"), QStringLiteral("better"));

    // Nothing listens on this port, so the copy fails at once: the answer is 0, with a message
    // about the server in place of the search question.
    FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), FakeWebServer::closedPort());
    EXPECT_EQ(run->locateAllHighResFiles({image}), 0);
    flushMessages();
    ASSERT_EQ(shownWithTitle("Unable to Read File"), 1);
    EXPECT_NE(lastShownText("Unable to Read File").indexOf("Please make sure Ov Photaria is running"), -1);

    {
        TransferServingInstallation server(homePath(), homePath());
        ASSERT_NE(server.port(), 0);
        FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), server.port());
        // 2 means that an original was copied from the server. The same run is asked again, so the
        // earlier failure must not stick to it.
        EXPECT_EQ(run->locateAllHighResFiles({image}), 2);
    }
    const QString copy
        = DataHome::ORVELLA_HOME_DIRECTORY() + "/Remote Images/" + project().getProjectID() + "/id-r/r.jpg";
    // The record now points to the local copy, filed under the project id and the image's own id.
    // The bytes must equal the served file, so it isn't compressed anew.
    EXPECT_EQ(image->getOriginalFile(), copy);
    EXPECT_EQ(contentsOf(copy), contentsOf(served));
    EXPECT_EQ(shownWithTitle("Unable to locate high resolution images."), 0);
    // Both hosts are set through static calls and outlast this test, so they are put back for the
    // tests that follow.
    DataHome::setCurrentHost(DataHome::LOCAL_HOST());
    FileDispatcher::setLocalHost();
}

TEST_F(UploadStorefrontImagesRunTest, TheSampleStorefrontEndsWithItsLinkOrSaysItFailed)
{
    const auto sample = [this] {
        return std::make_shared<UploadStorefrontImages>(
            &project(), kEvent, QStringLiteral("77"), nullptr, active);
    };
    sample()->runQuickAlbum();
    flushMessages();
    EXPECT_EQ(lastShownText("No Images"), "You do not have any images in your project to upload.");
    // The check for images comes before any request, so an empty project never reaches the server.
    EXPECT_EQ(store.eventCalls().size(), 0);

    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    struct Case
    {
        QString eventName;
        // A null link marks an event name for which the preview must fail: one with a dot in it,
        // or none at all.
        QString link;
    };
    const Case cases[]
        = {{"myevent", "http://www.myevent.orvella.example"}, {"a.b", QString()}, {QString(), QString()}};
    int failures = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eventName.toStdString());
        store.serveEvent(100, {"a.jpg"}, c.eventName);
        const auto run = sample();
        bool shown = false;
        run->setShowServicePage([&shown] { shown = true; });
        run->runQuickAlbum();
        EXPECT_TRUE(windows->lastWithMessage());
        // The titles pile up over the cases, so only the last two belong to this run.
        EXPECT_EQ(windows->titles().mid(windows->titles().size() - 2),
                  QStringList({"Uploading...", "Uploading 1 image."}));
        flushMessages();
        if (c.link.isNull()) {
            // The messages pile up as well, so the expected count rises by one with each failing
            // case.
            EXPECT_EQ(shownWithTitle("Storefront Preview Upload Failed"), ++failures);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !windows->completeLink().isNull(); }));
        EXPECT_EQ(windows->completeLink(), c.link) << "the storefront address's scheme";
        windows->followLink();
        EXPECT_TRUE(shown);
    }
    // The sample reports its end through the link or the failure message, never with the message
    // of an event upload.
    EXPECT_EQ(shownWithTitle("Image Upload Complete"), 0);
}

} // namespace
} // namespace orvella::test
