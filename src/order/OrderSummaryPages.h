#pragma once

#include <QDate>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

namespace orvella {

class ImageProject;
class Order;

// The printed "Order Summary" of one order, laid out once: a cover with the project and order names,
// the date and the prints per size, then item pages listing each ordered image with its thumbnail,
// its size / quantity / mask lines and its image services. Pages are drawn in 1/150 inch units scaled
// onto a US Letter page of points; lines that do not fit at the bottom of a page open the next one.
//
// Every page is laid out before the first is drawn, so pages may be drawn in any order and as often
// as asked (a preview going back, a print after a preview). Needs no widget.
// Threads: made on any thread while nobody changes the order; drawPage may then be called on any one
// thread at a time that owns the painter's device (it decodes the thumbnails' files).
class OrderSummaryPages
{
public:
    // The print size choice; anything else prints like LARGE.
    enum PrintSize { SMALL = 1, MEDIUM = 2, LARGE = 3 };

    // Drawing units a point: the pages are drawn in 1/150 inch and scaled by 72/150.
    static constexpr double SCALE = 0.48;
    static constexpr int LEFT_MARGIN = 75;
    static constexpr int TOP_MARGIN = 112;
    static constexpr int USABLE_WIDTH = 1125;
    // Measured from the top margin.
    static constexpr int BOTTOM_LIMIT = 1425;
    static constexpr int BLOCK_SPACING = 22;
    // The cover's title: 18 points.
    static constexpr int TITLE_SIZE = 18 * 150 / 72;

    // The sizes of one print size choice, in drawing units.
    struct Geometry
    {
        int bodySize = 0;
        int headerSize = 0;
        int lineStep = 0;
        double thumbnailBox = 0;
        // Left of the text column, from the left margin; its three columns start 0, 166 and 250
        // units further.
        int textColumn = 0;
    };
    static Geometry geometryFor(int printSize);

    // What a page shows, in drawing units from the margins (text positions are baselines).
    enum class Font { Title, Header, Body, Bold };
    struct Text
    {
        Font font = Font::Body;
        double x = 0;
        double y = 0;
        QString text;
        bool centred = false; // centred over the usable width; x is then unused
    };
    struct Thumbnail
    {
        QRectF box;
        QString file; // the image's thumbnail
    };
    struct Page
    {
        std::vector<Text> texts;
        std::vector<Thumbnail> thumbnails;
        std::vector<double> separators; // heights of lines over the usable width
        QStringList imageNames;         // the images whose blocks start here, in order
    };

    // Lays out the summary of the order's ordered images, sorted in their natural order. The
    // project gives its name and its lab (sizes in catalogue order, service descriptions).
    OrderSummaryPages(const Order &order, const ImageProject &project, int printSize, const QDate &today);

    const Geometry &geometry() const { return m_geometry; }
    int pageCount() const { return int(m_pages.size()); }
    // For 0 <= index < pageCount().
    const Page &page(int index) const { return m_pages[size_t(index)]; }

    // Draws the page onto a painter whose unit is the point and whose origin is the paper's corner,
    // black on white. drawingImage, when given, hears the name of each image whose block is drawn.
    void drawPage(QPainter &painter, int index,
                  const std::function<void(const QString &)> &drawingImage = {}) const;

private:
    struct Block; // one image's lines, read from the order
    struct Carried;

    void layOutCover(const Order &order, const ImageProject &project, const QDate &today);
    std::vector<std::vector<int>> paginate(const std::vector<Block> &blocks) const;
    void layOutItems(const std::vector<Block> &blocks, const std::vector<std::vector<int>> &placed);

    Geometry m_geometry;
    std::vector<Page> m_pages;
};

} // namespace orvella
