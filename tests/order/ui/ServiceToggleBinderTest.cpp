/*
 * Checks that check boxes and radios stay in step with the service models they show, in both
 * directions. The fixture builds a lab with four services, and a helper asks the binder for a
 * button on a model and puts it in a window. Tests then click the buttons or change the models and
 * compare the two sides, including the text colour that marks a disabled service. The window owns
 * the layout, the fixture's binder and the buttons, so destroying it ends the bindings while the
 * models still exist.
 */
#include "order/ui/ServiceToggleBinder.h"

#include "base/AppState.h"
#include "framework/GuiThreadCheck.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"
#include "order/ServiceToggleGroup.h"

#include "support/OrderTestProject.h"
#include "support/ServiceText.h"
#include "support/StubServiceDisplay.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

using test::ServiceText;

// A window showing toggles of the test lab's order services: 20 excludes 21, which is offered on
// the crop level and has an action; 22 and 23 are radios.
class ServiceToggleBinderTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Remembered so that TearDown judges just this test, whatever the counter already held.
        violationsBefore = GuiThreadCheck::violationCount();
        test::TestLabOptions options;
        options.orderServices
            = ServiceText::join({ServiceText("20", "Black & White").excludes({"21"}),
                                 ServiceText("21", "Sepia").offeredOnCropLevel().action("tone"),
                                 ServiceText("22", "Toned").buttonGroup(2),
                                 ServiceText("23", "Faded").buttonGroup(2)});
        project = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("project")), options);
        // The lab has to exist before it becomes the current one, and the display is filled from
        // the same lab and order.
        AppState::setLab(project->lab, QStringLiteral("1"), QStringLiteral("Test Lab"));
        display.showServicesOf(*project->lab, &project->order());
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        binder = new ServiceToggleBinder(window.get());
        // An untouched check box supplies the reference colours, so the tests do not depend on the
        // style or palette in use.
        const QCheckBox fresh;
        defaultColour = fresh.palette().color(QPalette::Active, QPalette::ButtonText);
        disabledColour = fresh.palette().color(QPalette::Disabled, QPalette::ButtonText);
    }

    void TearDown() override
    {
        // The window goes first, taking buttons and binder with it, so the thread check below also
        // covers their destruction, and the lab is still set while they go.
        window.reset();
        EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    std::shared_ptr<DisplayableService> service(const char *id) const
    {
        return display.service(QString::fromLatin1(id));
    }
    std::shared_ptr<DisplayableServiceSize> sizeOf(const char *id, const char *sizeId) const
    {
        return service(id)->getDisplayableServiceSize(*project->size(QString::fromLatin1(sizeId)));
    }
    // Works for a service and for a service size, since the binder accepts both. The window is the
    // parent and therefore the owner; callers may keep the raw pointer until the window is
    // destroyed.
    template<typename Model> QAbstractButton *shown(const std::shared_ptr<Model> &model)
    {
        QAbstractButton *button = binder->toggleFor(model, window.get());
        layout->addWidget(button);
        return button;
    }
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QColor textColour(const QAbstractButton *button) const
    {
        // Reads the disabled entry even when the button is enabled. That is the entry the binder
        // varies: a locked but selected size must look normal, while an excluded one must look
        // disabled.
        return button->palette().color(QPalette::Disabled, QPalette::WindowText);
    }

    std::unique_ptr<test::OrderTestProject> project;
    test::StubServiceDisplay display;
    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
    ServiceToggleBinder *binder = nullptr;
    QColor defaultColour;
    QColor disabledColour;
    int violationsBefore = 0;
};

TEST_F(ServiceToggleBinderTest, MakesARadioOrACheckBoxWithTheModelsLabelAndAction)
{
    // Service 21 shows a star before its label, but its size does not; both carry the action. The
    // rows with an empty action expect an empty property.
    const struct
    {
        QAbstractButton *button;
        bool radio;
        const char *label;
        const char *action;
    } cases[] = {
        {shown(service("20")), false, "Black & White", ""},
        {shown(service("21")), false, "*Sepia", "tone"},
        {shown(sizeOf("21", "4x6")), false, "Sepia", "tone"},
        {shown(service("22")), true, "Toned", ""},
        {shown(sizeOf("22", "5x7")), true, "Toned", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto *radio = qobject_cast<QRadioButton *>(c.button);
        EXPECT_EQ(radio != nullptr, c.radio);
        EXPECT_EQ(qobject_cast<QCheckBox *>(c.button) != nullptr, !c.radio);
        if (radio) {
            // Qt would otherwise make all sibling radios in the window exclusive, although
            // exclusion is the model group's task.
            EXPECT_FALSE(radio->autoExclusive());
        }
        EXPECT_EQ(test::shownText(c.button->text()), QString::fromLatin1(c.label));
        EXPECT_EQ(c.button->property(ServiceToggleBinder::ACTION_COMMAND).toString(),
                  QString::fromLatin1(c.action));
        EXPECT_EQ(textColour(c.button), defaultColour);
    }
}

TEST_F(ServiceToggleBinderTest, RealClicksReachTheModelAndEveryButtonShowsTheRules)
{
    QAbstractButton *blackAndWhite = shown(service("20"));
    QAbstractButton *blackAndWhiteSize = shown(sizeOf("20", "4x6"));
    QAbstractButton *sepia = shown(service("21"));
    QAbstractButton *sepiaSize = shown(sizeOf("21", "4x6"));
    showWindow();
    // Sepia's size is switched on first; otherwise finding it off after the exclusion would prove
    // nothing.
    QTest::mouseClick(sepiaSize, Qt::LeftButton);
    ASSERT_TRUE(sizeOf("21", "4x6")->isSelected());

    QTest::mouseClick(blackAndWhite, Qt::LeftButton);
    EXPECT_TRUE(service("20")->isSelected());
    EXPECT_TRUE(blackAndWhite->isChecked());
    // The service holds its size on and locked, in the default colour.
    EXPECT_TRUE(blackAndWhiteSize->isChecked());
    EXPECT_FALSE(blackAndWhiteSize->isEnabled());
    EXPECT_EQ(textColour(blackAndWhiteSize), defaultColour);
    // The excluded service and its size are off, disabled and drawn in the disabled colour.
    for (const QAbstractButton *excluded : {sepia, sepiaSize}) {
        EXPECT_FALSE(excluded->isChecked());
        EXPECT_FALSE(excluded->isEnabled());
        EXPECT_EQ(textColour(excluded), disabledColour);
    }

    // The second click takes the service back, and with it the lock and the exclusion. The sepia
    // toggles become available again but are not reselected by this test's clicks.
    QTest::mouseClick(blackAndWhite, Qt::LeftButton);
    EXPECT_FALSE(service("20")->isSelected());
    EXPECT_FALSE(blackAndWhiteSize->isChecked());
    EXPECT_TRUE(blackAndWhiteSize->isEnabled());
    for (const QAbstractButton *freed : {sepia, sepiaSize}) {
        EXPECT_TRUE(freed->isEnabled());
        EXPECT_EQ(textColour(freed), defaultColour);
    }
}

TEST_F(ServiceToggleBinderTest, ModelChangesAreMirroredWithTheButtonsSignalsBlocked)
{
    QAbstractButton *sepia = shown(service("21"));
    // A plain setChecked would emit toggled, so a count of 0 shows that the button was updated
    // with its signals blocked.
    QSignalSpy toggled(sepia, &QAbstractButton::toggled);
    int modelChanges = 0;
    service("21")->addChangeListener([&modelChanges] { ++modelChanges; });

    // One selection and one disabling make two changes. An echo from the button to the model would
    // raise the count above 2.
    service("21")->setSelected(true);
    service("21")->setToggleEnabled(false);
    EXPECT_TRUE(sepia->isChecked());
    EXPECT_FALSE(sepia->isEnabled());
    EXPECT_EQ(textColour(sepia), disabledColour);
    EXPECT_EQ(toggled.count(), 0);
    // Only the model's own two changes: mirroring sent nothing back.
    EXPECT_EQ(modelChanges, 2);
}

TEST_F(ServiceToggleBinderTest, AClickTheModelRefusesIsSetBack)
{
    // The services join the group before their buttons are made; with auto-exclusion off, it is
    // this group that turns 22 off when 23 is clicked.
    auto group = std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Radio);
    service("22")->joinGroup(group);
    service("23")->joinGroup(group);
    QAbstractButton *toned = shown(service("22"));
    QAbstractButton *faded = shown(service("23"));
    showWindow();

    QTest::mouseClick(toned, Qt::LeftButton);
    QTest::mouseClick(faded, Qt::LeftButton);
    EXPECT_FALSE(toned->isChecked());
    EXPECT_TRUE(faded->isChecked());
    // Qt would turn a radio that is not auto-exclusive off; the group keeps it on.
    QTest::mouseClick(faded, Qt::LeftButton);
    EXPECT_TRUE(service("23")->isSelected());
    EXPECT_TRUE(faded->isChecked());
}

TEST_F(ServiceToggleBinderTest, ABindingEndsWithItsButtonOrWithTheBinder)
{
    QPointer<QAbstractButton> first = shown(service("21"));
    QAbstractButton *second = shown(service("21"));
    // The model outlives this button. The change that follows must skip the deleted button and
    // still reach the second one bound to the same service.
    delete first.data();
    service("21")->setSelected(true);
    EXPECT_TRUE(second->isChecked());

    auto *otherBinder = new ServiceToggleBinder(window.get());
    QAbstractButton *third = otherBinder->toggleFor(service("21"), window.get());
    // The third button belongs to the window, not to this binder, so it survives. It was created
    // while the service was selected and keeps that checked state when the service is switched
    // off, whereas the second button follows.
    delete otherBinder;
    service("21")->setSelected(false);
    EXPECT_FALSE(second->isChecked());
    EXPECT_TRUE(third->isChecked()) << "no longer a view of the model";
}

TEST_F(ServiceToggleBinderTest, ThePlainCheckBoxHasTheDescriptionAndNoLinkToTheModel)
{
    QCheckBox *plain = ServiceToggleBinder::getAsCheckbox(*service("21"), window.get());
    layout->addWidget(plain);
    showWindow();
    EXPECT_EQ(plain->text(), QStringLiteral("Sepia"));
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_TRUE(plain->isChecked());
    EXPECT_FALSE(service("21")->isSelected());
    // Disabling the model afterwards checks the other direction: the plain box received its text
    // once and does not follow later changes.
    service("21")->setToggleEnabled(false);
    EXPECT_TRUE(plain->isEnabled());
}

} // namespace
} // namespace orvella
