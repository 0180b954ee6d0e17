/*
 * Drives the finishing services dialog with real mouse clicks and checks what it offers, what it
 * remembers and what it changes in the order. The fixture builds a project on a lab with the
 * services of kOrderServices; a test orders prints first, then makes the display, then works the
 * dialog in a callback that runs while it is shown. Outcomes are read from the listener, from the
 * selected services or from the services stored on the prints, mostly after the dialog has closed.
 * Two tests replace the project with one whose lab has other services, and the last of them checks
 * the panel for order level services instead of the dialog.
 */
#include "orderentry/OrderServicesDisplay.h"

#include "order/DisplayableService.h"
#include "orderentry/OrderLevelServicesOnlyDisplay.h"

#include "support/ModalDialogRun.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/ServiceText.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

using test::ServiceText;

// "Paper": 30 Lustre, 31 Metallic (the master paper, order level only). "Finish": 40 Coating
// (not for 8x10), 41 Rush (order level only), 42 Retouch Plus (single prints only), 43 Mount (sizes
// only), 44 Spray (excludes Coating) and 46 Proof Sleeve (initially selected). 45 Loose has no group.
const QString kOrderServices = ServiceText::join({
    ServiceText("30", "Lustre").group("Paper").paperType(),
    ServiceText("31", "Metallic").group("Paper").paperType().masterPaperType().orderLevelOnly(),
    ServiceText("40", "Coating").group("Finish").excludesSizes({"8x10"}),
    ServiceText("41", "Rush").group("Finish").orderLevelOnly(),
    ServiceText("42", "Retouch Plus").group("Finish").printLevelOnly(),
    ServiceText("43", "Mount").group("Finish").sizeLevelOnly(),
    ServiceText("44", "Spray").group("Finish").excludes({"40"}),
    ServiceText("46", "Proof Sleeve").group("Finish").initiallySelected(),
    ServiceText("45", "Loose"),
});

// Records that the display reported its services. The count grows over the whole test, while
// handed keeps just the size of the latest list.
class ListenerSpy : public OrderServicesDisplay::OrderServicesSelected
{
public:
    void setOrderServices(const std::vector<std::shared_ptr<DisplayableService>> &services) override
    {
        ++calls;
        handed = services.size();
    }
    int calls = 0;
    std::size_t handed = 0;
};

// Each test gets its own project with four images and no orders. The display is given bare
// pointers to the order and the listener, so it has to go before the fixture does; the tests hold
// it in a local variable for that.
class OrderServicesDisplayTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        test::TestLabOptions options;
        options.orderServices = kOrderServices;
        kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p")),
                                                       options);
        // Tests address the images by position: 0 is a.jpg, 1 b.jpg, 2 c.jpg and 3 d.jpg.
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            images.push_back(kit->addImage(QString::fromLatin1(name)));
    }
    void TearDown() override
    {
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ProjectFixture::TearDown();
    }

    // Reads the lab and order of the current kit, so a test that replaces the kit has to do so
    // before this call, and prints the dialog should list are ordered before it too.
    std::unique_ptr<OrderServicesDisplay> makeDisplay()
    {
        auto display = std::make_unique<OrderServicesDisplay>(*kit->lab, nullptr, &kit->order());
        display->addServicesSelectedListener(&listener);
        return display;
    }

    // The display blocks in its modal dialog, so the clicks and checks have to come from a
    // callback that runs meanwhile. What closing does to the order is checked after this returns.
    static void whileShown(OrderServicesDisplay &display, const std::function<void(QDialog &)> &body)
    {
        test::whileModalShown(display, body);
    }

    // The entries of the dialog, meaning the entire order and the ordered sizes, are its list
    // widget; the callers use the result at once and so expect a dialog that has one.
    static QListWidget *sizeList(const QDialog &dialog) { return dialog.findChild<QListWidget *>(); }
    static QStringList entries(const QDialog &dialog)
    {
        QStringList texts;
        for (int row = 0; row < sizeList(dialog)->count(); ++row)
            texts << sizeList(dialog)->item(row)->text();
        return texts;
    }
    // Picks an entry as a user would, by clicking the middle of its row. The click goes to the
    // viewport because item rectangles are in its coordinates and it is the widget that receives a
    // list's mouse events. A failed ASSERT leaves this helper, not the calling test.
    static void chooseEntry(const QDialog &dialog, const QString &text)
    {
        QListWidget *list = sizeList(dialog);
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // The texts of the service toggles the chosen entry shows, top to bottom.
    static QStringList shownToggles(const QDialog &dialog)
    {
        QList<QAbstractButton *> toggles;
        // The visibility test keeps out toggles that are not on show for the chosen entry, and the
        // casts keep out push buttons such as "Save & Close".
        for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
            if (button->isVisible()
                && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)))
                toggles << button;
        }
        // findChildren follows the widget tree, not the screen. Global positions are compared
        // because the toggles may have different parents, whose local coordinates would not be
        // comparable.
        std::sort(toggles.begin(), toggles.end(), [](const QAbstractButton *a, const QAbstractButton *b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        QStringList texts;
        for (const QAbstractButton *toggle : toggles)
            texts << toggle->text();
        return texts;
    }
    // Clicks near the left edge at half height, where the box or circle is. The middle of a toggle
    // stretched wider than its text can lie outside the area that reacts to a click.
    static void clickToggle(const QDialog &dialog, const QString &text)
    {
        QAbstractButton *toggle = test::findButton(&dialog, text);
        ASSERT_NE(toggle, nullptr) << text.toStdString();
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    }

    // Declared first, so it is constructed before the other members here and destroyed after them.
    test::QtThreadWarnings threadWarnings;
    std::unique_ptr<test::OrderTestProject> kit;
    std::vector<std::shared_ptr<ImageData>> images;
    ListenerSpy listener;
};

TEST_F(OrderServicesDisplayTest, TheDialogIsModalOfItsSizeAndItsCloseBoxSavesAndCloses)
{
    kit->orderPrint(images[0], QStringLiteral("4x6"));
    std::unique_ptr<OrderServicesDisplay> display = makeDisplay();
    whileShown(*display, [&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Finishing Services");
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.size(), QSize(650, 490));
        EXPECT_NE(test::findButton(&dialog, QStringLiteral("Save & Close")), nullptr);
        // Goes through the window's close event, as the close box does, not through the button.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(listener.calls, 1) << "the close box tells the listeners once";
    EXPECT_EQ(listener.handed, display->services().size()) << "every service, chosen or not";

    // The same display is shown a second time, so the count goes from 1 to 2: each showing tells
    // the listener once, whichever way it ends.
    whileShown(*display,
               [&](QDialog &dialog) { test::clickButton(&dialog, QStringLiteral("Save & Close")); });
    EXPECT_EQ(listener.calls, 2);
}

// One project serves all cases, so each case empties the orders and makes a new display. The sizes
// are typed in another order than the lab's, or on two images, to show that the list neither
// follows the typing nor repeats a size.
TEST_F(OrderServicesDisplayTest, TheListHoldsTheEntireOrderThenEachOrderedSizeOnceInTheLabsOrder)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, QString>> prints; // image name, size id, in the order typed
        bool package;                                    // a.jpg also orders a package of 4x6 and 8x10
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"nothing ordered", {}, false, {"Entire Order"}},
        {"typed against the lab's order",
         {{"a.jpg", "8x10"}, {"b.jpg", "W"}, {"c.jpg", "4x6"}},
         false,
         {"Entire Order", "Wallets (4)", "4x6", "8x10"}},
        {"one size on many images", {{"a.jpg", "5x7"}, {"b.jpg", "5x7"}}, false, {"Entire Order", "5x7"}},
        {"a package's contents",
         {{"b.jpg", "5x7"}, {"c.jpg", "4x6"}},
         true,
         {"Entire Order", "4x6", "5x7", "8x10"}},
    };
    // Added once, ahead of the loop, and ordered only where the case asks for it. Its contents are
    // named 8x10 first, yet 4x6 is expected first in the list.
    const std::shared_ptr<Package> package
        = kit->addPackage(QStringLiteral("Pack"),
                          QStringLiteral("P1"),
                          {{QStringLiteral("8x10"), 1}, {QStringLiteral("4x6"), 2}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::shared_ptr<ImageData> &image : images)
            kit->order().removeImageOrders(*image);
        // Cases name images by text, so each name is looked up among the fixture's four; a name
        // that matches none would order nothing.
        for (const auto &[name, sizeId] : c.prints) {
            for (const std::shared_ptr<ImageData> &image : images) {
                if (image->getName() == name)
                    kit->orderPrint(image, sizeId);
            }
        }
        // In the last case the package brings 4x6 and 8x10. The 4x6 of c.jpg is there already and
        // stays a single entry, 5x7 comes from b.jpg, and the package itself gets no entry.
        if (c.package)
            kit->order().updateQty(images[0], kit->firstCrop(*images[0]), package, 1, false);
        std::unique_ptr<OrderServicesDisplay> display = makeDisplay();
        whileShown(*display, [&](QDialog &dialog) {
            EXPECT_EQ(entries(dialog), c.expected);
            EXPECT_EQ(sizeList(dialog)->currentRow(), 0) << "the entire order first";
        });
    }
}

// What an entry offers depends on the level a service is kept to, on its group and on the ordered
// sizes. Retouch Plus, for single prints, and Loose, without a group, are expected under no entry;
// Mount appears with the sizes but not with the entire order.
TEST_F(OrderServicesDisplayTest, EachEntryShowsWhatItOffers)
{
    struct Case
    {
        const char *entry;
        QStringList sizes;
        QString header;
        QStringList toggles;
    };
    // Coating is not for 8x10. With an 8x10 ordered, the entire order still offers it with a note
    // naming that size; without one the note is gone. The 8x10 entry drops it altogether, while
    // the 4x6 entry shows it without a note.
    const std::vector<Case> cases = {
        {"Entire Order",
         {"4x6", "8x10"},
         "<html><b>Services for the Entire Order",
         {"Lustre", "Metallic", "Coating  (Excludes: 8x10)", "Rush", "Spray", "Proof Sleeve"}},
        {"Entire Order",
         {"4x6"},
         "<html><b>Services for the Entire Order",
         {"Lustre", "Metallic", "Coating", "Rush", "Spray", "Proof Sleeve"}},
        // Metallic stays with the sizes although it is kept to the order level; Rush does not.
        {"4x6",
         {"4x6", "8x10"},
         "<html><b>Services for: 4x6 prints",
         {"Lustre", "Metallic", "Coating", "Mount", "Spray", "Proof Sleeve"}},
        {"8x10",
         {"4x6", "8x10"},
         "<html><b>Services for: 8x10 prints",
         {"Lustre", "Metallic", "Mount", "Spray", "Proof Sleeve"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " of " + c.sizes.join(QLatin1Char(' ')).toStdString());
        for (const std::shared_ptr<ImageData> &image : images)
            kit->order().removeImageOrders(*image);
        for (const QString &size : c.sizes)
            kit->orderPrint(images[0], size);
        std::unique_ptr<OrderServicesDisplay> display = makeDisplay();
        whileShown(*display, [&](QDialog &dialog) {
            chooseEntry(dialog, QString::fromLatin1(c.entry));
            EXPECT_EQ(shownToggles(dialog), c.toggles);
            // The header is recognised by the start of its text, because the dialog may hold other
            // labels; the rest of the text is then compared in full.
            QLabel *header = nullptr;
            for (QLabel *label : dialog.findChildren<QLabel *>()) {
                if (label->text().startsWith(QLatin1String("<html><b>Services for")))
                    header = label;
            }
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->text(), c.header);
            EXPECT_TRUE(test::findButton(&dialog, QStringLiteral("Proof Sleeve"))->isChecked())
                << "initially selected";
        });
    }
}

// Spray excludes Coating, service 40, which some prints already carry. Checking Spray warns at
// once and lists those images, but the prints change only when the dialog closes with Spray still
// on. Unchecking it first therefore leaves everything as it was, and closing by the box works like
// saving.
TEST_F(OrderServicesDisplayTest, AnOverrideListsItsPrintsAndClosingTakesThemOffWhileItIsStillChecked)
{
    struct Case
    {
        const char *name;
        const char *entry; // where Spray is checked
        bool uncheckFirst;
        bool closeBox;
        QStringList listed;     // image names, numbered from 1
        QStringList afterwards; // a.jpg 4x6, b.jpg 4x6, c.jpg 4x6, b.jpg 8x10
    };
    // The services of the four prints before the dialog opens. Two services on one print are
    // joined by two dashes, so taking 40 out of 40--30 leaves 30, and taking it out of 40 leaves
    // an empty text.
    const QStringList untouched = {"40", "40--30", "40", "40"};
    // For the entire order b.jpg is listed once although both its 4x6 and its 8x10 carry Coating.
    // Under the 8x10 entry it alone is listed, and just its 8x10 print loses the service.
    const std::vector<Case> cases = {
        {"saved while checked",
         "Entire Order",
         false,
         false,
         {"a.jpg", "b.jpg", "c.jpg"},
         {"", "30", "", ""}},
        {"closed by its box", "Entire Order", false, true, {"a.jpg", "b.jpg", "c.jpg"}, {"", "30", "", ""}},
        {"unchecked first", "Entire Order", true, false, {"a.jpg", "b.jpg", "c.jpg"}, untouched},
        {"for one size", "8x10", false, false, {"b.jpg"}, {"40", "40--30", "40", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new scripted user for each case starts with no messages, so the count of one warning
        // below belongs to this case alone.
        test::ScriptedUser::install();
        // Ordering the same prints again gives them back the services that an earlier case took
        // off, so every case starts from untouched.
        kit->orderPrint(images[0], QStringLiteral("4x6"), 1, QStringLiteral("40"));
        kit->orderPrint(images[1], QStringLiteral("4x6"), 1, QStringLiteral("40--30"));
        kit->orderPrint(images[2], QStringLiteral("4x6"), 1, QStringLiteral("40"));
        kit->orderPrint(images[1], QStringLiteral("8x10"), 1, QStringLiteral("40"));
        // Carries only Lustre, which Spray does not exclude: d.jpg is neither listed in a warning
        // nor changed.
        kit->orderPrint(images[3], QStringLiteral("4x6"), 1, QStringLiteral("30"));
        std::unique_ptr<OrderServicesDisplay> display = makeDisplay();
        whileShown(*display, [&](QDialog &dialog) {
            chooseEntry(dialog, QString::fromLatin1(c.entry));
            clickToggle(dialog, QStringLiteral("Spray"));
            // Looked up straight after the click and before any closing, which shows that the
            // warning comes with the choice and not with the saving.
            const auto warnings
                = test::ScriptedUser::current().shownTitled(QStringLiteral("Override Print Level Services?"));
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
            EXPECT_EQ(warnings[0].buttons, QStringList{QStringLiteral("OK")});
            EXPECT_TRUE(warnings[0].message.text.startsWith(
                QLatin1String("<html>WARNING: The service you just selected is exclusive to other")));
            // Builds the list as the warning words it: "1) a.jpg", then an indented "-Coating" on
            // the next line, with an empty line between images.
            QStringList expected;
            for (qsizetype index = 0; index < c.listed.size(); ++index)
                expected << QString::number(index + 1) + QStringLiteral(") ") + c.listed[index]
                                + QStringLiteral("\n   -Coating");
            EXPECT_EQ(warnings[0].message.listText, expected.join(QStringLiteral("\n\n")));
            EXPECT_TRUE(test::findButton(&dialog, QStringLiteral("Spray"))->isChecked())
                << "the source stays checked";
            // A second click on the same toggle takes the choice back before the dialog closes.
            if (c.uncheckFirst)
                clickToggle(dialog, QStringLiteral("Spray"));
            if (c.closeBox)
                dialog.close();
            else
                test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        // Read after the dialog has gone, in the order of the afterwards column: the three 4x6
        // prints, then the 8x10 of b.jpg.
        const QStringList now = {kit->printServices(*images[0], QStringLiteral("4x6")),
                                 kit->printServices(*images[1], QStringLiteral("4x6")),
                                 kit->printServices(*images[2], QStringLiteral("4x6")),
                                 kit->printServices(*images[1], QStringLiteral("8x10"))};
        EXPECT_EQ(now, c.afterwards);
        EXPECT_EQ(kit->printServices(*images[3], QStringLiteral("4x6")), "30") << "nothing to override there";
    }
}

// Choices made under different entries end up in one result, and they survive between two showings
// of the same display.
TEST_F(OrderServicesDisplayTest, ServicesChosenPerSizeOrForTheOrderAreSelected)
{
    kit->orderPrint(images[0], QStringLiteral("4x6"));
    std::unique_ptr<OrderServicesDisplay> display = makeDisplay();
    whileShown(*display, [&](QDialog &dialog) {
        // No entry is chosen first because a new dialog opens on the entire order. Rush is offered
        // there and not under 4x6; Mount is the other way round.
        clickToggle(dialog, QStringLiteral("Rush"));
        chooseEntry(dialog, QStringLiteral("4x6"));
        clickToggle(dialog, QStringLiteral("Mount"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    QStringList chosen;
    for (const std::shared_ptr<DisplayableService> &service : display->getSelectedServices())
        chosen << service->getID();
    // 46 is there without a click because it is initially selected, and it appears once although
    // both entries show it.
    EXPECT_EQ(chosen, (QStringList{"41", "43", "46"}));
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u) << "nothing overridden, nothing asked";

    // Shown again, the dialog keeps the last visit's entry and choices.
    whileShown(*display, [&](QDialog &dialog) {
        EXPECT_EQ(sizeList(dialog)->currentItem()->text(), "4x6");
        QAbstractButton *mount = test::findButton(&dialog, QStringLiteral("Mount"));
        ASSERT_NE(mount, nullptr);
        EXPECT_TRUE(mount->isChecked());
        // Rush was chosen under the other entry, so its toggle can be checked only after going
        // back there.
        chooseEntry(dialog, QStringLiteral("Entire Order"));
        QAbstractButton *rush = test::findButton(&dialog, QStringLiteral("Rush"));
        ASSERT_NE(rush, nullptr);
        EXPECT_TRUE(rush->isChecked());
    });
}

// Matte Spray and Gloss Spray share button group 1 and so replace each other; Crate is in group 2
// and stays on beside either. The rule holds within one entry: 5x7 can have Matte Spray while 4x6
// has Gloss Spray.
TEST_F(OrderServicesDisplayTest, RadioServicesKeepOneOnPerEntryAndGroup)
{
    test::TestLabOptions options;
    options.orderServices = ServiceText::join({
        ServiceText("50", "Matte Spray").group("Finish").buttonGroup(1),
        ServiceText("51", "Gloss Spray").group("Finish").buttonGroup(1),
        ServiceText("52", "Crate").group("Finish").buttonGroup(2),
    });
    // These images belong to the project about to be replaced, so they are let go first.
    images.clear();
    // The new project is built while the old one still exists, the assignment releasing the old
    // one afterwards, so it needs a folder of its own.
    kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/r")), options);
    const std::shared_ptr<ImageData> image = kit->addImage(QStringLiteral("a.jpg"));
    kit->orderPrint(image, QStringLiteral("4x6"));
    kit->orderPrint(image, QStringLiteral("5x7"));
    std::unique_ptr<OrderServicesDisplay> display = makeDisplay();
    whileShown(*display, [&](QDialog &dialog) {
        // Collects the toggles that are on at this moment, in the fixed order of the loop and not
        // of the clicks. A toggle that is not found counts as off.
        auto checked = [&dialog] {
            QStringList on;
            for (const char *text : {"Matte Spray", "Gloss Spray", "Crate"}) {
                if (QAbstractButton *toggle = test::findButton(&dialog, QString::fromLatin1(text));
                    toggle && toggle->isChecked())
                    on << QString::fromLatin1(text);
            }
            return on;
        };
        chooseEntry(dialog, QStringLiteral("4x6"));
        clickToggle(dialog, QStringLiteral("Matte Spray"));
        clickToggle(dialog, QStringLiteral("Crate"));
        clickToggle(dialog, QStringLiteral("Gloss Spray"));
        EXPECT_EQ(checked(), (QStringList{"Gloss Spray", "Crate"}));
        chooseEntry(dialog, QStringLiteral("5x7"));
        clickToggle(dialog, QStringLiteral("Matte Spray"));
        EXPECT_EQ(checked(), QStringList{"Matte Spray"}) << "each size has groups of its own";
        chooseEntry(dialog, QStringLiteral("4x6"));
        // Going to 5x7 and choosing there has left the choices of 4x6 alone.
        EXPECT_EQ(checked(), (QStringList{"Gloss Spray", "Crate"}));
    });
}

// Of the four services two qualify: Coating is not kept to the order level, and Ungrouped is but
// has no group.
TEST_F(OrderServicesDisplayTest, TheOrderLevelPanelOffersOnlyServicesKeptToTheOrderLevel)
{
    test::TestLabOptions options;
    options.orderServices = ServiceText::join({
        ServiceText("41", "Rush").group("Finish").orderLevelOnly(),
        ServiceText("47", "Gift Box").group("Finish").orderLevelOnly().initiallySelected(),
        ServiceText("40", "Coating").group("Finish"),
        ServiceText("48", "Ungrouped").orderLevelOnly(),
    });
    images.clear();
    kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/q")), options);
    OrderLevelServicesOnlyDisplay panel(*kit->lab, nullptr, &kit->order());
    panel.resize(300, 200);
    panel.show();
    // The panel is a plain widget and not a modal dialog, so the test shows it itself and waits
    // until it can take clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QStringList texts;
    // Gathers every visible button, not just toggles, so the comparison also shows that the panel
    // has no other buttons.
    for (QAbstractButton *button : panel.findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            texts << button->text();
    }
    EXPECT_EQ(texts, (QStringList{"Rush", "Gift Box"}));
    QAbstractButton *rush = test::findButton(&panel, QStringLiteral("Rush"));
    QTest::mouseClick(rush, Qt::LeftButton, {}, QPoint(8, rush->height() / 2));
    QStringList chosen;
    for (const std::shared_ptr<DisplayableService> &service : panel.getSelectedServices())
        chosen << service->getID();
    EXPECT_EQ(chosen, (QStringList{"41", "47"})) << "the initially selected one starts on";
    // No service of this lab is a paper type, so there is no master paper to report.
    EXPECT_EQ(panel.getOrderMasterPaperType(), nullptr);
}

} // namespace
} // namespace orvella
