#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace orvella {

class FusionTheme;

// Calls around toolkit and runtime features that not every platform offers; each works where
// it can and otherwise does the neutral thing, so callers need no checks of their own.
//
// The operations on widgets and themes belong to the GUI thread, and a null widget or theme
// makes each of them do nothing (or answer false). getImageDimensions, replaceAll and
// getStackTrace are safe on any thread.
class PlatformCalls
{
public:
    // The dark theme with its extended file chooser and its remembering of file-chooser
    // settings switched off; null when the Fusion style is missing.
    static std::unique_ptr<FusionTheme> getNewDarkThemeInstance();
    static void setExtendedFileChooserEnabled(FusionTheme *theme, bool enabled);
    static void setRememberFileChooserPreferences(FusionTheme *theme, bool remember);

    // Focusable takes the keyboard focus by tab and click (Qt::StrongFocus); not focusable
    // takes none (Qt::NoFocus).
    static void setFocusable(QWidget *component, bool focusable);
    static void requestFocus(QWidget *component);

    // The same as WidgetUtils::setDialogUndecorated.
    static void setDialogUndecorated(QDialog *dialog, bool undecorated);

    // The window manager places a maximised window; what can be given to it is the largest
    // size, so the frame never grows beyond the rectangle's size. An empty rectangle does
    // nothing.
    static void setMaximizedBounds(QWidget *frame, const QRect &bounds);
    // Maximised in both directions; on a Mac, sized to its screen and put at its top-left.
    static void setMaximizedBoth(QWidget *frame);

    // Whether the window is the active window (the one with the keyboard focus, or a tool
    // window or popup of it), and whether it is the focused window itself.
    static bool isActive(const QWidget *window);
    static bool isFocused(const QWidget *window);

    // The error's type and message, then the call stack of the caller (backtrace(3)): C++
    // exceptions carry no stack of their own, so in a handler this is where the error was
    // caught.
    static QString getStackTrace(const std::exception &error);

    // The same as ImageDimensions::getImageDimensions and TextReplace::replaceAll, which the code
    // below the windows calls directly.
    static std::optional<QSize> getImageDimensions(const QString &file);
    static QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
};

} // namespace orvella
