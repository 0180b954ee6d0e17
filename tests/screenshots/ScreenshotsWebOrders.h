#pragma once

#include "support/FakeStorefront.h"
#include "support/UiDriver.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The storefront's orders page in the Storefront tab and what its links lead to, each followed
// by a real click: an import whose album images carry services, an import that fails, a project
// held on another computer, a project whose lock cannot be taken, the card-processing set-up of
// the key page (id 74) and the card-data page (id 8) with its password, a wrong password, the
// billing display and an order whose card data is nowhere. Over the main pass's open project,
// which the project shots close and open again. GUI thread.
class ScreenshotsWebOrders
{
public:
    ScreenshotsWebOrders(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    // Shows the orders page in the tab and clicks its link; the window of that title, once it
    // shows, goes to the answer, which shoots and closes it. False (the shot failed) when the
    // page or the window did not show.
    bool follow(const QString &name,
                const QString &link,
                const QString &title,
                const std::function<void(QWidget *)> &answer);
    // The answer that shoots the window over the main window and closes it by Escape.
    std::function<void(QWidget *)> shootAndEscape(const QString &name);
    void shootImports();
    void shootProjectOpening();
    void shootCardData();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
    test::FakeStorefront m_store;
    test::FakeStorefront::Page m_ordersPage;
    std::unique_ptr<test::WindowWatch> m_lostOriginalsQuestion;
    int m_loads = 0;
};

} // namespace orvella::screenshots
