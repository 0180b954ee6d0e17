/*
 * Shows a document's pages one at a time as images and sends the same pages to a printer. Both
 * paths ask the document for a page's format and its Printable2D, which paints in points. In the
 * window, setDocument and the buttons change m_document and m_page, and viewPage redraws
 * everything from those two. Printing goes through runPrintDialog and then printDocument, which
 * uses no state of the window, so a print job can call it without a preview.
 */
#include "framework/PrintPreview.h"

#include "base/Console.h"
#include "base/AppState.h"
#include "framework/GuiThreadCheck.h"
#include "framework/Pageable.h"
#include "framework/Printable2D.h"
#include "framework/WidgetUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The owner's mark that its previews go over the main window.
constexpr char kPrintPreviewOverMainWindow[] = "orvellaPreviewOverMainWindow";

PrintPreview::PrintDialog &printDialogSeam()
{
    // Empty until setPrintDialog fills it; while it is empty, runPrintDialog shows the platform's
    // dialog. Setting an empty function brings that dialog back.
    static PrintPreview::PrintDialog dialog;
    return dialog;
}

bool showPlatformPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QPageLayout pageLayoutOf(const PageFormat &format)
{
    // The right and bottom margins are what the imageable area leaves over: on a page 595 wide
    // with the area at 36 and 523 wide, the right margin is 595 - 36 - 523 = 36.
    const QMarginsF margins(format.getImageableX(),
                            format.getImageableY(),
                            format.getWidth() - format.getImageableX() - format.getImageableWidth(),
                            format.getHeight() - format.getImageableY() - format.getImageableHeight());
    // Portrait leaves width and height unswapped; a wide page is expressed by its size alone.
    return QPageLayout(
        QPageSize(format.getSize(), QPageSize::Point), QPageLayout::Portrait, margins, QPageLayout::Point);
}

} // namespace

PrintPreview::PrintPreview(QWidget *owner, bool printMode)
    : QDialog(owner)
    , m_printMode(printMode)
{
    GuiThreadCheck::assertGuiThread("PrintPreview::PrintPreview");
    setModal(false);
    setWindowTitle("Print Preview");

    m_firstButton = new QPushButton(printMode ? "Print" : "Close", this);
    // The object names double as the commands that actionPerformed compares, case included, so
    // "close" must stay in lower case although the button reads "Close".
    m_firstButton->setObjectName(printMode ? "Print" : "close");
    m_pageNumberLabel = new QLabel(this);
    m_previousButton = new QPushButton("Previous", this);
    m_previousButton->setObjectName("Previous");
    m_nextButton = new QPushButton("Next", this);
    m_nextButton->setObjectName("Next");
    for (QPushButton *button : {m_firstButton, m_previousButton, m_nextButton}) {
        // One handler serves the three buttons; the button is captured by value because the loop
        // variable is gone when a click arrives.
        connect(
            button, &QPushButton::clicked, this, [this, button] { actionPerformed(button->objectName()); });
    }

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_firstButton);
    controls->addWidget(m_pageNumberLabel);
    controls->addWidget(m_previousButton);
    controls->addWidget(m_nextButton);
    controls->addStretch(1);

    m_pageLabel = new QLabel(this);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    auto *scrollPane = new QScrollArea(this);
    scrollPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollPane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page keeps its own size, centred while it is smaller than the pane and scrolled when it
    // is larger: a label stretched to the pane would cut a tall page's top and bottom off.
    scrollPane->setAlignment(Qt::AlignCenter);
    scrollPane->setWidget(m_pageLabel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(scrollPane, 1);

    // The size is set before the move, since the centred position depends on it.
    resize(800, 700);
    QWidget *reference = owner;
    // The mark set by centreOverMainWindow changes only where the window is placed; the owner
    // stays its parent. Without a main window the owner remains the reference.
    if (owner && owner->property(kPrintPreviewOverMainWindow).toBool() && AppState::getDialogParent())
        reference = AppState::getDialogParent();
    if (reference)
        move(WidgetUtils::getLocationRelativeTo(this, reference));
    show();
}

PrintPreview::~PrintPreview() = default;

PrintPreview *PrintPreview::showPreview(QWidget *owner, std::shared_ptr<Pageable> document)
{
    GuiThreadCheck::assertGuiThread("PrintPreview::showPreview");
    // One preview is shared by all calls. The watched pointer turns null when the window is
    // destroyed, for instance with its owner, and the next call makes a new one; while it lives,
    // the owner of a later call has no effect.
    static QPointer<PrintPreview> shared;
    if (!shared)
        shared = new PrintPreview(owner, true);
    shared->setDocument(std::move(document));
    // The shared window may have been closed, which only hides it, or may lie behind others.
    shared->show();
    shared->raise();
    return shared;
}

void PrintPreview::setPrintDialog(PrintDialog dialog)
{
    printDialogSeam() = std::move(dialog);
}

bool PrintPreview::runPrintDialog(QPrinter &printer, QWidget *parent)
{
    GuiThreadCheck::assertGuiThread("PrintPreview::runPrintDialog");
    const PrintDialog &dialog = printDialogSeam();
    return dialog ? dialog(printer, parent) : showPlatformPrintDialog(printer, parent);
}

void PrintPreview::centreOverMainWindow(QWidget &owner)
{
    owner.setProperty(kPrintPreviewOverMainWindow, true);
}

void PrintPreview::setDocument(std::shared_ptr<Pageable> document)
{
    GuiThreadCheck::assertGuiThread("PrintPreview::setDocument");
    // Shared ownership keeps the document, and the Printable2D objects it owns, alive as long as
    // the preview can show or print them.
    m_document = std::move(document);
    // The old index could lie beyond the end of a shorter document.
    m_page = 0;
    viewPage();
}

void PrintPreview::viewPage()
{
    GuiThreadCheck::assertGuiThread("PrintPreview::viewPage");
    const int count = m_document ? m_document->getNumberOfPages() : 0;
    // Covers a null document, one without pages and an index outside it. The display is cleared
    // before the wait cursor is set, so this return has no cursor to restore.
    if (count <= 0 || m_page < 0 || m_page >= count) {
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
        m_pageNumberLabel->setText(QString());
        m_pageLabel->clear();
        return;
    }
    setCursor(Qt::WaitCursor);
    Printable2D *printable = m_document->getPrintable(m_page);
    const PageFormat format = m_document->getPageFormat(m_page);
    // Each button is off at its end of the document; with a single page both are.
    m_previousButton->setEnabled(m_page != 0);
    m_nextButton->setEnabled(m_page != count - 1);

    // The preview uses one pixel per point and drops fractions: a page of 595.3 by 841.9 points
    // becomes an image of 595 by 841.
    const int w = static_cast<int>(format.getWidth());
    const int h = static_cast<int>(format.getHeight());
    const int x0 = static_cast<int>(format.getImageableX());
    const int y0 = static_cast<int>(format.getImageableY());
    const int iw = static_cast<int>(format.getImageableWidth());
    const int ih = static_cast<int>(format.getImageableHeight());
    // One image serves every page of the same size, so large pages do not pile up.
    if (m_pageImage.size() != QSize(w, h))
        m_pageImage = QImage(w, h, QImage::Format_RGB32);

    m_pageNumberLabel->setText(QString::number(m_page + 1) + "/" + QString::number(count));

    // A new QImage starts with undefined pixels and a reused one still holds the previous page, so
    // both are cleared.
    m_pageImage.fill(Qt::white);
    IoStatus drawn = IoStatus::failure("The page could not be drawn.");
    {
        // The block ends this painter before the next one opens, because an image takes only one
        // active painter at a time.
        QPainter painter(&m_pageImage);
        drawn = printable->print(painter, format, m_page);
    }
    if (drawn) {
        // The page was drawn without a clip, so whatever ran into the margins is now painted over.
        // With x0 = 36 and iw = 523, the right strip starts at 559 and ends at 595.
        QPainter painter(&m_pageImage);
        // The right and bottom margins are drawn as wide as the left and top ones.
        painter.fillRect(QRect(0, 0, x0, h), Qt::white);
        painter.fillRect(QRect(0, 0, w, y0), Qt::white);
        painter.fillRect(QRect(x0 + iw, 0, x0, h), Qt::white);
        painter.fillRect(QRect(0, y0 + ih, w, y0), Qt::white);
        painter.setPen(Qt::black);
        // An outline covers one pixel more than the given width and height; without the - 1 its
        // right and bottom edges would fall outside the image.
        painter.drawRect(0, 0, w - 1, h - 1);
        painter.end();
        m_pageLabel->setPixmap(QPixmap::fromImage(m_pageImage));
    } else {
        // Setting a text removes the previous page's pixmap from the label, so the error stands in
        // the page's place.
        m_pageLabel->setText(drawn.errorMessage());
    }
    // The scroll area does not resize its widget, so the label has to take the size of its new
    // content itself.
    m_pageLabel->adjustSize();
    unsetCursor();
}

void PrintPreview::actionPerformed(const QString &command)
{
    GuiThreadCheck::assertGuiThread("PrintPreview::actionPerformed");
    if (command == "Previous") {
        // The index is not checked here or under "Next": viewPage disables the buttons at both
        // ends and blanks the display for an index outside the document.
        --m_page;
        viewPage();
    } else if (command == "Next") {
        ++m_page;
        viewPage();
    } else if (command == "Print") {
        printCurrentDocument();
    } else if (command == "close") {
        hide();
    }
}

void PrintPreview::printCurrentDocument()
{
    // With no document, or when the user cancels the dialog, nothing is printed or logged.
    if (!m_document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!runPrintDialog(printer, this))
        return;
    setCursor(Qt::WaitCursor);
    // No stop function is passed, so the run ends only after the last page or at a failure. It
    // runs on the GUI thread, and the window does not respond until it returns.
    const IoStatus printed = printDocument(printer, *m_document);
    unsetCursor();
    if (!printed)
        Console::log(QStringLiteral("Error printing: ") + printed.errorMessage());
}

IoStatus PrintPreview::printDocument(QPrinter &printer, const Pageable &document,
                                     const std::function<bool()> &stopBeforePage)
{
    // Page 0 is needed below to set up the printer, so an empty document has to fail first.
    const int count = document.getNumberOfPages();
    if (count <= 0)
        return IoStatus::failure("The document has no pages.");
    printer.setFullPage(true);
    // The first page's layout has to be in place before begin, which opens that page.
    if (!printer.setPageLayout(pageLayoutOf(document.getPageFormat(0))))
        return IoStatus::failure("The printer does not take the page format of page 1.");
    QPainter painter;
    if (!painter.begin(&printer))
        return IoStatus::failure("The printer could not be started.");
    // The document draws in points from the paper's corner.
    const double scale = printer.resolution() / 72.0;
    for (int page = 0; page < count; ++page) {
        // Asked before each page, so a page already being drawn is completed. Stopping is not a
        // failure: the loop ends, the pages so far are finished by painter.end() and the result is
        // success, so callers must consult their own flag.
        if (stopBeforePage && stopBeforePage())
            break;
        const PageFormat format = document.getPageFormat(page);
        if (page > 0) {
            // Page 0 was opened by begin; each later page sets its own paper first, so that
            // newPage starts with it.
            if (!printer.setPageLayout(pageLayoutOf(format)) || !printer.newPage()) {
                painter.end();
                return IoStatus::failure("The printer could not start page " + QString::number(page + 1)
                                         + ".");
            }
        }
        // Scale and clip belong to one page. Without save and restore the scale would multiply
        // from page to page.
        painter.save();
        // At 1200 dots per inch the scale is 1200 / 72, about 16.67, so a point 36 from the edge
        // lands on device pixel 600.
        painter.scale(scale, scale);
        // Set after the scaling, because the area is given in points.
        painter.setClipRect(format.getImageableArea());
        const IoStatus drawn = document.getPrintable(page)->print(painter, format, page);
        painter.restore();
        // The first page that fails ends the run, and its own error is what the caller gets.
        if (!drawn) {
            painter.end();
            return drawn;
        }
    }
    // Ending the painter can itself fail, so success is reported only after it.
    if (!painter.end())
        return IoStatus::failure("The printer could not finish the document.");
    return IoStatus::success();
}

} // namespace orvella
