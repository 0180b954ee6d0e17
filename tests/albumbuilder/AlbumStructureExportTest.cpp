/*
 * Checks the paged export of an album in two ways: as text and paper sizes read back from a
 * printed PDF, and as the dots of pages drawn into an image. The fixture writes an album into a
 * temporary home, opens it and hands the tests a reference, from which they build exports with a
 * mat size, drawing options and a resolution. Page numbers start at 0 when a page is drawn and at
 * 1 when it is read from the PDF. The cover takes a mat's place of its own, so nine sides make ten
 * mats.
 */
#include "albumbuilder/AlbumStructureExport.h"

#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "framework/PrintPreview.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/PdfText.h"
#include "support/TempHomeTest.h"

#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::PdfText;
using Builder = test::AlbumCatalogueBuilder;

// Mat sizes in points. At 150 dots an inch MEDIUM gives 200 * 150 / 72 = 416.67, expected as 416
// dots; at 72 dots an inch it stays 200.
constexpr int THUMBNAILS = 110;
constexpr int MEDIUM = 200;
constexpr int LARGE = 300;

// An album of the fixture's company with room for many sides; side k (from 1) holds IMG_k.jpg in
// mat 7's one opening, or is laid out and empty.
class AlbumStructureExportTest : public test::TempHomeTest
{
protected:
    void TearDown() override
    {
        // The album is closed before the fixture that wrote its folder, and both go before the
        // base class tears down the home. Left to their destructors, these members would outlive
        // that step.
        m_album.reset();
        m_fixture.reset();
        TempHomeTest::TearDown();
    }

    // filled: how many of the laid-out sides hold an image (the first ones).
    const BuildAlbum &open(int laidOut, int filled, const QString &matColour = QStringLiteral("Ivory"))
    {
        Builder::Company company = AlbumFixture::albumCompany();
        // The largest album in these tests has 50 sides. The limit is set before the fixture is
        // built from the company.
        AlbumFixture::albumSize(company).maxPages = QStringLiteral("80");
        m_fixture = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Orvella/Projects/Wedding")), company);
        std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
        for (int side = 1; side <= laidOut; ++side) {
            AlbumPageFile::Content page{QStringLiteral("side-%1").arg(side), AlbumFixture::matKey("7"), QString(), {}};
            if (side <= filled) {
                const auto image = m_fixture->kit.addImage(QStringLiteral("IMG_%1.jpg").arg(side));
                const qint64 crop = m_fixture->kit.addCrop(*image, CropSet::PARENT_ALBUM)->getId();
                // The side refers to its image and crop by id, so both are made first. The
                // opening's key is the mat's key with _1 added.
                page.images = {{image->getID(), AlbumFixture::matKey("7") + QStringLiteral("_1"), crop,
                                QRectF(0, 0, 1, 1)}};
            }
            pages.emplace_back(QStringLiteral("%1.ap").arg(side), page);
        }
        QMap<QString, QString> record = AlbumFixture::record();
        // The colour goes in before the record is used twice, once for the album's files and once
        // for BuildAlbum, so that both see the same values.
        record.insert(QStringLiteral("InsertColorID"), matColour);
        const QString folder = m_fixture->writeAlbum(record, pages);
        // The fixture keeps the album. The reference returned below ends with the next call of
        // open() or a reset of m_album.
        m_album = std::make_unique<BuildAlbum>(record, folder, false);
        return *m_album;
    }

    // Prints the export into a PDF as the print job does, page by page through the printer.
    PdfText printToPdf(const AlbumStructureExport &document)
    {
        const QString file = pathInHome(QStringLiteral("album.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // A failed print fails the test but does not stop it, so the file is still handed to
        // PdfText.
        EXPECT_TRUE(PrintPreview::printDocument(printer, document).ok());
        return PdfText(file);
    }

    // The page as the preview draws it, at 72 dpi.
    static QImage previewPage(AlbumStructureExport &document, int page)
    {
        const PageFormat format = document.getPageFormat(page);
        // Page sizes are in points, so at 72 dots an inch a 612 x 792 page gives an image of just
        // that many dots. The document has to be built for 72 as well, because its mats are sized
        // in dots by its own resolution.
        QImage image(int(format.getWidth()), int(format.getHeight()), QImage::Format_RGB32);
        // A new QImage has undefined contents; without the fill, two drawings of one page could
        // differ where nothing is painted.
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_TRUE(document.print(painter, format, page).ok());
        return image;
    }

    // The numbers standing alone on a page's text once the sides' labels ("12) 7") are taken out:
    // those of the openings.
    static QList<int> openingNumbers(QString text)
    {
        // The labels have to go first: from "12) 7" the pattern below would still take the 7,
        // which is the mat's number and not an opening's.
        text.remove(QRegularExpression(QStringLiteral("\\d+\\) \\S+")));
        QList<int> numbers;
        // A number counts when no word character, dot or closing bracket touches it. IMG_3.jpg
        // gives nothing because of the underscore before the 3, and "46." gives nothing because of
        // its dot; taking the 4 alone fails too, as a 6 follows it.
        QRegularExpressionMatchIterator found
            = QRegularExpression(QStringLiteral("(?<![\\w.)])(\\d+)(?![\\w.)])")).globalMatch(text);
        while (found.hasNext())
            numbers << found.next().captured(1).toInt();
        // Sorted so that the check does not depend on the order in which the PDF yields its text.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // Both ends are included; a last below first gives an empty list.
    static QList<int> range(int first, int last)
    {
        QList<int> numbers;
        for (int n = first; n <= last; ++n)
            numbers << n;
        return numbers;
    }

    std::unique_ptr<AlbumFixture> m_fixture;
    std::unique_ptr<BuildAlbum> m_album;
};

// ---- Pages and paper ------------------------------------------------------------------------------

struct PaperCase
{
    int printSize;
    bool structure;
    int sides;
    // Counts list pages as well as mat pages.
    int pages;
    // Width by height in points: 612 x 792 is an upright Letter page, 792 x 612 the same page on
    // its side.
    const char *paper;
    QSize matAt150;
};

class AlbumStructureExportPaperTest : public AlbumStructureExportTest,
                                      public ::testing::WithParamInterface<PaperCase>
{
};

TEST_P(AlbumStructureExportPaperTest, TheMatsFillLetterPagesOfTheirSizeInTurn)
{
    const PaperCase &c = GetParam();
    const BuildAlbum &album = open(c.sides, c.sides);
    // Image names are on in all cases. That keeps the structure case at two pages, as its nine
    // images would otherwise add a list page.
    const AlbumStructureExport document(album, c.printSize, false, c.structure, true, 150, nullptr);
    EXPECT_EQ(document.getNumberOfPages(), c.pages);
    EXPECT_EQ(document.getMatSize(), c.matAt150);

    const PdfText pdf = printToPdf(document);
    // Stops on a wrong count, because the loop asks for pages up to the expected one.
    ASSERT_EQ(pdf.pages(), c.pages);
    for (int page = 1; page <= c.pages; ++page)
        EXPECT_EQ(pdf.pageSize(page), QString::fromLatin1(c.paper)) << page;
}

// The two THUMBNAILS cases stand on either side of a full page: 19 sides and the cover fill 20
// places, and one more side starts a second page.
INSTANTIATE_TEST_SUITE_P(
    Sizes,
    AlbumStructureExportPaperTest,
    ::testing::Values(PaperCase{MEDIUM, false, 9, 2, "612 x 792", QSize(416, 416)},  // 6 + 4 mats
                      PaperCase{MEDIUM, true, 9, 2, "612 x 792", QSize(416, 416)},   // names on: no list
                      PaperCase{LARGE, false, 3, 2, "792 x 612", QSize(625, 625)},   // 2 mats a page
                      PaperCase{THUMBNAILS, false, 19, 1, "612 x 792", QSize(229, 229)}, // 20 a page
                      PaperCase{THUMBNAILS, false, 20, 2, "612 x 792", QSize(229, 229)}));

// ---- Independence from the album ------------------------------------------------------------------

TEST_F(AlbumStructureExportTest, AnExportDrawsTheSamePagesOnceItsAlbumIsClosed)
{
    // Ten mats at MEDIUM take two pages. The structure case has a third, the list of its three
    // images, because its names are off.
    const struct
    {
        const char *name;
        bool structure;
        bool imageNames;
        bool whiteMats;
        int pages;
        const char *text; // on the first page
    } cases[] = {
        {"layout in the mat colour", false, false, false, 2, "Smith Wedding"},
        {"layout on white mats with names", false, true, true, 2, "Smith Wedding"},
        {"structure and its list", true, false, false, 3, "1) 7"},
    };
    // Each export made, and its pages drawn once, while the album is open.
    const BuildAlbum &album = open(9, 3, QStringLiteral("brown"));
    std::vector<std::shared_ptr<AlbumStructureExport>> exports;
    std::vector<QList<QImage>> before;
    for (const auto &c : cases) {
        exports.push_back(std::make_shared<AlbumStructureExport>(album, MEDIUM, c.whiteMats, c.structure,
                                                                 c.imageNames, 72, nullptr));
        // Drawings are kept at the same index as their export and case, which is how the later
        // loop pairs them.
        before.emplace_back();
        for (int page = 0; page < exports.back()->getNumberOfPages(); ++page)
            before.back() << previewPage(*exports.back(), page);
    }
    // From here on the reference named album points at a destroyed object and must not be used.
    m_album.reset();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        AlbumStructureExport &document = *exports.at(i);
        ASSERT_EQ(document.getNumberOfPages(), cases[i].pages);
        for (int page = 0; page < cases[i].pages; ++page)
            EXPECT_TRUE(previewPage(document, page) == before.at(i).at(page)) << page;
        EXPECT_TRUE(printToPdf(document).text(1).contains(QString::fromLatin1(cases[i].text)));
    }
}

// ---- The structure's numbers and image list --------------------------------------------------------

TEST_F(AlbumStructureExportTest, TheListNumbersMatchTheOpeningsAndRunOnAcrossPages)
{
    // Cover and 50 sides at Thumbnails: 3 mat pages (20, 20, 11), 49 images, 46 lines a list page.
    const BuildAlbum &album = open(50, 49);
    const AlbumStructureExport document(album, THUMBNAILS, false, true, false, 150, nullptr);
    ASSERT_EQ(document.getMatPages(), 3);
    ASSERT_EQ(document.getLinesPerListPage(), 46);
    ASSERT_EQ(document.getTotalNumberOfImages(), 49);
    // 49 images at 46 lines a page need two list pages after the three mat pages.
    ASSERT_EQ(document.getNumberOfPages(), 5);

    const PdfText pdf = printToPdf(document);
    ASSERT_EQ(pdf.pages(), 5);
    const QString first = pdf.text(1);
    EXPECT_TRUE(first.contains(QStringLiteral("Album Structure")));
    EXPECT_TRUE(first.contains(QStringLiteral("Album Name: Smith Wedding")));
    EXPECT_TRUE(first.contains(QStringLiteral("1) 7")));
    // The cover and sides 1 to 19, then 20 to 39, then 40 to 50 whose last side is empty.
    EXPECT_EQ(openingNumbers(first), range(1, 19));
    // The cover has no number, and with one opening to a side, an opening's number equals its
    // side's.
    EXPECT_EQ(openingNumbers(pdf.text(2)), range(20, 39));
    EXPECT_EQ(openingNumbers(pdf.text(3)), range(40, 49));
    // Side 50 keeps its label although it holds no image and so shows no opening number.
    EXPECT_TRUE(pdf.text(3).contains(QStringLiteral("50) 7")));

    const QString list1 = pdf.text(4);
    const QString list2 = pdf.text(5);
    EXPECT_TRUE(list1.contains(QStringLiteral("Image List")));
    EXPECT_TRUE(list1.contains(QStringLiteral("1. IMG_1.jpg")));
    EXPECT_TRUE(list1.contains(QStringLiteral("46. IMG_46.jpg")));
    // The space after the dot tells a list number from a file name: IMG_47.jpg contains "47." but
    // not "47. ".
    EXPECT_FALSE(list1.contains(QStringLiteral("47. ")));
    EXPECT_TRUE(list2.contains(QStringLiteral("47. IMG_47.jpg")));
    EXPECT_TRUE(list2.contains(QStringLiteral("49. IMG_49.jpg")));
    EXPECT_FALSE(list2.contains(QStringLiteral("50. ")));
}

TEST_F(AlbumStructureExportTest, NoPageIsThereOutsideTheDocument)
{
    // Three sides and the cover fit on one MEDIUM page, so 0 is the one valid page and the loop
    // tries -1 and 1, its direct neighbours.
    AlbumStructureExport document(open(3, 1), MEDIUM, false, false, false, 72, nullptr);
    QImage image(612, 792, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int page : {-1, document.getNumberOfPages()})
        EXPECT_FALSE(document.print(painter, document.getPageFormat(0), page).ok()) << page;
    // The same painter and format work for page 0, so the refusals above come from the page
    // number.
    EXPECT_TRUE(document.print(painter, document.getPageFormat(0), 0).ok());
}

// ---- Colours ---------------------------------------------------------------------------------------

struct ColourCase
{
    bool whiteMats;
    bool goldTitle; // the cover's own title colour
    bool matColour;
};

class AlbumStructureExportColourTest : public AlbumStructureExportTest,
                                       public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P(AlbumStructureExportColourTest, WhiteMatsPrintOutlinesAndABlackCoverTitle)
{
    // No side holds an image, so no photograph can add dots of the gold or the mat colour.
    const BuildAlbum &album = open(1, 0, QStringLiteral("brown"));
    // A white mat colour would match blank paper, and counting its dots would then tell nothing
    // about the mats.
    ASSERT_NE(album.getMatColor(), QColor(Qt::white));
    AlbumStructureExport document(album, LARGE, GetParam().whiteMats, false, false, 72, nullptr);
    const QImage page = previewPage(document, 0);
    const QColor gold = album.getCoverTextColor();
    const QColor mat = album.getMatColor();
    bool goldSeen = false;
    int matPixels = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Colours are compared exactly, so blended dots at edges count for neither colour. The
            // mat count is therefore held against a threshold and not an exact area.
            goldSeen = goldSeen || pixel == gold;
            matPixels += pixel == mat ? 1 : 0;
        }
    }
    EXPECT_EQ(goldSeen, GetParam().goldTitle);
    // Two mats of 312 x 312 dots, less their openings, in the mat colour.
    EXPECT_EQ(matPixels > 312 * 312, GetParam().matColour) << matPixels;
}

INSTANTIATE_TEST_SUITE_P(Mats,
                         AlbumStructureExportColourTest,
                         ::testing::Values(ColourCase{false, true, true}, ColourCase{true, false, false}));

// ---- Preview --------------------------------------------------------------------------------------

TEST_F(AlbumStructureExportTest, ThePreviewDrawsTheSamePagesAtSeventyTwoDotsAnInch)
{
    const BuildAlbum &album = open(9, 9);
    // The two exports differ in resolution alone, so page count and paper size must agree while
    // the mats' size in dots does not.
    AlbumStructureExport preview(album, MEDIUM, false, true, false, 72, nullptr);
    const AlbumStructureExport print(album, MEDIUM, false, true, false, 150, nullptr);
    EXPECT_EQ(preview.getNumberOfPages(), print.getNumberOfPages());
    EXPECT_EQ(preview.getNumberOfPages(), 3); // 2 mat pages, one list page
    EXPECT_EQ(preview.getMatSize(), QSize(200, 200));
    EXPECT_EQ(preview.getPageFormat(0).getSize(), print.getPageFormat(0).getSize());
    // The mats' outlines and labels, in black.
    const QImage page = previewPage(preview, 0);
    int black = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            black += page.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    }
    // The outline of one 200-dot mat is about 800 dots, and this page holds six mats.
    EXPECT_GT(black, 4 * 200);
}

} // namespace
} // namespace orvella
