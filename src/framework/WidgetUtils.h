#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QDialog;
class QIcon;
class QWidget;

namespace orvella {

// The widget part of the program's GUI helpers: the chores that build or touch widgets and the
// check-box message that changes the open project. The part that needs no widget library (the
// hand-off to the GUI thread, the messages and questions, centring a size over a rectangle) is
// UiUtils in base.
//
// Files: the widget chores in WidgetUtils.cpp; showResolutionWarning, which changes the open
// project, in WidgetUtils_project.cpp.
//
// Threads: buildPleaseWaitDialog may be called from any thread and makes its dialog on the GUI
// thread; showResolutionWarning hands its dialog to the GUI thread as UiUtils' check-box message
// does. Everything else is for the GUI thread only.
class WidgetUtils
{
public:
    WidgetUtils() = delete;

    // The small "Please Wait..." dialog, titled "Updating", neither shown nor placed. The caller
    // owns it (it is also a child of the owner when that is a window) and touches it on the GUI
    // thread only. Null when it could not be made on the GUI thread.
    static QDialog *buildPleaseWaitDialog(QWidget *owner);

    // Escape closes the dialog or window, as its close box does: "CLOSE_WINDOW" in its hot-key
    // maps.
    static void addEscCloseListener(QWidget *window);

    // Without title bar and border. Works only before the dialog is first shown; afterwards the
    // refusal is logged and the dialog keeps its frame. Nothing for null.
    static void setDialogUndecorated(QDialog *dialog, bool undecorated);

    // Enables or disables the container, every widget inside it and their widgets, but not the
    // windows it owns. Always true.
    static bool enableEntireComponent(QWidget *container, bool enabled);
    // True when the widget or a widget inside it (in the same window) has the keyboard focus.
    static bool componentOrChildHasFocus(const QWidget *component);

    // The top-left point that centres the widget's current size over another widget's bounds,
    // never negative.
    static QPoint getLocationRelativeTo(const QWidget *toPlace, const QWidget *reference);
    // Moves the top-level window, as little as it takes, so that its frame lies wholly on the
    // available part of its screen (a window larger than that keeps its top-left corner on it).
    static void keepOnScreen(QWidget *window);
    // Sizes the window to the share of its screen (1.0 = the whole screen) and centres it there.
    static void setDimensionToPercentageOfScreen(QWidget *window, double fraction);

    // The check-box message with "Don't show this message again for the rest of this project";
    // ticked, it turns the open project's resolution check off and saves the project. Returns the
    // option result.
    static int showResolutionWarning(QWidget *parent,
                                     const QString &message,
                                     const QString &title,
                                     int optionKind,
                                     int messageKind,
                                     const QIcon &icon,
                                     const QStringList &buttonTexts,
                                     int initialButton);
};

} // namespace orvella
