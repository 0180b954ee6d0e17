/*
 * Checks the small value types that describe a product: how they are built, printed and put in
 * order. Two product types are equal when their identifiers match, whatever their names, and
 * building one without an identifier throws. compareTo is expected to give exactly -1, 0 or 1.
 */
#include "proofing/ProductType.h"

#include "proofing/DigitalException.h"
#include "proofing/ProductSize.h"
#include "proofing/ProductSpan.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(ProductTypeTest, IsTheIdentifiersKindAndCompareByIdentifierAlone)
{
    const ProductType portfolio(1, QStringLiteral("Portfolio"));
    const ProductType individual(2, QString());
    EXPECT_TRUE(portfolio.isPortfolioProduct());
    EXPECT_FALSE(portfolio.isIndividualProduct());
    EXPECT_TRUE(individual.isIndividualProduct());
    EXPECT_TRUE(individual.getName().isEmpty());
    // A null name goes in and an empty, non-null one comes out.
    EXPECT_FALSE(individual.getName().isNull());
    EXPECT_EQ(portfolio, ProductType(1, QStringLiteral("Other name")));
    EXPECT_EQ(portfolio.compareTo(individual), -1);
    EXPECT_EQ(individual.compareTo(portfolio), 1);
    EXPECT_EQ(portfolio.compareTo(ProductType(1, QString())), 0);
}

TEST(ProductTypeTest, AMissingIdentifierFails)
{
    try {
        ProductType(std::nullopt, QStringLiteral("Portfolio"));
        FAIL() << "no failure";
    } catch (const DigitalException &failure) {
        EXPECT_EQ(failure.getMessage(), QStringLiteral("Product Type Identifier cannot be null"));
    }
}

TEST(ProductTypeTest, SpansAndSizesOrderByTheirValues)
{
    const ProductSpan three(3);
    EXPECT_EQ(three.toString(), QStringLiteral("3"));
    // A span sorts after null, so a null pointer is a valid argument here.
    EXPECT_EQ(three.compareTo(nullptr), 1);
    const ProductSpan four(4);
    EXPECT_EQ(three.compareTo(&four), -1);
    EXPECT_LT(three, four);

    const ProductSize small(QStringLiteral("8x10"), 8.0, 10.0);
    EXPECT_EQ(small, ProductSize(QStringLiteral("8x10"), 8.0, 10.0));
    EXPECT_EQ(small.compareTo(ProductSize(QStringLiteral("8x10"), 8.0, 12.0)), -1);
    // The width 8 is below 10, yet 1 is expected. That agrees with the names compared as text,
    // where "8x10" follows "10x10" because '8' sorts after '1'.
    EXPECT_EQ(small.compareTo(ProductSize(QStringLiteral("10x10"), 10.0, 10.0)), 1);
}

} // namespace
} // namespace orvella
