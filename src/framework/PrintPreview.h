#pragma once

#include "base/IoResult.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;

namespace orvella {

class Pageable;

// A window that shows a document's pages one at a time as the printer will put them on paper, with
// Previous and Next and, in print mode, a Print button that goes through the print dialog; otherwise
// the first button is Close, which hides the window. Not modal.
//
// Threads: GUI thread only; drawing and printing block it under the wait cursor.
class PrintPreview : public QDialog
{
    Q_OBJECT

public:
    // Shows the print dialog for the printer and answers whether the user confirmed it.
    using PrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;

    // Builds the window centred over the owner (which may be null, and is not owned) and shows it;
    // over the main window instead when the owner asked for that (centreOverMainWindow).
    PrintPreview(QWidget *owner, bool printMode);
    ~PrintPreview() override;

    // The one preview the program shares, in print mode; made on the first call with that owner and
    // reused by every later call whatever owner it passes. Shows the document from its first page.
    static PrintPreview *showPreview(QWidget *owner, std::shared_ptr<Pageable> document);

    // Replaces the print dialog (tests answer it); an empty function restores the platform's dialog.
    static void setPrintDialog(PrintDialog dialog);
    // The print dialog for the printer, the replaced one when set; GUI thread.
    static bool runPrintDialog(QPrinter &printer, QWidget *parent);
    // Previews opened for this owner are centred over the main window: the light table's tool box,
    // a small window at the screen's edge, is no place for an 800 x 700 page.
    static void centreOverMainWindow(QWidget &owner);

    // Prints every page onto the printer, each on paper of its own page format. A stop check,
    // when given, is asked before each page; once it answers true no further page is begun and the
    // pages printed so far are kept.
    static IoStatus printDocument(QPrinter &printer, const Pageable &document,
                                  const std::function<bool()> &stopBeforePage = {});

    void setDocument(std::shared_ptr<Pageable> document);
    void viewPage();
    // The action commands of the buttons: "Print", "close", "Previous", "Next".
    void actionPerformed(const QString &command);

    int getPage() const { return m_page; }
    // The image the pages are drawn into; null before the first page is drawn.
    QImage getPageImage() const { return m_pageImage; }

private:
    void printCurrentDocument();

    std::shared_ptr<Pageable> m_document;
    int m_page = 0;
    bool m_printMode;
    QImage m_pageImage;
    QPushButton *m_firstButton;    // owned by the dialog
    QLabel *m_pageNumberLabel;     // owned by the dialog
    QPushButton *m_previousButton; // owned by the dialog
    QPushButton *m_nextButton;     // owned by the dialog
    QLabel *m_pageLabel;           // owned by the dialog
};

} // namespace orvella
