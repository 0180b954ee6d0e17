#pragma once

#include <QByteArray>
#include <QMap>
#include <QRect>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace orvella::test {

// Reads back what a layered writer wrote, for tests: the header, the layer records with their
// additional blocks, and the "lfx2" effects descriptors, whose every item it walks by type.
class PsdWalker
{
public:
    struct Record
    {
        QRect rect;
        std::vector<std::pair<int, qint64>> channels; // id, data length
        int opacity = 0;
        int flags = 0;
        qint64 extraLength = 0;
        qint64 maskLength = 0;
        QRect maskRect;
        qint64 blendingLength = 0;
        QString name;
        std::vector<std::pair<QString, QByteArray>> blocks; // key, data
        std::vector<QByteArray> channelData;                // without the compression field
    };

    // An effects block: the values by path ("DrSh/lagl", "SoFi/Opct", ...), the items the top
    // descriptor counts, and whether the walk ended exactly at the block's end.
    struct Effects
    {
        QMap<QString, QVariant> values;
        int count = -1;
        bool exact = false;
    };

    // Null when the bytes are not a file of version 1 it can walk.
    static std::optional<PsdWalker> read(const QByteArray &file);

    int rows = 0;
    int columns = 0;
    int resolution = 0; // the horizontal resolution resource, pixels per inch
    int layerCount = 0;
    std::vector<Record> records;
    bool globalMaskInfo = false;
    QByteArray merged; // the merged image's planes

    static Effects walkEffects(const QByteArray &block);
};

} // namespace orvella::test
