// Milliseconds to open a project of 10,000 image records (each with a tiny low-resolution proxy,
// 50 groups and 5 orders), beside cat of its record files, and to trash 500 of its images, with
// the number of files that trashing wrote; then to save an order of 5,000 lines and to build the
// lab order document order.xml for those 5,000 images. Everything happens below a temporary home folder.
//
//   orvella_project_bench [images]

#include "shell/ImageMain.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "order/OrderData.h"

#include "BenchProject.h"
#include "support/WriteCounter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <cerrno>
#include <iostream>

namespace {

constexpr int kTrashed = 500;
using namespace orvella::bench;
using orvella::test::WriteCounter;

// The yardstick of an opening: cat of every record file into nothing, in ms; -1 when it failed.
qint64 catRecordsMs(const QString &folder)
{
    QProcess cat;
    cat.setWorkingDirectory(folder + QStringLiteral("/ImageData"));
    cat.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    cat.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec cat -- *.xml")});
    if (!cat.waitForFinished(-1) || cat.exitStatus() != QProcess::NormalExit || cat.exitCode() != 0)
        return -1;
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int images = argc > 1 ? std::max(kTrashed * 2, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    const QString folder = home.path() + QStringLiteral("/Orvella/Projects/") + kFolderName;
    if (!makeProject(folder, images))
        return 1;
    orvella::ImageMain::setLab(makeLab());

    // Once to have every record in the page cache, as it is for the opening, then timed.
    catRecordsMs(folder);
    const qint64 catMs = catRecordsMs(folder);
    if (catMs < 0) {
        std::cerr << "cat of the records failed" << std::endl;
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    orvella::ImageProject::OpenResult opened = orvella::ImageProject::getProject(folder, nullptr);
    const qint64 openMs = timer.elapsed();
    if (!opened) {
        std::cerr << "the project did not open: " << opened.message.toStdString() << std::endl;
        return 1;
    }
    orvella::ImageProject &project = *opened.project;
    project.waitForSaves();
    std::cout << "open " << images << " images, " << kGroups << " groups, " << kOrders << " orders: " << openMs
              << " ms" << std::endl;
    std::cout << "cat of the " << images << " record files: " << catMs << " ms" << std::endl;
    std::cout << "open / cat of the records: " << double(openMs) / double(std::max<qint64>(catMs, 1))
              << " (goal at most 1.0)" << std::endl;

    // The last images of All Images are in no user group; the first are in the first groups.
    std::vector<std::shared_ptr<orvella::ImageData>> all = project.getList();
    std::vector<std::shared_ptr<orvella::ImageData>> chosen;
    for (int i = 0; i < kTrashed; ++i)
        chosen.push_back(all[static_cast<std::size_t>(i * (images / kTrashed))]);

    WriteCounter counter({folder, folder + QStringLiteral("/ImageData"), folder + QStringLiteral("/groups")});
    timer.restart();
    project.getTrash().trashImages(chosen);
    project.waitForSaves();
    const qint64 trashMs = timer.elapsed();
    counter.drain();
    std::cout << "trash " << kTrashed << " images: " << trashMs << " ms, " << counter.files() << " files written ("
              << counter.writes() << " writes)" << std::endl;

    // One order line on each of 5,000 images that are still in All Images.
    constexpr int kOrderLines = 5000;
    const std::shared_ptr<orvella::OrvelLab> lab = project.getLab() ? project.getLab() : orvella::ImageMain::getLab();
    const std::shared_ptr<orvella::ImageSize> size = lab ? lab->getImageSize(QStringLiteral("4x6")) : nullptr;
    orvella::Order *order = project.getCurrentOrder();
    if (!size || !order) {
        std::cerr << "no lab size or no current order for the order timings" << std::endl;
        return 1;
    }
    all = project.getList();
    int lines = 0;
    for (const std::shared_ptr<orvella::ImageData> &image : all) {
        if (lines == kOrderLines)
            break;
        auto crop = std::make_shared<orvella::CropSet>(std::make_shared<QRectF>(0.0, 0.0, 1.0, 1.0),
                                                       orvella::CropSet::CROP_HORIZONTAL,
                                                       orvella::CropSet::PARENT_EDIT_ORDER, 1);
        image->addCropSet(crop, false);
        order->updateQty(image, crop, size, 1 + lines % 3, false);
        ++lines;
    }
    timer.restart();
    project.orderChanged(*order);
    const qint64 orderSaveMs = timer.elapsed();
    std::cout << "save an order of " << lines << " lines: " << orderSaveMs << " ms" << std::endl;

    orvella::OrderData orderData;
    timer.restart();
    const std::unique_ptr<pugi::xml_document> document = order->getLabOrderXml(project, orderData, QStringLiteral(""));
    const qint64 buildMs = timer.elapsed();
    std::cout << "build order.xml for " << lines << " images: " << buildMs << " ms" << std::endl;
    return document ? 0 : 1;
}
