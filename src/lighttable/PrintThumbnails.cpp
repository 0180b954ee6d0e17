#include "lighttable/PrintThumbnails.h"

#include "base/UiUtils.h"
#include "framework/PrintPreview.h"
#include "framework/ProgressBarDialog.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/ProjectWork.h"
#include "shell/ImageMain.h"

#include <QEvent>
#include <QDialog>
#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace orvella {

namespace {

// The sheet is laid out at 85 units an inch, then scaled onto the paper's points.
constexpr double kPrintThumbnailsCellRatio = 85.0 / 72.0;
constexpr double kPrintThumbnailsCellWidth = 601.5 / PrintThumbnails::COLUMNS;

// Keeps the progress dialog open when its close box is pressed and asks instead.
class PrintThumbnailsCloseFilter : public QObject
{
public:
    PrintThumbnailsCloseFilter(QObject *parent, std::function<void()> closing)
        : QObject(parent)
        , m_closing(std::move(closing))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        m_closing();
        return true;
    }

private:
    std::function<void()> m_closing;
};

} // namespace

PrintThumbnails::PrintThumbnails(ImageProject *project, QStringList images, bool showProgress, bool useThumbnails)
    : m_project(project)
    , m_images(std::move(images))
    , m_count(int(m_images.size()))
    , m_pages((m_count + PER_PAGE - 1) / PER_PAGE)
    , m_showProgress(showProgress)
    , m_useThumbnails(useThumbnails)
    , m_font(QStringLiteral("Arial"))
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
    if (pageIndex < 0 || pageIndex >= m_pages || isCancelled())
        return IoStatus::failure(QStringLiteral("There is no page ") + QString::number(pageIndex + 1) + '.');
    const int first = pageIndex * PER_PAGE;
    const int last = std::min(first + PER_PAGE, m_count) - 1;
    const bool followImages = tellPage(pageIndex, first, last);

    painter.save();
    painter.scale(1 / kPrintThumbnailsCellRatio, 1 / kPrintThumbnailsCellRatio);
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
                const double scale = cellWidth / std::max(picture.width(), picture.height());
                const QSize size(int(std::lround(picture.width() * scale)), int(std::lround(picture.height() * scale)));
                const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(QPointF(cell.x() + cellWidth / 2 - size.width() / 2.0,
                                          cell.y() + cellWidth / 2 - size.height() / 2.0),
                                  scaled);
            }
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
    if (!m_showProgress || !m_progress)
        return false;
    bool firstTime = false;
    {
        const std::lock_guard<std::mutex> lock(m_pagesMutex);
        firstTime = !m_pagesAsked.contains(pageIndex);
        m_pagesAsked.insert(pageIndex);
    }
    if (!firstTime) {
        m_progress->setString(QStringLiteral("Spooling..."));
        return false;
    }
    m_progress->setString(QStringLiteral("Printing Page ") + QString::number(pageIndex + 1) + QStringLiteral(" of ")
                          + QString::number(m_pages));
    m_progress->setMaximum(last - first + 1);
    m_progress->setValue(0);
    return true;
}

void PrintThumbnails::tellImage(int index, const QString &name)
{
    m_progress->setValue(index + 1);
    m_progress->setString(name);
}

void PrintThumbnails::startPrinting()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Thumbnails"));
    bool confirmed = false;
    const IoStatus asked = UiUtils::invokeAndWait(
        [&printer, &confirmed] { confirmed = PrintPreview::runPrintDialog(printer, ImageMain::mainWindow()); });
    if (!asked || !confirmed)
        return;
    showProgress();
    const IoStatus printed = PrintPreview::printDocument(printer, *this, [this] { return isCancelled(); });
    if (printed && !isCancelled()) {
        UiUtils::showMessageLater(nullptr, QStringLiteral("Thumbnails printed successfully!"),
                                  QStringLiteral("Success!"), UserDialogs::INFORMATION_MESSAGE);
    } else if (!isCancelled()) {
        std::cout << " printer exceptoion " << printed.errorMessage().toStdString() << std::endl;
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral("<html>There was an error printing your thumbnail images. <p>Please restart the program "
                           "to see if this fixes <p>problem. If the problem persists, plase notify <p>Orvella of the "
                           "following error: <p><p>")
                + printed.errorMessage().toHtmlEscaped(),
            QStringLiteral("Error Printing"), UserDialogs::ERROR_MESSAGE);
    }
    cleanUp();
}

void PrintThumbnails::showProgress()
{
    UiUtils::invokeAndWait([this] {
        QWidget *owner = ImageMain::mainWindow();
        m_progress = std::make_unique<ProgressBarDialog>(owner, std::max(1, std::min(m_count, int(PER_PAGE))),
                                                         owner ? owner->frameGeometry() : QRect());
        m_progress->setTitle(QStringLiteral("Please Wait..."));
        m_progress->setStringPainted(true);
        m_progress->dialog()->installEventFilter(new PrintThumbnailsCloseFilter(m_progress->dialog(), [this] {
            askToCancel();
        }));
        m_progress->setVisible(true);
    });
}

void PrintThumbnails::askToCancel()
{
    UserDialogs::Message question;
    question.parent = m_progress->dialog();
    question.title = QStringLiteral("Cancel Printing");
    question.text = QStringLiteral("<html><b>Do you want to cancel printing?");
    question.messageKind = UserDialogs::QUESTION_MESSAGE;
    question.buttonTexts = {QStringLiteral("Yes"), QStringLiteral("No")};
    const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(question);
    if (!answer.ok()) {
        std::cout << "COULD NOT WAIT " << answer.errorMessage().toStdString() << std::endl;
        return;
    }
    if (answer.value().option == 0)
        cancelPrinting();
}

void PrintThumbnails::cleanUp()
{
    UiUtils::invokeAndWait([this] { m_progress.reset(); });
}

} // namespace orvella
