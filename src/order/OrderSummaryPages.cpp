/*
 * Turns an order into finished pages of positioned text, thumbnails and separator lines. The
 * constructor copies what it needs from the order and its images into blocks, lays out the cover,
 * lets paginate decide on which page each block starts, and has layOutItems place the contents.
 * Lines that do not fit wait in a queue of carried lines, which the following page draws before
 * its own blocks. The cover has to be added first, because paginate counts item pages from index
 * 1. After construction the pages are only read.
 */
#include "order/OrderSummaryPages.h"

#include "base/SystemUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace orvella {

namespace {

// Points to drawing units, truncated.
constexpr int summaryUnits(int points)
{
    // Multiplies before dividing so that only the final result is cut: 8 points give 1200 / 72 =
    // 16 units, 12 points give exactly 25.
    return points * 150 / 72;
}

// The offsets come to 166 and 250 units from the text column, the figures the header gives for
// Geometry::textColumn.
constexpr int kSummaryQtyColumn = summaryUnits(80);
constexpr int kSummaryMaskColumn = summaryUnits(120);
constexpr int kSummaryServicesGap = 5;

} // namespace

// One ordered image as the pages list it.
struct OrderSummaryPages::Block
{
    struct Line
    {
        QString size;
        QString qty;
        QString mask; // the mask label and the print's services
    };

    // A block that is false here still takes part in pagination and keeps its number, but nothing
    // is drawn for it.
    bool inOrder = false;
    QString name;
    QString thumbnailFile;
    std::vector<Line> lines;
    // Counts unknown ids too, so it can exceed the number of descriptions. paginate reserves
    // height by this count, while layOutItems draws only the descriptions.
    int serviceIds = 0;  // the image service ids the order stores for the image
    QStringList services; // the descriptions of those the lab knows
};

// A line left over at the bottom of a page, drawn atop the next one.
struct OrderSummaryPages::Carried
{
    enum class Kind { OrderLine, ServicesHeading, Service };
    Kind kind = Kind::OrderLine;
    Block::Line line; // for an order line
    QString text;     // for a service
};

namespace {

// Gives the 1-based position of the mask among the image's masks, matched by object or by id, and
// 0 when it is not there.
int summaryMaskPosition(const QList<std::shared_ptr<CropSet>> &masks, const CropSet &crop)
{
    for (int i = 0; i < masks.size(); ++i) {
        if (masks[i].get() == &crop || (masks[i] && masks[i]->getId() == crop.getId()))
            return i + 1;
    }
    return 0;
}

// The descriptions of the services a text names that the lab knows; initially selected ones only
// when asked.
QStringList summaryServiceDescriptions(const QString &services, const OrvelLab *lab, bool initiallySelectedToo)
{
    QStringList descriptions;
    // The service is null for an id the lab does not know; such ids are dropped from the printed
    // text.
    for (const auto &[id, service] : Order::parseLabImageServices(services, lab)) {
        if (service && (initiallySelectedToo || !service->isInitiallySelected()))
            descriptions << service->getDescription();
    }
    return descriptions;
}

} // namespace

// Worked out, SMALL has body 16, header 20, line step 20 and text column 119; MEDIUM has 20, 25,
// 25 and 156; LARGE has 25, 29, 31 and 194. The thumbnail boxes are a half, three quarters and one
// inch wide at 150 units an inch.
OrderSummaryPages::Geometry OrderSummaryPages::geometryFor(int printSize)
{
    Geometry geometry;
    switch (printSize) {
    case SMALL:
        geometry.bodySize = summaryUnits(8);
        geometry.headerSize = summaryUnits(10);
        geometry.thumbnailBox = 75;
        break;
    case MEDIUM:
        geometry.bodySize = summaryUnits(10);
        geometry.headerSize = summaryUnits(12);
        geometry.thumbnailBox = 112.5;
        break;
    default:
        geometry.bodySize = summaryUnits(12);
        geometry.headerSize = summaryUnits(14);
        geometry.thumbnailBox = 150;
        break;
    }
    // Integer division: for LARGE the step is 25 + 25 / 4 = 31.
    geometry.lineStep = geometry.bodySize + geometry.bodySize / 4;
    geometry.textColumn = int(geometry.thumbnailBox) + 44;
    return geometry;
}

OrderSummaryPages::OrderSummaryPages(const Order &order, const ImageProject &project, int printSize,
                                     const QDate &today)
    : m_geometry(geometryFor(printSize))
{
    // May be null. The lines are then listed in the order's own sequence.
    const std::shared_ptr<OrvelLab> lab = project.getLab();
    std::vector<std::shared_ptr<ImageData>> images = order.getOrderedImagesList();
    // The stable sort leaves images that compare equal in the sequence the order gave them.
    std::stable_sort(images.begin(), images.end(), [](const auto &a, const auto &b) { return a->compareTo(*b) < 0; });

    std::vector<Block> blocks;
    blocks.reserve(images.size());
    for (const std::shared_ptr<ImageData> &image : images) {
        Block block;
        QList<std::shared_ptr<CropSet>> masks;
        {
            // The image's lock is held only while its name, thumbnail path and mask list are
            // copied; the rest of the loop works on the copies.
            const QMutexLocker lock(&image->getLock());
            block.name = image->getName();
            block.thumbnailFile = image->getThumbFile();
            masks = image->getCropSets();
        }
        const std::shared_ptr<ImageOrder> imageOrder = order.getImageOrder(*image);
        block.inOrder = bool(imageOrder);
        if (imageOrder) {
            const QString key = orderImageKey(*image);
            const std::vector<ImageOrder::Qty> entries = imageOrder->getOrders();
            // Marks the entries already printed, so that an entry matching several catalogue sizes
            // appears once and the last loop finds what is left.
            std::vector<bool> listed(entries.size(), false);
            auto list = [&](size_t i) {
                const ImageOrder::Qty &entry = entries[i];
                listed[i] = true;
                Block::Line line{entry.getImageSize()->getDescription(), QString::number(entry.getQty()), QString()};
                if (const std::shared_ptr<CropSet> &crop = entry.getCropSet()) {
                    // The label is followed by the mask's position, so the second mask of an image
                    // ends in " 2". An entry without a mask leaves this column empty.
                    line.mask = crop->toString() + ' ' + QString::number(summaryMaskPosition(masks, *crop));
                    const QString services = order.getCropAndPrintLevelServices(
                        key, QString::number(crop->getId()), entry.getImageSize()->getID());
                    // Initially selected services are left out of the print lines, whereas the
                    // image services further down include them.
                    for (const QString &service : summaryServiceDescriptions(services, lab.get(), false))
                        line.mask += QStringLiteral(", ") + service;
                }
                block.lines.push_back(line);
            };
            // The lab's catalogue order, then any line of a size the lab no longer lists.
            if (lab) {
                // The catalogue is the outer loop because it sets the sequence: entries 8x10 and
                // 4x6 print as 4x6 and 8x10 if the lab lists its sizes that way.
                for (const std::shared_ptr<ImageSize> &size : lab->getAvailableSizes()) {
                    for (size_t i = 0; i < entries.size(); ++i) {
                        const std::shared_ptr<ImageSize> &own = entries[i].getImageSize();
                        if (!listed[i] && size && (own == size || own->equals(*size)))
                            list(i);
                    }
                }
            }
            for (size_t i = 0; i < entries.size(); ++i) {
                if (!listed[i])
                    list(i);
            }
            const QString imageServices = order.getLabImageService(key);
            // Ids are joined by "--", so "a--b" counts as 2, and empty parts are not counted.
            block.serviceIds = int(imageServices.split(QStringLiteral("--"), Qt::SkipEmptyParts).size());
            block.services = summaryServiceDescriptions(imageServices, lab.get(), true);
        }
        blocks.push_back(std::move(block));
    }

    // Must run before layOutItems, since both append to m_pages and the cover is page 0.
    layOutCover(order, project, today);
    layOutItems(blocks, paginate(blocks));
}

void OrderSummaryPages::layOutCover(const Order &order, const ImageProject &project, const QDate &today)
{
    const Geometry &g = m_geometry;
    const int nameStep = g.headerSize + g.bodySize / 4;
    Page cover;
    // The first baseline lies one title height below the top margin. For LARGE the baselines that
    // follow are 107, 142 for the date, 204 for "Totals" and 239 for the first size.
    double y = TITLE_SIZE;
    cover.texts.push_back({Font::Title, 0, y, QStringLiteral("Order Summary"), true});
    y += 2 * nameStep;
    cover.texts.push_back({Font::Header, 0, y,
                           QStringLiteral("Order Name: ") + order.getOrderName() + QStringLiteral("  Project Name: ")
                               + project.getProjectName(),
                           true});
    y += nameStep;
    cover.texts.push_back({Font::Body, 0, y,
                           SystemUtils::getMonthsOfYear().value(today.month()) + ' ' + QString::number(today.day())
                               + QStringLiteral(", ") + QString::number(today.year()),
                           true});
    y += 2 * g.lineStep;
    cover.texts.push_back({Font::Header, 0, y, QStringLiteral("Totals"), true});
    y += nameStep;
    for (const auto &[size, total] : order.getSizeTotals(false)) {
        // The cover has no continuation page, so sizes beyond the limit are not listed. For LARGE
        // there is room for 39, the last at 239 + 38 * 31 = 1417.
        if (y > BOTTOM_LIMIT)
            break;
        cover.texts.push_back(
            {Font::Body, 0, y, size->getDescription() + QStringLiteral("  -  ") + QString::number(total), true});
        y += g.lineStep;
    }
    m_pages.push_back(std::move(cover));
}

// Returns, for each page index, the blocks that start on it. Only the starting page is decided
// here, from estimated heights; layOutItems keeps its own vertical position.
std::vector<std::vector<int>> OrderSummaryPages::paginate(const std::vector<Block> &blocks) const
{
    const Geometry &g = m_geometry;
    // Item pages from index 1; the cover holds no image.
    std::vector<std::vector<int>> placed(2);
    size_t current = 1;
    double offset = 0;
    for (int i = 0; i < int(blocks.size()); ++i) {
        const Block &block = blocks[size_t(i)];
        auto nextPage = [&] {
            ++current;
            placed.resize(current + 1);
        };
        // A block starts on a page only if its header and thumbnail fit: for LARGE it moves on
        // once the offset is above 1425 - 150 - 29 = 1246.
        if (g.thumbnailBox + g.headerSize + offset > BOTTOM_LIMIT) {
            nextPage();
            offset = 0;
        }
        placed[current].push_back(i);
        double height = 0;
        if (block.inOrder) {
            // The extra line is the row of column headings; the services below likewise get one
            // for their own heading.
            double text = double(g.lineStep) * (int(block.lines.size()) + 1);
            if (block.serviceIds > 0)
                text += double(g.lineStep) * (block.serviceIds + 1);
            // The taller of thumbnail and text counts. LARGE with two lines and no services has
            // text 93 against a thumbnail of 150, so the height is 150 + 29 + 22 = 201 and the
            // offset grows by 245.
            height = int(std::max(g.thumbnailBox, text)) + g.headerSize + BLOCK_SPACING;
        }
        offset += height + 44;
        // A block that runs past the page opens as many pages as it needs and leaves the remainder
        // as the next offset: 3000 becomes 1575, then 150, two pages on. Pages skipped this way
        // have no starting block.
        while (offset > BOTTOM_LIMIT) {
            nextPage();
            offset -= BOTTOM_LIMIT;
        }
    }
    return placed;
}

void OrderSummaryPages::layOutItems(const std::vector<Block> &blocks, const std::vector<std::vector<int>> &placed)
{
    const Geometry &g = m_geometry;
    const double x = g.textColumn;
    // Lines still to be drawn, in reading order. They are taken from the front and added at the
    // back, so text keeps its sequence across pages.
    std::vector<Carried> carried;
    auto drawLine = [&x](Page &page, const Block::Line &line, double at) {
        page.texts.push_back({Font::Body, x, at, line.size});
        page.texts.push_back({Font::Body, x + kSummaryQtyColumn, at, line.qty});
        page.texts.push_back({Font::Body, x + kSummaryMaskColumn, at, line.mask});
    };
    // Draws a separator below the finished block and returns the baseline of the next header: for
    // LARGE a bottom of 200 puts the line at 222 and the header at 273.
    auto separate = [&g](Page &page, double bottom) {
        page.separators.push_back(bottom + BLOCK_SPACING);
        return bottom + 2 * BLOCK_SPACING + g.headerSize;
    };

    // A page more while lines are left over, so that none is lost.
    for (size_t index = 1; index < placed.size() || !carried.empty(); ++index) {
        Page page;
        double y = g.headerSize;
        if (!carried.empty()) {
            double last = 0;
            size_t done = 0;
            for (; done < carried.size(); ++done) {
                const Carried &line = carried[done];
                const bool heading = line.kind == Carried::Kind::ServicesHeading;
                // The first line sits one body height below the margin and later ones a line step
                // apart; a services heading gets 5 units more. For LARGE the first two lines are
                // at 25 and 56.
                const double at = last + (done == 0 ? g.bodySize : g.lineStep) + (heading ? kSummaryServicesGap : 0);
                if (at > BOTTOM_LIMIT)
                    break;
                if (line.kind == Carried::Kind::OrderLine)
                    drawLine(page, line.line, at);
                else
                    page.texts.push_back({heading ? Font::Bold : Font::Body, x, at,
                                          heading ? QStringLiteral("Ordered Services:") : line.text});
                last = at;
            }
            carried.erase(carried.begin(), carried.begin() + std::ptrdiff_t(done));
            // The separator is due only when the whole carried remainder has been drawn, since
            // only then is the earlier block complete.
            y = carried.empty() ? separate(page, last) : last;
        }
        if (index < placed.size()) {
            for (const int i : placed[index]) {
                const Block &block = blocks[size_t(i)];
                if (!block.inOrder)
                    continue;
                page.imageNames << block.name;
                // The number is the image's place in the sorted list, so skipped blocks leave a
                // gap in the numbering.
                page.texts.push_back({Font::Header, 0, y, QString::number(i + 1) + QStringLiteral(") ") + block.name});
                // Baseline of the column headings. The thumbnail's top is one body height above
                // it, which lines it up with the top of that text.
                const double first = y + BLOCK_SPACING + g.headerSize;
                page.thumbnails.push_back(
                    {QRectF(0, first - g.bodySize, g.thumbnailBox, g.thumbnailBox), block.thumbnailFile});
                page.texts.push_back({Font::Bold, x, first, QStringLiteral("Size")});
                page.texts.push_back({Font::Bold, x + kSummaryQtyColumn, first, QStringLiteral("Qty.")});
                page.texts.push_back({Font::Bold, x + kSummaryMaskColumn, first, QStringLiteral("Mask")});

                double last = first;
                size_t drawn = 0;
                // Order lines start here only if two of them would fit; otherwise all are carried.
                // LARGE with first at 1350 draws lines at 1381 and 1412, and a third, due at 1443,
                // is carried.
                if (first + 2 * g.lineStep <= BOTTOM_LIMIT) {
                    for (; drawn < block.lines.size() && last + g.lineStep <= BOTTOM_LIMIT; ++drawn) {
                        last += g.lineStep;
                        drawLine(page, block.lines[drawn], last);
                    }
                }
                for (size_t k = drawn; k < block.lines.size(); ++k)
                    carried.push_back({Carried::Kind::OrderLine, block.lines[k], QString()});

                if (!block.services.isEmpty()) {
                    const double heading = last + g.lineStep + kSummaryServicesGap;
                    int shown = 0;
                    // Services may follow directly only when no line is waiting. Otherwise they
                    // would be printed ahead of order lines that belong before them.
                    if (carried.empty() && heading <= BOTTOM_LIMIT) {
                        page.texts.push_back({Font::Bold, x, heading, QStringLiteral("Ordered Services:")});
                        last = heading;
                        for (; shown < block.services.size() && last + g.lineStep <= BOTTOM_LIMIT; ++shown) {
                            last += g.lineStep;
                            page.texts.push_back({Font::Body, x, last, block.services[shown]});
                        }
                    } else {
                        // Queued before the services, so the heading stands above them on the next
                        // page. Nothing has been shown in this case, and the loop below carries
                        // every service.
                        carried.push_back({Carried::Kind::ServicesHeading, {}, QString()});
                    }
                    for (int k = shown; k < block.services.size(); ++k)
                        carried.push_back({Carried::Kind::Service, {}, block.services[k]});
                }

                // The block ends at the thumbnail's lower edge or at the last line drawn,
                // whichever is lower.
                const double bottom = std::max(first - g.bodySize + g.thumbnailBox, last);
                // With lines still waiting no separator is drawn here; the page that finishes the
                // carried lines draws it.
                y = carried.empty() ? separate(page, bottom) : bottom + 2 * BLOCK_SPACING + g.headerSize;
            }
        }
        m_pages.push_back(std::move(page));
    }
}

} // namespace orvella
