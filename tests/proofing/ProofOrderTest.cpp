/*
 * Checks how a proof order is written to its own XML file and read back, and what texts it makes
 * from its values. Tests either save a new order and inspect the file, or write a file by hand and
 * load it, some then saving it once more. An order is tied to a folder and an identifier, which
 * together give its file's path, so several tests compare paths as well as values. The last two
 * tests need no file and look only at the event date and the description.
 */
#include "proofing/ProofOrder.h"

#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace orvella {
namespace {

class ProofOrderTest : public test::TempHomeTest
{
protected:
    QString folder() const { return pathInHome(QStringLiteral("project/proof-orders")); }

    // A file of the folder holding exactly these elements under the root.
    QString writeFile(const QString &name, const QByteArray &elements) const
    {
        EXPECT_TRUE(QDir().mkpath(folder()));
        const QString path = QDir(folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The identifier is fixed at 77, so a test that needs another one writes its file itself.
        // The data reaches the disk when the local file object is destroyed on return, before a
        // caller loads the path.
        file.write("<?xml version=\"1.0\"?><tarrows-proofing><id>77</id>" + elements + "</tarrows-proofing>");
        return path;
    }

    static std::shared_ptr<ProofOrder> load(const QString &path)
    {
        IoResult<std::shared_ptr<ProofOrder>> loaded = ProofOrder::load(path);
        EXPECT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        // Returns null after a failed load, so callers assert the pointer before they use it.
        return loaded.ok() ? loaded.value() : nullptr;
    }
};

TEST_F(ProofOrderTest, ANewOrderIsWrittenUnderItsIdWithEveryKeyInTableOrderThenItsImages)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The spaces around the name are there to show that saving does not trim it.
    ProofOrder order(folder(), QStringLiteral(" Smith "));
    ASSERT_TRUE(order.save().ok());
    // The identifier is taken from the clock in milliseconds, so it cannot be smaller than the
    // time noted just before.
    EXPECT_GE(order.getId().toLongLong(), before);
    EXPECT_EQ(QFileInfo(proofOrderFile(order)).fileName(), order.getId() + QStringLiteral(".xml"));

    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), proofOrderFile(order)});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(proofOrderFile(order)).constData()));
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "tarrows-proofing");
    QStringList names;
    for (const pugi::xml_node &child : root.children())
        names << QString::fromUtf8(child.name());
    QStringList expected = proofOrderKeys();
    expected << QStringLiteral("ordered-images");
    // The elements must stand in the order of the key table, with the images last: 39 keys and
    // ordered-images make 40.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), 40);
    // Position 28 counts from 0. The key is stored with this spelling, so correcting it would
    // change the file format.
    EXPECT_EQ(names.at(28), QStringLiteral("dsAdress1"));
    EXPECT_STREQ(root.child("order-name").text().get(), " Smith ");
    EXPECT_STREQ(root.child("portImagesPerPage").text().get(), "6");
    // A missing element would read as an empty text too; the list of names above has already shown
    // that this one is present.
    EXPECT_STREQ(root.child("order-size").text().get(), "");
    EXPECT_STREQ(root.child("drop-ship").text().get(), "false");
    EXPECT_STREQ(root.child("id").text().get(), order.getId().toUtf8().constData());
}

TEST_F(ProofOrderTest, LoadingReadsAKeyOnlyFromASingleElement)
{
    // The file holds one key twice, one flag in capitals and no number of images per page, so each
    // way of reading shows its result.
    const std::shared_ptr<ProofOrder> order = load(writeFile(
        QStringLiteral("77.xml"),
        "<order-name>Smith</order-name><order-size>5x7</order-size><order-size>4x6</order-size>"
        "<drop-ship>TRUE</drop-ship><ordered-images><ordered-image>a</ordered-image></ordered-images>"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->getId(), QStringLiteral("77"));
    // With two elements neither 5x7 nor 4x6 is chosen; the value stays null, as if the key were
    // absent.
    EXPECT_TRUE(order->getOrderSize().isNull()) << "two order-size elements read as none";
    EXPECT_TRUE(order->getDropShip());
    // The file does not have this key, so the default stands, and the next save writes it out.
    EXPECT_EQ(order->getProofBookImagesPerPage(), QStringLiteral("6"));
    EXPECT_EQ(order->getOrderedImages(), QStringList{QStringLiteral("a")});

    ASSERT_TRUE(order->save().ok());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(proofOrderFile(*order)).constData()));
    EXPECT_STREQ(document.document_element().child("portImagesPerPage").text().get(), "6");
    // Read as TRUE, written as true: the flag is stored in its own form and not as the text that
    // was found.
    EXPECT_STREQ(document.document_element().child("drop-ship").text().get(), "true");
}

TEST_F(ProofOrderTest, AReloadStartsWithOneSetAndNoGroup)
{
    ProofOrder order(folder(), QStringLiteral("Smith"));
    // Both values belong to the order in memory only. They are set to something other than their
    // defaults so that a stored value would show up after loading.
    order.setQuantity(3);
    order.setOrderGroup(std::make_shared<ImageGroup>(QStringLiteral("g"), nullptr));
    ASSERT_TRUE(order.save().ok());
    const std::shared_ptr<ProofOrder> reloaded = load(proofOrderFile(order));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->getQuantity(), 1);
    EXPECT_EQ(reloaded->getOrderGroup(), nullptr);
    EXPECT_EQ(reloaded->getOrderName(), QStringLiteral("Smith"));
}

TEST_F(ProofOrderTest, AnIdThatIsNoNumberNeverLeadsASaveOutOfTheFolder)
{
    // Called just to create the folder; its file is removed again, because the last check expects
    // a single file there.
    QFile::remove(writeFile(QStringLiteral("77.xml"), QByteArray()));
    const QString path = QDir(folder()).filePath(QStringLiteral("1234.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<tarrows-proofing><id>../../escaped</id><order-name>Smith</order-name></tarrows-proofing>");
    // The file object lives on to the end of the test, so it must be closed here for the load to
    // see the text.
    file.close();
    const std::shared_ptr<ProofOrder> order = load(path);
    ASSERT_TRUE(order);
    // An identifier that is not a number is replaced by the file's base name, so the next save
    // goes back to the same file.
    EXPECT_EQ(order->getId(), QStringLiteral("1234"));
    ASSERT_TRUE(order->save().ok());
    EXPECT_EQ(proofOrderFile(*order), path);
    // From project/proof-orders two steps up lead to the home folder, so this is where the stored
    // identifier would have put the file.
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("escaped.xml"))));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("1234.xml")});
}

TEST_F(ProofOrderTest, AnUnreadableFileFailsToLoad)
{
    // The unclosed element is met by the root's closing tag, so the text is not well formed and
    // the load reports an error.
    EXPECT_FALSE(ProofOrder::load(writeFile(QStringLiteral("bad.xml"), "<unclosed>")).ok());
}

TEST_F(ProofOrderTest, TheEventDateNumbersTheMonth)
{
    const struct
    {
        QString month, day, year, date;
    } cases[] = {
        {QStringLiteral("March"), QStringLiteral("4"), QStringLiteral("2006"), QStringLiteral("3/4/2006")},
        {QString(), QString(), QString(), QStringLiteral("0/Day/Year")},
        {QStringLiteral("Smarch"), QStringLiteral("4"), QStringLiteral("2006"), QStringLiteral("4/2006")},
    };
    for (const auto &example : cases) {
        ProofOrder order(folder(), QStringLiteral("Smith"));
        // A null month marks the row that keeps the order's defaults; none of the three values is
        // set for it.
        if (!example.month.isNull()) {
            order.setValue(QStringLiteral("event-month"), example.month);
            order.setValue(QStringLiteral("event-day"), example.day);
            order.setValue(QStringLiteral("event-year"), example.year);
        }
        EXPECT_EQ(order.getEventDate(), example.date);
    }
}

TEST_F(ProofOrderTest, TheDescriptionListsTheOptionsOfTheLabsKind)
{
    ProofOrder order(folder(), QStringLiteral("Smith"));
    order.setOrderSize(QStringLiteral("5x7"));
    setProofOrderFlag(order, QStringLiteral("InsertWaterMark"), true);
    const QStringList plain = order.getOrderDescription(false, false, nullptr);
    const QStringList expected{QStringLiteral("      Order Information"),
                               QString(),
                               QStringLiteral("Order Description : Smith"),
                               QStringLiteral("No Corrections : false"),
                               QStringLiteral("Print Qty : 1"),
                               QStringLiteral("Print size : 5x7"),
                               QStringLiteral("Digital Frame : No Frame on this order"),
                               QStringLiteral("Insert Studio Logo : false"),
                               QStringLiteral("Insert File Name : false"),
                               QStringLiteral("Insert Proof Watermark : true"),
                               QString()};
    // The whole list is compared, so its order, the indented heading and the empty lines after the
    // heading and at the end are all fixed by this test.
    EXPECT_EQ(plain, expected);

    order.setAsProofBook(true);
    const QStringList partner = order.getOrderDescription(true, true, nullptr);
    // With both flags set the heading comes with markup, and false is written in capitals; the
    // number of images per page is the default of 6.
    EXPECT_EQ(partner.first(), QStringLiteral("<font size=4><b>Order Information</b></font><font size=3>"));
    EXPECT_TRUE(partner.contains(QStringLiteral("Eurohyde Cover : FALSE")));
    EXPECT_TRUE(partner.contains(QStringLiteral("Images Per Page : 6")));
}

} // namespace
} // namespace orvella
