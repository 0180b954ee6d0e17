/*
 * Checks how an order summary is laid out: fonts, spacing and thumbnail box per print size, the
 * totals on the cover, the order lines on the item pages, and images whose lines run over a page
 * end. A test first fills the order of a temporary project through the kit, then has pages() lay
 * it out. The results are mostly read as data, by picking texts through their font, position or
 * wording; the last test paints the pages instead. Page 0 is the cover and the items start on page
 * 1.
 */
#include "order/OrderSummaryPages.h"

#include "support/OrderTestProject.h"
#include "support/ServiceText.h"
#include "support/TempHomeTest.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvella {
namespace {

using test::OrderTestProject;
using test::ServiceText;
using Pages = OrderSummaryPages;

// A fixed day keeps the cover text predictable: it is expected to read December 17, 2026.
const QDate kSummaryDay(2026, 12, 17);

// One order line as a page shows it: its three columns and where they stand.
struct ShownLine
{
    QString size;
    QString qty;
    QString mask;
    double x = 0;
    double y = 0;
};

// The order lines on a page: body texts in the text column followed by the two further columns.
std::vector<ShownLine> orderLinesOn(const Pages::Page &page, int textColumn)
{
    std::vector<ShownLine> lines;
    const auto &texts = page.texts;
    // The bound is written as i + 2 because size() is unsigned: size() - 2 would wrap round on a
    // page with fewer than two texts.
    for (size_t i = 0; i + 2 < texts.size(); ++i) {
        // A line is recognised by its layout: three consecutive texts at one height, standing at
        // the text column and at 166 and 250 to its right. A text without both columns after it,
        // such as a service name, is passed over.
        if (texts[i].font == Pages::Font::Body && texts[i].x == textColumn && texts[i + 1].x == textColumn + 166
            && texts[i + 2].x == textColumn + 250 && texts[i + 1].y == texts[i].y && texts[i + 2].y == texts[i].y) {
            lines.push_back({texts[i].text, texts[i + 1].text, texts[i + 2].text, texts[i].x, texts[i].y});
            // Steps over the two column texts just used; the loop's own increment then passes the
            // first one.
            i += 2;
        }
    }
    return lines;
}

QStringList textsOf(const Pages::Page &page)
{
    QStringList texts;
    for (const Pages::Text &text : page.texts)
        texts << text.text;
    return texts;
}

// Gives the height of the first exact match in page order. When there is none, the test is marked
// as failed but runs on with -1.
double heightOf(const Pages::Page &page, const QString &text)
{
    for (const Pages::Text &shown : page.texts) {
        if (shown.text == text)
            return shown.y;
    }
    ADD_FAILURE() << "no " << text.toStdString();
    return -1;
}

class OrderSummaryPagesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        remake();
    }

    // A new project of the lab with its order.
    void remake()
    {
        kit.reset();
        test::TestLabOptions options;
        options.imageServices = ServiceText::join({ServiceText("50", "Retouch", "image-service"),
                                                   ServiceText("51", "Proof Check", "image-service")});
        // Service 45 is initially selected, which lets a test show that the summary leaves such a
        // service out.
        options.orderServices = ServiceText::join(
            {ServiceText("30", "Lustre").paperType(), ServiceText("45", "Glossy").initiallySelected()});
        // The counter gives each project its own folder, summary1, then summary2, so a remade kit
        // does not meet the files of the one before.
        kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/summary%1").arg(++m_projects)), options);
    }

    // The image with a line for each of the lab's four sizes on each of its masks.
    std::shared_ptr<ImageData> imageWithLines(const QString &name, int masks)
    {
        std::shared_ptr<ImageData> image = kit->addImage(name);
        // Counting starts at 1 because a new image already brings one mask: for 12 masks, 11 are
        // added here.
        for (int m = 1; m < masks; ++m)
            kit->addCrop(*image, CropSet::PARENT_EDIT_ORDER);
        for (const std::shared_ptr<CropSet> &crop : image->getCropSets()) {
            // Quantity 1 on all these lines is what the paging test uses to tell them from z.jpg's
            // line of 7.
            for (const char *size : {"W", "4x6", "5x7", "8x10"})
                kit->order().updateQty(image, crop, kit->size(QString::fromLatin1(size)), 1, false);
        }
        return image;
    }

    Pages pages(int printSize = Pages::LARGE) const
    {
        return Pages(kit->order(), *kit->project, printSize, kSummaryDay);
    }

    std::unique_ptr<OrderTestProject> kit;

private:
    int m_projects = 0;
};

TEST_F(OrderSummaryPagesTest, EachPrintSizeHasItsFontsLineStepAndThumbnailBox)
{
    const struct
    {
        int printSize;
        int body;
        int header;
        int lineStep;
        // A double, unlike its neighbours, because the Medium box is 112.5.
        double box;
    } cases[] = {
        {Pages::SMALL, 16, 20, 20, 75},
        {Pages::MEDIUM, 20, 25, 25, 112.5},
        {Pages::LARGE, 25, 29, 31, 150},
        {0, 25, 29, 31, 150}, // a closed question prints like Large
    };
    // Without an order line, page 1 would have no thumbnail and no first line to measure.
    kit->orderPrint(kit->addImage(QStringLiteral("a.jpg")), QStringLiteral("4x6"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printSize);
        const Pages summary = pages(c.printSize);
        const Pages::Geometry &g = summary.geometry();
        EXPECT_EQ(g.bodySize, c.body);
        EXPECT_EQ(g.headerSize, c.header);
        EXPECT_EQ(g.lineStep, c.lineStep);
        EXPECT_EQ(g.thumbnailBox, c.box);
        // The page uses them: the box, and the step from the column header to the first line.
        const Pages::Page &page = summary.page(1);
        // An assertion rather than an expectation, since the first thumbnail is indexed next.
        ASSERT_EQ(page.thumbnails.size(), 1u);
        EXPECT_EQ(page.thumbnails[0].box.size(), QSizeF(c.box, c.box));
        EXPECT_EQ(heightOf(page, QStringLiteral("4x6")) - heightOf(page, QStringLiteral("Size")), c.lineStep);
    }
}

TEST_F(OrderSummaryPagesTest, AnOrderWithoutImagesHasTheCoverAndOneEmptyItemPage)
{
    // The item page exists even with nothing to show, and the cover keeps its Totals heading with
    // no entries under it.
    const Pages summary = pages();
    ASSERT_EQ(summary.pageCount(), 2);
    EXPECT_EQ(textsOf(summary.page(0)),
              (QStringList{QStringLiteral("Order Summary"), QStringLiteral("Order Name: Order1  Project Name: ") + kit->project->getProjectName(),
                           QStringLiteral("December 17, 2026"), QStringLiteral("Totals")}));
    EXPECT_TRUE(summary.page(1).texts.empty());
    EXPECT_TRUE(summary.page(1).thumbnails.empty());
}

TEST_F(OrderSummaryPagesTest, TotalsListOnlyTheOrderedSizesInCatalogueOrder)
{
    const std::shared_ptr<ImageData> a = kit->addImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> b = kit->addImage(QStringLiteral("b.jpg"));
    kit->orderPrint(a, QStringLiteral("8x10"));
    kit->orderPrint(a, QStringLiteral("4x6"), 2);
    kit->orderPrint(b, QStringLiteral("4x6"), 3);
    const Pages summary = pages();
    const QStringList cover = textsOf(summary.page(0));
    // Only what follows the heading is compared. The 4x6 prints of both images add up, 2 + 3 = 5,
    // and come before 8x10 although 8x10 was ordered first.
    EXPECT_EQ(cover.mid(cover.indexOf(QStringLiteral("Totals")) + 1),
              (QStringList{QStringLiteral("4x6  -  5"), QStringLiteral("8x10  -  1")}));
}

TEST_F(OrderSummaryPagesTest, AnImageListsItsLinesInCatalogueOrderWithTheirServicesButNoInitiallySelectedOne)
{
    const std::shared_ptr<ImageData> image = kit->addImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<CropSet> second = kit->addCrop(*image, CropSet::PARENT_PROOF);
    kit->orderPrint(image, QStringLiteral("8x10"));
    // Two service ids joined by a double hyphen; the line below is expected to name just Lustre,
    // the one that is not initially selected.
    kit->orderPrint(image, QStringLiteral("4x6"), 2, QStringLiteral("30--45"));
    kit->order().updateQty(image, second, kit->size(QStringLiteral("W")), 4, false);
    kit->order().addLabImageServices(orderImageKey(*image), QStringLiteral("50--51"));

    const Pages summary = pages(Pages::SMALL);
    ASSERT_EQ(summary.pageCount(), 2);
    const Pages::Page &page = summary.page(1);
    std::vector<ShownLine> lines = orderLinesOn(page, summary.geometry().textColumn);
    ASSERT_EQ(lines.size(), 3u);
    // The (4) belongs to the size's label and the next column is the quantity; a wallet line of
    // quantity 1 is labelled the same. The second mask reads Batch Mask because it was added with
    // PARENT_PROOF.
    const QStringList expected[] = {{"Wallets (4)", "4", "Batch Mask 2"},
                                    {"4x6", "2", "Crop Mask 1, Lustre"},
                                    {"8x10", "1", "Crop Mask 1"}};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ((QStringList{lines[i].size, lines[i].qty, lines[i].mask}), expected[i]) << i;
    const QStringList texts = textsOf(page);
    EXPECT_EQ(texts.first(), QStringLiteral("1) a.jpg"));
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Ordered Services:"))),
              (QStringList{QStringLiteral("Ordered Services:"), QStringLiteral("Retouch"), QStringLiteral("Proof Check")}));
    // The services start one line step and 5 more below the last order line, which is 20 + 5 = 25
    // at the Small size.
    EXPECT_EQ(heightOf(page, QStringLiteral("Ordered Services:")), lines.back().y + summary.geometry().lineStep + 5);
    EXPECT_EQ(page.separators.size(), 1u);
}

TEST_F(OrderSummaryPagesTest, ImagesAreNumberedInTheirNaturalOrder)
{
    // Added out of order on purpose, so numbering by order of adding would give c.jpg the 1.
    for (const char *name : {"c.jpg", "a.jpg", "b.jpg"})
        kit->orderPrint(kit->addImage(QString::fromLatin1(name)), QStringLiteral("5x7"));
    QStringList titles;
    const Pages summary = pages();
    for (const Pages::Text &text : summary.page(1).texts) {
        if (text.font == Pages::Font::Header)
            titles << text.text;
    }
    EXPECT_EQ(titles.join(QLatin1Char('|')), QStringLiteral("1) a.jpg|2) b.jpg|3) c.jpg"));
}

TEST_F(OrderSummaryPagesTest, LinesThatDoNotFitContinueAtopTheNextPagesInTheSameColumnsThenTheSeparator)
{
    const struct
    {
        int printSize;
        int masks; // four lines each
    } cases[] = {{Pages::SMALL, 20}, {Pages::MEDIUM, 15}, {Pages::LARGE, 12}, {Pages::LARGE, 25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("size %1, %2 masks").arg(c.printSize).arg(c.masks).toStdString());
        remake();
        imageWithLines(QStringLiteral("a.jpg"), c.masks);
        // The quantity 7 marks the line of the second image, which shows where a.jpg's block ends.
        kit->orderPrint(kit->addImage(QStringLiteral("z.jpg")), QStringLiteral("5x7"), 7);
        const Pages summary = pages(c.printSize);
        const int column = summary.geometry().textColumn;

        // Every line of a.jpg once, in order, over the pages; on each page after the first they
        // start one body size from the top.
        std::vector<ShownLine> all;
        int lastPageOfA = 1;
        for (int p = 1; p < summary.pageCount(); ++p) {
            std::vector<ShownLine> lines = orderLinesOn(summary.page(p), column);
            // A first line of quantity 1 on a later page means a.jpg continues there, so that page
            // is its last one so far.
            if (p > 1 && !lines.empty() && lines.front().qty == QLatin1String("1")) {
                EXPECT_EQ(lines.front().y, summary.geometry().bodySize) << "page " << p;
                lastPageOfA = p;
            }
            for (const ShownLine &line : lines) {
                EXPECT_LE(line.y, Pages::BOTTOM_LIMIT);
                if (line.qty == QLatin1String("1"))
                    all.push_back(line);
            }
        }
        ASSERT_EQ(int(all.size()), 4 * c.masks);
        EXPECT_GT(lastPageOfA, 1) << "a.jpg runs onto a further page";
        const char *sizes[] = {"Wallets (4)", "4x6", "5x7", "8x10"};
        for (int i = 0; i < 4 * c.masks; ++i) {
            // By the lab's sizes, then by mask.
            EXPECT_EQ(all[size_t(i)].size, QString::fromLatin1(sizes[i / c.masks])) << i;
            EXPECT_EQ(all[size_t(i)].mask, QStringLiteral("Crop Mask %1").arg(i % c.masks + 1)) << i;
            EXPECT_EQ(all[size_t(i)].x, column) << i;
        }

        // Where a.jpg ends: its last line, then the separator, then z.jpg's block.
        const Pages::Page &end = summary.page(lastPageOfA);
        const std::vector<ShownLine> endLines = orderLinesOn(end, column);
        // The last line on this page is z.jpg's, so a.jpg's last line is the one before it.
        const double lastOfA = endLines[endLines.size() - 2].y;
        ASSERT_FALSE(end.separators.empty());
        EXPECT_EQ(end.separators.front(), lastOfA + Pages::BLOCK_SPACING);
        EXPECT_LT(end.separators.front(), heightOf(end, QStringLiteral("2) z.jpg")));
        for (int p = 1; p < lastPageOfA; ++p)
            EXPECT_TRUE(summary.page(p).separators.empty()) << "page " << p;
        // Page indexes start at 0, so this says that z.jpg did not need a page beyond the one
        // where a.jpg ends.
        EXPECT_EQ(summary.pageCount(), lastPageOfA + 1);
    }
}

TEST_F(OrderSummaryPagesTest, APageDrawsTheSameWhateverWasDrawnBefore)
{
    imageWithLines(QStringLiteral("a.jpg"), 25);
    const Pages summary = pages(Pages::LARGE);
    ASSERT_GE(summary.pageCount(), 3);
    auto draw = [&summary](int index) {
        QImage image(612, 792, QImage::Format_RGB32);
        // A new QImage has undefined pixels; without the fill, two drawings of one page could
        // differ.
        image.fill(Qt::white);
        QPainter painter(&image);
        summary.drawPage(painter, index);
        return image;
    };
    const QImage third = draw(2);
    // Draws another page in between, so state carried over from one drawing to the next would show
    // up in the comparison below.
    draw(1);
    EXPECT_EQ(draw(2), third);
    // Shows that the two pages really look different, without which the equality above would prove
    // little.
    EXPECT_NE(draw(1), third);
}

} // namespace
} // namespace orvella
