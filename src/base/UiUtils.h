#pragma once

#include "base/IoResult.h"
#include "base/UserDialogs.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIcon;
class QWidget;

namespace orvella {

// The program's helpers around the GUI thread: handing work to it, telling and asking the person
// at the screen, and centring a size over a rectangle. No state of its own besides the
// presenter every message goes through (UserDialogs; the test kit replaces it) and the watch of
// message parents.
//
// The calls that build or touch widgets, and the check-box message that changes the open project,
// are WidgetUtils in the framework: this part needs no widget library.
//
// Threads: invokeLater, invokeAndWait, the presenter and watch accessors and showMessageLater may
// be called from any thread. showMessageAndWait blocks its caller until the message is closed; on
// the GUI thread it shows the message modally there. The asking operations (check-box messages,
// the input prompt) belong to the GUI thread; called elsewhere they hand the dialog to the GUI
// thread and wait for the answer. showNonModalMessage may be called from any thread, and makes its
// dialog on the GUI thread. Centring a size touches no widget and may be called anywhere.
//
// Message and option kinds, and option results, are the numbers of UserDialogs. The modal
// messages and questions stand a null parent for the main window, when there is one.
class UiUtils
{
public:
    UiUtils() = delete;

    // The option result of a check-box message, and whether the box was ticked when it closed.
    struct CheckBoxAnswer
    {
        int option = -1;
        bool ticked = false;
    };

    static bool isGuiThread();
    // Queues the task behind the GUI thread's waiting events and returns at once. A task that
    // throws is logged.
    static void invokeLater(std::function<void()> task);
    // Runs the task on the GUI thread and waits until it has run; on the GUI thread it runs at
    // once. Fails when the task threw, when the calling thread was asked to stop while it waited
    // (the task then still runs later), or when there is no application.
    static IoStatus invokeAndWait(const std::function<void()> &task);

    // The presenter of every message: null until the program's start-up puts the Qt dialogs
    // there (QtUserDialogs::install) or the test kit its scripted user.
    static std::shared_ptr<UserDialogs> userDialogs();
    static void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // Given a message's parent, a call that answers the parent while it lives and null once it is
    // gone; the hand-off asks it on the calling thread and calls the answer on the GUI thread.
    // Widgets are the framework's, so it sets the watch (QtUserDialogs::install); without one a
    // parent is handed on as given.
    using ParentWatch = std::function<std::function<QWidget *()>(QWidget *)>;
    static void setParentWatch(ParentWatch watch);

    // A modal message with an OK button, queued behind the GUI thread's waiting events; returns at
    // once. Messages queued while one is open open over it, in the order they were queued. The
    // parent need not outlive the call; once it is gone the main window stands in.
    static void
    showMessageLater(QWidget *parent, const QString &message, const QString &title, int messageKind);
    // As above, the message centred in the rectangle (the bounds of the parent window's screen).
    static void showMessageLater(
        QWidget *parent, const QString &message, const QString &title, int messageKind, const QRect &screen);

    // Shows the message modally on the GUI thread, from whichever thread asks, and answers the
    // person's reply once it is closed; the failure of the wait otherwise, not logged. The message
    // is copied into the hand-off. A null parent, or one gone meanwhile, is replaced by the main
    // window; with NoWindow it leaves the message without a window.
    enum class NullParent { MainWindow, NoWindow };
    static IoResult<UserDialogs::Answer> askAndWait(const UserDialogs::Message &message,
                                                    NullParent nullParent = NullParent::MainWindow);

    // Shows the message and returns once it is closed: true, or false when the wait failed (logged).
    static bool
    showMessageAndWait(QWidget *parent, const QString &message, const QString &title, int messageKind);
    // With throughWorker, the wait runs on a background task of its own and the caller waits for
    // that task; false as well when the caller is asked to stop before the task has its answer.
    static bool showMessageAndWait(
        QWidget *parent, const QString &message, const QString &title, int messageKind, bool throughWorker);

    // The three asking operations below are Question (base/Question.h) in positional form; the
    // program's own questions are built with Question and askForName.
    //
    // An option dialog whose message carries a check box with the caption, unticked at first.
    // Stores nothing: the caller decides what the tick means.
    static CheckBoxAnswer showMessageWithCheckBox(QWidget *parent,
                                                  const QString &message,
                                                  const QString &title,
                                                  int optionKind,
                                                  int messageKind,
                                                  const QIcon &icon,
                                                  const QStringList &buttonTexts,
                                                  int initialButton,
                                                  const QString &checkBoxCaption);
    // The check-box message with "Don't show this message again"; ticked, it turns the
    // show-no-rotate-warning setting off and saves the settings at once. Returns the option result.
    static int showNoRotationWarning(QWidget *parent,
                                     const QString &message,
                                     const QString &title,
                                     int optionKind,
                                     int messageKind,
                                     const QIcon &icon,
                                     const QStringList &buttonTexts,
                                     int initialButton);
    // A one-line prompt: returns the field's text when the dialog closed, whichever button closed
    // it, or null when the text could not be read. A null initial text starts the field empty.
    static QString showGetInputText(QWidget *parent,
                                    const QString &prompt,
                                    const QString &title,
                                    int messageKind,
                                    int optionKind,
                                    const QIcon &icon,
                                    const QStringList &buttonTexts,
                                    int initialButton,
                                    const QString &initialText);
    // A message that stays open beside the program's windows until its OK button is pressed;
    // returns at once. Owned by the owner when that is a window.
    static void showNonModalMessage(QWidget *owner, const QString &message, const QString &title);

    // The top-left point that centres a thing of the size over the rectangle, never negative.
    static QPoint getLocationRelativeTo(const QSize &size, const QRect &reference);
};

} // namespace orvella
