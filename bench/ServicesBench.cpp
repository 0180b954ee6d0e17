// The "Services" dialog over a crop mask with 30 ordered print sizes and a lab of 200 order
// services, offscreen: milliseconds from the request to the shown dialog, mean and worst of 20
// openings. Everything happens below a temporary home folder.
//
//   orvella_services_bench

#include "image/CropSet.h"
#include "order/Order.h"
#include "orderentry/ImageServices.h"

#include "BenchProject.h"
#include "support/EventWait.h"
#include "support/OrderTestProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);

    // The size count drives the lab's print list, the ordered quantities and the spread of
    // services over sizes, so these three stay in step when it changes.
    constexpr int kSizes = 30;
    constexpr int kServices = 200;
    orvella::test::TestLabOptions options;
    // Sizes run from 10 x 12 with id B0 to 39 x 41 with id B29. The ids are used again below, by
    // the services and by the order.
    for (int index = 0; index < kSizes; ++index)
        options.extraPrints += QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price>"
                                              "<description>B%3</description><id>B%3</id></print>")
                                   .arg(10 + index)
                                   .arg(12 + index)
                                   .arg(index);
    // Ids run from 100 to 299, twenty services to a group, each excluding the next one and the
    // last wrapping round to the first. Index 199 gives id 299 in group 9, excluding 100, for size
    // B19 (199 % 30).
    for (int index = 0; index < kServices; ++index)
        options.orderServices += QStringLiteral("<order-service><id>%1</id><description>Service %1</description>"
                                                "<group>Group %2</group><exclusive-ids><exclusive-id>%3"
                                                "</exclusive-id></exclusive-ids><sizes><size>B%4</size></sizes>"
                                                "</order-service>")
                                     .arg(100 + index)
                                     .arg(index / 20)
                                     .arg(100 + (index + 1) % kServices)
                                     .arg(index % kSizes);
    // The lab options are handed over here, so both loops above have to be finished first.
    orvella::test::OrderTestProject kit(home.filePath(QStringLiteral("Orvella/Projects/bench")), options);
    const std::shared_ptr<orvella::ImageData> image = kit.addImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<orvella::CropSet> crop = kit.firstCrop(*image);
    // One print of each extra size on the same crop, which gives the dialog its thirty ordered
    // sizes.
    for (int index = 0; index < kSizes; ++index)
        kit.order().updateQty(image, crop, kit.size(QStringLiteral("B%1").arg(index)), 1, false);

    constexpr int kOpenings = 20;
    qint64 totalNs = 0;
    qint64 worstNs = 0;
    for (int opening = 0; opening < kOpenings; ++opening) {
        QElapsedTimer timer;
        timer.start();
        // Built inside the timed part, because the figure covers construction as well as showing.
        // The dialog is local to the loop body, so it is destroyed after the time has been read
        // and the next opening starts with a new one.
        orvella::ImageServices dialog(*kit.lab, nullptr, image, crop, &kit.order());
        dialog.show();
        if (!orvella::test::waitUntil([&dialog] { return dialog.isVisible(); }, 60000))
            return 1;
        const qint64 ns = timer.nsecsElapsed();
        totalNs += ns;
        // The first opening counts like the others, so any one-time set-up it does shows up in the
        // worst figure and, by a twentieth, in the mean.
        worstNs = std::max(worstNs, ns);
    }
    // The sum is turned into a double before dividing: 400,000,000 ns over 20 openings prints as
    // 20 ms.
    std::cout << "\"Services\" with " << kSizes << " ordered sizes and " << kServices
              << " order services, to the shown dialog: mean " << double(totalNs) / kOpenings / 1e6
              << " ms, worst " << double(worstNs) / 1e6 << " ms over " << kOpenings << " openings" << std::endl;
    return 0;
}
