#include "base/net/BrowserControl.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QFile>
#include <QTest>

namespace orvella {
namespace {

// Puts a stand-in for the desktop's opener first on PATH; it writes each argument it gets on a
// line of its own, then "END" and the count.
class BrowserControlTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_previousPath = qgetenv("PATH");
        record = pathInHome("opened.txt");
        const QString opener = writeFile(
            "bin/xdg-open",
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + QFile::encodeName(record)
                + "'; done\nprintf 'END %s\\n' \"$#\" >> '" + QFile::encodeName(record) + "'\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(pathInHome("bin")) + ':' + m_previousPath);
    }

    void TearDown() override
    {
        qputenv("PATH", m_previousPath);
        TempHomeTest::TearDown();
    }

    QByteArray recorded() const
    {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString record;

private:
    QByteArray m_previousPath;
};

TEST_F(BrowserControlTest, OpensAWebAddressAsOneArgumentWithoutAShell)
{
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
    BrowserControl::displayURL("http://www.orvella.example/");

    ASSERT_TRUE(QTest::qWaitFor([this] { return recorded().contains("END"); }, 20000));
    EXPECT_EQ(recorded(), "http://www.orvella.example/\nEND 1\n");
    EXPECT_NE(log.text().find("Could not invoke browser, not a web address: file:///etc/passwd"),
              std::string::npos);
}

TEST_F(BrowserControlTest, AnOpenerThatCannotStartIsLoggedWithoutTheQuery)
{
    qputenv("PATH", QFile::encodeName(pathInHome("empty")));
    test::LogCapture log;

    BrowserControl::displayURL("https://www.orvella.example/index_phov.php?saved_session_password=abc123");

    const std::string text = log.text();
    EXPECT_NE(
        text.find("Could not invoke browser, command=xdg-open https://www.orvella.example/index_phov.php"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Caught: "), std::string::npos);
    EXPECT_EQ(text.find("abc123"), std::string::npos) << text;
}

} // namespace
} // namespace orvella
