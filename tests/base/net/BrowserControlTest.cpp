#include "base/net/BrowserControl.h"

#include "support/FakeDesktopOpener.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QTest>

#include <optional>

namespace orvella {
namespace {

// A stand-in for the desktop's opener first on PATH, which records the arguments it gets.
class BrowserControlTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because pathInHome needs the temporary home.
        TempHomeTest::SetUp();
        opener.emplace(pathInHome("opener"));
    }

    void TearDown() override
    {
        // Torn down in reverse order, so the opener goes while the home it was built in still
        // exists.
        opener.reset();
        TempHomeTest::TearDown();
    }

    QByteArray recorded() const { return opener->recorded(); }

    std::optional<test::FakeDesktopOpener> opener;
};

TEST_F(BrowserControlTest, OpensAWebAddressAsOneArgumentWithoutAShell)
{
    // A shell would split this at the blank and the semicolon and act on the rest; the record has
    // to show it unchanged.
    const QString address = "https://www.orvella.example/rd.php?page=help&topic=a b;$(touch x)|*|c";

    BrowserControl::displayURL(address);

    ASSERT_TRUE(QTest::qWaitFor([this] { return recorded().contains("END"); }, 20000));
    EXPECT_EQ(recorded(), address.toUtf8() + "\nEND 1\n");
}

TEST_F(BrowserControlTest, OtherAddressesAreLoggedAndNeverOpened)
{
    test::LogCapture log;
    for (const QString &address : {QString("file:///etc/passwd"),
                                   QString("javascript:alert(1)"),
                                   QString("--help"),
                                   QString(""),
                                   QString("mailto:lab@orvella.example")}) {
        SCOPED_TRACE(address.toStdString());
        BrowserControl::displayURL(address);
    }
    // That nothing was opened cannot be waited for, so a valid address goes last. A record holding
    // it alone shows that the earlier ones were not passed on.
    BrowserControl::displayURL("http://www.orvella.example/");

    ASSERT_TRUE(QTest::qWaitFor([this] { return recorded().contains("END"); }, 20000));
    EXPECT_EQ(recorded(), "http://www.orvella.example/\nEND 1\n");
    EXPECT_NE(log.text().find("Could not invoke browser, not a web address: file:///etc/passwd"),
              std::string::npos);
}

TEST_F(BrowserControlTest, AnOpenerThatCannotStartIsLoggedWithoutTheQuery)
{
    // Replaces the opener from SetUp with one that fails to start.
    opener.emplace(pathInHome("none"), false);
    test::LogCapture log;

    BrowserControl::displayURL("https://www.orvella.example/index_phov.php?saved_session_password=abc123");

    const std::string text = log.text();
    // The logged command ends before the question mark, because a query can carry a secret, as the
    // one here does.
    EXPECT_NE(
        text.find("Could not invoke browser, command=xdg-open https://www.orvella.example/index_phov.php"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Caught: "), std::string::npos);
    EXPECT_EQ(text.find("abc123"), std::string::npos) << text;
}

TEST_F(BrowserControlTest, AFolderIsOpenedAsOneArgumentAndAFailedStartGivesItsReason)
{
    const QString folder = pathInHome("photos/a b;$(touch x)");
    // A null result means success; a failed start returns a text with the reason.
    EXPECT_TRUE(BrowserControl::openFolder(folder).isNull());
    ASSERT_TRUE(QTest::qWaitFor([this] { return recorded().contains("END"); }, 20000));
    EXPECT_EQ(recorded(), folder.toUtf8() + "\nEND 1\n");

    opener.emplace(pathInHome("none"), false);
    EXPECT_FALSE(BrowserControl::openFolder(folder).isEmpty());
}

} // namespace
} // namespace orvella
