// The Edit/Order quantities panel with 150 print sizes, offscreen, in a 1600 x 1000 window:
// milliseconds per step to the next of 200 images (the image shown, its crop mask's 150 rows
// filled, locked and coloured), mean and worst. Every other image has two sizes ordered, so the
// steps alternate between empty and locked rows. Everything happens below a temporary home folder.
//
//   orvella_quantity_panel_bench

#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "BenchOpenedProject.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <iostream>

namespace {

constexpr int kSizes = 150;
constexpr int kImages = 200;

// The bench project's lab with kSizes print sizes of several aspect ratios.
std::shared_ptr<orvella::OrvelLab> makeQuantityPanelLab()
{
    QString prints;
    for (int i = 0; i < kSizes; ++i) {
        const int width = 3 + i % 10;
        const int height = width + 1 + i / 10;
        const QString id = QStringLiteral("S%1").arg(i);
        prints += QStringLiteral("<print><width>%1</width><height>%2</height><price>1.5</price>"
                                 "<description>%3</description><id>%3</id><min-resolution><x-pixel-min>%4"
                                 "</x-pixel-min><y-pixel-min>%4</y-pixel-min></min-resolution></print>")
                      .arg(width)
                      .arg(height)
                      .arg(id)
                      .arg(1000 + 40 * i);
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

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);

    const std::shared_ptr<orvella::OrvelLab> lab = makeQuantityPanelLab();
    std::unique_ptr<orvella::ImageProject> project = orvella::bench::openGeneratedProject(kImages, 60, lab);
    if (!project)
        return 1;

    QWidget window;
    window.resize(1600, 1000);
    auto *editor = new orvella::ImageEditor(&window);
    editor->resize(1600, 1000);
    editor->setProject(project.get());
    window.show();
    if (!orvella::test::waitUntil([&] { return window.isVisible(); }, 60000))
        return 1;

    const std::vector<std::shared_ptr<orvella::ImageData>> list = project->getList();
    editor->setImageList(list);
    orvella::ImageOrderQuickDisplay *panel = editor->getOrderDisplay();
    const int rows = int(panel->findChildren<QLineEdit *>().size());
    if (rows != kSizes) {
        std::cerr << "the panel shows " << rows << " rows, not " << kSizes << std::endl;
        return 1;
    }
    // Two sizes on every other image's first crop mask, once the editor has made it.
    for (std::size_t i = 0; i < list.size(); i += 2) {
        editor->setImageData(list[i]);
        const std::shared_ptr<orvella::CropSet> crop = editor->getCurrentCropSet();
        orvella::Order *order = project->getCurrentOrder();
        if (crop && order) {
            order->updateQty(list[i], crop, lab->getImageSize(QStringLiteral("S0")), 2, false);
            order->updateQty(list[i], crop, lab->getImageSize(QStringLiteral("S40")), 1, false);
        }
    }

    qint64 totalNs = 0;
    qint64 worstNs = 0;
    QElapsedTimer timer;
    for (int step = 0; step < kImages; ++step) {
        timer.start();
        editor->setImageData(list[std::size_t(step) % list.size()]);
        QCoreApplication::processEvents();
        const qint64 ns = timer.nsecsElapsed();
        totalNs += ns;
        worstNs = std::max(worstNs, ns);
    }
    std::cout << "the quantities panel with " << kSizes << " sizes, a step to the next image: mean "
              << double(totalNs) / kImages / 1e6 << " ms, worst " << double(worstNs) / 1e6 << " ms over " << kImages
              << " images" << std::endl;
    editor->setProject(nullptr);
    return 0;
}
