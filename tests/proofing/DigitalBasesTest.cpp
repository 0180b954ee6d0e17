/*
 * Exercises the common ground of designs, layouts and order records without a real product behind
 * them. Two bare subclasses make the abstract bases constructible, so what the tests see is the
 * behaviour of DigitalDesign and DigitalLayout themselves. The tests cover default names and
 * identifiers, refusal of null folders by exception, the order summary of a layout, and the
 * time-based identifiers of SystemOrder.
 */
#include "proofing/DigitalDesign.h"
#include "proofing/DigitalException.h"
#include "proofing/DigitalLayout.h"
#include "proofing/SystemOrder.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The overrides do nothing and report success, just enough to make the base class concrete. The
// constructors are inherited, so names are handled by the base.
class BareDesign : public DigitalDesign
{
public:
    using DigitalDesign::DigitalDesign;
    bool dropDesign() override { return true; }
    bool openDesign(const QString &, const AttributeList &, MetadataReader *) override { return true; }
    bool saveDesign(const QString &) override { return true; }
    void saveMetadata(MetadataWriter &) const override {}
};

class BareLayout : public DigitalLayout
{
public:
    using DigitalLayout::DigitalLayout;
    bool dropLayout() override { return true; }
    bool saveLayout(const QString &) override { return true; }
};

// The message of the failure the call raises; null when it raises none.
template<typename Call> QString digitalBasesFailure(Call call)
{
    // Another kind of exception is not caught here and fails the test. A failure with a null
    // message would look the same as no failure.
    try {
        call();
    } catch (const DigitalException &failure) {
        return failure.getMessage();
    }
    return QString();
}

TEST(DigitalBasesTest, ADesignWithoutANameHasTheEmptyNameAndItsCreationTimeAsIdentifier)
{
    // The clock is read before and after construction, so the identifier can be checked to lie
    // between the two without knowing its exact value.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const BareDesign design;
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_TRUE(design.getDesignName().isEmpty());
    // A null QString also counts as empty, so the check above alone would not tell the two apart.
    EXPECT_FALSE(design.getDesignName().isNull());
    bool number = false;
    const qint64 iden = design.getDesignIden().toLongLong(&number);
    EXPECT_TRUE(number);
    EXPECT_GE(iden, before);
    EXPECT_LE(iden, after);
    // The second design may be created in a later millisecond, and the two still have to compare
    // equal.
    EXPECT_EQ(design, BareDesign(QStringLiteral("")));
    EXPECT_EQ(BareDesign(QStringLiteral("Wedding")).toString(), QStringLiteral("Wedding"));
}

TEST(DigitalBasesTest, AMissingFolderIsRefusedAndTheOldOneKept)
{
    BareDesign design(QStringLiteral("Wedding"));
    BareLayout layout(QStringLiteral("Smith"));
    // Each folder starts with a value, so the cases below can see that a refused call leaves it in
    // place.
    design.setDesignPath(QStringLiteral("/d"));
    design.setLayoutPath(QStringLiteral("/l"));
    design.setCanvasPath(QStringLiteral("/c"));
    layout.setCanvasPath(QStringLiteral("/lc"));
    const struct
    {
        // The lambdas capture the design and the layout by reference; call provokes the failure,
        // and kept reads the folder back afterwards.
        std::function<void()> call;
        const char *message;
        std::function<QString()> kept;
        const char *folder;
    } cases[] = {
        {[&] { design.setDesignPath(QString()); },
         "design-path is null",
         [&] { return design.getDesignPath(); },
         "/d"},
        {[&] { design.setLayoutPath(QString()); },
         "layout-path is null",
         [&] { return design.getLayoutPath(); },
         "/l"},
        {[&] { design.setCanvasPath(QString()); },
         "canvas-path is null",
         [&] { return design.getCanvasPath(); },
         "/c"},
        {[&] { layout.setCanvasPath(QString()); },
         "canvas-path is null",
         [&] { return layout.getCanvasPath(); },
         "/lc"},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.message);
        EXPECT_EQ(digitalBasesFailure(example.call), QLatin1String(example.message));
        EXPECT_EQ(example.kept(), QLatin1String(example.folder));
    }
}

TEST(DigitalBasesTest, ANewLayoutSendsItsOrderInPartsOf700MiB)
{
    const BareLayout layout;
    EXPECT_EQ(layout.getOrderMethod(), DigitalLayout::ORDER_METHOD_SEND);
    EXPECT_EQ(layout.getOrderMethod(), 0);
    // 700 x 1024 x 1024 = 734003200 bytes.
    EXPECT_EQ(layout.getMaxOrderPartSize(), 734003200);
    EXPECT_EQ(layout.getOrderCount(), 0);
    EXPECT_TRUE(layout.getDesignName().isNull());
}

// Adding the same object twice counts once, but a second object with equal values is a record of
// its own. The final comparisons are between shared pointers, so they check the objects and their
// order, not their contents.
TEST(DigitalBasesTest, TheOrderSummaryHoldsEachRecordOnceByIdentity)
{
    BareLayout layout(QStringLiteral("Smith"));
    const auto first
        = std::make_shared<SystemOrder>(QStringLiteral("portfolio"), 1700000000000, 1, QStringLiteral("a"));
    layout.addOrderSummaryItem(first);
    layout.addOrderSummaryItem(first);
    EXPECT_EQ(layout.getOrderCount(), 1);
    const auto twin
        = std::make_shared<SystemOrder>(QStringLiteral("portfolio"), 1700000000000, 1, QStringLiteral("a"));
    layout.addOrderSummaryItem(twin);
    EXPECT_EQ(layout.getOrderCount(), 2);
    ASSERT_EQ(layout.getOrderSummary().size(), 2u);
    EXPECT_EQ(layout.getOrderSummary()[0], first);
    EXPECT_EQ(layout.getOrderSummary()[1], twin);
}

TEST(DigitalBasesTest, AnOrdersTimeIsItsIdentifier)
{
    // With the time passed in, identifier and time are the same number of milliseconds. The file
    // count of 1 is a default and has nothing to do with the order number 4.
    const SystemOrder stored(QStringLiteral("portfolio"), 1700000000123, 4, QStringLiteral("Smith"));
    EXPECT_EQ(stored.getOrderIden(), 1700000000123);
    EXPECT_EQ(stored.getOrderTime(), 1700000000123);
    EXPECT_EQ(stored.getOrderIdenXVal(), QStringLiteral("1700000000123"));
    EXPECT_EQ(stored.getOrderTimeXVal(), QStringLiteral("1700000000123"));
    EXPECT_EQ(stored.getOrderFileCount(), 1);
    EXPECT_EQ(stored.getOrderNumber(), 4);
    EXPECT_TRUE(stored.getOrderResult().isNull());

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // Without a time argument the order takes the current time, so its identifier cannot lie
    // before the reading above.
    const SystemOrder fresh(QStringLiteral("portfolio"), 1, QStringLiteral("new"));
    EXPECT_GE(fresh.getOrderIden(), before);

    EXPECT_EQ(SystemOrder::parseOrderIden(QStringLiteral("1700000000123")), 1700000000123);
    // The whole text has to be a number: 17x is refused rather than read as 17.
    EXPECT_FALSE(SystemOrder::parseOrderIden(QStringLiteral("17x")));
    EXPECT_FALSE(SystemOrder::parseOrderIden(QString()));
}

} // namespace
} // namespace orvella
