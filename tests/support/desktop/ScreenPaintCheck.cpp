/*
 * Compares the pixels the X server holds for a widget with a fresh painting of it.
 * showsWhatItPaints() takes both pictures anew in each round and lets events run in between, until
 * no pixel differs or the deadline has passed. On failure the pair from the last round is saved,
 * so the files match the count and position in the message.
 */
#include "support/desktop/ScreenPaintCheck.h"

#include "support/desktop/XServerView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace orvella::test {

namespace {

// How the failure names the widget: its class, its object name and its window's title.
QString paintCheckWidgetName(const QWidget &widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget.objectName());
    // A top-level widget is its own window(), so the title is added for child widgets alone.
    if (widget.window() != &widget)
        name += QStringLiteral(" in the window \"%1\"").arg(widget.window()->windowTitle());
    return name;
}

// Zero pixels means the pictures are alike. The position has a meaning only when pixels were
// compared and one differed; for pictures of unequal size it stays at (0, 0).
struct PaintDifference
{
    int pixels = 0;
    QPoint first;
};

PaintDifference paintCheckDifference(const QImage &screen, const QImage &painted)
{
    PaintDifference difference;
    // Unequal sizes count as wholly different, which also keeps the loops from reading past the
    // smaller picture. The lower bound of 1 makes an empty painting still count as a difference.
    if (screen.size() != painted.size()) {
        difference.pixels = std::max(1, painted.width() * painted.height());
        return difference;
    }
    for (int y = 0; y < screen.height(); ++y) {
        // Reading rows as QRgb needs 32 bits a pixel in both pictures: the caller converts the
        // painted one, and screenPixels() has to return such a format too.
        const auto *shown = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        const auto *drawn = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            // The mask drops the top byte, so 0xff102030 and 0x00102030 are equal.
            if ((shown[x] & 0xffffff) != (drawn[x] & 0xffffff)) {
                if (difference.pixels++ == 0)
                    difference.first = QPoint(x, y);
            }
        }
    }
    return difference;
}

// Lets the program's events run for a moment: a paint on its way reaches the X server.
void paintCheckLetEventsRun()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

::testing::AssertionResult
showsWhatItPaints(const XServerView &screen, QWidget &widget, int deadlineMs, const QRect &area)
{
    const QString name = paintCheckWidgetName(widget);
    if (!widget.isVisible())
        return ::testing::AssertionFailure() << name.toStdString() << " is not shown";
    // A null area stands for the whole widget, and a given one is cut to it: in a widget of 100 by
    // 50, the area at (80, 40) of 40 by 40 becomes 20 by 10.
    const QRect inWidget = area.isNull() ? widget.rect() : area.intersected(widget.rect());
    const QDeadlineTimer deadline(deadlineMs);
    QImage shown;
    QImage painted;
    PaintDifference difference;
    // The test comes at the end, so the pictures are compared at least once even with a deadline
    // of 0.
    do {
        QCoreApplication::processEvents();
        painted = widget.grab(inWidget).toImage().convertToFormat(QImage::Format_RGB32);
        shown = screen.screenPixels(QRect(widget.mapToGlobal(inWidget.topLeft()), inWidget.size()));
        difference = paintCheckDifference(shown, painted);
        if (difference.pixels == 0)
            return ::testing::AssertionSuccess();
        paintCheckLetEventsRun();
    } while (!deadline.hasExpired());

    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString stem = QStringLiteral("%1-%2").arg(QString::fromLatin1(test ? test->name() : "check"),
                                               QString::fromLatin1(widget.metaObject()->className()));
    // The class name of a type in a namespace holds colons: "a::B" becomes "a__B" in the file
    // name.
    stem.replace(QLatin1Char(':'), QLatin1Char('_'));
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/desktop-failures"));
    folder.mkpath(QStringLiteral("."));
    shown.save(folder.filePath(stem + QStringLiteral("-screen.png")));
    painted.save(folder.filePath(stem + QStringLiteral("-painted.png")));
    return ::testing::AssertionFailure()
           << "the screen does not show " << name.toStdString() << " as it paints now: " << difference.pixels
           << " of " << painted.width() * painted.height() << " pixels differ, the first at ("
           << difference.first.x() << ", " << difference.first.y() << "); both pictures are in "
           << folder.path().toStdString() << "/" << stem.toStdString() << "-*.png";
}

} // namespace orvella::test
