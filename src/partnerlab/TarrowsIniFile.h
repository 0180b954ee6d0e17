#pragma once

#include "base/IoResult.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace orvella {

class CropSet;
class DigitalCanvas;
class ImageArea;
class ImageData;
class ImageProject;
class ImageSize;
class Layer;
class Order;
class TarrowsOrderData;

// The partner lab's order description, 1234567.ini: a header with the partner ids, the customer
// account, the finishing services and the drop-ship address, then one section per ordered image
// with its print sizes, quantities, crops, rotations and colour; a composite is written as the
// partner's stack of nodes so that the lab can rebuild the print from the separate image files.
//
// Lines end in CR LF, text is UTF-8, doubles and floats use the program's one formatter. The file
// is written whole through a SaveFile: a failed build leaves no file behind. One writer per build,
// on the builder's worker; the composites' canvases are made off screen on that thread, and the
// one message ("Error in order!") is queued to the GUI thread.
class TarrowsIniFile
{
public:
    static constexpr char INI_FILE_NAME[] = "1234567.ini";

    // None of them is owned; order and project must outlive the writer.
    TarrowsIniFile(Order *order,
                   const QString &iniFile,
                   std::shared_ptr<const TarrowsOrderData> orderData,
                   ImageProject *project);
    ~TarrowsIniFile();

    // False, with nothing written, when a part is missing, the file cannot be written or an image
    // section cannot be made (the person is told then).
    bool buildINI();
    // The number before the first "=" ("Color=C", 5: "Color5=C"); without "=", after the text.
    static QString getNumberedKey(const QString &text, int n);
    // Every line feed as "<LINEBREAK>"; empty for a null or empty text.
    static QString getDP2LineBreakString(const QString &text);

    // Where the whole image of that pixel size lies when its cropped part (crop, in fractions of
    // the image) covers the layer rectangle, centred on it; then turned about the layer's centre
    // by the angle in degrees, and bounded by an upright box.
    static QRectF rotatedImageBounds(const QRectF &layer, const QRectF &crop, const QSizeF &image, double degrees);
    // The node's location: x, y, width, height in inches as float texts, a negative x or y in
    // parentheses.
    static QString locationText(const QRectF &inches);
    // Six crop numbers as double texts separated by blanks.
    static QString doublesText(const std::array<double, 6> &values);

private:
    void writeHeader();
    QStringList matrixServiceValues() const;
    QStringList nonMatrixServiceTexts() const;
    IoStatus writeImages();
    IoStatus writeImage(const std::shared_ptr<ImageData> &image);
    void writeSingleImagePrints(const ImageData &image);
    void writePrintLines(const ImageData &image, const ImageSize &size, int qty, const CropSet &crop,
                         const CropSet &colorCrop, int &k);
    IoStatus writeComposite(const std::shared_ptr<ImageData> &image);
    IoStatus writeCompositePrint(const ImageSize &size, const CropSet &crop, const QString &templateFile);
    QString retouchText(const QString &imageKey, const QStringList &extraServices) const;
    void line(const QString &text);
    void key(const QString &name, const QString &value);
    void emptyKeys(const QStringList &names);
    void sectionLine();
    QRectF inches(const QRectF &pixels) const;
    IoResult<int> compositeNodeCount(const QString &templateFile) const;
    void writeCanvasNode(const QSizeF &printInches);
    void writeShadowNode(Layer &layer);
    void writeImageNode(const DigitalCanvas &canvas, Layer &layer);
    void writeBorderNode(const DigitalCanvas &canvas, Layer &layer);
    void writeTextNode(const DigitalCanvas &canvas, Layer &layer);
    void writeShadowOrTextTail(const QString &colorValue);
    void writeFrameNode(Layer &layer);
    // The package's own sizes, else those of the project's package of the same id.
    std::vector<std::pair<std::shared_ptr<ImageSize>, int>> packageContents(const ImageSize &package) const;
    std::shared_ptr<CropSet> packageCrop(const ImageData &image, const CropSet &crop, const ImageSize &size) const;

    Order *m_order;
    QString m_iniFile;
    std::shared_ptr<const TarrowsOrderData> m_orderData;
    ImageProject *m_project;
    QString m_text;
    int m_imageBlock = 0;
    int m_printNumber = 1;
    int m_nodeNumber = 1;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_trueBlackAndWhite = false;
};

} // namespace orvella
