#pragma once

#include "base/BackgroundWorker.h"
#include "framework/Pageable.h"
#include "framework/Printable2D.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

namespace orvella {

class AlbumMat;
class AlbumMatPage;
class BuildAlbum;

// The open album on US Letter pages: as it looks (the layout: mats in their colour with their
// images) or as the plan to assemble it (the structure: mat outlines, each side's number and
// catalogue mat id, the openings with a running image number, then the numbered list of the
// image names). The pages are laid out in dots at the resolution given: 150 for the printer,
// where each page is drawn into an image of its own and that image onto the paper, 72 for the
// preview, which draws straight onto its page image.
//
// Threads: made on the GUI thread with std::make_shared, where it takes all it prints of the album:
// the name, the mat colour, each side's catalogue mat id, and an unregistered clone of every side
// and a copy of the cover. start prints on the export's own thread, which only paints those copies
// (it never reaches the album, its strip or the catalogue), asks for the printer and sets the
// cursors through the GUI thread and tells its failures through UiUtils. print may be called on
// any one thread at a time that owns the painter's device. The owner serves the cursors alone; it
// and the album may be closed meanwhile: the print goes on. The copies are let go on the GUI thread.
class AlbumStructureExport : public BackgroundWorker, public Pageable, public Printable2D
{
public:
    // printSize: the long side of a printed mat in points (110, 200 or 300).
    AlbumStructureExport(const BuildAlbum &album, int printSize, bool whiteMats, bool structure, bool imageNames,
                         int resolution, QWidget *owner);
    ~AlbumStructureExport() override;

    int getNumberOfPages() const override { return m_pages; }
    PageFormat getPageFormat(int pageIndex) const override;
    Printable2D *getPrintable(int pageIndex) const override;
    IoStatus print(QPainter &painter, const PageFormat &format, int pageIndex) override;

    // The printer dialog (cancelled: nothing printed), then every page under the wait cursor.
    // Never on the GUI thread.
    void startPrinting();

    int getTotalNumberOfImages() const { return int(m_names.size()); }
    int getMatPages() const { return m_matPages; }
    int getLinesPerListPage() const { return m_linesPerListPage; }
    bool isLandscape() const { return m_printSize > 200; }
    // The size of a printed mat, in dots.
    QSize getMatSize() const { return m_matSize; }

protected:
    QVariant construct() override;

private:
    // One entry of the page list as the pages draw it, with the side's catalogue mat id.
    struct PreparedMat
    {
        std::shared_ptr<AlbumMat> mat;
        QString catalogueId;
    };

    void setFonts();
    void prepareMats(const BuildAlbum &album);
    void buildMatList();
    void setupPageFormat();
    void setCursors(bool waiting) const;
    void tellFailure(const IoStatus &failure) const;

    // The page's drawing in dots, from the sheet's top left corner.
    void printPage(QPainter &painter, int pageIndex) const;
    void printStructureMats(QPainter &painter, int pageIndex, const QList<PreparedMat> &mats) const;
    void printLayoutMats(QPainter &painter, int pageIndex, const QList<PreparedMat> &mats) const;
    QList<PreparedMat> generateLargeMats(int pageIndex) const;
    int paintMatStructure(QPainter &painter, const PreparedMat &prepared, int pageNumber, int imageNumber) const;
    void outputAlbumImageAttributes(QPainter &painter, int listPage) const;
    // Centred over the row width, at the painter's origin.
    void drawTitle(QPainter &painter, const QString &title, int rowWidth) const;
    // Draws the text and, while a page is drawn for the printer, keeps it for the page's text layer.
    void drawText(QPainter &painter, const QPointF &baseline, const QString &text) const;

    // A text of the page as the printer's page image shows it, in dots.
    struct PageText
    {
        QPointF baseline;
        QFont font;
        QString text;
    };

    int m_printSize;
    bool m_whiteMats;
    bool m_structure;
    bool m_imageNames;
    int m_resolution;
    double m_scale;
    QPointer<QWidget> m_owner; // not owned; followed on the GUI thread only

    // Taken from the album on the GUI thread when made; afterwards the mats are only painted, by one
    // thread at a time.
    QString m_albumName;
    QColor m_matColour;
    QSize m_matSize;
    QList<PreparedMat> m_mats; // the page list's entries, in order; a null mat where there is none

    int m_matsPerPage = 0;
    int m_matsPerRow = 0;
    QFont m_titleFont;
    QFont m_textFont;
    QFont m_labelFont;
    QStringList m_names; // the placed images' names, mat after mat
    QList<int> m_groupTotals; // the running image total at the end of each group of mats
    int m_matPages = 0;
    int m_linesPerListPage = 1;
    int m_pages = 0;
    PageFormat m_pageFormat;
    QSize m_raster; // the page in dots
    double m_topMargin = 0;

    // The last page drawn for the printer, kept until the next one, and its texts, drawn once more
    // over it unseen so that a PDF of the print can be searched and read.
    QImage m_pageImage;
    QList<PageText> *m_pageTexts = nullptr;
    std::atomic<bool> m_outOfMemory{false};
};

} // namespace orvella
