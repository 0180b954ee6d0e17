/*
 * Reads image sizes from file headers and replaces text by regular expression, each with a
 * fallback. The header readers report a HeaderRead: a size, an I/O failure that ends the search,
 * or another failure that sends the file on to a full decode. A replacement is built match by
 * match; the first invalid group or escape drops the partial result, and the original text is
 * replaced literally instead.
 */
#include "client/PlatformCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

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
            // Steps onto the escaped character, and the loop then steps past it, so an escaped "$"
            // comes out as a plain one.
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
                // With 3 as the last captured index, "$12" means group 1 followed by a literal
                // "2", as 12 is too large; with 12 captured groups it means group 12.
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
    // Text before this index has already been copied or replaced.
    qsizetype copiedUpTo = 0;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> expanded = expandReplacement(replacement, match);
        if (!expanded) {
            std::cout << " INVALID REPLACEMENT IN REPLACE ALL " << replacement.toStdString() << std::endl;
            return std::nullopt;
        }
        // Replacing "b+" by "-" in "abbc" copies "a", adds "-" and moves copiedUpTo to 3; the tail
        // "c" after the loop completes "a-c".
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += *expanded;
        copiedUpTo = match.capturedEnd();
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

QString replaceLiterally(const QString &text, const QString &pattern, const QString &replacement)
{
    // QString::replace() finds an empty pattern at every position and would insert the replacement
    // between all characters.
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

// Keeps libtiff's first error for the log line, instead of its default print to standard error.
int keepFirstTiffError(TIFF *, void *userData, const char *, const char *format, va_list arguments)
{
    auto *error = static_cast<QString *>(userData);
    // The text is cut to 511 characters and always terminated.
    if (error->isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        *error = QString::fromLocal8Bit(text);
    }
    // Non-zero tells libtiff the message is dealt with, so its global handler is not called as
    // well.
    return 1;
}

int ignoreTiffWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

HeaderRead readTiffHeader(const QString &file)
{
    // Opened through Qt first to tell a file that cannot be opened, which ends the search, from
    // one that libtiff refuses, which is still decoded in full.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        return ioFailure(probe.errorString());
    probe.close();

    // Declared before the options and the TIFF handle, and so destroyed after them: the error
    // handler may write to it until the file is closed.
    QString error;
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   &TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepFirstTiffError, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreTiffWarning, nullptr);
    // "m": no memory mapping; only the header is read, and a mapped file cut short under us
    // would end the process.
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(
        TIFFOpenExt(QFile::encodeName(file).constData(), "rm", options.get()), &TIFFClose);
    if (!tiff)
        return headerFailure(error.isEmpty() ? QStringLiteral("not a TIFF file") : error);

    uint32_t width = 0;
    uint32_t height = 0;
    // QSize holds ints; a larger value would not survive the casts below.
    constexpr uint32_t kLargest = std::numeric_limits<int>::max();
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0
        || width > kLargest || height > kLargest)
        return headerFailure(QStringLiteral("no image size in the TIFF directory"));
    return {QSize(int(width), int(height)), false, QString()};
}

HeaderRead readImageHeader(const QString &file)
{
    QImageReader reader(file);
    // An invalid size does not prove the file broken: some formats cannot tell their size without
    // decoding.
    const QSize size = reader.size();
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
    // The suffix is what follows the last dot: "scan.Tif" goes to libtiff, "scan.tiff" to Qt's
    // reader.
    const bool isTiff = QFileInfo(file).suffix().compare(QLatin1String("TIF"), Qt::CaseInsensitive) == 0;
    const HeaderRead header = isTiff ? readTiffHeader(file) : readImageHeader(file);
    if (header.size)
        return header.size;
    if (header.ioFailure) {
        std::cout << " COULD NOT READ THE IMAGE FILE " << file.toStdString() << " "
                  << header.error.toStdString() << std::endl;
        return std::nullopt;
    }
    std::cout << " THERE WAS AN EXCEPTION WHEN GETTING THE IMAGE DIEMSIONS " << header.error.toStdString()
              << std::endl;
    // This also serves a file with the wrong extension, such as a JPEG named "photo.tif", which
    // libtiff refuses but Qt recognises by its content.
    const QImage image(file);
    if (image.isNull())
        return std::nullopt;
    return image.size();
}

QString PlatformCalls::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    // Null is not the same as empty: an empty replacement goes on and deletes the matches.
    if (text.isNull() || pattern.isNull() || replacement.isNull())
        return text;
    // As an expression a lone backslash is an unfinished escape; going straight to the literal way
    // avoids logging it as invalid.
    if (pattern == QLatin1String("\\"))
        return replaceLiterally(text, pattern, replacement);
    if (const std::optional<QString> replaced = replaceByExpression(text, pattern, replacement))
        return *replaced;
    // Here the replacement is plain text too, so "$1" is inserted as it stands.
    return replaceLiterally(text, pattern, replacement);
}

} // namespace orvella
