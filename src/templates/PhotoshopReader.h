#pragma once

#include "base/IoResult.h"
#include "image/DecodeBudget.h"
#include "image/ImageResult.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class DigitalCanvas;
class Layer;
class PsdInput;
class TemplateDesigner;

// Imports a layered Photoshop file (version 1, 8 bits a channel, RGB) into the designer's
// canvas, one canvas layer per layer with a non-empty rectangle, in file order: a picture layer
// with its "HR_", "LR_" and "_mask" files in the project's shared images folder, or, for a layer
// with a layer mask, a grey placeholder at the mask's rectangle; an "lrFX" drop shadow becomes
// the layer's shadow. A file without layers gives one picture layer from its merged image.
//
// Every count, length and rectangle the file declares is checked against the bytes its section
// has left, and sides above 30,000 pixels are refused, before anything is allocated for them; a
// plane above the decode budget is the too-big failure. Other failures carry the message the
// import shows; layers added before one stay on the canvas.
//
// Threads: a reader serves one import on one thread, a worker or the GUI thread. The canvas
// lives on the GUI thread: its size is read and each layer is made and added there
// (UiUtils::invokeAndWait), one layer at a time, while the planes are decoded and the files
// written on the reader's thread.
class PhotoshopReader
{
public:
    static constexpr int kMaxSide = 30000;

    // One layer record of the file, in file pixels.
    struct LayerInfo
    {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        struct Channel
        {
            int id = 0;
            qint64 length = 0;
        };
        std::vector<Channel> channels;
        int alpha = 255;
        bool hasMask = false;
        int mx = 0;
        int my = 0;
        int mw = 0;
        int mh = 0;
        bool hasShadow = false;
        int blur = 0;
        int intensity = 0;
        int angle = 0;
        int shadowDistance = 0;
        float shadowOpacity = 0.0f;
        bool useGlobalAngle = false;
    };

    // The file is opened by process.
    PhotoshopReader(const QString &file,
                    TemplateDesigner *designer,
                    const DecodeBudget &budget = DecodeBudget::fromPreferences());
    ~PhotoshopReader();
    PhotoshopReader(const PhotoshopReader &) = delete;
    PhotoshopReader &operator=(const PhotoshopReader &) = delete;

    // Reads the whole file into the designer's canvas; the file is closed on every way out.
    ImageStatus process();

    double getScale() const { return m_scale; }
    const std::vector<LayerInfo> &getLayerInfos() const { return m_layers; }

    // The canvas shadow's offset in pixels for an effect's light angle (degrees) and distance.
    static QPoint getShadowOffset(int angle, int distance);

    static const QString &formatError();
    static const QString &depthError();
    static const QString &compressionError();

private:
    bool fail(const QString &message);
    bool failFormat() { return fail(formatError()); }
    bool readHeader();
    bool readImageResourceBlocks();
    bool readLayerInfo();
    bool readLayerRecord(LayerInfo &record);
    bool readRectangle(int &x, int &y, int &w, int &h);
    bool readEffects(LayerInfo &record);
    bool makeDummyLayer();
    bool setLayerScaleSize();
    bool readLayers();
    bool readLayer(int index, const LayerInfo &record);
    // A plane of a layer channel (its declared length counts its compression field) or, of the
    // merged image, the channel whose row counts start at firstRow.
    bool readPlane(int width, int height, qint64 declaredLength, int firstRow, QByteArray &plane);
    bool readPlaneRaw(qint64 pixels, qint64 declaredLength, QByteArray &plane);
    bool readLineLengths(int n, std::vector<int> &counts);
    bool readPlaneCompressed(int width, int height, const std::vector<int> &counts, int firstRow, QByteArray &plane);
    bool decodeRLE(const uchar *source, int length, QByteArray &plane, qint64 offset);
    static QImage makeImage(int width, int height, const QByteArray &red, const QByteArray &green,
                            const QByteArray &blue, const QByteArray &alpha);
    IoResult<QString> processPSDImageLayer(const QImage &picture);
    bool addFrameLayer(const QString &baseFile, const LayerInfo &record);
    bool addImageMask(const LayerInfo &record);
    void getShadow(const LayerInfo &record, Layer &layer) const;
    QRectF locationFractions(int x, int y, int w, int h) const;

    QString m_fileName;
    TemplateDesigner *m_designer; // not owned
    DecodeBudget m_budget;
    std::unique_ptr<PsdInput> m_input;
    std::optional<ImageFailure> m_failure;
    int m_channels = 0;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<LayerInfo> m_layers;
    bool m_perChannelCompression = true;
    bool m_mergedRle = false;
    std::vector<int> m_mergedRowCounts;
    double m_scale = 100.0;
    QSize m_canvasSize;
};

} // namespace orvella
