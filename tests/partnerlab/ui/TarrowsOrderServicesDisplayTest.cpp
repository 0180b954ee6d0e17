/*
 * Drives the partner's services dialog with real mouse clicks and checks which services it offers,
 * which it lets the user tick and which it returns. Each test starts from a new project on lab "5"
 * with one image and the service list below. It puts prints or a package on order first and then
 * makes the display, because the order decides which size boxes are enabled. The clicks happen
 * while the modal dialog runs, and the outcome is read from the display afterwards or through a
 * listener.
 */
#include "partnerlab/ui/TarrowsOrderServicesDisplay.h"

#include "order/DisplayableService.h"

#include "support/ModalDialogRun.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ServiceText.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ServiceText;

// Two per-size services, a lower-case paper finish that is neither a row nor an option, and nine
// of the ten fixed options ("Studiologo=2" is not offered); "No logo" and "No archive" are chosen
// when the dialog opens.
const QString kPartnerServices = ServiceText::join({
    ServiceText("Texture", "Texture"),
    ServiceText("Spray", "Spray").excludesSizes({"8x10"}),
    ServiceText("metallicpaper=true", "Metallic (old id)").orderLevelOnly(),
    ServiceText("Studiologo=0", "No logo").orderLevelOnly().buttonGroup(1).initiallySelected(),
    ServiceText("Studiologo=1", "Logo lower right").orderLevelOnly().buttonGroup(1),
    ServiceText("Nocorrections=1", "No corrections").orderLevelOnly(),
    ServiceText("dieCutBillfolds=False", "Die-cut billfolds").orderLevelOnly(),
    ServiceText("MetallicPaper=TRUE", "Metallic paper").orderLevelOnly(),
    ServiceText("TrueBlackAndWhite=TRUE", "True black and white").orderLevelOnly(),
    ServiceText("CDArchive=none", "No archive").orderLevelOnly().buttonGroup(2).initiallySelected(),
    ServiceText("CDArchive=All", "Archive all").orderLevelOnly().buttonGroup(2),
    ServiceText("CDArchive=Retouched", "Archive retouched").orderLevelOnly().buttonGroup(2),
});

// Keeps the order of the services, so a comparison with an expected list checks the sequence as
// well as the content.
QStringList idsOf(const std::vector<std::shared_ptr<DisplayableService>> &services)
{
    QStringList ids;
    for (const std::shared_ptr<DisplayableService> &service : services)
        ids << service->getID();
    return ids;
}

// GoogleTest makes a new fixture object for each test, so prints ordered in one test cannot enable
// boxes in another.
class TarrowsOrderServicesDisplayTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because the kit's project is placed under the home folder that
        // pathInHome names.
        ProjectFixture::SetUp();
        test::TestLabOptions options;
        options.labId = QStringLiteral("5");
        options.orderServices = kPartnerServices;
        kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p")), options);
        image = kit->addImage(QStringLiteral("a.jpg"));
    }
    void TearDown() override
    {
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ProjectFixture::TearDown();
    }

    // Gives a display without clicks from earlier ones; the loops over cases call it once per
    // round for that reason.
    std::unique_ptr<TarrowsOrderServicesDisplay> makeDisplay()
    {
        return std::make_unique<TarrowsOrderServicesDisplay>(*kit->lab, nullptr, &kit->order());
    }

    // Looks for the tooltip "Texture: 4x6" when given "Texture" and "4x6". Null means that no such
    // button exists, which is itself an expected result for a size the service excludes.
    static QAbstractButton *box(const QDialog &dialog, const QString &service, const QString &size)
    {
        return qobject_cast<QAbstractButton *>(
            test::findByToolTip(&dialog, service + QStringLiteral(": ") + size));
    }
    static void clickOption(const QDialog &dialog, const QString &text)
    {
        QAbstractButton *option = test::findButton(&dialog, text);
        ASSERT_NE(option, nullptr) << text.toStdString();
        // Aims at the indicator near the left edge, since the middle of a stretched option may lie
        // outside its clickable part.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }
    static void clickBox(const QDialog &dialog, const QString &service, const QString &size)
    {
        QAbstractButton *found = box(dialog, service, size);
        ASSERT_NE(found, nullptr) << service.toStdString() << " " << size.toStdString();
        // The box has no label, so its centre is a good target. Qt ignores clicks on a disabled
        // widget, so the size must be on order for this to have an effect.
        QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
    }

    test::QtThreadWarnings threadWarnings;
    // The display is handed the kit's lab and order without owning them, so the kit must outlive
    // it. The displays are locals of the tests and are gone before the fixture is.
    std::unique_ptr<test::OrderTestProject> kit;
    std::shared_ptr<ImageData> image;
};

// The twelve offered services split into two matrix rows, nine fixed options and one that is
// dropped. The match on ids is case-sensitive: "metallicpaper=true" disappears while
// "MetallicPaper=TRUE" stays.
TEST_F(TarrowsOrderServicesDisplayTest, TheDialogIsModalOfItsSizeWithTheMatrixAboveTheFixedOptions)
{
    kit->orderPrint(image, QStringLiteral("4x6"));
    std::unique_ptr<TarrowsOrderServicesDisplay> display = makeDisplay();
    EXPECT_EQ(idsOf(display->getMatrixServices()), (QStringList{"Texture", "Spray"}))
        << "the lower-case paper finish is no row";
    EXPECT_EQ(idsOf(display->getFixedServices()),
              (QStringList{"Studiologo=0", "Studiologo=1", "Nocorrections=1", "dieCutBillfolds=False",
                           "MetallicPaper=TRUE", "TrueBlackAndWhite=TRUE", "CDArchive=none", "CDArchive=All",
                           "CDArchive=Retouched"}));
    test::whileModalShown(*display, [&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Tarrow's Finishing Services");
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.size(), QSize(900, 588));
        EXPECT_NE(test::findButton(&dialog, QStringLiteral("Save & Close")), nullptr);
        // The dropped service must not turn up as a button either.
        EXPECT_EQ(test::findButton(&dialog, QStringLiteral("Metallic (old id)")), nullptr);
        // Spray is not offered for 8x10: no box there.
        EXPECT_NE(box(dialog, QStringLiteral("Texture"), QStringLiteral("8x10")), nullptr);
        EXPECT_EQ(box(dialog, QStringLiteral("Spray"), QStringLiteral("8x10")), nullptr);
        QAbstractButton *texture = box(dialog, QStringLiteral("Texture"), QStringLiteral("4x6"));
        ASSERT_NE(texture, nullptr);
        // With no text on the box, the tooltip is what tells a test, or a user, which service and
        // size it stands for.
        EXPECT_TRUE(texture->text().isEmpty());
        // The matrix stands above the options.
        QAbstractButton *logo = test::findButton(&dialog, QStringLiteral("No logo"));
        ASSERT_NE(logo, nullptr);
        // A widget's own y() is relative to its parent, and the two have different places in the
        // layout, so both are mapped to the dialog first. The smaller y is the higher one.
        EXPECT_LT(texture->mapTo(&dialog, QPoint()).y(), logo->mapTo(&dialog, QPoint()).y());
        EXPECT_TRUE(logo->isChecked()) << "chosen at opening";
    });
}

TEST_F(TarrowsOrderServicesDisplayTest, ASizeIsOnOrderByItsOwnPrintsOrInsideAnOrderedPackage)
{
    // Neither size in the package gets a print of its own in this test, so their boxes can be
    // enabled only through the package.
    const std::shared_ptr<Package> package = kit->addPackage(
        QStringLiteral("Pack"), QStringLiteral("P1"), {{QStringLiteral("5x7"), 1}, {QStringLiteral("8x10"), 2}});
    kit->orderPrint(image, QStringLiteral("4x6"));
    kit->order().updateQty(image, kit->firstCrop(*image), package, 1, false);
    std::unique_ptr<TarrowsOrderServicesDisplay> display = makeDisplay();
    test::whileModalShown(*display, [&](QDialog &dialog) {
        struct Case
        {
            const char *size;
            bool enabled;
        };
        // 4x6 is on order by its own print, 5x7 and 8x10 through the package. "Wallets (4)" is not
        // ordered at all: it keeps its box, but disabled.
        for (const Case &c : {Case{"4x6", true}, Case{"5x7", true}, Case{"8x10", true}, Case{"Wallets (4)", false}}) {
            SCOPED_TRACE(c.size);
            QAbstractButton *found = box(dialog, QStringLiteral("Texture"), QString::fromLatin1(c.size));
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->isEnabled(), c.enabled);
            EXPECT_FALSE(found->isChecked());
        }
        EXPECT_EQ(test::findByToolTip(&dialog, QStringLiteral("Texture: Pack")), nullptr) << "packages are no column";
        clickBox(dialog, QStringLiteral("Texture"), QStringLiteral("5x7"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // The tick was made at a size that is only inside the package, and it still counts. The result
    // names the service, not the size.
    EXPECT_EQ(idsOf(display->getSelectedServices()), QStringList{"Texture"});
}

// "No logo" and "No archive" are ticked at opening, yet they are not returned, even after another
// click on them: the result holds only what the user newly chose.
TEST_F(TarrowsOrderServicesDisplayTest, TheOptionGroupsKeepTheirRulesAndOnlyNewChoicesAreReturned)
{
    struct Case
    {
        const char *name;
        QStringList clicks;
        QStringList selected; // returned
        QStringList off;      // options not ticked afterwards
    };
    // The two paper finishes have no button group in the service list, so their exclusion is the
    // dialog's own rule: ticking "True black and white" clears "Metallic paper", and a second
    // click can leave both off. In the archive case "Archive all" is clicked first but returned
    // last, because the result follows the order of the options, not of the clicks.
    const std::vector<Case> cases = {
        {"nothing clicked", {}, {}, {"Logo lower right", "Metallic paper"}},
        {"a logo clears no logo", {"Logo lower right"}, {"Studiologo=1"}, {"No logo"}},
        {"a second click clears a paper finish",
         {"Metallic paper", "Metallic paper"},
         {},
         {"Metallic paper", "True black and white"}},
        {"one paper finish at most",
         {"Metallic paper", "True black and white"},
         {"TrueBlackAndWhite=TRUE"},
         {"Metallic paper"}},
        {"an archive clears no archive; lone options stand alone",
         {"Archive all", "No corrections", "Die-cut billfolds"},
         {"Nocorrections=1", "dieCutBillfolds=False", "CDArchive=All"},
         {"No archive"}},
        {"the initial choice clicked again is still not returned", {"No logo"}, {}, {}},
    };
    kit->orderPrint(image, QStringLiteral("4x6"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TarrowsOrderServicesDisplay> display = makeDisplay();
        test::whileModalShown(*display, [&](QDialog &dialog) {
            for (const QString &click : c.clicks)
                clickOption(dialog, click);
            for (const QString &off : c.off)
                EXPECT_FALSE(test::findButton(&dialog, off)->isChecked()) << off.toStdString();
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        // Read after the modal run has ended, when "Save & Close" has been handled.
        EXPECT_EQ(idsOf(display->getSelectedServices()), c.selected);
    }
}

TEST_F(TarrowsOrderServicesDisplayTest, TheCloseBoxReturnsWhatSaveAndCloseDoesAndTellsTheListeners)
{
    // Ignores the list it is passed and asks the display instead, which shows that the selection
    // is already complete when the listeners are called.
    class Listener : public OrderServicesDisplay::OrderServicesSelected
    {
    public:
        explicit Listener(const OrderServicesDisplay &display)
            : m_display(display)
        {}
        void setOrderServices(const std::vector<std::shared_ptr<DisplayableService>> &) override
        {
            heard << idsOf(m_display.getSelectedServices()).join(u',');
        }
        // One entry for each call, so comparing with a list of one also proves that the listener
        // was told exactly once.
        QStringList heard;

    private:
        const OrderServicesDisplay &m_display;
    };
    kit->orderPrint(image, QStringLiteral("4x6"));
    kit->orderPrint(image, QStringLiteral("8x10"));
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Save & Close");
        std::unique_ptr<TarrowsOrderServicesDisplay> display = makeDisplay();
        Listener listener(*display);
        display->addServicesSelectedListener(&listener);
        test::whileModalShown(*display, [&](QDialog &dialog) {
            // Spray is clicked before Texture on purpose: the expected text has Texture first, so
            // click order does not show through.
            clickBox(dialog, QStringLiteral("Spray"), QStringLiteral("4x6"));
            clickBox(dialog, QStringLiteral("Texture"), QStringLiteral("8x10"));
            clickOption(dialog, QStringLiteral("Logo lower right"));
            if (closeBox)
                dialog.close();
            else
                test::clickButton(&dialog, QStringLiteral("Save & Close"));
            // Both ways must have hidden the dialog by the time the click or close() returns.
            EXPECT_FALSE(dialog.isVisible());
        });
        // Checked before the dialog is shown a second time, because that run ends in another "Save
        // & Close".
        EXPECT_EQ(listener.heard, QStringList{"Texture,Spray,Studiologo=1"}) << "matrix order, then the options";

        // The choices stand when the dialog shows again.
        test::whileModalShown(*display, [&](QDialog &dialog) {
            // The same display object is shown again, so this covers what it remembers between two
            // runs. Spray still has no box for 8x10, which here means a null pointer.
            EXPECT_TRUE(box(dialog, QStringLiteral("Spray"), QStringLiteral("4x6"))->isChecked());
            EXPECT_FALSE(box(dialog, QStringLiteral("Spray"), QStringLiteral("8x10")));
            EXPECT_TRUE(test::findButton(&dialog, QStringLiteral("Logo lower right"))->isChecked());
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
    }
}

} // namespace
} // namespace orvella
