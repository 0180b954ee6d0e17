/*
 * Sends key events through QTest to small windows and checks which bound actions run, and how
 * often. A binding has two halves kept for a window: the input map turns a stroke into a name, and
 * the action map turns that name into an action, so a key acts only when both are filled. Actions
 * append the events they receive to a vector owned by the test, which is then compared with the
 * expected runs. The manager is one shared instance, so the tests keep apart by building their own
 * windows. Tests that check what a close leaves behind deliver posted events first.
 */
#include "framework/GlobalHotkeyManager.h"

#include "framework/WidgetUtils.h"

#include "support/TempHomeTest.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// A top-level window with a text field to type into.
struct Window
{
    // With an owner the widget is a QDialog, which stays a window of its own although it has a
    // parent; without one it is a parentless QWidget.
    explicit Window(QWidget *owner = nullptr)
        : widget(owner ? new QDialog(owner) : new QWidget)
        , field(new QLineEdit)
    {
        // The layout gives the field to the widget as a child, so deleting the widget deletes the
        // field too.
        auto *layout = new QVBoxLayout(widget);
        layout->addWidget(field);
        widget->show();
    }
    ~Window()
    {
        // An owned dialog is left to its parent widget to delete. It can therefore outlive this
        // struct, as the prompt in the login test does.
        if (!widget->parentWidget())
            delete widget;
    }

    QWidget *widget;
    QLineEdit *field;
};

// Ignoring the close event makes QWidget::close() give up and leave the window visible.
class RefusesToClose : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class GlobalHotkeyManagerTest : public test::TempHomeTest
{
protected:
    GlobalHotkeyManager &manager() { return GlobalHotkeyManager::getInstance(); }

    // Binds the stroke in the widget's window to an action that records what it was told.
    void bind(QWidget *widget,
              const KeyStroke &stroke,
              const QString &name,
              std::vector<HotKeyAction::Event> &seen)
    {
        manager().getInputMap(widget)->insert(stroke, name);
        // The action holds a reference to seen, so no bound key may reach the window once that
        // vector is gone.
        manager().getActionMap(widget)->insert(
            name, HotKeyAction::create([&seen](const HotKeyAction::Event &event) { seen.push_back(event); }));
    }
};

TEST_F(GlobalHotkeyManagerTest, AKeyBoundForOneWindowActsThereAndNotInAnother)
{
    Window first;
    Window second;
    std::vector<HotKeyAction::Event> seen;
    bind(first.widget, KeyStroke::pressed(Qt::Key_X), "CROSS", seen);

    QTest::keyClick(second.field, 'x');
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(second.field->text(), "x");

    // A click is a press and a release; the stroke is bound to the press, so exactly one event is
    // recorded.
    QTest::keyClick(first.field, 'x');
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].source, first.field);
    EXPECT_EQ(seen[0].id, QEvent::KeyPress);
    EXPECT_EQ(seen[0].command, "CROSS");
    EXPECT_EQ(seen[0].modifiers, Qt::NoModifier);
    EXPECT_EQ(first.field->text(), "x") << "the key still reaches the focused widget";
}

TEST_F(GlobalHotkeyManagerTest, EachKindOfStrokeMatchesItsKeysOnly)
{
    struct Case
    {
        const char *name;
        KeyStroke bound;
        Qt::Key key;
        char character; // typed through QTest's character form when set
        Qt::KeyboardModifiers modifiers;
        // Runs expected for one whole click, press and release together.
        std::size_t expectedRuns;
    };
    // Modifiers must match exactly: with Ctrl+K bound, Ctrl+K gives 1 run, K alone 0 and
    // Ctrl+Shift+K 0. The keypad modifier is the exception, as Delete sent with it still gives 1.
    // Typed strokes compare the character, so a bound 'C' runs for 'C' with Shift but not for 'c'.
    const Case cases[] = {
        {"Ctrl+K", KeyStroke::pressed(Qt::CTRL | Qt::Key_K), Qt::Key_K, 0, Qt::ControlModifier, 1},
        {"K alone is not Ctrl+K", KeyStroke::pressed(Qt::CTRL | Qt::Key_K), Qt::Key_K, 0, Qt::NoModifier, 0},
        {"Ctrl+Shift+K is not Ctrl+K",
         KeyStroke::pressed(Qt::CTRL | Qt::Key_K),
         Qt::Key_K,
         0,
         Qt::ControlModifier | Qt::ShiftModifier,
         0},
        {"a press runs once a click", KeyStroke::pressed(Qt::Key_F6), Qt::Key_F6, 0, Qt::NoModifier, 1},
        {"a release", KeyStroke::released(Qt::Key_F6), Qt::Key_F6, 0, Qt::NoModifier, 1},
        {"a typed digit", KeyStroke::typed('3'), Qt::Key_3, '3', Qt::NoModifier, 1},
        {"a typed capital", KeyStroke::typed('C'), Qt::Key_C, 'C', Qt::ShiftModifier, 1},
        {"a typed small letter is not its capital", KeyStroke::typed('C'), Qt::Key_C, 'c', Qt::NoModifier, 0},
        {"the keypad's Delete is Delete",
         KeyStroke::pressed(Qt::Key_Delete),
         Qt::Key_Delete,
         0,
         Qt::KeypadModifier,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the binding of the previous case out of this one.
        Window window;
        std::vector<HotKeyAction::Event> seen;
        bind(window.widget, c.bound, "BOUND", seen);

        // A zero character selects the key form. The character form works out the key from the
        // character, so c.key plays no part there.
        if (c.character)
            QTest::keyClick(window.field, c.character, c.modifiers);
        else
            QTest::keyClick(window.field, c.key, c.modifiers);

        EXPECT_EQ(seen.size(), c.expectedRuns);
    }
}

TEST_F(GlobalHotkeyManagerTest, AKeyPassedUpFromWidgetToWindowRunsItsActionOnce)
{
    Window window;
    std::vector<HotKeyAction::Event> seen;
    // A text field ignores F5, so the event travels on to the window.
    bind(window.widget, KeyStroke::pressed(Qt::Key_F5), "REFRESH", seen);

    // Each press is seen by the field and again by the window. Acting at both stops would give 4
    // runs, and treating the second click as a repeat of the first would give 1; the right count
    // is 2.
    QTest::keyClick(window.field, Qt::Key_F5);
    QTest::keyClick(window.field, Qt::Key_F5);

    ASSERT_EQ(seen.size(), 2u);
    // The source is the widget the key was first sent to, not the window that holds the binding.
    EXPECT_EQ(seen[0].source, window.field);
}

TEST_F(GlobalHotkeyManagerTest, AKeyWhoseActionTakesKeysInADialogRunsItOnceAsItTravelsOn)
{
    Window window;
    int runs = 0;
    manager().getInputMap(window.widget)->insert(KeyStroke::pressed(Qt::CTRL | Qt::Key_L), "LOGIN");
    manager().getActionMap(window.widget)->insert("LOGIN", HotKeyAction::create([&](const HotKeyAction::Event &) {
        ++runs;
        // The dialog a login key opens takes keys of its own before the key travels on.
        Window prompt(window.widget);
        // These letters are delivered while Ctrl+L is still being handled. What the manager knows
        // about the outer key has to survive them, or Ctrl+L would run the action again when it
        // reaches the window.
        QTest::keyClicks(prompt.field, "pw");
        prompt.widget->close();
    }));

    QTest::keyClick(window.field, Qt::Key_L, Qt::ControlModifier);

    EXPECT_EQ(runs, 1);
}

TEST_F(GlobalHotkeyManagerTest, AModifiedKeySentToTheWindowItselfRunsItsAction)
{
    // The modifier's press and the key's press reach the same widget one after the other.
    Window window;
    std::vector<HotKeyAction::Event> seen;
    bind(window.widget, KeyStroke::pressed(Qt::CTRL | Qt::Key_K), "CUT", seen);

    QTest::keyClick(window.widget, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(window.widget, Qt::Key_K, Qt::ControlModifier);

    // The press of Ctrl arrives at the same widget just before K and must not make K look already
    // handled.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].source, window.widget);
}

TEST_F(GlobalHotkeyManagerTest, ADisabledActionRunsNothingAndTheKeyStillArrives)
{
    Window window;
    std::vector<HotKeyAction::Event> seen;
    bind(window.widget, KeyStroke::typed('q'), "QUIT", seen);
    // The map hands out a pointer to the stored action, so disabling it takes effect without
    // inserting it again.
    manager().getActionMap(window.widget)->value("QUIT")->setEnabled(false);

    QTest::keyClick(window.field, 'q');

    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(window.field->text(), "q");
}

TEST_F(GlobalHotkeyManagerTest, EscapeInADialogIsLookedUpInTheDialogsOwnMap)
{
    Window owner;
    std::vector<HotKeyAction::Event> ownerSeen;
    // The owner binds Escape as well, so a lookup that went on to the owner would show up in
    // ownerSeen.
    bind(owner.widget, KeyStroke::pressed(Qt::Key_Escape), "OWNER_ESCAPE", ownerSeen);
    Window dialogWindow(owner.widget);
    auto *dialog = static_cast<QDialog *>(dialogWindow.widget);
    int finished = 0;
    // QDialog closes on Escape by itself, so counting finished shows whether the binding and the
    // built-in handling both acted.
    QObject::connect(dialog, &QDialog::finished, dialog, [&finished] { ++finished; });
    WidgetUtils::addEscCloseListener(dialog);
    ASSERT_EQ(manager().getInputMap(dialog)->value(KeyStroke::pressed(Qt::Key_Escape)), "CLOSE_WINDOW");

    QTest::keyClick(dialogWindow.field, Qt::Key_Escape);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(ownerSeen.empty()) << "the owner's map is not asked";
    EXPECT_EQ(finished, 1) << "closed once, not again by the dialog's own Escape handling";
    // Delivers whatever the close posted, so that clean-up put off until later is done before the
    // maps are checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(manager().hasHotKeys(dialog)) << "a closed dialog leaves no entry behind";
    EXPECT_TRUE(manager().hasHotKeys(owner.widget));

    dialog->show();
    // The Escape binding is gone too, so a dialog that is shown again needs its keys bound again.
    EXPECT_TRUE(manager().getInputMap(dialog)->isEmpty()) << "shown again, it starts with empty maps";
}

TEST_F(GlobalHotkeyManagerTest, AClosedWindowLosesItsMapsAndARefusedCloseKeepsThem)
{
    std::vector<HotKeyAction::Event> seen;
    QWidget closing;
    closing.show();
    RefusesToClose staying;
    staying.show();
    QDialog accepted;
    accepted.show();
    // The casts give the list one element type, since the three windows have different classes.
    // All three share one vector.
    for (QWidget *window : {&closing, static_cast<QWidget *>(&staying), static_cast<QWidget *>(&accepted)})
        bind(window, KeyStroke::pressed(Qt::Key_F2), "RENAME", seen);

    closing.close();
    staying.close();
    // Ends the dialog without the test calling close(), which must drop the maps just the same.
    accepted.accept();
    QCoreApplication::sendPostedEvents();

    EXPECT_FALSE(manager().hasHotKeys(&closing));
    EXPECT_TRUE(staying.isVisible());
    EXPECT_TRUE(manager().hasHotKeys(&staying));
    QTest::keyClick(&staying, Qt::Key_F2);
    EXPECT_EQ(seen.size(), 1u) << "the window that stayed open keeps its keys";
    EXPECT_FALSE(manager().hasHotKeys(&accepted)) << "a dialog that is done is closed";
}

TEST_F(GlobalHotkeyManagerTest, TheMapsBelongToTheWindowThatHoldsTheWidget)
{
    Window window;
    // Both calls return the same map object, so a binding made through a child serves its whole
    // window.
    EXPECT_EQ(manager().getInputMap(window.field), manager().getInputMap(window.widget));
    // Holding this pointer keeps the first record alive for the comparison after it has been
    // replaced.
    const std::shared_ptr<GlobalHotkeyManager::WindowHotKeys> keys = manager().getHotKeys(window.field);
    EXPECT_EQ(keys->window, window.widget);
    EXPECT_EQ(keys->manager, &manager());

    // Creating replaces the window's record rather than returning the one it has, so bindings in
    // the old maps are no longer found through the manager.
    const std::shared_ptr<GlobalHotkeyManager::WindowHotKeys> fresh = manager().createHotKeys(window.widget);
    EXPECT_NE(fresh->inputMap, keys->inputMap);
    EXPECT_EQ(manager().getHotKeys(window.widget), fresh);
}

TEST_F(GlobalHotkeyManagerTest, TheParentWindowIsTheOutermostOwner)
{
    QWidget top;
    auto *panel = new QWidget(&top);
    auto *button = new QWidget(panel);
    auto *dialog = new QDialog(button);
    auto *field = new QLineEdit(dialog);
    QWidget alone;

    EXPECT_EQ(GlobalHotkeyManager::getParentWindow(button), &top);
    EXPECT_EQ(GlobalHotkeyManager::getParentWindow(dialog), &top);
    // The walk goes on past the dialog, although that is a window itself, up to top. The key maps
    // differ: there a dialog has its own.
    EXPECT_EQ(GlobalHotkeyManager::getParentWindow(field), &top);
    EXPECT_EQ(GlobalHotkeyManager::getParentWindow(&alone), &alone);
}

} // namespace
} // namespace orvella
