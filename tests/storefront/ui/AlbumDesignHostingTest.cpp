/*
 * Drives the album hosting screens as a user would, by clicking captions and typing, and compares
 * what the screen shows with what reached a fake web service. The fixture wires a new project, a
 * window and the panel's manager to that service. Tests fill the project with groups, albums and
 * hosted records, then walk from the welcome page through step 1 and step 2 as far as they need.
 * Service calls run in the background, so pages, messages and windows are waited for, and settle()
 * drains the background before checks that something was not sent.
 */
#include "storefront/ui/AlbumDesignHosting.h"

#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/StorefrontReplies.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "base/AppState.h"
#include "base/BackgroundRuns.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "browser/Browser.h"
#include "image/ImageUtils.h"
#include "project/ProjectPreferences.h"
#include "project/group/ImageGroup.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace orvella::test {
namespace {

// The storefront screen of a shown window over a project with albums and groups, logged in to
// the fake service, its account dialog a stand-in that records the processes it was opened in.
class AlbumDesignHostingTest : public TempHomeTest
{
protected:
    static inline const QString kDigest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");

    // The service address, its canned replies and the stored login come first, then the project,
    // and the manager last, as it is built on all of them. A fatal assertion here skips the test
    // body, but TearDown still runs, so it has to cope with fixture, created and manager being
    // null.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(store.server.isListening());
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        store.server.serveMakerServices();
        store.serveSiteRoot();
        store.setCurrentEvents(QStringLiteral("2"));
        store.setLogin(QStringLiteral("77"), true);
        store.serveAlbumReview(QStringLiteral("901"));
        ASSERT_TRUE(FakeStorefront::storeLogin("77", "me@studio.example", kDigest));
        AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        // 250 lies above the 200 sides of the largest album added in these tests.
        AlbumFixture::albumSize(company).maxPages = QStringLiteral("250");
        // The fixture's catalogue and lab; the project a new one, with its own preferences.
        fixture = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Orvella/Projects/Kit")), company);
        created = ImageProject::createProject(QStringLiteral("Wedding"));
        ASSERT_NE(created, nullptr);
        AppState::setProject(created.get());
        window.resize(1000, 700);
        manager = std::make_unique<WebAlbumManager>(&window);
        manager->getMainPanel()->resize(1000, 700);
        manager->setProject(created.get());
        // Takes the place of the real account dialog. It notes the process name, then lets the
        // test act through onAccountDialog before reporting completion, so a test can change the
        // service's replies as if the user had done something in the dialog.
        manager->setAccountDialog([this](QWidget *, const QRect &, const QString &process) {
            opened.append(process);
            if (onAccountDialog)
                onAccountDialog();
            AccountDialogOutcome outcome;
            outcome.completed = true;
            return outcome;
        });
        window.show();
    }

    // The order matters: background runs may still use the project and the panel, so they are
    // waited out first. The manager holds the project's raw pointer and goes before it, and so
    // does the pointer kept in AppState.
    void TearDown() override
    {
        settle();
        manager.reset();
        AppState::setProject(nullptr);
        created.reset();
        fixture.reset();
        PhotographerAccount::setPhotographerID(QString(""));
        TempHomeTest::TearDown();
    }

    // Waits up to 30 s for the background runs, then processes events once so that what they
    // queued for this thread is delivered. The assertion returns only from settle(): on a timeout
    // the test is marked failed, but the caller carries on.
    static void settle()
    {
        ASSERT_TRUE(BackgroundRuns::waitUntilNoneLeft(30000));
        QCoreApplication::processEvents();
    }
    ImageProject &project() const { return *created; }
    QWidget *panel() const { return manager->getMainPanel(); }
    AlbumDesignHosting *hosting() const { return manager->getAlbumHosting(); }
    // The page of that name, once it is the one shown.
    QWidget *waitForPage(const char *name) const
    {
        QWidget *found = nullptr;
        waitUntil([&] {
            found = hosting() ? hosting()->currentPage() : nullptr;
            return found && found->objectName() == QLatin1String(name) && found->isVisible();
        });
        return found && found->objectName() == QLatin1String(name) ? found : nullptr;
    }
    // "Album Review" on the home page: the welcome page.
    QWidget *enterHosting()
    {
        QAbstractButton *button = findButton(panel(), QStringLiteral("Album Review"));
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        click(button);
        return waitForPage("albumHostingWelcome");
    }
    // Finds the button by its tool tip, not by its text. A missing button fails the test but
    // returns only from here, so the code after the call still runs.
    static void clickCaption(const QWidget *root, const QString &caption)
    {
        QWidget *button = findByToolTip(root, caption);
        ASSERT_NE(button, nullptr) << caption.toStdString();
        click(button);
    }
    QWidget *toStep1()
    {
        QWidget *welcome = enterHosting();
        if (!welcome)
            return nullptr;
        clickCaption(welcome, QStringLiteral("Host a New Design >"));
        return waitForPage("albumHostingStep1");
    }
    // Step 2 for the group chosen in step 1.
    QWidget *toStep2Of(const char *group)
    {
        QWidget *step1 = toStep1();
        QRadioButton *choice = step1 ? step1->findChild<QRadioButton *>(QString::fromLatin1(group)) : nullptr;
        EXPECT_NE(choice, nullptr);
        if (!choice)
            return nullptr;
        click(choice);
        clickCaption(step1, QStringLiteral("Next >"));
        return waitForPage("albumHostingStep2");
    }
    // Uploads a new group of four images under its own name to a service that takes 0.4 s an
    // image, so the upload stays under way a while; false when step 2 did not show.
    bool startSlowUploadOf(const char *group)
    {
        addPhotoGroup(QString::fromLatin1(group), 4);
        FakeWebServer::Reply slow;
        slow.body = "success";
        slow.delay = std::chrono::milliseconds(400);
        store.server.setReply(FakeStorefront::kUploadPath, slow);
        QWidget *step2 = toStep2Of(group);
        if (!step2)
            return false;
        typeInto(step2->findChild<QLineEdit *>("hostingTitle"), QString::fromLatin1(group));
        clickCaption(step2, QStringLiteral("Upload Album"));
        return true;
    }
    static QStringList labelTexts(const QWidget *root)
    {
        QStringList texts;
        for (const QLabel *label : root->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }
    static QStringList choices(const QWidget *page)
    {
        QStringList names;
        for (const QRadioButton *radio : page->findChildren<QRadioButton *>())
            names.append(radio->text());
        return names;
    }
    // Gives the messages of that title shown so far in the test, answered ones included, so the
    // list grows when a message comes up again.
    static std::vector<ScriptedUser::Shown> shown(const QString &title)
    {
        return ScriptedUser::current().shownTitled(title);
    }
    // The count is a running total, not the number of new messages. To wait for a second message
    // of the same title, pass 2; with 1 the wait would end at once on the first.
    bool waitForMessage(const QString &title, std::size_t count = 1) const
    {
        return waitUntil([&] { return shown(title).size() >= count; });
    }

    // An album of that many laid-out sides (the cover comes first in its page list).
    void addAlbum(const QString &name, const QString &albumId, int sides)
    {
        std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
        for (int side = 1; side <= sides; ++side)
            pages.emplace_back(
                QStringLiteral("%1.ap").arg(side),
                AlbumPageFile::Content{
                    QStringLiteral("side-%1").arg(side), AlbumFixture::matKey("7"), QString(), {}});
        QMap<QString, QString> record = AlbumFixture::record(albumId);
        record.insert(QStringLiteral("AlbumNameID"), name);
        ASSERT_TRUE(AlbumFiling::saveAlbumPrefs(project(), record));
        const QString folder = project().getProjectDir() + QStringLiteral("/Albums/") + albumId;
        for (const auto &[file, page] : pages)
            ASSERT_TRUE(AlbumPageFile::writeAlbumPage(folder + QLatin1Char('/') + file, page).ok());
        AlbumFiling::addAlbum(project(), albumId, name);
    }
    // The images have only a made-up path under /photos and no file, which is enough for counting
    // and listing but not for an upload. With images = 0 the group stays empty.
    void addGroup(const QString &name, int images)
    {
        project().addGroup(name);
        std::vector<std::shared_ptr<ImageData>> members;
        for (int i = 0; i < images; ++i)
            members.push_back(addImage(name + QStringLiteral("-%1.jpg").arg(i), QString()));
        ImageGroup *group = project().getGroupObjectByName(name);
        if (group && !members.empty())
            group->addImages(members);
    }
    // A group of images with real originals and proxies, which an upload sends.
    void addPhotoGroup(const QString &name, int images)
    {
        project().addGroup(name);
        std::vector<std::shared_ptr<ImageData>> members;
        for (int i = 0; i < images; ++i) {
            const QString file = pathInHome(QStringLiteral("photos/%1-%2.jpg").arg(name).arg(i));
            QDir().mkpath(QFileInfo(file).absolutePath());
            QImage picture(900, 600, QImage::Format_RGB32);
            // The red part sets the images apart: 0, 40, 80, 120 for four of them. It stays within
            // 0 to 255 for up to seven images (40 * 6 = 240); an eighth would ask for 280, which
            // is no valid colour.
            picture.fill(QColor(40 * i, 120, 200));
            EXPECT_TRUE(ImageUtils::saveJPEG(picture, file, 0.9f).ok());
            members.push_back(addImage(QStringLiteral("%1-%2.jpg").arg(name).arg(i), file));
            EXPECT_TRUE(members.back()->updateImages().ok());
        }
        project().getGroupObjectByName(name)->addImages(members);
    }
    // The image ID is made from the name, so names have to differ within a project. An empty
    // original is replaced by a path under /photos.
    std::shared_ptr<ImageData> addImage(const QString &name, const QString &original)
    {
        auto image
            = std::make_shared<ImageData>(project().getProjectDir(),
                                          name,
                                          original.isEmpty() ? QStringLiteral("/photos/") + name : original,
                                          5,
                                          &project());
        image->setImageID(QStringLiteral("id-") + name);
        project().addImage(image);
        return image;
    }
    // A record of the design, active on the service.
    void host(const QString &name, const QString &albumId, const char *type)
    {
        project().getProjectPreferences()->addAlbumReview(name, albumId, QString::fromLatin1(type));
        store.setReviewAlbumActive(albumId, true);
    }

    // The upload's progress window while it shows.
    static QWidget *shownProgress()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "hostingProgress" && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    FakeStorefront store;
    std::unique_ptr<AlbumFixture> fixture;
    std::unique_ptr<ImageProject> created;
    QWidget window;
    // Declared after window, which is its parent widget, so it would also be destroyed before it;
    // TearDown resets it earlier still.
    std::unique_ptr<WebAlbumManager> manager;
    // The process names the account dialog was opened with, in order of opening.
    QStringList opened;
    // Runs while the account dialog counts as open. Left empty, the dialog simply completes.
    std::function<void()> onAccountDialog;
};

TEST_F(AlbumDesignHostingTest, AProjectWithoutAlbumsOrGroupsShowsBothNotesAndNextSaysSo)
{
    // Created before the first click, since it can count only the warnings that come up while it
    // exists.
    QtThreadWarnings warnings;
    QWidget *welcome = enterHosting();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(labelTexts(welcome).contains(
        "<html><font size=4><i>You have not uploaded any album designs for this project."));
    clickCaption(welcome, "Host a New Design >");
    QWidget *step1 = waitForPage("albumHostingStep1");
    ASSERT_NE(step1, nullptr);
    EXPECT_TRUE(choices(step1).isEmpty());
    const QStringList texts = labelTexts(step1);
    EXPECT_TRUE(
        texts.contains("<html><font size=3>You do not have any album designs for this project. <br>To add an "
                       "album designs select: Main Menu -> View -> Album Builder."));
    EXPECT_TRUE(texts.contains(
        "<html><font size=3>You have not created any image groups for this project. <br>To add "
        "an image group, go to the Light Table and select: Main Menu -> <br>View -> "
        "Filing/Grouping."));
    clickCaption(step1, "Next >");
    ASSERT_TRUE(waitForMessage("No Albums or Groups to Upload"));
    // Having nothing to choose from is told apart from having chosen nothing, so this other
    // message must not appear.
    EXPECT_TRUE(shown("Select Group").empty());
    EXPECT_EQ(waitForPage("albumHostingStep1"), step1) << "step 1 again, as it was";
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumDesignHostingTest, ANewAlbumOrGroupRebuildsStepOneWhileItShows)
{
    // No click leads to the rebuild here: the project changes while step 1 is on screen, and the
    // page has to follow by itself.
    QWidget *step1 = toStep1();
    ASSERT_NE(step1, nullptr);
    addAlbum("Fresh", "1700000000003", 2);
    // A rebuild shows as a different page object that holds the new choice. Looking for the radio
    // button alone would not tell a new page from an old one that was added to.
    ASSERT_TRUE(waitUntil([&] {
        QWidget *shown = hosting()->currentPage();
        return shown && shown != step1 && shown->findChild<QRadioButton *>("Fresh") != nullptr;
    }));
    // The rebuilt page becomes the one to compare with; against the first page the next wait could
    // not tell the second rebuild from the first.
    step1 = hosting()->currentPage();
    addGroup("Later", 1);
    ASSERT_TRUE(waitUntil([&] {
        QWidget *shown = hosting()->currentPage();
        return shown && shown != step1 && shown->findChild<QRadioButton *>("Later") != nullptr;
    }));
    EXPECT_EQ(choices(hosting()->currentPage()), (QStringList{"Fresh", "Later"}));
}

TEST_F(AlbumDesignHostingTest, MoreThanTwoHundredPagesOrImagesExceedTheLimitAndTwoHundredPass)
{
    addAlbum("Big", "1700000000001", 200);  // 201 pages with the cover
    addAlbum("Fits", "1700000000002", 199); // 200 pages
    addGroup("Many", 201);
    addGroup("Enough", 200);
    const struct
    {
        const char *name;
        bool limit;
    } cases[] = {{"Big", true}, {"Fits", false}, {"Many", true}, {"Enough", false}};
    // Counts the limit messages expected so far, as the recorded ones add up: Big waits for one,
    // Many for two.
    std::size_t limits = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first round has to enter from the home page. Later rounds find step 1 already there,
        // either because the limit kept it or because the Back click of the round before returned
        // to it; if it does not show, the walk starts again from the home page.
        QWidget *step1 = hosting() ? waitForPage("albumHostingStep1") : toStep1();
        if (!step1)
            step1 = toStep1();
        ASSERT_NE(step1, nullptr);
        QRadioButton *radio = step1->findChild<QRadioButton *>(QString::fromLatin1(c.name));
        ASSERT_NE(radio, nullptr);
        click(radio);
        clickCaption(step1, "Next >");
        if (c.limit) {
            ASSERT_TRUE(waitForMessage("Upload Limit Exceeded", ++limits));
            // Step 2 could still turn up late from a background run, so the check that the page
            // stayed is made only after that has had its chance.
            settle();
            EXPECT_EQ(hosting()->currentPage(), step1) << "the page stays";
        } else {
            ASSERT_NE(waitForPage("albumHostingStep2"), nullptr);
            clickCaption(panel(), "< Back");
        }
    }
    // The messages stand in the order of the cases: index 0 is from the album Big with its 201
    // pages, index 1 from the group Many with its 201 images.
    EXPECT_TRUE(shown("Upload Limit Exceeded").at(0).message.text.contains("200 page sides"));
    EXPECT_TRUE(shown("Upload Limit Exceeded").at(1).message.text.contains("200 images"));
}

TEST_F(AlbumDesignHostingTest, TheHostedListCutsLongNamesAndNoUngroupedGroupIsOfferedOrListed)
{
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); // 26
    const QString fitting = QStringLiteral("abcdefghijklmnopqrstuvwxy");   // 25
    addGroup(longName, 1);
    addGroup(fitting, 1);
    addGroup("UnGrouped", 1);
    addGroup("Free", 1);
    host(longName, "31", "lighttablegroup");
    host(fitting, "32", "lighttablegroup");
    host("UnGrouped", "33", "lighttablegroup");

    QWidget *welcome = enterHosting();
    ASSERT_NE(welcome, nullptr);
    const QStringList texts = labelTexts(welcome);
    // The 26 letters are cut to the first 24, A to X, followed by three dots. The name of 25
    // letters passes whole, so the cut begins at 26.
    EXPECT_TRUE(texts.contains("ABCDEFGHIJKLMNOPQRSTUVWX..."));
    EXPECT_TRUE(texts.contains(fitting));
    EXPECT_FALSE(texts.contains("UnGrouped"));
    // Three records are hosted but two Edit buttons are expected, because the UnGrouped record
    // gets no row.
    int editButtons = 0;
    for (const QAbstractButton *button : welcome->findChildren<QAbstractButton *>())
        editButtons += button->text() == "Edit" ? 1 : 0;
    EXPECT_EQ(editButtons, 2);
    QAbstractButton *edit = nullptr;
    for (QAbstractButton *button : welcome->findChildren<QAbstractButton *>()) {
        if (button->text() == "Edit" && button->objectName() == longName)
            edit = button;
    }
    EXPECT_NE(edit, nullptr) << "the button carries the whole name";

    clickCaption(welcome, "Host a New Design >");
    QWidget *step1 = waitForPage("albumHostingStep1");
    ASSERT_NE(step1, nullptr);
    // Of the four groups, two are already hosted and UnGrouped is never offered, which leaves
    // Free.
    EXPECT_EQ(choices(step1), QStringList{"Free"});
}

TEST_F(AlbumDesignHostingTest, ATitleOfBlanksAsksForATitleAndSendsNothing)
{
    addGroup("Picks", 2);
    QWidget *step2 = toStep2Of("Picks");
    ASSERT_NE(step2, nullptr);
    EXPECT_NE(step2->findChild<QCheckBox *>(), nullptr);
    // Three blanks and not an empty field: the title has to be judged without its surrounding
    // blanks for the message to appear.
    typeInto(step2->findChild<QLineEdit *>("hostingTitle"), "   ");
    clickCaption(step2, "Upload Album");
    ASSERT_TRUE(waitForMessage("Enter Title"));
    // Only after the background is idle does an empty request list prove that nothing was sent.
    settle();
    EXPECT_TRUE(store.reviewParameters("create_album").isEmpty());
    EXPECT_TRUE(
        store.functionRequests(FakeStorefront::kStorefrontPath, "get_storefront_homepage_address").isEmpty());
}

TEST_F(AlbumDesignHostingTest, WithoutAHomepageTheAccountDialogSetsOneUpAndTheUploadStarts)
{
    QtThreadWarnings warnings;
    addPhotoGroup("Picks", 2);
    // The service first declines to name a homepage. The dialog's callback switches the reply to
    // accept with smithstudio, so the upload can go on only if the address is asked for again
    // after the dialog.
    store.answer(FakeStorefront::kStorefrontPath, "get_storefront_homepage_address", {"decline"});
    onAccountDialog = [this] {
        store.answer(
            FakeStorefront::kStorefrontPath, "get_storefront_homepage_address", {"accept", "smithstudio"});
    };
    QWidget *step2 = toStep2Of("Picks");
    ASSERT_NE(step2, nullptr);
    typeInto(step2->findChild<QLineEdit *>("hostingTitle"), "Picks");
    clickCaption(step2, "Upload Album");
    ASSERT_TRUE(waitForMessage("Setup Storefront Homepage"));
    EXPECT_EQ(shown("Setup Storefront Homepage").front().buttons, QStringList{"Continue"});
    QWidget *status = waitForPage("albumHostingStatus");
    ASSERT_NE(status, nullptr);
    // Compares the whole list, so this also fails when the dialog opens twice.
    EXPECT_EQ(opened, QStringList{"partial_process_choose_storefront_homepage"});
    ASSERT_TRUE(waitUntil([&] { return !store.reviewParameters("create_album").isEmpty(); }));
    ASSERT_NE(waitForWindow("Upload Complete!"), nullptr);
    const auto *link = status->findChild<QWidget *>("hostingHomepageLink");
    ASSERT_NE(link, nullptr);
    // The name the service gave in its second reply, smithstudio, has to show up as part of the
    // link's address.
    EXPECT_TRUE(
        static_cast<const QLabel *>(link)->text().contains("https://www.smithstudio.orvella.example"));
    settle();
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumDesignHostingTest, ClosingTheProgressAsksAndCancelUploadEndsAfterTheCurrentImage)
{
    QtThreadWarnings warnings;
    ASSERT_TRUE(startSlowUploadOf("Picks"));
    QWidget *progress = nullptr;
    // Waiting for a first upload as well as for the window makes sure that the cancel falls in the
    // middle of the sending and not before it.
    ASSERT_TRUE(waitUntil([&] {
        progress = shownProgress();
        return progress != nullptr && !store.uploads().isEmpty();
    }));
    // The answer has to be in place before close(), which brings up the question. Index 0 is
    // Cancel Upload; the button preselected for the user is index 1, Continue, so a stray Enter
    // does not end the upload.
    ScriptedUser::current().answer("Cancel Upload?", {0, false, QString()});
    progress->close();
    ASSERT_TRUE(waitForMessage("Cancel Upload?"));
    const auto question = shown("Cancel Upload?").front();
    EXPECT_EQ(question.buttons, (QStringList{"Cancel Upload", "Continue"}));
    EXPECT_EQ(question.message.initialButton, 1);
    settle();
    // Each image makes two uploads, so the four images would make 8 when sent in full. Fewer than
    // 8 shows that the cancel took effect, and an even number that no image was left half sent.
    EXPECT_LT(store.uploads().size(), 8);
    EXPECT_EQ(store.uploads().size() % 2, 0) << "the image being sent is finished";
    for (const QString &call : store.eventCalls())
        EXPECT_FALSE(call.startsWith("update_album")) << call.toStdString();
    EXPECT_EQ(findWindow("Upload Complete!"), nullptr);
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumDesignHostingTest, TheProgressWindowHidesNoTextLinkOrButtonOfTheStatusPage)
{
    QtThreadWarnings warnings;
    ASSERT_TRUE(startSlowUploadOf("Picks"));
    QWidget *status = waitForPage("albumHostingStatus");
    ASSERT_NE(status, nullptr);
    QWidget *progress = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (progress = shownProgress()) != nullptr; }));
    // The frame around a window is known only once the window system has shown it; before that,
    // frameGeometry() could miss the title bar.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));

    // From here on this name hides the fixture's shown() in this test, so messages are checked
    // through waitForMessage().
    const QRect shown = progress->frameGeometry();
    QStringList seen;
    QStringList covered;
    for (QWidget *widget : status->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        // Anything that is neither a label nor a button yields an empty text and is skipped below,
        // as are labels and buttons without text.
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (!widget->isVisible() || text.isEmpty())
            continue;
        seen.append(text);
        // Both rectangles are in screen coordinates: frameGeometry() of a top-level window is so
        // already, and mapToGlobal() brings the widget's corner there.
        if (shown.intersects(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())))
            covered.append(text);
    }
    EXPECT_EQ(covered, QStringList());
    const auto *link = status->findChild<QLabel *>("hostingHomepageLink");
    ASSERT_NE(link, nullptr);
    // Guards against an empty result for the wrong reason: if the link or the warning were hidden,
    // nothing would cover them and the check above would pass.
    EXPECT_TRUE(seen.contains(link->text())) << "the link is among them";
    EXPECT_TRUE(seen.join(QString()).contains("do not modify")) << "and so is the warning";
    EXPECT_TRUE(window.frameGeometry().contains(shown)) << "it stands over the window it serves";

    // Ends the upload early instead of leaving TearDown to wait for the remaining images.
    ScriptedUser::current().answer("Cancel Upload?", {0, false, QString()});
    progress->close();
    ASSERT_TRUE(waitForMessage("Cancel Upload?"));
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumDesignHostingTest, EditExtendAndDeleteOfHostedDesigns)
{
    addGroup("Picks", 1);
    addGroup("Gone", 1);
    host("Picks", "41", "lighttablegroup");
    host("Gone", "42", "lighttablegroup");
    QWidget *welcome = enterHosting();
    ASSERT_NE(welcome, nullptr);
    // Looks through the current page at each call, as the page may have been rebuilt since the
    // last action. The text picks the kind of button and the object name the design; without a
    // match it gives null.
    const auto button = [&](const QString &text, const QString &name) -> QAbstractButton * {
        for (QAbstractButton *candidate : hosting()->currentPage()->findChildren<QAbstractButton *>()) {
            if (candidate->text() == text && candidate->objectName() == name)
                return candidate;
        }
        return nullptr;
    };

    // Edit of a design that expired meanwhile.
    store.setReviewAlbumActive("42", false);
    click(button("Edit", "Gone"));
    ASSERT_TRUE(waitForMessage("Album No Longer Exists"));
    settle();
    EXPECT_EQ(hosting()->currentPage()->objectName(), "albumHostingWelcome") << "no step 2";

    // "4 weeks" adds 2419200 s.
    store.setReviewAlbumValue("41", "deactivate", "1700000000");
    click(button("Extend", "Picks"));
    QWidget *extension = waitForWindow("Extend Album Design");
    ASSERT_NE(extension, nullptr);
    QComboBox *durations = extension->findChild<QComboBox *>();
    ASSERT_NE(durations, nullptr);
    // The duration is chosen by keyboard, and the text is checked before the button is pressed, so
    // a changed list of durations fails here and not in the sum below.
    for (int i = 0; i < 3; ++i)
        pressKey(durations, Qt::Key_Down);
    EXPECT_EQ(durations->currentText(), "4 weeks");
    clickButton(extension, "Extend Album");
    ASSERT_TRUE(waitForMessage("Album Duration Extended"));
    EXPECT_EQ(shown("Album Duration Extended").front().message.text,
              "<html>Your album design has been extended 4 weeks.");
    // 1700000000 + 4 * 7 * 86400 = 1702419200: the weeks are added to the end date held by the
    // service, not to the present time.
    EXPECT_EQ(store.reviewChanges().constLast(), "deactivate=1702419200");

    // A deletion at 1 700 000 000 000 ms.
    hosting()->requests().setClock([] { return qint64(1700000000000); });
    click(button("Delete", "Picks"));
    ASSERT_TRUE(waitForMessage("Album Deleted"));
    EXPECT_EQ(shown("Delete Album Design?").front().buttons, (QStringList{"Delete", "Cancel"}));
    const QStringList changes = store.reviewChanges();
    // Looks at the last two changes only, since the extension above has already left its own in
    // the list. The status is sent before the time.
    EXPECT_EQ(changes.mid(changes.size() - 2), (QStringList{"status=expired", "deactivate=1.7E9"}));
    // Two records were hosted and one is left, so the refused Edit and the deletion together took
    // out just one.
    EXPECT_TRUE(project().getProjectPreferences()->getAlbumReviews().size() == 1);
}

// The comments page starts the web engine, whose own leaks the sanitizer run leaves aside by this name.
class NativeBrowserAlbumHostingTest : public AlbumDesignHostingTest
{
};

TEST_F(NativeBrowserAlbumHostingTest, CustomerFeedbackOpensTheCommentsPageWhoseBackReturnsToTheHostingPanel)
{
    addGroup("Picks", 1);
    host("Picks", "41", "lighttablegroup");
    QWidget *welcome = enterHosting();
    ASSERT_NE(welcome, nullptr);
    // Remembered so that the end of the test can tell a return to the same panel from the making
    // of a new one.
    AlbumDesignHosting *panelBefore = hosting();
    // The same button is tried twice: a decline brings only a message, and after the reply is
    // changed to accept it opens the browser.
    store.answer(FakeStorefront::kAlbumReviewPath, "check_if_comments_exist", {"decline"});
    clickButton(welcome, "View Customer Feedback");
    ASSERT_TRUE(waitForMessage("No Comments Exist"));
    settle();
    store.answer(FakeStorefront::kAlbumReviewPath, "check_if_comments_exist", {"accept"});
    // The welcome page is fetched again, not reused from above, in case it was rebuilt after the
    // message.
    clickButton(waitForPage("albumHostingWelcome"), "View Customer Feedback");
    ASSERT_TRUE(
        waitUntil([&] { return manager->getBrowser() != nullptr && manager->getBrowser()->isVisible(); }));
    QWidget *back = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (back = findByToolTip(panel(), "< Back to Album Design Hosting")) != nullptr; }));
    // The comments page was entered from the hosting panel, so its way back leads there, and the
    // button to the main page must not be offered.
    EXPECT_EQ(findByToolTip(panel(), "< Return to Storefront Main Page"), nullptr);
    click(back);
    ASSERT_TRUE(waitUntil([&] { return hosting() == panelBefore && panelBefore->isVisible(); }));
}

} // namespace
} // namespace orvella::test
