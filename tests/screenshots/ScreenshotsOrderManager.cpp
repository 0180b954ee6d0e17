/*
 * Serves a made-up list of four orders from a fake storefront, opens the order manager on it and
 * saves four pictures: the list, the list with its settings, and both pages of one order's detail
 * dialog. The helper builds the list from the open project's images and the lab's id, so some
 * orders match this project and lab and others do not. The threshold and the served list have to
 * be in place before the menu item opens the manager. Each stage relies on the one before, so a
 * failure in opening, loading or showing details ends the run there.
 */
#include "ScreenshotsOrderManager.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/MarketOrderListBuilder.h"
#include "support/UiDriver.h"

#include "framework/TabbedForm.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainTools.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/OrderManageTool.h"
#include "storefront/ui/OrderDetailPane.h"
#include "storefront/ui/OrderManageConsoleForm.h"
#include "storefront/ui/OrderManageContentForm.h"
#include "storefront/ui/OrderManagePane.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

namespace {

using Builder = test::MarketOrderListBuilder;

// Orders of the open project's images for two events: a passing one, one below the threshold, one
// of another lab and one of a project that is not here.
QByteArray screenshotOrderList(ImageProject &project, const QString &labId)
{
    // Holds at most three names. Keys without image data are skipped, so a smaller project gives
    // orders with fewer prints, or none.
    QStringList names;
    for (const QString &key : project.getAllImageNames().mid(0, 3)) {
        if (const std::shared_ptr<ImageData> image = project.getImageData(key))
            names.append(image->getName());
    }
    Builder builder;
    const struct
    {
        // A null catalog means the current lab. Against the threshold of 20.0 that shoot() sets,
        // 24.50 passes and 9.50 falls below; 31.00 and 22.00 are high enough, but one names
        // another catalog and the other another project.
        const char *iden;
        const char *first;
        const char *last;
        const char *subtotal;
        const char *catalog;
        bool here;
        const char *event;
    } orders[] = {
        {"1041", "Ann", "Lee", "24.50", nullptr, true, "ev1"},
        {"1042", "Bob", "Ray", "9.50", nullptr, true, "ev1"},
        {"1043", "Cara", "Diaz", "31.00", "99", true, "ev1"},
        {"1044", "Dan", "Moss", "22.00", nullptr, false, "ev2"},
    };
    for (const auto &o : orders) {
        Builder::Item item;
        item.orderIden = QLatin1String(o.iden);
        item.bill->fname = QLatin1String(o.first);
        item.bill->lname = QLatin1String(o.last);
        item.ship->fname = QLatin1String(o.first);
        item.ship->lname = QLatin1String(o.last);
        // A fixed text from the table, not a sum over the prints below.
        item.subtotal = QLatin1String(o.subtotal);
        item.catalogIden = o.catalog ? QLatin1String(o.catalog) : labId;
        item.projectIden = o.here ? project.getProjectID() : QStringLiteral("1700000009999");
        item.eventIden = QLatin1String(o.event);
        // Wrapping the literal in QLatin1String makes this a comparison of text; two bare char
        // pointers would compare addresses.
        item.eventName = o.event == QLatin1String("ev1") ? QStringLiteral("Smith Wedding") : QStringLiteral("");
        item.eventHome = QStringLiteral("jones-party");
        QList<Builder::Print> prints;
        // With three names the prints are 1 of 8x10 at 12.5, 2 of 5x7 at 6 with two services, and
        // 3 of 5x7 at 6.
        for (int i = 0; i < names.size(); ++i) {
            Builder::Print print{names.at(i), i == 0 ? QStringLiteral("8x10") : QStringLiteral("5x7")};
            print.qty = QString::number(i + 1);
            print.cost = i == 0 ? QStringLiteral("12.5") : QStringLiteral("6");
            if (i == 1)
                print.services = {QStringLiteral("RT"), QStringLiteral("BW")};
            prints.append(print);
        }
        item.prints = prints;
        builder.add(item);
    }
    return builder.xml();
}

} // namespace

ScreenshotsOrderManager::ScreenshotsOrderManager(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

// Listed in the order shoot() takes them; each name is spelled out again there.
QStringList ScreenshotsOrderManager::windowNames()
{
    return {QStringLiteral("order-management"),
            QStringLiteral("order-management-config"),
            QStringLiteral("order-detail-products"),
            QStringLiteral("order-detail-billing")};
}

void ScreenshotsOrderManager::shoot()
{
    // Reassigned at each stage, so a failure is booked on the picture being taken at that moment.
    QString name = QStringLiteral("order-management");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    if (!project || !lab) {
        m_run.fail(name, QStringLiteral("no open project or no lab"));
        return;
    }
    // A local, so the fake service answers until shoot() returns, which is after the tool is
    // dropped.
    test::FakeStorefront store;
    // The threshold as the photographer saved it: the order manager reads it from the settings.
    lab->loadPhotographerLabPrefs();
    lab->setSubTotalThreshHold(20.0);
    lab->savePhotographerLabPrefs();
    // Served before the manager opens, so the first request already finds the list.
    store.serveMarketOrders(screenshotOrderList(*project, lab->getLabID()));
    screenshotInLoop([this] { test::chooseMenuItem(m_window, {QStringLiteral("Tools"), QStringLiteral("Manage Orders")}); });
    const std::shared_ptr<OrderManageTool> tool = m_window->tools().orderManageTool();
    // A missing tool and a window of another type both end up as null and share one failure
    // message.
    auto *pane = tool ? dynamic_cast<OrderManagePane *>(tool->getWindow()) : nullptr;
    // Waits for the update handler to go idle before "Update" is clicked by hand.
    if (!pane || !test::waitUntil([&] { return !tool->getUpdateHandler()->isActive(); },
                                  ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("\"Manage Orders\" showed no order manager"));
        return;
    }
    screenshotInLoop([pane] { test::click(test::findByToolTip(pane, QStringLiteral("Update Order Manage List"))); });
    // The result is not looked at, because the order count below decides whether the list came.
    test::waitUntil([pane] { return !pane->updateWaitDialog(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
    const auto orders = tool->getMarketOrderList()->getOrders();
    // Must equal the number of rows in screenshotOrderList(). The check also guarantees that at(1)
    // and first() below exist.
    if (orders.size() != 4) {
        m_run.fail(name, QStringLiteral("the order list did not come"));
        return;
    }
    // One order marked beside unmarked ones, so the picture shows both boxes on the white list.
    screenshotInLoop([pane, &orders] { test::click(pane->contentForm()->checkBoxOf(*orders.at(1))); });
    m_run.save(name, pane->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("order-management-config");
    m_run.begin(name);
    screenshotInLoop([pane] { test::click(test::findByToolTip(pane, QStringLiteral("Config Order Manage Tool"))); });
    m_run.save(name, pane->grab());
    m_run.collectFaults(name);
    // The same button again, to put the settings away before the detail shots.
    screenshotInLoop([pane] { test::click(test::findByToolTip(pane, QStringLiteral("Config Order Manage Tool"))); });

    name = QStringLiteral("order-detail-products");
    m_run.begin(name);
    screenshotInLoop([&] { test::click(pane->contentForm()->detailsButtonOf(*orders.first())); });
    // The dialog is found by its title, which is the order's name.
    auto *dialog = qobject_cast<OrderDetailPane *>(test::waitForWindow(orders.first()->getOrderName(),
                                                                       ScreenshotRun::WINDOW_DEADLINE_MS));
    // Without waiting for the pictures the grab could catch the products page before its images
    // have arrived.
    if (!dialog || !test::waitUntil([dialog] { return dialog->picturesLoaded(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the details button showed no detail dialog"));
        return;
    }
    m_run.save(name, dialog->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("order-detail-billing");
    m_run.begin(name);
    QTabBar *tabs = dialog->pages()->tabbedPane()->tabBar();
    // Tab indexes start at 0, so 1 is the second page.
    screenshotInLoop([tabs] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
    m_run.save(name, dialog->grab());
    m_run.collectFaults(name);

    // This button belongs to the order manager, not to the detail dialog; the check below expects
    // the dialog to go with it.
    screenshotInLoop([pane] { test::click(pane->consoleForm()->closeButton()); });
    if (!test::waitForWindowGone(dialog->windowTitle(), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("\"Close\" left the detail dialog open"));
    // Dropped while the fake storefront still exists, so the tool does not outlast the service it
    // talked to.
    m_window->dropOrderManageTool();
}

} // namespace orvella::screenshots
