// The order wizard for the partner lab: the ordinary way while the main window's partner-order
// switch is off, the partner's services dialog, builder and upload while it is on, and that road
// through the program's own login prompt.

#include "base/settings/StudioPreferences.h"
#include "image/ImageData.h"
#include "labupload/OrderBuildWindows.h"
#include "labupload/UploadOrder.h"
#include "order/DisplayableService.h"
#include "orderentry/CreateOrder.h"
#include "partnerlab/TarrowsOrderData.h"
#include "shell/ImageMain.h"

#include "editor/ImageEditorFixture.h"
#include "shell/ImageMainLab.h"
#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/LabLoginAnswerer.h"
#include "support/NoiseOriginals.h"
#include "support/OrderRoadSession.h"
#include "support/OutsideTool.h"
#include "support/PartnerServing.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ServiceText.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::ServiceText;

// The menu entry and the wizard window carry the same text, so this one constant serves to choose
// the command, to find the window and to wait until it has gone.
const QString kPartnerWizardTitle = QStringLiteral("Create Lab Order");

// A test opens the project first, then sets the partner-order switch if it wants it on, and only
// then opens the wizard. That order matters because whether the wizard has partner order data
// depends on the switch.
class PartnerCreateOrderTest : public test::ImageEditorFixture
{
protected:
    // The thread-warning count is read before the base class tears the windows down, so it covers
    // the test body only. Installing null takes out any build windows a test put in, so that a
    // later test in the same process meets the program's own login prompt.
    void TearDown() override
    {
        EXPECT_EQ(m_threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        OrderBuildWindows::install(nullptr);
        ImageEditorFixture::TearDown();
    }

    // A project on lab "5" with a 4x6 print of a.jpg and a 5x7 print of b.jpg, originals beside.
    void openPartnerProject()
    {
        test::TestLabOptions options;
        options.labId = QStringLiteral("5");
        // "Texture" is chosen per print size, while the two logo choices belong to the whole order
        // and share button group 1. "No logo" starts selected, which lets a test see that an
        // initial choice is not reported as a new one.
        options.orderServices = ServiceText::join({
            ServiceText("Texture", "Texture"),
            ServiceText("Studiologo=0", "No logo").orderLevelOnly().buttonGroup(1).initiallySelected(),
            ServiceText("Studiologo=1", "Logo lower right").orderLevelOnly().buttonGroup(1),
        });
        // A fatal assertion leaves only the function it stands in. The wrapper makes a failure
        // inside the helper or the lambda stop this function too, and the tests wrap their call to
        // it in the same way.
        ASSERT_NO_FATAL_FAILURE(openEditorProject(
            {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")},
            [&](test::EditorTestProject &project) {
                const QString originals = pathInHome(QStringLiteral("originals"));
                ASSERT_NO_FATAL_FAILURE(test::writeNoiseOriginals(project, originals));
                const char *sizes[] = {"4x6", "5x7"};
                for (int index = 0; index < 2; ++index)
                    EXPECT_TRUE(project.order().updateQty(project.images[index],
                                                          project.images[index]->getCropSets().first(),
                                                          project.size(QString::fromLatin1(sizes[index])),
                                                          1,
                                                          false));
            },
            test::makeTestLab(options)));
        // Without a partner lab the switch tests would prove nothing, so this stops them at once.
        ASSERT_TRUE(window().lab().isPartnerLab());
        window().activateWindow();
        // Keyboard input goes to the active window, so the menu and typing steps must not begin
        // before activation has happened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // Project > Create Lab Order, page one filled, Next.
    CreateOrder *openWizardToPageTwo()
    {
        test::chooseMenuItem(&window(), {QStringLiteral("Project"), kPartnerWizardTitle});
        // Gives null when no window of that title appears within ten seconds or when it is not a
        // CreateOrder. GoogleTest's ASSERT macros need a void function, so this one returns null
        // and the callers assert on it.
        auto *wizard = qobject_cast<CreateOrder *>(test::waitForWindow(kPartnerWizardTitle, 10000));
        if (!wizard)
            return nullptr;
        // The field is found by its object name, so renaming that object in the wizard breaks this
        // step even if the visible label stays.
        test::typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Studio Name")), QStringLiteral("Lee Studio"));
        test::clickButton(wizard, QStringLiteral("Next >"));
        EXPECT_NE(test::findButton(wizard, QStringLiteral("Finish")), nullptr) << "page two";
        return wizard;
    }

    // Opens the services dialog by its page-two button and runs the body in it; false when the
    // window of that title did not show.
    bool inServicesDialog(QWidget *wizard, const QString &title, const std::function<void(QWidget &)> &body)
    {
        bool shown = false;
        // The body is queued before the click, because a dialog with its own event loop keeps the
        // click from returning until it closes; the timer fires inside that loop. With the wizard
        // as context object, the call is dropped if the wizard is destroyed. The lambda uses this
        // function's locals by reference, so it has to run before the function returns.
        QTimer::singleShot(0, wizard, [&] {
            QWidget *dialog = test::waitForWindow(title, 10000);
            if (!dialog)
                return;
            // Set before the body runs, so a failed assertion in the body still gives true; that
            // failure is reported on its own.
            shown = true;
            // The body has to close the dialog itself, as the callers do with "Save & Close", or
            // the click below would keep waiting.
            body(*dialog);
        });
        test::clickButton(wizard, QStringLiteral("Add Order Services"));
        return shown;
    }

    // Built with the fixture object, which GoogleTest creates before SetUp, so it is already in
    // place when the project and its windows are opened.
    test::QtThreadWarnings m_threadWarnings;
};

// The lab is a partner lab here and still gets the ordinary dialog: the switch decides the road,
// not the lab alone.
TEST_F(PartnerCreateOrderTest, WithTheSwitchOffThePartnerLabsOrderGoesTheOrdinaryWay)
{
    ASSERT_NO_FATAL_FAILURE(openPartnerProject());
    EXPECT_FALSE(window().lab().isPartnerOrder()) << "off when the window is made";
    CreateOrder *wizard = openWizardToPageTwo();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->getPartnerOrderData(), nullptr);
    EXPECT_TRUE(inServicesDialog(wizard, QStringLiteral("Finishing Services"), [](QWidget &dialog) {
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    }));
    EXPECT_EQ(test::findWindow(QStringLiteral("Tarrow's Finishing Services")), nullptr);
    // No web or upload server is set up in this test, so the wizard is cancelled rather than
    // finished.
    test::clickButton(wizard, QStringLiteral("Cancel"));
    EXPECT_TRUE(test::waitForWindowGone(kPartnerWizardTitle, 10000));
}

// Follows one order from the ticked services to the bytes the partner receives. The login is
// answered by scripted windows, so the prompt itself is left to the next test.
TEST_F(PartnerCreateOrderTest, WithTheSwitchOnTheOrderIsBuiltWithThePartnersServicesAndUploadedToThePartner)
{
    test::FakeWebServer site;
    test::FakePartnerUploadServer partner;
    ASSERT_TRUE(site.isListening());
    ASSERT_TRUE(partner.isListening());
    // The values given here come back later: "5150" as the partner's order number in the file
    // headers and the closing message, "U-9" as Identity_ID in the order file, and the last path
    // as the page requested once when the upload is done.
    test::servePartnerUpload(site, partner, QStringLiteral("/Support/OrvelliaGet.aspx"), "U-9", "5150",
                             QStringLiteral("/support/orvellacomplete.aspx"));
    site.setReply(QStringLiteral("/lab_api.php"), QByteArray("ok\n"));
    ASSERT_NO_FATAL_FAILURE(openPartnerProject());
    const std::shared_ptr<test::ScriptedBuildWindows> windows = test::ScriptedBuildWindows::install();
    // Queued before Finish is clicked, since the login is asked for while the order is being
    // built. One entry is enough, as the check on loginsAsked confirms.
    windows->addLogin({QStringLiteral("778899"), QStringLiteral("pw"), true});
    window().lab().setPartnerOrder(true);

    CreateOrder *wizard = openWizardToPageTwo();
    ASSERT_NE(wizard, nullptr);
    // The shared pointer keeps the order data alive after the wizard has closed, which is when the
    // chosen services and the order number are read.
    const std::shared_ptr<TarrowsOrderData> data = wizard->getPartnerOrderData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(inServicesDialog(wizard, QStringLiteral("Tarrow's Finishing Services"), [](QWidget &dialog) {
        // Only a size on order has an enabled box, and 5x7 is on order through the print of b.jpg.
        // The boxes carry no text, so the tooltip of service and size identifies them.
        auto *texture = qobject_cast<QAbstractButton *>(test::findByToolTip(&dialog, QStringLiteral("Texture: 5x7")));
        ASSERT_NE(texture, nullptr);
        QTest::mouseClick(texture, Qt::LeftButton, {}, texture->rect().center());
        QAbstractButton *logo = test::findButton(&dialog, QStringLiteral("Logo lower right"));
        ASSERT_NE(logo, nullptr);
        // Qt's check boxes and radio buttons react only on the indicator and label. A point 8
        // pixels from the left edge hits that area however wide the layout stretches the button,
        // where the centre might miss it.
        QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(8, logo->height() / 2));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    }));
    test::clickButton(wizard, QStringLiteral("Finish"));
    ASSERT_TRUE(test::waitForWindowGone(kPartnerWizardTitle, 60000));
    // The wizard closes before the upload reports its end, so the two events are awaited one after
    // the other.
    ASSERT_TRUE(test::waitUntil([&] { return !shownTitled(QStringLiteral("Upload Complete")).empty(); }, 60000));

    ASSERT_TRUE(data->getPartnerServices().has_value());
    QStringList chosen;
    for (const std::shared_ptr<DisplayableService> &service : *data->getPartnerServices())
        chosen << service->getID();
    // "Studiologo=0" was selected at opening and is absent: choosing the other logo replaced it.
    EXPECT_EQ(chosen, (QStringList{"Texture", "Studiologo=1"}));
    EXPECT_EQ(data->getPartnerOrderId(), QStringLiteral("5150"));
    ASSERT_EQ(windows->loginsAsked().size(), 1u);
    EXPECT_TRUE(shownTitled(QStringLiteral("Upload Complete")).front().message.text.contains(QStringLiteral("5150")));
    const QList<test::FakePartnerUploadServer::Received> received = partner.received();
    ASSERT_EQ(received.size(), 3); // a.jpg, b.jpg, then the order file
    // Each header joins "Orvella", the partner's order number and the file name with backslashes.
    // The order file is named 1234567.ini, so its name is not taken from the partner's number
    // 5150.
    EXPECT_EQ(received.at(0).headerLine, QStringLiteral("Orvella\\5150\\a.jpg"));
    EXPECT_EQ(received.at(1).headerLine, QStringLiteral("Orvella\\5150\\b.jpg"));
    EXPECT_EQ(received.last().headerLine, QStringLiteral("Orvella\\5150\\1234567.ini"));
    const QByteArray ini = received.last().bytes;
    // The line end is part of the match, so that "Texture=640" would not pass for "Texture=64".
    // The block count below is pinned in the same way.
    EXPECT_TRUE(ini.contains("Texture=64\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Studiologo=1")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("NumberOfImageInfoBlocks=2\r\n")) << ini.toStdString();
    for (const test::FakePartnerUploadServer::Received &file : received)
        EXPECT_TRUE(file.whole) << file.headerLine.toStdString();
    // Three files were received, but the completion page is requested once for the whole order.
    EXPECT_EQ(site.requests(QStringLiteral("/support/orvellacomplete.aspx")).size(), 1);
}

// No scripted windows are installed here, so the program shows its real prompt. The first login is
// refused and the second accepted, and the account number is then followed into the upload
// request, the preferences and the order file.
TEST_F(PartnerCreateOrderTest, TheLoginAsksForTheAccountNumberAndARefusedOneIsTypedAgain)
{
    test::FakeWebServer site;
    test::FakePartnerUploadServer partner;
    ASSERT_TRUE(site.isListening());
    ASSERT_TRUE(partner.isListening());
    test::servePartnerUpload(site,
                             partner,
                             QStringLiteral("/Support/OrvelliaGet.aspx"),
                             "U-9",
                             "5150",
                             QStringLiteral("/support/orvellacomplete.aspx"));
    site.setReply(QStringLiteral("/lab_api.php"), QByteArray("ok\n"));
    test::FakeWebServer::Reply accepted;
    accepted.body = "Login Success\n";
    test::FakeWebServer::Reply refused;
    refused.body = "Login Error\n";
    // The reachability check, the mistyped password, the right one.
    site.setFunctionReplies(QStringLiteral("/Support/Login.asp"), QString(), {accepted, refused, accepted});
    ASSERT_NO_FATAL_FAILURE(openPartnerProject());
    // The checks on the empty row of the first prompt and on the number stored at the end mean
    // something only from this starting point.
    ASSERT_TRUE(StudioPreferences::getUserAccountNumber().isEmpty()) << "no account number is stored yet";
    const test::OrderRoadSession road;
    // No command turns the partner road on; the program's state is set as a precondition.
    window().lab().setPartnerOrder(true);
    // Created before Finish is clicked, so that it is ready when the prompt appears. The null
    // string in the second pair leaves the account row as it is: that attempt still sends 778899,
    // now with "pw".
    test::LabLoginAnswerer login(
        {{QStringLiteral("778899"), QStringLiteral("wrong")}, {QString(), QStringLiteral("pw")}});

    CreateOrder *wizard = openWizardToPageTwo();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(wizard->getPartnerOrderData(), nullptr) << "the partner's road";
    test::clickButton(wizard, QStringLiteral("Finish"));
    ASSERT_TRUE(test::waitForWindowGone(kPartnerWizardTitle, 60000));
    // The number of answered prompts in the message tells an order stuck at the login from one
    // stuck later.
    ASSERT_TRUE(
        test::waitUntil([&] { return !shownTitled(QStringLiteral("Upload Complete")).empty(); }, 60000))
        << "prompts answered: " << login.answers();

    // Fatal because the lines below index entries 0 and 1.
    ASSERT_EQ(login.answers(), 2);
    for (const test::LabLoginAnswerer::Seen &seen : login.seen()) {
        EXPECT_TRUE(seen.accountRow) << "the prompt has its \"Account Number:\" row";
        EXPECT_FALSE(seen.contactButton);
    }
    EXPECT_EQ(login.seen().at(0).accountNumber, QStringLiteral(""));
    EXPECT_FALSE(login.seen().at(0).message.contains(QStringLiteral("Login incorrect")));
    EXPECT_EQ(login.seen().at(1).accountNumber, QStringLiteral("778899")) << "the number typed before";
    EXPECT_TRUE(login.seen().at(1).message.contains(QStringLiteral("Login incorrect")));
    QStringList logins;
    for (const test::FakeWebServer::Request &request : site.requests(QStringLiteral("/Support/Login.asp"))) {
        // The reachability check has no query, so it is skipped: of the three replies set up, two
        // belong to real login attempts.
        if (!request.queryItems().isEmpty())
            logins << request.queryValue(QStringLiteral("CustomerID")) + QLatin1Char(' ')
                          + request.queryValue(QStringLiteral("Password"));
    }
    EXPECT_EQ(logins, (QStringList{"778899 wrong", "778899 pw"}));
    EXPECT_EQ(site.requests(QStringLiteral("/Support/OrvelliaGet.aspx"))
                  .last()
                  .queryValue(QStringLiteral("CustomerID")),
              QStringLiteral("778899"));
    EXPECT_EQ(StudioPreferences::getUserAccountNumber(), QStringLiteral("778899"));

    // The order file as the partner received it, read back by the tool a lab would use.
    const QList<test::FakePartnerUploadServer::Received> received = partner.received();
    ASSERT_EQ(received.size(), 3);
    ASSERT_EQ(received.last().headerLine, QStringLiteral("Orvella\\5150\\1234567.ini"));
    // A folder of its own keeps this copy apart from the one in the order folder, which is
    // searched for below. QFile does not create missing folders, hence the mkpath.
    const QString arrived = pathInHome(QStringLiteral("partner/1234567.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(arrived).absolutePath()));
    QFile file(arrived);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(received.last().bytes);
    // Closing flushes the buffered bytes, which the separate process started below has to find on
    // disk.
    file.close();
    // Reads one key with a real INI parser, so section and key must be well formed, not just
    // present as text. The trim removes the line end the tool prints after the value.
    const auto iniValue = [&arrived](const QString &section, const QString &key) {
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("crudini"), {QStringLiteral("--get"), arrived, section, key});
        EXPECT_EQ(run.exitCode, 0) << key.toStdString() << ": " << run.output.toStdString();
        return run.output.trimmed();
    };
    // The values trace back to their sources: 778899 was typed at the prompt, 5150 and U-9 came
    // from the partner's site, and 2 is one block for each ordered image.
    EXPECT_EQ(iniValue(QStringLiteral("OrderInfo"), QStringLiteral("CustomerID")), QStringLiteral("778899"));
    EXPECT_EQ(iniValue(QStringLiteral("OrderInfo"), QStringLiteral("OrderID")), QStringLiteral("5150"));
    EXPECT_EQ(iniValue(QStringLiteral("OrderInfo"), QStringLiteral("Identity_ID")), QStringLiteral("U-9"));
    EXPECT_EQ(iniValue(QStringLiteral("OrderInfo"), QStringLiteral("NumberOfImageInfoBlocks")),
              QStringLiteral("2"));
    // The order folder keeps the same file.
    QDirIterator kept(
        pathInHome(QString()), {QStringLiteral("1234567.ini")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList copies;
    while (kept.hasNext()) {
        const QString path = kept.next();
        // The search covers the whole home folder, so it also meets the copy written above, which
        // must not count.
        if (path != arrived)
            copies << path;
    }
    ASSERT_EQ(copies.size(), 1) << copies.join(u',').toStdString();
    QFile left(copies.first());
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    // Equal bytes show that the upload sends the kept file unaltered, line ends included.
    EXPECT_EQ(left.readAll(), received.last().bytes);
}

} // namespace
} // namespace orvella
