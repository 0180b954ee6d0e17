/*
 * Builds the toolbar, the task window and the scroll form as real widgets and checks where they
 * put their children and where events go. A RecordingListener notes the commands that buttons send
 * out, while a CountingForm placed in the window's centre notes those passed in. Geometry is read
 * only after a layout pass has been forced or the window shown, because positions mean nothing
 * before that.
 */
#include "framework/TaskWindow.h"

#include "framework/RecordingListener.h"
#include "framework/ScrollForm.h"
#include "framework/TaskbarForm.h"
#include "framework/ToolbarForm.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace orvella {
namespace {

// A centre form that counts what reaches it.
class CountingForm : public WindowForm
{
public:
    // Appends without filtering, so an event delivered twice would show up as two entries.
    void handleActionEvent(const WindowEvent &event) override { commands.append(event.command); }
    bool showWindowView() override { return false; }

    QStringList commands;
};

QIcon swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class TaskWindowTest : public test::TempHomeTest
{
protected:
    test::RecordingListener m_listener;
};

TEST_F(TaskWindowTest, ToolButtonsStackFromTheLeftAndTaskButtonsLineUpAtTheRight)
{
    QWidget pane;
    ToolbarForm bar(&pane, &m_listener);
    EXPECT_FALSE(bar.isFloatable());
    ASSERT_TRUE(bar.loadToolbar());
    QPushButton *a = bar.loadToolButton(swatch(Qt::red), "A", "a");
    QPushButton *b = bar.loadToolButton(swatch(Qt::green), "B", "b");
    QPushButton *c = bar.loadToolButton(swatch(Qt::blue), "C", "c");
    QPushButton *d = bar.loadTaskButton(swatch(Qt::cyan), "D", "d");
    QPushButton *e = bar.loadTaskButton(swatch(Qt::gray), "E", "e");
    bar.resize(600, 40);
    bar.show();
    QCoreApplication::processEvents();
    // Forces the pending layout now, since the x positions compared below are stale until it has
    // run.
    bar.toolbarLayout()->activate();

    // Maps into the bar's own coordinates, because a button's x() is relative to its direct
    // parent.
    const auto x = [&bar](QWidget *w) { return w->mapTo(&bar, QPoint(0, 0)).x(); };
    // Each new tool button goes in front of the earlier ones, so loading a, b, c reads c, b, a
    // from the left.
    EXPECT_LT(x(c), x(b));
    EXPECT_LT(x(b), x(a));
    EXPECT_LT(x(a), x(d));
    EXPECT_LT(x(d), x(e));
    EXPECT_GT(x(d), 300) << "task buttons sit at the right end";
    EXPECT_EQ(a->toolTip(), "A");
    EXPECT_TRUE(a->isFlat());

    // The third argument of loadTaskButton is the command the listener receives, here recorded as
    // "action:e".
    e->click();
    EXPECT_EQ(m_listener.events, QStringList({"action:e"}));
    EXPECT_TRUE(ToolbarForm(&pane, &m_listener, ToolbarForm::ModeDetachable).isFloatable());
}

TEST_F(TaskWindowTest, PassesEventsAndViewsToItsCentreForm)
{
    QWidget pane;
    TaskWindow window(&pane, &m_listener);
    ASSERT_TRUE(window.loadWindow());
    ASSERT_NE(window.getToolbar(), nullptr);
    ASSERT_NE(window.getTaskbar(), nullptr);
    EXPECT_EQ(window.getTaskbar()->getParentWindow(), &pane);

    WindowEvent event;
    event.command = "next";
    // Sent while the centre is empty: the event is dropped and not kept for later, which is why
    // the form below ends up with one "next" and not two.
    window.handleActionEvent(event);
    EXPECT_FALSE(window.showWindowView()) << "no centre form yet";

    auto *form = new CountingForm;
    window.loadWindowForm(form);
    // Loading the same form again must leave it in place and still deliver each event once.
    window.loadWindowForm(form);
    EXPECT_EQ(window.windowForm(), form);
    window.handleActionEvent(event);
    EXPECT_EQ(form->commands, QStringList({"next"}));
    EXPECT_FALSE(window.showWindowView());

    window.resize(300, 200);
    window.show();
    window.showToolbar();
    window.showTaskbar();
    EXPECT_TRUE(window.getToolbar()->isVisible());
    EXPECT_LT(window.getToolbar()->geometry().top(), form->geometry().top());
    EXPECT_GT(window.getTaskbar()->geometry().top(), form->geometry().top());
    window.hideToolbar();
    EXPECT_FALSE(window.getToolbar()->isVisible());

    window.dropWindowForm();
    EXPECT_EQ(window.windowForm(), nullptr);
    // Dropping the window also clears both bar pointers, so they have to be fetched again after a
    // drop.
    window.dropWindow();
    EXPECT_EQ(window.getToolbar(), nullptr);
    EXPECT_EQ(window.getTaskbar(), nullptr);
}

TEST_F(TaskWindowTest, ScrollFormShowsItsComponentSetBeforeOrAfterLoading)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "set before loading" : "set after loading");
        ScrollForm form(&m_listener);
        auto *content = new QLabel("content");
        if (before)
            form.setComponent(content);
        // The result tells whether there was a component to show: true when it was set first,
        // false when it comes later.
        EXPECT_EQ(form.loadWindow(), before);
        if (!before)
            form.setComponent(content);
        form.resize(200, 150);
        form.show();
        QCoreApplication::processEvents();
        // Outer grid first: it sizes the content form, whose rectangle the next line hands to the
        // inner layout.
        form.grid().layout()->setGeometry(form.rect());
        form.contentForm()->grid().layout()->setGeometry(form.contentForm()->rect());
        EXPECT_EQ(form.contentForm()->geometry(), form.rect());
        ASSERT_NE(form.contentPane(), nullptr);
        // A margin of 10 on each side turns 200 x 150 into 180 x 130, starting at (10, 10).
        EXPECT_EQ(form.contentPane()->geometry(), QRect(10, 10, 180, 130));
        EXPECT_EQ(form.contentPane()->widget(), content);
        EXPECT_EQ(form.contentPane()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        auto *next = new QLabel("next");
        form.setComponent(next);
        // A second component replaces the first inside one scroll area, so areas must not pile up.
        EXPECT_EQ(form.contentForm()->findChildren<QScrollArea *>().size(), 1);
        EXPECT_EQ(form.component(), next);
    }
}

} // namespace
} // namespace orvella
