/*
 * Tests the rules that run when a service or one of its sizes is switched on a display: paper
 * types for the entire order, exclusions between services, sizes locked by their service, overlay
 * orders and toggle groups. Each test first opens a small catalogue built from ServiceText, which
 * creates the project, makes its lab current and fills the stub display, and then clicks toggles
 * or sets them directly. Questions go to a scripted user and overlays to a recorder, so a reply
 * must be set before the click that leads to it. The overlay presenter and AppState outlive a
 * single test, so the fixture resets them after each one.
 */
#include "order/DisplayableService.h"

#include "base/AppState.h"
#include "base/UserDialogs.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/DisplayableServiceSize.h"
#include "order/Order.h"
#include "order/OrderOverlays.h"
#include "order/ServiceToggleGroup.h"

#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/ServiceText.h"
#include "support/StubServiceDisplay.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace orvella {
namespace {

using test::ServiceText;

// A display of the test lab's order services, with the lab current (the rules look services up
// there) and a scripted user answering the rules' questions.
class ServiceRulesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        user = test::ScriptedUser::install();
        // Overlays are recorded instead of shown. The lambda holds a pointer to this fixture, so
        // it has to be replaced in TearDown before the fixture is destroyed.
        OrderOverlays::setPresenter(
            [this](QWidget *, OrderOverlays &overlay) { shownOverlays.push_back(&overlay); });
    }

    void TearDown() override
    {
        OrderOverlays::setPresenter({});
        // The current lab and the editor image are kept in AppState and would otherwise carry over
        // into the next test.
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    // Has to run before service(), sizeOf() or project is used. It returns void because GoogleTest
    // allows ASSERT_FALSE only in functions without a return value.
    void open(const QString &orderServices, const QString &labId = QStringLiteral("1"))
    {
        test::TestLabOptions options;
        options.labId = labId;
        options.orderServices = orderServices;
        project = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("project")), options);
        // The current lab and the lab shown on the display must be the same object, or the rules
        // would look up services other than the ones being clicked.
        AppState::setLab(project->lab, labId, QStringLiteral("Test Lab"));
        display.showServicesOf(*project->lab, &project->order());
        ASSERT_FALSE(display.services.empty());
    }

    // The shared pointer found here ends with the call, so the returned reference relies on the
    // display keeping the service.
    DisplayableService &service(const QString &id) const
    {
        const std::shared_ptr<DisplayableService> found = display.service(id);
        EXPECT_TRUE(found) << id.toStdString();
        return *found;
    }
    DisplayableServiceSize &sizeOf(const QString &id, const QString &sizeId) const
    {
        // The lookup key is the project's own ImageSize, so sizeId has to be a size the test lab
        // offers.
        const std::shared_ptr<DisplayableServiceSize> found
            = service(id).getDisplayableServiceSize(*project->size(sizeId));
        EXPECT_TRUE(found) << id.toStdString() << " " << sizeId.toStdString();
        return *found;
    }

    // A click as a toggle button gives it: the new state is the opposite of the shown one.
    static void click(DisplayableService &toggle) { toggle.actionPerformed(!toggle.isSelected()); }
    static void click(DisplayableServiceSize &toggle) { toggle.actionPerformed(!toggle.isSelected()); }

    std::shared_ptr<test::ScriptedUser> user;
    // Empty until open() has run.
    std::unique_ptr<test::OrderTestProject> project;
    test::StubServiceDisplay display;
    // Gets one entry per showing, in order, so the same overlay opened twice counts as two. The
    // pointers do not own the overlays.
    std::vector<OrderOverlays *> shownOverlays;
};

// Paper types share the radio group 1; Lustre is the lab's default paper type.
QString paperTypeCatalogue()
{
    // 31, 32 and 33 are the master paper types, 34 is an ordinary one. 40 and 41 are no paper
    // types, which decides whether a question lists them. The exclusions of 33 are out of ID order
    // on purpose for the test of the listing order.
    return ServiceText::join(
        {ServiceText("30", "Lustre").paperType().initiallySelected().buttonGroup(1),
         ServiceText("31", "Metallic").paperType().masterPaperType().buttonGroup(1).excludes({"30", "40"}),
         ServiceText("32", "Pearl").paperType().masterPaperType().buttonGroup(1).excludes({"30"}),
         ServiceText("33", "Canvas")
             .paperType()
             .masterPaperType()
             .buttonGroup(1)
             .excludes({"41", "30", "40"}),
         ServiceText("34", "Glossy").paperType().buttonGroup(1),
         ServiceText("40", "Coating"),
         ServiceText("41", "Rush").orderLevelOnly()});
}

// Expected when a master paper type excludes nothing but other paper types, as 32 does with 30.
QString masterText()
{
    return QStringLiteral(
        "<html>Please Note: You are selecting a paper type that must be ordered <p>for the entire order. "
        "<p><p>If you continue to select this paper type any other paper types <p>that you may have already "
        "selected will be over written. Press <p>Continue to select this paper type, press Cancel to stop "
        "selecting <p>this paper type.");
}

// Expected when a master also excludes services that are not paper types. The items are ready-made
// list elements; excluded paper types do not appear among them, as the text already says they are
// overwritten.
QString masterTextListing(const QString &items)
{
    return QStringLiteral(
               "<html>Please Note: You are selecting a paper type that must be ordered <p>for the entire "
               "order. <p><p>If you continue to select this paper type any other paper types <p>that you may "
               "have already selected will be over written, as well <p>as the following services (which "
               "cannot be ordered with this service): <p><ul>")
           + items
           + QStringLiteral(
               "</ul>Press Continue to select this paper type, press Cancel to stop <p>selecting "
               "this paper type.");
}

// The description is that of the newly clicked paper type, not of the master being given up.
// Lustre is fixed in the text and has to match the initially selected paper type of the catalogue
// above.
QString defaultPaperText(const QString &description)
{
    return QStringLiteral("<html>Please Note: You are un-selecting a paper type that was selected <p>for the "
                          "entire order. If you continue to select ")
           + description
           + QStringLiteral(
               "<p>all other prints will now have the default paper type of: <p><p>Lustre<p><p>Press "
               "Continue to select this paper type, press Cancel to stop <p>selecting this paper "
               "type.");
}

// Names each case of a table by its name field.
template<typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &tableRow)
{
    // GoogleTest accepts only letters, digits and underscores here and needs each name once per
    // suite, so the case names are written without spaces.
    return tableRow.param.name;
}

// Replies are button positions: in the paper type question, 0 is Continue and 1 is Cancel.
constexpr int kContinue = 0;
constexpr int kCancel = 1;
// Closing a dialog presses no button. The paper type question then goes on as with Continue, and
// the overlay question as with Edit Overlay.
constexpr int kClosed = UserDialogs::CLOSED_OPTION;

struct PaperTypeCase
{
    const char *name;
    // Set up in three places that have to agree: the order, the toggle and the display.
    const char *master; // the order's master paper type before, shown on and remembered; null: none
    const char *clicked;
    QString question; // null: nothing is asked
    int answer;
    // The order's own record, which can differ from rememberedAfter: choosing 34 after 31 takes
    // the master off the order, while the display remembers 34.
    const char *masterAfter;
    bool clickedOnAfter;
    const char *rememberedAfter; // null: none
};

class PaperTypeRuleTest : public ServiceRulesTest, public ::testing::WithParamInterface<PaperTypeCase>
{
};

// Clicks one paper type and checks the question, the order's master, the clicked toggle and the
// paper type the display remembers. The last two matter most on Cancel, where the earlier choice
// must come back.
TEST_P(PaperTypeRuleTest, AsksWhereTheOrdersPaperTypeChangesAndKeepsTheAnswer)
{
    const PaperTypeCase &c = GetParam();
    open(paperTypeCatalogue());
    // The five paper types share one radio group, so turning 32 on turns 31 off. A cancelled click
    // therefore has to switch 31 on again, not just 32 off.
    auto group = std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Radio);
    for (const char *id : {"30", "31", "32", "33", "34"})
        display.service(QString::fromLatin1(id))->joinGroup(group);
    if (c.master) {
        // The starting state is set directly, not by a click. It must raise no question of its
        // own, as the counts below take in everything asked so far.
        project->order().setMasterPaperTypeID(QString::fromLatin1(c.master));
        service(QString::fromLatin1(c.master)).setSelected(true);
        display.master = &service(QString::fromLatin1(c.master));
    }
    // Scripted before the click because the question is answered while the click is still running.
    // In the cases that ask nothing the reply stays unused.
    user->answer(QStringLiteral("Order Level Paper Type"),
                 test::ScriptedUser::Reply{c.answer, false, QString()});

    click(service(QString::fromLatin1(c.clicked)));

    const std::vector<test::ScriptedUser::Shown> asked
        = user->shownTitled(QStringLiteral("Order Level Paper Type"));
    if (c.question.isNull()) {
        EXPECT_TRUE(asked.empty());
    } else {
        // Stops the test before asked[0] is read if there was no question.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].message.text, c.question);
        EXPECT_EQ(asked[0].buttons, (QStringList{"Continue", "Cancel"}));
        EXPECT_EQ(asked[0].message.initialButton, 0);
        EXPECT_EQ(asked[0].message.messageKind, UserDialogs::INFORMATION_MESSAGE);
        EXPECT_EQ(asked[0].message.parent, nullptr);
    }
    EXPECT_EQ(project->order().getMasterPaperTypeID(), QString::fromLatin1(c.masterAfter));
    EXPECT_EQ(service(QString::fromLatin1(c.clicked)).isSelected(), c.clickedOnAfter);
    if (c.rememberedAfter) {
        ASSERT_TRUE(display.master);
        EXPECT_EQ(display.master->getID(), QString::fromLatin1(c.rememberedAfter));
        // After Cancel this shows that the earlier paper type is on again and not merely
        // remembered.
        EXPECT_TRUE(display.master->isSelected());
    } else {
        EXPECT_FALSE(display.master);
    }
}

// The listing rows trace the exclusions: 31 excludes 30 and 40, the paper type 30 drops out and
// Coating is left. 33 excludes 41, 30 and 40 in that order, so Rush comes before Coating although
// 40 stands first in the catalogue.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    PaperTypeRuleTest,
    ::testing::Values(
        PaperTypeCase{
            "MasterExcludingOnlyPaperTypes", nullptr, "32", masterText(), kContinue, "32", true, "32"},
        PaperTypeCase{"MasterListsTheServicesItExcludes",
                      nullptr,
                      "31",
                      masterTextListing("<li>Coating</li>"),
                      kContinue,
                      "31",
                      true,
                      "31"},
        PaperTypeCase{"ListFollowsTheExclusionOrder",
                      nullptr,
                      "33",
                      masterTextListing("<li>Rush</li><li>Coating</li>"),
                      kContinue,
                      "33",
                      true,
                      "33"},
        PaperTypeCase{"ClosingIsContinue", nullptr, "32", masterText(), kClosed, "32", true, "32"},
        PaperTypeCase{
            "CancelChecksTheRememberedPaperTypeAgain", "31", "32", masterText(), kCancel, "31", false, "31"},
        PaperTypeCase{"CancelWithNoneRemembered", nullptr, "32", masterText(), kCancel, "", false, nullptr},
        PaperTypeCase{"OtherPaperTypeNamesTheDefault",
                      "31",
                      "34",
                      defaultPaperText("Glossy"),
                      kContinue,
                      "",
                      true,
                      "34"},
        PaperTypeCase{
            "OtherPaperTypeCancelled", "31", "34", defaultPaperText("Glossy"), kCancel, "31", false, "31"},
        PaperTypeCase{"CurrentMasterAgainAsksNothing", "31", "31", QString(), kCancel, "31", true, "31"},
        PaperTypeCase{
            "OtherPaperTypeWithoutMasterAsksNothing", nullptr, "34", QString(), kCancel, "", true, "34"}),
    caseName<PaperTypeCase>);

// 20 and 22 (a radio) exclude 21; 21 and 22 are offered on every size.
QString exclusionCatalogue()
{
    // 20 excludes 21 and 22, and 40 excludes 41 and 42; the partners do not name them in return.
    // Each pair sets an ordinary check box against a special case: 22 has a button group and 41 is
    // for the order level only.
    return ServiceText::join({ServiceText("20", "Black & White").excludes({"21", "22"}),
                              ServiceText("21", "Sepia"),
                              ServiceText("22", "Toned").buttonGroup(2),
                              ServiceText("40", "Coating").excludes({"41", "42"}),
                              ServiceText("41", "Rush").orderLevelOnly(),
                              ServiceText("42", "Matte")});
}

struct PartnerCase
{
    const char *name;
    const char *partner;
    // Tells apart a partner that is switched off by the exclusion from one that was off already.
    bool partnerWasOn;
    // True only for the partner with a button group, which is switched off but not disabled.
    bool enabledWhileExcluded;
};

class ExclusionRuleTest : public ServiceRulesTest, public ::testing::WithParamInterface<PartnerCase>
{
};

// Excluding loses the partner's choice for good: if 21 was on, checking 20 turns it off, and
// unchecking 20 enables it again but leaves it off.
TEST_P(ExclusionRuleTest, CheckingForbidsThePartnerAndUncheckingFreesIt)
{
    const PartnerCase &c = GetParam();
    open(exclusionCatalogue());
    DisplayableService &partner = service(QString::fromLatin1(c.partner));
    partner.setSelected(c.partnerWasOn);

    click(service("20"));
    EXPECT_FALSE(partner.isSelected());
    EXPECT_EQ(partner.isToggleEnabled(), c.enabledWhileExcluded);
    // For an excluded service, disabled and drawn disabled go together. Sizes locked on by their
    // own service are disabled without being drawn so.
    EXPECT_EQ(partner.isDrawnDisabled(), !c.enabledWhileExcluded);

    click(service("20"));
    EXPECT_FALSE(partner.isSelected());
    EXPECT_TRUE(partner.isToggleEnabled());
    EXPECT_FALSE(partner.isDrawnDisabled());
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ExclusionRuleTest,
                         ::testing::Values(PartnerCase{"CheckBoxThatWasOff", "21", false, false},
                                           PartnerCase{"CheckBoxThatWasOn", "21", true, false},
                                           PartnerCase{"RadioStaysEnabled", "22", true, true}),
                         caseName<PartnerCase>);

// The test joins no toggle group itself, so the exemption of 22 comes from the button group in its
// catalogue entry.
TEST_F(ServiceRulesTest, AServiceWithAButtonGroupIsNeverDisabled)
{
    open(exclusionCatalogue());
    const struct
    {
        const char *id;
        bool enabledAfter;
    } cases[] = {{"21", false}, {"22", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        DisplayableService &toggle = service(QString::fromLatin1(c.id));
        toggle.setToggleEnabled(false);
        EXPECT_EQ(toggle.isToggleEnabled(), c.enabledAfter);
        // Enables the toggle again so that setSelectable is tested from a fresh state and not on
        // what setToggleEnabled left behind.
        toggle.setToggleEnabled(true);
        toggle.setSelectable(false);
        EXPECT_EQ(toggle.isToggleEnabled(), c.enabledAfter);
    }
}

// Checking Coating for 4x6 blocks only 4x6 of the partner and leaves 5x7 free. Rush, being for the
// order level only, is blocked as a whole as well, while Matte can still be chosen as a service.
TEST_F(ServiceRulesTest, ASizeOfAnExcludingServiceForbidsTheSameSizeAndAnOrderLevelServiceWithIt)
{
    open(exclusionCatalogue());
    // Offered on the order level only, Rush still has a toggle for every size.
    EXPECT_EQ(service("41").getAllDisplayableServiceSizes().size(), project->lab->getAvailableSizes().size());
    const struct
    {
        const char *partner;
        bool serviceEnabledWhileExcluded;
    } cases[] = {{"41", false}, {"42", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.partner);
        DisplayableService &partner = service(QString::fromLatin1(c.partner));
        DisplayableServiceSize &partnerSize = sizeOf(QString::fromLatin1(c.partner), "4x6");

        click(sizeOf("40", "4x6"));
        EXPECT_FALSE(partnerSize.isToggleEnabled());
        EXPECT_TRUE(sizeOf(QString::fromLatin1(c.partner), "5x7").isToggleEnabled());
        EXPECT_EQ(partner.isToggleEnabled(), c.serviceEnabledWhileExcluded);

        // Unchecking frees the partner and also returns the display to its starting state for the
        // next row.
        click(sizeOf("40", "4x6"));
        EXPECT_TRUE(partnerSize.isToggleEnabled());
        EXPECT_TRUE(partner.isToggleEnabled());
    }
}

// Rush has size toggles too, but a selected one does not count as a choice; only the service's own
// toggle does. For Matte a single selected size is enough.
TEST_F(ServiceRulesTest, AnOrderLevelServiceCountsOnlyItsOwnToggleAsChosen)
{
    open(exclusionCatalogue());
    sizeOf("41", "4x6").setSelected(true);
    sizeOf("42", "4x6").setSelected(true);
    EXPECT_FALSE(service("41").hasAnySelectedSizes());
    EXPECT_TRUE(service("42").hasAnySelectedSizes());
    service("41").setSelected(true);
    EXPECT_TRUE(service("41").hasAnySelectedSizes());
}

TEST_F(ServiceRulesTest, CheckingLocksItsSizesOnAndUncheckingRestoresEach)
{
    open(exclusionCatalogue());
    // One size is on beforehand, so that restoring the sizes can be told from simply clearing
    // them.
    click(sizeOf("21", "4x6"));
    DisplayableService &sepia = service("21");

    click(sepia);
    for (const std::shared_ptr<DisplayableServiceSize> &size : sepia.getAllDisplayableServiceSizes()) {
        SCOPED_TRACE(size->getImageSize()->getID().toStdString());
        EXPECT_TRUE(size->isSelected());
        // A locked size cannot be switched by itself, yet it is not drawn disabled, since it is
        // part of the order through its service.
        EXPECT_FALSE(size->isToggleEnabled());
        EXPECT_FALSE(size->isDrawnDisabled());
    }

    click(sepia);
    for (const std::shared_ptr<DisplayableServiceSize> &size : sepia.getAllDisplayableServiceSizes()) {
        SCOPED_TRACE(size->getImageSize()->getID().toStdString());
        // Expects true for 4x6 and false for every other size, which is the state before Sepia was
        // checked. Sizes are compared by identity, not by ID.
        EXPECT_EQ(size->isSelected(), size->getImageSize() == project->size("4x6"));
        EXPECT_TRUE(size->isToggleEnabled());
    }
}

// Three clicks give two warnings, because unchecking overrides nothing. The excluded IDs are
// passed in catalogue order, and a null size name marks a warning about the whole service.
TEST_F(ServiceRulesTest, ChoosingAServiceOrASizeAsksTheDisplayAboutWhatItOverrides)
{
    open(exclusionCatalogue());
    click(service("20"));
    click(sizeOf("40", "5x7"));
    // Switches the size off again and must add no third warning.
    click(sizeOf("40", "5x7"));
    ASSERT_EQ(display.warnings.size(), 2u);
    EXPECT_EQ(display.warnings[0].exclusiveIds, (QStringList{"21", "22"}));
    EXPECT_TRUE(display.warnings[0].sizeName.isNull());
    EXPECT_EQ(display.warnings[0].source, &service("20"));
    EXPECT_EQ(display.warnings[1].exclusiveIds, (QStringList{"41", "42"}));
    EXPECT_EQ(display.warnings[1].sizeName, QStringLiteral("5x7"));
    EXPECT_EQ(display.warnings[1].source, &sizeOf("40", "5x7"));
}

// Setting a value that is already there must not notify. Of the four calls on Sepia only the first
// and third change something, so the count is 2.
TEST_F(ServiceRulesTest, ListenersHearEveryRealChangeOnly)
{
    open(exclusionCatalogue());
    DisplayableService &sepia = service("21");
    DisplayableServiceSize &size = sizeOf("21", "4x6");
    int serviceChanges = 0;
    int sizeChanges = 0;
    const int serviceListener = sepia.addChangeListener([&serviceChanges] { ++serviceChanges; });
    size.addChangeListener([&sizeChanges] { ++sizeChanges; });

    sepia.setSelected(true);
    sepia.setSelected(true);
    // Counts as a change because 21 has no button group; a service with one would stay enabled.
    sepia.setToggleEnabled(false);
    sepia.setToggleEnabled(false);
    EXPECT_EQ(serviceChanges, 2);
    size.setToggleEnabled(false, false);
    size.setToggleEnabled(true);
    EXPECT_EQ(sizeChanges, 2);

    // Removal goes by the number that addChangeListener returned. The next call is a real change,
    // so an unchanged count proves that the listener is gone.
    sepia.removeChangeListener(serviceListener);
    sepia.setSelected(false);
    EXPECT_EQ(serviceChanges, 2);
}

// 60 orders an overlay and excludes 61.
QString overlayCatalogue()
{
    // The exclusion of 61 lets the tests see whether an overlay order is in force: 61 is disabled
    // as long as 60 is on.
    return ServiceText::join(
        {ServiceText("60", "Logo Overlay").showOverlay().excludes({"61"}), ServiceText("61", "Plain")});
}

struct CompositeCase
{
    const char *name;
    const char *labId;
    bool composite;
    // Expected only for a composite at lab 6; either condition alone lets the overlay through.
    bool refused;
};

class OverlayCompositeTest : public ServiceRulesTest, public ::testing::WithParamInterface<CompositeCase>
{
};

// A refused overlay must leave nothing behind: the toggle is off again, no overlay is shown and
// the excluded service is free.
TEST_P(OverlayCompositeTest, ThePartnerLabRefusesOverlaysOnAComposite)
{
    const CompositeCase &c = GetParam();
    open(overlayCatalogue(), QString::fromLatin1(c.labId));
    display.overlay = std::make_shared<OrderOverlays>(false);
    const std::shared_ptr<ImageData> image = project->addImage(QStringLiteral("a.jpg"));
    image->setIsCompositeImage(c.composite);
    // The click names no image, so the composite is supplied as the image in the editor.
    AppState::setEditorImage(image);

    click(service("60"));
    // Runs what the click may have queued, so that the counts below are final.
    QCoreApplication::processEvents();

    EXPECT_EQ(service("60").isSelected(), !c.refused);
    EXPECT_EQ(shownOverlays.size(), c.refused ? 0u : 1u);
    // Enabled only after a refusal. An accepted order applies its exclusion and blocks 61.
    EXPECT_EQ(service("61").isToggleEnabled(), c.refused);
    const std::vector<test::ScriptedUser::Shown> warned
        = user->shownTitled(QStringLiteral("Composite Image"));
    ASSERT_EQ(warned.size(), c.refused ? 1u : 0u);
    if (c.refused) {
        EXPECT_EQ(warned[0].message.text, QStringLiteral("Overlays cannot be ordered for image composites."));
        EXPECT_EQ(warned[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         OverlayCompositeTest,
                         ::testing::Values(CompositeCase{"PartnerLabComposite", "6", true, true},
                                           CompositeCase{"PartnerLabPlainImage", "6", false, false},
                                           CompositeCase{"OtherLabComposite", "1", true, false}),
                         caseName<CompositeCase>);

struct RemoveOrEditCase
{
    const char *name;
    int answer;
    bool onAfter;
    // Includes the showing when the overlay was first ordered, so 1 means it was not opened again
    // and 2 means it was opened for editing.
    std::size_t overlaysShownAfter;
};

class RemoveOrEditOverlayTest : public ServiceRulesTest,
                                public ::testing::WithParamInterface<RemoveOrEditCase>
{
};

// Unchecking an ordered overlay does not take effect at once: the toggle stays on, the question
// follows from the event loop, and only the first button removes the order. Any other answer keeps
// it and opens the overlay again.
TEST_P(RemoveOrEditOverlayTest, UncheckingAnOrderedOverlayAsksAndOnlyRemoveOrderTakesItOff)
{
    const RemoveOrEditCase &c = GetParam();
    open(overlayCatalogue());
    auto overlay = std::make_shared<OrderOverlays>(false);
    display.overlay = overlay;
    DisplayableService &ordered = service("60");
    // Chosen before the service is checked, so that 4x6 and 5x7 differ once the sizes are given
    // back.
    click(sizeOf("60", "4x6"));
    click(ordered);
    // The overlay is shown during the click itself, unlike the later question, so no waiting is
    // needed here.
    ASSERT_EQ(shownOverlays, (std::vector<OrderOverlays *>{overlay.get()}));
    user->answer(QStringLiteral("Remove or Edit?"), test::ScriptedUser::Reply{c.answer, false, QString()});

    click(ordered);
    // Still ordered until the answer, which is asked after the click.
    EXPECT_TRUE(ordered.isSelected());
    EXPECT_TRUE(user->shownTitled(QStringLiteral("Remove or Edit?")).empty());
    // Lets the queued question arrive. Reading the list straight after the click would find it
    // empty.
    ASSERT_TRUE(
        test::waitUntil([this] { return !user->shownTitled(QStringLiteral("Remove or Edit?")).empty(); }));

    const test::ScriptedUser::Shown asked = user->shownTitled(QStringLiteral("Remove or Edit?")).front();
    EXPECT_EQ(
        asked.message.text,
        QStringLiteral("<html>Do you want to edit the overlay or remove <p>your order for an overlay?"));
    EXPECT_EQ(asked.buttons, (QStringList{"Remove Order", "Edit Overlay"}));
    EXPECT_EQ(asked.message.initialButton, 0);
    EXPECT_EQ(asked.message.messageKind, UserDialogs::QUESTION_MESSAGE);
    EXPECT_EQ(ordered.isSelected(), c.onAfter);
    EXPECT_EQ(shownOverlays.size(), c.overlaysShownAfter);
    // Removed, the overlay frees its partner and gives its sizes back; kept, it holds them.
    EXPECT_EQ(service("61").isToggleEnabled(), !c.onAfter);
    EXPECT_TRUE(sizeOf("60", "4x6").isSelected());
    // While the order is kept, 5x7 is held on with its service. After removal it returns to off,
    // whereas 4x6 is on either way.
    EXPECT_EQ(sizeOf("60", "5x7").isSelected(), c.onAfter);
    EXPECT_EQ(sizeOf("60", "5x7").isToggleEnabled(), !c.onAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RemoveOrEditOverlayTest,
                         ::testing::Values(RemoveOrEditCase{"RemoveOrder", 0, false, 1},
                                           RemoveOrEditCase{"EditOverlay", 1, true, 2},
                                           RemoveOrEditCase{"Closed", kClosed, true, 2}),
                         caseName<RemoveOrEditCase>);

TEST_F(ServiceRulesTest, WithoutAnOverlayProductTheOverlayServiceIsAPlainToggle)
{
    open(overlayCatalogue());
    click(service("60"));
    click(service("60"));
    // The question about removing an overlay comes only after a click has returned, so counting
    // dialogs without running the event loop would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(service("60").isSelected());
    EXPECT_TRUE(shownOverlays.empty());
    // Counts dialogs of any title, not just the overlay question.
    EXPECT_EQ(user->shownCount(), 0u);
}

struct GroupCase
{
    const char *name;
    ServiceToggleGroup::Kind kind;
    std::vector<int> clicks; // members clicked, in order
    // One flag for each of the three services, in the order in which the display holds them.
    std::array<bool, 3> onAfter;
};

class ServiceToggleGroupTest : public ServiceRulesTest, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(ServiceToggleGroupTest, KeepsAtMostOneMemberOn)
{
    const GroupCase &c = GetParam();
    // None of the services has a button group in the catalogue, so the behaviour seen here comes
    // from the joined group alone.
    open(ServiceText::join({ServiceText("70", "A"), ServiceText("71", "B"), ServiceText("72", "C")}));
    auto group = std::make_shared<ServiceToggleGroup>(c.kind);
    for (const std::shared_ptr<DisplayableService> &member : display.services)
        member->joinGroup(group);
    // Each click asks for the opposite of the current state, so a second click on the same member
    // is an attempt to switch it off.
    for (const int index : c.clicks)
        click(*display.services[static_cast<std::size_t>(index)]);
    for (std::size_t i = 0; i < c.onAfter.size(); ++i)
        EXPECT_EQ(display.services[i]->isSelected(), c.onAfter[i]) << i;
}

constexpr auto kRadio = ServiceToggleGroup::Kind::Radio;
constexpr auto kUnselectable = ServiceToggleGroup::Kind::Unselectable;

// The two kinds differ only in the last row of each: for the clicks 1, 1 the radio group keeps
// member 1 on, while the unselectable group ends with none on.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ServiceToggleGroupTest,
    ::testing::Values(GroupCase{"RadioOn", kRadio, {0}, {true, false, false}},
                      GroupCase{"RadioMovesOn", kRadio, {0, 2}, {false, false, true}},
                      GroupCase{"RadioClickCannotTurnItOff", kRadio, {1, 1}, {false, true, false}},
                      GroupCase{"UnselectableOn", kUnselectable, {0}, {true, false, false}},
                      GroupCase{"UnselectableMovesOn", kUnselectable, {0, 2}, {false, false, true}},
                      GroupCase{"UnselectableClickTurnsItOff", kUnselectable, {1, 1}, {false, false, false}}),
    caseName<GroupCase>);

TEST_F(ServiceRulesTest, TheProgramMayTurnARadioOffAndAServiceIsInOneGroupOfAKind)
{
    open(ServiceText::join({ServiceText("70", "A"), ServiceText("71", "B"), ServiceText("72", "C")}));
    auto first = std::make_shared<ServiceToggleGroup>(kRadio);
    auto second = std::make_shared<ServiceToggleGroup>(kRadio);
    service("70").joinGroup(first);
    service("71").joinGroup(first);
    service("72").joinGroup(second);
    // Joining a second group of the same kind takes 71 out of the first one, leaving 70 alone
    // there and putting 71 beside 72.
    service("71").joinGroup(second);
    EXPECT_EQ(first->getMembers().size(), 1u);
    EXPECT_EQ(second->getMembers().size(), 2u);

    click(service("70"));
    click(service("72"));
    EXPECT_TRUE(service("70").isSelected());
    // A click could not switch this radio off, but a direct call can, and the group is then left
    // with no member on.
    service("72").setSelected(false);
    EXPECT_FALSE(service("72").isSelected());
    service("71").setSelected(true);
    // 70 stays on because 71 no longer shares a group with it. Had 71 remained in the first group
    // as well, this call would have switched 70 off.
    EXPECT_TRUE(service("70").isSelected());
    EXPECT_FALSE(service("72").isSelected());
}

} // namespace
} // namespace orvella
