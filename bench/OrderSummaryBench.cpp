// The printed order summary of 2,000 ordered images with 5 order lines each (a thumbnail of
// 125 x 94 pixels apiece), Large print size, into a PDF file, offscreen: milliseconds to lay out
// the pages and to print them, and the number of pages. Everything happens below a temporary home
// folder.
//
//   orvella_order_summary_bench

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "order/Order.h"
#include "order/OrderSummaryPages.h"
#include "orderentry/PrintWorkorder.h"
#include "framework/PrintPreview.h"

#include "BenchProject.h"
#include "support/OrderTestProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

// Orders five print sizes of every image in a test project, then lays out the summary and prints
// the same job object to a PDF, timing the two steps apart. Creating the images and their orders,
// and setting up the printer, fall outside both times. The job is given its print size by init
// before it is printed. The run returns 0 only when the PDF was printed.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);

    constexpr int kImages = 2000;
    orvella::test::TestLabOptions options;
    options.squarePrint = true; // five sizes
    orvella::test::OrderTestProject kit(home.filePath(QStringLiteral("Orvella/Projects/bench")), options);
    // A single picture is encoded once and its file copied for every image, so the setup does not
    // pay for 2,000 JPEG encodings.
    QImage thumb(125, 94, QImage::Format_RGB32);
    thumb.fill(QColor(70, 120, 90));
    const QString thumbFile = home.filePath(QStringLiteral("thumb.jpg"));
    if (!orvella::ImageUtils::saveJPEG(thumb, thumbFile, 0.9f).ok()) {
        std::cerr << "the thumbnail could not be written" << std::endl;
        return 1;
    }
    for (int index = 0; index < kImages; ++index) {
        // Four padded digits cover IMG_0000.jpg to IMG_1999.jpg, giving each image a name of its
        // own.
        const std::shared_ptr<orvella::ImageData> image
            = kit.addImage(QStringLiteral("IMG_%1.jpg").arg(index, 4, 10, QLatin1Char('0')));
        QFile::copy(thumbFile, image->getThumbFile());
        // Each size becomes an order of its own, 10,000 in all. The quantity runs 1, 2, 3 and
        // starts again with the image: image 4 gets 2 prints of each size.
        for (const char *size : {"W", "4x6", "5x7", "8x10", "8x8"})
            kit.orderPrint(image, QString::fromLatin1(size), 1 + index % 3);
    }

    auto job = std::make_shared<orvella::PrintWorkorder>(&kit.order(), kit.project.get(), nullptr);
    QElapsedTimer timer;
    timer.start();
    job->init(orvella::OrderSummaryPages::LARGE);
    // Read before the printer is created, so its construction counts neither as layout nor as
    // printing; the restart below begins the second time.
    const qint64 layout = timer.elapsed();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = home.filePath(QStringLiteral("summary.pdf"));
    printer.setOutputFileName(pdf);
    timer.restart();
    const orvella::IoStatus printed = orvella::PrintPreview::printDocument(printer, *job);
    const qint64 printing = timer.elapsed();
    if (!printed) {
        std::cerr << "printing failed: " << printed.errorMessage().toStdString() << std::endl;
        return 1;
    }
    // The size is taken from the finished file, in whole kilobytes with the remainder dropped.
    std::cout << "order summary of " << kImages << " images, 5 lines each: layout " << layout << " ms, print "
              << printing << " ms, " << job->getNumberOfPages() << " pages, "
              << QFileInfo(pdf).size() / 1024 << " KB" << std::endl;
    return 0;
}
