#pragma once

#include "image/ImageResult.h"
#include "base/IoResult.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>

class QColor;
class QIODevice;

namespace orvella {

class LookupTable;

// The program's stateless raster operations: scaling, turning, cropping, colour looks and the
// reading and writing of image files. Needs no window and keeps no state, so every call may run
// on any thread; a source must not be changed by another thread while an operation reads it.
// Unless said otherwise an operation returns a new picture in the source's layout and leaves the
// source alone. Operations on pixels return a null picture when they cannot make one (a factor
// that collapses the picture, a side that rounds to nothing, no memory).
class ImageUtils
{
public:
    // Scaling (ImageUtils_scale.cpp). Sides are round(side x factor), halves up.
    static QImage scaleImage(const QImage &image, double factor);
    static QImage scaleImage(const QImage &image, double xFactor, double yFactor);
    static QImage scaleImageBicubic(const QImage &image, double factor);
    static QImage scaleImageBicubic(const QImage &image, double xFactor, double yFactor);
    // Area averaging, the smooth path for proxies and uploads; grey pictures go bicubic. The
    // sides are rounded in single precision.
    static QImage scaleImageHQ(const QImage &image, double factor);
    // The size with the first size's aspect that fits the box, one side equal to the box's.
    static QSize fitImageDimension(const QSize &size, const QSize &box);

    // Turning and cutting (ImageUtils_geometry.cpp).
    // A quarter turn that moves the pixels without changing them.
    static QImage rotate(const QImage &image, bool clockwise);
    // Turned about the centre onto a canvas of the turned size, in the source's layout, bilinear;
    // the canvas is first filled with the background when it is valid, else left black (or
    // transparent for layouts with alpha).
    static QImage rotateImage(const QImage &image, float degrees, const QColor &background);
    // Turned onto a Format_ARGB32 canvas of that size (of the turned size when the size is not
    // valid); uncovered pixels stay transparent.
    static QImage rotateImage(const QImage &image, float degrees, const QSize &canvas);
    static QImage rotateImage(const QImage &image, float degrees);
    // The axis-aligned box around the turned width x height, each side rounded.
    static QSize getRotatedImageDimensions(double width, double height, double degrees);
    // The box around the turned corners (+-halfWidth, +-halfHeight), each side cut down to an
    // integer; the first two values are not used.
    static QSize getRotatedImageDimensions(
        double unusedWidth, double unusedHeight, double degrees, double halfWidth, double halfHeight);
    // The rectangle around the rectangle turned about its own centre, not rounded.
    static QRectF getRotatedBounds(const QRectF &rectangle, double degrees);
    // The corners (top left, top right, bottom right, bottom left) turned about the centre.
    static std::array<QPointF, 4> getRotatedPoints(const QRectF &rectangle, double degrees);
    // A view of part of the picture that shares the source's pixels and keeps them alive: writing
    // into one changes the other; nothing is allocated. The edges are fractions of the sides.
    // Null when the part does not lie inside the picture or is empty.
    static QImage crop(const QImage &image, float left, float top, float right, float bottom);
    static QImage crop(const QImage &image, const QRectF &pixels);
    static QImage copyImage(const QImage &image);

    // Colour looks (ImageUtils_colour.cpp).
    // A fresh table on every call: the caller may own it for one operation.
    static LookupTable createSepiaLUT();
    // 8-bit grey by (77 R + 150 G + 29 B + 128) / 256; alpha is dropped.
    static QImage toBlackAndWhite(const QImage &image);
    // Grey through the sepia table, as Format_RGB888.
    static QImage toSepia(const QImage &image);
    // Grey in linear light (gamma 1.0), darker in the mid-tones than toBlackAndWhite.
    static QImage toBlackAndWhitePSD(const QImage &image);
    // Tones the picture itself yellow-brown, then returns a sharpened copy of it.
    static QImage toYellowTone(QImage &image);
    // The 3 x 3 sharpening kernel; the one-pixel border is copied unchanged.
    static QImage sharpenImage(const QImage &image);
    // Draws the text in white onto the picture itself, centred across, its baseline at
    // height / heightDivisor. Fails with nothing drawn for an opacity outside 0..1. The caller
    // must own the picture for the call.
    static ImageStatus
    watermarkImage(QImage &image, const QString &text, float opacity, double heightDivisor);
    static ImageStatus watermarkImage(QImage &image, const QString &text, float opacity);
    // The ICC profile embedded in a JPEG, TIFF or Photoshop file; empty when there is none.
    static ImageResult<QByteArray> getICCProfile(const QString &file);

    // Files (ImageUtils_files.cpp).
    // A JPEG decoded directly; any other file decoded by its format and handed back through a
    // quality-0.9 JPEG of itself, so always 8-bit grey or RGB without alpha.
    static ImageResult<QImage> getImage(const QString &file);
    // Decodes the stream as one JPEG and closes it.
    static ImageResult<QImage> getJpeg(QIODevice *stream);
    // The file decoded by its format, without the JPEG round trip, drawn into Format_ARGB32.
    static ImageResult<QImage> getImageNoJPEGEncodingTiffs(const QString &file);
    // The file decoded by the format its bytes show: JPEG and TIFF through their codecs, other
    // formats through Qt's readers; the layout is the decoder's.
    static ImageResult<QImage> decodeFile(const QString &file);
    // One baseline JPEG at the quality (0 to 1), then the stream is closed (so never a SaveFile).
    static ImageStatus encodeJpeg(const QImage &image, QIODevice *stream, float quality);
    // The file is replaced only when the whole JPEG was written; a failure leaves what was there.
    static ImageStatus saveJPEG(const QImage &image, const QString &file, float quality);
    // One JPEG with the encoder's default tables.
    static ImageResult<QByteArray> toBytes(const QImage &image);
    static ImageStatus saveAsJPEG(const QImage &image, const QString &file);
    static ImageStatus saveAsTIFF(const QImage &image, const QString &file);
    // A zip archive with one deflated entry holding the picture as TIFF.
    static ImageStatus saveAndZipTIFF(const QImage &image, const QString &zipFile, const QString &entryName);
    // The thumbnail in a JPEG's EXIF data or a TIFF's reduced-resolution directory, as an opaque
    // Format_RGB32 picture; a null picture when there is none or it cannot be read (logged).
    // Only a file that cannot be read at all fails.
    static ImageResult<QImage> getEmbeddedThumb(const QString &file);
    // The picture drawn into an opaque Format_RGB32 picture of its size.
    static QImage imageToBufferedImage(const QImage &picture);
    // The picture stored in that entry of the zip archive (a lab.zip, read within its budget).
    // Fails when the archive cannot be opened, the entry is absent, passes the budget or its
    // bytes are not a picture.
    static IoResult<QImage> getImageIconFromZipFile(const QString &zipPath, const QString &entryName);

    // File names; endings are compared in upper case.
    static bool isJPEG(const QString &fileName);
    static bool isTIFF(const QString &fileName);
    static bool isValidImageFormat(const QString &fileName);
    // The file with the part from its last "." on replaced by the new ending (which brings its own
    // "."). Null for a folder and for a name without ".".
    static QString swapFileExtension(const QString &file, const QString &newEnding);
};

} // namespace orvella
