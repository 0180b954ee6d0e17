/*
 * Checks the windows that QtStorefrontUploadWindows installs for storefront uploads: where a
 * progress window stands, what closing it does, and what the dialog after a finished upload
 * offers. The first two tests ask for a progress window directly and compare its place with the
 * owner window, whose geometry the fixture fixes. The last one runs a whole quick upload through
 * WebAlbumManager against an HTTPS test server and follows the link to the site.
 */
#include "storefront/ui/QtStorefrontUploadWindows.h"

#include "base/AppState.h"
#include "browser/Browser.h"
#include "framework/ThreadDialog.h"
#include "framework/ThreadDialogWithMessage.h"
#include "storefront/ui/WebAlbumManager.h"
#include "widgets/HyperLinkButton.h"

#include "storefront/StorefrontUploadFixture.h"
#include "support/FakeDesktopOpener.h"
#include "support/StorefrontReplies.h"
#include "base/settings/ServiceAddresses.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class QtStorefrontUploadWindowsTest : public StorefrontUploadFixture
{
protected:
    void SetUp() override
    {
        StorefrontUploadFixture::SetUp();
        QtStorefrontUploadWindows::install();
        owner.setGeometry(100, 120, 1000, 700);
        owner.show();
        AppState::setDialogParent(&owner);
    }
    void TearDown() override
    {
        // The owner is a member and outlives this method, so the application must forget it here,
        // before it is destroyed with the fixture.
        AppState::setDialogParent(nullptr);
        StorefrontUploadFixture::TearDown();
    }

    template<typename Dialog> static Dialog *shownDialog()
    {
        // Only visible windows count, since a closed dialog can stay among the top-level widgets
        // until it is deleted. A null result therefore means that no such window is on screen.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    QMainWindow owner;
};

TEST_F(QtStorefrontUploadWindowsTest, TheProgressWindowsSitAtTheOwnersTopRightAndOnlyAskWhenClosed)
{
    struct Case
    {
        bool withMessage;
        QSize size;
    };
    for (const Case c : {Case{false, {325, 50}}, Case{true, {310, 135}}}) {
        SCOPED_TRACE(c.withMessage);
        int asked = 0;
        std::unique_ptr<StorefrontUploadProgress> progress
            = StorefrontUploadWindows::installed()->showProgress(
                owner.centralWidget() ? owner.centralWidget() : &owner, c.withMessage, [&asked] { ++asked; });
        QWidget *window = progress->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->size(), c.size);
        const QRect frame = owner.geometry();
        // With the owner set to 1000 wide at (100, 120), QRect::right() is 1099, one less than the
        // edge, hence the + 1. The window without a message then stands at x = 1100 - 30 - 325 =
        // 745 and the one with a message at x = 1100 - 30 - 310 = 760, both at y = 120 + 90 = 210.
        EXPECT_EQ(window->pos(), QPoint(frame.right() + 1 - 30 - c.size.width(), frame.top() + 90));
        EXPECT_FALSE(window->isModal());
        if (c.withMessage) {
            EXPECT_EQ(window->windowTitle(), "Uploading...");
        }
        // Closing the window by hand only calls the callback and leaves it up. It is
        // progress->close() below that takes it away.
        window->close();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(window->isVisible()) << "the run closes it";
        progress->close();
        ASSERT_TRUE(waitUntil(
            [] { return !shownDialog<ThreadDialog>() && !shownDialog<ThreadDialogWithMessage>(); }));
    }
}

TEST_F(QtStorefrontUploadWindowsTest, AProgressWindowGivesWayToTheLogoutButtonAtTheOwnersTopRight)
{
    // The storefront's top row: "Logout" at the right, just where the window goes by default.
    auto *top = new QWidget;
    owner.setCentralWidget(top);
    auto *logout = new QPushButton(QStringLiteral("Logout"), top);
    auto *login = new QLabel(QStringLiteral("Currently logged in as: ann@leestudio.com"), top);
    const QRect frame = owner.geometry();
    const QPoint topRight = top->mapFromGlobal(QPoint(frame.right() + 1 - 30, frame.top() + 90));
    // In global x, Logout covers 990 to 1070 and the login label 670 to 950. The window without a
    // message would by default cover 745 to 1070 at y 210 to 260, across both controls, so it must
    // move.
    logout->setGeometry(topRight.x() - 80, topRight.y() + 10, 80, 26);
    login->setGeometry(topRight.x() - 400, topRight.y() + 14, 280, 20);
    top->show();
    for (const bool withMessage : {false, true}) {
        SCOPED_TRACE(withMessage);
        std::unique_ptr<StorefrontUploadProgress> progress
            = StorefrontUploadWindows::installed()->showProgress(top, withMessage, [] {});
        QWidget *window = progress->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        for (const QWidget *control : std::initializer_list<const QWidget *>{logout, login}) {
            EXPECT_FALSE(window->frameGeometry().intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())))
                << control->metaObject()->className();
        }
        EXPECT_TRUE(owner.geometry().contains(window->frameGeometry())) << "still over the window it serves";
        progress->close();
        ASSERT_TRUE(waitUntil(
            [] { return !shownDialog<ThreadDialog>() && !shownDialog<ThreadDialogWithMessage>(); }));
    }
}

TEST_F(QtStorefrontUploadWindowsTest, TheSampleStorefrontsLinkOpensTheSiteAndTheServicePage)
{
    // The service on https, as an installation reaches it: the link and the upload address follow.
    FakeWebServer secure(FakeWebServer::Transport::Https);
    ASSERT_TRUE(secure.isListening());
    secure.trustCertificateAuthority();
    ServiceAddresses::setStorefrontAddress(secure.url(QStringLiteral("/")));
    const auto answer = [&secure](const char *function, const QStringList &lines) {
        secure.setFunctionReply(
            QStringLiteral("/phov_api.php"), QString::fromLatin1(function), StorefrontReplies::body(lines));
    };
    answer("create_quick_event", {QStringLiteral("  quick7 ")});
    answer("update_album", {QStringLiteral("a.jpg")});
    // The storefront's reply names the upload address, so pointing it at this server brings the
    // photos back here.
    answer("get_upload_location", {secure.url(QStringLiteral("/upload_image.php"))});
    answer("get_event_name", {QStringLiteral("sunset")});
    for (const char *function : {"set_album_upload_status", "document_individual_upload_charge"})
        answer(function, {QStringLiteral("success")});
    secure.setReply(QStringLiteral("/upload_image.php"), QByteArray("success"));
    addPhoto(QStringLiteral("a.jpg"), {600, 400});
    FakeDesktopOpener opener(pathInHome(QStringLiteral("opener")));

    WebAlbumManager manager(&owner);
    manager.setupQuickStorefront();
    // Finds the dialog anew on each call, so no pointer is held past its closing. The cast in the
    // last return gives the lambda one return type.
    const auto completeDialog = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == QLatin1String("Upload Complete!"))
                return window;
        }
        return static_cast<QWidget *>(nullptr);
    };
    ASSERT_TRUE(waitUntil([&] { return completeDialog() != nullptr; }));
    EXPECT_EQ(secure.requests(QStringLiteral("/upload_image.php")).size(), 3);
    EXPECT_NE(secure.requests(QStringLiteral("/upload_image.php")).first().query.indexOf("album_id=quick7"),
              -1)
        << "the event id with its blanks trimmed";
    auto *link = completeDialog()->findChild<HyperLinkButton *>(QStringLiteral("sampleStorefrontLink"));
    ASSERT_NE(link, nullptr);
    // The host is built from "sunset", the reply to get_event_name, and not from the event id
    // quick7.
    EXPECT_EQ(link->address(), "https://www.sunset.orvella.example");
    EXPECT_FALSE(completeDialog()->isModal());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    // Waits for the END 1 line, so that the address recorded ahead of it is complete.
    ASSERT_TRUE(waitUntil([&] { return opener.recorded().contains("END 1"); }));
    EXPECT_TRUE(opener.recorded().startsWith("https://www.sunset.orvella.example\n"));
    EXPECT_TRUE(waitUntil([&] { return completeDialog() == nullptr; }));
    EXPECT_NE(manager.getBrowser(), nullptr) << "the service page is shown";
}

} // namespace
} // namespace orvella::test
