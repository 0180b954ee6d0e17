/*
 * Draws a group's images as pages of captioned thumbnails, through one paint routine shared by
 * preview and printing. A started job runs construct, then startPrinting, which picks the printer,
 * opens the progress and has the pages painted by print. The page count is fixed when the job is
 * made. Progress follows single images just on a page's first pass, since the same page may be
 * asked for again.
 */
#include "lighttable/PrintThumbnails.h"

#include "framework/ProgressBarDialog.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/ProjectWork.h"

#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// The sheet is laid out at 85 units an inch, then scaled onto the paper's points.
constexpr double kPrintThumbnailsCellRatio = 85.0 / 72.0;
// Four columns give cells of 150.375 units. With a step of 162 the row ends at 3 * 162 + 150.375 =
// 636.375, which fits the sheet's 722.5 units (612 * 85 / 72) after the left margin of 42.
constexpr double kPrintThumbnailsCellWidth = 601.5 / PrintThumbnails::COLUMNS;

} // namespace

// Pages are rounded up: 16 images give 1, 17 give 2 and none give 0. The count is read from the
// list after it has been moved in, and the pages from the count, so the members must stay declared
// in that order.
PrintThumbnails::PrintThumbnails(ImageProject *project, QStringList images, bool showProgress, bool useThumbnails)
    : m_project(project)
    , m_images(std::move(images))
    , m_count(int(m_images.size()))
    , m_pages((m_count + PER_PAGE - 1) / PER_PAGE)
    , m_showProgress(showProgress)
    , m_useThumbnails(useThumbnails)
    , m_font(QStringLiteral("Arial"))
    , m_run(nullptr,
            {QStringLiteral("Thumbnails"), QStringLiteral("Thumbnails printed successfully!"),
             QStringLiteral("<html>There was an error printing your thumbnail images. <p>Please restart the program "
                            "to see if this fixes <p>problem. If the problem persists, plase notify <p>Orvella of the "
                            "following error: <p><p>"),
             UserDialogs::QUESTION_MESSAGE})
{
    // Fourteen of the page's units: the painter's unit is the point on every device.
    m_font.setPixelSize(14);
}

PrintThumbnails::~PrintThumbnails() = default;

PageFormat PrintThumbnails::getPageFormat()
{
    return PageFormat(612, 792, QRectF(0, 0, 612, 792));
}

PageFormat PrintThumbnails::getPageFormat(int) const
{
    return getPageFormat();
}

Printable2D *PrintThumbnails::getPrintable(int) const
{
    // The job is the printable for each of its pages; the cast is needed because print is not
    // const.
    return const_cast<PrintThumbnails *>(this);
}

QVariant PrintThumbnails::construct()
{
    // Only a print runs here; the preview pages the same job on the GUI thread, inside its dialog.
    const ProjectWork::Guard working;
    startPrinting();
    return {};
}

IoStatus PrintThumbnails::print(QPainter &painter, const PageFormat &, int pageIndex)
{
    // Cancelling is looked at here and not between images, so a page already begun is painted to
    // its end.
    if (pageIndex < 0 || pageIndex >= m_pages || isCancelled())
        return IoStatus::failure(QStringLiteral("There is no page ") + QString::number(pageIndex + 1) + '.');
    const int first = pageIndex * PER_PAGE;
    // The last page may be short: with 20 images, page index 1 covers images 16 to 19.
    const int last = std::min(first + PER_PAGE, m_count) - 1;
    const bool followImages = tellPage(pageIndex, first, last);

    painter.save();
    painter.scale(1 / kPrintThumbnailsCellRatio, 1 / kPrintThumbnailsCellRatio);
    // Coming after the scale, the margins are in layout units: 42 and 63 are about 35.6 and 53.4
    // points on paper.
    painter.translate(42, 63);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetricsF metrics(m_font);
    const double cellWidth = kPrintThumbnailsCellWidth;
    const int columnStep = int(cellWidth + 12);
    const double rowHeight = cellWidth + metrics.descent() + 11.8055;
    QPointF cell(0, 0);
    for (int index = first; index <= last; ++index) {
        // An identifier without a record leaves its cell blank, but the position still advances,
        // so the others keep their places.
        const std::shared_ptr<ImageData> image = m_project->getImageData(m_images[index]);
        if (image) {
            QString name;
            QString file;
            {
                // The name and the proxy's path are read under the record's lock; the proxy is
                // decoded without it.
                const QMutexLocker lock(&image->getLock());
                name = image->getName();
                file = m_useThumbnails ? image->getThumbFile() : image->getLowResImageFile();
            }
            if (followImages)
                tellImage(index - first, name);
            const ImageResult<QImage> decoded = ImageUtils::decodeFile(file);
            if (decoded && !decoded.value().isNull()) {
                const QImage &picture = decoded.value();
                // The longer side fills the cell, and smaller pictures are enlarged: 300 x 200
                // becomes 150 x 100. A picture that can't be decoded is skipped and its name still
                // printed.
                const double scale = cellWidth / std::max(picture.width(), picture.height());
                const QSize size(int(std::lround(picture.width() * scale)), int(std::lround(picture.height() * scale)));
                const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(QPointF(cell.x() + cellWidth / 2 - size.width() / 2.0,
                                          cell.y() + cellWidth / 2 - size.height() / 2.0),
                                  scaled);
            }
            // The point is the text's baseline. The descent in the row height cancels out, which
            // puts it about 163.2 units below the cell's top. Long names are neither shortened nor
            // clipped here.
            painter.drawText(QPointF(cell.x() + cellWidth / 2 - metrics.horizontalAdvance(name) / 2,
                                     cell.y() + rowHeight - metrics.descent() + 1),
                             name);
        }
        if ((index - first + 1) % COLUMNS == 0)
            cell = QPointF(0, cell.y() + int(rowHeight + 42));
        else
            cell.rx() += columnStep;
    }
    painter.restore();
    return IoStatus::success();
}

bool PrintThumbnails::tellPage(int pageIndex, int first, int last)
{
    ProgressBarDialog *progress = m_run.progress();
    if (!m_showProgress || !progress)
        return false;
    bool firstTime = false;
    {
        // The lock covers just the set of pages seen; the progress is updated after it is
        // released.
        const std::lock_guard<std::mutex> lock(m_pagesMutex);
        firstTime = !m_pagesAsked.contains(pageIndex);
        m_pagesAsked.insert(pageIndex);
    }
    if (!firstTime) {
        progress->setString(QStringLiteral("Spooling..."));
        return false;
    }
    progress->setString(QStringLiteral("Printing Page ") + QString::number(pageIndex + 1) + QStringLiteral(" of ")
                          + QString::number(m_pages));
    // The bar restarts on each page and counts that page's images, so a last page of four runs to
    // 4.
    progress->setMaximum(last - first + 1);
    progress->setValue(0);
    return true;
}

// Call this only after tellPage returned true for the page: that is what ensures there is a
// progress to write to, as it isn't checked here. The index counts from 0 within the page.
void PrintThumbnails::tellImage(int index, const QString &name)
{
    m_run.progress()->setValue(index + 1);
    m_run.progress()->setString(name);
}

void PrintThumbnails::startPrinting()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_run.choosePrinter(printer))
        return;
    // The bar opens sized for the first page; tellPage sets the real maximum as each page begins.
    m_run.showProgress(std::min(m_count, int(PER_PAGE)), whileAlive(&PrintThumbnails::cancelPrinting));
    m_run.print(printer, *this, [this] { return isCancelled(); });
}

} // namespace orvella
