#pragma once

#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvella::test {

// The proof ordering wizard walked by the person's hands: its buttons clicked by the pointer, each
// page awaited by the title it shows, its choices ticked, the group picked from its list. Every wait has the deadline
// given, which only guards against a hang. GUI thread only.
class ProofWizardSteps
{
public:
    ProofWizardSteps(RealInput &input, int deadlineMs)
        : m_input(input)
        , m_deadlineMs(deadlineMs)
    {}

    // Whether the wizard's page shows a label with the text.
    static bool pageShows(const QWidget &wizard, const QString &text)
    {
        const QList<QLabel *> labels = wizard.findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&text](const QLabel *label) {
            return label->isVisible() && label->text().contains(text);
        });
    }

    // The button of the text on the wizard's page clicked by the pointer, then the page that
    // follows awaited by its title.
    void clickTo(QWidget &wizard, const QString &button, const QString &page)
    {
        QAbstractButton *found = findButton(&wizard, button);
        ASSERT_NE(found, nullptr) << button.toStdString();
        ASSERT_TRUE(realClick(m_input, *found, m_deadlineMs));
        ASSERT_TRUE(waitUntil([&] { return pageShows(wizard, page); }, m_deadlineMs))
            << "after " << button.toStdString() << ", no page \"" << page.toStdString() << "\"";
    }

    // The page's radio button of the object name ticked by a click on its round box.
    void tick(QWidget &wizard, const QString &name)
    {
        auto *button = wizard.findChild<QRadioButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(realClick(m_input, *button, m_deadlineMs, QPoint(8, button->height() / 2)));
        ASSERT_TRUE(waitUntil([button] { return button->isChecked(); }, m_deadlineMs)) << name.toStdString();
    }

    // The group picked in the page's list by the pointer: the list opened, the group's row clicked.
    void pickGroup(QWidget &wizard, const QString &group)
    {
        auto *groups = wizard.findChild<QComboBox *>(QStringLiteral("proofgroup"));
        ASSERT_NE(groups, nullptr);
        const int row = groups->findText(group);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(realClick(m_input, *groups, m_deadlineMs));
        QAbstractItemView *list = groups->view();
        ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }, m_deadlineMs));
        const QModelIndex item = groups->model()->index(row, 0);
        list->scrollTo(item);
        ASSERT_TRUE(realClick(m_input, *list->viewport(), m_deadlineMs, list->visualRect(item).center()));
        ASSERT_TRUE(
            waitUntil([&] { return groups->currentText() == group && !list->isVisible(); }, m_deadlineMs));
    }

private:
    RealInput &m_input;
    const int m_deadlineMs;
};

} // namespace orvella::test
