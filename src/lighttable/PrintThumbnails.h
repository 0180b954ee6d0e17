#pragma once

#include "base/BackgroundWorker.h"
#include "framework/Pageable.h"
#include "framework/PrintJobRun.h"
#include "framework/Printable2D.h"

#include <QFont>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

namespace orvella {

class ImageProject;

// Contact sheets of a group: 16 thumbnails a page, four by four, each with its name under it, on
// US Letter portrait paper. The printable of its own pages for the preview, and the print job:
// started, it asks for the printer on the GUI thread, shows a "Please Wait..." progress whose
// closing asks whether to cancel, paints its own printer on its thread and tells how it ended.
//
// Threads: print may be called on any one thread at a time that owns the painter's device (the
// preview's GUI thread, the job's thread); it reads only the project's records and their proxy
// files. cancelPrinting may be called from any thread; it is read before each page.
class PrintThumbnails : public BackgroundWorker, public Pageable, public Printable2D
{
public:
    static constexpr int COLUMNS = 4;
    static constexpr int ROWS = 4;
    static constexpr int PER_PAGE = COLUMNS * ROWS;

    // Made with std::make_shared. The project is not owned and must outlive the job; images are the
    // group's identifiers in order. showProgress: the progress follows each image while printing.
    // useThumbnails: the thumbnail proxies, else the low-resolution ones.
    PrintThumbnails(ImageProject *project, QStringList images, bool showProgress = true, bool useThumbnails = true);
    ~PrintThumbnails() override;

    // US Letter portrait, 612 x 792 points, all of it printable.
    static PageFormat getPageFormat();
    int getNumberOfPages() const override { return m_pages; }
    PageFormat getPageFormat(int pageIndex) const override;
    Printable2D *getPrintable(int pageIndex) const override;
    IoStatus print(QPainter &painter, const PageFormat &format, int pageIndex) override;

    // The pages after the current one are not printed.
    void cancelPrinting() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    // The whole job on the calling thread, never the GUI thread's: the printer dialog (cancelled:
    // nothing printed, nothing shown), the progress, the pages, the message of its end.
    void startPrinting();

protected:
    QVariant construct() override;

private:
    // True the first time the page is asked for while the progress shows: its images are then
    // followed one by one.
    bool tellPage(int pageIndex, int first, int last);
    void tellImage(int index, const QString &name);

    ImageProject *m_project; // not owned
    QStringList m_images;
    int m_count;
    int m_pages;
    bool m_showProgress;
    bool m_useThumbnails;
    QFont m_font;
    std::atomic<bool> m_cancelled{false};
    PrintJobRun m_run;
    std::mutex m_pagesMutex;
    QSet<int> m_pagesAsked; // guarded by m_pagesMutex
};

} // namespace orvella
