/*
 * Runs order management inside the real main window, against a fake storefront. The main test
 * opens a project whose image was published, has the storefront offer an order for it, and follows
 * that order from the menu through download and import to the editor's order panel. The other
 * restarts the window under different stored settings to see whether the tool is made at start-up.
 * Both hand the window its lab through a reader kept in static state, which has to be set before
 * the window starts and cleared afterwards.
 */
#include "storefront/OrderManageTool.h"

#include "editor/ImageEditorFixture.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/OrderManageConsoleForm.h"
#include "storefront/ui/OrderManageContentForm.h"
#include "storefront/ui/OrderManagePane.h"

#include "base/settings/ServiceAddresses.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "support/FakeStorefront.h"
#include "support/MarketOrderListBuilder.h"
#include "support/OrderTestProject.h"
#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QPushButton>

namespace orvella::test {
namespace {

// The main window with a project of the test lab open, whose image a.jpg was published to the
// storefront event "ev1", and the storefront holding an order of it.
class OrderManageMainWindowTest : public ImageEditorFixture
{
protected:
    void TearDown() override
    {
        // The reader is static and would outlive the test, along with the lab it holds.
        ImageMainState::setLabReader({});
        ImageEditorFixture::TearDown();
    }

    void startWith(const std::shared_ptr<OrvelLab> &lab)
    {
        // Captured by value, so the reader keeps the lab alive and gives the same object at each
        // read.
        ImageMainState::setLabReader([lab] { return IoResult<std::shared_ptr<OrvelLab>>(lab); });
    }
    void openPublishedProject()
    {
        const std::shared_ptr<OrvelLab> lab = makeTestLab();
        startWith(lab);
        // A failed ASSERT in a helper only leaves that helper; this wrapper makes it end the
        // calling function too.
        ASSERT_NO_FATAL_FAILURE(openEditorProject(
            {QStringLiteral("a.jpg")},
            [](EditorTestProject &project) {
                for (const std::shared_ptr<ImageData> &image : project.images) {
                    // Saves a crop set for the event with each image in the project's directory,
                    // as publishing to "ev1" would have left it.
                    ASSERT_TRUE(WebAlbumUtils::saveWebCropSet(QStringLiteral("ev1"), *image,
                                                              QStringLiteral("55 0.2 0.2 0.6 0.6 1 4 0.0 -1 -1"),
                                                              project.project->getProjectDir())
                                    .ok());
                }
            },
            lab));
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        MarketOrderListBuilder::Item item;
        // The project and lab ids are taken from what is really open, so that the order belongs to
        // this project and its catalog.
        item.projectIden = kit->project->getProjectID();
        item.catalogIden = lab->getLabID();
        item.prints = QList<MarketOrderListBuilder::Print>{{QStringLiteral("a.jpg")}};
        store.serveMarketOrders(MarketOrderListBuilder().add(item).xml());
    }
    // Null as long as the tool has not been made, or when its window is of another type.
    OrderManagePane *pane() const
    {
        const std::shared_ptr<OrderManageTool> tool = window().tools().orderManageTool();
        return tool ? dynamic_cast<OrderManagePane *>(tool->getWindow()) : nullptr;
    }

    FakeStorefront store;
};

TEST_F(OrderManageMainWindowTest, ManageOrdersImportsIntoTheOpenProjectAndItsEditOrderPanel)
{
    ASSERT_NO_FATAL_FAILURE(openPublishedProject());
    // Made after the project is open, so only thread warnings from the order work itself are
    // counted.
    const QtThreadWarnings warnings;
    chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Manage Orders")});
    QWidget *shown = waitForWindow(QStringLiteral("Order Management: ") + ImageMain::getLab()->getLabName());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown, pane());
    EXPECT_EQ(shown->width(), OrderManagePane::kWidth);
    const std::shared_ptr<OrderManageTool> tool = window().tools().orderManageTool();
    // The first background download has come in before the window is refreshed.
    ASSERT_TRUE(waitUntil([&] { return !tool->getUpdateHandler()->isActive(); }));
    click(findByToolTip(shown, QStringLiteral("Update Order Manage List")));
    // The wait dialog is there while the refresh runs; a null pointer means the list has been
    // fetched.
    ASSERT_TRUE(waitUntil([&] { return !pane()->updateWaitDialog(); }));
    ASSERT_EQ(tool->getMarketOrderList()->getOrders().size(), 1);
    const std::shared_ptr<MarketOrder> order = tool->getMarketOrderList()->getOrders().first();

    click(pane()->contentForm()->checkBoxOf(*order));
    click(pane()->consoleForm()->importButton());
    // The import marks the order as sent, and this is the sign that it has finished.
    ASSERT_TRUE(waitUntil([&] { return order->hasSentCondition(); }));
    Order *imported = kit->project->getOrder(QStringLiteral("No. 57 Ann Lee"));
    ASSERT_NE(imported, nullptr);
    // The same object is compared, so the panel must show the project's own order and not a copy
    // of it.
    EXPECT_EQ(editor()->getOrderDisplay()->getOrder(), imported);
    EXPECT_EQ(warnings.seen(), 0);

    click(pane()->consoleForm()->closeButton());
    EXPECT_TRUE(waitForWindowGone(shown->windowTitle()));
    // Choosing the menu item again after closing must bring up a pane without detail dialogs from
    // before.
    chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Manage Orders")});
    ASSERT_NE(pane(), nullptr);
    EXPECT_TRUE(pane()->detailDialogs().isEmpty());
}

// The tool is made at start-up only for a lab that imports automatically and a stored login.
TEST_F(OrderManageMainWindowTest, TheToolIsMadeAtStartUpOnlyWithAutoImportAndAStoredLogin)
{
    const struct
    {
        const char *what;
        bool autoImport;
        bool login;
        bool made;
    } cases[] = {
        {"auto-import and a login", true, true, true},
        {"no auto-import", false, true, false},
        {"no stored login", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<OrvelLab> lab = makeTestLab();
        AppState::setLab(lab, lab->getLabID(), lab->getLabName());
        lab->loadPhotographerLabPrefs();
        lab->setAutoImport(c.autoImport);
        // The choice is saved through this lab object, while the window is started with a fresh
        // one on which setAutoImport was not called. The value therefore has to come back from the
        // saved preferences.
        ASSERT_TRUE(lab->savePhotographerLabPrefs());
        // Name and password are written in every pass, as a login stored by the pass before would
        // otherwise remain.
        WebAlbumPreferences::setUserName(c.login ? QStringLiteral("ann") : QString(""));
        WebAlbumPreferences::setUserPassword(c.login ? QStringLiteral("5f933566e6a228758725650790720349") : QString(""));
        startWith(makeTestLab());
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        // The tool is decided on at start-up, so each case needs a window of its own, stopped
        // again before the next settings are written.
        start();
        EXPECT_EQ(window().tools().orderManageTool() != nullptr, c.made);
        stop();
    }
}

} // namespace
} // namespace orvella::test
