/*
 * Saves a composite as a Photoshop file in two passes, because the format puts lengths ahead of
 * the data they cover. writeLayerInfo first measures every layer into m_records and sums the
 * section lengths; process then opens the file and writes the header, the records, the channels
 * and the merged image in that order. What writeLI and the channel encoder emit must match, byte
 * for byte, what prepareLayerInfo and prepareEffectsLayerInfo counted, or readers lose their
 * place. The workers of writeChannels also leave the rendered composite in m_merged, which
 * writeMergedImage takes afterwards.
 */
#include "templates/PSDWriter.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DesignerSwitches.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "labproducts/DesignerPreferences.h"
#include "templates/PsdOutput.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvella {

namespace {

// These sizes are written as length fields and added to the sums, so they must follow the writing
// code. The mask is four ints, two bytes and two zeros (20); the blending ranges are 5 x 4 shorts
// (40); the fixed blocks are 3 x 16 bytes (48); the global mask is 2 + 8 + 2 + 1 + 3 (16).
constexpr qint64 kMaskDataBytes = 20;
constexpr qint64 kBlendingRangesBytes = 40;
constexpr qint64 kFixedBlocksBytes = 48;
constexpr qint64 kGlobalLayerMaskInfoBytes = 16;
constexpr qint64 kMaxSectionBytes = 0x7fffffff;

// Two bytes of compression code, then one uncompressed byte a pixel: 100 x 50 pixels take 5002
// bytes.
qint64 channelLength(qint64 pixels)
{
    return 2 + pixels;
}

// Rows of the merged image gathered into one write.
constexpr qint64 kMergedBlockBytes = qint64(1) << 20;

} // namespace

PSDWriter::PSDWriter(const QString &file, TemplateDesigner *designer)
    : m_file(file)
    , m_designer(designer)
{}

// run works on this object's members, so it has to end before they are destroyed.
PSDWriter::~PSDWriter()
{
    wait();
}

const QString &PSDWriter::errorTitle()
{
    static const QString title = QStringLiteral("Error Saving PSD");
    return title;
}

void PSDWriter::run()
{
    const IoStatus written = process();
    if (!written)
        UiUtils::showMessageLater(m_designer ? m_designer->getImageMain() : nullptr,
                                  QStringLiteral("<html>There was an error saving as PSD :<p><p>")
                                      + written.errorMessage(),
                                  errorTitle(),
                                  UserDialogs::ERROR_MESSAGE);
}

// Rounds position and size separately to the nearest document pixel, halves upwards: 3 at a scale
// of 2.5 is 7.5 and becomes 8. The axes have scales of their own.
QRect PSDWriter::scaleLayerSize(const QRectF &r) const
{
    return QRect(int(std::floor(r.x() * m_sx + 0.5)), int(std::floor(r.y() * m_sy + 0.5)),
                 int(std::floor(r.width() * m_sx + 0.5)), int(std::floor(r.height() * m_sy + 0.5)));
}

// For lengths without an axis, such as strokes and shadow sizes; the horizontal scale serves for
// all of them, vertical shadow offsets included.
int PSDWriter::scaleNumToCanvas(double value) const
{
    return int(std::floor(float(value) * float(m_sx) + 0.5f));
}

// The box that holds the rectangle once turned, about the same centre. If 200 x 100 at (50, 50)
// turns into 100 x 200, the centre (150, 100) stays and the box starts at (100, 0).
QRect PSDWriter::scaleLayerDimension(const QRect &r, double angle)
{
    const QSize d = ImageUtils::getRotatedImageDimensions(r.width(), r.height(), angle);
    const double cx = r.x() + r.width() / 2.0;
    const double cy = r.y() + r.height() / 2.0;
    return QRect(int(cx - d.width() / 2), int(cy - d.height() / 2), d.width(), d.height());
}

IoStatus PSDWriter::process()
{
    m_canvas = m_designer ? m_designer->getDigitalCanvas() : nullptr;
    if (!m_canvas)
        return IoStatus::failure(QStringLiteral("There is no composite to save."));
    const int dpi = TemplateDesigner::getPreferences().getDefaultDPI();
    const double columns = dpi * m_canvas->getCanvasWidth();
    const double rows = dpi * m_canvas->getCanvasHeight();
    // Checked as doubles, before the conversion to int. The upper bound is kMaxSide + 1 because
    // the fraction is cut off afterwards: 30000.9 still passes as 30000.
    if (columns < 1 || rows < 1 || columns >= kMaxSide + 1 || rows >= kMaxSide + 1 || m_canvas->getWidth() <= 0
        || m_canvas->getHeight() <= 0)
        return IoStatus::failure(QStringLiteral("The composite of %1 x %2 pixels is not between 1 and %3 pixels a side.")
                                     .arg(qint64(columns)).arg(qint64(rows)).arg(kMaxSide));
    m_columns = int(columns);
    m_rows = int(rows);
    // Document pixels for one canvas pixel: 8.5 inches at 300 dpi are 2550 columns, so a canvas
    // 850 pixels wide gives 3. All record rectangles depend on this, so it is set before
    // writeLayerInfo.
    m_sx = columns / m_canvas->getWidth();
    m_sy = rows / m_canvas->getHeight();

    // Comes before the file is opened, so that layers too large for the format are refused without
    // touching an existing file.
    const IoStatus prepared = writeLayerInfo(*m_canvas);
    if (!prepared)
        return prepared;
    startCanvasPictures();

    m_out = std::make_unique<PsdOutput>(m_file);
    if (!m_out->open())
        return IoStatus::failure(m_out->errorString());
    PsdOutput &out = *m_out;
    out.writeString(QStringLiteral("8BPS"));
    out.writeShort(1);
    out.writeZero(6);
    // Three channels, matching the three planes of writeMergedImage. Rows come before columns.
    out.writeShort(3);
    out.writeInt(m_rows);
    out.writeInt(m_columns);
    out.writeShort(8);
    out.writeShort(3);
    out.writeInt(0);

    const int resolution = DesignerSwitches::tdGetPhotoshopDPIValue();
    // 28 bytes follow: signature 4, id 2, empty name 2, length 4 and data 16. The loop writes the
    // horizontal and then the vertical resolution as 16.16 fixed point, so 300 is stored as 300 x
    // 65536 = 19660800.
    out.writeInt(28);
    out.writeString(QStringLiteral("8BIM"));
    out.writeShort(0x03ed);
    out.writeShort(0);
    out.writeInt(16);
    for (int i = 0; i < 2; ++i) {
        out.writeInt(qint64(resolution) << 16);
        out.writeShort(1);
        out.writeShort(1);
    }

    // The outer length counts the inner length field and all that follows up to the merged image;
    // the inner one starts at the layer count.
    out.writeInt(m_miscLen);
    out.writeInt(m_layerInfoLen);
    out.writeShort(int(m_records.size()));
    for (const LayerInfo &record : m_records)
        writeLI(record);
    const IoStatus channels = writeChannels();
    // After a failure the rest is skipped, but the file is still closed below. writeChannels
    // reports only a layer that did not fit into memory; a failed write is left to the result of
    // close.
    if (channels && !out.failed()) {
        out.writeInt(kGlobalLayerMaskInfoBytes);
        out.writeShort(0);
        for (const int component : {0, 65535, 0, 0})
            out.writeShort(component);
        out.writeShort(50);
        out.writeByte(128);
        out.writeZero(3);
        writeMergedImage();
    }
    const bool closed = out.close();
    // Not earlier: the records hold plain pointers to these layers.
    m_extraLayers.clear();
    if (!channels)
        return channels;
    return closed ? IoStatus::success() : IoStatus::failure(out.errorString());
}

void PSDWriter::startCanvasPictures()
{
    // What a render of the whole canvas makes first, started here so that the layers' pictures
    // are scaled by the canvas's jobs while the channels are encoded, and the shadows are blurred
    // beside the channels on the writer's workers, at the writer's priority. The merged image is
    // then painted from what was made, beside the channels too.
    m_shadows.clear();
    for (const std::unique_ptr<Layer> &layer : m_canvas->getLayers()) {
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->resetImageArea();
        if (ImageShadow *shadow = layer->getShadow()) {
            // The shadow's own scaling is stopped and awaited first, because a worker of
            // writeChannels calls updateDropShadow on it later.
            shadow->killScaleThread();
            shadow->joinScaleThread();
            m_shadows.push_back(shadow);
        }
    }
}

void PSDWriter::writeMergedImage()
{
    // Readers that show one picture of the file (previews, file browsers, ImageMagick's first
    // frame) show the composite; white only where it cannot be rendered.
    QImage merged = std::move(m_merged);
    if (!merged.isNull() && merged.size() != QSize(m_columns, m_rows))
        merged = merged.scaled(m_columns, m_rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    PsdOutput &out = *m_out;
    out.writeShort(0);
    // As many whole rows as fit into the block, at least one and no more than the picture has:
    // 1048576 / 3000 columns gives 349 rows.
    const int rowsABlock = int(std::clamp<qint64>(kMergedBlockBytes / m_columns, 1, m_rows));
    QByteArray block(qsizetype(rowsABlock) * m_columns, Qt::Uninitialized);
    // The planes follow one another whole, red, green, blue, taken from each pixel with shifts of
    // 16, 8 and 0.
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = 16 - 8 * plane;
        for (int top = 0; top < m_rows && !out.failed(); top += rowsABlock) {
            const int rows = std::min(rowsABlock, m_rows - top);
            char *to = block.data();
            for (int y = top; y < top + rows; ++y) {
                if (merged.isNull()) {
                    std::memset(to, 255, size_t(m_columns));
                    to += m_columns;
                    continue;
                }
                const QRgb *line = reinterpret_cast<const QRgb *>(merged.constScanLine(y));
                for (int x = 0; x < m_columns; ++x)
                    *to++ = char((line[x] >> shift) & 0xff);
            }
            out.writeBytes(block.constData(), qint64(rows) * m_columns);
        }
    }
}

// Builds the list of layers from the bottom up, measures each one, and sets both section lengths.
// The layers made only for the file are owned by m_extraLayers, while the list holds plain
// pointers.
IoStatus PSDWriter::writeLayerInfo(const DigitalCanvas &canvas)
{
    std::vector<Layer *> layers;
    auto background = std::make_unique<Layer>(m_canvas, int(canvas.getLayers().size()), QRectF(0, 0, 1, 1),
                                              canvas.getProject(), QColor(255, 255, 255), 1.0f, false);
    for (const std::unique_ptr<ImageArea> &area : background->getImageAreas())
        area->setBorderSize(0.0f);
    layers.push_back(background.get());
    m_extraLayers.push_back(std::move(background));
    for (const std::unique_ptr<Layer> &held : canvas.getLayers()) {
        Layer *layer = held.get();
        ImageArea *first = layer->getFirstImageArea();
        // A user mask cuts the layer's colour away together with its picture, so the colour gets a
        // layer of its own, without that mask, directly below. Text layers and fully transparent
        // colours need none.
        if (!dynamic_cast<TextLayer *>(layer) && first && !first->getUserMaskFile().isEmpty()
            && layer->getColor().alpha() != 0) {
            auto colour = std::make_unique<Layer>(m_canvas, 1, layer->getLocation(), canvas.getProject(),
                                                  layer->getColor(), 1.0f, false);
            // The colour layer turns by whole degrees, cut towards zero: 12.7 becomes 12. If
            // canRotate refuses the angle, it stays unturned.
            const float degrees = std::trunc(layer->getLayerRotation());
            if (colour->canRotate(degrees)) {
                colour->setLayerRotation(degrees);
                if (ImageArea *area = colour->getFirstImageArea())
                    area->resetImageArea();
            }
            for (const std::unique_ptr<ImageArea> &area : colour->getImageAreas())
                area->setBorderSize(0.0f);
            layers.push_back(colour.get());
            m_extraLayers.push_back(std::move(colour));
        }
        layers.push_back(layer);
    }

    // Starts with the two bytes of the layer count.
    m_layerInfoLen = 2;
    m_records.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        LayerInfo &record = m_records[i];
        prepareLayerInfo(layers[i], record);
        // The fixed part of writeLI: rectangle and channel count (18), five ids with their lengths
        // (30), signature, blend key, four single bytes and the extra-data length (16), 64 bytes
        // in all.
        m_layerInfoLen += 18 + 6 * 5 + 4 + 4 + 4 + 4 + record.extraDataFieldLen;
        for (const qint64 length : record.chanImgLen)
            m_layerInfoLen += length;
    }
    // The two added fours are the length fields of the layer info and of the global mask. This sum
    // is larger than m_layerInfoLen, so the one check below covers both.
    m_miscLen = 4 + m_layerInfoLen + 4 + kGlobalLayerMaskInfoBytes;
    if (m_miscLen > kMaxSectionBytes)
        return IoStatus::failure(QStringLiteral("The layers need more than the %1 bytes a file section may hold.")
                                     .arg(kMaxSectionBytes));
    return IoStatus::success();
}

// Copies what the encoders need from the layer, so that workers can make the channels from the
// record alone, then works out the rectangles and the lengths that follow from them.
void PSDWriter::prepareLayerInfo(Layer *layer, LayerInfo &record) const
{
    record.layer = layer;
    auto *text = dynamic_cast<TextLayer *>(layer);
    auto *frame = dynamic_cast<FrameLayer *>(layer);
    record.kind = text ? LayerInfo::Kind::Text : frame ? LayerInfo::Kind::Frame : LayerInfo::Kind::Picture;
    record.color = layer->getColor();
    record.layerRotation = layer->getLayerRotation();
    // Only picture layers are turned by the encoder. Text and frame layers keep 0 here, while
    // layerRotation still turns their shadow offset.
    record.angle = record.kind == LayerInfo::Kind::Picture ? record.layerRotation : 0.0;

    const QRect r = scaleLayerSize(QRectF(layer->getLayerPosition()));
    record.position = r;
    const QRect rr = scaleLayerDimension(r, record.angle);

    ImageArea *first = layer->getFirstImageArea();
    if (text) {
        record.shapeType = QString::fromLatin1(ImageAreaShape::RECTANGLE);
        record.hasCropSet = true;
        record.imageLocation = text->getTextImage().getImageLocation();
        record.pictureFile = text->getTextImage().getTextImageFile();
        record.maskFile = text->getTextImage().getTextMaskFile();
    } else if (frame) {
        ImageFrame *image = frame->getFirstImageFrame();
        record.hasCropSet = true;
        // Without an image the location stays empty: both rectangles are 0 x 0 and each channel is
        // just its compression code.
        if (image) {
            record.shapeType = image->getShapeObject().getShapeType();
            record.imageLocation = image->getImageLocation();
            record.pictureFile = image->getHighResFile();
            record.maskFile = record.pictureFile + QStringLiteral("_mask");
        }
    } else if (first) {
        record.userMask = first->getUserMaskFile();
        record.userMaskRotation = first->getUserMaskRotation();
        record.shapeType = first->getShapeObject().getShapeType();
        record.image = first->getImageData();
        const std::shared_ptr<CropSet> &crop = first->getCropSet();
        record.hasCropSet = crop != nullptr;
        if (record.image) {
            record.imageLocation = first->getImageLocation(false);
            record.imageRotation = record.image->getImageRotation();
            record.blackAndWhite = crop && crop->isBlackAndWhite();
            // Black and white wins when the crop set asks for both.
            record.sepia = crop && !record.blackAndWhite && crop->isSepia();
        }
    }

    record.location = scaleLayerSize(record.imageLocation);
    if (record.kind != LayerInfo::Kind::Picture) {
        record.rect = scaleLayerSize(record.imageLocation);
        record.mask = record.rect;
    } else if (record.image) {
        // The record keeps the whole picture, including what the crop hides; the mask, taken from
        // the layer's own box, does the cutting.
        const QRect location = scaleLayerSize(record.imageLocation);
        if (record.angle == 0.0) {
            record.rect = location;
        } else {
            const std::shared_ptr<CropSet> &crop = first->getCropSet();
            const double cx = crop ? location.width() * crop->getX() : 0.0;
            const double cy = crop ? location.height() * crop->getY() : 0.0;
            const double cw = crop ? location.width() * crop->getWidth() : location.width();
            const double ch = crop ? location.height() * crop->getHeight() : location.height();
            QTransform turn;
            // The picture turns about the centre of its cropped part, not its own. With a location
            // of 400 x 200 at (0, 0) and the right half as crop, the pivot is (300, 100); 90
            // degrees then give 200 x 400 at (200, -200).
            const QPointF pivot(location.x() + cx + cw / 2, location.y() + cy + ch / 2);
            turn.translate(pivot.x(), pivot.y()).rotate(record.angle).translate(-pivot.x(), -pivot.y());
            const QRectF turned = turn.mapRect(QRectF(location));
            record.rect = QRect(int(turned.x()), int(turned.y()), int(turned.width()), int(turned.height()));
        }
        record.mask = rr;
    } else {
        record.rect = rr;
        record.mask = rr;
    }
    // A negative size would make the pixel counts below meaningless.
    record.rect.setWidth(std::max(record.rect.width(), 0));
    record.rect.setHeight(std::max(record.rect.height(), 0));

    const qint64 pixels = qint64(record.rect.width()) * record.rect.height();
    // Transparency, red, green and blue share the picture's rectangle; the fifth channel, the
    // mask, has its own size.
    for (int c = 0; c < 4; ++c)
        record.chanImgLen[c] = channelLength(pixels);
    record.chanImgLen[4] = channelLength(qint64(record.mask.width()) * record.mask.height());
    record.opacity = qRound(layer->getOpacity() * 255.0f);
    // The mask and the blending ranges, each with its length field, and four bytes for the empty
    // name: 72. The effects and the fixed blocks are added next.
    record.extraDataFieldLen = 4 + kMaskDataBytes + 4 + kBlendingRangesBytes + 4;
    prepareEffectsLayerInfo(record);
}

void PSDWriter::prepareEffectsLayerInfo(LayerInfo &record) const
{
    PsdEffectsDescriptor::Effects &effects = record.effects;
    Layer *layer = record.layer;
    if (record.color.alpha() != 0)
        effects.fill = record.color;
    effects.hasCropSet = record.hasCropSet;
    effects.opacity = record.opacity;
    ImageArea *first = layer->getFirstImageArea();
    if (record.kind == LayerInfo::Kind::Text) {
        effects.strokeColor = static_cast<TextLayer *>(layer)->getTextImage().getBorderColor();
    } else {
        if (first) {
            effects.strokeColor = first->getBorderColor();
            if (record.kind == LayerInfo::Kind::Picture)
                effects.strokeSize = scaleNumToCanvas(m_canvas->getPixelStrokeSize(first->getBorderSize()));
        }
        // writeLI leaves these blocks out for text, so the two conditions must stay the same.
        record.extraDataFieldLen += kFixedBlocksBytes;
    }
    if (ImageShadow *shadow = layer->getShadow()) {
        effects.shadowColor = shadow->getShadowColor();
        const int radius = shadow->getShadowRadius();
        effects.shadowOpacity = int(shadow->getShadowOpacity() * 100.0f);
        double x = shadow->getShadowOffsetX();
        double y = shadow->getShadowOffsetY();
        // The offset is turned with the layer, whatever its kind: (10, 0) at 90 degrees becomes
        // (0, 10).
        if (record.layerRotation != 0.0) {
            const QPointF turned = QTransform().rotate(record.layerRotation).map(QPointF(x, y));
            x = qRound(turned.x());
            y = qRound(turned.y());
        }
        effects.shadowX = scaleNumToCanvas(x);
        effects.shadowY = scaleNumToCanvas(y);
        effects.shadowLength = scaleNumToCanvas(0.75 * radius);
    }
    const qint64 length = PsdEffectsDescriptor::length(effects);
    // PsdEffectsDescriptor::write has to emit exactly this many bytes, and none when the length is
    // 0.
    if (length > 0)
        record.extraDataFieldLen += 12 + length;
}

void PSDWriter::writeLI(const LayerInfo &record)
{
    PsdOutput &out = *m_out;
    const QRect &r = record.rect;
    out.writeInt(r.y());
    out.writeInt(r.x());
    // Top, left, bottom, right, with the last two exclusive; QRect::bottom() and right() would be
    // one less.
    out.writeInt(r.y() + r.height());
    out.writeInt(r.x() + r.width());
    out.writeShort(5);
    // Transparency, red, green, blue, mask: the order in which channelData lays out the bytes.
    const int ids[5] = {-1, 0, 1, 2, -2};
    for (int c = 0; c < 5; ++c) {
        out.writeShort(ids[c]);
        out.writeInt(record.chanImgLen[c]);
    }
    out.writeString(QStringLiteral("8BIMnorm"));
    // The record itself is fully opaque; the layer's own opacity goes into the effects and the
    // "iOpa" block.
    out.writeByte(255);
    out.writeByte(0);
    out.writeByte(0x28);
    out.writeByte(0);
    out.writeInt(record.extraDataFieldLen);

    const QRect &m = record.mask;
    out.writeInt(kMaskDataBytes);
    out.writeInt(m.y());
    out.writeInt(m.x());
    out.writeInt(m.y() + m.height());
    out.writeInt(m.x() + m.width());
    // The value of the mask outside its rectangle: 0, so the layer is hidden there.
    out.writeByte(0);
    out.writeByte(0);
    out.writeZero(2);

    out.writeInt(kBlendingRangesBytes);
    for (int range = 0; range < 5; ++range) {
        for (const int value : {0, 65535, 0, 65535})
            out.writeShort(value);
    }
    out.writeZero(4);

    PsdEffectsDescriptor::write(out, record.effects);
    if (record.kind == LayerInfo::Kind::Text)
        return;
    const bool fill = record.effects.fill.has_value();
    // With both a crop set and a colour the value is 255, with one of them the layer's opacity,
    // with neither 0. A colour without a crop set at opacity 0.5 gives 128.
    const int fillOpacity = record.hasCropSet && fill ? 255 : record.hasCropSet || fill ? record.opacity : 0;
    const std::pair<const char *, int> blocks[3] = {{"infx", 1}, {"tsly", 0}, {"iOpa", fillOpacity}};
    for (const auto &[key, value] : blocks) {
        out.writeString(QStringLiteral("8BIM"));
        out.writeString(QString::fromLatin1(key));
        out.writeInt(4);
        out.writeByte(value);
        out.writeZero(3);
    }
}

} // namespace orvella
