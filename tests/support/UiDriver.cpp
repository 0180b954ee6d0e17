/*
 * Finds windows, buttons and menu items by their shown texts and works them with QTest events on
 * the GUI thread. Lookups return null when nothing matches, while most of the acting functions
 * record a gtest failure and return. Windows that block their caller are answered by watches: a
 * timer polls from inside whichever event loop is running, so a watch must be created before the
 * call that opens the window, and its handle kept until it has fired.
 */
#include "support/UiDriver.h"

#include "support/EventWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace orvella::test {

namespace {

// Returns the first match, and finds disabled actions too, so callers that click must check
// isEnabled() themselves.
QAction *actionIn(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (!action->isSeparator() && action->isVisible() && shownText(action->text()) == text)
            return action;
    }
    return nullptr;
}

// Polls every 20 ms for a window of the title and hands it to the action. Once stops at the first
// window; Each goes on and remembers the windows already answered.
class TimerWatch : public WindowWatch
{
public:
    enum class Times { Once, Each };

    TimerWatch(QString title, std::function<void(QWidget *)> action, Times times)
        : m_title(std::move(title))
        , m_action(std::move(action))
        , m_times(times)
    {
        // The lambda holds a bare this. The timer is a member, so destroying the watch also ends
        // the calls.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    // Turns true just before the action runs, not after it has returned. It stays true when the
    // window is destroyed, as the emptied pointer remains in the list.
    bool fired() const override { return !m_answered.isEmpty(); }

private:
    void look()
    {
        QWidget *window = findWindow(m_title);
        if (!window || m_answered.contains(window))
            return;
        // The timer is stopped and the window recorded before any events run. Both processEvents()
        // and an action that opens a modal dialog can let the timer tick again, and look() would
        // otherwise answer the same window twice.
        if (m_times == Times::Once)
            m_timer.stop();
        m_answered.append(window);
        // The window may still be on its way up; its first paint has been queued.
        QCoreApplication::processEvents();
        m_action(window);
    }

    QString m_title;
    std::function<void(QWidget *)> m_action;
    Times m_times;
    QTimer m_timer;
    // QPointer goes null when its window is destroyed, so a later window created at the same
    // address is not taken for one already answered.
    QList<QPointer<QWidget>> m_answered;
};

// Fills in and accepts a visible QFileDialog, trying again at most once a second until no chooser
// is visible, and then stops its timer.
class FileChooserWatch : public WindowWatch
{
public:
    explicit FileChooserWatch(QStringList paths)
        : m_paths(std::move(paths))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    // True from the first try on, which does not yet mean that the chooser has taken the names.
    bool fired() const override { return m_fired; }

private:
    // Keeps answering until the chooser has gone: a busy machine may still be listing the folder
    // when the names go in, and then the chooser takes them only at a later try.
    void look()
    {
        QFileDialog *dialog = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *chooser = qobject_cast<QFileDialog *>(window); chooser && chooser->isVisible())
                dialog = chooser;
        }
        // No chooser before the first try means it has yet to open, so polling goes on; after a
        // try it means the answer was taken.
        if (!dialog) {
            if (m_fired)
                m_timer.stop();
            return;
        }
        // This name and "buttonBox" below are object names inside Qt's own file dialog; a native
        // platform dialog has no such child widgets to find.
        auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // m_sinceLastTry is started together with m_fired, so testing m_fired first keeps
        // elapsed() from being read on a timer that never started.
        if (!nameField || (m_fired && m_sinceLastTry.elapsed() < 1000))
            return;
        // Set before the click, because accepting may run events, for instance in a message box,
        // and a tick during them must see that a try has just been made.
        m_fired = true;
        m_sinceLastTry.start();
        QString text;
        if (m_paths.size() == 1) {
            text = m_paths.first();
        } else {
            // Several paths go in as "a.wav" "b.wav", quoted and parted by spaces, which is how
            // Qt's dialog reads more than one name from the field.
            QStringList quoted;
            for (const QString &path : m_paths)
                quoted << QLatin1Char('"') + path + QLatin1Char('"');
            text = quoted.join(QLatin1Char(' '));
        }
        // Typed key by key, the names meet the chooser's completer, which rewrites the quotes as it
        // goes and opens a pop-up that takes the next click; so the names go in at once.
        nameField->setFocus(Qt::OtherFocusReason);
        nameField->setText(text);
        // The button, not the Enter key, which the name completer's pop-up may take for itself.
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *accept = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        // A dialog that saves has a Save button where the others have Open.
        if (!accept && buttons)
            accept = buttons->button(QDialogButtonBox::Save);
        if (accept && accept->isEnabled())
            click(accept);
        else
            pressKey(nameField, Qt::Key_Return);
    }

    QStringList m_paths;
    QTimer m_timer;
    QElapsedTimer m_sinceLastTry;
    bool m_fired = false;
};

} // namespace

QString shownText(QString text)
{
    // The doubled marks are parked as a control character so that removing the single ones cannot
    // touch them: "Save && E&xit" becomes "Save & Exit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QWidget *findWindow(const QString &title)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == title)
            return window;
    }
    return nullptr;
}

QWidget *waitForWindow(const QString &title, int deadlineMs)
{
    waitUntil([&] { return findWindow(title) != nullptr; }, deadlineMs);
    // Looks again rather than keeping the pointer seen during the wait, so the result is a window
    // that is visible now, or null after the deadline.
    return findWindow(title);
}

bool waitForWindowGone(const QString &title, int deadlineMs)
{
    return waitUntil([&] { return findWindow(title) == nullptr; }, deadlineMs);
}

// Disabled buttons are returned as well; clickButton relies on this to tell a disabled button from
// a missing one.
QAbstractButton *findButton(const QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && shownText(button->text()) == text)
            return button;
    }
    return nullptr;
}

QWidget *findByToolTip(const QWidget *root, const QString &toolTip)
{
    if (!root)
        return nullptr;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->isVisible() && (widget->toolTip() == toolTip || widget->accessibleName() == toolTip))
            return widget;
    }
    return nullptr;
}

void click(QWidget *widget)
{
    if (!widget) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void doubleClickAt(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void clickButton(const QWidget *root, const QString &text)
{
    QAbstractButton *button = findButton(root, text);
    if (!button) {
        ADD_FAILURE() << "no button " << text.toStdString();
        return;
    }
    // A disabled button would ignore the click, and the test would only fail later and less
    // clearly.
    if (!button->isEnabled()) {
        ADD_FAILURE() << "the button " << text.toStdString() << " is disabled";
        return;
    }
    click(button);
}

bool clickTreeRow(QTreeWidget *tree, const QString &text)
{
    // The search covers column 0 at every depth. Two rows with the same text fail like none, since
    // either could be the one meant.
    const QList<QTreeWidgetItem *> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (items.size() != 1) {
        ADD_FAILURE() << "no single row " << text.toStdString();
        return false;
    }
    // Scrolling comes first because it opens collapsed parents and brings the row into view; only
    // then does its rectangle, which is in viewport coordinates, give a point to click.
    tree->scrollToItem(items.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(items.front()).center());
    return true;
}

void typeInto(QWidget *field, const QString &text)
{
    if (!field) {
        ADD_FAILURE() << "no field to type into";
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
    // Selecting and deleting first means that an empty text simply clears the field.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

QAction *findMenuAction(const QMenuBar *bar, const QStringList &path)
{
    if (!bar || path.isEmpty())
        return nullptr;
    QAction *action = actionIn(bar->actions(), path.first());
    // Each further text is looked up in the menu of the action before it; an action without a menu
    // ends the search with null. No menu is opened, so items added only on opening are not seen.
    for (qsizetype step = 1; action && step < path.size(); ++step) {
        QMenu *menu = action->menu();
        action = menu ? actionIn(menu->actions(), path.at(step)) : nullptr;
    }
    return action;
}

void chooseMenuItem(QMainWindow *window, const QStringList &path)
{
    QMenuBar *bar = window ? window->menuBar() : nullptr;
    // value(0) gives an empty text for an empty path, where first() would assert.
    QAction *title = bar ? actionIn(bar->actions(), path.value(0)) : nullptr;
    if (!title || !title->menu()) {
        ADD_FAILURE() << "no menu " << path.value(0).toStdString();
        return;
    }
    if (!title->isEnabled()) {
        ADD_FAILURE() << "the menu " << path.value(0).toStdString() << " is disabled";
        return;
    }
    // A bar installed a moment ago is laid out by the next events; until then its later titles lie
    // outside it.
    const auto titleShows = [bar, title] {
        const QRect place = bar->actionGeometry(title);
        return bar->isVisible() && !place.isEmpty() && bar->rect().contains(place);
    };
    if (!waitUntil(titleShows)) {
        ADD_FAILURE() << "the menu " << path.value(0).toStdString() << " is not shown in the bar";
        return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    QMenu *menu = title->menu();
    for (qsizetype step = 1; step < path.size(); ++step) {
        // The click before this one opens the menu, and its items can be hit only once it is up.
        if (!waitUntil([menu] { return menu->isVisible(); })) {
            ADD_FAILURE() << "the menu " << menu->title().toStdString() << " did not open";
            return;
        }
        QAction *item = actionIn(menu->actions(), path.at(step));
        if (!item) {
            ADD_FAILURE() << "no item " << path.at(step).toStdString();
            // A menu left open is a pop-up and would take the test's next click.
            menu->close();
            return;
        }
        if (!item->isEnabled()) {
            ADD_FAILURE() << "the item " << path.at(step).toStdString() << " is disabled";
            menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        // For {"File", "Export", "CSV"}, clicking Export moves on to its submenu, where the next
        // round waits and clicks CSV. An item without a submenu ends the walk.
        menu = item->menu();
        if (!menu)
            return;
    }
}

std::unique_ptr<WindowWatch> whenWindowShows(const QString &title, std::function<void(QWidget *)> action)
{
    return std::make_unique<TimerWatch>(title, std::move(action), TimerWatch::Times::Once);
}

std::unique_ptr<WindowWatch> wheneverWindowShows(const QString &title, std::function<void(QWidget *)> action)
{
    return std::make_unique<TimerWatch>(title, std::move(action), TimerWatch::Times::Each);
}

std::unique_ptr<WindowWatch> acceptNextFileChooser(const QStringList &paths)
{
    return std::make_unique<FileChooserWatch>(paths);
}

} // namespace orvella::test
