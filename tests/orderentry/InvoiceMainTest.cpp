// The Invoicing tab through the main window: the bill and the tiles of the current order, the
// orders chooser, "Add Order", the album question and the tiles' double click.

#include "orderentry/InvoiceMain.h"

#include "albumbuilder/AlbumMain.h"
#include "base/XmlUtils.h"
#include "framework/GuiThreadCheck.h"
#include "lab/Package.h"
#include "lab/PriceList.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/InvoiceImageDetails.h"
#include "orderentry/InvoiceOrderTable.h"
#include "orderentry/PrintInvoice.h"

#include "base/settings/StudioPreferences.h"
#include "editor/ImageEditorFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

using test::ScriptedUser;

// Runs the main window on a small project and compares what the Invoicing tab displays with the
// order behind it. The tab builds its content in the background and drops it when left, so the
// table, tiles and chooser may be read only after showInvoicing() or waitUntilBuilt(), and
// pointers to them should not be kept across a rebuild unless the test is about that.
class InvoiceMainTest : public test::ImageEditorFixture
{
protected:
    // The prepare callback receives the project, so a test can add orders or packages to it as
    // part of opening.
    void open(const QStringList &names,
              const std::function<void(test::EditorTestProject &)> &prepare = {},
              const test::TestLabOptions &options = {})
    {
        // A fatal failure in a helper returns from that helper alone. The wrapper passes it on,
        // and callers wrap open() in the same way so that the test stops too.
        ASSERT_NO_FATAL_FAILURE(openEditorProject(names, prepare, test::makeTestLab(options)));
        window().activateWindow();
        // The chooser is worked with keys, and these need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    InvoiceMain *invoice() const { return window().getInvoiceMain(); }

    // Clicks the tab and waits until its rebuild is shown.
    void showInvoicing()
    {
        ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Invoicing")));
        ASSERT_TRUE(waitUntilBuilt());
    }
    bool waitUntilBuilt() const
    {
        // Both conditions are needed: after the tab has been left nothing is building either, but
        // the table is null, and callers go on to dereference it.
        return test::waitUntil([this] { return !invoice()->isBuilding() && invoice()->getOrderTable(); });
    }

    // The cells of the table as shown, row by row.
    std::vector<QStringList> tableRows() const
    {
        // Reads the model behind the view with the default display role, so prices and quantities
        // come back as formatted text. The table must have been built.
        std::vector<QStringList> rows;
        const QAbstractItemModel *model = invoice()->getOrderTable()->getTable()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows.push_back(cells);
        }
        return rows;
    }
    QStringList tableColumns() const
    {
        QStringList columns;
        const QAbstractItemModel *model = invoice()->getOrderTable()->getTable()->model();
        for (int column = 0; column < model->columnCount(); ++column)
            columns << model->headerData(column, Qt::Horizontal).toString();
        return columns;
    }
    // Each tile's lines as shown.
    std::vector<QStringList> tiles() const
    {
        // Keeps the order of the tiles, which the sorting checks depend on.
        std::vector<QStringList> lines;
        for (const ImageDetailPane &tile : invoice()->getImageDetails()->getTiles())
            lines.push_back(tile.getLines());
        return lines;
    }

    // Opens the chooser with the mouse, moves to the entry with the keys and takes it.
    void chooseOrder(int index)
    {
        // Takes a zero-based position in the list, one less than the order number: index 2 is
        // order 3.
        QComboBox *chooser = invoice()->getOrdersChooser();
        ASSERT_NE(chooser, nullptr);
        QTest::mouseClick(chooser, Qt::LeftButton);
        QAbstractItemView *list = chooser->view();
        ASSERT_TRUE(test::waitUntil([list] { return list->isVisible(); }));
        // Starts from the row the popup has marked, so at most one of the two loops runs. From row
        // 1 to index 2 that is one Down; when the index is already current, only Return is sent.
        int at = list->currentIndex().row();
        for (; at < index; ++at)
            QTest::keyClick(list, Qt::Key_Down);
        for (; at > index; --at)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([list] { return !list->isVisible(); }));
    }

    // Three orders, the second current.
    static void threeOrders(test::EditorTestProject &made)
    {
        // The project already has one order, so two more make three. Position 1 in the zero-based
        // list is "Two", which is order number 2.
        made.project->addOrder(QStringLiteral("Two"));
        made.project->addOrder(QStringLiteral("Three"));
        made.project->setCurrentOrder(made.project->getAllOrders().at(1));
    }

    AlbumMain &albums() const { return *window().getAlbumMain(); }
};

TEST_F(InvoiceMainTest, AnImageWithOneFamilyPackageShowsItsPrice)
{
    std::shared_ptr<Package> family;
    ASSERT_NO_FATAL_FAILURE(
        open({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, [&](test::EditorTestProject &made) {
            // Builds a package of two 4x6 prints and makes it known to the project and to the
            // lab's size list. The ID map is reset last, when both already hold the package.
            family = std::make_shared<Package>(QStringLiteral("Fam"), made.lab->getLabID());
            family->setID(QStringLiteral("1700000000100"));
            family->addImageSize(made.size(QStringLiteral("4x6")), 2);
            made.project->addPackage(family);
            made.lab->addPackageToSizeList(family);
            made.lab->resetAvailableSizesIDMap(made.project.get());
        }));
    // The price list prices the package at 9.50.
    ASSERT_FALSE(kit->project->getAvailablePrintSizes(true).empty());
    const std::shared_ptr<PriceList> list = PriceList::getPriceList(kit->lab);
    ASSERT_NE(list, nullptr);
    // Records that the package was found in the price list. Without it, a loop that matched
    // nothing would show up only later as a wrong price in the table.
    bool priced = false;
    for (const std::shared_ptr<ImageSize> &size : list->getSizes()) {
        // The cast picks out packages, so a plain size with the same description would not be
        // priced by mistake.
        if (std::dynamic_pointer_cast<Package>(size) && size->getDescription() == QLatin1String("Fam")) {
            size->setPrice(9.5);
            priced = true;
        }
    }
    ASSERT_TRUE(priced);
    ASSERT_TRUE(list->saveList());
    const std::shared_ptr<ImageData> a = kit->image(QStringLiteral("a.jpg"));
    // One package for a.jpg and nothing for b.jpg, so the bill should have a single image row
    // followed by the total.
    ASSERT_TRUE(kit->order().updateQty(a, a->getCropSets().first(), family, 1));

    // Set up only now, so it watches the building of the invoice and not the preparation above.
    test::QtThreadWarnings threadWarnings;
    // The violation count is cumulative, so it is noted here and compared afterwards instead of
    // being expected to be zero.
    const int violations = GuiThreadCheck::violationCount();
    ASSERT_NO_FATAL_FAILURE(showInvoicing());

    const QStringList columns = tableColumns();
    // The column is looked up by its heading because its position depends on which other columns
    // are shown. A missing heading gives -1, which the next check catches.
    const int famColumn = int(columns.indexOf(QStringLiteral("Fam")));
    ASSERT_GE(famColumn, 0) << columns.join(QLatin1Char(',')).toStdString();
    const std::vector<QStringList> rows = tableRows();
    // Guards the two indexed rows below.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("a.jpg"));
    EXPECT_EQ(rows[0].value(famColumn), QStringLiteral("1"));
    // One package at 9.50 makes $9.50, and as no other image is ordered the total row shows the
    // same amount.
    EXPECT_EQ(rows[0].last(), QStringLiteral("$9.50"));
    EXPECT_EQ(rows[1].value(0), QStringLiteral("Total"));
    EXPECT_EQ(rows[1].last(), QStringLiteral("$9.50"));
    // The package counts as one item on the tile; the two 4x6 prints inside it are not listed.
    EXPECT_EQ(tiles(), (std::vector<QStringList>{{"a.jpg", "(1) H-Fam"}}));
    EXPECT_EQ(GuiThreadCheck::violationCount(), violations);
    EXPECT_EQ(threadWarnings.seen(), 0);
}

TEST_F(InvoiceMainTest, TilesListPrintsWithTheirServicesButNotInitiallySelectedOnes)
{
    test::TestLabOptions options;
    // A lab with one ordinary service and one that is initially selected, to tell apart what a
    // tile names and what it leaves out.
    options.imageServices
        = QStringLiteral("<image-service><id>50</id><description>Retouch</description></image-service>"
                         "<image-service><id>51</id><description>Colour Check</description>"
                         "<initially-selected>true</initially-selected></image-service>");
    // The images are deliberately not named in alphabetical order, so the two sort orders tested
    // below give different results.
    ASSERT_NO_FATAL_FAILURE(
        open({QStringLiteral("b.jpg"), QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}, {}, options));
    Order &order = kit->order();
    const std::shared_ptr<ImageData> a = kit->image(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> b = kit->image(QStringLiteral("b.jpg"));
    const std::shared_ptr<CropSet> aCrop = a->getCropSets().first();
    ASSERT_TRUE(order.updateQty(a, aCrop, kit->size(QStringLiteral("4x6")), 2));
    // Print-level services are stored per image, crop and size, as IDs joined by "--". Of these
    // three, 51 is initially selected and should be missing from the tile, which leaves Retouch
    // for 50 and Lustre for 30.
    order.addPrintLevelServices(orderImageKey(*a),
                                QString::number(aCrop->getId()),
                                QStringLiteral("4x6"),
                                QStringLiteral("50--51--30"));
    ASSERT_TRUE(order.updateQty(b, b->getCropSets().first(), kit->size(QStringLiteral("5x7")), 1));
    // Stored for the whole image this time, so it should appear on a line of its own and not
    // behind a print.
    order.addLabImageServices(orderImageKey(*b), QStringLiteral("50"));

    ASSERT_NO_FATAL_FAILURE(showInvoicing());
    // The tiles come as a, b although the project was opened with b first, and c.jpg has no tile
    // because nothing is ordered for it.
    EXPECT_EQ(tiles(),
              (std::vector<QStringList>{{"a.jpg", "(2) H-4x6, Retouch, Lustre"},
                                        {"b.jpg", "(1) H-5x7", "Retouch"}}));

    // Sorted as Ordered Images, the tiles follow the project's order of images.
    StudioPreferences::setSortOptionCurrentlySelected(QString::fromLatin1(Order::SORT_VIA_ORDERED_IMAGES));
    // Leaving the tab and coming back builds the tiles again, now with the changed sort option.
    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Light Table")));
    ASSERT_NO_FATAL_FAILURE(showInvoicing());
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_EQ(tiles()[0].value(0), QStringLiteral("b.jpg"));
    EXPECT_EQ(tiles()[1].value(0), QStringLiteral("a.jpg"));

    // A double click on a tile opens its image on the Edit/Order tab.
    QListView *view = invoice()->getImageDetails()->getView();
    // Row 1 is a.jpg after the new sorting, the image the editor is expected to show in the end.
    const QRect second = view->visualRect(view->model()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    // As a person double-clicks: press, release, the double click, release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(onEditOrder());
    EXPECT_EQ(editor()->getImageData(), a);
}

TEST_F(InvoiceMainTest, LeavingTheTabClearsTheInvoiceAndAnOrderChangeRebuildsIt)
{
    ASSERT_NO_FATAL_FAILURE(open({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    kit->orderPrint(kit->image(QStringLiteral("a.jpg")));
    ASSERT_NO_FATAL_FAILURE(showInvoicing());
    EXPECT_EQ(tiles().size(), 1u);

    // Changes while the tab shows: many in a row end in the bill of the last.
    const std::shared_ptr<ImageData> b = kit->image(QStringLiteral("b.jpg"));
    // Each call sets the quantity and does not add to it, so the bill must end at 5 and not at 15.
    // Five changes in a row also start new work while an earlier build may still be running.
    for (int qty = 1; qty <= 5; ++qty)
        ASSERT_TRUE(
            kit->order().updateQty(b, b->getCropSets().first(), kit->size(QStringLiteral("8x10")), qty));
    // Waits for the second tile and not merely for an idle tab, which could still be showing the
    // state before the changes.
    ASSERT_TRUE(test::waitUntil(
        [this] { return !invoice()->isBuilding() && invoice()->getImageDetails()->getTiles().size() == 2; }));
    ASSERT_TRUE(waitUntilBuilt());
    EXPECT_EQ(tiles().at(1), (QStringList{"b.jpg", "(5) H-8x10"}));

    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Light Table")));
    // Checked without waiting: the invoice must already be empty when the click on the other tab
    // returns.
    EXPECT_FALSE(invoice()->wasShown());
    EXPECT_EQ(invoice()->getOrderTable(), nullptr);
    EXPECT_TRUE(invoice()->getImageDetails()->getTiles().empty());
    EXPECT_EQ(invoice()->getOrdersChooser(), nullptr);
    // No longer listening: a change builds nothing.
    kit->orderPrint(b, QStringLiteral("4x6"));
    // Lets the event loop run for a moment, so that a rebuild queued by the change would have the
    // chance to start and be noticed.
    QTest::qWait(50);
    EXPECT_EQ(invoice()->getOrderTable(), nullptr);
    EXPECT_FALSE(invoice()->isBuilding());
}

TEST_F(InvoiceMainTest, TheChooserShowsTheCurrentOrderAndChoosingItAgainDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open({QStringLiteral("a.jpg")}, &InvoiceMainTest::threeOrders));
    // With an album open, a real change of order would ask to close it, so the absence of that
    // question at the end shows that no change was attempted.
    albums().setAlbumOpenForTests(true);
    ASSERT_NO_FATAL_FAILURE(showInvoicing());
    QComboBox *chooser = invoice()->getOrdersChooser();
    ASSERT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Two"));

    // Kept on purpose: a rebuild would put another table in its place, so finding the same pointer
    // afterwards shows that none took place.
    InvoiceOrderTable *table = invoice()->getOrderTable();
    ASSERT_NO_FATAL_FAILURE(chooseOrder(1));
    // Handles events still queued by the choice before the tab is checked for being idle.
    QCoreApplication::processEvents();
    EXPECT_FALSE(invoice()->isBuilding());
    EXPECT_EQ(invoice()->getOrderTable(), table);
    EXPECT_EQ(kit->project->getCurrentOrderNumber(), 2);
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Close Album?")).empty());
}

TEST_F(InvoiceMainTest, ChoosingAnotherOrderWithAnAlbumOpenAsksToCloseIt)
{
    struct Case
    {
        const char *name;
        int answer; // 0 "Cancel", 1 "Close Album"
        int currentOrder;
        bool albumOpen;
    };
    // Cancel has to come first. It leaves order 2 current, so the second case can still choose
    // order 3; the other way round, the second choice would be the order already current, which
    // asks nothing.
    const Case cases[] = {{"Cancel", 0, 2, true}, {"CloseAlbum", 1, 3, false}};
    ASSERT_NO_FATAL_FAILURE(open({QStringLiteral("a.jpg")}, &InvoiceMainTest::threeOrders));
    ASSERT_NO_FATAL_FAILURE(showInvoicing());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each case, so that neither depends on what the one before did to the album.
        albums().setAlbumOpenForTests(true);
        // The reply must be waiting before the choice is made. Its first value is the index of the
        // button pressed: 0 for Cancel, 1 for Close Album.
        ScriptedUser::install()->answer(QStringLiteral("Close Album?"), {c.answer, false, QString()});
        ASSERT_NO_FATAL_FAILURE(chooseOrder(2));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Close Album?")));
        const ScriptedUser::Shown question = shownTitled(QStringLiteral("Close Album?")).front();
        EXPECT_EQ(question.buttons, (QStringList{"Cancel", "Close Album"}));
        EXPECT_EQ(question.message.initialButton, 1);
        EXPECT_EQ(question.message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_TRUE(question.message.text.contains(QLatin1String("switch to the selected order")));
        ASSERT_TRUE(waitUntilBuilt());
        QCoreApplication::processEvents();
        EXPECT_EQ(kit->project->getCurrentOrderNumber(), c.currentOrder);
        // Order numbers start at 1 and chooser rows at 0. After Cancel the chooser has to return
        // to row 1, although row 2 had been picked in its list.
        EXPECT_EQ(invoice()->getOrdersChooser()->currentIndex(), c.currentOrder - 1);
        EXPECT_EQ(albums().isAlbumOpen(), c.albumOpen);
    }
}

TEST_F(InvoiceMainTest, AddOrderWithAnAlbumOpenAsksToCloseItFirst)
{
    struct Case
    {
        const char *name;
        int answer; // 0 "Cancel", 1 "Close Album"
        std::size_t nameQuestions;
        bool albumOpen;
    };
    // After Cancel the name is never asked for. After Close Album it is asked once, and the album
    // stays closed even though that second question is then cancelled.
    const Case cases[] = {{"Cancel", 0, 0, true}, {"CloseAlbum", 1, 1, false}};
    ASSERT_NO_FATAL_FAILURE(open({QStringLiteral("a.jpg")}));
    ASSERT_NO_FATAL_FAILURE(showInvoicing());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        albums().setAlbumOpenForTests(true);
        ScriptedUser &user = *ScriptedUser::install();
        user.answer(QStringLiteral("Close Album?"), {c.answer, false, QString()});
        // Button 1 means Cancel in this question, unlike in the one above, so neither case creates
        // an order.
        user.answer(QStringLiteral("Order Name"), {1, false, QString()});
        test::clickButton(invoice(), QStringLiteral("Add Order"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Close Album?")));
        EXPECT_TRUE(shownTitled(QStringLiteral("Close Album?"))
                        .front()
                        .message.text.contains(QLatin1String("create a new order")));
        // The question about the name would follow the one about the album, so pending events are
        // handled before counting it.
        QCoreApplication::processEvents();
        EXPECT_EQ(shownTitled(QStringLiteral("Order Name")).size(), c.nameQuestions);
        EXPECT_EQ(albums().isAlbumOpen(), c.albumOpen);
        // One order in both cases: closing the album alone adds nothing.
        EXPECT_EQ(kit->project->getNumberOfOrders(), 1);
    }
}

TEST_F(InvoiceMainTest, AddOrderAsksAgainForABlankNameAndMakesTheNamedOrderCurrent)
{
    ASSERT_NO_FATAL_FAILURE(open({QStringLiteral("a.jpg")}));
    ASSERT_NO_FATAL_FAILURE(showInvoicing());

    // Cancelled: nothing added.
    ScriptedUser::current().answer(QStringLiteral("Order Name"), {1, false, QString()});
    test::clickButton(invoice(), QStringLiteral("Add Order"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Order Name")));
    EXPECT_EQ(kit->project->getNumberOfOrders(), 1);

    // A blank name, then a name.
    ScriptedUser &user = *ScriptedUser::install();
    user.setDefaultReply({0, false, QStringLiteral("   ")});
    // Changes the default reply while the first question is showing. That question has already
    // been given the blank name, so "Reprints" answers the second; with no change, blank names
    // would be asked about again and again.
    user.setWhileShown([&user](const UserDialogs::Message &) {
        user.setDefaultReply({0, false, QStringLiteral("Reprints")});
    });
    test::clickButton(invoice(), QStringLiteral("Add Order"));
    // Waits for the second question, which comes only because the blank name was refused.
    ASSERT_TRUE(waitForMessage(QStringLiteral("Order Name"), 2));
    ASSERT_TRUE(waitUntilBuilt());
    const std::vector<ScriptedUser::Shown> asked = shownTitled(QStringLiteral("Order Name"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].message.text, QStringLiteral("What would you like to name the new Order?"));
    EXPECT_EQ(kit->project->getNumberOfOrders(), 2);
    // The new order is the second one and becomes current without being chosen by hand.
    EXPECT_EQ(kit->project->getCurrentOrderNumber(), 2);
    EXPECT_EQ(kit->project->getCurrentOrder()->getOrderName(), QStringLiteral("Reprints"));
    EXPECT_EQ(invoice()->getOrdersChooser()->currentText(), QStringLiteral("Reprints"));
    // The editor's order display must have moved to the new order as well, not just the invoice.
    EXPECT_EQ(editor()->getOrderDisplay()->getOrder(), kit->project->getCurrentOrder());

    // The project is saved with the new order current.
    kit->project->waitForSaves();
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(
        (kit->project->getProjectDir() + QStringLiteral("/project.xml")).toLocal8Bit().constData()));
    // child_value() gives an empty string for a missing element, so an incomplete file fails the
    // comparison and does not crash the test.
    EXPECT_STREQ(saved.document_element().child_value("number-of-orders"), "2");
    EXPECT_STREQ(saved.document_element().child_value("current-order-number"), "2");
}

TEST_F(InvoiceMainTest, TheToolBarOpensTheWizardAndTheSummaryPrintDialog)
{
    ASSERT_NO_FATAL_FAILURE(open({QStringLiteral("a.jpg")}));
    kit->orderPrint(kit->image(QStringLiteral("a.jpg")));
    ASSERT_NO_FATAL_FAILURE(showInvoicing());

    // Button labels are matched with their surrounding spaces, which belong to the text.
    test::clickButton(invoice(), QStringLiteral(" Create Lab Order"));
    QWidget *wizard = test::waitForWindow(QStringLiteral("Create Lab Order"), 10000);
    ASSERT_NE(wizard, nullptr);
    wizard->close();

    test::clickButton(invoice(), QStringLiteral(" Print Order Summary "));
    PrintInvoice *print = nullptr;
    ASSERT_TRUE(test::waitUntil([&print] {
        // The dialog is recognised by its type among the top-level windows, and has to be visible,
        // so an instance that exists but is hidden does not count.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<PrintInvoice *>(top); dialog && dialog->isVisible())
                print = dialog;
        }
        return print != nullptr;
    }));
    // A dialog with a parent is still a window of its own, which is why the search above finds it
    // although it belongs to the main window.
    EXPECT_EQ(print->parentWidget(), &window());
    print->close();
}

} // namespace
} // namespace orvella
