/*
 * Looks up image sizes, replaces text, adjusts widgets and themes, and turns an exception into
 * printable text. The size lookup reads the header first and decodes the whole picture only when
 * the header gave no size for a reason other than I/O. Text replacement tries the pattern as a
 * regular expression and falls back to plain text when the pattern or the replacement cannot be
 * used that way. The widget and theme helpers accept null and then change nothing.
 */
#include "shell/PlatformCalls.h"

#include "shell/FusionTheme.h"
#include "image/ImageUtils.h"
#include "base/settings/SystemPreferences.h"
#include "image/TiffCodec.h"

#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <iostream>
#include <memory>
#include <optional>
#include <typeinfo>

namespace orvella {

namespace {

// Expands a replacement for one match: "$n" names a group, "\" makes the next character literal.
// Nothing when the replacement names a group the pattern lacks or ends in a lone escape.
std::optional<QString> expandReplacement(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString expanded;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == QLatin1Char('\\')) {
            // The index moves past the escape, so the character after it is copied unexamined:
            // "\$1" yields the text "$1" and no group.
            if (++i >= replacement.size())
                return std::nullopt;
            expanded += replacement.at(i);
        } else if (c == QLatin1Char('$')) {
            if (i + 1 >= replacement.size() || !replacement.at(i + 1).isDigit())
                return std::nullopt;
            int group = replacement.at(++i).digitValue();
            if (group > match.lastCapturedIndex())
                return std::nullopt;
            // Further digits belong to the group number while such a group exists.
            while (i + 1 < replacement.size() && replacement.at(i + 1).isDigit()) {
                // With 12 captured groups "$12" grows from 1 to 1 * 10 + 2 = 12; with 3 groups 12
                // is too large, so group 1 is used and the "2" stays ordinary text.
                const int longer = group * 10 + replacement.at(i + 1).digitValue();
                if (longer > match.lastCapturedIndex())
                    break;
                group = longer;
                ++i;
            }
            expanded += match.captured(group);
        } else {
            expanded += c;
        }
    }
    return expanded;
}

// An empty optional sends replaceAll to the literal way. The replacement is examined only at a
// match, so without one the text comes back unchanged whatever the replacement holds.
std::optional<QString> replaceByExpression(const QString &text, const QString &pattern,
                                           const QString &replacement)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        std::cout << " INVALID PATTERN IN REPLACE ALL " << expression.errorString().toStdString()
                  << std::endl;
        return std::nullopt;
    }
    // Never null: a text whose every character is replaced by nothing is empty text.
    QString result(QLatin1String(""));
    qsizetype copiedUpTo = 0;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> expanded = expandReplacement(replacement, match);
        if (!expanded) {
            std::cout << " INVALID REPLACEMENT IN REPLACE ALL " << replacement.toStdString() << std::endl;
            return std::nullopt;
        }
        // For "a-b", pattern "-" and replacement "+", this copies "a", the next line adds "+",
        // copiedUpTo becomes 2, and the tail after the loop adds "b".
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += *expanded;
        copiedUpTo = match.capturedEnd();
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

QString replaceLiterally(const QString &text, const QString &pattern, const QString &replacement)
{
    // QString::replace would insert the replacement around the characters for an empty pattern.
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

// What reading an image header found: the size, or why there is none. A file that cannot be
// opened is an I/O failure; any other failure leaves the full decode to try.
struct HeaderRead
{
    std::optional<QSize> size;
    // Has a meaning only while size is empty; true keeps getImageDimensions from trying the full
    // decode.
    bool ioFailure = false;
    QString error;
};

HeaderRead ioFailure(const QString &error)
{
    return {std::nullopt, true, error};
}

HeaderRead headerFailure(const QString &error)
{
    return {std::nullopt, false, error};
}

HeaderRead readTiffHeader(const QString &file)
{
    const ImageResult<QSize> size = TiffCodec::readSize(file);
    if (size)
        return {size.value(), false, QString()};
    if (size.failure().kind() == ImageFailure::Kind::InputOutput)
        return ioFailure(size.errorMessage());
    return headerFailure(size.errorMessage());
}

HeaderRead readImageHeader(const QString &file)
{
    QImageReader reader(file);
    const QSize size = reader.size();
    // An invalid size means the header could not be read or the format cannot tell its size
    // without decoding.
    if (size.isValid())
        return {size, false, QString()};
    const QImageReader::ImageReaderError error = reader.error();
    if (error == QImageReader::FileNotFoundError || error == QImageReader::DeviceError)
        return ioFailure(reader.errorString());
    return headerFailure(reader.errorString());
}

} // namespace

std::optional<QSize> PlatformCalls::getImageDimensions(const QString &file)
{
    const bool isTiff = QFileInfo(file).suffix().compare(QLatin1String("TIF"), Qt::CaseInsensitive) == 0;
    const HeaderRead header = isTiff ? readTiffHeader(file) : readImageHeader(file);
    if (header.size)
        return header.size;
    // A file that cannot be opened would fail in the decoder as well, so the lookup ends here.
    if (header.ioFailure) {
        std::cout << " COULD NOT READ THE IMAGE FILE " << file.toStdString() << " "
                  << header.error.toStdString() << std::endl;
        return std::nullopt;
    }
    std::cout << " THERE WAS AN EXCEPTION WHEN GETTING THE IMAGE DIEMSIONS " << header.error.toStdString()
              << std::endl;
    const ImageResult<QImage> image = ImageUtils::decodeFile(file);
    if (!image)
        return std::nullopt;
    return image->size();
}

// The pattern counts as a regular expression first: "a.c" with pattern "." and replacement "-"
// gives "---". A caller who means a plain dot has to escape it. If any argument is null, the text
// is returned as it came.
QString PlatformCalls::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    if (text.isNull() || pattern.isNull() || replacement.isNull())
        return text;
    // A lone backslash is no valid expression; going straight to the literal way gives the same
    // result without the message about an invalid pattern.
    if (pattern == QLatin1String("\\"))
        return replaceLiterally(text, pattern, replacement);
    if (const std::optional<QString> replaced = replaceByExpression(text, pattern, replacement))
        return *replaced;
    // Here "$" and "\" in the replacement have no special meaning and are inserted as they stand.
    return replaceLiterally(text, pattern, replacement);
}

std::unique_ptr<FusionTheme> PlatformCalls::getNewDarkThemeInstance()
{
    std::unique_ptr<FusionTheme> theme = FusionTheme::createDark();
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
    if (!dialog)
        return;
    // Changing the frame of a window that has a native window would hide it and make it anew.
    if (dialog->testAttribute(Qt::WA_WState_Created)) {
        std::cout << "COULD NOT SET DIALOG TO UNDECORATED the dialog has been shown already" << std::endl;
        return;
    }
    dialog->setWindowFlag(Qt::FramelessWindowHint, undecorated);
}

// Only the size of the bounds is used, and it caps ordinary resizing too, not just maximizing.
// Empty bounds leave the present limit in place.
void PlatformCalls::setMaximizedBounds(QWidget *frame, const QRect &bounds)
{
    if (frame && !bounds.isEmpty())
        frame->setMaximumSize(bounds.size());
}

void PlatformCalls::setMaximizedBoth(QWidget *frame)
{
    if (!frame)
        return;
    // On a Mac the window is laid over the full screen geometry and its window state stays as it
    // was.
    if (SystemPreferences::isMac()) {
        if (const QScreen *screen = frame->screen())
            frame->setGeometry(screen->geometry());
        return;
    }
    // Clearing the minimized flag brings a minimized window back; the other state flags are kept.
    frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

bool PlatformCalls::isActive(const QWidget *window)
{
    return window && window->isActiveWindow();
}

// Stricter than isActive: the widget's own native window must hold the focus, so a widget without
// one, such as a window not created yet, gives false.
bool PlatformCalls::isFocused(const QWidget *window)
{
    return window && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

// The frames show where this function was called, not where the error was thrown, since a
// std::exception carries no stack.
QString PlatformCalls::getStackTrace(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = -1;
    // __cxa_demangle allocates its result with malloc, hence std::free; when it fails, the mangled
    // name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    QString trace = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled)
                    + QLatin1String(": ") + QString::fromLocal8Bit(error.what());

    constexpr int kMostFrames = 64;
    void *frames[kMostFrames];
    const int count = backtrace(frames, kMostFrames);
    // The strings live in the same malloc block as the array, so freeing the array pointer is
    // enough and freeing single strings would be an error.
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    // The first frame is this function.
    for (int i = 1; symbols && i < count; ++i)
        trace += QLatin1String("\n\tat ") + QString::fromLocal8Bit(symbols.get()[i]);
    return trace;
}

} // namespace orvella
