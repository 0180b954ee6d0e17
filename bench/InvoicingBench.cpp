// The Invoicing tab over 2,000 ordered images and a lab of 100 print sizes, offscreen, in a
// 1600 x 1000 window: milliseconds from the rebuild's start until the bill and the tiles in view
// are shown and painted, for the first rebuild (thumbnails read from their files) and a second one,
// then the parts of a rebuild timed one by one.
// Every image has two lines of two of the sizes. Everything happens below a temporary home folder.
//
//   orvella_invoicing_bench

#include "base/AppState.h"
#include "framework/MainWindowRoles.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "orderentry/InvoiceImageDetails.h"
#include "orderentry/InvoiceMain.h"
#include "orderentry/InvoiceOrderTable.h"
#include "orderentry/InvoiceSnapshot.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "BenchOpenedProject.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QRectF>
#include <QTableView>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <iostream>

namespace {

// Makes a lab from catalogue text, opens a generated project with that lab, fills the project's
// current order and times the invoice panel in a shown window. The panel is never handed the
// project: it goes to AppState before the panel is made. Both timed rebuilds run on the same
// panel, so the second meets whatever the first left in place. After that the work is repeated
// without the panel: one snapshot feeds the cells and the tiles, and these feed the widgets, so
// the parts have to run in that order.
constexpr int kSizes = 100;
constexpr int kImages = 2000;

// Goes through the catalogue reader as a lab file would, instead of building the sizes by hand. A
// catalogue that cannot be read gives a null pointer.
std::shared_ptr<orvella::OrvelLab> makeInvoicingLab()
{
    QString prints;
    for (int i = 0; i < kSizes; ++i) {
        // The height grows with i, so no two sizes are alike although the widths repeat every ten.
        // Size 12 is 5 wide and 17 high, and both %3 markers become 012, giving S012 as
        // description and id.
        prints += QStringLiteral("<print><width>%1</width><height>%2</height><price>1.5</price>"
                                 "<description>S%3</description><id>S%3</id></print>")
                      .arg(3 + i % 10)
                      .arg(5 + i)
                      .arg(i, 3, 10, QLatin1Char('0'));
    }
    const QByteArray xml = (QStringLiteral("<catalogue><lab-id>") + orvella::bench::kLabId
                            + QStringLiteral("</lab-id><lab-name>Bench Lab</lab-name><prints>") + prints
                            + QStringLiteral("</prints></catalogue>"))
                               .toUtf8();
    pugi::xml_document document;
    document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()));
    orvella::IoResult<std::shared_ptr<orvella::OrvelLab>> lab
        = orvella::LabCatalogueReader::read(document, QStringLiteral("bench.lab"));
    return lab ? lab.value() : nullptr;
}

// Milliseconds from setPane until the rebuild is shown and the window painted once more; -1 when it
// did not finish within a minute.
double timeRebuild(orvella::InvoiceMain &panel)
{
    // The clock covers the call, the wait and both paints. An order table left by an earlier
    // rebuild would satisfy half of the condition at once, so isBuilding has to be asked too.
    QElapsedTimer timer;
    timer.start();
    panel.setPane();
    if (!orvella::test::waitUntil([&] { return !panel.isBuilding() && panel.getOrderTable(); }, 60000))
        return -1;
    // repaint() paints before it returns, while update() would only queue the paint and leave it
    // out of the time.
    panel.getOrderTable()->getTable()->viewport()->repaint();
    panel.getImageDetails()->getView()->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first and so destroyed last: the folder outlives the application, the project and
    // the window.
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);

    const std::shared_ptr<orvella::OrvelLab> lab = makeInvoicingLab();
    std::unique_ptr<orvella::ImageProject> project = orvella::bench::openGeneratedProject(kImages, 160, lab);
    if (!project)
        return 1;
    // AppState gets a plain pointer and the unique_ptr here stays the owner, so the pointer has to
    // be taken back before main ends.
    orvella::AppState::setProject(project.get());

    orvella::Order *order = project->getCurrentOrder();
    const std::vector<std::shared_ptr<orvella::ImageData>> images = project->getList();
    const std::vector<std::shared_ptr<orvella::ImageSize>> sizes = lab->getAvailableSizes();
    // The printed figures name kImages and kSizes, so the run stops unless the project and the lab
    // hold exactly that many.
    if (!order || int(images.size()) != kImages || int(sizes.size()) != kSizes) {
        std::cerr << "the project holds " << images.size() << " images and the lab " << sizes.size()
                  << " sizes" << std::endl;
        return 1;
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Each image gets a crop set of its own, and both of its order lines refer to it. The
        // rectangle starts at 0.1 and spans 0.8, leaving a margin of 0.1 on each side.
        auto crop = std::make_shared<orvella::CropSet>(orvella::CropSet::getNewId(),
                                                       std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                                       orvella::CropSet::CROP_HORIZONTAL,
                                                       orvella::CropSet::PARENT_EDIT_ORDER,
                                                       0.0,
                                                       1);
        images[i]->addCropSet(crop, false);
        order->updateQty(images[i], crop, sizes[i % sizes.size()], 2, false);
        // Never the size of the line above: i and 7i + 3 would have to agree modulo 100, but 6i +
        // 3 is odd. Image 5 takes sizes 5 and 38. As 7 and 100 share no factor, this line also
        // spreads evenly, so each size is ordered by 40 images.
        order->updateQty(images[i], crop, sizes[(i * 7 + 3) % sizes.size()], 1, false);
    }

    QWidget window;
    window.resize(1600, 1000);
    // The window becomes the parent and deletes the panel. It is declared after the project, so
    // the panel is gone before the project is destroyed.
    auto *panel = new orvella::InvoiceMain(orvella::MainWindowRoles{});
    panel->setParent(&window);
    panel->resize(1600, 1000);
    window.show();
    if (!orvella::test::waitUntil([&] { return window.isVisible(); }, 60000))
        return 1;

    const double first = timeRebuild(*panel);
    const double second = timeRebuild(*panel);
    if (first < 0 || second < 0) {
        std::cerr << "the rebuild did not finish" << std::endl;
        return 1;
    }
    std::cout << "the Invoicing tab over " << kImages << " ordered images and " << kSizes
              << " sizes, until the bill and the tiles show: first " << first << " ms, again " << second
              << " ms (" << panel->getImageDetails()->getTiles().size() << " tiles, "
              << panel->getOrderTable()->getTable()->model()->columnCount() << " columns)" << std::endl;
    // The parts of a warm rebuild, one after the other on this thread.
    QElapsedTimer part;
    part.start();
    const orvella::InvoiceSnapshot snapshot = orvella::InvoiceSnapshot::take(*project);
    const double snapshotMs = double(part.nsecsElapsed()) / 1e6;
    part.restart();
    const orvella::InvoiceOrderTable::Cells cells = orvella::InvoiceOrderTable::buildCells(snapshot, nullptr);
    const double cellsMs = double(part.nsecsElapsed()) / 1e6;
    part.restart();
    // Not const, unlike the cells, because the tiles are moved into the details widget below.
    std::vector<orvella::ImageDetailPane> tiles = orvella::InvoiceImageDetails::buildTiles(snapshot, nullptr);
    const double tilesMs = double(part.nsecsElapsed()) / 1e6;
    part.restart();
    {
        // The inner scope destroys both widgets before the clock is read, so their destruction
        // counts too. They are never shown, so no painting does.
        orvella::InvoiceOrderTable table(cells);
        orvella::InvoiceImageDetails details;
        details.updateDetails(std::move(tiles));
    }
    const double widgetsMs = double(part.nsecsElapsed()) / 1e6;
    std::cout << "its parts: the snapshot " << snapshotMs << " ms, the cells " << cellsMs << " ms, the tiles "
              << tilesMs << " ms, the widgets " << widgetsMs << " ms" << std::endl;

    // The panel is emptied while the project is still set, and only then is the pointer in
    // AppState withdrawn.
    panel->clearInvoice();
    orvella::AppState::setProject(nullptr);
    return 0;
}
