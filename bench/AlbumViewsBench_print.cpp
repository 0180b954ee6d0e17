// Printing an album's structure: a 100-side album opened as the album builder opens it, printed as
// the album structure at "Medium" into a PDF file at 150 dots per inch, each page drawn into its
// page image and onto the printer as Print Album's print job does (s per print, with its pages).

#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumStructureExport.h"
#include "framework/PrintPreview.h"
#include "shell/ImageMain.h"

#include "AlbumViewsBench.h"
#include "BenchAlbum.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

using namespace orvella;

constexpr int kAlbumSides = 100;
const QString kAlbumId = QStringLiteral("1700000000033");

int structurePrintBench(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(200);
    if (!project)
        return 1;
    const QString folder = bench::writeEmptyTwoOpeningAlbum(*project, kAlbumId, kAlbumSides, 12, 10);
    if (folder.isNull())
        return 1;
    BuildAlbum album(bench::albumRecord(kAlbumId), folder, true);
    if (!album.pageList().isOpened() || album.getMatList().size() != kAlbumSides + 1) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }

    QTemporaryDir output;
    const QString pdf = output.filePath(QStringLiteral("album.pdf"));
    QElapsedTimer timer;
    std::vector<qint64> printMs;
    int pages = 0;
    bool printed = true;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        const AlbumStructureExport document(album, 200, false, true, false, 150, nullptr);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printed = printed && PrintPreview::printDocument(printer, document).ok();
        printMs.push_back(timer.elapsed());
        pages = document.getNumberOfPages();
    }
    std::cout << "print the structure of a " << kAlbumSides << "-side album to PDF at 150 dpi (" << pages
              << " pages, " << QFileInfo(pdf).size() / 1024 << " KiB): " << bench::median(printMs) / 1000.0
              << " s (median of " << runs << ")" << std::endl;
    AppState::setProject(nullptr);
    return printed ? 0 : 1;
}

const bool registered = orvella::bench::registerAlbumViewsBench("structure print", structurePrintBench);

} // namespace
