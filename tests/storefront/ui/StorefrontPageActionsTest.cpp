/*
 * Shows service pages in a panel and checks what the page reader does with their fields: storing a
 * login, uploading price lists, or starting an event's upload run. Each test hands a page to
 * readPage, which returns once the action has run, and then looks at the preferences, the calls
 * recorded by the fake storefront or the titles shown. Login pages are read under id 64 and event
 * pages under id 24. Events being uploaded are held in the shared set behind
 * OvHTMLEditorKit::activeUploads, which a test can fill by hand to imitate a run in progress.
 */
#include "browser/OvHTMLEditorKit.h"
#include "lab/PriceList.h"
#include "shell/ImageMain.h"

#include "storefront/ui/ServicePagePanelFixture.h"
#include "support/LogCapture.h"
#include "support/OrderTestProject.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The login page's and the event page's actions, run by the page reader of a service page panel
// on the fake site, the visible view a recording one.
class StorefrontPageActionsTest : public ServicePagePanelFixture
{
protected:
    // Shows the page in the panel and waits until its reader has run the page's action.
    void readPage(int id, const FakeStorefront::Page &page)
    {
        showPage(id, page);
        settle();
    }

    static FakeStorefront::Page loginPage(const QList<QPair<QString, QString>> &fields)
    {
        FakeStorefront::Page page;
        page.hiddenFields = fields;
        return page;
    }

    // The run the event page started has ended.
    bool runEnded() const
    {
        // An empty set of active uploads alone does not prove that the run's thread is gone, so
        // the thread count is waited for as well. The second wait starts only if the first
        // succeeded.
        return waitUntil([] { return OvHTMLEditorKit::activeUploads()->ids().isEmpty(); })
               && waitUntil([&] { return clock.threadCount() <= 1; });
    }
};

TEST_F(StorefrontPageActionsTest, TheLoginPageStoresTheLoginOnlyWithAllThreeFields)
{
    struct Case
    {
        const char *remember;
        bool stored;
        bool rememberOn;
    };
    // The remember value is matched without regard to case, so "TRUE" turns it on. Another value
    // such as "yes" still stores the login but turns remembering off, and a page without the field
    // stores nothing.
    const Case cases[] = {{"TRUE", true, true}, {"yes", true, false}, {nullptr, false, false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remember ? c.remember : "missing");
        WebAlbumPreferences::setUserName(QString(""));
        // Preset to the opposite of the expected value, so that a match can only come from the
        // page's action.
        WebAlbumPreferences::setRememberLogin(!c.rememberOn);
        // Each case gets its own user (me1, me2, me3), so a login left by an earlier case cannot
        // pass for this one.
        const QString uid = QStringLiteral("me%1@example.com").arg(++n);
        QList<QPair<QString, QString>> fields{{"uid", uid}, {"pw", "5f4dcc3b5aa765d61d8327deb882cf99"}};
        if (c.remember)
            fields.append({"remember_login", QString::fromLatin1(c.remember)});
        readPage(64, loginPage(fields));
        // Reloaded so that the checks see what was saved and not just values held in memory.
        WebAlbumPreferences::reloadPreferences();
        EXPECT_EQ(WebAlbumPreferences::getUserName() == uid, c.stored);
        if (c.stored) {
            EXPECT_EQ(WebAlbumPreferences::getRememberLogin(), c.rememberOn);
            QFile file(WebAlbumPreferences::getWebAlbumPreferencesFile());
            // The file has to open, otherwise a missing file would pass as one without the digest.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains("5f4dcc3b")) << "the digest never goes into the file";
        }
    }
}

TEST_F(StorefrontPageActionsTest, ThePriceListsGoUpOnlyForExactlyTrueAndOnlyWithStandardSizes)
{
    const std::shared_ptr<OrvelLab> lab = makeTestLab();
    ImageMain::setLab(lab);
    PriceList::createPriceList(
        {lab->getImageSize(QStringLiteral("4x6")), lab->getImageSize(QStringLiteral("5x7"))},
        lab,
        nullptr,
        QStringLiteral("Studio"));
    PriceList::createPriceList({}, lab, nullptr, QStringLiteral("Empty"));
    store.server.setFunctionReply(
        FakeStorefront::kStorefrontScript, QStringLiteral("import_price_list"), QByteArray("accept\r\n"));

    // A capital T is enough to stop the upload, unlike the remember field of the login, which
    // accepts "TRUE".
    readPage(64, loginPage({{"phov_import_pricelists", "True"}}));
    // Gives a message still in the event queue its chance to appear, so that the count of 0 below
    // means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.importedPriceLists().isEmpty());
    EXPECT_EQ(shownWithTitle("Uploaded Price Lists"), 0);

    readPage(64, loginPage({{"phov_import_pricelists", "true"}}));
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Uploaded Price Lists") == 1; }));
    const QList<QStringList> sent = store.importedPriceLists();
    ASSERT_EQ(sent.size(), 1) << "none for the list without standard sizes";
    EXPECT_EQ(sent.at(0).at(1), "Studio");
    EXPECT_EQ(sent.at(0).at(2), lab->getLabID());
    EXPECT_EQ(sent.at(0).at(3), "77");
    // From index 4 on, each entry is one size with its parts split by "|-|". The two sizes are
    // joined with "|*|" here only to compare them as one text.
    EXPECT_EQ(sent.at(0).mid(4).join("|*|"), "4x6|-|0.00|-|true|*|5x7|-|0.00|-|true");
    EXPECT_EQ(
        lastShownText("Uploaded Price Lists"),
        "<html>Your price lists from Ov Photaria have been uploaded<br>online. Please note that online price "
        "lists are now separate<br>from Ov Photaria price lists, and that any changes to<br>one will not "
        "affect the other.");
}

TEST_F(StorefrontPageActionsTest, TheEventPageStartsItsRunWithThePagesChoices)
{
    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    userGroup(QStringLiteral("Fav"), {QStringLiteral("a.jpg")});
    store.serveEvent(100, {});
    struct Case
    {
        QString groups;
        QString quality;
        bool cropOn;
        // A group that exists sends the event, its image and its name. Without a usable group the
        // bare event id is expected twice, with no image.
        QString updateAlbums; // the group lists sent, each the event and its images
    };
    // Every case asks for "crop" on its page, yet the third one expects the cropped view to be off
    // afterwards.
    const Case cases[] = {
        {"Fav", QString(), true, "ev1|*|a.jpg|*|Fav"},
        {"Fav", "high", true, "ev1|*|a.jpg|*|Fav"},
        {"no_groups_selected", "good", false, "ev1 ev1"},
        {"Nothing|*|Else", "best", true, "ev1 ev1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groups.toStdString() + " " + c.quality.toStdString());
        // The store keeps the calls of all cases, so only those after this count belong to the
        // current one.
        const int before = int(store.eventCalls().size());
        LogCapture log;
        readPage(24, FakeStorefront::groupPage(c.groups, "crop", "nowatermark", c.quality, QString(), "ev1"));
        ASSERT_TRUE(runEnded());
        QStringList albums;
        for (const QString &call : store.eventCalls().mid(before)) {
            if (call.startsWith("update_album "))
                albums.append(call.mid(13));
        }
        EXPECT_EQ(albums.join(' '), c.updateAlbums);
        EXPECT_EQ(WebAlbumPreferences::getShowCroppedImage(), c.cropOn);
        EXPECT_FALSE(WebAlbumPreferences::getShowWatermark());
        // Only "good" and "best" are taken as they are. A null quality and the unknown "high" both
        // become "better", which is visible only in the log line.
        const QString expectedQuality = c.quality == "good" || c.quality == "best" ? c.quality : "better";
        EXPECT_NE(log.text().find(QString("HERE IN CONSTRUCTOR, QUALITY: " + expectedQuality).toStdString()),
                  std::string::npos);
    }
}

TEST_F(StorefrontPageActionsTest, ARunningEventRefusesASecondRunAndAStrangeIdStartsNothing)
{
    // Registers the event by hand, so the page meets an upload in progress without a real run. It
    // is removed again after the first page, so that the later pages cannot be turned away for the
    // same reason.
    OvHTMLEditorKit::activeUploads()->add(QStringLiteral("ev1"));
    store.serveEvent(100, {});
    readPage(24, FakeStorefront::groupPage("All Images", "crop", "watermark", "good", QString(), "ev1"));
    OvHTMLEditorKit::activeUploads()->remove(QStringLiteral("ev1"));
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Upload Already In Progress") == 1; }));
    readPage(24, FakeStorefront::groupPage("All Images", "crop", "watermark", "good", QString(), "../ev1"));
    // The id is a plain one this time, but the crop choice is null, and that page must not reach
    // the event calls either.
    readPage(24, FakeStorefront::groupPage("All Images", QString(), "watermark", "good", QString(), "ev1"));
    EXPECT_TRUE(store.eventCalls().isEmpty());
}

} // namespace
} // namespace orvella::test
