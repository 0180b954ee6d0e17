/*
 * Parses a layered psd in one forward pass and turns its channel planes into canvas layers. The
 * steps in process share one read position in m_input, so each has to start where the one before
 * it stopped, and their order is the order of the file. The layer records are collected in
 * m_layers first, their sizes then give one common scale, and only after that are the pixels
 * decoded, since the channel data follows the whole list of records. A file without layers gets a
 * single made-up record for its merged image and goes through the same later steps. A step that
 * fails returns false, which ends the chain, and m_failure holds the reason.
 */
#include "templates/PhotoshopReader.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"
#include "templates/CompositeUtils.h"
#include "templates/LayerPictureFiles.h"
#include "templates/PsdInput.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace orvella {

namespace {

// The smallest layer record: rectangle, channel count, blend mode, opacity, flags and the
// extra data length.
constexpr qint64 kMinLayerRecordBytes = 16 + 2 + 12 + 4;
// Together with kMaxSide this keeps the number of merged row counts within an int: 30000 rows
// times 56 channels is 1,680,000.
constexpr int kMaxChannels = 56;

// The index counts from zero, in file order, so the first layer is reported as layer 0.
QString layerError(int index, const QString &message)
{
    return QStringLiteral("There was an error adding layer ") + QString::number(index)
           + QStringLiteral(" to the composite: ") + message;
}

} // namespace

PhotoshopReader::PhotoshopReader(const QString &file, TemplateDesigner *designer, const DecodeBudget &budget)
    : m_fileName(file)
    , m_designer(designer)
    , m_budget(budget)
    , m_input(std::make_unique<PsdInput>(file))
{}

// Defaulted here and not in the header because the unique_ptr needs the complete PsdInput type to
// delete it, and the header only declares that class.
PhotoshopReader::~PhotoshopReader() = default;

const QString &PhotoshopReader::formatError()
{
    static const QString text = QStringLiteral("Unsupported psd format.");
    return text;
}

// Also reported for a colour mode other than RGB, not just for a wrong bit depth.
const QString &PhotoshopReader::depthError()
{
    static const QString text = QStringLiteral("This psd file has a layer that is not an 24-bit RGB layer");
    return text;
}

const QString &PhotoshopReader::compressionError()
{
    static const QString text = QStringLiteral("Unsupported psd layer compression");
    return text;
}

// The angle tells where the light comes from, so x points away from it; y needs no minus because
// canvas y grows downwards. Angle 120 and distance 10 give cos -0.5 and sin 0.866, so the offset
// is (5, 9): light from the upper left, shadow to the lower right.
QPoint PhotoshopReader::getShadowOffset(int angle, int distance)
{
    const double radians = angle * std::numbers::pi / 180.0;
    return QPoint(-qRound(distance * std::cos(radians)), qRound(distance * std::sin(radians)));
}

// Keeps the first reason, so a general format error raised further up the call chain can't replace
// a more exact one. The result is false in both cases, which lets callers write "return fail(...)"
// or "ok || fail(...)".
bool PhotoshopReader::fail(const QString &message)
{
    if (!m_failure)
        m_failure = ImageFailure::inputOutput(message);
    return false;
}

ImageStatus PhotoshopReader::process()
{
    bool read = false;
    // The && chain stops at the first step that fails. makeDummyLayer runs only when readLayerInfo
    // succeeded without finding a layer, and the scale must be known before readLayers places
    // anything on the canvas.
    if (!m_input->open())
        fail(QStringLiteral("Could not open ") + m_fileName);
    else
        read = readHeader() && readImageResourceBlocks() && readLayerInfo()
               && (!m_layers.empty() || makeDummyLayer()) && setLayerScaleSize() && readLayers();
    m_input->close();
    if (read)
        return ImageStatus();
    // The format error stands in when a step failed without recording a reason.
    return m_failure ? *m_failure : ImageFailure::inputOutput(formatError());
}

bool PhotoshopReader::readHeader()
{
    const QString signature = m_input->readString(4);
    const int version = m_input->readShort();
    if (m_input->failed() || signature != QLatin1String("8BPS") || version != 1)
        return failFormat();
    // Reserved bytes between the version and the channel count.
    m_input->skipBytes(6);
    m_channels = m_input->readShort();
    m_rows = m_input->readInt();
    m_columns = m_input->readInt();
    const int depth = m_input->readShort();
    const int mode = m_input->readShort();
    if (m_input->failed())
        return failFormat();
    // Tested before the size limits, so a file of another depth or mode gets the more telling
    // message.
    if (depth != 8 || mode != 3)
        return fail(depthError());
    if (m_channels < 1 || m_channels > kMaxChannels || m_rows < 1 || m_rows > kMaxSide || m_columns < 1
        || m_columns > kMaxSide)
        return failFormat();
    // The colour mode data is a length followed by that many bytes; nothing in it is needed for
    // RGB.
    const qint32 colourData = m_input->readInt();
    m_input->skipBytes(colourData);
    return !m_input->failed() || failFormat();
}

// Walks over the resource blocks without using them; what matters is that the position ends up at
// the layer section.
bool PhotoshopReader::readImageResourceBlocks()
{
    if (!m_input->enter(m_input->readInt()))
        return failFormat();
    while (m_input->left() > 0) {
        m_input->skipBytes(4 + 2);
        const int name = m_input->readByte();
        // The name and its length byte together take an even number of bytes. A name of 3 makes 4
        // with its length byte, so 3 are skipped; an empty name needs one byte of padding, so 1 is
        // skipped.
        m_input->skipBytes(name % 2 == 1 ? name : name + 1);
        const qint32 size = m_input->readInt();
        // Block data is padded to an even size too: a size of 5 skips 6 bytes. A negative size is
        // passed on without rounding.
        m_input->skipBytes(size < 0 ? size : size + size % 2);
        if (m_input->failed())
            return failFormat();
    }
    m_input->leave();
    return true;
}

// Reads the edges in file order: top, left, bottom, right. The differences are taken in 64 bits
// because two extreme 32-bit edges would overflow an int. An empty rectangle is accepted, and the
// outputs are written only on success.
bool PhotoshopReader::readRectangle(int &x, int &y, int &w, int &h)
{
    const qint64 top = m_input->readInt();
    const qint64 left = m_input->readInt();
    const qint64 bottom = m_input->readInt();
    const qint64 right = m_input->readInt();
    const qint64 width = right - left;
    const qint64 height = bottom - top;
    if (m_input->failed() || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return failFormat();
    x = int(left);
    y = int(top);
    w = int(width);
    h = int(height);
    return true;
}

// Fills m_layers with the records. When there are layers it returns with both sections still
// entered, because the channel data read by readLayers lies right behind the records in the inner
// one. Without layers it leaves what it entered and succeeds with m_layers empty, which sends
// process to the merged image.
bool PhotoshopReader::readLayerInfo()
{
    // The section stays entered until the merged image or the channel data has been read.
    const qint32 section = m_input->readInt();
    if (!m_input->enter(section))
        return failFormat();
    if (section == 8) {
        m_input->leave();
        return true;
    }
    const qint32 info = m_input->readInt();
    if (info == 0) {
        m_input->leave();
        return !m_input->failed() || failFormat();
    }
    if (!m_input->enter(info))
        return failFormat();
    // The format allows a negative count, whose sign says something about the merged image's
    // transparency; the number of records is its magnitude.
    const int count = std::abs(m_input->readShort());
    // A record takes at least 34 bytes, so 100 layers need 3400 bytes left in the section. This
    // bounds the resize below by the real size of the data.
    if (m_input->failed() || count * kMinLayerRecordBytes > m_input->left())
        return failFormat();
    if (count == 0) {
        m_input->leave();
        m_input->leave();
        return !m_input->failed() || failFormat();
    }
    m_layers.resize(count);
    for (LayerInfo &record : m_layers) {
        if (!readLayerRecord(record))
            return false;
    }
    return true;
}

bool PhotoshopReader::readLayerRecord(LayerInfo &record)
{
    if (!readRectangle(record.x, record.y, record.w, record.h))
        return false;
    const int channels = m_input->readShort();
    // A channel entry is 6 bytes: a 2-byte id and a 4-byte length.
    if (m_input->failed() || channels < 0 || channels * 6 > m_input->left())
        return failFormat();
    record.channels.resize(channels);
    for (LayerInfo::Channel &channel : record.channels) {
        channel.id = m_input->readShort();
        channel.length = m_input->readInt();
    }
    if (m_input->readString(4) != QLatin1String("8BIM"))
        return failFormat();
    // Passes over the blend mode key; the 3 bytes skipped after the opacity are clipping, flags
    // and filler.
    m_input->skipBytes(4);
    record.alpha = m_input->readByte();
    m_input->skipBytes(3);
    if (!m_input->enter(m_input->readInt()))
        return failFormat();

    const qint32 maskLength = m_input->readInt();
    if (!m_input->enter(maskLength))
        return failFormat();
    // A mask block of 20 bytes is one rectangle (16), two single-byte fields and 2 bytes of
    // padding. A longer one carries two more single-byte fields and a second rectangle, which
    // replaces the first.
    if (maskLength != 0) {
        record.hasMask = true;
        if (!readRectangle(record.mx, record.my, record.mw, record.mh))
            return false;
        m_input->skipBytes(2);
        if (maskLength != 20) {
            m_input->skipBytes(2);
            if (!readRectangle(record.mx, record.my, record.mw, record.mh))
                return false;
        }
    }
    m_input->leave();
    // The blending ranges are not used; entering and leaving at once moves past them.
    if (!m_input->enter(m_input->readInt()))
        return failFormat();
    m_input->leave();
    const int name = m_input->readByte();
    // The name with its length byte is padded to a multiple of 4. A name of 5 skips 5 + 3 - 1 = 7,
    // which makes 8 with the length byte; an empty name skips 3, which makes 4.
    m_input->skipBytes(name + 3 - (name + 4) % 4);

    // Additional layer information; a tail too short for a block header is padding.
    while (!m_input->failed() && m_input->left() >= 12) {
        m_input->skipBytes(4);
        const QString key = m_input->readString(4);
        if (!m_input->enter(m_input->readInt()))
            return failFormat();
        if (key == QLatin1String("lrFX") && !readEffects(record))
            return false;
        m_input->leave();
    }
    m_input->leave();
    return !m_input->failed() || failFormat();
}

// Runs inside the entered "lrFX" block and picks the drop shadow out of the list of effects; the
// others are passed over by entering and leaving them. The count needs no check of its own, since
// nothing is allocated for it and the loop ends as soon as a read fails.
bool PhotoshopReader::readEffects(LayerInfo &record)
{
    m_input->skipBytes(2);
    const int count = m_input->readShort();
    for (int i = 0; i < count && !m_input->failed(); ++i) {
        m_input->skipBytes(4);
        const QString key = m_input->readString(4);
        if (!m_input->enter(m_input->readInt()))
            return failFormat();
        if (key == QLatin1String("dsdw")) {
            // The 41 bytes are the fields read below: 4 skipped, four 4-byte values, 18 skipped
            // and 3 single bytes.
            if (!m_input->require(41))
                return failFormat();
            m_input->skipBytes(4);
            record.blur = qint16(m_input->readInt());
            record.intensity = m_input->readInt();
            record.angle = m_input->readInt();
            record.shadowDistance = m_input->readInt();
            m_input->skipBytes(10 + 8);
            record.hasShadow = m_input->readByte() == 1;
            record.useGlobalAngle = m_input->readByte() == 1;
            record.shadowOpacity = m_input->readByte() / 255.0f;
        }
        m_input->leave();
    }
    return !m_input->failed() || failFormat();
}

// Builds a record that covers the whole image at the origin, so that the layer steps can treat the
// merged image as an ordinary layer. The compression field occurs once here, ahead of all
// channels, and not once per channel, hence the switch in m_perChannelCompression.
bool PhotoshopReader::makeDummyLayer()
{
    const bool rle = m_input->readShort() == 1;
    if (m_input->failed())
        return failFormat();
    m_perChannelCompression = false;
    m_mergedRle = rle;
    LayerInfo record;
    record.w = m_columns;
    record.h = m_rows;
    // Red, green, blue, then transparency. Channels after the fourth lie at the end of the data
    // and can stay unread.
    const int ids[4] = {0, 1, 2, -1};
    for (int k = 0; k < std::min(m_channels, 4); ++k)
        record.channels.push_back({ids[k], 0});
    // The row counts of all channels stand together before the first row. With 3 channels of 100
    // rows there are 300, and those of channel 2 start at 200. Channels that are not decoded have
    // to be counted as well, or the position would not reach the pixels.
    if (rle && !readLineLengths(m_rows * m_channels, m_mergedRowCounts))
        return false;
    m_layers.push_back(record);
    return true;
}

// Finds the largest single scale, at most 100, at which each layer's size fits the canvas. One
// scale for all keeps the layers in proportion to each other. It also stores the canvas size that
// locationFractions divides by.
bool PhotoshopReader::setLayerScaleSize()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas)
        return fail(QStringLiteral("There is no composite to import into."));
    const IoStatus read = UiUtils::invokeAndWait([&] { m_canvasSize = canvas->getSize(); });
    if (!read)
        return fail(read.errorMessage());
    const double width = m_canvasSize.width();
    const double height = m_canvasSize.height();
    m_scale = 100.0;
    for (const LayerInfo &record : m_layers) {
        if (record.w == 0 && record.h == 0)
            continue;
        // The side that is tighter decides. On a 1000 x 500 canvas, a 2000 x 500 layer has ratio 4
        // against 2 and gives 1000 / 2000 = 0.5; a 500 x 500 layer gives 500 / 500 = 1, so the
        // scale is 0.5. With just one side zero, the comparison picks the other side, so no scale
        // is divided by zero.
        const double s = double(record.w) / record.h > width / height ? width / record.w : height / record.h;
        m_scale = std::min(m_scale, s);
    }
    return true;
}

bool PhotoshopReader::readLayers()
{
    for (int i = 0; i < int(m_layers.size()); ++i) {
        if (!readLayer(i, m_layers[size_t(i)])) {
            // These two kinds go out unchanged so that the caller can still tell them apart; the
            // rest become input errors that name the layer.
            if (m_failure && (m_failure->kind() == ImageFailure::Kind::TooBig
                              || m_failure->kind() == ImageFailure::Kind::OutOfMemory))
                return false;
            const QString message = m_failure ? m_failure->message() : formatError();
            // Assigned directly, because fail would keep the earlier message without the layer
            // index.
            m_failure = ImageFailure::inputOutput(layerError(i, message));
            return false;
        }
    }
    return true;
}

// Decodes the channels of one layer and adds it to the canvas. Channels are read even when their
// pixels are not needed, since the next one starts where this one ends; that is why the tests for
// an empty or masked layer come after the loop.
bool PhotoshopReader::readLayer(int index, const LayerInfo &record)
{
    QByteArray planes[4]; // red, green, blue, transparency
    try {
        for (const LayerInfo::Channel &channel : record.channels) {
            // Channel -2 is the layer mask, which has its own rectangle and therefore its own
            // plane size.
            const bool userMask = channel.id == -2;
            const int width = userMask ? record.mw : record.w;
            const int height = userMask ? record.mh : record.h;
            // An empty side counts as 1 in the budget question only; the plane itself keeps its
            // true size.
            if (!m_budget.allows(QSize(std::max(width, 1), std::max(height, 1)))) {
                m_failure = m_budget.refusal(QSize(width, height));
                return false;
            }
            QByteArray plane;
            const int k = int(&channel - record.channels.data());
            // k * height is the first row count of this channel and matters only for the merged
            // image.
            if (!readPlane(width, height, channel.length, k * height, plane))
                return false;
            // Transparency has id -1 and goes to the last slot. Other negative ids, the mask among
            // them, fall outside the slots and their planes are dropped.
            const int slot = channel.id == -1 ? 3 : channel.id;
            if (slot >= 0 && slot <= 3)
                planes[slot] = std::move(plane);
        }
        if (record.w <= 0 || record.h <= 0)
            return true;
        if (record.hasMask)
            return addImageMask(record);
        const qint64 pixels = qint64(record.w) * record.h;
        for (int slot = 0; slot < 4; ++slot) {
            // A channel the layer doesn't have becomes black, or fully opaque for transparency, so
            // a merged image with three channels comes out solid.
            if (planes[slot].size() != pixels)
                planes[slot] = QByteArray(pixels, slot == 3 ? char(255) : char(0));
        }
        QImage picture = makeImage(record.w, record.h, planes[0], planes[1], planes[2], planes[3]);
        // Frees the planes, 4 bytes a pixel in all, before the picture is converted and written.
        for (QByteArray &plane : planes)
            plane = QByteArray();
        // A null image means its memory could not be had, so it takes the same way out as a failed
        // plane allocation.
        if (picture.isNull())
            throw std::bad_alloc();
        const IoResult<QString> base = processPSDImageLayer(picture);
        picture = QImage();
        if (!base)
            return fail(base.errorMessage());
        return addFrameLayer(base.value(), record);
    } catch (const std::bad_alloc &) {
        m_failure = ImageFailure::outOfMemory(QStringLiteral("Out of memory reading layer ") + QString::number(index));
        return false;
    }
}

bool PhotoshopReader::readPlane(int width, int height, qint64 declaredLength, int firstRow, QByteArray &plane)
{
    if (!m_perChannelCompression) {
        if (m_mergedRle)
            return readPlaneCompressed(width, height, m_mergedRowCounts, firstRow, plane);
        return readPlaneRaw(qint64(width) * height, 0, plane);
    }
    if (m_input->readShort() == 1) {
        std::vector<int> counts;
        return readLineLengths(height, counts) && readPlaneCompressed(width, height, counts, 0, plane);
    }
    // The declared length includes the 2-byte compression field that was just read.
    return readPlaneRaw(qint64(width) * height, declaredLength - 2, plane);
}

bool PhotoshopReader::readPlaneRaw(qint64 pixels, qint64 declaredLength, QByteArray &plane)
{
    // Asked before the resize, so a short file is refused without allocating the plane.
    if (!m_input->require(pixels))
        return failFormat();
    plane.resize(pixels);
    m_input->readBytes(plane.data(), pixels);
    // A writer may pad a channel of an odd size; its length counts the padding.
    if (declaredLength > pixels)
        m_input->skipBytes(declaredLength - pixels);
    return !m_input->failed() || failFormat();
}

bool PhotoshopReader::readLineLengths(int n, std::vector<int> &counts)
{
    if (n < 0 || !m_input->require(qint64(n) * 2))
        return failFormat();
    counts.resize(size_t(n));
    for (int &count : counts)
        count = m_input->readShort();
    return !m_input->failed() || failFormat();
}

bool PhotoshopReader::readPlaneCompressed(
    int width, int height, const std::vector<int> &counts, int firstRow, QByteArray &plane)
{
    // Two bytes a pixel is enough even for a row stored as single literals, each with its own
    // header byte.
    const qint64 rowBuffer = qint64(width) * 2;
    qint64 total = 0;
    for (int row = 0; row < height; ++row) {
        const int count = counts[size_t(firstRow + row)];
        if (count < 0 || count > rowBuffer)
            return failFormat();
        total += count;
    }
    if (!m_input->require(total))
        return failFormat();
    // Zero-filled, so pixels that a short row doesn't reach are defined. Rows are decoded at their
    // own offset, so a short one doesn't shift those after it.
    plane = QByteArray(qint64(width) * height, char(0));
    QByteArray buffer(rowBuffer, char(0));
    for (int row = 0; row < height; ++row) {
        const int count = counts[size_t(firstRow + row)];
        if (!m_input->readBytes(buffer.data(), count))
            return failFormat();
        if (!decodeRLE(reinterpret_cast<const uchar *>(buffer.constData()), count, plane, qint64(row) * width))
            return false;
    }
    return true;
}

// Unpacks one PackBits row into the plane from offset on. The bytes FE 07 01 05 06 give 7 7 7 5 6:
// header -2 repeats the next byte 3 times, header 1 copies the next 2 bytes. Writes are bounded by
// the end of the plane.
bool PhotoshopReader::decodeRLE(const uchar *source, int length, QByteArray &plane, qint64 offset)
{
    const qint64 size = plane.size();
    uchar *target = reinterpret_cast<uchar *>(plane.data());
    int in = 0;
    qint64 out = offset;
    while (in < length) {
        const int header = qint8(source[in++]);
        // -128 is a header without data.
        if (header == -128)
            continue;
        if (header < 0) {
            const int run = 1 - header;
            if (in >= length)
                break;
            if (out + run > size)
                return fail(compressionError());
            std::fill_n(target + out, run, source[in++]);
            out += run;
        } else {
            const int run = header + 1;
            if (in + run <= length && out + run <= size)
                std::copy_n(source + in, run, target + out);
            in += run;
            out += run;
        }
    }
    return true;
}

// The planes must each hold width * height bytes, which readLayer ensures by replacing those of
// another size. Returns a null image when it can't be allocated.
QImage PhotoshopReader::makeImage(int width, int height, const QByteArray &red, const QByteArray &green,
                                  const QByteArray &blue, const QByteArray &alpha)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const qint64 row = qint64(y) * width;
        for (int x = 0; x < width; ++x) {
            const qint64 i = row + x;
            line[x] = qRgba(uchar(red[i]), uchar(green[i]), uchar(blue[i]), uchar(alpha[i]));
        }
    }
    return picture;
}

// Writes the picture's files under a new base name and returns that name, which addFrameLayer then
// hands to the canvas layer.
IoResult<QString> PhotoshopReader::processPSDImageLayer(const QImage &picture)
{
    const QString folder = CompositeUtils::getProjectTemplateImagesDir(*m_designer->getDigitalCanvas());
    if (folder.isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its images."));
    const QString base = LayerPictureFiles::newBaseFile(folder);
    IoStatus written = LayerPictureFiles::writeMask(picture, base);
    if (written)
        written = LayerPictureFiles::writeLowRes(picture, base);
    if (!written)
        return written;
    // JPEG has no transparency, so this copy drops it; writeMask above is given the picture with
    // its alpha.
    const ImageStatus high = ImageUtils::saveJPEG(
        picture.convertToFormat(QImage::Format_RGB32), LayerPictureFiles::highResFile(base), 0.95f);
    if (!high)
        return IoStatus::failure(high.errorMessage());
    return base;
}

// Turns file pixels into fractions of the canvas. With scale 0.5 on a 1000 pixel wide canvas, x =
// 200 gives 0.1 and w = 2000 gives 1.0. Nothing is clamped, so a layer that starts left of the
// image keeps a negative x.
QRectF PhotoshopReader::locationFractions(int x, int y, int w, int h) const
{
    const double width = m_canvasSize.width();
    const double height = m_canvasSize.height();
    return QRectF(m_scale * x / width, m_scale * y / height, m_scale * w / width, m_scale * h / height);
}

bool PhotoshopReader::addFrameLayer(const QString &baseFile, const LayerInfo &record)
{
    const IoStatus added = LayerPictureFiles::addFrameLayer(
        *m_designer->getDigitalCanvas(), baseFile, locationFractions(record.x, record.y, record.w, record.h),
        QSize(record.w, record.h), record.alpha / 255.0f, [&](Layer &layer) {
            if (record.hasShadow)
                getShadow(record, layer);
        });
    return added || fail(added.errorMessage());
}

// Adds a plain grey layer at the mask's rectangle, not the layer's, and writes no picture files.
// The sequence number, the layer and its insertion are handled in one call on the GUI thread;
// capturing by reference works because the call waits for the end.
bool PhotoshopReader::addImageMask(const LayerInfo &record)
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    const QRectF location = locationFractions(record.mx, record.my, record.mw, record.mh);
    const IoStatus added = UiUtils::invokeAndWait([&] {
        auto layer = std::make_unique<Layer>(canvas, canvas->getNextLayerSequenceNum(), location,
                                             AppState::getProject(), QColor(255, 255, 255), 1.0f, false);
        if (ImageArea *area = layer->getFirstImageArea())
            area->setBorderSize(0.0f);
        layer->setLayerColor(QColor(192, 192, 192));
        layer->setOpacity(record.alpha / 255.0f);
        // The shadow has to be set while the layer is still owned here, before it is moved into
        // the canvas.
        if (record.hasShadow)
            getShadow(record, *layer);
        canvas->addLayer(std::move(layer));
    });
    return added || fail(added.errorMessage());
}

void PhotoshopReader::getShadow(const LayerInfo &record, Layer &layer) const
{
    auto shadow = std::make_unique<ImageShadow>(&layer);
    shadow->setShadowRadius(record.blur);
    shadow->setShadowOpacity(record.shadowOpacity);
    const QPoint offset = getShadowOffset(record.angle, record.shadowDistance);
    shadow->setShadowOffsetX(offset.x());
    shadow->setShadowOffsetY(offset.y());
    // Called after the setters so that the update sees the final radius, opacity and offsets.
    shadow->updateDropShadow();
    layer.setShadow(std::move(shadow));
}

} // namespace orvella
