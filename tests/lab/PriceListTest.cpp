/*
 * Checks how price lists are created, filed, read back, named and deleted for a lab built from
 * catalogue text. Creating a list copies the lab's plain sizes at price zero, puts copies of the
 * current project's packages behind them and writes a file in the Price Lists folder. Reloading
 * builds new list objects from those files, taking price and visibility from the file and the rest
 * from the lab and the current project. The current project is global state, so a test sets it
 * before the create or reload that depends on it, and TearDown clears it.
 */
#include "lab/PriceList.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "support/CatalogueText.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// The name is inserted without escaping, so the bare ampersand in "Seven & Sons" goes into the
// catalogue text as it stands. The list file written later must still pass xmllint.
std::shared_ptr<OrvelLab> listLab(const QString &id, const QString &name, const QString &prints)
{
    return test::labFromCatalogueText("<catalogue><lab-id>" + id + "</lab-id><lab-name>" + name + "</lab-name>"
                                      + prints + "</catalogue>");
}

// The catalogue price is fixed at 1.0, so the zero prices expected in a new list cannot have been
// copied from the lab.
QString printOf(const QString &id, const QString &width, const QString &height, const QString &description)
{
    return "<print><width>" + width + "</width><height>" + height + "</height><price>1.0</price><id>" + id
           + "</id><description>" + description + "</description></print>";
}

const PriceList::Sizes &sizesOf(const OrvelLab &lab)
{
    return lab.getAvailableSizes();
}

QStringList sizeDescriptionsOf(const PriceList::Sizes &sizes)
{
    QStringList descriptions;
    for (const std::shared_ptr<ImageSize> &size : sizes)
        descriptions.append(size->getDescription());
    return descriptions;
}

bool isPackage(const std::shared_ptr<ImageSize> &size)
{
    // The cast gives null for a plain size, and also for a null pointer, so both count as no
    // package.
    return dynamic_cast<const Package *>(size.get()) != nullptr;
}

class PriceListTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        lab = listLab("7",
                      "Seven & Sons",
                      printOf("s46", "4.0", "6.0", "4x6 Glossy") + printOf("s57", "5.0", "7.0", "5x7")
                          + printOf("s810", "8.0", "10.0", "8x10"));
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // lab without checking it again.
        ASSERT_NE(lab, nullptr);
    }
    void TearDown() override
    {
        // Tests pass AppState the address of a project that is local to the test body. That object
        // is gone by the time this runs, so the pointer must not be left for the next test.
        AppState::setProject(nullptr);
        makeLabCurrent(nullptr);
        test::TempHomeTest::TearDown();
    }

    // A package of the lab's 4x6 and 8x10, kept by the project.
    std::shared_ptr<Package> packageOf(const QString &description, const QString &id) const
    {
        // Two 4x6 and one 8x10 make the size of 3 that tests expect. The price of 25 and the
        // hidden state are chosen to differ from what a new list gives its copies, 0 and visible.
        auto package = std::make_shared<Package>(description, QStringLiteral("7"));
        package->setID(id);
        package->setPrice(25);
        package->setVisible(false);
        package->addImageSize(lab->getImageSize(QStringLiteral("s46")), 2);
        package->addImageSize(lab->getImageSize(QStringLiteral("s810")), 1);
        return package;
    }

    QString listFolder() const { return pathInHome(QStringLiteral("Orvella/Price Lists")); }

    std::shared_ptr<OrvelLab> lab;
};

TEST_F(PriceListTest, NewListIsFiledUnderItsIdWithItsOwnLab)
{
    // Another lab is current: the list still names the lab it was made for.
    makeLabCurrent(listLab("99", "Elsewhere", ""));
    // No project is passed and none is current, so the list holds just the lab's three plain
    // sizes.
    const std::shared_ptr<PriceList> list
        = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("Retail"));

    EXPECT_EQ(list->getPriceListVersionText(), QStringLiteral("1.2"));
    // The flag turns false when the id does not parse as a 64-bit integer.
    bool numeric = false;
    list->getListID().toLongLong(&numeric);
    EXPECT_TRUE(numeric) << list->getListID().toStdString();
    const QString file = QDir(listFolder()).filePath(list->getListID() + ".pl");
    // A list of version 1.2 is filed under its id; one set to 1.1 is filed under its name, as a
    // later test shows.
    EXPECT_EQ(list->getListFile(), file);
    ASSERT_TRUE(QFileInfo::exists(file));

    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.toStdString().c_str()));
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "price-list");
    std::vector<std::string> header;
    for (const pugi::xml_node &child : root.child("list").children())
        header.push_back(child.name());
    EXPECT_EQ(header,
              (std::vector<std::string>{"list-ID", "list-name", "price-list-version", "lab-id", "lab-name"}));
    EXPECT_STREQ(root.child("list").child_value("lab-id"), "7");
    // The parser has already decoded the entity, so the name compares equal to the plain text
    // although the file has to hold the ampersand escaped.
    EXPECT_STREQ(root.child("list").child_value("lab-name"), "Seven & Sons");
    EXPECT_STREQ(root.child("list").child_value("list-name"), "Retail");

    std::vector<std::string> prices;
    for (const pugi::xml_node &entry : root.children("list-size"))
        prices.push_back(entry.child_value("price"));
    // There is one price for each size, written with a decimal place as "0.0".
    EXPECT_EQ(prices, (std::vector<std::string>{"0.0", "0.0", "0.0"}));

    // The shared pointers themselves are compared: the lookup must return the object just made,
    // not a second one read from its file.
    EXPECT_EQ(PriceList::getPriceList(lab, list->getListID()), list);
    EXPECT_TRUE(PriceList::hasPriceLists(lab));
}

TEST_F(PriceListTest, TwoListsMadeAtOnceNeverShareAFile)
{
    // The two calls follow each other directly, so the ids have to differ even when both are made
    // in the same instant. Two files in the folder show that the second list did not overwrite the
    // first.
    const auto first = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("A"));
    const auto second = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("B"));
    EXPECT_NE(first->getListID(), second->getListID());
    EXPECT_EQ(QDir(listFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(PriceListTest, ReadingKeepsPricesAndTakesTheLabsOtherValues)
{
    const auto made = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("Retail"));
    // Copies are edited so that the list's own entries stay as they were until
    // setAvailableSizesList takes the new ones.
    auto priced = std::make_shared<ImageSize>(*made->getSizes()[0]);
    priced->setPrice(2.5);
    auto hidden = std::make_shared<ImageSize>(*made->getSizes()[1]);
    hidden->setVisible(false);
    ASSERT_TRUE(made->setAvailableSizesList({priced, hidden}));
    EXPECT_EQ(made->getSizes()[0], priced);
    // Only two of the three sizes were passed in. They replace their counterparts, and the 8x10
    // stays in the list.
    EXPECT_EQ(made->getSizes().size(), 3u);
    // An entry for a size the lab no longer has is dropped on reading: no project has it as a
    // package.
    ASSERT_TRUE(made->addSize(std::make_shared<ImageSize>(11,
                                                          14,
                                                          9,
                                                          QStringLiteral("11x14"),
                                                          1,
                                                          QStringLiteral("s1114"),
                                                          true,
                                                          QStringLiteral("Standard Products")),
                              true));

    PriceList::reloadPriceLists(lab);
    const std::shared_ptr<PriceList> read = PriceList::getPriceList(lab, made->getListID());
    ASSERT_NE(read, nullptr);
    // A different object shows that the list was read from its file, so the values below come from
    // what was saved.
    EXPECT_NE(read, made);
    EXPECT_EQ(read->getListName(), QStringLiteral("Retail"));
    ASSERT_EQ(read->getSizes().size(), 3u);
    EXPECT_DOUBLE_EQ(read->getSizes()[0]->getPrice(), 2.5);
    EXPECT_EQ(read->getSizes()[0]->getDescription(), QStringLiteral("4x6 Glossy"));
    EXPECT_FALSE(read->getSizes()[1]->isVisible());
    // The hidden 5x7 is still an entry of the list, but it is left out of the available sizes.
    EXPECT_EQ(sizeDescriptionsOf(read->getAvailableSizesList(false)), (QStringList{"4x6 Glossy", "8x10"}));
}

TEST_F(PriceListTest, NewListCopiesTheProjectsPackagesBehindThePlainSizes)
{
    ImageProject project(pathInHome(QStringLiteral("project")));
    const std::shared_ptr<Package> combo = packageOf(QStringLiteral("Combo"), QStringLiteral("101"));
    const std::shared_ptr<Package> duo = packageOf(QStringLiteral("Duo"), QStringLiteral("102"));
    project.setPackages({combo, duo});
    AppState::setProject(&project);
    // The lab's size list holds the project's packages too; they are not copied as plain sizes.
    lab->addPackageToSizeList(combo);

    // Combo is now in both the lab's size list and the project. A copy that took over the lab's
    // list unfiltered would hold it twice and break the expected five entries.
    const auto list = PriceList::createPriceList(sizesOf(*lab), lab, &project, QStringLiteral("Retail"));
    const PriceList::Sizes &sizes = list->getSizes();
    ASSERT_EQ(sizeDescriptionsOf(sizes), (QStringList{"4x6 Glossy", "5x7", "8x10", "Combo", "Duo"}));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        // Indexes 0 to 2 are the plain sizes and 3 and 4 the packages, so their order is checked
        // along with their type.
        EXPECT_EQ(isPackage(sizes[i]), i >= 3);
        EXPECT_DOUBLE_EQ(sizes[i]->getPrice(), 0);
        EXPECT_TRUE(sizes[i]->isVisible());
    }
    // Copies: the project's packages keep their own price.
    EXPECT_NE(sizes[3], combo);
    EXPECT_EQ(sizes[3]->getID(), QStringLiteral("101"));
    // The copy keeps the package's contents: two 4x6 and one 8x10 give 3.
    EXPECT_EQ(static_cast<const Package &>(*sizes[3]).getSize(), 3);
    EXPECT_DOUBLE_EQ(combo->getPrice(), 25);

    // The flag decides whether packages are included: three plain sizes without them, five entries
    // with them.
    EXPECT_EQ(list->getAvailableSizesList(false).size(), 3u);
    EXPECT_EQ(sizeDescriptionsOf(list->getAvailableSizesList(true)),
              (QStringList{"4x6 Glossy", "5x7", "8x10", "Combo", "Duo"}));

    // A package is written in the print-size form, without its lab id and contents.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(list->getListFile().toStdString().c_str()));
    std::vector<std::string> written;
    for (const pugi::xml_node &entry : document.document_element().children("list-size")) {
        // A missing child converts to false, so these checks fail as soon as either element is
        // written.
        EXPECT_FALSE(entry.child("lab-id"));
        EXPECT_FALSE(entry.child("image-size"));
        written.push_back(entry.child_value("id"));
    }
    EXPECT_EQ(written, (std::vector<std::string>{"s46", "s57", "s810", "101", "102"}));
}

TEST_F(PriceListTest, NewListTakesTheCurrentProjectsPackagesAndLeavesTheLabsOtherListsVisible)
{
    // A list on file that this lab object has not read yet: the same catalogue read again.
    const std::shared_ptr<PriceList> onFile
        = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("Wholesale"));
    // A new lab object with the same id has read no lists, so Wholesale is known to it only
    // through the file.
    const std::shared_ptr<OrvelLab> again = listLab("7",
                                                    "Seven & Sons",
                                                    printOf("s46", "4.0", "6.0", "4x6 Glossy")
                                                        + printOf("s57", "5.0", "7.0", "5x7")
                                                        + printOf("s810", "8.0", "10.0", "8x10"));
    ASSERT_NE(again, nullptr);

    ImageProject current(pathInHome(QStringLiteral("current")));
    current.setPackages({packageOf(QStringLiteral("Combo"), QStringLiteral("101"))});
    AppState::setProject(&current);
    ImageProject passed(pathInHome(QStringLiteral("passed")));
    passed.setPackages({packageOf(QStringLiteral("Duo"), QStringLiteral("102"))});

    // The project passed in holds Duo and the current one holds Combo. The new list gets Combo, so
    // the current project decides which packages are copied, not the argument.
    const auto made = PriceList::createPriceList(sizesOf(*again), again, &passed, QStringLiteral("Retail"));
    EXPECT_EQ(sizeDescriptionsOf(made->getSizes()), (QStringList{"4x6 Glossy", "5x7", "8x10", "Combo"}));

    EXPECT_EQ(PriceList::getPriceList(again, made->getListID()), made);
    // The new list was made before this lab object had looked up any list. Having that one list in
    // memory must not pass for the complete set, or Wholesale would stay hidden.
    const std::shared_ptr<PriceList> other = PriceList::getPriceList(again, onFile->getListID());
    ASSERT_NE(other, nullptr) << "the lab's list on file stays visible";
    EXPECT_EQ(other->getListName(), QStringLiteral("Wholesale"));
}

TEST_F(PriceListTest, ReadingFollowsTheCurrentProjectsPackages)
{
    ImageProject project(pathInHome(QStringLiteral("project")));
    const std::shared_ptr<Package> combo = packageOf(QStringLiteral("Combo"), QStringLiteral("101"));
    const std::shared_ptr<Package> duo = packageOf(QStringLiteral("Duo"), QStringLiteral("102"));
    project.setPackages({combo, duo});
    AppState::setProject(&project);
    const auto made = PriceList::createPriceList(sizesOf(*lab), lab, &project, QStringLiteral("Retail"));
    ASSERT_EQ(made->getSizes().size(), 5u);
    made->getSizes()[3]->setPrice(7.5);
    made->getSizes()[3]->setVisible(false);
    // The two setters above change only the list in memory; without this save the reload would
    // bring back the old price and visibility.
    ASSERT_TRUE(made->saveList());

    // Duo is deleted from the project and Trio added; the lab lists the project's packages.
    const std::shared_ptr<Package> trio = packageOf(QStringLiteral("Trio"), QStringLiteral("103"));
    // Trio is visible while Combo is hidden in the list, so the available sizes at the end must
    // include the one and leave out the other.
    trio->setVisible(true);
    project.setPackages({combo, trio});
    lab->addPackageToSizeList(combo);
    lab->addPackageToSizeList(trio);
    lab->resetAvailableSizesIDMap(&project);
    AppState::setProject(&project);

    // The file still has an entry for Duo and none for Trio. Reading has to drop the first,
    // because the project no longer has it, and append the second.
    PriceList::reloadPriceLists(lab);
    const std::shared_ptr<PriceList> read = PriceList::getPriceList(lab, made->getListID());
    ASSERT_NE(read, nullptr);
    const PriceList::Sizes &sizes = read->getSizes();
    ASSERT_EQ(sizeDescriptionsOf(sizes), (QStringList{"4x6 Glossy", "5x7", "8x10", "Combo", "Trio"}));
    // The entry keeps the list's price and visibility and stays a package with the project's
    // contents.
    ASSERT_TRUE(isPackage(sizes[3]));
    // Combo has to be a copy, because its entry carries the list's price of 7.5 while the
    // project's own package was made with 25.
    EXPECT_NE(sizes[3], combo);
    EXPECT_DOUBLE_EQ(sizes[3]->getPrice(), 7.5);
    EXPECT_FALSE(sizes[3]->isVisible());
    EXPECT_EQ(static_cast<const Package &>(*sizes[3]).getSize(), 3);
    // A package new to the list is the project's own.
    EXPECT_EQ(sizes[4], trio);
    EXPECT_EQ(sizeDescriptionsOf(read->getAvailableSizesList(true)),
              (QStringList{"4x6 Glossy", "5x7", "8x10", "Trio"}));

    // Without a current project no package survives a read.
    AppState::setProject(nullptr);
    // Combo and Trio were added to the lab's size list above, yet that alone does not bring them
    // into the list; a current project is needed.
    PriceList::reloadPriceLists(lab);
    EXPECT_EQ(sizeDescriptionsOf(PriceList::getPriceList(lab, made->getListID())->getSizes()),
              (QStringList{"4x6 Glossy", "5x7", "8x10"}));
}

TEST_F(PriceListTest, ListOfAnotherLabIsRefusedAndSkipped)
{
    // This lab uses the size id s46 as well, so a list of lab 8 cannot be told apart by its sizes;
    // the lab id has to decide.
    const std::shared_ptr<OrvelLab> other = listLab("8", "Eight", printOf("s46", "4.0", "6.0", "4x6"));
    const auto foreign
        = PriceList::createPriceList(sizesOf(*other), other, nullptr, QStringLiteral("Theirs"));
    const auto own = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("Ours"));
    // A truncated file in the same folder must not stop the readable lists from being found.
    writeFile(QStringLiteral("Orvella/Price Lists/broken.pl"), "<price-list><list>");

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(foreign->getListFile().toStdString().c_str()));
    const IoResult<std::shared_ptr<PriceList>> refused = PriceList::fromDocument(document, lab);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorMessage(),
              QStringLiteral("Error: This price list was created for a different labs catalog"));

    // Neither list was made through this object, so its lookups depend on what is read from the
    // folder.
    const std::shared_ptr<OrvelLab> fresh = listLab("7", "Seven & Sons", printOf("s46", "4.0", "6.0", "4x6"));
    EXPECT_EQ(PriceList::getPriceList(fresh, foreign->getListID()), nullptr);
    ASSERT_NE(PriceList::getPriceList(fresh, own->getListID()), nullptr);
    // Without an id the lookup returns the lab's one usable list; the foreign and the broken file
    // are no candidates.
    EXPECT_EQ(PriceList::getPriceList(fresh), PriceList::getPriceList(fresh, own->getListID()));
}

TEST_F(PriceListTest, DefaultNamesCountUpPastTakenFiles)
{
    struct Case
    {
        const char *label;
        QStringList taken;
        QString expected;
    };
    // The plain name is tried first, then 1, 2 and so on until a name is free. With the plain name
    // and 2 taken, the result is 1; with only 1 taken, the plain name is still free and wins.
    const std::vector<Case> cases = {
        {"empty folder", {}, "Default Price List"},
        {"plain name taken", {"Default Price List.pl"}, "Default Price List1"},
        {"one and two taken",
         {"Default Price List.pl", "Default Price List1.pl", "Default Price List2.pl"},
         "Default Price List3"},
        {"a gap is filled", {"Default Price List.pl", "Default Price List2.pl"}, "Default Price List1"},
        {"numbers alone do not count", {"Default Price List1.pl"}, "Default Price List"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The folder itself is removed as well, so the first case asks for a name while there is
        // no folder at all.
        QDir(listFolder()).removeRecursively();
        for (const QString &name : c.taken)
            writeFile("Orvella/Price Lists/" + name, "x");
        // The taken files hold just "x" and are no price lists, so it is the file name that counts
        // and not the content.
        EXPECT_EQ(PriceList::getDefaultPriceListName(), c.expected);
    }
}

TEST_F(PriceListTest, OlderListsAreFiledUnderTheirNameAndUnsafeNamesAreNotWritten)
{
    const auto list = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("Retail"));
    // Lowering the version switches the file name from the id to the list name, which is what
    // makes the unsafe names below matter.
    list->setPriceListVersion(QStringLiteral("1.1"));
    EXPECT_EQ(list->getListFile(), QDir(listFolder()).filePath("Retail.pl"));
    ASSERT_TRUE(list->saveList());
    EXPECT_TRUE(QFileInfo::exists(QDir(listFolder()).filePath("Retail.pl")));

    for (const QString &name : {QStringLiteral("../escape"), QStringLiteral("a/b"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        list->setListName(name);
        // A null path stands for a name that cannot be used as a file name, and saving then fails
        // instead of falling back to another name. The empty name is treated in the same way.
        EXPECT_TRUE(list->getListFile().isNull());
        EXPECT_FALSE(list->saveList());
    }
    // Seen from Orvella/Price Lists, "../escape" would end up at exactly this place.
    EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/escape.pl")));
}

TEST_F(PriceListTest, DeletingRemovesFileAndCacheEntry)
{
    const auto list = PriceList::createPriceList(sizesOf(*lab), lab, nullptr, QStringLiteral("Retail"));
    // The path and id are taken before the deletion, so the checks do not depend on what the list
    // object returns afterwards.
    const QString file = list->getListFile();
    const QString id = list->getListID();
    EXPECT_TRUE(list->deletePriceList());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(PriceList::getPriceList(lab, id), nullptr);
    // The deleted list was the lab's only one, so the lab must now count as having none.
    EXPECT_FALSE(PriceList::hasPriceLists(lab));
}

} // namespace
} // namespace orvella
