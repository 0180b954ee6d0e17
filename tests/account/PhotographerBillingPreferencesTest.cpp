/*
 * Checks how the list of web billing orders is kept in its XML file, and when an order's card file
 * counts as valid. The constructor already reads the file, so a test writes its input before it
 * makes the object. Saved files are read with xmllint, independently of the program's own reader,
 * and in one test also by a second object that loads them again.
 */
#include "account/PhotographerBillingPreferences.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

namespace orvella {
namespace {

class PhotographerBillingPreferencesTest : public test::TempHomeTest
{
protected:
    void writeIndex(const QByteArray &text) const
    {
        QFile file(PhotographerBillingPreferences::getPreferencesFile());
        // A failed ASSERT leaves only this helper, so the calling test goes on after the failure
        // is recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QByteArray readIndex() const
    {
        QFile file(PhotographerBillingPreferences::getPreferencesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeCardFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(QDir(DataHome::getWebBillingCDataDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_F(PhotographerBillingPreferencesTest, AddedOrdersAreSavedOnceWithTheirFirstTimeStamp)
{
    PhotographerBillingPreferences index;
    EXPECT_TRUE(index.getOrderInfos().isEmpty());
    index.addOrderInfo("1001");
    index.addOrderInfo("1002");
    ASSERT_TRUE(index.savePreferences().ok());
    const QString first = index.getExistingOrderInfo("1001")->getTimestamp();
    // toLongLong gives 0 for a text that is not a number, so this also checks the form of the time
    // stamp.
    EXPECT_GT(first.toLongLong(), 1700000000000LL);

    const QString file = PhotographerBillingPreferences::getPreferencesFile();
    EXPECT_EQ(QFileInfo(file).fileName(), "WebBilling.xml");
    EXPECT_EQ(QFileInfo(file).dir().dirName(), "Web Billing");
    const test::OutsideToolRun lint = test::runOutsideTool(
        "xmllint", {"--xpath", "concat(name(/*), ' ', count(/*/order-info), ' ', /*/order-info[1]/oid, ' ', "
                               "/*/order-info[2]/oid, ' ', /*/order-info[1]/enc-timestamp)",
                    file});
    ASSERT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    // The values come back as the root's name, the record count, the ids in the order they were
    // added and the first time stamp.
    EXPECT_EQ(lint.output.trimmed(), "photographer-billing-preferences 2 1001 1002 " + first);

    PhotographerBillingPreferences again;
    // 1001 came in from the file, so adding it again leaves two records and the first time stamp.
    again.addOrderInfo("1001");
    ASSERT_EQ(again.getOrderInfos().size(), 2);
    EXPECT_EQ(again.getExistingOrderInfo("1001")->getTimestamp(), first);
    EXPECT_EQ(again.getExistingOrderInfo("1003"), nullptr);

    // Clearing touches memory only: with no save in between, loadPrefs brings both records back
    // from the file.
    again.clearAllOrderInfos();
    EXPECT_TRUE(again.getOrderInfos().isEmpty());
    again.loadPrefs();
    EXPECT_EQ(again.getOrderInfos().size(), 2);
}

TEST_F(PhotographerBillingPreferencesTest, ARecordWithoutAnOrderIdMatchesNothingAndIsWrittenBackEmpty)
{
    writeIndex("<photographer-billing-preferences>"
               "<order-info><oid></oid><enc-timestamp>5</enc-timestamp></order-info>"
               "<order-info><oid>7</oid><enc-timestamp>6</enc-timestamp></order-info>"
               "</photographer-billing-preferences>");
    PhotographerBillingPreferences index;
    ASSERT_EQ(index.getOrderInfos().size(), 2);
    EXPECT_TRUE(index.getOrderInfos().at(0).getOrderId().isNull());
    EXPECT_EQ(index.getExistingOrderInfo(""), nullptr);
    EXPECT_EQ(index.getExistingOrderInfo("7")->getTimestamp(), "6");
    index.addOrderInfo("8");
    index.addOrderInfo("");
    EXPECT_EQ(index.getExistingOrderInfo(""), nullptr);
    // Repeats the call above and still adds a record, because records without an id are not
    // matched with each other: two read, one for 8 and these two make five.
    index.addOrderInfo("");
    EXPECT_EQ(index.getOrderInfos().size(), 5);
    ASSERT_TRUE(index.savePreferences().ok());

    const test::OutsideToolRun lint = test::runOutsideTool(
        "xmllint", {"--xpath", "concat(count(/*/order-info), ' ', count(/*/order-info[1]/node()), ' ', "
                               "/*/order-info[3]/oid, ' ', count(/*/order-info[5]/node()))",
                    PhotographerBillingPreferences::getPreferencesFile()});
    ASSERT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    // The first and fifth records have no child nodes, so the time stamp 5 read with the first is
    // not written back either.
    EXPECT_EQ(lint.output.trimmed(), "5 0 8 0");
}

TEST_F(PhotographerBillingPreferencesTest, OnlyANonEmptyCardFileOfAPlainNameIsValid)
{
    writeCardFile("1001.enc", "x");
    writeCardFile("1002.enc", QByteArray());
    // Not empty, so ../outside has to be refused for its form and not for lack of content.
    writeFile("Orvella/Web Billing/outside.enc", "x");
    struct Case
    {
        const char *orderId;
        bool valid;
    };
    for (const Case &c : std::vector<Case>{{"1001", true},
                                           {"1002", false},
                                           {"1003", false},
                                           {"../outside", false},
                                           {"", false}}) {
        SCOPED_TRACE(c.orderId);
        EXPECT_EQ(PhotographerCCOrderInfo(c.orderId, "1").getHasValidCyphertextFile(), c.valid);
    }
}

TEST_F(PhotographerBillingPreferencesTest, AnUnparsableFileIsReportedAndKeptAsItIs)
{
    writeIndex("<photographer-billing-preferences><order-info>");
    // The capture has to start before the object is made, because the constructor does the reading
    // and reports the error.
    test::LogCapture errors(std::cerr);
    PhotographerBillingPreferences index;
    EXPECT_TRUE(index.getOrderInfos().isEmpty());
    EXPECT_NE(errors.text().find("Invalid systems prefs xml file!: "
                                 + PhotographerBillingPreferences::getPreferencesFile().toStdString()),
              std::string::npos);
    // The failed load must not replace the file with an empty list.
    EXPECT_EQ(readIndex(), "<photographer-billing-preferences><order-info>");
}

} // namespace
} // namespace orvella
