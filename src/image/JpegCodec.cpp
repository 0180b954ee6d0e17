#include "image/JpegCodec.h"

#include "image/CodingFloor.h"

#include <QByteArray>
#include <QIODevice>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace orvella {

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit pixels are handed to libjpeg as BGRX bytes");

// libjpeg's default error handler ends the process; this one jumps back to the call instead.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    int code = 0;
    bool writeFailed = false;
    bool tooManyScans = false;
};

[[noreturn]] void jumpOnError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    errors->code = info->err->msg_code;
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are dropped, except those that say the data ended before the picture did: at the end
// of the bytes, or at a marker (an end-of-image marker after a cut, say). libjpeg would pad the
// rest of the picture with grey and call it a success.
void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
        jumpOnError(info);
    default:
        break;
    }
}

void installErrorManager(ErrorManager &errors)
{
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpOnError;
    errors.pub.emit_message = onMessage;
}

// Ends a progressive decode at the first scan beyond the budget's; libjpeg calls it while it
// takes in the file's scans.
void limitScans(j_common_ptr info)
{
    if (!info->is_decompressor
        || reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= DecodeBudget::kMaxJpegScans)
        return;
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    errors->tooManyScans = true;
    std::snprintf(errors->message,
                  sizeof errors->message,
                  "more than %d progressive scans",
                  DecodeBudget::kMaxJpegScans);
    std::longjmp(errors->jump, 1);
}

ImageFailure failureOf(const ErrorManager &errors)
{
    const QString text = QString::fromLocal8Bit(errors.message);
    if (errors.tooManyScans)
        return ImageFailure::corrupt(text);
    // Without backing store, libjpeg reports a buffer beyond the memory budget this way.
    if (errors.code == JERR_NO_BACKING_STORE)
        return ImageFailure::tooBig(QStringLiteral("more memory than the decode budget: ") + text);
    if (errors.code == JERR_OUT_OF_MEMORY)
        return ImageFailure::outOfMemory(text);
    if (errors.writeFailed)
        return ImageFailure::inputOutput(text);
    return ImageFailure::corrupt(text);
}

// Everything the jump-protected calls touch lives here, outside their stack frame, so nothing
// is left in an indeterminate state after a jump.
struct DecodeState
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress = {};
    int scaleEighths = 8;
    bool headerOnly = false;
    std::optional<DecodeBudget> budget;
    QSize size;
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    // A picture refused or not allocated outside libjpeg.
    std::optional<ImageFailure> allocationFailure;
};

void cmykRowToRgb(const JSAMPLE *cmyk, uchar *rgb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgb[0] = uchar(c * k / 255);
        rgb[1] = uchar(m * k / 255);
        rgb[2] = uchar(y * k / 255);
    }
}

// The coefficients libjpeg keeps for the whole picture when the file has more than one scan
// (progressive, or sequential with a scan for each component); none for a single scan, which
// it decodes a row of blocks at a time. Known once the header has been read.
qint64 coefficientBytes(const jpeg_decompress_struct &info)
{
    if (!info.progressive_mode && info.comps_in_scan >= info.num_components)
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        const qint64 across = qint64(component.width_in_blocks) + component.h_samp_factor - 1;
        const qint64 down = qint64(component.height_in_blocks) + component.v_samp_factor - 1;
        bytes += across / component.h_samp_factor * component.h_samp_factor * (down / component.v_samp_factor)
                 * component.v_samp_factor * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// The file is weighed before libjpeg allocates for its picture: its declared size against the
// pixel limit, its coded bytes against the least a picture of that size takes, and the memory of
// the decode against the budget, which then also bounds libjpeg's own allocations. False with
// the failure in the state when the file is refused.
bool weighDecode(DecodeState *state)
{
    jpeg_decompress_struct *info = &state->info;
    const DecodeBudget &budget = *state->budget;
    if (!budget.allows(state->size)) {
        state->allocationFailure = budget.refusal(state->size);
        return false;
    }
    // Arithmetic coding can give a flat picture from next to nothing; only the budget bounds it.
    if (!info->arith_code) {
        const qint64 stored = qint64(info->src->bytes_in_buffer);
        const qint64 floor = CodingFloor::huffmanJpeg(state->size);
        if (stored < floor) {
            state->allocationFailure = CodingFloor::shortfall("JPEG", stored, state->size, floor);
            return false;
        }
    }
    jpeg_calc_output_dimensions(info);
    // The picture's rows of one (grey) or three bytes a pixel, each padded to four bytes, and a
    // row of CMYK samples.
    const bool grey = info->out_color_space == JCS_GRAYSCALE;
    const qint64 row = (qint64(info->output_width) * (grey ? 1 : 3) + 3) / 4 * 4;
    const qint64 picture = row * info->output_height;
    const qint64 cmykRow = info->out_color_space == JCS_CMYK ? qint64(info->output_width) * 4 : 0;
    const qint64 needed = picture + cmykRow + coefficientBytes(*info);
    if (!budget.holds(needed)) {
        state->allocationFailure = budget.memoryRefusal(state->size, needed);
        return false;
    }
    info->mem->max_memory_to_use = long(budget.maxMemoryBytes() - picture);
    return true;
}

// False after a libjpeg error or a refusal; the state holds which.
bool runDecode(DecodeState *state)
{
    if (setjmp(state->errors.jump))
        return false;
    jpeg_decompress_struct *info = &state->info;
    jpeg_read_header(info, TRUE);
    state->size = QSize(int(info->image_width), int(info->image_height));
    if (state->headerOnly)
        return true;

    info->scale_num = unsigned(state->scaleEighths);
    info->scale_denom = 8;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    info->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_RGB;
    if (!weighDecode(state))
        return false;
    jpeg_start_decompress(info);

    const int width = int(info->output_width);
    const int height = int(info->output_height);
    state->image = QImage(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (state->image.isNull()) {
        state->allocationFailure = ImageFailure::outOfMemory(
            QStringLiteral("no memory for a %1 x %2 picture").arg(width).arg(height));
        return false;
    }
    if (cmyk)
        state->cmykRow.resize(size_t(width) * 4);
    // Adobe writes CMYK inverted and marks it with its APP14 segment.
    const bool inverted = info->saw_Adobe_marker;
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        JSAMPROW row = cmyk ? state->cmykRow.data() : state->image.scanLine(y);
        jpeg_read_scanlines(info, &row, 1);
        if (cmyk)
            cmykRowToRgb(state->cmykRow.data(), state->image.scanLine(y), width, inverted);
    }
    jpeg_finish_decompress(info);
    return true;
}

void startReading(DecodeState &state, const QByteArray &bytes)
{
    installErrorManager(state.errors);
    state.info.err = &state.errors.pub;
    jpeg_create_decompress(&state.info);
    if (state.budget) {
        state.info.mem->max_memory_to_use = long(state.budget->maxMemoryBytes());
        state.progress.progress_monitor = limitScans;
        state.info.progress = &state.progress;
    }
    jpeg_mem_src(&state.info,
                 reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
}

struct Destination
{
    jpeg_destination_mgr pub;
    QIODevice *device = nullptr;
    ErrorManager *errors = nullptr;
    JOCTET buffer[64 * 1024];
};

void initDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = sizeof destination->buffer;
}

void writeOut(j_compress_ptr info, size_t count)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    if (destination->device->write(reinterpret_cast<const char *>(destination->buffer), qint64(count))
        != qint64(count)) {
        destination->errors->writeFailed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    writeOut(info, sizeof destination->buffer);
    initDestination(info);
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    writeOut(info, sizeof destination->buffer - destination->pub.free_in_buffer);
}

struct EncodeState
{
    jpeg_compress_struct info;
    ErrorManager errors;
    Destination destination;
    QImage pixels;
    J_COLOR_SPACE inputSpace = JCS_EXT_RGB;
    int components = 3;
    std::optional<int> quality;
};

bool runEncode(EncodeState *state)
{
    if (setjmp(state->errors.jump))
        return false;
    jpeg_compress_struct *info = &state->info;
    info->image_width = JDIMENSION(state->pixels.width());
    info->image_height = JDIMENSION(state->pixels.height());
    info->input_components = state->components;
    info->in_color_space = state->inputSpace;
    jpeg_set_defaults(info);
    if (state->quality)
        jpeg_set_quality(info, *state->quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(state->pixels.constScanLine(int(info->next_scanline)));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

ImageResult<QSize> JpegCodec::readSize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return ImageFailure::corrupt(QStringLiteral("empty JPEG data"));
    auto state = std::make_unique<DecodeState>();
    state->headerOnly = true;
    startReading(*state, bytes);
    const bool ok = runDecode(state.get());
    jpeg_destroy_decompress(&state->info);
    if (!ok)
        return failureOf(state->errors);
    return state->size;
}

ImageResult<QImage> JpegCodec::decode(const QByteArray &bytes, int scaleEighths, const DecodeBudget &budget)
{
    if (scaleEighths < 1 || scaleEighths > 16)
        return ImageFailure::invalidArgument(QStringLiteral("a JPEG scale of %1/8").arg(scaleEighths));
    if (bytes.isEmpty())
        return ImageFailure::corrupt(QStringLiteral("empty JPEG data"));
    auto state = std::make_unique<DecodeState>();
    state->scaleEighths = scaleEighths;
    state->budget = budget;
    startReading(*state, bytes);
    const bool ok = runDecode(state.get());
    jpeg_destroy_decompress(&state->info);
    if (state->allocationFailure)
        return *state->allocationFailure;
    if (!ok)
        return failureOf(state->errors);
    return std::move(state->image);
}

int JpegCodec::scaleEighthsFor(const QSize &fullSize, int minimumLongerSide)
{
    const qint64 longer = qMax(fullSize.width(), fullSize.height());
    for (int eighths = 1; eighths < 8; ++eighths) {
        if ((longer * eighths + 7) / 8 >= minimumLongerSide)
            return eighths;
    }
    return 8;
}

ImageStatus JpegCodec::encode(const QImage &image, QIODevice *device, std::optional<float> quality)
{
    if (!device || !device->isWritable())
        return ImageFailure::invalidArgument(QStringLiteral("no writable stream for the JPEG"));
    if (image.isNull())
        return ImageFailure::invalidArgument(QStringLiteral("no picture to encode"));
    if (quality && !(*quality >= 0.0f && *quality <= 1.0f))
        return ImageFailure::invalidArgument(QStringLiteral("a JPEG quality of %1").arg(double(*quality)));

    auto state = std::make_unique<EncodeState>();
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        state->pixels = image;
        state->inputSpace = JCS_GRAYSCALE;
        state->components = 1;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        state->pixels = image;
        state->inputSpace = JCS_EXT_BGRX;
        state->components = 4;
        break;
    case QImage::Format_RGB888:
        state->pixels = image;
        break;
    default:
        state->pixels = image.convertToFormat(image.isGrayscale() && !image.hasAlphaChannel()
                                                  ? QImage::Format_Grayscale8
                                                  : QImage::Format_RGB888);
        if (state->pixels.format() == QImage::Format_Grayscale8) {
            state->inputSpace = JCS_GRAYSCALE;
            state->components = 1;
        }
        break;
    }
    if (state->pixels.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to convert the picture"));
    // Rounded, not truncated: 0.9f x 100 is 89.99999 in single precision.
    if (quality)
        state->quality = int(std::lround(double(*quality) * 100.0));

    installErrorManager(state->errors);
    state->info.err = &state->errors.pub;
    jpeg_create_compress(&state->info);
    state->destination.device = device;
    state->destination.errors = &state->errors;
    state->destination.pub.init_destination = initDestination;
    state->destination.pub.empty_output_buffer = emptyOutputBuffer;
    state->destination.pub.term_destination = termDestination;
    state->info.dest = &state->destination.pub;
    const bool ok = runEncode(state.get());
    jpeg_destroy_compress(&state->info);
    if (!ok)
        return failureOf(state->errors);
    return ImageStatus();
}

} // namespace orvella
