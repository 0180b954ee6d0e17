/*
 * Takes packages, which are themselves image sizes made up of other sizes, through filling,
 * saving, loading and joining a lab's size list. Saved files lie below the fixture's home folder
 * and are read back as XML, both to check their elements and to pass them to loadPackage together
 * with a lab. That lab supplies the size objects of the contents; a size it lacks raises a
 * question, which a scripted user answers. The answer must be set up before the load starts.
 */
#include "lab/Package.h"

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "base/XmlUtils.h"

#include "support/CatalogueText.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace orvella {
namespace {

using test::childNames;

// The id serves as the description too, because %3 occurs twice. Each arg call fills the lowest
// marker still left, so the order of the calls must follow the numbers, and an id must not contain
// a percent sign with a digit.
QString packagePrint(const QString &id, double width, double height, int xMin, int yMin)
{
    return QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price><description>%3"
                          "</description><id>%3</id><min-resolution><x-pixel-min>%4</x-pixel-min>"
                          "<y-pixel-min>%5</y-pixel-min></min-resolution></print>")
        .arg(width)
        .arg(height)
        .arg(id)
        .arg(xMin)
        .arg(yMin);
}

// The lab id 1 is the one the packages in these tests are created with. The prints are inserted as
// raw XML.
std::shared_ptr<OrvelLab> labWithPrints(const QString &prints)
{
    return test::labFromCatalogueText("<catalogue><lab-id>1</lab-id><lab-name>Test Lab</lab-name><prints>" + prints
                                      + "</prints></catalogue>");
}

// The 8x10 has the larger pixel minimum in both directions, so a test can tell which size gave the
// package its dimensions.
std::shared_ptr<OrvelLab> standardLab()
{
    return labWithPrints(packagePrint("4x6", 4, 6, 1200, 1800) + packagePrint("8x10", 8, 10, 2400, 3000));
}

// A failed read is recorded and an empty document returned, so a caller gets null nodes and not a
// null pointer. The caller must keep the document alive while it uses nodes from it, since pugixml
// nodes only point into their document.
std::unique_ptr<pugi::xml_document> readFile(const QString &path)
{
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(path);
    EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
    return document.ok() ? std::move(document).value() : std::make_unique<pugi::xml_document>();
}

// Looks at direct children only and keeps file order, so the result also shows the order in which
// the contents were written.
QStringList imageSizeIds(const pugi::xml_node &root)
{
    QStringList ids;
    for (const pugi::xml_node &size : root.children("image-size"))
        ids << XmlUtils::getNodeValue(size, QStringLiteral("id"));
    return ids;
}

// A package of two 4x6 prints in its file form.
std::unique_ptr<pugi::xml_document> comboPackage(const OrvelLab &lab)
{
    Package package(QStringLiteral("Combo"), QStringLiteral("1"));
    package.addImageSize(lab.getImageSize(QStringLiteral("4x6")), 2);
    // The document is taken straight from memory; savePackage is not called, so users of this
    // helper need no package file.
    return package.toXml();
}

class PackageTest : public test::TempHomeTest
{
};

TEST_F(PackageTest, NewPackageFileHasTheIdFormAndElementsInOrder)
{
    // The ampersand has to be escaped in the file and come back unchanged when read.
    Package package(QStringLiteral("Mini & Co"), QStringLiteral("1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{13}$")).match(package.getID()).hasMatch())
        << package.getID().toStdString();
    EXPECT_EQ(package.getSize(), 0);
    EXPECT_FALSE(package.isStandardPrintSize());
    package.savePackage();

    const QString path = package.getPackageFile();
    EXPECT_EQ(path, pathInHome("Orvella/Packages/" + package.getID() + ".pkg"));
    ASSERT_TRUE(QFile::exists(path));
    // A parser outside the program judges the file, so a mistake shared by the program's own
    // writing and reading would still show.
    const test::OutsideToolRun lint = test::runOutsideTool(QStringLiteral("xmllint"), {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const auto document = readFile(path);
    const pugi::xml_node root = document->document_element();
    EXPECT_STREQ(root.name(), "package");
    // The whole list is compared, so both order and completeness count. An empty package writes no
    // image-size element.
    EXPECT_EQ(childNames(root),
              QStringList({"lab-id",
                           "description",
                           "price",
                           "id",
                           "width",
                           "height",
                           "x-pixel-min",
                           "y-pixel-min",
                           "pack-visible",
                           "is-standard-print-size"}));
    // Values are compared as text, which fixes the number format too: price, width and height are
    // written as "0.0" but pixel minimums as "0".
    const std::vector<std::pair<QString, QString>> expected = {{"lab-id", "1"},
                                                               {"description", "Mini & Co"},
                                                               {"price", "0.0"},
                                                               {"id", package.getID()},
                                                               {"width", "0.0"},
                                                               {"height", "0.0"},
                                                               {"x-pixel-min", "0"},
                                                               {"y-pixel-min", "0"},
                                                               {"pack-visible", "true"},
                                                               {"is-standard-print-size", "false"}};
    for (const auto &[tag, value] : expected) {
        SCOPED_TRACE(tag.toStdString());
        EXPECT_EQ(XmlUtils::getNodeValue(root, tag), value);
    }
    // The result tells whether a file was removed: true the first time, false once the file is
    // gone.
    EXPECT_TRUE(package.deletePackage());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(package.deletePackage());
}

TEST_F(PackageTest, ContentsDecideSizeAndDimensions)
{
    const auto lab = standardLab();
    ASSERT_TRUE(lab);
    const auto small = lab->getImageSize(QStringLiteral("4x6"));
    const auto large = lab->getImageSize(QStringLiteral("8x10"));
    Package package(QStringLiteral("Combo"), QStringLiteral("1"));

    package.addImageSize(small, 2);
    package.addImageSize(large, 1);
    // The size of a package is the sum of its quantities, 2 + 1, and not the number of different
    // sizes.
    EXPECT_EQ(package.getSize(), 3);
    // Width and height come from the pixel minimum of the largest size, so the 8x10 gives 2400 by
    // 3000 and not 8 by 10.
    EXPECT_EQ(package.getWidth(), 2400.0);
    EXPECT_EQ(package.getHeight(), 3000.0);
    EXPECT_EQ(package.getMinResolution(), QSize(2400, 3000));

    package.addImageSize(small, 5);
    // Adding a size again replaces its quantity: 5 + 1 is 6, where adding up would give 8. No
    // second entry appears.
    EXPECT_EQ(package.getSize(), 6);
    EXPECT_EQ(package.getContents().size(), 2u);

    package.addImageSize(large, 0);
    // A quantity of zero removes the size, and the dimensions fall back to those of the 4x6 that
    // remains.
    EXPECT_EQ(package.getSize(), 5);
    EXPECT_EQ(package.getWidth(), 1200.0);
    EXPECT_EQ(package.getHeight(), 1800.0);
    EXPECT_EQ(package.getMinResolution(), QSize(1200, 1800));

    package.addImageSize(small, -1);
    // A negative quantity removes the size as zero does. With nothing left, the dimensions return
    // to zero.
    EXPECT_EQ(package.getSize(), 0);
    EXPECT_EQ(package.getWidth(), 0.0);
    EXPECT_EQ(package.getMinResolution(), QSize(0, 0));
}

TEST_F(PackageTest, SavedPackageReadsBackWithContentsInAddedOrder)
{
    // The lab lists 8x10 first while the package adds 4x6 first, so contents in the lab's order
    // would be noticed. The square size has no min-resolution element.
    const auto lab
        = labWithPrints(packagePrint("8x10", 8, 10, 2400, 3000) + packagePrint("4x6", 4, 6, 1200, 1800)
                        + "<print><width>5</width><height>5</height><price>2.0</price><id>sq</id></print>");
    ASSERT_TRUE(lab);
    Package package(QStringLiteral("Family"), QStringLiteral("1"));
    package.setPrice(25);
    package.addImageSize(lab->getImageSize(QStringLiteral("4x6")), 2);
    package.addImageSize(lab->getImageSize(QStringLiteral("8x10")), 1);
    package.savePackage();

    const auto document = readFile(package.getPackageFile());
    const pugi::xml_node root = document->document_element();
    EXPECT_EQ(imageSizeIds(root), QStringList({"4x6", "8x10"}));
    EXPECT_EQ(XmlUtils::getNodeValue(root.child("image-size"), QStringLiteral("quantity")), "2");

    const IoResult<std::shared_ptr<Package>> read = Package::loadPackage(root, *lab);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    const Package &loaded = *read.value();
    EXPECT_TRUE(loaded.equals(package));
    EXPECT_EQ(loaded.getID(), package.getID());
    EXPECT_EQ(loaded.getPrice(), 25.0);
    EXPECT_EQ(loaded.getSize(), 3);
    ASSERT_EQ(loaded.getContents().size(), 2u);
    // The lab's own records, not copies read from the file.
    EXPECT_EQ(loaded.getContents()[0].first, lab->getImageSize(QStringLiteral("4x6")));
    EXPECT_EQ(loaded.getWidth(), 2400.0);

    // The square size has no minimum resolution and is nearest to square: it counts as 0 x 0.
    Package square(QStringLiteral("Square"), QStringLiteral("1"));
    square.addImageSize(lab->getImageSize(QStringLiteral("sq")), 1);
    EXPECT_EQ(square.getWidth(), 0.0);
    square.savePackage();
    const auto squareDocument = readFile(square.getPackageFile());
    const pugi::xml_node sizeElement = squareDocument->document_element().child("image-size");
    // A missing minimum is written as an explicit 0 and not left out, since the loader refuses an
    // empty pixel minimum.
    EXPECT_EQ(XmlUtils::getNodeValue(sizeElement, QStringLiteral("x-pixel-min")), "0");
    EXPECT_EQ(XmlUtils::getNodeValue(sizeElement, QStringLiteral("y-pixel-min")), "0");
    const IoResult<std::shared_ptr<Package>> squareRead
        = Package::loadPackage(squareDocument->document_element(), *lab);
    ASSERT_TRUE(squareRead.ok()) << squareRead.errorMessage().toStdString();
    // The zeros written above must be accepted on loading, so a size without a minimum survives
    // the round trip.
    EXPECT_EQ(squareRead.value()->getSize(), 1);
}

// Saves a package with a lab that has both sizes, then loads it with one that has just the 4x6,
// once for each possible answer.
TEST_F(PackageTest, SizeTheLabLacksIsDroppedAsThePhotographerAnswers)
{
    struct Case
    {
        const char *label;
        int option;
    };
    // The option is the index of the pressed button, so 0 is the permanent removal and 1 the
    // temporary one. Closing the question gives -1, which has the same effect as the permanent
    // removal.
    const std::vector<Case> cases = {
        {"remove temporarily", 1},
        {"remove permanently", 0},
        {"closed", -1},
    };
    const auto fullLab = standardLab();
    const auto smallLab = labWithPrints(packagePrint("4x6", 4, 6, 1200, 1800));
    ASSERT_TRUE(fullLab && smallLab);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto user = test::ScriptedUser::install();
        test::ScriptedUser::Reply reply;
        reply.option = c.option;
        // The question comes up inside loadPackage, so the reply has to be in place before that
        // call.
        user->answer(QStringLiteral("Size Unavailable"), reply);
        Package package(QStringLiteral("Combo"), QStringLiteral("1"));
        package.addImageSize(fullLab->getImageSize(QStringLiteral("4x6")), 2);
        package.addImageSize(fullLab->getImageSize(QStringLiteral("8x10")), 1);
        package.savePackage();
        const QString path = package.getPackageFile();

        // The temporary document lives until the end of the full expression, which covers the
        // load. Nodes taken from it must not be used afterwards.
        const IoResult<std::shared_ptr<Package>> read
            = Package::loadPackage(readFile(path)->document_element(), *smallLab);
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        const std::shared_ptr<Package> loaded = read.value();
        // Two 4x6 prints are left, and the width follows from them alone, whatever the answer was.
        EXPECT_EQ(loaded->getSize(), 2);
        EXPECT_EQ(loaded->getWidth(), 1200.0);

        ASSERT_EQ(user->shownCount(), 1u);
        const test::ScriptedUser::Shown shown = user->shown().front();
        EXPECT_EQ(shown.message.title, "Size Unavailable");
        EXPECT_EQ(shown.buttons, QStringList({"Remove permanently", "Remove temporarily"}));
        // The button preselected is the temporary removal, the choice that keeps the size in the
        // file.
        EXPECT_EQ(shown.message.initialButton, 1);
        EXPECT_EQ(shown.message.text,
                  " Package Combo is supposed to contain the size 8x10, but\n this size is no longer "
                  "available with the lab you are using.\n Would you like to remove this size from the "
                  "package permanently\n or temporarily omit it from the package?");
        // Loading leaves the file alone even after a permanent removal; the choice takes effect
        // there with the next save.
        EXPECT_EQ(imageSizeIds(readFile(path)->document_element()), QStringList({"4x6", "8x10"}));

        // A later save writes the temporary omission back, and drops a permanent one.
        loaded->savePackage();
        const QStringList afterSave = imageSizeIds(readFile(path)->document_element());
        // The omitted size returns to its old place after the 4x6, although it isn't among the
        // loaded contents.
        EXPECT_EQ(afterSave, c.option == 1 ? QStringList({"4x6", "8x10"}) : QStringList({"4x6"}));
        // Saving does not bring the omitted size back into the package in memory: it still counts
        // two prints and not three.
        EXPECT_EQ(loaded->getSize(), 2);

        if (c.option == 1) {
            const IoResult<std::shared_ptr<Package>> again
                = Package::loadPackage(readFile(path)->document_element(), *smallLab);
            ASSERT_TRUE(again.ok());
            // The answer is not remembered in the file. The size is still listed there, so a
            // second load asks again and the count goes from 1 to 2.
            EXPECT_EQ(user->shownCount(), 2u);
        }
    }
}

TEST_F(PackageTest, UnreadableValuesFailTheLoad)
{
    const auto lab = standardLab();
    ASSERT_TRUE(lab);
    // This document stays unchanged as the pattern for the rows, each of which spoils one value in
    // a copy.
    const std::unique_ptr<pugi::xml_document> good = comboPackage(*lab);

    struct Case
    {
        const char *label;
        // Element names separated by slashes, counted from the package element; the first match is
        // the one changed.
        const char *path;
        const char *text;
    };
    // Whole numbers are read strictly: blanks, a fraction such as "2.0" and an exponent such as
    // "1e3" are refused, even where the value would be whole. 2147483648 is one above the largest
    // 32-bit int. An empty description fails as well, so texts are required too.
    const std::vector<Case> cases = {
        {"quantity not a number", "image-size/quantity", "two"},
        {"package width not a number", "width", "wide"},
        {"size pixel minimum empty", "image-size/x-pixel-min", ""},
        {"description empty", "description", ""},
        {"quantity with blanks around", "image-size/quantity", " 2 "},
        {"quantity a fraction", "image-size/quantity", "2.0"},
        {"pixel minimum in exponent form", "image-size/x-pixel-min", "1e3"},
        {"pixel minimum beyond a whole number", "image-size/x-pixel-min", "2147483648"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        pugi::xml_document document;
        document.append_copy(good->document_element());
        pugi::xml_node element = document.document_element().first_element_by_path(c.path);
        // Guards against a mistyped path, which would leave the document valid and make the row
        // test something else.
        ASSERT_TRUE(element);
        // The old text goes first, since appending alone would join it to the new text. For an
        // empty value the element is left without children.
        element.remove_children();
        if (*c.text)
            element.append_child(pugi::node_pcdata).set_value(c.text);
        EXPECT_FALSE(Package::loadPackage(document.document_element(), *lab).ok());
    }
}

// Decimal values are read more loosely than whole numbers: " 2.5 " loads as a price, while " 2 "
// is refused as a quantity.
TEST_F(PackageTest, DecimalsMayCarryBlanksAround)
{
    const auto lab = standardLab();
    ASSERT_TRUE(lab);
    const std::unique_ptr<pugi::xml_document> document = comboPackage(*lab);
    pugi::xml_node price = document->document_element().child("image-size").child("price");
    // Setting the text of a null node does nothing in pugixml, so without this check the test
    // could pass on an unchanged document.
    ASSERT_TRUE(price);
    price.text().set(" 2.5 ");
    const IoResult<std::shared_ptr<Package>> read = Package::loadPackage(document->document_element(), *lab);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
}

// The id becomes the file name, so one that leads out of the package folder gives a null path.
// Saving then writes nothing and deleting reports false.
TEST_F(PackageTest, IdThatIsNoFileNameIsNeverWritten)
{
    Package package(QStringLiteral("Escape"), QStringLiteral("1"));
    package.setID(QStringLiteral("../outside"));
    EXPECT_TRUE(package.getPackageFile().isNull());
    package.savePackage();
    // This is where "../outside" would end up if it were simply appended to the Packages folder.
    EXPECT_FALSE(QFile::exists(pathInHome("Orvella/outside.pkg")));
    EXPECT_FALSE(package.deletePackage());

    package.setID(QString());
    EXPECT_TRUE(package.getID().isNull());
    // A null id is no error here: the getter returns it as null, while the path uses the word
    // "null" as file name.
    EXPECT_EQ(package.getPackageFile(), pathInHome("Orvella/Packages/null.pkg"));
}

TEST_F(PackageTest, LabSizeListReplacesEqualPackagesAndClearsThem)
{
    const auto lab = standardLab();
    ASSERT_TRUE(lab);
    auto first = std::make_shared<Package>(QStringLiteral("Combo"), QStringLiteral("1"));
    auto other = std::make_shared<Package>(QStringLiteral("Other"), QStringLiteral("1"));
    auto second = std::make_shared<Package>(QStringLiteral("Combo"), QStringLiteral("1"));
    second->setID(QStringLiteral("2"));
    // The ids differ while name and lab id are the same, so equality does not depend on the id.
    EXPECT_TRUE(first->equals(*second));
    // Only the name passed in differs from the first package, and that is enough to make the two
    // unequal.
    EXPECT_FALSE(first->equals(*other));
    // Held as plain sizes, as the lab's size list holds them, packages still answer for themselves.
    const std::shared_ptr<ImageSize> asSize = second;
    EXPECT_EQ(asSize->getID(), QStringLiteral("2"));
    EXPECT_FALSE(asSize->isStandardPrintSize());
    const ImageSize plain(4, 6);
    EXPECT_FALSE(first->equals(plain));

    // The third call meets an equal package and replaces it where it stands: two lab sizes and two
    // packages make four entries, not five, and "Other" keeps its index 3.
    lab->addPackageToSizeList(first);
    lab->addPackageToSizeList(other);
    lab->addPackageToSizeList(second);
    // A reference to the lab's own list, so the checks after clearPackages see the changed list
    // without fetching it again.
    const auto &sizes = lab->getAvailableSizes();
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[2], second);
    EXPECT_EQ(sizes[3], other);

    // Removes the packages but leaves the lab's own print sizes, in their old order.
    lab->clearPackages();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0]->getID(), "4x6");
    EXPECT_EQ(sizes[1]->getID(), "8x10");
}

} // namespace
} // namespace orvella
