/*
 * Checks that a portfolio survives being saved to its folder and read back, and how its counts,
 * crop type and clean-up behave. A typical test builds a layout over a fresh design, adds groups
 * and orders, saves it below the layouts folder and opens it as a second object, comparing the two
 * or the XML on disk. Some tests edit the stored XML or delete a group in between, so that opening
 * meets data that no longer fits. The last two tests work as a pair: one saves without end in a
 * child process, the other kills it and reopens what is left.
 */
#include "proofing/ProofLayout.h"

#include "base/settings/PreferencesFile.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"
#include "proofing/PortfolioCrop.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/SystemOrder.h"

#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/PortfolioFixture.h"
#include "support/TestFileReading.h"
#include "support/TestProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <iostream>

namespace orvella {
namespace {

// Gives the tests their two ways to get a layout: built new in memory, or opened from a stored
// folder. Both use the fixture's one project, so groups added there can be found again when a
// stored portfolio is opened.
class ProofLayoutTest : public test::PortfolioFixture
{
protected:
    // A new portfolio over a new design, its canvases in the project's canvas folder.
    std::unique_ptr<ProofLayout> newLayout(const QString &name, const QString &templateFile = QString())
    {
        auto layout = std::make_unique<ProofLayout>(&project(), newDesign(), name);
        layout->setCanvasPath(canvasFolder());
        layout->setLayoutPath(layoutsFolder());
        // A null name, the default, means that no template is loaded at all; such a layout has no
        // pages however many images it gets.
        if (!templateFile.isNull()) {
            EXPECT_TRUE(layout->loadDesign(folioTemplate(templateFile)));
        }
        return layout;
    }

    // A stored portfolio read back from its folder.
    std::unique_ptr<ProofLayout> readLayout(const QString &folder)
    {
        // The empty name is only a start value: opening takes the name from the stored XML.
        auto layout = std::make_unique<ProofLayout>(&project(), newDesign(), QStringLiteral(""));
        const IoStatus opened = layout->openLayout(&project(), folder, canvasFolder());
        // A missing group or an unreadable order still counts as a successful opening. Tests that
        // expect one of these look at the load code of the returned layout instead.
        EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        return layout;
    }

    static pugi::xml_node layoutElement(const pugi::xml_document &document)
    {
        // If the root has another name, pugixml returns a null node, whose attributes and children
        // read as empty, so the comparisons fail without a crash.
        return document.child("digital-layout");
    }
};

TEST_F(ProofLayoutTest, APortfolioIsStoredInItsFolderAndReadsBackEqual)
{
    // The ampersands and spaces in the group, portfolio and result texts are deliberate: each must
    // come through both the encoding of values and the XML escaping unchanged.
    const std::shared_ptr<ImageGroup> first = addGroup(QStringLiteral("Ceremony & Vows"), 3);
    const std::shared_ptr<ImageGroup> second = addGroup(QStringLiteral("Party"), 2);
    std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("My Book & Co"), QStringLiteral("Book12"));
    layout->addLayoutGroup(first);
    layout->addLayoutGroup(second);
    auto order = std::make_shared<SystemOrder>(QStringLiteral("proof"), 1700000000123, 1, QStringLiteral("x"));
    order->setOrderResult(QStringLiteral("Uploaded to <Test Lab> & \"friends\""));
    layout->addOrderSummaryItem(order);
    // Every service chosen, as reading fills in the first item of each.
    layout->folioDesign()->setServiceItem(QStringLiteral("Coating"), {QStringLiteral("Coating"), "Gloss", "13", "2"});
    layout->folioDesign()->setServiceItem(QStringLiteral("Box"), {QStringLiteral("Box"), "Linen", "21", "1"});

    const QString folder = layoutsFolder() + QStringLiteral("/My Book & Co");
    // Only the parent folder is made here; the portfolio's own folder comes into being through the
    // save.
    ASSERT_TRUE(QDir().mkpath(layoutsFolder()));
    ASSERT_TRUE(layout->saveLayout(folder));
    const QString file = folder + QStringLiteral("/digital-layout.xml");
    // A second parser, independent of pugixml, checks that the file is well formed; with --noout
    // it prints no document, and exit code 0 means it found no error.
    const test::OutsideToolRun lint = test::runOutsideTool(QStringLiteral("xmllint"), {"--noout", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const QString iden = layout->folioDesign()->getDesignIden();
    // The list is exact: a canvas folder each for cover and sheet, both named after the design's
    // identifier, and the layout file. One more listed entry would fail the test.
    EXPECT_EQ(test::namesIn(folder),
              QStringList({iden + QStringLiteral(".cover"), iden + QStringLiteral(".sheet"),
                           QStringLiteral("digital-layout.xml")}));

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.toStdString().c_str()));
    const pugi::xml_node root = layoutElement(document);
    // Names are stored as form text, a space as + and an ampersand as %26, so the XML attribute
    // itself holds no character that needs escaping.
    EXPECT_STREQ(root.attribute("name").value(), "My+Book+%26+Co");
    EXPECT_EQ(QString::fromUtf8(root.attribute("iden").value()), layout->getLayoutIden());
    // The order of the children counts as well, since two lists are compared.
    EXPECT_EQ(test::childNames(root), QStringList({"group-list", "order-list", "digital-design"}));
    EXPECT_STREQ(root.child("group-list").first_child().attribute("name").value(), "Ceremony+%26+Vows");
    // An order's identifier in the file is its time in milliseconds, which reading turns back into
    // the order time checked further down.
    EXPECT_STREQ(root.child("order-list").first_child().attribute("iden").value(), "1700000000123");

    const std::unique_ptr<ProofLayout> read = readLayout(folder);
    EXPECT_TRUE(read->hasLayoutPassCode());
    EXPECT_EQ(read->getLayoutName(), QStringLiteral("My Book & Co"));
    EXPECT_EQ(read->getLayoutIden(), layout->getLayoutIden());
    EXPECT_EQ(read->getLayoutPath(), folder);
    ASSERT_EQ(read->getGroupSetCnt(), 2);
    // Comparing shared pointers compares addresses: the layout read back must hold the project's
    // own group objects, not equal copies of them.
    EXPECT_EQ(read->getGroups()[0], first);
    EXPECT_EQ(read->getGroups()[1], second);
    ASSERT_EQ(read->getOrderSummary().size(), 1u);
    EXPECT_EQ(read->getOrderSummary()[0]->getOrderTime(), 1700000000123);
    EXPECT_EQ(read->getOrderSummary()[0]->getOrderResult(), order->getOrderResult());
    EXPECT_TRUE(read->folioDesign()->isTemplateLoaded());
    EXPECT_EQ(read->folioDesign()->getDesignIden(), iden);
    EXPECT_EQ(read->getComponentProofCnt(), 5);
    // The 3 + 2 = 5 images fit on one sheet of twelve, and the cover adds one more: 2.
    EXPECT_EQ(read->getCompositeImageCnt(), 2);
    ASSERT_NE(read->getCropSet(), nullptr);

    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("again"))));
    ASSERT_TRUE(read->saveLayout(pathInHome(QStringLiteral("again"))));
    // Saving what was read must give the same bytes. This catches values that are lost or filled
    // in on the way, and it is why the services had to be chosen before the first save.
    EXPECT_EQ(test::contentsOf(pathInHome(QStringLiteral("again/digital-layout.xml"))).toStdString(),
              test::contentsOf(file).toStdString());
}

TEST_F(ProofLayoutTest, NoGroupsWriteNoGroupListAndNoOrdersNoOrderList)
{
    const std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Empty"), QStringLiteral("Plain12"));
    const QString folder = layoutsFolder() + QStringLiteral("/Empty");
    ASSERT_TRUE(QDir().mkpath(layoutsFolder()));
    ASSERT_TRUE(layout->saveLayout(folder));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QString(folder + QStringLiteral("/digital-layout.xml")).toStdString().c_str()));
    // Empty lists are left out altogether and not written as empty elements, so the design is the
    // root's only child.
    EXPECT_EQ(test::childNames(layoutElement(document)), QStringList({"digital-design"}));
    // Saving does not require a valid layout: the one without groups was stored above and still
    // counts as not valid.
    EXPECT_FALSE(layout->isLayoutValid());
}

TEST_F(ProofLayoutTest, ThePageCountFollowsTheImagesTheSpanAndTheCover)
{
    // The rows sit on both sides of a full page: 24 images fill two sheets of twelve exactly, and
    // the 25th opens a third.
    struct Case
    {
        const char *templateFile; // null: no template
        int images;
        int pages;
    };
    for (const Case &each : {Case{"Plain12", 24, 2}, Case{"Plain12", 25, 3}, Case{"Book12", 24, 3},
                             Case{"Book12", 25, 4}, Case{nullptr, 25, 0}, Case{"Book12", 0, 1}}) {
        SCOPED_TRACE(std::string(each.templateFile ? each.templateFile : "none") + " "
                     + std::to_string(each.images));
        const std::shared_ptr<ImageGroup> group
            = addGroup(QStringLiteral("G%1").arg(m_seed), each.images, QSize(16, 12));
        std::unique_ptr<ProofLayout> layout = newLayout(
            QStringLiteral("Count"), each.templateFile ? QString::fromLatin1(each.templateFile) : QString());
        layout->addLayoutGroup(group);
        EXPECT_EQ(layout->getComponentProofCnt(), each.images);
        // The count is the images divided by twelve, rounded up, plus one where the template has a
        // cover. For Book12 with 25 images that is 3 + 1 = 4, and with none 0 + 1 = 1, the cover
        // alone. Without a template it is 0.
        EXPECT_EQ(layout->getCompositeImageCnt(), each.pages);
        // Having a page is what makes a layout ready, not having images: 25 images without a
        // template are not enough, while a cover without images is.
        EXPECT_EQ(layout->isPreparedForLayout(), each.pages > 0);
    }
}

TEST_F(ProofLayoutTest, GroupsCountAsOftenAsTheyAreAddedAndRemovedAtTheirCurrentSize)
{
    const std::shared_ptr<ImageGroup> group = addGroup(QStringLiteral("Portraits"), 12, QSize(16, 12));
    const std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Twice"), QStringLiteral("Plain12"));
    layout->addLayoutGroup(group);
    layout->addLayoutGroup(group);
    // The second adding creates no second entry in the set of groups, yet its images count again:
    // 12 + 12 = 24, which makes two full pages.
    EXPECT_EQ(layout->getGroupSetCnt(), 1);
    EXPECT_EQ(layout->getComponentProofCnt(), 24);
    EXPECT_EQ(layout->getCompositeImageCnt(), 2);
    // The group shrinks from 12 to 11 images while the layout still holds it; the layout's own
    // count is not told.
    group->remove(group->getImageDataList().front(), false);
    layout->rmvLayoutGroup(group);
    // Removing takes off the group's size at that moment, and only once: 24 - 11 = 13. The count
    // therefore does not return to 0, although the set of groups and the tree are empty
    // afterwards.
    EXPECT_EQ(layout->getComponentProofCnt(), 13);
    EXPECT_EQ(layout->getGroupSetCnt(), 0);
    EXPECT_EQ(layout->getTreeModel().rowCount(), 0);
}

TEST_F(ProofLayoutTest, TheCropTypeFollowsTheProductsRatio)
{
    // The values probe both limits: 0.95 and below gives 2, 1.05 and above gives 1, and what lies
    // between gives 3, as 0.951 and 1.0 show. Each ratio needs its decimal point, because the list
    // compiles only if its pairs have one type.
    for (const auto &[ratio, type] : {std::pair{0.95, 2}, std::pair{0.5, 2}, std::pair{1.05, 1},
                                      std::pair{1.0, 3}, std::pair{0.951, 3}, std::pair{1.6, 1}})
        EXPECT_EQ(PortfolioCrop::cropTypeOf(ratio), type) << ratio;
    const std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Square"), QStringLiteral("Square"));
    // Loading the template is enough to create the crop set; no group has been added yet.
    ASSERT_NE(layout->getCropSet(), nullptr);
    EXPECT_EQ(layout->getCropSet()->getCropType(), 3);
    EXPECT_EQ(layout->getCropSet()->getParent(), 3);
}

TEST_F(ProofLayoutTest, AGroupTheProjectNoLongerHasIsSkippedAndTheRestIsKept)
{
    const std::shared_ptr<ImageGroup> first = addGroup(QStringLiteral("First"), 2, QSize(16, 12));
    const std::shared_ptr<ImageGroup> gone = addGroup(QStringLiteral("Gone"), 2, QSize(16, 12));
    const std::shared_ptr<ImageGroup> last = addGroup(QStringLiteral("Last"), 3, QSize(16, 12));
    std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Kept"), QStringLiteral("Plain12"));
    for (const auto &group : {first, gone, last})
        layout->addLayoutGroup(group);
    // Orders stand after the groups in the file, so finding this one again shows that the missing
    // group did not end the reading.
    layout->addOrderSummaryItem(std::make_shared<SystemOrder>(QStringLiteral("proof"), 42, 1, QString()));
    const QString folder = layoutsFolder() + QStringLiteral("/Kept");
    ASSERT_TRUE(QDir().mkpath(layoutsFolder()));
    ASSERT_TRUE(layout->saveLayout(folder));
    // Deleted only after the save, so the stored file still names the group while the project no
    // longer knows it.
    ASSERT_TRUE(project().deleteGroup(gone));

    // The capture must begin before the opening, as the message about the missing group is written
    // to the error stream during it.
    const test::LogCapture errors(std::cerr);
    const std::unique_ptr<ProofLayout> read = readLayout(folder);
    // The load code keeps a trace of the skipped group even though the opening succeeded, so a
    // caller can tell a complete portfolio from a reduced one.
    EXPECT_FALSE(read->hasLayoutPassCode());
    EXPECT_EQ(read->getLoadCode(), ProofLayout::LOAD_GROUP_MISSING);
    ASSERT_EQ(read->getGroupSetCnt(), 2);
    // The missing group stood in the middle; the ones before and after it stay, in their old
    // order, with 2 + 3 = 5 images.
    EXPECT_EQ(read->getGroups()[0], first);
    EXPECT_EQ(read->getGroups()[1], last);
    EXPECT_EQ(read->getComponentProofCnt(), 5);
    ASSERT_EQ(read->getOrderSummary().size(), 1u);
    EXPECT_EQ(read->getOrderSummary()[0]->getOrderTime(), 42);
    EXPECT_TRUE(read->folioDesign()->isTemplateLoaded());
    EXPECT_NE(errors.text().find("no group Gone"), std::string::npos) << errors.text();
}

TEST_F(ProofLayoutTest, OrdersReadBackWithTheirResultsAndAnOrderWithoutIdentifierStopsTheOrders)
{
    const std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Orders"), QStringLiteral("Plain12"));
    const QString folder = layoutsFolder() + QStringLiteral("/Orders");
    ASSERT_TRUE(QDir().mkpath(layoutsFolder()));
    ASSERT_TRUE(layout->saveLayout(folder));
    const QString file = folder + QStringLiteral("/digital-layout.xml");
    QString text = QString::fromUtf8(test::contentsOf(file));
    // The layout was saved without orders, so a list is put in where saving would place it, ahead
    // of the design. The search text includes the leading tab; if the indentation of saved files
    // changes, nothing is replaced and the count of orders below fails.
    text.replace(QStringLiteral("\t<digital-design"),
                 QStringLiteral("\t<order-list>\n\t\t<order iden=\"7\">Sent+%26+done</order>\n\t\t<order iden=\"8\"/>"
                                "\n\t\t<order iden=\"no\">Lost</order>\n\t\t<order>x</order>\n\t\t<order iden=\"9\"/>"
                                "\n\t</order-list>\n\t<digital-design"));
    writeFile(QStringLiteral("Orvella/Projects/Portfolio/layouts/Orders/digital-layout.xml"), text.toUtf8());
    const test::LogCapture errors(std::cerr);
    const std::unique_ptr<ProofLayout> read = readLayout(folder);
    // Orders 7 and 8 are taken. The identifier \"no\" is not a number and ends the reading there,
    // so order 9 is left out although it is well formed.
    ASSERT_EQ(read->getOrderSummary().size(), 2u);
    EXPECT_EQ(read->getOrderSummary()[0]->getOrderResult(), QStringLiteral("Sent & done"));
    // An order element without text is a valid order with an empty result, not an error.
    EXPECT_TRUE(read->getOrderSummary()[1]->getOrderResult().isEmpty());
    EXPECT_EQ(read->getLoadCode(), ProofLayout::LOAD_ORDER_UNREAD);
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("again"))));
    ASSERT_TRUE(read->saveLayout(pathInHome(QStringLiteral("again"))));
    const QString again = QString::fromUtf8(test::contentsOf(pathInHome(QStringLiteral("again/digital-layout.xml"))));
    // The empty result is written back as an element without content, in the same form in which it
    // was read.
    EXPECT_TRUE(again.contains(QStringLiteral("<order iden=\"8\"/>"))) << again.toStdString();
}

TEST_F(ProofLayoutTest, ReadingAndCleaningUpNeverReachOutsideThePortfolio)
{
    const std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Mine"), QStringLiteral("Plain12"));
    const QString folder = layoutsFolder() + QStringLiteral("/Mine");
    ASSERT_TRUE(QDir().mkpath(layoutsFolder()));
    ASSERT_TRUE(layout->saveLayout(folder));
    // Another portfolio beside it, with a canvas of the name a crafted path reaches.
    writeFile(QStringLiteral("Orvella/Projects/Portfolio/layouts/Other/x/template.xml"),
              test::contentsOf(QFileInfo(layout->getSheetCanvasPictPath()).path()
                               + QStringLiteral("/template.xml")));
    const QString iden = layout->folioDesign()->getDesignIden();
    const QString file = folder + QStringLiteral("/digital-layout.xml");
    QString text = QString::fromUtf8(test::contentsOf(file));
    // The new path leads to a folder that exists and holds a real template, so the canvas stays
    // unloaded because of the path and not because a file is missing.
    text.replace(QStringLiteral("path=\"") + iden + QStringLiteral(".sheet\""), QStringLiteral("path=\"../Other/x\""));
    writeFile(QStringLiteral("Orvella/Projects/Portfolio/layouts/Mine/digital-layout.xml"), text.toUtf8());
    {
        const test::LogCapture errors(std::cerr);
        const std::unique_ptr<ProofLayout> read = readLayout(folder);
        EXPECT_FALSE(read->folioDesign()->isTemplateLoaded());
        // A refused path leaves the folder null, so later code has no location outside the
        // portfolio to work with.
        EXPECT_TRUE(read->folioDesign()->getSheetTemplateFolder().isNull());
        EXPECT_NE(errors.text().find("refused the canvas path ../Other/x"), std::string::npos) << errors.text();
    }

    // Clean-up deletes the generated canvases in the portfolio's work folder, and nothing else.
    const QString work = PortfolioWorkFolder::canvasesOf(&project(), layout->getLayoutName());
    EXPECT_EQ(work, folder + QStringLiteral("/canvases"));
    writeFile(QStringLiteral("Orvella/Projects/Portfolio/layouts/Mine/canvases/Mine00/template.xml"), "<x/>");
    layout->addCompositeImage(QStringLiteral("Mine00"), std::shared_ptr<ImageData>(), false);
    // Such keys are accepted when added; the rule is applied later, when a key is turned into a
    // path or when its canvas is to be deleted.
    layout->addCompositeImage(QStringLiteral("../Other"), std::shared_ptr<ImageData>(), false);
    layout->addCompositeImage(QStringLiteral(".."), std::shared_ptr<ImageData>(), false);
    EXPECT_EQ(layout->getLayoutFile(QStringLiteral("Mine00")), work + QStringLiteral("/Mine00/template.xml"));
    EXPECT_TRUE(layout->getLayoutFile(QStringLiteral("../Other/x")).isNull());
    // Dropping succeeds although two of the three keys name no folder inside the work folder;
    // those are passed over without failing the call.
    EXPECT_TRUE(layout->dropLayout());
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/Mine00")));
    EXPECT_TRUE(QFileInfo(layoutsFolder() + QStringLiteral("/Other/x/template.xml")).isFile());
    // The stored layout file lies beside the canvases folder, not in it, and so outlives the
    // clean-up.
    EXPECT_TRUE(QFileInfo(file).isFile());
    // Dropping deletes folders on disk but keeps the keys in memory: all three are still listed.
    EXPECT_EQ(layout->getKeyImageIterator().size(), 3u);

    // A stored name that would climb out of the layouts folder is not taken.
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b"), QStringLiteral("")})
        EXPECT_FALSE(PortfolioWorkFolder::isValidName(name)) << name.toStdString();
    EXPECT_TRUE(PortfolioWorkFolder::isValidName(QStringLiteral("My Book & Co")));
    text.replace(QStringLiteral("name=\"Mine\""), QStringLiteral("name=\"..\""));
    writeFile(QStringLiteral("Orvella/Projects/Portfolio/layouts/Mine/digital-layout.xml"), text.toUtf8());
    const test::LogCapture errors(std::cerr);
    // Opened directly and not through readLayout(), which expects success and would record a
    // failure here.
    ProofLayout climbing(&project(), newDesign(), QStringLiteral(""));
    const IoStatus opened = climbing.openLayout(&project(), folder, canvasFolder());
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.errorMessage().contains(QStringLiteral("cannot be read")))
        << opened.errorMessage().toStdString();
    // After the refused opening the layout has no usable name, and a work folder asked for with it
    // comes back null instead of pointing at a parent folder.
    EXPECT_TRUE(PortfolioWorkFolder::canvasesOf(&project(), climbing.getLayoutName()).isNull());
}

TEST_F(ProofLayoutTest, ContactDefaultsComeFromThePreferencesAndMissingValuesChangeNothing)
{
    // The preferences must be set before the layout is made; it already has them when it is first
    // asked.
    PreferencesFile::putPreference(QStringLiteral("studio-contact-name"), QStringLiteral("Ann"));
    PreferencesFile::putPreference(QStringLiteral("email-address"), QStringLiteral("ann@example.com"));
    std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Contact"));
    EXPECT_EQ(layout->getStudioContactName(), QStringLiteral("Ann"));
    EXPECT_EQ(layout->getStudioContactEmail(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(layout->getStudioContactPhone(), QStringLiteral(""));
    EXPECT_EQ(layout->getOrderType(), QStringLiteral("proof"));
    // The limit for one part of an order is taken from the lab, not from the preferences.
    EXPECT_EQ(layout->getMaxOrderPartSize(), m_kit->lab->getMaxUploadSize());
    // A null value leaves the field as it is: the contact keeps Ann, and the city, never set
    // before, stays null.
    layout->setStudioContactName(QString());
    layout->setShipToCity(QString());
    EXPECT_EQ(layout->getStudioContactName(), QStringLiteral("Ann"));
    EXPECT_TRUE(layout->getShipToCity().isNull());
}

// Carries the target folder from the parent to the child process; its presence also tells the
// child test that it is meant to run.
const char *const kPortfolioKillFolderVariable = "ORVELLA_TEST_PORTFOLIO_KILL_FOLDER";

// Runs only as a child process of the test below: saves a portfolio into the parent's portfolio
// folder again and again until it is killed.
TEST_F(ProofLayoutTest, ChildSavesAPortfolioAgainUntilKilled)
{
    const QString folder = qEnvironmentVariable(kPortfolioKillFolderVariable);
    // In an ordinary run of the whole suite the variable is not set, and without this the endless
    // loop below would hang the run.
    if (folder.isEmpty())
        GTEST_SKIP() << "a child of AKillDuringAPortfolioSaveLeavesNoTemporaryAfterTheNextOpening";
    std::unique_ptr<ProofLayout> layout = newLayout(QStringLiteral("Killed"), QStringLiteral("Book12"));
    layout->addLayoutGroup(addGroup(QStringLiteral("Party"), 2));
    // The flush matters: output to a pipe is buffered, and the loop below never ends normally to
    // send it on.
    std::cout << "ready" << std::endl;
    // Ends only through the kill or through a failed save, which makes the assertion return.
    for (;;)
        ASSERT_TRUE(layout->saveLayout(folder));
}

TEST_F(ProofLayoutTest, AKillDuringAPortfolioSaveLeavesNoTemporaryAfterTheNextOpening)
{
    const QString folder = layoutsFolder() + QStringLiteral("/Killed");
    ASSERT_TRUE(QDir().mkpath(layoutsFolder()));
    // One complete save comes first, so a whole layout is there even if the child is killed in its
    // very first save.
    ASSERT_TRUE(newLayout(QStringLiteral("Killed"), QStringLiteral("Book12"))->saveLayout(folder));
    const auto temporaries = [&folder] {
        // Hidden entries must be asked for, because the staging names start with a dot and would
        // not be listed otherwise; files and folders both count.
        return QDir(folder).entryList({QStringLiteral(".staging-*"), QStringLiteral("*.orvella-tmp-*")},
                                      QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPortfolioKillFolderVariable), folder);
    int leftBehind = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QByteArray output;
        ASSERT_TRUE(test::TestProcess::startReadyChild(child, QStringLiteral("ProofLayoutTest.ChildSavesAPortfolioAgainUntilKilled"), environment, output))
            << output.toStdString();
        // Killed the moment a save's staged copy or temporary is there.
        const QDeadlineTimer deadline(60000);
        bool caught = false;
        // Polls without a pause, as a temporary may exist only for a moment. The loop also gives
        // up after 60 seconds or when the child has ended by itself.
        while (!caught && !deadline.hasExpired() && child.state() == QProcess::Running)
            caught = !temporaries().isEmpty();
        child.kill();
        // Counting has to wait for the child's end; until then a save could still add or remove
        // entries.
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_TRUE(caught) << "no save in time";
        // May add 0 in a round, when the save finished between the sighting and the kill. That is
        // why only the sum over the six rounds has to be above zero.
        leftBehind += int(temporaries().size());

        // The next opening of the portfolio leaves no temporary, and its layout whole.
        auto reopened = std::make_unique<ProofLayout>(&project(), newDesign(), QStringLiteral(""));
        // The status is not checked: the child's group Party is never added to the project here.
        // What counts is the state of the folder afterwards.
        reopened->openLayout(&project(), folder, canvasFolder());
        EXPECT_EQ(temporaries(), QStringList());
        const test::OutsideToolRun lint
            = test::runOutsideTool(QStringLiteral("xmllint"), {"--noout", folder + QStringLiteral("/digital-layout.xml")});
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    }
    // Without a single leftover the checks above would have passed with nothing to clean up and
    // proved nothing.
    EXPECT_GT(leftBehind, 0) << "no kill left a staged copy or temporary to remove";
}

} // namespace
} // namespace orvella
