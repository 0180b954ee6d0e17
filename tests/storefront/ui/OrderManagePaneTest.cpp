/*
 * Drives the order manager window with clicks and keys against a fake storefront and checks what
 * the user would then see. A test sets what the storefront serves, then open() downloads that list
 * into the shared tool and has the tool build its window. From there clicks change the tool's
 * state, and the test reads the result back from the widgets, from the tool, or from the dialogs
 * that ScriptedUser recorded. Replies meant for a later update have to be set after open(),
 * because open() makes a download of its own.
 */
#include "storefront/ui/OrderManagePane.h"

#include "base/SystemResources.h"
#include "framework/CancellableWaitDialog.h"
#include "framework/TaskWindow.h"
#include "lab/PhotographerLabPrefs.h"
#include "storefront/OrderManageFixture.h"
#include "storefront/ui/OrderDetailPane.h"
#include "storefront/ui/OrderManageConfigForm.h"
#include "storefront/ui/OrderManageConsoleForm.h"
#include "storefront/ui/OrderManageContentForm.h"

#include "support/DarkLook.h"
#include "support/EventWait.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"
#include "support/WindowCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace orvella::test {
namespace {

// The order manager window over the fixture's orders (57, 58 Pass, 59 Warn, 60 and 61 Pass),
// opened as Tools > Manage Orders opens it, driven by real clicks.
class OrderManagePaneTest : public OrderManageFixture
{
protected:
    void SetUp() override
    {
        OrderManageFixture::SetUp();
        // The factory must be in place before showSystemTool() asks for a window.
        // shared_from_this() hands the pane a shared pointer to the tool, which works only while a
        // shared_ptr already owns it; otherwise it throws.
        tool->setWindowFactory([](OrderManageTool &owner) -> OrderManageTool::Window * {
            return OrderManagePane::make(owner.shared_from_this(), nullptr);
        });
    }
    void TearDown() override
    {
        tool->exitSystemTool();
        // Widgets released with deleteLater() die only when an event loop handles the request, and
        // none runs here. Sending the deferred deletions by hand, for all receivers, destroys them
        // before the fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OrderManageFixture::TearDown();
    }

    // Downloads, then opens the window.
    OrderManagePane *open()
    {
        // These checks are EXPECT because the method returns a value, and gtest's ASSERT macros
        // need a void function. After a failure the caller may get null.
        EXPECT_TRUE(tool->generateMarketOrderList());
        EXPECT_TRUE(tool->showSystemTool());
        auto *pane = dynamic_cast<OrderManagePane *>(tool->getWindow());
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    // Presses "Update Order Manage List" and waits until its download has ended.
    static void update(OrderManagePane *pane)
    {
        click(toolButton(pane, QStringLiteral("Update Order Manage List")));
        // The wait dialog is already there when the click returns, so a null pointer here means
        // that the download has ended, not that it has yet to begin.
        EXPECT_TRUE(waitUntil([pane] { return !pane->updateWaitDialog(); }));
    }
    static QWidget *toolButton(OrderManagePane *pane, const QString &tip)
    {
        QWidget *button = findByToolTip(pane, tip);
        EXPECT_NE(button, nullptr) << tip.toStdString();
        return button;
    }
    QCheckBox *box(OrderManagePane *pane, const char *iden) const
    {
        // Looks the order and its box up afresh on each call, so a test keeps no box across an
        // update. The order must be in the current list, as the result of byIden() is
        // dereferenced.
        return pane->contentForm()->checkBoxOf(*byIden(QLatin1String(iden)));
    }
    static QString message(QWidget *row)
    {
        const QLabel *label = row ? row->findChild<QLabel *>(QStringLiteral("order-message")) : nullptr;
        return label ? label->text() : QString();
    }
};

TEST_F(OrderManagePaneTest, TheWindowShowsTheOrdersByEventWithTheirStatus)
{
    // Order 62 is built to be void through its unknown catalog "9". It also sits in an event of
    // its own whose name is blank, so the heading has to come from eventHome.
    Builder::Item voided = order("62", kSmith, QStringLiteral("IMG_1.JPG"));
    voided.catalogIden = QStringLiteral("9");
    voided.eventIden = QStringLiteral("ev2");
    voided.eventName = QStringLiteral(" ");
    voided.eventHome = QStringLiteral("jones-party");
    store.serveMarketOrders(orders().add(voided).xml());
    OrderManagePane *pane = open();
    ASSERT_NE(waitForWindow(QStringLiteral("Order Management: ") + lab->getLabName()), nullptr);
    EXPECT_EQ(pane->contentForm()->tree()->model()->rowCount(), 2);
    const QModelIndex secondEvent = pane->contentForm()->tree()->model()->index(1, 0);
    const auto *home = qobject_cast<QLabel *>(pane->contentForm()->tree()->indexWidget(secondEvent));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text(), QStringLiteral("jones-party"));

    const MarketOrder &voidOrder = *byIden(QStringLiteral("62"));
    EXPECT_FALSE(pane->contentForm()->checkBoxOf(voidOrder)->isEnabled());
    EXPECT_FALSE(pane->contentForm()->detailsButtonOf(voidOrder)->isEnabled());
    EXPECT_EQ(message(pane->contentForm()->rowOf(voidOrder)), QStringLiteral("Unknown Catalog"));
    const MarketOrder &warn = *byIden(QStringLiteral("59"));
    EXPECT_TRUE(pane->contentForm()->checkBoxOf(warn)->isEnabled());
    EXPECT_EQ(message(pane->contentForm()->rowOf(warn)), QStringLiteral("Subtotal does not pass price threshhold"));
    EXPECT_EQ(pane->contentForm()->rowOf(warn)->findChild<QLabel *>(QStringLiteral("order-status"))->property("status-code"),
              MarketOrder::OrderStatusWarn);
    EXPECT_EQ(message(pane->contentForm()->rowOf(*byIden(QStringLiteral("57")))), QString());
}

TEST_F(OrderManagePaneTest, EscapeClosesTheWindowAsItsCloseBoxDoes)
{
    OrderManagePane *pane = open();
    ASSERT_NE(pane, nullptr);
    QWidget *window = waitForWindow(QStringLiteral("Order Management: ") + lab->getLabName());
    ASSERT_EQ(window, pane);
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane));
    // Closing may hide the window or delete it. The QPointer turns null on deletion, so the wait
    // below can accept both ends without touching a dead widget.
    const QPointer<QWidget> shown = pane;
    pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : pane, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&shown] { return !shown || !shown->isVisible(); }));
}

TEST_F(OrderManagePaneTest, MarkingEnablesTheButtonsByTheMarkedStatus)
{
    OrderManagePane *pane = open();
    QPushButton *upload = pane->consoleForm()->uploadButton();
    QPushButton *import = pane->consoleForm()->importButton();
    EXPECT_FALSE(import->isEnabled());
    // 59 has status Warn: marking it is enough to import but not to upload. The second click below
    // unmarks it, so that just the Pass orders 57 and 58 are marked when both buttons must be
    // enabled.
    click(box(pane, "59"));
    EXPECT_TRUE(tool->hasInMarkedList(*byIden(QStringLiteral("59"))));
    EXPECT_TRUE(import->isEnabled());
    EXPECT_FALSE(upload->isEnabled());
    click(box(pane, "59"));
    click(box(pane, "57"));
    click(box(pane, "58"));
    EXPECT_TRUE(import->isEnabled());
    EXPECT_TRUE(upload->isEnabled());

    // A download clears the marks and every box.
    update(pane);
    EXPECT_TRUE(tool->getMarkedList().isEmpty());
    EXPECT_FALSE(box(pane, "57")->isChecked());
    EXPECT_FALSE(import->isEnabled());
}

// On the dark theme the list stays white, and so do its rows: a marked and an unmarked box tell
// themselves apart, and every box and field stands out of its row.
TEST_F(OrderManagePaneTest, MarkedAndUnmarkedBoxesReadOnTheWhiteListOfTheDarkTheme)
{
    const DarkLook look;
    OrderManagePane *pane = open();
    QWidget *window = waitForWindow(QStringLiteral("Order Management: ") + lab->getLabName());
    ASSERT_NE(window, nullptr);
    click(box(pane, "59"));
    for (const char *iden : {"57", "59"}) {
        SCOPED_TRACE(iden);
        EXPECT_EQ(box(pane, iden)->palette().color(QPalette::Base), QColor(Qt::white));
        const QLineEdit *field = pane->contentForm()->rowOf(*byIden(QLatin1String(iden)))->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white));
    }
    const QStringList faint = WindowCheck::faintIndicators(window);
    EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
}

TEST_F(OrderManagePaneTest, ImportingWhatABackgroundDownloadUnmarkedWarns)
{
    OrderManagePane *pane = open();
    click(box(pane, "57"));
    ASSERT_TRUE(pane->consoleForm()->importButton()->isEnabled());
    // Calling the tool directly bypasses the pane's update button. The new download drops the mark
    // on 57 while the Import button can still be clicked, so the click has to be answered with a
    // warning instead of an import.
    ASSERT_TRUE(tool->generateMarketOrderList());
    click(pane->consoleForm()->importButton());
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("WARNING - Import Orders Warning !"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text, QStringLiteral("No Orders Selected"));
}

TEST_F(OrderManagePaneTest, ImportOrderBooksTheMarkedOrdersOffTheGuiThread)
{
    const QtThreadWarnings warnings;
    OrderManagePane *pane = open();
    click(box(pane, "57"));
    click(pane->consoleForm()->importButton());
    // The import may still be under way when the click returns, so its results are read only after
    // this wait.
    waitForRuns();
    EXPECT_TRUE(byIden(QStringLiteral("57"))->hasSentCondition());
    EXPECT_EQ(orderNames(smith), (QStringList{QStringLiteral("Order1"), QStringLiteral("No. 57 Ann Lee")}));
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(OrderManagePaneTest, AnEmptyListAfterAnUpdateSaysThereAreNoPendingOrders)
{
    OrderManagePane *pane = open();
    store.serveMarketOrders(Builder().xml());
    update(pane);
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Order Management"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text, QStringLiteral("There are no pending orders"));
    EXPECT_EQ(pane->contentForm()->tree()->model()->rowCount(), 0);
}

// The storefront takes the request and never answers: the program goes on painting and taking
// input meanwhile, and the waiting window's Cancel ends the request, long before its time-out.
TEST_F(OrderManagePaneTest, AStalledUpdateLeavesTheWindowsPaintingAndCancelEndsIt)
{
    OrderManagePane *pane = open();
    // Both numbers are taken before the stall: the list must come out of the cancel with this
    // size, and open() has already made a request, so only the increase counts.
    const int orders = tool->getMarketOrderList()->getSize();
    const qsizetype requests = store.marketOrderRequests().size();
    // Set after open(), whose own download would otherwise get no answer.
    store.server.setSilent(FakeStorefront::kGeneralPath);
    int ticks = 0;
    QTimer beat;
    beat.setInterval(100);
    // The timer lives on the GUI thread, so it ticks only while that thread's event loop runs. The
    // count is the proof that the update does not block it.
    QObject::connect(&beat, &QTimer::timeout, &beat, [&ticks] { ++ticks; });
    beat.start();

    click(toolButton(pane, QStringLiteral("Update Order Manage List")));

    CancellableWaitDialog *waiting = pane->updateWaitDialog();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->windowTitle(), QStringLiteral("Please wait..."));
    // Waits until the storefront has got the request, so that Cancel is tried on a stalled reply
    // and not on a request still being sent.
    ASSERT_TRUE(waitUntil([&] { return store.marketOrderRequests().size() == requests + 1; }));
    const int stalledAt = ticks;
    // Five more ticks at 100 ms are about half a second of running event loop: a stall noted at
    // tick 3 is held until tick 8.
    ASSERT_TRUE(waitUntil([&] { return ticks >= stalledAt + 5; }));
    ASSERT_EQ(pane->updateWaitDialog(), waiting) << "the reply stalls still";

    click(waiting->cancelButton());

    ASSERT_TRUE(waitUntil([&] { return !pane->updateWaitDialog(); }, 20000));
    // A dialog that is gone does not show that the request is. The connections the server accepted
    // must all have ended too, which shows that the cancel reached the network.
    EXPECT_TRUE(waitUntil([&] { return store.server.endedConnectionCount() == store.server.connectionCount(); }));
    EXPECT_EQ(tool->getMarketOrderList()->getSize(), orders);
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Order Management")).empty());
}

TEST_F(OrderManagePaneTest, AFailedUpdateSaysSoAndKeepsTheList)
{
    OrderManagePane *pane = open();
    const int orders = tool->getMarketOrderList()->getSize();
    FakeWebServer::Reply refused;
    refused.status = 500;
    store.server.setFunctionReply(FakeStorefront::kGeneralPath, QStringLiteral("market_order_query"), refused);

    update(pane);

    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Order Management"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().message.text.startsWith(
        QStringLiteral("<html>The storefront orders could not be downloaded. <p>The list shows the orders of the "
                       "last download. <p><p>")))
        << shown.front().message.text.toStdString();
    EXPECT_TRUE(shown.front().message.text.contains(QStringLiteral("HTTP status 500")));
    EXPECT_EQ(tool->getMarketOrderList()->getSize(), orders);
}

TEST_F(OrderManagePaneTest, TheSettingsButtonShowsHidesAndReplacesTheHelpPage)
{
    OrderManagePane *pane = open();
    QWidget *config = toolButton(pane, QStringLiteral("Config Order Manage Tool"));
    QWidget *help = toolButton(pane, QStringLiteral("Show Help"));
    EXPECT_TRUE(pane->inSinglePaneMode());
    click(config);
    EXPECT_TRUE(pane->inDoublePaneMode());
    EXPECT_TRUE(pane->configForm()->isVisible());
    click(config);
    EXPECT_TRUE(pane->inSinglePaneMode());
    click(help);
    EXPECT_TRUE(pane->inDoublePaneHelp());
    // With the help page open, the settings button does not close the side pane as a second press
    // on it would; it swaps the help for the settings.
    click(config);
    EXPECT_TRUE(pane->inDoublePaneMode());
    EXPECT_TRUE(pane->configForm()->isVisible());
    QStringList captions;
    for (const QLabel *label : pane->configForm()->findChildren<QLabel *>()) {
        if (label->isVisible())
            captions.append(label->text());
    }
    for (const char *caption : {"Price Threshhold:", "Auto-Import:", "Auto-Update:"})
        EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption << " beside its field";
}

TEST_F(OrderManagePaneTest, SavePreferencesStoresTheSettingsAndReReadsTheStatuses)
{
    OrderManagePane *pane = open();
    click(toolButton(pane, QStringLiteral("Config Order Manage Tool")));
    OrderManageConfigForm *config = pane->configForm();
    // The typed 30 is stored as "30.0". Order 57 passes at the threshold it was downloaded under
    // but not at this one, so its status must turn to Warn on saving, with no new download.
    typeInto(config->thresholdField(), QStringLiteral("30"));
    click(config->autoImportBox());
    click(config->autoUpdateBox());
    click(config->saveButton());
    const QString prefs = QString::fromUtf8(fileBytes(PhotographerLabPrefs::getPrefsFile()));
    EXPECT_TRUE(prefs.contains(QStringLiteral("sub-total=\"30.0\""))) << prefs.toStdString();
    EXPECT_TRUE(prefs.contains(QStringLiteral("auto-import=\"true\""))) << prefs.toStdString();
    // The auto-update box is stored under the name auto-upload.
    EXPECT_TRUE(prefs.contains(QStringLiteral("auto-upload=\"true\""))) << prefs.toStdString();
    EXPECT_TRUE(byIden(QStringLiteral("57"))->hasWarnCondition());
    EXPECT_EQ(message(pane->contentForm()->rowOf(*byIden(QStringLiteral("57")))),
              QStringLiteral("Subtotal does not pass price threshhold"));
}

TEST_F(OrderManagePaneTest, CloseDropsTheWindowAndTheNextOpeningIsFresh)
{
    OrderManagePane *pane = open();
    click(pane->contentForm()->detailsButtonOf(*byIden(QStringLiteral("57"))));
    ASSERT_EQ(pane->detailDialogs().size(), 1);
    const QString title = pane->windowTitle();
    click(pane->consoleForm()->closeButton());
    EXPECT_EQ(tool->getWindow(), nullptr);
    ASSERT_TRUE(waitForWindowGone(title));
    ASSERT_TRUE(waitForWindowGone(QStringLiteral("No. 57 Ann Lee")));
    ASSERT_TRUE(tool->showSystemTool());
    auto *fresh = dynamic_cast<OrderManagePane *>(tool->getWindow());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->detailDialogs().isEmpty());
}

// The detail dialog of an order of three prints: a standard size with two services, a custom size,
// and an image the project lacks; the same order comes again under a second event.
TEST_F(OrderManagePaneTest, TheDetailDialogShowsTheProductsAddressesAndTotals)
{
    Builder::Print services{QStringLiteral("IMG_1.JPG"), QStringLiteral("5x7")};
    services.cost = QStringLiteral("2.5");
    services.services = {QStringLiteral("A1"), QStringLiteral("B2")};
    // A cost of "3" is shown as 3.0, and customSize "1" turns the caption from Product Size into
    // Product Type.
    Builder::Print custom{QStringLiteral("IMG_2.JPG"), QStringLiteral("Mug")};
    custom.cost = QStringLiteral("3");
    custom.customSize = QStringLiteral("1");
    Builder::Item item = order("70", kSmith, QStringLiteral("IMG_9.JPG"));
    // Each prepend goes to the front, so the prints end up as IMG_1, IMG_2, IMG_9, the order in
    // which the dialog must list them.
    item.prints->prepend(custom);
    item.prints->prepend(services);
    item.ship.reset();
    Builder::Item again = item;
    again.eventIden = QStringLiteral("ev2");
    store.serveMarketOrders(Builder().add(item).add(again).xml());
    OrderManagePane *pane = open();
    // Both orders have number 70, so they are told apart by position here and not through
    // byIden().
    const auto downloaded = tool->getMarketOrderList()->getOrders();
    ASSERT_EQ(downloaded.size(), 2);

    click(pane->contentForm()->detailsButtonOf(*downloaded.at(0)));
    QWidget *window = waitForWindow(QStringLiteral("No. 70 Ann Lee"));
    ASSERT_NE(window, nullptr);
    auto *dialog = dynamic_cast<OrderDetailPane *>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->printTexts(),
              (QStringList{QStringLiteral("Image Name:\tIMG_1.JPG\nProduct Size:\t5x7\nQuantity:\t1\nPrice:\t2.5\n"
                                          " Services:\tA1B2\n"),
                           QStringLiteral("Image Name:\tIMG_2.JPG\nProduct Type:\tMug\nQuantity:\t1\nPrice:\t3.0\n"),
                           QStringLiteral("Image Name:\tIMG_9.JPG\nProduct Size:\t4x6\nQuantity:\t1\nPrice:\t2.0\n")}));
    // The pictures may arrive after the dialog is shown; before this wait the labels may not have
    // their pixmaps yet.
    ASSERT_TRUE(waitUntil([dialog] { return dialog->picturesLoaded(); }));
    // The placeholder is scaled to the dialog's thumbnail size so that the pixels can be compared.
    // Both sides are converted to one format, since QImage takes images of different formats as
    // unequal.
    const QImage none = WindowForm::resizeImage(SystemResources::getImageIcon(QStringLiteral("NoPreviewAvailable.gif")),
                                                OrderDetailPane::kThumbSide);
    const QImage missing = dialog->printPictures().at(2)->pixmap().toImage();
    EXPECT_EQ(missing.convertToFormat(QImage::Format_ARGB32), none.convertToFormat(QImage::Format_ARGB32));
    const QImage proxy = dialog->printPictures().at(0)->pixmap().toImage();
    EXPECT_EQ(std::max(proxy.width(), proxy.height()), OrderDetailPane::kThumbSide);
    EXPECT_NE(proxy.convertToFormat(QImage::Format_ARGB32), none.convertToFormat(QImage::Format_ARGB32));

    EXPECT_EQ(dialog->billingText()->toPlainText(),
              QStringLiteral("Ann Lee\n12 Elm St\nDayton, OH 45402\nUS\n555-0100\nann@example.com"));
    // The order has no shipping address, which leaves five empty lines joined by four line breaks.
    EXPECT_EQ(dialog->shippingText()->toPlainText(), QStringLiteral("\n\n\n\n"));
    QStringList totals;
    for (const QLineEdit *field : dialog->totalFields())
        totals.append(field->text());
    // 20.00 + 4.00 + 1.50 makes 25.50. The prints add up to just 7.50, so the first figure comes
    // from the order and not from its prints.
    EXPECT_EQ(totals, (QStringList{QStringLiteral("$20.00"), QStringLiteral("$4.00"), QStringLiteral("$1.50"),
                                   QStringLiteral("$25.50")}));

    // The second order has the same number, so its button brings back the dialog that is open
    // instead of making another: the count stays at 1 and the pointer is the same.
    click(pane->contentForm()->detailsButtonOf(*downloaded.at(1)));
    EXPECT_EQ(pane->detailDialogs().size(), 1);
    EXPECT_EQ(pane->detailDialogs().first().data(), dialog);
}

} // namespace
} // namespace orvella::test
