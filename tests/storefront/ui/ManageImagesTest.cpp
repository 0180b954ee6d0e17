/*
 * Exercises the event image editor from the button that saves to the messages the user sees at the
 * end, against a fake service that records each call and upload. An update passes through the
 * options dialog, checks for empty groups and for the image limit, sends the groups, and then
 * uploads the images the service names in its reply. The status calls around the upload tell the
 * service whether it was completed. Recorded calls and messages add up within a test, so later
 * checks in a test count what earlier saves left behind. Background work has to be settled before
 * a test may conclude that nothing was sent.
 */
#include "storefront/ui/ManageImages.h"

#include "storefront/ui/EventEditorFixture.h"
#include "support/FakeDesktopOpener.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"

#include "base/settings/ImagePreferences.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/ThreadDialog.h"
#include "image/CropSet.h"
#include "storefront/WebAlbumUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <mutex>

namespace orvella::test {
namespace {

// Every title a progress dialog of the update showed, whenever it changed.
class ProgressTitles : public QObject
{
public:
    // A filter on the application object sees the events of the main thread's other objects, so
    // dialogs the test has no pointer to are caught as well.
    ProgressTitles() { qApp->installEventFilter(this); }
    ~ProgressTitles() override { qApp->removeEventFilter(this); }
    QStringList seen() const { return m_titles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange) {
            // The title is already the new one when this event arrives. Empty titles are skipped,
            // and so are windows of other types.
            if (auto *dialog = qobject_cast<ThreadDialog *>(watched); dialog && !dialog->windowTitle().isEmpty())
                m_titles.append(dialog->windowTitle());
        }
        // The base class returns false, so the event still reaches the dialog.
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_titles;
};

// The first visible progress dialog, or null. A hidden one that still waits to be deleted does not
// count, so null can serve as the sign that the update's dialog is gone.
ThreadDialog *shownProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<ThreadDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The event image editor over photos with proxies; the event "Ceremony" holds a.jpg and b.jpg.
class ManageImagesTest : public EventEditorFixture
{
protected:
    void SetUp() override
    {
        EventEditorFixture::SetUp();
        // Set before the photos are added. At 100 the local thumbnails are well off the 125 pixels
        // the service is sent.
        ImagePreferences::setThumbSize(100);
        addPhoto("a.jpg", {1500, 1000});
        addPhoto("b.jpg", {800, 1200});
    }

    // "Save Changes & Update Server", then the options dialog's button after ticking the boxes.
    void saveChanges(const QString &button = "Continue", const QStringList &tick = {})
    {
        clickButton(editor, "Save Changes & Update Server");
        QWidget *options = waitForWindow("Image Options");
        ASSERT_NE(options, nullptr);
        for (const QString &box : tick) {
            for (QCheckBox *check : options->findChildren<QCheckBox *>()) {
                // A click toggles, so the box must be unticked beforehand. The name need only be
                // part of the accessible name.
                if (check->accessibleName().contains(box))
                    click(check);
            }
        }
        clickButton(options, button);
        ASSERT_TRUE(waitForWindowGone("Image Options"));
    }
    // The update has ended: its tasks are done and its messages shown.
    void finishUpdate()
    {
        // The first pass ends the background tasks and delivers their results, which may close the
        // progress dialog. The second handles what was queued while waiting for that dialog to go.
        settle();
        ASSERT_TRUE(waitUntil([] { return shownProgress() == nullptr; }));
        settle();
    }
    QStringList callsOf(const QString &function) const
    {
        QStringList calls;
        for (const QString &call : store.eventCalls()) {
            // The space after the name keeps a longer function name with the same beginning out.
            // For "update_album" 13 characters are cut, which turns "update_album
            // ev1|*|a.jpg|*|Ceremony" into "ev1|*|a.jpg|*|Ceremony".
            if (call.startsWith(function + ' '))
                calls.append(call.mid(function.size() + 1));
        }
        return calls;
    }
    // Has the outside tool "identify" read the bytes, which gives for example "JPEG 467x700". This
    // checks the real picture and not the width and height sent along with it.
    QString identified(const QByteArray &jpeg) const
    {
        const QString file = pathInHome("sent.jpg");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg);
        // Closing writes out what is still buffered, before another process reads the file.
        out.close();
        return runOutsideTool("identify", {"-format", "%m %wx%h", file}).output.trimmed();
    }
    static FakeWebServer::Reply failing()
    {
        FakeWebServer::Reply reply;
        reply.status = 500;
        return reply;
    }
};

TEST_F(ManageImagesTest, AnUpdateSendsTheGroupsThenEveryMissingImageInThreeSizes)
{
    QtThreadWarnings threads;
    ProgressTitles titles;
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg", "b.jpg"}}}));
    // The reply to update_album lists the images the service still wants, so only b.jpg is
    // uploaded although both names are sent.
    store.eventFunction("update_album", {"b.jpg"});
    saveChanges();
    finishUpdate();

    EXPECT_EQ(callsOf("update_album"), QStringList({"ev1|*|a.jpg|*|Ceremony|*|b.jpg|*|Ceremony"}));
    // Failure is reported before the first upload and replaced by success at the end, so an upload
    // that breaks off leaves the event marked as failed.
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList({"ev1|*|failure", "ev1|*|success"}));
    const QList<FakeStorefront::Upload> uploads = store.uploads();
    ASSERT_EQ(uploads.size(), 3);
    const char *types[] = {"zoom", "low_res", "thumb"};
    // b.jpg is 800x1200, and its longer side is brought to 700, 420 and 125. The width follows at
    // two thirds: 466.7 becomes 467, then 280, and 83.3 becomes 83.
    const QSize sizes[] = {{467, 700}, {280, 420}, {83, 125}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(types[i]);
        EXPECT_EQ(uploads[i].imageName, "b.jpg");
        EXPECT_EQ(uploads[i].albumId, "ev1");
        EXPECT_EQ(uploads[i].photographerId, "77");
        EXPECT_EQ(uploads[i].sizeType, types[i]);
        EXPECT_EQ(QSize(uploads[i].width, uploads[i].height), sizes[i]);
        EXPECT_EQ(identified(uploads[i].jpeg), QStringLiteral("JPEG %1x%2").arg(sizes[i].width()).arg(sizes[i].height()));
    }
    const std::shared_ptr<ImageData> sent = images({"b.jpg"}).front();
    // The update also leaves a crop set for the uploaded image in the project, in a directory
    // named after the event. It must be text that ends in a newline and is not blank.
    QFile mask(QDir(project().getProjectDir()).filePath("WebAlbums/ev1/crop-sets/") + sent->getImageNameForSavingFiles());
    ASSERT_TRUE(mask.open(QIODevice::ReadOnly)) << mask.fileName().toStdString();
    const QByteArray text = mask.readAll();
    EXPECT_TRUE(text.endsWith('\n'));
    EXPECT_FALSE(text.trimmed().isEmpty());
    EXPECT_TRUE(titles.seen().contains("Uploading 1 image."));
    EXPECT_EQ(shownText("Success"), "Update Success!");
    EXPECT_EQ(ScriptedUser::current().shownTitled("Success").back().message.messageKind, UserDialogs::INFORMATION_MESSAGE);
    EXPECT_FALSE(event().isChanged());
    EXPECT_EQ(threads.seen(), 0);
}

TEST_F(ManageImagesTest, NothingMissingStillSucceedsAndAThumbnailOfTheSizeGoesUnscaled)
{
    ProgressTitles titles;
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}}));
    store.eventFunction("update_album", {});
    saveChanges();
    finishUpdate();
    EXPECT_TRUE(titles.seen().contains("Uploading 0 images."));
    EXPECT_TRUE(store.uploads().isEmpty());
    EXPECT_EQ(callsOf("get_upload_location"), QStringList()) << "no address is asked for no image";
    EXPECT_EQ(shownText("Success"), "Update Success!");

    // 124 is 0.8% short of 125, so it lies within the tolerance. The 1240x620 photo is wider than
    // high, which makes 124 its thumbnail's width.
    ImagePreferences::setThumbSize(124);
    addPhoto("c.jpg", {1240, 620});
    ASSERT_EQ(images({"c.jpg"}).front()->getThumbImage(false).width(), 124);
    event().getCurrentGroup()->addImage(images({"c.jpg"}).front());
    store.eventFunction("update_album", {"c.jpg"});
    saveChanges();
    finishUpdate();
    // The first update uploaded nothing, so these three are all from c.jpg, and index 2 is the
    // thumbnail.
    ASSERT_EQ(store.uploads().size(), 3);
    EXPECT_EQ(store.uploads()[2].width, 124) << "within 1% of 125: sent as it is";
}

TEST_F(ManageImagesTest, OneImageOverTheLimitIsRefusedAndNothingIsSent)
{
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg", "b.jpg"}}}));
    // Two images against a limit of 1 leave one to remove, which is the second number in the
    // message.
    store.eventFunction("get_max_album_images", {"1"});
    saveChanges();
    ASSERT_TRUE(waitForMessage("Too many images"));
    EXPECT_EQ(shownText("Too many images"),
              "<html>You have selected too many images to put in your online <p>event. This event can have 1 "
              "images. Please remove <p>1 images and then try to update again.");
    // Without settling, a call still on its way would be missed and the check for no calls would
    // pass too early.
    settle();
    EXPECT_EQ(callsOf("update_album"), QStringList());
}

TEST_F(ManageImagesTest, EmptyGroupsStopTheUpdateOrAreRemovedFirst)
{
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}, {"Empty", {}}}));
    // Option 0 answers the first save and cancels it; option 1 answers the second and removes the
    // empty group.
    ScriptedUser::current().answerInTurn("Remove Empty Groups?", {choose(0), choose(1)});
    saveChanges();
    ASSERT_TRUE(waitForMessage("Remove Empty Groups?"));
    settle();
    EXPECT_EQ(callsOf("update_album"), QStringList()) << "\"Cancel\" sends nothing";
    EXPECT_EQ(groupNames(), QStringList({"Ceremony", "Empty"}));

    saveChanges();
    finishUpdate();
    EXPECT_EQ(groupNames(), QStringList({"Ceremony"}));
    EXPECT_EQ(callsOf("update_album"), QStringList({"ev1|*|a.jpg|*|Ceremony"}));
}

TEST_F(ManageImagesTest, AChangedOptionEmptiesTheEventFirstAndCancelKeepsTheSettings)
{
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}}));
    // Reads the preferences file itself, so that "Cancel" is checked on disk as well as in memory.
    // A file that can't be opened gives empty bytes.
    const auto fileText = [] {
        QFile file(WebAlbumPreferences::getWebAlbumPreferencesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileText();
    saveChanges("Cancel", {"Crop images"});
    EXPECT_FALSE(WebAlbumPreferences::getShowCroppedImage());
    EXPECT_EQ(fileText(), before);
    settle();
    EXPECT_EQ(callsOf("update_album"), QStringList());

    // "Cancel" left the option off, so this click ticks the box again and does not clear it.
    saveChanges("Continue", {"Crop images"});
    finishUpdate();
    EXPECT_TRUE(WebAlbumPreferences::getShowCroppedImage());
    EXPECT_TRUE(fileText().contains("<crop-image>true</crop-image>")) << fileText().toStdString();
    // The call with the event id alone empties the event; the groups follow in a second call.
    EXPECT_EQ(callsOf("update_album"), QStringList({"ev1", "ev1|*|a.jpg|*|Ceremony"}));

    saveChanges();
    finishUpdate();
    EXPECT_EQ(callsOf("update_album").size(), 3) << "unchanged options send the groups alone";
}

TEST_F(ManageImagesTest, AnImageNameTheProjectLacksIsNotSent)
{
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg", "gone.jpg"}}}));
    saveChanges();
    finishUpdate();
    EXPECT_EQ(callsOf("update_album"), QStringList({"ev1|*|a.jpg|*|Ceremony"}));
}

TEST_F(ManageImagesTest, StoppingEndsTheUploadBeforeTheNextImage)
{
    addPhoto("c.jpg", {900, 600});
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg", "b.jpg", "c.jpg"}}}));
    store.eventFunction("update_album", {"a.jpg", "b.jpg", "c.jpg"});
    FakeWebServer::Reply slow;
    slow.body = "success";
    // The delay keeps the first image in progress long enough for the dialog to be closed.
    // Unstopped, three images in three sizes would make nine uploads; here it ends at three.
    slow.delay = std::chrono::milliseconds(300);
    store.server.setReply(FakeStorefront::kUploadPath, slow);
    ScriptedUser::current().answer("Stop Image Upload?", choose(0));
    saveChanges();
    ASSERT_TRUE(waitUntil([&] { return !store.uploads().isEmpty(); }));
    ASSERT_NE(shownProgress(), nullptr);
    shownProgress()->close();
    ASSERT_TRUE(waitForMessage("Stop Image Upload?"));
    finishUpdate();
    EXPECT_EQ(store.uploads().size(), 3) << "the image being sent is finished, no other begins";
    // The failure reported at the start stands, as a stopped update does not go on to report
    // success.
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList({"ev1|*|failure"}));
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Success").empty());
    EXPECT_TRUE(editor->isCancelled());
}

TEST_F(ManageImagesTest, ALostConnectionTellsWhetherTheGroupsWereAccepted)
{
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}}));
    // Moving an image into the event marks it as changed, so isChanged can later tell whether the
    // service took the groups.
    select(*available(), {1});
    clickButton(editor, ">>");
    store.server.setFunctionReply(FakeStorefront::kEventScript, "update_album", failing());
    saveChanges();
    finishUpdate();
    ASSERT_TRUE(waitForMessage("Connection lost"));
    EXPECT_TRUE(shownText("Connection lost").contains("has NOT been updated")) << shownText("Connection lost").toStdString();
    EXPECT_TRUE(shownText("Connection lost").contains(ServiceAddresses::getStorefrontSupportEmail()));
    EXPECT_TRUE(event().isChanged()) << "the groups are still to be sent";

    // Now the groups are accepted and the upload itself fails, which leads to the other wording of
    // the same message.
    store.eventFunction("update_album", {"a.jpg"});
    store.server.setReply(FakeStorefront::kUploadPath, failing());
    saveChanges();
    finishUpdate();
    // The message of the first save still counts, so the wait is for the second one.
    ASSERT_TRUE(waitForMessage("Connection lost", 2));
    EXPECT_TRUE(shownText("Connection lost").contains("has been updated with the <p>groups"));
    // One failure over both saves: the first broke off at the groups, before any status was
    // reported.
    EXPECT_EQ(callsOf("set_album_upload_status"), QStringList({"ev1|*|failure"}));
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Success").empty());
    EXPECT_FALSE(event().isChanged()) << "the groups were accepted";
}

// "< Return" shows the service page again, whose view runs the web engine: with the engine's
// tests, which the sanitizers' run leaves to the normal build.
class NativeBrowserEventEditorTest : public ManageImagesTest
{};

TEST_F(NativeBrowserEventEditorTest, ReturnAsksOnlyWhenSomethingChanged)
{
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}}));
    // A QPointer turns null when the editor is deleted, so the wait below holds whether the editor
    // is hidden or already gone.
    QPointer<ManageImages> first = editor;
    clickButton(editor, "< Return");
    ASSERT_TRUE(waitUntil([&] { return !first || !first->isVisible(); })) << "the service page is shown again";
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Return without saving?").empty());

    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}}));
    select(*available(), {1});
    clickButton(editor, ">>");
    // The first answer is "No" and keeps the editor open; the second is "Yes" and leaves it.
    ScriptedUser::current().answerInTurn("Return without saving?", {choose(1), choose(0)});
    clickButton(editor, "< Return");
    ASSERT_TRUE(waitForMessage("Return without saving?"));
    const auto asked = ScriptedUser::current().shownTitled("Return without saving?").back();
    EXPECT_EQ(asked.buttons, QStringList({"Yes", "No"}));
    EXPECT_EQ(asked.message.initialButton, 1);
    EXPECT_TRUE(editor->isVisible()) << "\"No\" stays";
    clickButton(editor, "< Return");
    ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
}

TEST_F(ManageImagesTest, PreviewOpensTheServicesAddressWithItsPairsAndRefusesOtherSchemes)
{
    FakeDesktopOpener opener(pathInHome("opener"));
    ASSERT_TRUE(openEditor({{"Ceremony", {"a.jpg"}}}));
    // The address comes first, then names and values in turn, all parted by "|*|". The pairs
    // become the query, here id=ev1&view=proof.
    store.setPreviewDomains(WebAlbumUtils::encode("http://preview.example/event.php|*|id|*|ev1|*|view|*|proof"));
    for (int press = 0; press < 2; ++press) {
        clickButton(editor, "Preview Event");
        ASSERT_TRUE(waitUntil([&] { return opener.recorded().count("END 1") == press + 1; }));
    }
    EXPECT_TRUE(opener.recorded().startsWith("http://preview.example/event.php?id=ev1&view=proof\n"))
        << opener.recorded().toStdString();
    settle();
    // Two previews were opened, but the hint about closing the browser came up once.
    EXPECT_EQ(ScriptedUser::current().shownTitled("Close Browser After Preview").size(), 1u);

    store.setPreviewDomains(WebAlbumUtils::encode("file:///etc/passwd"));
    clickButton(editor, "Preview Event");
    ASSERT_TRUE(waitForMessage("Error Previewing"));
    EXPECT_TRUE(shownText("Error Previewing").contains("There was a problem trying to preview the online event."));
    // The count is still the 2 of the earlier presses, so the file address did not reach the
    // opener.
    EXPECT_EQ(opener.recorded().count("END 1"), 2) << "nothing more was opened";
}

} // namespace
} // namespace orvella::test
