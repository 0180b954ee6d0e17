#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMainWindow;
class QMenuBar;
class QTreeWidget;

namespace orvella::test {

// The test's hands on the program's windows: it finds windows and their controls by the texts the
// user reads and works them by real mouse and key events (QTest), as a person would. Waits run the
// GUI thread's events; their deadline (60 s unless given) only guards against a hang.
//
// GUI thread only.

// A visible top-level window with exactly this title; null when there is none.
QWidget *findWindow(const QString &title);
// Waits for such a window; null when none showed before the deadline.
QWidget *waitForWindow(const QString &title, int deadlineMs = 60000);
// Waits until no visible top-level window has this title.
bool waitForWindowGone(const QString &title, int deadlineMs = 60000);

// What a button, check box, tab or menu item shows of its text: the mnemonic marks ("&") left out,
// "&&" shown as "&".
QString shownText(QString text);

// The visible control below the root whose text is this, with the mnemonic marks ("&") left out.
QAbstractButton *findButton(const QWidget *root, const QString &text);
// A visible widget below the root whose tool tip or accessible name is this.
QWidget *findByToolTip(const QWidget *root, const QString &toolTip);

// A left click in the middle of the widget.
void click(QWidget *widget);
// A double click of the left button at the point, as the platform delivers one: a click, then
// the double-click press and its release.
void doubleClickAt(QWidget *widget, const QPoint &at);
// Finds the button (a test failure when it is missing or disabled) and clicks it.
void clickButton(const QWidget *root, const QString &text);
// Clicks the tree's one row of this text; a test failure (false) when there is none or several.
bool clickTreeRow(QTreeWidget *tree, const QString &text);
// Focuses the field, selects all of it and types the text, replacing what was there.
void typeInto(QWidget *field, const QString &text);
// One key press on the widget, e.g. pressKey(table, Qt::Key_Return).
void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The action of the menu bar reached by its texts ({"File", "New Project"}), mnemonic marks left
// out; null when there is none.
QAction *findMenuAction(const QMenuBar *bar, const QStringList &path);
// Clicks the menu's title in the bar and then the item, as a person would; the click returns only
// when what the item started on the GUI thread returns (a modal dialog closes). A test failure
// when the item is missing or disabled.
void chooseMenuItem(QMainWindow *window, const QStringList &path);

// Runs the action once, inside whatever event loop then runs, when a visible top-level window of
// this title appears: the way a test answers a modal window that blocks the call that opened it.
// Dropping the handle stops the watch if it has not fired.
class WindowWatch
{
public:
    virtual ~WindowWatch() = default;
    virtual bool fired() const = 0;
};
std::unique_ptr<WindowWatch> whenWindowShows(const QString &title, std::function<void(QWidget *)> action);
// The same for every such window that appears while the handle lives, each once: the way to answer
// a window that a repeated input may open a second time.
std::unique_ptr<WindowWatch> wheneverWindowShows(const QString &title, std::function<void(QWidget *)> action);

// Answers the next file chooser that shows (the program's OvFileChooser, a Qt file dialog) with
// these files or this folder: puts them into its name field and clicks its Open button, again
// until the chooser has gone.
std::unique_ptr<WindowWatch> acceptNextFileChooser(const QStringList &paths);

} // namespace orvella::test
