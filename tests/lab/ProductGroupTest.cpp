/*
 * Checks how a product group is read from its XML element: its description, the names it is
 * exclusive to, and the program-wide flag that reading such names turns on. The case that turns
 * the flag on is split in two. A parent test starts this same executable with an environment
 * variable set and a filter for the child test, and the child does the real checks. The parent
 * then judges the child by its exit code and its output.
 */
#include "lab/ProductGroup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace orvella {
namespace {

// The program-wide flag only ever turns on, so each case compares it with its value before.
TEST(ProductGroupTest, GroupWithoutExclusivesIsExclusiveToNothingAndLeavesTheFlag)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<product-group><description>Prints</description></product-group>"));
    const bool before = ProductGroup::areThereOneOrMoreProductExclusivities();
    const ProductGroup group(document.document_element());
    EXPECT_EQ(group.getDescription(), QStringLiteral("Prints"));
    EXPECT_TRUE(group.getExclusiveToList().isEmpty());
    // A group is not exclusive to its own description; only names from exclusiveto elements count.
    EXPECT_FALSE(group.isExclusiveTo(QStringLiteral("Prints")));
    EXPECT_EQ(ProductGroup::areThereOneOrMoreProductExclusivities(), before);
}

const char *const ProductGroupChildVariable = "ORVELLA_TEST_PRODUCT_GROUP_CHILD";

// Runs only as the child process of the test below, since the flag it turns on stays on for the
// rest of the process and changes how every later catalogue reads its groups.
TEST(ProductGroupExclusiveChild, GroupWithExclusivesTurnsTheFlagOn)
{
    if (qEnvironmentVariableIsEmpty(ProductGroupChildVariable))
        GTEST_SKIP() << "the child of GroupWithExclusivesTurnsTheFlagOnInAProcessOfItsOwn";
    // This holds only in a fresh process, before any group with exclusives has been read.
    EXPECT_FALSE(ProductGroup::areThereOneOrMoreProductExclusivities());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<product-group><description>Canvas</description>"
                                     "<exclusiveto>Prints</exclusiveto><exclusiveto>Albums</exclusiveto>"
                                     "</product-group>"));
    const ProductGroup group(document.document_element());
    EXPECT_EQ(group.getExclusiveToList(), (QStringList{"Prints", "Albums"}));
    EXPECT_TRUE(group.isExclusiveTo(QStringLiteral("Albums")));
    EXPECT_FALSE(group.isExclusiveTo(QStringLiteral("Canvas")));
    EXPECT_TRUE(ProductGroup::areThereOneOrMoreProductExclusivities());
}

TEST(ProductGroupTest, GroupWithExclusivesTurnsTheFlagOnInAProcessOfItsOwn)
{
    // The child gets a copy of the whole environment plus the one variable, so it still finds
    // whatever the parent needed to start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ProductGroupChildVariable, "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    // With both channels merged, the failure messages below show everything the child printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProductGroupExclusiveChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough: a run whose only test was skipped, or whose filter matched
    // nothing, also ends with 0. Only a child test that really ran and passed prints this line.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(ProductGroupTest, AllProductsGroup)
{
    const ProductGroup all = ProductGroup::getAllProductsGroup();
    EXPECT_EQ(all.getDescription(), QStringLiteral("Show All Products"));
    EXPECT_TRUE(all.getExclusiveToList().isEmpty());
}

} // namespace
} // namespace orvella
