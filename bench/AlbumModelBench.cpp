// The album model on generated data, in a home of its own:
//  - reading an album maker's company file of 20 designs with 10 sizes each, then one size file of
//    1,000 mats of four openings;
//  - opening a 120-side album holding 400 images of a 10,000-image project, without a window (as the
//    order-file builder reads it) and with one (as the album builder opens it);
//  - the page images of a 40-side album at 700 pixels: ms per page and in all.
//
//   orvella_album_model_bench [repetitions]

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "album/GenerateAlbumThumbnails.h"
#include "album/MatInformation.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "shell/ImageMain.h"

#include "BenchAlbum.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

namespace {

using namespace orvella;

constexpr int kDesigns = 20;
constexpr int kSizesPerDesign = 10;
// Only the first size of the first design is this large. The other 199 size files have ten mats
// each, which makes 2,990 mats in the whole catalogue.
constexpr int kLargeSizeMats = 1000;
// Also the number of images writeAlbum puts on a side, so the opening numbers it writes into page
// files exist in every generated mat.
constexpr int kOpeningsPerMat = 4;
constexpr int kProjectImages = 10000;
constexpr int kAlbumSides = 120;
// At four a side these fill sides 1 to 100 of the 120; the last 20 have a layout and no image.
constexpr int kAlbumImages = 400;
constexpr int kRenderedSides = 40;

// Places the openings in two columns and two rows: 1 at (-2.5, -3), 2 at (2.5, -3), 3 at (-2.5, 3)
// and 4 at (2.5, 3). With openings 4 wide and 5 high, that leaves a gap of 1 both ways. Every
// third mat has ellipses, the others rectangles.
QString matImages(int mat)
{
    QString openings;
    for (int opening = 1; opening <= kOpeningsPerMat; ++opening)
        openings += QStringLiteral("<MatImage ID='%1' Width='4' Height='5' OffsetX='%2' OffsetY='%3' "
                                   "Shape='%4'/>")
                        .arg(opening)
                        .arg(opening % 2 ? -2.5 : 2.5)
                        .arg(opening <= 2 ? -3 : 3)
                        .arg(mat % 3 == 0 ? QStringLiteral("Ellipse") : QStringLiteral("Rectangle"));
    return QStringLiteral("<AlbumMat ID='%1' NumImages='%2' Pages='1'>").arg(mat).arg(kOpeningsPerMat)
           + openings + QStringLiteral("</AlbumMat>");
}

// The company file and its size files below the lab's AlbumCompanies folder; the first size holds
// the 1,000 mats, every other one ten.
bool writeCatalogue(const QString &folder)
{
    QString designs;
    QList<std::pair<QString, QString>> sizeFiles;
    for (int design = 0; design < kDesigns; ++design) {
        // One arg call fills both places marked %1, so design 3 becomes ID M3 and name "Design 3".
        designs += QStringLiteral("<AlbumModel ID='M%1' AlbumName='Design %1' Active='TRUE'>").arg(design);
        for (int size = 0; size < kSizesPerDesign; ++size) {
            // The same relative path goes into the size description and into the list of files to
            // write; that is what ties a description to its file.
            const QString file = QStringLiteral("sizes/m%1s%2.xml").arg(design).arg(size);
            designs += QStringLiteral("<AlbumSizeDescription ID='S%1' SizeDescription='%2x10' File='%3'/>")
                           .arg(size)
                           .arg(size + 8)
                           .arg(file);
            QString mats;
            // The limit is 1,000 for design 0, size 0 and 10 otherwise. It must not fall below 10,
            // because writeAlbum uses mats 1 to 10.
            for (int mat = 1; mat <= (design == 0 && size == 0 ? kLargeSizeMats : 10); ++mat)
                mats += matImages(mat);
            // The size number is filled in before the mats are joined on, so arg does not have to
            // search the long mat text for markers.
            sizeFiles.append(
                {file,
                 QStringLiteral("<AlbumSize ID='S%1' MaxPages='130' AlbumWidth='12' AlbumHeight='10'>")
                         .arg(size)
                     + mats + QStringLiteral("<InsertColor ID='Ivory' Color='Ivory'/></AlbumSize>")});
        }
        designs += QStringLiteral("</AlbumModel>");
    }
    return bench::writeAlbumCompany(folder, designs, sizeFiles);
}

// An album of that many sides, the first ones filled four images a side from the project's images
// from the first on (each with an album crop mask of its own) until that many images are placed;
// the rest carry a layout and no image.
QString writeAlbum(ImageProject &project, const QString &albumId, int sides, int images)
{
    QList<AlbumPageFile::Content> pages;
    // Counts over the whole album and not per side, so no image is placed twice in one album. It
    // starts at 0 in every call, so the two albums main writes share the project's first 160
    // images, and each of those gets a second crop.
    int placed = 0;
    for (int side = 1; side <= sides; ++side) {
        // Cycles through mats 1 to 10: side 1 gets mat 2, side 9 gets mat 10 and side 10 gets mat
        // 1.
        const int mat = 1 + side % 10;
        AlbumPageFile::Content page{QStringLiteral("bench-%1-%2").arg(albumId).arg(side),
                                    bench::kAlbumSizeKey + QStringLiteral("_%1").arg(mat),
                                    QString(),
                                    {}};
        // Stops at four openings or when enough images are placed, whichever comes first. Side 1
        // takes images 0 to 3 and side 100 takes 396 to 399; from side 101 on the body is skipped.
        for (int opening = 1; opening <= kOpeningsPerMat && placed < images; ++opening, ++placed) {
            // The image is used at once without a test, so the project must hold at least as many
            // images as are to be placed.
            const std::shared_ptr<ImageData> image = project.getImageData(bench::imageId(placed));
            // The crop runs from 0.1 to 0.9 in both directions. A new one is made for each
            // placing, and the page entry below refers to it by its ID, so it has to be added to
            // the image as well.
            auto crop = std::make_shared<CropSet>(CropSet::getNewId(),
                                                  std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                                  CropSet::CROP_VERTICAL,
                                                  CropSet::PARENT_ALBUM,
                                                  0.0,
                                                  1);
            image->addCropSet(crop, false);
            // An opening's ID is the layout ID with the opening number added, so opening 3 of mat
            // 2 ends in "_2_3".
            page.images.append({image->getID(),
                                page.layoutId + QStringLiteral("_%1").arg(opening),
                                crop->getId(),
                                QRectF(0, 0, 1, 1)});
        }
        pages.append(page);
    }
    // The title is built from the album's ID; main repeats the same ID and title when it opens the
    // album, so change them together.
    return bench::writeAlbum(project, bench::albumRecord(albumId, QStringLiteral("Bench ") + albumId), pages);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // An argument that is not a number gives 0 and is raised to 1, so every median has a sample.
    const int repetitions = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(kProjectImages);
    if (!project)
        return 1;
    const QString catalogueFolder = DataHome::getAlbumCompaniesProgramDirectory();
    if (catalogueFolder.isEmpty() || !writeCatalogue(catalogueFolder))
        return 1;

    std::vector<qint64> companyMs;
    std::vector<qint64> sizeMs;
    for (int run = 0; run < repetitions; ++run) {
        // A fresh catalogue for each run, so that a later run cannot find the designs or mats of
        // an earlier one already in place.
        AlbumCompany catalogue;
        QElapsedTimer timer;
        timer.start();
        MatInformation information(catalogueFolder, bench::kAlbumCompany, catalogue);
        // restart returns the time since the start and sets the clock to zero in one step. The
        // first figure is therefore the constructor's reading of the company file alone, and the
        // second covers only the load of the large size.
        companyMs.push_back(timer.restart());
        information.load(bench::kAlbumSizeKey);
        sizeMs.push_back(timer.elapsed());
        // Printed once, after both times of the run are taken, so counting and output are not
        // measured.
        if (run == 0)
            std::cout << "catalogue: " << catalogue.getAllModels(QString()).size() << " designs, "
                      << catalogue.getAllModelSizeDescriptions(QString()).size() << " sizes, "
                      << catalogue.getAllModelSizeMats(bench::kAlbumSizeKey).size()
                      << " mats of the large size" << std::endl;
    }
    std::cout << "company file of " << kDesigns << " designs x " << kSizesPerDesign
              << " sizes: " << bench::median(companyMs) << " ms (median of " << repetitions << ")"
              << std::endl;
    std::cout << "size file of " << kLargeSizeMats << " mats: " << bench::median(sizeMs) << " ms"
              << std::endl;

    // Both albums are written ahead of the timed parts. The second has 160 images for its 40
    // sides, so every opening of it is filled.
    const QString large = writeAlbum(*project, QStringLiteral("1700000000001"), kAlbumSides, kAlbumImages);
    const QString small = writeAlbum(
        *project, QStringLiteral("1700000000002"), kRenderedSides, kRenderedSides * kOpeningsPerMat);
    if (large.isNull() || small.isNull())
        return 1;
    for (const bool window : {false, true}) {
        std::vector<qint64> openMs;
        qsizetype sides = 0;
        for (int run = 0; run < repetitions; ++run) {
            QElapsedTimer timer;
            timer.start();
            const BuildAlbum album(
                bench::albumRecord(QStringLiteral("1700000000001"), QStringLiteral("Bench 1700000000001")),
                large,
                window);
            // Read while the album still exists: the constructor is measured, and the destruction
            // at the end of each run is not.
            openMs.push_back(timer.elapsed());
            // The list has one entry more than the album has sides, so 121 entries are printed as
            // 120 sides.
            sides = album.getMatList().size() - 1;
        }
        std::cout << "opening a " << sides << "-side, " << kAlbumImages << "-image album of a "
                  << kProjectImages << "-image project " << (window ? "with" : "without")
                  << " a window: " << bench::median(openMs) << " ms" << std::endl;
    }

    const BuildAlbum album(
        bench::albumRecord(QStringLiteral("1700000000002"), QStringLiteral("Bench 1700000000002")),
        small,
        false);
    // The renderer is given the album opened above, which is declared first and so is still there
    // when the renderer is destroyed.
    const GenerateAlbumThumbnails renderer(700, album, false, true);
    const int pages = int(renderer.getPageList().size());
    QElapsedTimer timer;
    timer.start();
    for (int index = 0; index < pages; ++index) {
        // Each image is dropped as soon as it has been tested, so memory does not grow with the
        // number of pages. A single page that does not render ends the bench, as the average would
        // otherwise include a page without an image.
        if (renderer.generateImage(index).isNull()) {
            std::cerr << "page " << index << " did not render" << std::endl;
            return 1;
        }
    }
    const qint64 total = timer.elapsed();
    // The total is turned into a double before dividing, so 900 ms over 40 entries prints 22.5 and
    // not 22. An empty page list prints 0 instead of dividing by zero.
    std::cout << "page images at 700 px of " << pages << " entries (" << renderer.getImageSize().width()
              << " x " << renderer.getImageSize().height() << "): " << total << " ms in all, "
              << (pages > 0 ? double(total) / pages : 0.0) << " ms per page" << std::endl;
    // Done before main returns and destroys the project, so AppState is not left pointing at it.
    AppState::setProject(nullptr);
    return 0;
}
