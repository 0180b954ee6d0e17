/*
 * Makes grey, sepia, yellow-brown and sharpened versions of a picture, draws a text onto one, and
 * passes ICC profile requests on to ImageMetadata. toSepia builds on toBlackAndWhite and sends its
 * grey through three constant rows; toYellowTone ends in sharpenImage. The pixel loops read QRgb
 * values, so they first convert to a 32-bit layout and walk the picture row by row. toYellowTone
 * and watermarkImage write into the caller's picture, while the grey and sepia functions leave
 * theirs alone. The rows are the only data the functions share, and they are constant.
 */
#include "image/ImageUtils.h"

#include "image/ConvolveOp.h"
#include "image/ImageMetadata.h"
#include "image/LookupTable.h"
#include "base/settings/SystemPlatform.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Indexed by grey level, one entry for each of 0 to 255, and used together with the green and blue
// rows below. Neither end reaches the full range: level 0 becomes (37, 34, 32) and level 255
// becomes (218, 203, 186), so black turns dark brown and white turns cream.
constexpr LookupTable::Row kSepiaRed
    = {37,  37,  37,  37,  37,  37,  37,  37,  37,  37,  37,  37,  37,  37,  37,  38,  38,  39,  39,  40,
       40,  42,  42,  43,  44,  46,  47,  47,  48,  49,  51,  52,  52,  53,  54,  54,  56,  56,  58,  59,
       59,  62,  63,  63,  64,  66,  66,  67,  68,  70,  71,  72,  75,  75,  76,  77,  78,  80,  81,  82,
       83,  84,  86,  87,  88,  89,  91,  92,  93,  93,  93,  95,  97,  97,  99,  100, 101, 102, 103, 104,
       105, 106, 106, 107, 108, 110, 111, 111, 112, 113, 114, 116, 118, 119, 120, 120, 120, 121, 123, 125,
       126, 126, 128, 128, 129, 130, 130, 131, 133, 133, 135, 135, 136, 138, 138, 140, 141, 141, 145, 146,
       147, 147, 147, 149, 150, 152, 153, 154, 155, 156, 156, 157, 159, 160, 161, 161, 162, 163, 165, 166,
       167, 168, 169, 170, 171, 173, 174, 174, 174, 174, 175, 176, 177, 178, 179, 180, 180, 180, 181, 182,
       183, 183, 183, 183, 184, 184, 185, 186, 186, 186, 187, 188, 188, 188, 190, 191, 191, 192, 192, 192,
       192, 193, 193, 194, 194, 195, 195, 196, 196, 198, 199, 199, 199, 200, 200, 201, 201, 201, 202, 202,
       202, 202, 203, 204, 204, 204, 205, 206, 207, 207, 207, 208, 208, 208, 209, 210, 210, 210, 210, 211,
       212, 212, 213, 213, 215, 215, 216, 216, 216, 217, 217, 218, 218, 218, 218, 218, 218, 218, 218, 218,
       218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218};

constexpr LookupTable::Row kSepiaGreen
    = {34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  35,  35,  36,  37,  37,
       37,  38,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  47,  47,  47,  47,  48,  49,  51,  52,
       52,  55,  55,  56,  56,  57,  58,  58,  59,  61,  61,  62,  64,  65,  66,  66,  66,  68,  69,  70,
       71,  73,  74,  74,  75,  75,  76,  77,  78,  79,  79,  81,  83,  83,  84,  84,  85,  86,  87,  88,
       89,  89,  90,  90,  91,  93,  93,  93,  94,  95,  96,  97,  99,  100, 100, 101, 101, 102, 103, 104,
       105, 105, 107, 107, 107, 109, 109, 110, 111, 111, 112, 112, 113, 115, 115, 117, 118, 118, 120, 121,
       122, 122, 122, 124, 125, 126, 127, 128, 129, 129, 129, 129, 131, 132, 133, 133, 134, 135, 137, 137,
       138, 138, 139, 140, 140, 142, 143, 144, 144, 145, 146, 147, 148, 149, 150, 151, 152, 152, 152, 154,
       155, 156, 156, 156, 157, 158, 159, 159, 160, 160, 161, 162, 162, 164, 165, 166, 166, 167, 167, 168,
       168, 170, 170, 171, 172, 173, 173, 174, 174, 176, 177, 178, 178, 178, 179, 180, 180, 181, 182, 183,
       183, 183, 183, 184, 185, 185, 186, 187, 188, 188, 189, 190, 191, 191, 192, 193, 193, 193, 194, 195,
       196, 196, 197, 198, 200, 200, 201, 201, 201, 201, 202, 203, 203, 203, 203, 203, 203, 203, 203, 203,
       203, 203, 203, 203, 203, 203, 203, 203, 203, 203, 203, 203, 203, 203, 203, 203};

constexpr LookupTable::Row kSepiaBlue
    = {32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  33,  34,  34,
       34,  35,  35,  35,  36,  37,  38,  38,  38,  38,  40,  40,  40,  41,  41,  41,  42,  43,  43,  44,
       44,  45,  46,  46,  47,  47,  47,  48,  48,  49,  50,  50,  52,  52,  53,  53,  54,  55,  56,  56,
       56,  57,  58,  59,  59,  59,  61,  61,  62,  62,  63,  64,  65,  65,  66,  66,  66,  66,  67,  68,
       68,  69,  69,  70,  70,  71,  72,  72,  73,  74,  74,  75,  75,  75,  76,  76,  76,  77,  78,  79,
       79,  79,  81,  81,  81,  83,  83,  83,  84,  84,  84,  84,  85,  86,  86,  88,  88,  88,  90,  91,
       91,  92,  92,  93,  93,  94,  94,  95,  95,  96,  96,  97,  98,  98,  99,  99,  99,  100, 101, 102,
       102, 102, 103, 103, 104, 105, 106, 107, 107, 108, 109, 110, 112, 114, 115, 116, 117, 117, 118, 120,
       120, 121, 122, 123, 124, 125, 127, 128, 129, 129, 129, 131, 131, 132, 135, 136, 137, 138, 138, 139,
       139, 141, 142, 143, 144, 145, 145, 147, 147, 150, 151, 152, 152, 153, 154, 155, 155, 156, 157, 158,
       158, 158, 159, 160, 161, 161, 164, 165, 165, 165, 166, 168, 169, 169, 170, 172, 174, 174, 174, 175,
       176, 176, 178, 179, 182, 182, 183, 183, 183, 184, 185, 186, 186, 186, 186, 186, 186, 186, 186, 186,
       186, 186, 186, 186, 186, 186, 186, 186, 186, 186, 186, 186, 186, 186, 186, 186};

// The grey level of an RGB pixel, the BT.601 luma weights in integers.
uchar greyOf(QRgb p)
{
    // The weights add up to 256, so a neutral pixel keeps its level and the result cannot pass
    // 255. Adding 128 before the division rounds to nearest: pure red gives (77 x 255 + 128) / 256
    // = 77.
    return uchar((77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p) + 128) / 256);
}

// Undoes the sRGB transfer curve, taking 0..255 to 0..1 in linear light. Components up to 10 lie
// on the straight part (10 / 255 = 0.039), the rest on the power curve: 128 gives about 0.216, far
// below its 0.502 share of the range.
double linearOf(int component)
{
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

LookupTable ImageUtils::createSepiaLUT()
{
    return LookupTable(kSepiaRed, kSepiaGreen, kSepiaBlue);
}

QImage ImageUtils::toBlackAndWhite(const QImage &image)
{
    if (image.isNull())
        return QImage();
    // The weights would give each grey level back unchanged, so a deep copy saves both the
    // conversion and the loop. With copy() the result also has its own pixels, as on the other
    // path.
    if (image.format() == QImage::Format_Grayscale8)
        return image.copy();
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QImage grey(image.size(), QImage::Format_Grayscale8);
    // QImage reports a failed allocation as a null picture, so both buffers are checked before a
    // scan line is touched.
    if (pixels.isNull() || grey.isNull())
        return QImage();
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are fetched one at a time because QImage pads each scan line to a multiple of four
        // bytes; a grey row of 5 pixels takes 8 bytes, so one running pointer would drift.
        const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out[x] = greyOf(in[x]);
    }
    return grey;
}

QImage ImageUtils::toSepia(const QImage &image)
{
    const QImage grey = toBlackAndWhite(image);
    if (grey.isNull())
        return QImage();
    // Format_RGB888 repeats the grey level in all three channels, so each row of the table is
    // looked up with the same level and only the rows bring in colour.
    return createSepiaLUT().apply(grey.convertToFormat(QImage::Format_RGB888));
}

// Weighs the linear components with the Rec. 709 factors, which add up to 1, and stores the result
// without encoding it again. That missing step is what darkens the mid-tones: a neutral 128
// becomes 0.216 x 255, about 55, while 0 and 255 stay as they are.
QImage ImageUtils::toBlackAndWhitePSD(const QImage &image)
{
    if (image.isNull())
        return QImage();
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (pixels.isNull() || grey.isNull())
        return QImage();
    // Worked out once per call, so the costly power function runs for at most 256 values instead
    // of three times per pixel.
    double linear[256];
    for (int i = 0; i < 256; ++i)
        linear[i] = linearOf(i);
    for (int y = 0; y < grey.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            const double luminance = 0.2126 * linear[qRed(in[x])] + 0.7152 * linear[qGreen(in[x])]
                                     + 0.0722 * linear[qBlue(in[x])];
            out[x] = uchar(std::clamp(int(std::lround(luminance * 255.0)), 0, 255));
        }
    }
    return grey;
}

// The caller's picture is replaced by the toned one before sharpening, so the two results differ:
// the argument holds the plain tone, the return value the sharpened one. The work goes through an
// opaque 32-bit layout, so alpha in the source is lost.
QImage ImageUtils::toYellowTone(QImage &image)
{
    if (image.isNull())
        return QImage();
    const QImage::Format format = image.format();
    QImage toned = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < toned.height(); ++y) {
        // The non-const scanLine detaches toned when it still shares pixels with the argument, so
        // other copies of the caller's picture keep their colours.
        auto *line = reinterpret_cast<QRgb *>(toned.scanLine(y));
        for (int x = 0; x < toned.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to about 0.677 and blue hardly counts, so white reaches only
            // 172.6.
            const double luminance = 0.29 * qRed(p) + 0.387 * qGreen(p) + 0.000014 * qBlue(p);
            const double v = std::min(std::abs(luminance) - 30.0, 255.0);
            const int base = int(v);
            const auto limited = [](int c) {
                return std::max(0, std::min(c, 255));
            };
            // Fixed offsets from one base make the tone, and limiting keeps each channel in a
            // byte. White has base 142 and becomes (222, 185, 119); black has base -30 and becomes
            // (50, 13, 0).
            line[x] = qRgb(limited(base + 80), limited(base + 43), limited(base - 23));
        }
    }
    // The caller gets its own layout back. A grey layout cannot hold the tint, so only the changed
    // brightness remains there.
    image = format == QImage::Format_RGB32 ? toned : toned.convertToFormat(format);
    return sharpenImage(image);
}

QImage ImageUtils::sharpenImage(const QImage &image)
{
    // The weights add up to 1, so flat areas keep their value (5v - 4v), while differences grow: a
    // pixel of 120 among four neighbours of 100 becomes 600 - 400 = 200.
    const ConvolveOp sharpen(ConvolutionKernel(3, 3, {0, -1, 0, -1, 5, -1, 0, -1, 0}),
                             ConvolveOp::Edge::NoOp);
    return sharpen.filter(image, nullptr);
}

ImageStatus
ImageUtils::watermarkImage(QImage &image, const QString &text, float opacity, double heightDivisor)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Both checks come before the painter exists, so a refused call leaves the picture untouched.
    if (!(opacity >= 0.0f && opacity <= 1.0f))
        return ImageFailure::invalidArgument(
            QStringLiteral("a watermark opacity of %1").arg(double(opacity)));
    if (image.isNull())
        return ImageFailure::invalidArgument(QStringLiteral("no picture to watermark"));
    const int w = image.width();
    const int h = image.height();
    // The longer side sets the text size, so portrait and landscape versions of a picture get
    // equal lettering: 2100 x 1400 gives 300 pixels. The lower bound of 1 below is for tiny
    // pictures, since setPixelSize needs a value above zero.
    const int s = std::max(w, h);
    QFont font(SystemPlatform::isMac() ? QStringLiteral("Apple Chancery")
                                          : QStringLiteral("Monotype Corsiva"));
    font.setBold(true);
    // Sizes are in pixels of the picture, whatever resolution the picture claims.
    font.setPixelSize(std::max(1, s / 7));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(double(opacity));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int textWidth = QFontMetrics(font, &image).horizontalAdvance(text);
    // The left end of the text: a width of 2100 and a text of 800 start at 1050 - 400 = 650. A
    // text wider than the picture gets a negative start and is cut at both ends.
    const int x = int(w / 2.0 - textWidth / 2);
    // drawText takes the baseline, not the top of the letters, so with a divisor of 2 most of the
    // text stands above the middle. A larger divisor moves it up.
    const int y = int(h / heightDivisor);
    painter.drawText(x, y, text);
    return ImageStatus();
}

ImageStatus ImageUtils::watermarkImage(QImage &image, const QString &text, float opacity)
{
    return watermarkImage(image, text, opacity, 2.0);
}

ImageResult<QByteArray> ImageUtils::getICCProfile(const QString &file)
{
    return ImageMetadata::iccProfile(file);
}

} // namespace orvella
