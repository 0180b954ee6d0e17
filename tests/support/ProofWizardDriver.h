#pragma once

#include "framework/WizardPane.h"
#include "proofing/ui/ProofTabbedForm.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace orvella::test {

// The test's hands on the portfolio designer's wizard: presses the console's Back, Stop, Make and
// Next by real clicks (a test failure when the button is hidden or disabled) and waits, with a
// deadline, for the wizard to reach a mode or a step. Header only; GUI thread only.
class ProofWizardDriver
{
public:
    explicit ProofWizardDriver(ProofTabbedForm &form)
        : m_form(&form)
    {}

    ProofTabbedForm &form() const { return *m_form; }
    WizardPane &window() const { return *m_form->window(); }

    QPushButton *backButton() const { return window().wizardPaneBackBtn(); }
    QPushButton *stopButton() const { return window().wizardPaneStopBtn(); }
    QPushButton *makeButton() const { return window().wizardPaneMakeBtn(); }
    QPushButton *nextButton() const { return window().wizardPaneNextBtn(); }

    static bool pressable(const QPushButton *button)
    {
        return button && button->isVisible() && button->isEnabled();
    }

    void pressBack() { press(backButton(), "Back"); }
    void pressStop() { press(stopButton(), "Stop"); }
    void pressMake() { press(makeButton(), "Make"); }
    void pressNext() { press(nextButton(), "Next"); }

    // Next until the wizard shows the step.
    void goToStep(int step)
    {
        while (m_form && m_form->step() < step && !::testing::Test::HasFailure())
            pressNext();
        while (m_form && m_form->step() > step && !::testing::Test::HasFailure())
            pressBack();
    }

    bool waitForMode(int mode, int deadlineMs = 60000)
    {
        const bool reached = waitUntil([this, mode] { return m_form && m_form->mode() == mode; }, deadlineMs);
        if (!reached)
            ADD_FAILURE() << "the wizard stayed in mode " << (m_form ? m_form->mode() : -1) << ", not " << mode;
        return reached;
    }

    // A click on the tree's row showing the text, its window made active first (a click on a
    // window a closed message left inactive would only activate it).
    static void clickRow(QTreeView *tree, const QString &text)
    {
        const QModelIndexList found = tree->model()->match(
            tree->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        tree->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tree->window()));
        tree->scrollTo(found.front());
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(found.front()).center());
    }

    // The group moved into the portfolio by ">" on the Groups step.
    void moveIn(const QString &group)
    {
        clickRow(m_form->controls().projectTree, group);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(m_form->controls().moveButton->text(), QStringLiteral(">"));
        click(m_form->controls().moveButton);
    }

    // Every console button is either hidden or disabled.
    bool consoleDisabled() const
    {
        for (const QPushButton *button : {backButton(), stopButton(), makeButton(), nextButton()}) {
            if (pressable(button))
                return false;
        }
        return true;
    }

private:
    void press(QPushButton *button, const char *which)
    {
        if (!pressable(button)) {
            ADD_FAILURE() << "the console's " << which << " button cannot be pressed";
            return;
        }
        click(button);
    }

    QPointer<ProofTabbedForm> m_form;
};

} // namespace orvella::test
