#include "HostileImages.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

namespace orvella::test {

namespace {

// libjpeg's own error handling ends the process, which only a broken libjpeg could make it do
// on these fixed inputs.
QByteArray smallProgressiveJpeg()
{
    constexpr int side = 16;
    std::vector<JSAMPLE> pixels(side * side * 3);
    for (int i = 0; i < side * side; ++i) {
        pixels[size_t(i) * 3] = JSAMPLE(i % 256);
        pixels[size_t(i) * 3 + 1] = JSAMPLE(255 - i % 256);
        pixels[size_t(i) * 3 + 2] = JSAMPLE((i * 7) % 256);
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = side;
    info.image_height = side;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 50, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[size_t(info.next_scanline) * side * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

void putBigEndian16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

} // namespace

QByteArray hostileProgressiveJpeg(QSize declared)
{
    QByteArray jpeg = smallProgressiveJpeg();
    // Walk the segments to the progressive frame header: FF C2, length, precision, height, width.
    qsizetype at = 2;
    while (at + 9 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        const int marker = quint8(jpeg.at(at + 1));
        if (marker == 0xC2) {
            putBigEndian16(jpeg, at + 5, declared.height());
            putBigEndian16(jpeg, at + 7, declared.width());
            return jpeg;
        }
        at += 2 + (quint8(jpeg.at(at + 2)) << 8 | quint8(jpeg.at(at + 3)));
    }
    return QByteArray();
}

QByteArray hostileLzwTiff(QSize declared)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return QByteArray();
    const QString path = folder.filePath(QStringLiteral("hostile.tif"));
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return QByteArray();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(declared.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(declared.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(declared.height()));
    // Written raw, so no strip of the declared size is ever held: the LZW codes Clear and
    // End of Information, nine bits each, most significant bit first.
    unsigned char strip[] = {0x80, 0x40, 0x40};
    const bool written = TIFFWriteRawStrip(tiff, 0, strip, tmsize_t(sizeof strip)) == tmsize_t(sizeof strip);
    TIFFClose(tiff);
    if (!written)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray halfJpegWithEndMarker(const QByteArray &jpeg)
{
    return jpeg.left(jpeg.size() / 2) + QByteArray("\xFF\xD9", 2);
}

} // namespace orvella::test
