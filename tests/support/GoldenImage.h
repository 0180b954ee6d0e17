#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvella::test {

// Compares a rendered picture with its reviewed reference PNG under tests/ in the source tree
// (for example "album/golden/cover.png"): every channel may differ by the tolerance, and at most
// the given number of pixels by more. On a mismatch the actual and the expected picture are written
// into golden-failures/ beside the test executable. With ORVELLA_REWRITE_GOLDEN=1 set, the
// reference is written from the actual picture instead (review it before committing).
inline ::testing::AssertionResult matchesGoldenImage(const QImage &rendered, const QString &reference,
                                                     int tolerance = 24, int maxDifferingPixels = 0)
{
    const QString path = QStringLiteral(ORVELLA_TEST_SOURCE_DIR "/") + reference;
    const QImage actual = rendered.convertToFormat(QImage::Format_ARGB32);
    if (qEnvironmentVariableIntValue("ORVELLA_REWRITE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!actual.save(path, "PNG"))
            return ::testing::AssertionFailure() << "could not write " << path.toStdString();
        return ::testing::AssertionSuccess() << "rewritten";
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    auto fail = [&](const std::string &why) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/golden-failures");
        QDir().mkpath(folder);
        const QString base = folder + QLatin1Char('/') + QFileInfo(path).completeBaseName();
        actual.save(base + QStringLiteral("-actual.png"), "PNG");
        if (!expected.isNull())
            expected.save(base + QStringLiteral("-expected.png"), "PNG");
        return ::testing::AssertionFailure() << why << "; pictures in " << folder.toStdString();
    };
    if (expected.isNull())
        return fail("no reference picture " + path.toStdString());
    if (expected.size() != actual.size())
        return fail("the sizes differ");
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(e[x])) > tolerance || std::abs(qGreen(a[x]) - qGreen(e[x])) > tolerance
                || std::abs(qBlue(a[x]) - qBlue(e[x])) > tolerance
                || std::abs(qAlpha(a[x]) - qAlpha(e[x])) > tolerance)
                ++differing;
        }
    }
    if (differing > maxDifferingPixels)
        return fail(std::to_string(differing) + " pixels differ");
    return ::testing::AssertionSuccess();
}

} // namespace orvella::test
