/*
 * Prints an album as small drawings of its mats, several to a sheet, either as filled layouts or
 * as outlines with numbered openings and a list of image names. The constructor does all the
 * preparation: grid, fonts, sheet size, mats, numbering and page count, so a page can later be
 * drawn without the album. print draws one page, directly at 72 dots an inch or otherwise through
 * a raster image. construct runs the whole job, asking for the printer on the GUI thread and then
 * passing this object to the print code as its document.
 */
#include "albumbuilder/AlbumStructureExport.h"

#include "album/AlbumCompany.h"
#include "album/AlbumMat.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/FullScreenClone.h"
#include "album/GenerateAlbumThumbnails.h"
#include "base/AppState.h"
#include "base/Console.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/PlatformFacts.h"
#include "base/settings/SystemPlatform.h"
#include "framework/PrintPreview.h"
#include "image/ImageData.h"
#include "project/ProjectWork.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <new>

namespace orvella {

namespace {

// Division rounded up for values of 0 or more: 7 mats at 6 a page give (7 + 5) / 6 = 2 pages. A
// divisor of 0 gives 0.
int ceilDiv(int value, int divisor)
{
    return divisor > 0 ? (value + divisor - 1) / divisor : 0;
}

const AlbumMatPage *asSide(const AlbumMat *mat)
{
    return dynamic_cast<const AlbumMatPage *>(mat);
}

// The names of the images placed in the side, in the order of its openings: the order in which
// the structure numbers them.
QStringList placedNames(const AlbumMatPage &side)
{
    QStringList names;
    const AlbumMatPage::ImageTable &images = side.getImageTable();
    const QMap<QString, QPainterPath> &shapes = side.getOpeningShapes();
    // QMap yields the openings in key order, and those without an image are passed over.
    // paintMatStructure walks the same map with the same test, which keeps its numbers in step
    // with these names; change both together.
    for (auto opening = shapes.constBegin(); opening != shapes.constEnd(); ++opening) {
        const auto placed = images.find(opening.key());
        if (placed != images.end() && placed->second)
            names << trimBlanksAndControls(placed->second->getName());
    }
    return names;
}

// A prepared side is a clone made for this page alone: its cached pictures go with it.
void releaseMat(const std::shared_ptr<AlbumMat> &mat)
{
    if (auto *clone = dynamic_cast<FullScreenClone *>(mat.get()))
        clone->dispose();
}

} // namespace

AlbumStructureExport::AlbumStructureExport(const BuildAlbum &album, int printSize, bool whiteMats, bool structure,
                                           bool imageNames, int resolution, QWidget *owner)
    : m_printSize(printSize)
    , m_whiteMats(whiteMats)
    , m_structure(structure)
    , m_imageNames(imageNames)
    , m_resolution(std::max(1, resolution))
    , m_scale(m_resolution / 72.0)
    , m_owner(owner)
    , m_albumName(album.getAlbumPreferences(QStringLiteral("AlbumNameID")))
    , m_matColour(album.getMatColor())
{
    // The grid follows from the print size: up to 110 gives five rows of 4, up to 200 three rows
    // of 2, and anything larger a single row of 2.
    if (printSize <= 110) {
        m_matsPerPage = 20;
        m_matsPerRow = 4;
    } else if (printSize <= 200) {
        m_matsPerPage = 6;
        m_matsPerRow = 2;
    } else {
        m_matsPerPage = 2;
        m_matsPerRow = 2;
    }
    // The order matters: buildMatList comes last because it needs the text font's pixel size, the
    // raster height and the prepared mats, as well as the grid chosen above.
    setFonts();
    setupPageFormat();
    prepareMats(album);
    buildMatList();
}

// The queued call has an empty body on purpose: it owns the moved list, and the clones are
// released when the call itself is destroyed.
AlbumStructureExport::~AlbumStructureExport()
{
    // A clone lets go of its images' crop masks, which are the GUI thread's; the print thread may
    // hold the last reference to the export.
    if (!UiUtils::isGuiThread() && !m_mats.isEmpty())
        UiUtils::invokeLater([mats = std::move(m_mats)] {});
}

void AlbumStructureExport::prepareMats(const BuildAlbum &album)
{
    // The print size is in points and is turned into dots here: 100 at 300 dots an inch becomes
    // int(416.67) = 416.
    const GenerateAlbumThumbnails thumbnails(int(m_printSize * m_scale), album, m_whiteMats, false);
    m_matSize = thumbnails.getImageSize();
    const int count = int(thumbnails.getPageList().size());
    m_mats.reserve(count);
    for (int index = 0; index < count; ++index) {
        PreparedMat prepared{thumbnails.getAlbumMat(index), QString()};
        // Looked up now, while the album is at hand, so that paintMatStructure can do without it.
        // A mat that is not a side keeps an empty ID.
        if (const AlbumMatPage *side = asSide(prepared.mat.get()))
            prepared.catalogueId
                = album.getAlbumCompany().getModelSizeMatAttribute(side->getMatLayoutID(), QStringLiteral("ID"));
        m_mats << prepared;
    }
}

void AlbumStructureExport::setFonts()
{
    // Pixel sizes: the page is laid out in dots, whatever device it is drawn on.
    m_titleFont = QFont(SystemPlatform::isMac() ? QStringLiteral("Apple Chancery") : QStringLiteral("Monotype Corsiva"));
    m_titleFont.setBold(true);
    m_titleFont.setPixelSize(std::max(1, int(24 * m_scale)));
    m_textFont = QFont(QStringLiteral("Arial"));
    // At 300 dots an inch this is int(14 * 4.1667) = 58. The lower bound of 1 matters because Qt
    // rejects a pixel size of 0, and buildMatList divides by this size.
    m_textFont.setPixelSize(std::max(1, int(14 * m_scale)));
    m_labelFont = QFont(QStringLiteral("Ariel"));
    m_labelFont.setBold(true);
    m_labelFont.setPixelSize(std::max(1, int(12 * m_scale)));
}

void AlbumStructureExport::setupPageFormat()
{
    // The sheet in dots, 8.5 by 11 inches: 2550 by 3300 at 300 dots an inch, with the sides
    // swapped for landscape. The page format below describes the same sheet in points, 72 to the
    // inch.
    const QSize portrait(int(8.5 * m_resolution), 11 * m_resolution);
    m_raster = isLandscape() ? portrait.transposed() : portrait;
    // All of the sheet is printable: the drawing keeps its own margins.
    const QSizeF paper = isLandscape() ? QSizeF(792, 612) : QSizeF(612, 792);
    m_pageFormat = PageFormat(paper.width(), paper.height(), QRectF(QPointF(0, 0), paper));
    m_topMargin = m_resolution * 0.5;
}

void AlbumStructureExport::buildMatList()
{
    const QList<PreparedMat> &mats = m_mats;
    int total = 0;
    for (int index = 0; index < mats.size(); ++index) {
        if (const AlbumMatPage *side = asSide(mats.at(index).mat.get())) {
            const QStringList names = placedNames(*side);
            m_names << names;
            total += int(names.size());
        }
        // Closes a running total at the end of each sheet, the last one included even when it is
        // not full. If the first sheet's mats hold 9 images and the second's hold 4, the totals
        // are 9 and 13, and the second sheet starts numbering at 10.
        if ((index + 1) % m_matsPerPage == 0 || index + 1 == mats.size())
            m_groupTotals << total;
    }
    m_matPages = ceilDiv(int(mats.size()), m_matsPerPage);
    const int fontSize = m_textFont.pixelSize();
    // The deducted lines make room for the margin and heading, which use up height too. Portrait
    // at 300 dots an inch gives 3300 / 58 = 56, less 10, so 46 lines. At least 1 is kept because
    // the value is used as a divisor for the page count.
    m_linesPerListPage = std::max(1, m_raster.height() / fontSize - (isLandscape() ? 13 : 10));
    m_pages = m_matPages;
    // The list pages follow the mat pages, and exist just when the openings carry numbers instead
    // of names: 100 images at 46 lines add 3 pages.
    if (m_structure && !m_imageNames)
        m_pages += ceilDiv(getTotalNumberOfImages(), m_linesPerListPage);
}

PageFormat AlbumStructureExport::getPageFormat(int) const
{
    return m_pageFormat;
}

Printable2D *AlbumStructureExport::getPrintable(int) const
{
    // The same object serves for all page numbers. The cast is needed because print is not const:
    // it keeps the page's raster in a member.
    return const_cast<AlbumStructureExport *>(this);
}

IoStatus AlbumStructureExport::print(QPainter &painter, const PageFormat &, int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= m_pages)
        return IoStatus::failure(QStringLiteral("There is no page ") + QString::number(pageIndex + 1) + '.');
    if (m_resolution == 72) {
        // The preview's page image is already in dots of 72 an inch.
        painter.save();
        printPage(painter, pageIndex);
        painter.restore();
        return IoStatus::success();
    }
    try {
        // The previous page's raster is let go before the next is allocated, so that two are not
        // held at once; a portrait page at 300 dots an inch takes about 34 MB.
        m_pageImage = QImage();
        m_pageImage = QImage(m_raster, QImage::Format_RGB32);
        // QImage reports a failed allocation as a null image, not as an exception, so it is tested
        // here as well as in the handler below. Both paths set the flag from which tellFailure
        // chooses its message.
        if (m_pageImage.isNull()) {
            m_outOfMemory.store(true);
            return IoStatus::failure(QStringLiteral("There is not enough memory for the page."));
        }
        QList<PageText> texts;
        {
            // This inner block ends the painter before the image is drawn elsewhere. While
            // m_pageTexts is set, drawText also records its strings in the list.
            QPainter page(&m_pageImage);
            m_pageTexts = &texts;
            printPage(page, pageIndex);
            m_pageTexts = nullptr;
        }
        painter.save();
        // From here one unit is one raster dot, 0.24 of a point at 300 dots an inch. The recorded
        // texts use the same units, so they land exactly over their picture; their pen has alpha 0
        // and leaves no visible mark.
        painter.scale(72.0 / m_resolution, 72.0 / m_resolution);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPoint(0, 0), m_pageImage);
        painter.setPen(QColor(0, 0, 0, 0));
        for (const PageText &text : texts) {
            painter.setFont(text.font);
            painter.drawText(text.baseline, text.text);
        }
        painter.restore();
    } catch (const std::bad_alloc &) {
        // The pointer refers to a list that went out of scope with the exception; left set, it
        // would make a later drawText write to a dead object.
        m_pageTexts = nullptr;
        m_pageImage = QImage();
        m_outOfMemory.store(true);
        return IoStatus::failure(QStringLiteral("There is not enough memory for the page."));
    }
    return IoStatus::success();
}

void AlbumStructureExport::printPage(QPainter &painter, int pageIndex) const
{
    painter.translate(0, m_topMargin);
    // The origin has already moved down by the margin, so the fill starts above it to whiten the
    // whole sheet.
    painter.fillRect(QRectF(0, -m_topMargin, m_raster.width(), m_raster.height()), Qt::white);
    painter.setFont(m_textFont);
    if (pageIndex >= m_pages)
        return;
    painter.setPen(Qt::black);
    painter.translate(15 * m_scale, 15 * m_scale);
    if (m_structure && !m_imageNames && pageIndex >= m_matPages) {
        outputAlbumImageAttributes(painter, pageIndex - m_matPages);
        return;
    }
    const QList<PreparedMat> mats = generateLargeMats(pageIndex);
    if (mats.isEmpty())
        return;
    if (m_structure)
        printStructureMats(painter, pageIndex, mats);
    else
        printLayoutMats(painter, pageIndex, mats);
    for (const PreparedMat &prepared : mats)
        releaseMat(prepared.mat);
}

void AlbumStructureExport::drawTitle(QPainter &painter, const QString &title, int rowWidth) const
{
    painter.setFont(m_titleFont);
    const int width = QFontMetrics(m_titleFont, painter.device()).horizontalAdvance(title);
    drawText(painter, QPoint((rowWidth - width) / 2, 0), title);
}

void AlbumStructureExport::drawText(QPainter &painter, const QPointF &baseline, const QString &text) const
{
    painter.drawText(baseline, text);
    // The baseline is stored in device dots, with the font in use, because the translations that
    // placed it are gone by the time print draws the texts again.
    if (m_pageTexts)
        *m_pageTexts << PageText{painter.transform().map(baseline), painter.font(), text};
}

void AlbumStructureExport::printStructureMats(QPainter &painter, int pageIndex, const QList<PreparedMat> &mats) const
{
    const QSize mat = getMatSize();
    const int w = mat.width();
    const int h = mat.height();
    const int rowWidth = m_matsPerRow * w + 10 * m_matsPerRow + 20;
    painter.translate((m_raster.width() - rowWidth) / 2, 0);
    // The starting number comes from the stored totals and not from the sheet drawn before, so
    // pages can be drawn singly, repeatedly or in any order.
    int imageNumber = pageIndex == 0 ? 1 : m_groupTotals.value(pageIndex - 1) + 1;
    if (SystemPlatform::isMac())
        painter.translate(0, 25 * m_scale);
    if (pageIndex == 0) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate(0, SystemPlatform::isMac() ? 5 * m_scale : 0);
        drawTitle(painter, QStringLiteral("Album Structure"), rowWidth);
        painter.translate(0, SystemPlatform::isMac() ? -5 * m_scale : 0);
        painter.setFont(m_textFont);
        painter.translate(0, 30 * m_scale);
        drawText(painter, QPoint(0, 0), QStringLiteral("Album Name: ") + m_albumName);
        painter.translate(0, 20 * m_scale);
    }
    const int first = pageIndex * m_matsPerPage;
    const double step = w + 10 * m_scale;
    // Counting from 1 makes a multiple of m_matsPerRow mark the end of a row. The number passed
    // for a side is first + i - 1, its index in m_mats: the third mat of the second sheet, at 6 a
    // sheet, is number 8.
    for (int i = 1; i <= mats.size(); ++i) {
        const PreparedMat &prepared = mats.at(i - 1);
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(0, 10 * m_scale, w - 1, h));
        if (auto *cover = dynamic_cast<AlbumMatCover *>(prepared.mat.get())) {
            painter.save();
            painter.translate(0, 10 * m_scale);
            // The cover is shared with m_mats, so this colour stays set on it after the page; the
            // painter's restore does not undo it.
            cover->setTextColor(Qt::black);
            cover->paintMat(painter);
            painter.restore();
        } else if (asSide(prepared.mat.get())) {
            imageNumber = paintMatStructure(painter, prepared, first + i - 1, imageNumber);
        }
        painter.translate(step, 0);
        // Translations add up across the row, so the way back must equal the steps taken:
        // m_matsPerRow times the same step.
        if (i % m_matsPerRow == 0)
            painter.translate(-m_matsPerRow * step, h + 10 * m_scale + 2);
    }
}

void AlbumStructureExport::printLayoutMats(QPainter &painter, int pageIndex, const QList<PreparedMat> &mats) const
{
    const QSize mat = getMatSize();
    const int w = mat.width();
    const int h = mat.height();
    const int rowWidth = m_matsPerRow * w + 10 * m_matsPerRow + 20;
    painter.translate((m_raster.width() - rowWidth) / 2, 0);
    if (SystemPlatform::isMac())
        painter.translate(0, 25 * m_scale);
    if (pageIndex == 0) {
        if (SystemPlatform::isMac())
            painter.translate(0, 5 * m_scale);
        drawTitle(painter, m_albumName, rowWidth);
        painter.setFont(m_textFont);
        painter.translate(0, 30 * m_scale);
    }
    const int first = pageIndex * m_matsPerPage;
    for (int i = 1; i <= mats.size(); ++i) {
        const std::shared_ptr<AlbumMat> &prepared = mats.at(i - 1).mat;
        painter.save();
        if (asSide(prepared.get())) {
            painter.setPen(Qt::black);
            painter.setFont(m_textFont);
            drawText(painter, QPoint(0, -4), QString::number(first + i - 1) + ')');
        }
        if (m_whiteMats) {
            // The outline lies one dot outside the mat, so the mat's own drawing does not cover
            // it.
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(-1, -1, w + 2, h + 2));
        } else {
            painter.fillRect(QRect(0, 0, w, h), m_matColour);
        }
        prepared->paintMat(painter);
        if (m_imageNames)
            GenerateAlbumThumbnails::drawMatImageNames(painter, *prepared, mat, std::max(1, int(9 * m_scale)));
        painter.restore();
        painter.setClipping(false);
        // Mats stand in pairs, with a narrow gap inside a pair and a wide one after it. At scale 1
        // and width 100 the steps are 105 and 115, together 220, which is twice the 110 used for
        // the way back below. This holds for an even number of mats in a row, as in all the grids
        // the constructor sets.
        painter.translate(i % 2 ? w + 5 * m_scale : w + 15 * m_scale, 0);
        if (i % m_matsPerRow == 0)
            painter.translate(-m_matsPerRow * (w + 10 * m_scale), h + 11 * m_scale + 10);
    }
}

QList<AlbumStructureExport::PreparedMat> AlbumStructureExport::generateLargeMats(int pageIndex) const
{
    QList<PreparedMat> mats;
    // The last sheet may be short: with 45 mats at 20 a sheet, page index 2 takes 40 to 44. The
    // result shares its mats with m_mats and does not copy them.
    const int first = pageIndex * m_matsPerPage;
    const int last = std::min(first + m_matsPerPage, int(m_mats.size()));
    for (int index = first; index < last; ++index) {
        if (m_mats.at(index).mat)
            mats << m_mats.at(index);
    }
    return mats;
}

int AlbumStructureExport::paintMatStructure(QPainter &painter, const PreparedMat &prepared, int pageNumber,
                                            int imageNumber) const
{
    // The result of the cast is used without a test, so callers must pass a side, as
    // printStructureMats checks beforehand.
    const AlbumMatPage &side = *asSide(prepared.mat.get());
    QString id = prepared.catalogueId;
    if (id.isEmpty())
        id = QStringLiteral(" ");
    painter.setFont(m_labelFont);
    painter.setPen(Qt::black);
    drawText(painter, QPointF(1, 10 * m_scale), QString::number(pageNumber) + QStringLiteral(") ") + id);

    painter.save();
    painter.translate(0, 10 * m_scale);
    painter.setBrush(Qt::NoBrush);
    const AlbumMatPage::ImageTable &images = side.getImageTable();
    const QMap<QString, QPainterPath> &shapes = side.getOpeningShapes();
    for (auto opening = shapes.constBegin(); opening != shapes.constEnd(); ++opening) {
        painter.setPen(Qt::black);
        painter.drawPath(*opening);
        const auto placed = images.find(opening.key());
        // The outline is drawn in any case, but an empty opening uses up no number. When names are
        // shown no numbers are drawn, and imageNumber is returned unchanged.
        if (m_imageNames || placed == images.end() || !placed->second)
            continue;
        const QRect bounds = opening->boundingRect().toRect();
        painter.setFont(m_labelFont);
        drawText(painter, QPoint(bounds.x() + bounds.width() / 2 - 4, bounds.y() + bounds.height() / 2),
                         QString::number(imageNumber));
        ++imageNumber;
    }
    if (m_imageNames)
        GenerateAlbumThumbnails::drawMatImageNames(painter, side, getMatSize(), std::max(1, int(9 * m_scale)));
    painter.restore();
    return imageNumber;
}

void AlbumStructureExport::outputAlbumImageAttributes(QPainter &painter, int listPage) const
{
    // At 46 lines a page, list page 1 covers indices 46 to 91, printed as 47 to 92. These match
    // the numbers in the openings because m_names was filled in the same order.
    const int first = listPage * m_linesPerListPage;
    const int last = std::min(first + m_linesPerListPage, getTotalNumberOfImages());
    painter.translate(40 * m_scale, 20 * m_scale);
    painter.setFont(m_titleFont);
    drawText(painter, QPointF((m_raster.width() - 20) / 2 - 90 * m_scale, 0), QStringLiteral("Image List"));
    painter.setFont(m_textFont);
    for (int i = first; i < last; ++i) {
        // Moving down before drawing puts the first name one line below the heading.
        painter.translate(0, m_textFont.pixelSize());
        drawText(painter, QPoint(0, 0), QString::number(i + 1) + QStringLiteral(". ") + m_names.at(i));
    }
}

QVariant AlbumStructureExport::construct()
{
    // The pictures come from the project's image records: the project stays open while printing.
    const ProjectWork::Guard working;
    startPrinting();
    return {};
}

void AlbumStructureExport::startPrinting()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Album"));
    bool confirmed = false;
    // The dialog must run on the GUI thread. Capturing the locals by reference works because this
    // call waits until the dialog is done.
    const IoStatus asked = UiUtils::invokeAndWait([this, &printer, &confirmed] {
        QWidget *parent = m_owner ? m_owner.data() : AppState::getDialogParent();
        confirmed = PrintPreview::runPrintDialog(printer, parent);
    });
    // A cancelled dialog ends the job quietly, before the cursors have been changed.
    if (!asked || !confirmed)
        return;
    setCursors(true);
    m_outOfMemory.store(false);
    const IoStatus printed = PrintPreview::printDocument(printer, *this);
    m_pageImage = QImage();
    if (!printed)
        tellFailure(printed);
    setCursors(false);
}

void AlbumStructureExport::setCursors(bool waiting) const
{
    // Captures copies instead of this, so the queued call does not depend on the export still
    // existing when it runs. Both windows are tested for null at that time.
    UiUtils::invokeLater([owner = m_owner, waiting] {
        for (QWidget *window : {AppState::getDialogParent(), owner.data()}) {
            if (!window)
                continue;
            if (waiting)
                window->setCursor(Qt::WaitCursor);
            else
                window->unsetCursor();
        }
    });
}

void AlbumStructureExport::tellFailure(const IoStatus &failure) const
{
    QString message;
    if (m_outOfMemory.load()) {
        message = QStringLiteral("<html>There is not enough available memory to finish printing the album. <p>");
        const PlatformFacts platform = PlatformFacts::current();
        if (platform.operatingSystem().contains(QStringLiteral("Windows")))
            message += QStringLiteral("If you wish to allocate more memory to Photaria, please see <p>Preferences "
                                      "under Setup on the main menu, and then select System Options. <p>");
        else if (platform.isMac())
            message += QStringLiteral("If you wish to allocate more memory to Photaria, please raise the maximum "
                                      "memory in <p>its Info.plist file, or contact Orvella customer support at "
                                      "<p>www.orvella.com/support. <p>");
    } else {
        // Failures other than lack of memory are logged and shown with their text. That text is
        // escaped because the message is HTML, where a < in it would be read as markup.
        Console::errorLog(QStringLiteral(" printer exception ") + failure.errorMessage());
        message = QStringLiteral("<html>There was an error printing your album. <p>Please restart the program to see "
                                 "if this fixes the <p>problem. If the problem persists, plase notify <p>Orvella of "
                                 "the following error: <p><p>")
                  + failure.errorMessage().toHtmlEscaped();
    }
    UiUtils::invokeLater([message] {
        UiUtils::showMessageLater(AppState::getDialogParent(), message, QStringLiteral("Error Printing"),
                                  UserDialogs::ERROR_MESSAGE);
    });
}

} // namespace orvella
