// The storefront order manager over a large list: 500 orders of 10 prints each over 5 local projects
// of 5,000 images, read from the downloaded file with every order checked (ms; the first read opens
// the projects, a second finds them open), and the order manager window's first display of that
// list (ms).
//
//   orvella_order_manager_bench [orders] [images per project]

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "proofing/ProjectManager.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/OrderManageTool.h"
#include "storefront/ui/OrderManagePane.h"

#include "BenchProject.h"
#include "support/MarketOrderListBuilder.h"
#include "support/StorefrontProjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <iostream>

// Builds test projects and an order list file in a temporary home, then reads that file twice
// through one project manager and finally opens the order manager window. The setup has to name
// projects and images exactly as the orders later refer to them, since the two meet only through
// those strings. The lab goes into the global state before any order is read. The window works
// from its own tool, not from the list that was read before. A failed step returns 1 and ends the
// run.
int main(int argc, char **argv)
{
    using namespace orvella;
    // Declared before the other locals, so the folder is removed last, once the tool and the
    // application object are gone.
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int orderCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const int imageCount = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;
    constexpr int kProjects = 5;
    constexpr int kPrints = 10;

    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    if (!lab)
        return 1;
    // The orders below carry subtotals on both sides of this amount: 24.00 lies above it and 12.00
    // below.
    lab->setSubTotalThreshHold(20.0);
    AppState::setLab(lab, lab->getLabID(), lab->getLabName());

    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < kProjects; ++p) {
        // The second value is the project's identifier, which the orders repeat in projectIden;
        // both must be built from the same pattern or the orders name no project made here.
        test::StorefrontProject project{QStringLiteral("p%1").arg(p), QStringLiteral("170000000000%1").arg(p),
                                        QStringLiteral("Project %1").arg(p), {}};
        project.labId = lab->getLabID();
        project.writeOriginals = false;
        project.publishedEvent = QString();
        for (int i = 0; i < imageCount; ++i)
            project.images.append(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
        if (!project.make()) {
            std::cerr << "the projects could not be written" << std::endl;
            return 1;
        }
    }
    test::MarketOrderListBuilder builder;
    for (int o = 0; o < orderCount; ++o) {
        test::MarketOrderListBuilder::Item item;
        item.orderIden = QString::number(1000 + o);
        // 25 is a multiple of the 5 projects, so an event stays within one project: orders 7, 32
        // and 57 all get ev7 and project 2.
        item.eventIden = QStringLiteral("ev%1").arg(o % 25);
        item.projectIden = QStringLiteral("170000000000%1").arg(o % kProjects);
        item.catalogIden = lab->getLabID();
        // Every third order, starting with order 0, gets the low subtotal: 167 of the default 500.
        item.subtotal = o % 3 ? QStringLiteral("24.00") : QStringLiteral("12.00");
        QList<test::MarketOrderListBuilder::Print> prints;
        for (int i = 0; i < kPrints; ++i)
            prints.append({QStringLiteral("IMG_%1.JPG").arg((o * kPrints + i) % imageCount, 5, 10, QLatin1Char('0'))});
        item.prints = prints;
        builder.add(item);
    }
    // The path comes from the tool because the window is given no file name later. Opening a file
    // does not create its folder, hence mkpath.
    const QString file = OrderManageTool::marketOrderListFile();
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(builder.xml()) < 0)
        return 1;
    // Closing flushes the buffered XML, which the reads below need complete on disk.
    out.close();
    std::cout << "setup: " << clock.elapsed() << " ms" << std::endl;

    // Indexed by the numeric value of the order status, in the order of the printed labels; at()
    // throws if a status falls outside the five.
    std::array<int, 5> statuses{};
    {
        // One manager serves both reads, so the second can find the projects the first one opened.
        // Manager and list are gone before the window is timed.
        ProjectManager manager;
        MarketOrderList list(&manager, lab);
        clock.restart();
        if (!list.loadMarketOrderList(file))
            return 1;
        std::cout << "read " << orderCount << " orders, projects opened: " << clock.elapsed() << " ms" << std::endl;
        clock.restart();
        if (!list.loadMarketOrderList(file))
            return 1;
        std::cout << "read again, projects open: " << clock.elapsed() << " ms" << std::endl;
        for (const std::shared_ptr<MarketOrder> &order : list.getOrders())
            ++statuses.at(std::size_t(order->getStatus()));
    }
    std::cout << "statuses void/stop/warn/pass/sent:";
    for (const int count : statuses)
        std::cout << ' ' << count;
    std::cout << std::endl;

    const std::shared_ptr<OrderManageTool> tool = OrderManageTool::create();
    if (!tool->updateConfiguration())
        return 1;
    clock.restart();
    OrderManagePane *pane = OrderManagePane::make(tool, nullptr);
    if (!pane)
        return 1;
    pane->showTool();
    // Showing a window leaves paint events in the queue; delivering them here puts the first
    // painting inside the measured time.
    QApplication::processEvents();
    std::cout << "window first display: " << clock.elapsed() << " ms" << std::endl;
    tool->exitSystemTool();
    QApplication::processEvents();
    return 0;
}
