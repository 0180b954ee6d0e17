/*
 * Checks PlatformCalls by visible results: returned text and sizes, widget and theme state, and
 * lines written to the log. Several tests run a table of cases, with SCOPED_TRACE naming the one
 * that failed. Image cases build encoded bytes in memory, write them to a file and compare both
 * the measured size and whether a fallback was logged. The widget tests need a QApplication to
 * exist before they run, and the focus test also needs a display that gives windows the keyboard.
 */
#include "shell/PlatformCalls.h"

#include "shell/FusionTheme.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace orvella {
namespace {

struct ReplaceCase
{
    const char *name;
    QString text;
    QString pattern;
    // To remove a match this has to be QString("") and not QString(), since a null replacement
    // leaves the text unchanged.
    QString replacement;
    QString expected;
};

// The pattern is taken as an expression, with $1 for a group and \$ for a plain dollar: on "price
// 5" the replacement \$$1 gives "price $5". Where that cannot work, pattern and replacement are
// plain text: "(" is not a valid expression, and "$2" names a group that "." does not have, so
// "a.b" becomes "a$2b".
TEST(PlatformCallsReplaceAll, ReplacesAsExpressionOrLiterally)
{
    const ReplaceCase cases[] = {
        {"single backslash is literal", QStringLiteral("C:\\Photos\\job\\a.jpg"), QStringLiteral("\\"),
         QStringLiteral("/"), QStringLiteral("C:/Photos/job/a.jpg")},
        {"backslash replacement stays one character", QStringLiteral("a\\b"), QStringLiteral("\\"),
         QStringLiteral("\\\\"), QStringLiteral("a\\\\b")},
        {"expression everywhere", QStringLiteral("a1b22c333"), QStringLiteral("[0-9]+"),
         QStringLiteral("#"), QStringLiteral("a#b#c#")},
        {"group reference", QStringLiteral("IMG_12.jpg"), QStringLiteral("(\\d+)"),
         QStringLiteral("<$1>"), QStringLiteral("IMG_<12>.jpg")},
        {"escaped dollar", QStringLiteral("price 5"), QStringLiteral("(\\d)"), QStringLiteral("\\$$1"),
         QStringLiteral("price $5")},
        {"carriage returns removed", QStringLiteral("a\r\nb"), QStringLiteral("\r"), QString(""),
         QStringLiteral("a\nb")},
        {"empty matches between characters", QStringLiteral("ab"), QStringLiteral("x*"),
         QStringLiteral("-"), QStringLiteral("-a-b-")},
        {"invalid expression replaced literally", QStringLiteral("a(b(c"), QStringLiteral("("),
         QStringLiteral("["), QStringLiteral("a[b[c")},
        {"missing group replaced literally", QStringLiteral("a.b"), QStringLiteral("."),
         QStringLiteral("$2"), QStringLiteral("a$2b")},
        {"everything removed", QStringLiteral("\n"), QStringLiteral("\n"), QString(""), QString("")},
        {"no match", QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("y"),
         QStringLiteral("abc")},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString replaced = PlatformCalls::replaceAll(c.text, c.pattern, c.replacement);
        EXPECT_EQ(replaced, c.expected);
        // QString compares null and empty as equal, so the check above cannot tell them apart.
        // This one makes sure that a fully removed text comes back empty and not null.
        EXPECT_FALSE(replaced.isNull());
    }
}

TEST(PlatformCallsReplaceAll, NullArgumentGivesTheTextUnchanged)
{
    const QString text = QStringLiteral("a\\b");
    EXPECT_EQ(PlatformCalls::replaceAll(text, QString(), QStringLiteral("/")), text);
    EXPECT_EQ(PlatformCalls::replaceAll(text, QStringLiteral("\\"), QString()), text);
    EXPECT_TRUE(PlatformCalls::replaceAll(QString(), QStringLiteral("a"), QStringLiteral("b")).isNull());
}

// A baseline TIFF: one strip of 8-bit grey pixels, in either byte order.
QByteArray makeTiff(int width, int height, QDataStream::ByteOrder order)
{
    struct Tag
    {
        quint16 id;
        quint16 type; // 3 short, 4 long
        quint32 value;
    };
    constexpr quint32 kEntries = 9;
    // Offset of the pixels: 8 bytes of header, 2 for the entry count, 9 entries of 12 bytes and 4
    // for the closing offset, 122 in all. Entry 273 points there, so it must match the bytes
    // written below.
    constexpr quint32 kPixelsAt = 8 + 2 + kEntries * 12 + 4;
    const quint32 pixelBytes = quint32(width) * quint32(height);
    // TIFF wants the entries in ascending order of id. Setting 278 to the full height is what
    // makes the picture a single strip.
    const Tag tags[kEntries] = {
        {256, 4, quint32(width)},
        {257, 4, quint32(height)},
        {258, 3, 8},
        {259, 3, 1},
        {262, 3, 1},
        {273, 4, kPixelsAt},
        {277, 3, 1},
        {278, 4, quint32(height)},
        {279, 4, pixelBytes},
    };

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setByteOrder(order);
    // These letters tell a reader the byte order, so they have to agree with setByteOrder. The
    // stream does not swap raw data, unlike the numbers that follow.
    out.writeRawData(order == QDataStream::LittleEndian ? "II" : "MM", 2);
    out << quint16(42) << quint32(8) << quint16(kEntries);
    for (const Tag &tag : tags) {
        out << tag.id << tag.type << quint32(1);
        // A short value sits in the first two bytes of the value field.
        if (tag.type == 3)
            out << quint16(tag.value) << quint16(0);
        else
            out << tag.value;
    }
    out << quint32(0);
    // The pixels bypass the stream. QDataStream holds nothing back, so they land right after the
    // directory, at kPixelsAt.
    buffer.write(QByteArray(int(pixelBytes), char(0x80)));
    return bytes;
}

QByteArray encodedAs(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class PlatformCallsImageTest : public test::TempHomeTest
{
};

// Three outcomes are told apart: a size read from the header with no fallback logged, a size or a
// failure reached through the logged fallback, and an absent file, which gives no size and no
// fallback line.
TEST_F(PlatformCallsImageTest, MeasuresImagesFromTheirHeaders)
{
    const QByteArray jpeg = encodedAs(picture(64, 48), "JPG");
    const QByteArray png = encodedAs(picture(33, 17), "PNG");
    ASSERT_FALSE(jpeg.isEmpty());
    ASSERT_FALSE(png.isEmpty());

    struct Case
    {
        const char *name;
        QString file;
        std::optional<QByteArray> bytes; // none: the file does not exist
        std::optional<QSize> expected;
        bool logsFallback;
    };
    // The damaged files fail early. The JPEG keeps its first 4 bytes and goes on with 64 letters;
    // the TIFF keeps 20, which is the 8-byte header, the 2-byte entry count and 10 of the 12 bytes
    // of the first entry.
    const Case cases[] = {
        {"JPEG", "photo.jpg", jpeg, QSize(64, 48), false},
        {"PNG", "drawing.png", png, QSize(33, 17), false},
        // Read by libtiff: Qt is not asked for ".tif", and here it has no TIFF reader at all.
        {"TIFF, Intel order",
         "scan.tif",
         makeTiff(300, 200, QDataStream::LittleEndian),
         QSize(300, 200),
         false},
        {"TIFF, Motorola order, upper-case extension",
         "SCAN.TIF",
         makeTiff(120, 90, QDataStream::BigEndian),
         QSize(120, 90),
         false},
        {"a PNG named as a TIFF is decoded in full", "misnamed.tif", png, QSize(33, 17), true},
        {"a JPEG with a broken header", "broken.jpg", jpeg.left(4) + QByteArray(64, 'x'), std::nullopt, true},
        {"a TIFF cut short in its directory",
         "short.tif",
         makeTiff(10, 10, QDataStream::LittleEndian).left(20),
         std::nullopt,
         true},
        {"a file that is not there", "missing.jpg", std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.bytes ? writeFile(c.file, *c.bytes) : pathInHome(c.file);
        // Made anew for each case, after its file is written, so that text logged for one case
        // cannot satisfy the next.
        test::LogCapture log;
        EXPECT_EQ(PlatformCalls::getImageDimensions(path), c.expected);
        const bool loggedFallback
            = log.text().find(" THERE WAS AN EXCEPTION WHEN GETTING THE IMAGE DIEMSIONS ")
              != std::string::npos;
        EXPECT_EQ(loggedFallback, c.logsFallback) << log.text();
    }
}

TEST(PlatformCallsTheme, TheDarkThemeComesWithTheFileChooserSwitchesOff)
{
    const std::unique_ptr<FusionTheme> theme = PlatformCalls::getNewDarkThemeInstance();
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->isDark());
    EXPECT_FALSE(theme->isExtendedFileChooserEnabled());
    EXPECT_FALSE(theme->isRememberFileChooserPreferences());
    // Qt's lightness runs from 0 to 255. The limits leave the exact colours open but demand dark
    // backgrounds with light text.
    EXPECT_LT(theme->palette().color(QPalette::Window).lightness(), 80);
    EXPECT_LT(theme->palette().color(QPalette::Base).lightness(), 80);
    EXPECT_GT(theme->palette().color(QPalette::WindowText).lightness(), 180);
    EXPECT_GT(theme->palette().color(QPalette::Text).lightness(), 180);

    PlatformCalls::setExtendedFileChooserEnabled(theme.get(), true);
    PlatformCalls::setRememberFileChooserPreferences(theme.get(), true);
    EXPECT_TRUE(theme->isExtendedFileChooserEnabled());
    EXPECT_TRUE(theme->isRememberFileChooserPreferences());
}

TEST(PlatformCallsWidgets, NullWidgetsAndThemesAreIgnored)
{
    // The setters have nothing to compare here: returning without a crash is the result. Only the
    // two queries give an answer, which must be false.
    PlatformCalls::setExtendedFileChooserEnabled(nullptr, true);
    PlatformCalls::setRememberFileChooserPreferences(nullptr, true);
    PlatformCalls::setFocusable(nullptr, true);
    PlatformCalls::requestFocus(nullptr);
    PlatformCalls::setDialogUndecorated(nullptr, true);
    PlatformCalls::setMaximizedBounds(nullptr, QRect(0, 0, 10, 10));
    PlatformCalls::setMaximizedBoth(nullptr);
    EXPECT_FALSE(PlatformCalls::isActive(nullptr));
    EXPECT_FALSE(PlatformCalls::isFocused(nullptr));
}

TEST(PlatformCallsWidgets, FocusableTakesStrongFocusAndNotFocusableNone)
{
    struct Case
    {
        const char *name;
        bool focusable;
        Qt::FocusPolicy expected;
    };
    const Case cases[] = {
        {"a label made focusable", true, Qt::StrongFocus},
        {"a label made not focusable", false, Qt::NoFocus},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLabel label;
        PlatformCalls::setFocusable(&label, c.focusable);
        EXPECT_EQ(label.focusPolicy(), c.expected);
    }
}

// The frame can be taken off and put back while the dialog is new. Once it has been shown, the
// request is refused with a log line and the flags stay as they were, even though the dialog is
// hidden again.
TEST(PlatformCallsWidgets, ADialogLosesItsFrameOnlyBeforeItIsFirstShown)
{
    QDialog dialog;
    PlatformCalls::setDialogUndecorated(&dialog, true);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    PlatformCalls::setDialogUndecorated(&dialog, false);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));

    dialog.show();
    dialog.hide();
    test::LogCapture log;
    PlatformCalls::setDialogUndecorated(&dialog, true);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NE(log.text().find("COULD NOT SET DIALOG TO UNDECORATED "), std::string::npos) << log.text();
}

TEST(PlatformCallsWidgets, AFrameIsMaximisedWithinItsBounds)
{
    QWidget frame;
    PlatformCalls::setMaximizedBounds(&frame, QRect());
    EXPECT_EQ(frame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    PlatformCalls::setMaximizedBounds(&frame, QRect(20, 10, 800, 600));
    EXPECT_EQ(frame.maximumSize(), QSize(800, 600));

    // Window states are flags that can be combined. Starting minimised shows that the call
    // replaces the state, as an added flag would leave both set and fail the comparison.
    frame.setWindowState(Qt::WindowMinimized);
    PlatformCalls::setMaximizedBoth(&frame);
    EXPECT_EQ(frame.windowState(), Qt::WindowMaximized);
}

// Shows the window and waits, at most ten seconds, until the toolkit makes it the active one.
bool activate(QWidget &window)
{
    // Has to come before the wait: a widget that was not shown yet has no window handle, and a
    // null handle would equal a null focusWindow and look like success.
    window.show();
    window.activateWindow();
    const QDeadlineTimer deadline(10 * 1000);
    // Focus arrives as an event, so the loop has to run the event queue itself. The 50 ms limit
    // bounds each pass, so that the deadline is checked in between.
    while (QGuiApplication::focusWindow() != window.windowHandle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QGuiApplication::focusWindow() == window.windowHandle();
}

TEST(PlatformCallsWidgets, ActiveAndFocusedFollowTheWindowWithTheKeyboard)
{
    QWidget first;
    auto *layout = new QVBoxLayout(&first);
    auto *name = new QLineEdit;
    auto *other = new QLineEdit;
    layout->addWidget(name);
    layout->addWidget(other);
    EXPECT_FALSE(PlatformCalls::isActive(&first));
    EXPECT_FALSE(PlatformCalls::isFocused(&first));

    ASSERT_TRUE(activate(first));
    EXPECT_TRUE(PlatformCalls::isActive(&first));
    EXPECT_TRUE(PlatformCalls::isFocused(&first));
    PlatformCalls::requestFocus(other);
    EXPECT_TRUE(other->hasFocus());
    PlatformCalls::requestFocus(name);
    EXPECT_TRUE(name->hasFocus());

    QWidget second;
    ASSERT_TRUE(activate(second));
    EXPECT_FALSE(PlatformCalls::isActive(&first));
    EXPECT_FALSE(PlatformCalls::isFocused(&first));
    EXPECT_TRUE(PlatformCalls::isFocused(&second));
}

class DiskFullError : public std::runtime_error
{
public:
    DiskFullError()
        : std::runtime_error("no space left on the card")
    {}
};

TEST(PlatformCallsStackTrace, NamesTheErrorAndTheCallStack)
{
    try {
        throw DiskFullError();
    } catch (const std::exception &error) {
        // The reference is to std::exception, so the name in the trace has to come from the
        // run-time type of the object. The text after the colon is its what().
        const QString trace = PlatformCalls::getStackTrace(error);
        const QString expected = "orvella::(anonymous namespace)::DiskFullError: no space left on the card";
        EXPECT_TRUE(trace.startsWith(expected)) << trace.toStdString();
        EXPECT_TRUE(trace.contains("\n\tat ")) << trace.toStdString();
        EXPECT_TRUE(trace.contains("view_tests")) << "the frames from the caller down are listed";
    }
}

} // namespace
} // namespace orvella
