// The files of composites, in a home of its own:
//  - a 24 x 36 inch composite of 12 turned and ellipse areas, 6 text layers and 6 shadows saved as the designer
//    saves and closes it (masks, template.xml, preview, project image, backup): seconds and peak
//    memory growth;
//  - 300 saved composites listed as a project opens, then the lab files of each collected as an
//    order does: seconds each;
//  - 40 album sides of two openings generated as composites by the album builder's "Generate
//    Pages": seconds per side.
//
//   orvella_composite_files_bench

#include "albumbuilder/AlbumCompositeGenerator.h"
#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "templates/CompositeUtils.h"

#include "BenchAlbum.h"
#include "BenchCompositeProject.h"
#include "BenchMemory.h"
#include "BenchProject.h"
#include "UnattendedUser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace orvella;

// The result lines below spell out 300 as fixed text, so a change here needs the same change
// there.
constexpr int kSavedComposites = 300;
constexpr int kAlbumSides = 40;

// Writes a 40 x 30 JPEG of one even grey, which keeps the preparation of the many mask files
// cheap.
void benchWriteJpeg(const QString &file, int grey)
{
    QImage picture(40, 30, QImage::Format_Grayscale8);
    picture.fill(QColor(grey, grey, grey));
    ImageUtils::saveJPEG(picture, file, 0.9f);
}

// A saved composite as the designer leaves it: three image layers with their masks, one of them
// with an opacity mask and a shadow, and a preview.
void benchWriteComposite(ImageProject &project, int index)
{
    // The same id goes into template.xml, the record's name and the record's image ID, which ties
    // the folder on disk to the project's entry: index 7 gives comp7 and comp7.comp.
    const QString id = QStringLiteral("comp%1").arg(index);
    // Adding the index gives each composite a folder of its own, such as 1700000000007 for index
    // 7. The literal is too large for 32 bits, so the sum is made in 64.
    const QDir folder(project.getProjectDir() + QStringLiteral("/Templates/") + QString::number(1700000000000 + index));
    QDir().mkpath(folder.path());
    QString layers;
    for (int layer = 0; layer < 3; ++layer) {
        const QString mask = folder.filePath(QStringLiteral("HR_%1").arg(layer));
        benchWriteJpeg(mask, 40);
        layers += QStringLiteral("<Layer><LayerType>type-layer</LayerType><OpacityMaskFile>");
        // Just the first layer gets an opacity mask; the other two leave the element empty. With
        // three image masks, this mask, two shadow files and the preview, a composite comes to
        // seven JPEGs.
        if (layer == 0) {
            benchWriteJpeg(folder.filePath(QStringLiteral("HR_op_mask")), 128);
            layers += folder.filePath(QStringLiteral("HR_op_mask"));
        }
        layers += QStringLiteral("</OpacityMaskFile><ImageArea><ImageMaskFile>") + mask
                  + QStringLiteral("</ImageMaskFile><Image>img1</Image></ImageArea>");
        if (layer == 0) {
            // The shadow's element below names the plain path sh, while the files written here are
            // HR_sh and HR_sh_mask. The image and opacity masks differ: their elements carry the
            // full HR_ name.
            benchWriteJpeg(folder.filePath(QStringLiteral("HR_sh")), 20);
            benchWriteJpeg(folder.filePath(QStringLiteral("HR_sh_mask")), 20);
            layers += QStringLiteral("<ImageShadow><ImageMaskFile>") + folder.filePath(QStringLiteral("sh"))
                      + QStringLiteral("</ImageMaskFile></ImageShadow>");
        }
        layers += QStringLiteral("</Layer>");
    }
    // The file is closed when this object goes out of scope, so the document is sure to be written
    // out only once the function has returned.
    QFile xml(folder.filePath(QStringLiteral("template.xml")));
    xml.open(QIODevice::WriteOnly);
    xml.write((QStringLiteral("<?xml version=\"1.0\"?>\n<DigitalTemplate><ImageDataID>") + id
               + QStringLiteral("</ImageDataID>") + layers + QStringLiteral("</DigitalTemplate>\n"))
                  .toUtf8());
    benchWriteJpeg(folder.filePath(QStringLiteral("lowRes.jpg")), 128);
    auto record = std::make_shared<ImageData>(
        project.getProjectDir(), id + QStringLiteral(".comp"), folder.filePath(QStringLiteral("lowRes.jpg")), 1, &project);
    // The ID and the composite flag are set before the record joins the project, so it is complete
    // when addImage receives it.
    record->setImageID(id);
    record->setIsCompositeImage(true);
    project.addImage(record, false);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    bench::BenchCompositeProject benchProject(home);
    ImageProject &project = benchProject.project();
    ImagePreferences::setLowResSize(1000);
    const auto designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(1000, 1000));

    {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(&project, designer.get(), 24.0, 36.0, 20);
        // Places the areas in three columns and four rows, in fractions of the canvas. Area 7 is
        // in column 1 and row 2, so it starts at 0.37 across and 0.52 down. Even areas are turned
        // and odd ones are ellipses; shadows go to the first six, three of each kind.
        for (int i = 0; i < 12; ++i) {
            Layer *layer = page.value()->addLayer(
                QRectF((i % 3) * 0.32 + 0.05, (i / 3) * 0.24 + 0.04, 0.22, 0.16), QColor(30, 90, 160));
            if (i % 2 == 0)
                layer->setLayerRotation(12.0f);
            else
                layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
            if (i < 6)
                layer->setShadow(std::make_unique<ImageShadow>(layer));
        }
        // Two rows of three texts, starting at 0.86 and 0.92 down. The last row of areas reaches
        // from 0.76 to 0.92, so the first row of text lies over it.
        for (int i = 0; i < 6; ++i) {
            auto text = std::make_unique<TextLayer>(page.value().get(),
                                                    page.value()->getNextLayerSequenceNum(),
                                                    QRectF(0.05 + (i % 3) * 0.32, 0.86 + (i / 3) * 0.06, 0.25, 0.04),
                                                    &project,
                                                    Qt::black,
                                                    false);
            // The text is set first, then the string is updated, then the layer size, so that the
            // size is worked out from the new words. The ampersand is a character that XML has to
            // escape.
            text->getTextImage().setText(QStringLiteral("Emma & Noah, June %1").arg(i + 1));
            text->getTextImage().updateString();
            text->getTextImage().updateLayerSize();
            // Ownership moves to the page here and leaves text empty, so everything that goes
            // through text has to come before.
            page.value()->addLayer(std::move(text), false, false);
        }
        // saveAndCloseComposite takes no canvas, so the designer must be given the page first.
        designer->setDigitalCanvas(page.value().get());
        page.value()->setCanvasModified(true);
        // VmRSS is the memory resident now, while VmHWM, read after the save, is the peak of the
        // whole process so far. The difference describes the save only as long as nothing earlier
        // in the run peaked higher.
        const double before = bench::statusMegabytes("VmRSS");
        QElapsedTimer timer;
        timer.start();
        // The result is stored before the printf because the order in which arguments are
        // evaluated is not fixed; the elapsed time is thus read after the save.
        const bool saved = designer->saveAndCloseComposite();
        std::printf("save of 24 x 36, 12 areas, 6 texts, 6 shadows (s): %.3f (%s)\n",
                    timer.nsecsElapsed() / 1e9,
                    saved ? "saved" : "failed");
        std::printf("save peak memory growth (MB):                %.1f\n", bench::statusMegabytes("VmHWM") - before);
        page.value()->flush();
    }
    {
        // Writing the composites is preparation and stays ahead of the timer.
        for (int i = 0; i < kSavedComposites; ++i)
            benchWriteComposite(project, i);
        QElapsedTimer timer;
        timer.start();
        const auto listed = CompositeUtils::getSavedCompositeImageDatas(project);
        const double listSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        size_t files = 0;
        if (listed) {
            for (const std::shared_ptr<ImageData> &record : listed.value()) {
                const auto items = CompositeUtils::getCompositeImageAndArributes(project, *record);
                // A composite whose files cannot be collected adds 0 and the loop goes on. If the
                // listing itself failed, the loop is skipped and the count prints as -1.
                files += items ? items.value().size() : 0;
            }
        }
        std::printf("300 composites listed at open (s):           %.3f (%d listed)\n",
                    listSeconds,
                    listed ? int(listed.value().size()) : -1);
        std::printf("their lab files collected for an order (s):  %.3f (%zu items)\n",
                    timer.nsecsElapsed() / 1e9,
                    files);
    }
    // Detaches the first project from the application state before the album project opens;
    // benchProject itself lives until main returns.
    AppState::setProject(nullptr);
    {
        const std::unique_ptr<ImageProject> albums = bench::openAlbumProject(20);
        const QString albumId = QStringLiteral("1700000000046");
        // If the project did not open, the folder stays empty, so the check below covers both
        // failures and albums is dereferenced only when it is set.
        const QString albumFolder
            = albums ? bench::writeEmptyTwoOpeningAlbum(*albums, albumId, kAlbumSides, 12, 12) : QString();
        if (albumFolder.isEmpty())
            return 1;
        BuildAlbum album(bench::albumRecord(albumId), albumFolder, true);
        // Stands in for a person at the dialogs, and together with the switched-off message it
        // must be in place before the generator opens, as nobody is there to answer.
        auto user = std::make_shared<bench::UnattendedUser>();
        UiUtils::setUserDialogs(user);
        MessageSwitches::setShowCompositeGeneratorInaccurateMessage(false);
        QWidget window;
        // The QPointer turns null when the dialog is destroyed, which serves as the sign of
        // completion in the wait loop and in the printed result.
        QPointer<AlbumCompositeGenerator> generator = AlbumCompositeGenerator::open(&window, *albums, album);
        // Read before generation starts, because the dialog may be gone by the time the result is
        // printed.
        const int sides = generator->pageCount();
        QElapsedTimer timer;
        timer.start();
        generator->generatePages();
        // A run that ends well closes the dialog.
        while (generator && timer.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // A run that hits the limit of 300,000 ms is still divided by all the sides, so its figure
        // has meaning only together with the words "not finished".
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("album sides generated as composites (s/side): %.3f (%d sides, %s)\n",
                    sides > 0 ? seconds / sides : 0.0,
                    sides,
                    generator ? "not finished" : "done");
        // A dialog that is still open is closed while the window, album and project it was opened
        // with exist.
        if (generator)
            generator->close();
        AppState::setProject(nullptr);
    }
    return 0;
}
