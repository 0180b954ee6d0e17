#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace orvella::test {

// An "lrFX" drop shadow as a layered file stores it.
struct PsdDropShadow
{
    int angle = 120;
    int distance = 5;
    int blur = 4;
    int opacity = 191;
    bool enabled = true;
};

// One layer record with its channels.
struct PsdLayer
{
    explicit PsdLayer(const QRect &layerRect = QRect(), const QImage &layerPixels = QImage())
        : rect(layerRect)
        , pixels(layerPixels)
    {}

    QRect rect;    // document pixels; 0 x 0 for a group marker
    QImage pixels; // the rectangle's size; null: opaque mid grey
    bool rle = false;
    int opacity = 255;
    bool transparency = true; // a channel -1
    int maskBytes = 0;        // layer mask data of 0, 20 or 36 bytes, with a channel -2
    QRect maskRect;
    std::optional<PsdDropShadow> shadow;
    bool soco = false;
    bool lfx2 = false;
    // When given, the data of the channels in record order (compression field first), written
    // as they stand in place of the pixels'.
    std::vector<QByteArray> channelBytes;
};

// Writes small layered Photoshop files for tests: raw and RLE planes, layer masks, effects and
// other additional blocks, group markers, merged-only files and headers of other versions,
// depths and modes. bytes() notes where its fields lie, so a test can damage one with put16 or
// put32: "rows", "columns", "colourData", "resources", "layerSection", "layerInfo",
// "layerCount", "merged" and per layer i "layer<i>.rect", "layer<i>.channels",
// "layer<i>.extra", "layer<i>.mask", "layer<i>.data" (its first channel's compression field) and
// "layer<i>.rows" (its first channel's first row count when RLE).
class PsdBuilder
{
public:
    explicit PsdBuilder(const QSize &size);

    PsdBuilder &setVersion(int version);
    PsdBuilder &setDepth(int depth);
    PsdBuilder &setColorMode(int mode);
    PsdBuilder &setChannels(int channels);
    PsdBuilder &addLayer(const PsdLayer &layer);
    // The merged image (null: white); with no layer, the file is flattened: a layer section of
    // 8 bytes, or with zeroLayerInfo a layer info length of 0 before the global mask info.
    PsdBuilder &setMergedImage(const QImage &picture, bool rle);
    PsdBuilder &setZeroLayerInfo(bool zeroLayerInfo);

    QByteArray bytes();
    // Where bytes() put a field; -1 for none.
    qsizetype offset(const QString &field) const { return m_offsets.value(field, -1); }
    // The file at the path; false when it could not be written.
    bool write(const QString &path);

    static void put16(QByteArray &bytes, qsizetype at, int value);
    static void put32(QByteArray &bytes, qsizetype at, qint64 value);
    // One row in PackBits.
    static QByteArray packBits(const QByteArray &row);

private:
    QByteArray channelData(const PsdLayer &layer, int id, bool rle, qsizetype &rowsAt) const;
    QByteArray extraData(const PsdLayer &layer, int index, qsizetype start);

    QSize m_size;
    int m_version = 1;
    int m_depth = 8;
    int m_mode = 3;
    int m_channels = 3;
    std::vector<PsdLayer> m_layers;
    QImage m_merged;
    bool m_mergedRle = false;
    bool m_zeroLayerInfo = false;
    QHash<QString, qsizetype> m_offsets;
};

} // namespace orvella::test
