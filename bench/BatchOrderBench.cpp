// A batch order over all 5,000 images of a project, as the "Batch Order" dialog books it: the
// first run makes each image's batch mask and books 2 prints of 4x6, a second run books 3 on the
// same masks, a run of 0 removes them again. For each run the milliseconds (bookings and the one
// order save) and the files written. Everything happens below a temporary home folder.
//
//   orvella_batch_order_bench [images]

#include "order/BatchOrderBooking.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "BenchOpenedProject.h"
#include "support/WriteCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <iostream>

namespace {

using namespace orvella::bench;

int batchOrderPrints(const orvella::ImageProject &project)
{
    return project.getCurrentOrder()->getTotalNumOrderedPrints();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int images = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;

    const QString folder = QDir::homePath() + QStringLiteral("/Orvella/Projects/") + kFolderName;
    const std::shared_ptr<orvella::OrvelLab> lab = makeLab();
    const std::unique_ptr<orvella::ImageProject> opened = openGeneratedProject(images, 0, lab);
    if (!opened)
        return 1;
    orvella::ImageProject &project = *opened;
    orvella::Order *order = project.getCurrentOrder();
    if (!order) {
        std::cerr << "the project has no current order" << std::endl;
        return 1;
    }
    const std::vector<std::shared_ptr<orvella::ImageData>> all = project.getList();
    const orvella::BatchOrderBooking::Sizes sizes{lab->getImageSize(QStringLiteral("4x6")), nullptr};

    for (const int quantity : {2, 3, 0}) {
        orvella::test::WriteCounter counter({folder, folder + QStringLiteral("/ImageData")});
        QElapsedTimer timer;
        timer.start();
        orvella::BatchOrderBooking booking(project, *order, sizes, quantity);
        for (const std::shared_ptr<orvella::ImageData> &image : all)
            booking.book(image);
        booking.saveChangedRecords();
        project.orderChanged();
        const qint64 ms = timer.elapsed();
        counter.drain();
        std::cout << "batch of " << quantity << " x 4x6 on " << all.size() << " images: " << ms << " ms, "
                  << counter.files() << " files written (" << counter.writes() << " writes), "
                  << batchOrderPrints(project) << " prints in the order" << std::endl;
    }
    return 0;
}
