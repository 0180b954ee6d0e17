/*
 * Exercises a form that holds three step forms and shows them either all as tabs or one tab at a
 * time. The fixture adds the steps before a mode is chosen, and tabs appear only once a mode is
 * set. Stepping means different things in the two modes: with all tabs shown it moves just the
 * selection, while in single mode it changes the current form and replaces the one visible tab.
 */
#include "framework/TabbedForm.h"

#include "support/TempHomeTest.h"

#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

class TabbedFormTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_form = std::make_unique<TabbedForm>(nullptr);
        ASSERT_TRUE(m_form->loadWindow());
        for (const char *caption : {"Design", "Layout", "Order"}) {
            auto *step = new WindowForm(nullptr, QString(caption));
            step->loadWindow();
            // Kept so that tests can compare the current form by pointer.
            m_steps.push_back(step);
            m_form->addTabbedForm(step);
        }
    }

    QStringList tabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < m_form->tabbedPane()->count(); ++i)
            titles.append(m_form->tabbedPane()->tabText(i));
        return titles;
    }

    std::unique_ptr<TabbedForm> m_form;
    std::vector<WindowForm *> m_steps;
};

TEST_F(TabbedFormTest, StartsInNeitherModeWithTheFirstFormCurrent)
{
    TabbedForm empty(nullptr);
    empty.loadWindow();
    EXPECT_EQ(empty.getTabbedPane(), nullptr);
    EXPECT_EQ(empty.tabbedMode(), 0);
    // The first form added becomes current before there is any tab for it.
    EXPECT_EQ(m_form->getTabbedPane(), m_steps[0]);
    EXPECT_EQ(m_form->tabbedPane()->count(), 0);
}

TEST_F(TabbedFormTest, TabbedModeShowsEveryFormAndStepsOnlyTheSelection)
{
    m_form->setTabbedPaneMode();
    EXPECT_TRUE(m_form->tabbedPaneMode());
    EXPECT_EQ(tabTitles(), QStringList({"Design", "Layout", "Order"}));
    EXPECT_EQ(m_form->tabbedPane()->currentIndex(), 0);
    EXPECT_TRUE(m_form->tabbedPane()->tabToolTip(0).isEmpty());

    // In this mode the result is false for both steps, and the current form's index stays 0
    // whatever tab is selected.
    EXPECT_FALSE(m_form->incrementTab());
    EXPECT_EQ(m_form->tabbedPane()->currentIndex(), 1);
    EXPECT_FALSE(m_form->incrementTab());
    EXPECT_EQ(m_form->currentIndex(), 0);
    m_form->setWindowForm(2);
    EXPECT_EQ(m_form->tabbedPane()->currentIndex(), 2);
    EXPECT_EQ(m_form->currentIndex(), 0);
}

TEST_F(TabbedFormTest, SingleModeStepsThroughTheFormsOneTabAtATime)
{
    m_form->setSinglePaneMode();
    EXPECT_TRUE(m_form->singlePaneMode());
    EXPECT_EQ(tabTitles(), QStringList({"Design"}));

    struct Step
    {
        bool forward;
        bool expectedResult;
        int expectedIndex;
    };
    // The result tells whether the form now shown is the last one in the direction of the step.
    // Going forward from 0, reaching 1 gives false, reaching 2 gives true, and a further step
    // stays at 2 and gives true again; going back mirrors this at 0.
    const std::vector<Step> steps = {
        {true, false, 1}, {true, true, 2}, {true, true, 2}, {false, false, 1}, {false, true, 0}, {false, true, 0},
    };
    const QStringList captions = {"Design", "Layout", "Order"};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const bool result = steps[i].forward ? m_form->incrementTab() : m_form->decrementTab();
        EXPECT_EQ(result, steps[i].expectedResult);
        EXPECT_EQ(m_form->currentIndex(), steps[i].expectedIndex);
        EXPECT_EQ(tabTitles(), QStringList({captions[steps[i].expectedIndex]}));
        EXPECT_EQ(m_form->getTabbedPane(), m_steps[steps[i].expectedIndex]);
    }

    m_form->setWindowForm(2);
    EXPECT_EQ(tabTitles(), QStringList({"Order"}));
    EXPECT_EQ(m_form->currentIndex(), 2);
    // With three forms the valid indexes are 0 to 2; an index outside them is ignored and leaves
    // both form and tab as they were.
    m_form->setWindowForm(3);
    m_form->setWindowForm(-1);
    EXPECT_EQ(m_form->currentIndex(), 2);
    EXPECT_EQ(tabTitles(), QStringList({"Order"}));
}

TEST_F(TabbedFormTest, SwitchingModesKeepsTheCurrentForm)
{
    m_form->setSinglePaneMode();
    m_form->incrementTab();
    m_form->setTabbedPaneMode();
    EXPECT_EQ(tabTitles(), QStringList({"Design", "Layout", "Order"}));
    // The form reached in single mode becomes the selected tab.
    EXPECT_EQ(m_form->tabbedPane()->currentIndex(), 1);

    m_form->setSinglePaneMode();
    EXPECT_EQ(tabTitles(), QStringList({"Layout"}));
    // Setting the mode already in force must not restart at the first form.
    m_form->setSinglePaneMode();
    EXPECT_EQ(tabTitles(), QStringList({"Layout"}));
}

} // namespace
} // namespace orvella
