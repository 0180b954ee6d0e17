#pragma once

#include "base/IoResult.h"
#include "templates/PsdEffectsDescriptor.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class DigitalCanvas;
class ImageData;
class ImageShadow;
class Layer;
class PsdOutput;
class TemplateDesigner;

// Writes the designer's composite as a layered Photoshop file (version 1, 8 bits a channel, RGB)
// at the designer's resolution: a white background layer, then every canvas layer as a pixel
// layer with a layer mask and its effects (drop shadow, colour fill, stroke), with a colour
// layer under each coloured layer cut by a user mask; the merged image is the composite rendered
// at the document's size (white where it cannot be rendered). A channel holds its pixels and
// nothing after them, whatever their count: readers take its length from its rectangle. The
// file is written front to back in blocks; a document above 30,000 pixels a side or a section
// too long for its length field is refused before anything is written, and a file whose writing
// failed stays as far as it was written.
//
// Threads: a QThread whose run shows "Error Saving PSD" on the GUI thread; process is the
// synchronous entry. The writer reads and renders the designer's canvas from its own thread, so
// the designer and canvas are the writer's alone while it runs: the composite export hands it a
// PsdCanvasSnapshot's. The layers' records are read from the canvas on that thread; their
// channels are then made from the records alone by workers on every core (a few layers ahead of
// the file, within a budget of memory), while another worker makes the canvas's shadows and
// renders the merged image: the records hold all the encoders read, so only that worker touches
// the canvas meanwhile. The background and colour layers exist only for the file.
class PSDWriter : public QThread
{
public:
    static constexpr int kMaxSide = 30000;

    // One layer of the file, in document pixels.
    struct LayerInfo
    {
        enum class Kind { Picture, Text, Frame };
        Layer *layer = nullptr; // not owned
        Kind kind = Kind::Picture;
        double angle = 0.0;
        double layerRotation = 0.0;
        QRect rect;     // x, y, w, h of the record
        QRect position; // the layer before rotation
        QRect mask;
        QRectF imageLocation; // canvas pixels
        QRect location;       // the whole picture in document pixels
        std::shared_ptr<ImageData> image;
        double imageRotation = 0.0;
        bool blackAndWhite = false;
        bool sepia = false;
        QString pictureFile; // a text's or frame's picture
        QString maskFile;    // a text's or frame's mask
        bool hasCropSet = false;
        QString userMask;
        float userMaskRotation = 0.0f;
        QString shapeType;
        int opacity = 255;
        QColor color;
        PsdEffectsDescriptor::Effects effects;
        qint64 extraDataFieldLen = 0;
        qint64 chanImgLen[5] = {0, 0, 0, 0, 0};
    };

    PSDWriter(const QString &file, TemplateDesigner *designer);
    ~PSDWriter() override;

    // Writes the whole file; the stream is closed on every way out.
    IoStatus process();

    static const QString &errorTitle();

protected:
    void run() override;

private:
    IoStatus writeLayerInfo(const DigitalCanvas &canvas);
    void startCanvasPictures();
    void writeMergedImage();
    void prepareLayerInfo(Layer *layer, LayerInfo &record) const;
    void prepareEffectsLayerInfo(LayerInfo &record) const;
    void writeLI(const LayerInfo &record);
    // Every layer's channels, encoded on every core and written in the layers' order; beside them
    // the canvas's shadows are made, then the merged image is rendered.
    IoStatus writeChannels();

    // From the record alone, on any thread. Null when the pixels did not fit into memory.
    static std::optional<QByteArray> channelData(const LayerInfo &record);
    static QImage layerPixels(const LayerInfo &record);
    static QByteArray layerMask(const LayerInfo &record);
    static QImage scaledPicture(const LayerInfo &record, QImage picture);
    QRect scaleLayerSize(const QRectF &rectangle) const;
    int scaleNumToCanvas(double value) const;
    static QRect scaleLayerDimension(const QRect &rectangle, double angle);

    QString m_file;
    TemplateDesigner *m_designer; // not owned
    DigitalCanvas *m_canvas = nullptr; // not owned
    std::unique_ptr<PsdOutput> m_out;
    int m_rows = 0;
    int m_columns = 0;
    double m_sx = 1.0;
    double m_sy = 1.0;
    std::vector<std::unique_ptr<Layer>> m_extraLayers;
    std::vector<LayerInfo> m_records;
    std::vector<ImageShadow *> m_shadows; // not owned: the canvas's
    QImage m_merged;
    qint64 m_layerInfoLen = 0;
    qint64 m_miscLen = 0;
};

} // namespace orvella
