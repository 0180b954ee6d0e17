/*
 * Wraps toolkit and runtime calls behind static functions that hold no state. Some only forward to
 * the class that does the work; the others guard against null and then act on the widget or theme.
 * The stack trace is the exception in size: it asks the C++ runtime for the type name and the C
 * library for the frames.
 */
#include "framework/PlatformCalls.h"

#include "base/TextReplace.h"
#include "base/settings/SystemPlatform.h"
#include "framework/WidgetUtils.h"
#include "image/ImageDimensions.h"
#include "framework/FusionTheme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace orvella {

std::optional<QSize> PlatformCalls::getImageDimensions(const QString &file)
{
    return ImageDimensions::getImageDimensions(file);
}

QString PlatformCalls::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    return TextReplace::replaceAll(text, pattern, replacement);
}

std::unique_ptr<FusionTheme> PlatformCalls::getNewDarkThemeInstance()
{
    std::unique_ptr<FusionTheme> theme = FusionTheme::createDark();
    // Both setters ignore a null theme, so a failed createDark passes through here and is returned
    // as null.
    setExtendedFileChooserEnabled(theme.get(), false);
    setRememberFileChooserPreferences(theme.get(), false);
    return theme;
}

void PlatformCalls::setExtendedFileChooserEnabled(FusionTheme *theme, bool enabled)
{
    if (theme)
        theme->setExtendedFileChooserEnabled(enabled);
}

void PlatformCalls::setRememberFileChooserPreferences(FusionTheme *theme, bool remember)
{
    if (theme)
        theme->setRememberFileChooserPreferences(remember);
}

void PlatformCalls::setFocusable(QWidget *component, bool focusable)
{
    if (component)
        component->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

void PlatformCalls::requestFocus(QWidget *component)
{
    if (component)
        component->setFocus(Qt::OtherFocusReason);
}

void PlatformCalls::setDialogUndecorated(QDialog *dialog, bool undecorated)
{
    WidgetUtils::setDialogUndecorated(dialog, undecorated);
}

void PlatformCalls::setMaximizedBounds(QWidget *frame, const QRect &bounds)
{
    // A rectangle without width or height is skipped, because a maximum size of 0 would collapse
    // the frame.
    if (frame && !bounds.isEmpty())
        frame->setMaximumSize(bounds.size());
}

void PlatformCalls::setMaximizedBoth(QWidget *frame)
{
    if (!frame)
        return;
    if (SystemPlatform::isMac()) {
        if (const QScreen *screen = frame->screen())
            frame->setGeometry(screen->geometry());
        return;
    }
    // Only the minimised flag is cleared, so that the frame comes back into view; other flags,
    // such as full screen, are kept.
    frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

bool PlatformCalls::isActive(const QWidget *window)
{
    return window && window->isActiveWindow();
}

bool PlatformCalls::isFocused(const QWidget *window)
{
    // A widget has no window handle until its native window exists, and without this check a null
    // handle would equal a null focus window.
    return window && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

QString PlatformCalls::getStackTrace(const std::exception &error)
{
    // The reference is polymorphic, so typeid gives the thrown type: a std::runtime_error is named
    // as such and not as std::exception.
    const char *mangled = typeid(error).name();
    int status = -1;
    // The demangled name is allocated with malloc, hence the free deleter; if demangling fails,
    // the mangled name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    QString trace = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled)
                    + QLatin1String(": ") + QString::fromLocal8Bit(error.what());

    constexpr int kMostFrames = 64;
    void *frames[kMostFrames];
    // Frames run from the innermost outwards, so a stack deeper than 64 loses its outermost
    // callers.
    const int count = backtrace(frames, kMostFrames);
    // The strings lie in the same block as the array, so one free releases everything. A null
    // result skips the loop and leaves just the type and message.
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    // The first frame is this function.
    for (int i = 1; symbols && i < count; ++i)
        trace += QLatin1String("\n\tat ") + QString::fromLocal8Bit(symbols.get()[i]);
    return trace;
}

} // namespace orvella
