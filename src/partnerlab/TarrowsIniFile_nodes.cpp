// The composite prints of the partner's order file: each print's canvas and layers as nodes.

#include "partnerlab/TarrowsIniFile.h"

#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/FloatFormat.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/CropSet.h"
#include "image/DP2Utils.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "templates/CompositeUtils.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace orvella {

namespace {

// Node pixels per inch.
constexpr double kNodeDpi = 250.0;

// Keys that nodes without live text write with no value, in the order in which they stand in the
// section. The canvas, image and border nodes write the list directly, the shadow and frame nodes
// through writeShadowOrTextTail; writeTextNode gives these keys real values for older canvases.
const QStringList kTextKeys = {QStringLiteral("Tlocation"), QStringLiteral("Tcolor"),        QStringLiteral("Tfont"),
                               QStringLiteral("Text"),      QStringLiteral("Tstyle"),        QStringLiteral("Tsize"),
                               QStringLiteral("TextAlignment"), QStringLiteral("TLeading"), QStringLiteral("Wordwrap")};

// Unlike kTextKeys these entries are finished lines with their values, so they go through line()
// and not through key() or emptyKeys(), which take bare key names.
const QStringList kFrameKeys = {QStringLiteral("Framemaskfeathering=0"), QStringLiteral("Framemaskinsidecolor=0 255 255 255"),
                                QStringLiteral("Framemasktolerance=0"),  QStringLiteral("Framerectoverlapx=0"),
                                QStringLiteral("Framerectoverlapy=0"),   QStringLiteral("Frameresize=C")};

// floor(x + 0.5) in single precision.
int roundFloat(double value)
{
    // Halves go up for negative numbers too: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3. This matters for the crop offsets in writeCompositePrint, which are negative.
    return static_cast<int>(std::floor(static_cast<float>(value) + 0.5f));
}

// The file's name, with ".jpg" when it has no "."; empty for none.
QString fileNameJpg(const QString &path)
{
    // Without this return an empty path would come out as ".jpg", a name for a file that does not
    // exist.
    if (path.isEmpty())
        return QStringLiteral("");
    // The folder is dropped, so the node names the file alone: "a/b/photo" becomes "photo.jpg",
    // while "a/b/photo.png" becomes "photo.png".
    const QString name = QFileInfo(path).fileName();
    return name.contains(QLatin1Char('.')) ? name : name + QLatin1String(".jpg");
}

// Red, green and blue as decimal numbers from 0 to 255, so pure red is "255 0 0". Alpha is left
// out; callers put their own leading number in front where the key needs one.
QString rgb(const QColor &color)
{
    return QStringLiteral("%1 %2 %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Adds or takes off a single turn: -90 gives 270 and 450 gives 90. The result lies within 0 to 360
// for angles from -360 to 720, and 360 itself is returned unchanged.
double normalisedRotation(double degrees)
{
    if (degrees < 0)
        return degrees + 360.0;
    if (degrees > 360.0)
        return degrees - 360.0;
    return degrees;
}

// A frame layer's own area counts as a frame, as does an image area with a frame file.
bool hasFrame(const ImageArea *area)
{
    // The null test comes first, so callers may pass the result of getFirstImageArea() unchecked,
    // also for a layer that has no area.
    return area && (dynamic_cast<const ImageFrame *>(area) || !area->getImageFrameFile().isEmpty());
}

// The template on an off-screen canvas of that many pixels. Node values need places, turns,
// colours and file names only: the canvas is read at a thumbnail's size, so the areas scale their
// pictures to a few pixels, and then takes the print's size.
DigitalCanvas::Result openCanvas(const QString &templateFile, TemplateDesigner *designer, ImageProject *project,
                                 const QSize &pixels)
{
    constexpr int kReadingDimension = 64;
    DigitalCanvas::Result canvas = DigitalCanvas::open(designer, project, templateFile, false, kReadingDimension);
    // The size is set only on a canvas that did open; a failed result goes back untouched, and the
    // caller turns it into its own message. Positions must be read after this call, since the
    // nodes need them in the print's pixels and not in those of the small reading size.
    if (canvas)
        canvas.value()->setSize(pixels);
    return canvas;
}

} // namespace

QRectF TarrowsIniFile::rotatedImageBounds(const QRectF &layer, const QRectF &crop, const QSizeF &image, double degrees)
{
    // The layer's own rectangle is the fallback: with an empty crop or image size it is turned as
    // it is, and the divisions below are not reached with a zero.
    QRectF whole = layer;
    if (crop.width() > 0 && crop.height() > 0 && image.width() > 0 && image.height() > 0) {
        // The larger ratio makes the cropped part cover the layer in both directions; the smaller
        // one would leave a gap. Layer 200 x 100 at 0,0, image 800 x 600, crop 0.25,0.25 with size
        // 0.5 x 0.5: the ratios are 200/400 = 0.5 and 100/300 = 0.33, so 0.5 is taken and the
        // whole image becomes 400 x 300.
        const double scale
            = std::max(layer.width() / (crop.width() * image.width()), layer.height() / (crop.height() * image.height()));
        const QSizeF size(image.width() * scale, image.height() * scale);
        const QPointF cropCentre((crop.x() + crop.width() / 2) * size.width(), (crop.y() + crop.height() / 2) * size.height());
        // Puts the crop's centre on the layer's centre. In the example above the crop's centre is
        // 200,150 inside the scaled image and the layer's is 100,50, so the whole image starts at
        // -100,-100.
        whole = QRectF(layer.center() - cropCentre, size);
    }
    // Turned about the layer's centre: the whole image's own centre moves with the turn.
    const double radians = degrees / 180.0 * M_PI;
    // Zero for a crop centred in the image, and then the turn moves nothing. With the crop at 0,0
    // instead, the image's centre is 200,125 and the offset 100,75; a turn of 90 degrees brings
    // that centre to 100 - 75, 50 + 100, which is 25,150.
    const QPointF offset = whole.center() - layer.center();
    const QPointF turnedCentre(layer.center().x() + offset.x() * std::cos(radians) - offset.y() * std::sin(radians),
                               layer.center().y() + offset.x() * std::sin(radians) + offset.y() * std::cos(radians));
    // Only the centre moves here, the size stays. The turn of the rectangle itself and the upright
    // box around it are left to getRotatedBounds, so both steps are needed for one turn about the
    // layer's centre.
    whole.moveCenter(turnedCentre);
    return Layer::getRotatedBounds(whole, degrees);
}

QString TarrowsIniFile::locationText(const QRectF &inches)
{
    // The value is narrowed to float before it is formatted, so the text has single precision.
    // Width and height do not pass through this helper and get no parentheses.
    const auto position = [](double value) {
        const QString text = FloatFormat::toText(static_cast<float>(value));
        return value < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    };
    return position(inches.x()) + QLatin1Char(' ') + position(inches.y()) + QLatin1Char(' ')
           + FloatFormat::toText(static_cast<float>(inches.width())) + QLatin1Char(' ')
           + FloatFormat::toText(static_cast<float>(inches.height()));
}

QRectF TarrowsIniFile::inches(const QRectF &pixels) const
{
    // The offsets shift canvas pixels so that the crop's upper left corner becomes the print's
    // origin; sizes are not shifted. With m_offsetX at -625, a layer at x 750 and 500 wide lies at
    // 125 / 250 = 0.5 inch and is 2 inches wide. The offsets belong to the current print, so
    // writeCompositePrint sets them before it writes a node.
    return QRectF((pixels.x() + m_offsetX) / kNodeDpi, (pixels.y() + m_offsetY) / kNodeDpi, pixels.width() / kNodeDpi,
                  pixels.height() / kNodeDpi);
}

void TarrowsIniFile::sectionLine()
{
    // Image block 2, print 1, node 3 gives "[ImageInfo2Print1Node3]". The three numbers are
    // members, so they must be right before a node writer is called.
    line(QLatin1String("[ImageInfo") + QString::number(m_imageBlock) + QLatin1String("Print")
         + QString::number(m_printNumber) + QLatin1String("Node") + QString::number(m_nodeNumber) + QLatin1Char(']'));
    // Counting on here, and not in the node writers, gives shadow and border nodes their own
    // numbers without help from the caller. writeCompositePrint starts again at 1 for each print.
    ++m_nodeNumber;
}

// Counts the nodes that writeCompositePrint will write, without writing them, because the
// CompositeNodes key stands before the first node. The conditions here must change together with
// those of the writers, or the announced number no longer fits the sections.
IoResult<int> TarrowsIniFile::compositeNodeCount(const QString &templateFile) const
{
    // The count depends on the layers and not on the size, so a fixed size will do. The designer
    // is declared before the canvas opened with it and is therefore destroyed after it.
    const std::unique_ptr<TemplateDesigner> designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(1000, 1000));
    DigitalCanvas::Result canvas = openCanvas(templateFile, designer.get(), m_project, QSize(1000, 1000));
    if (!canvas)
        return canvas.status();
    const double version = canvas.value()->getCanvasVersionValue();
    // Starts at 1 for the canvas node. At version 1.2, a picture layer with a shadow and a border
    // but no frame adds 3 and a text layer without a shadow adds 1, which makes 5 in all.
    int count = 1;
    for (const std::unique_ptr<Layer> &layer : canvas.value()->getLayers()) {
        ++count;
        if (layer->hasShadow())
            ++count;
        const ImageArea *area = layer->getFirstImageArea();
        if (version > 1.0 && !dynamic_cast<const TextLayer *>(layer.get()) && area && area->getBorderSize() > 0 && !hasFrame(area))
            ++count;
    }
    return count;
}

// Works in two passes over the order lines: first the sizes and quantities of the whole image,
// then the nodes of each print. A failure in the second pass leaves the keys already added in
// m_text, so the caller must give up the build and not go on with the text.
IoStatus TarrowsIniFile::writeComposite(const std::shared_ptr<ImageData> &image)
{
    // Without a project there is no folder, and the empty text leads into the same failure as a
    // missing template.
    const QString folder = m_project ? CompositeUtils::getCompositeTemplateDir(*image, *m_project) : QString();
    if (folder.isEmpty() || !CompositeUtils::savedCompositeExists(folder))
        return IoStatus::failure(QLatin1String("Could not find Composite Template: ") + image->getName()
                                 + QLatin1String(" ERROR: no saved template names the image"));
    const QString templateFile = QDir(folder).filePath(QStringLiteral("template.xml"));
    // Opened once for counting before any key is added, so a template that cannot be read is
    // reported before this method has changed m_text. The number holds for all prints of the
    // image, since they share the one template.
    const IoResult<int> nodes = compositeNodeCount(templateFile);
    if (!nodes)
        return IoStatus::failure(QLatin1String("Could not find Composite Template: ") + image->getName()
                                 + QLatin1String(" ERROR: ") + nodes.errorMessage());
    key(QStringLiteral("Composite"), QStringLiteral("TRUE"));
    key(QStringLiteral("CompositeNodes"), QString::number(nodes.value()));
    const std::vector<ImageOrder::Qty> &lines = m_order->getImageOrder(*image)->getOrders();
    int k = 1;
    // Lines with no quantity are left out and use up no number. Packages are unfolded into their
    // sizes, with the package's quantity multiplied in: 3 single prints followed by 2 packages
    // holding 4 of one size give Qty1=3 and Qty2=8.
    for (const ImageOrder::Qty &qty : lines) {
        if (qty.getQty() <= 0)
            continue;
        if (!qty.isPackage()) {
            key(QLatin1String("PrintSize") + QString::number(k), qty.getImageSize()->getZeroPrecisionName());
            key(QLatin1String("Qty") + QString::number(k++), QString::number(qty.getQty()));
            continue;
        }
        for (const auto &[size, count] : packageContents(*qty.getImageSize())) {
            key(QLatin1String("PrintSize") + QString::number(k), size->getZeroPrecisionName());
            key(QLatin1String("Qty") + QString::number(k++), QString::number(qty.getQty() * count));
        }
    }
    // sectionLine reads this member, so it starts again at 1 for each composite image and moves on
    // after each print written. The quantity does not repeat the nodes: five copies of one size
    // are one print here.
    m_printNumber = 1;
    for (const ImageOrder::Qty &qty : lines) {
        if (qty.getQty() <= 0 || !qty.getCropSet())
            continue;
        if (!qty.isPackage()) {
            const IoStatus print = writeCompositePrint(*qty.getImageSize(), *qty.getCropSet(), templateFile);
            if (!print.ok())
                return print;
            ++m_printNumber;
            continue;
        }
        for (const auto &[size, count] : packageContents(*qty.getImageSize())) {
            // A package has one crop set for sizes of different shapes, so packageCrop supplies
            // the crop for each size before the nodes are written.
            const IoStatus print = writeCompositePrint(*size, *packageCrop(*image, *qty.getCropSet(), *size), templateFile);
            if (!print.ok())
                return print;
            ++m_printNumber;
        }
    }
    return IoStatus::success();
}

// Opens the template afresh at the pixel size of this print, because the layer positions depend on
// it, then writes the canvas node and the layers in their order. It relies on m_imageBlock and
// m_printNumber being set, and sets m_nodeNumber and the offsets itself.
IoStatus TarrowsIniFile::writeCompositePrint(const ImageSize &size, const CropSet &crop, const QString &templateFile)
{
    // The crop type decides which way the print lies, whatever order the size gives its sides in:
    // an 8 x 10 with a horizontal crop is 10 wide and 8 high, with another crop type 8 wide and 10
    // high.
    const bool horizontalCrop = crop.getCropType() == CropSet::CROP_HORIZONTAL;
    const double larger = std::max(size.getWidth(), size.getHeight());
    const double smaller = std::min(size.getWidth(), size.getHeight());
    const double horizontal = horizontalCrop ? larger : smaller;
    const double vertical = horizontalCrop ? smaller : larger;
    const QRectF cropRect = crop.getCropSetLocation() ? *crop.getCropSetLocation() : QRectF(0, 0, 1, 1);
    // The canvas is made larger than the print, so that the cropped part alone fills it. For 10
    // inches across and a crop 0.8 wide it is 250 * 10 / 0.8 = 3125 pixels wide, of which 2500 are
    // the print.
    const int width = roundFloat(kNodeDpi * horizontal / cropRect.width());
    const int height = roundFloat(kNodeDpi * vertical / cropRect.height());
    const std::unique_ptr<TemplateDesigner> designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(width, height));
    DigitalCanvas::Result opened = openCanvas(templateFile, designer.get(), m_project, QSize(width, height));
    if (!opened)
        return IoStatus::failure(QLatin1String("Could not find Composite Template: ") + templateFile
                                 + QLatin1String(" ERROR: ") + opened.errorMessage());
    DigitalCanvas &canvas = *opened.value();
    // A crop that starts less than a hundredth in from the edge counts as starting at the edge.
    // With a start of 0.2 on a canvas 3125 wide the offset is -625; inches() adds it to each x.
    m_offsetX = cropRect.x() >= 0.01 ? roundFloat(-cropRect.x() * canvas.getWidth()) : 0;
    m_offsetY = cropRect.y() >= 0.01 ? roundFloat(-cropRect.y() * canvas.getHeight()) : 0;
    m_nodeNumber = 1;
    writeCanvasNode(QSizeF(horizontal, vertical));
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        // The shadow goes first and takes the number before its layer, so that it lies under the
        // layer in the stack.
        if (layer->hasShadow())
            writeShadowNode(*layer);
        // Text and frame layers are picked out by type, and whatever is left is written as an
        // image node, also when its area holds no picture. A new kind of layer would therefore
        // land in writeImageNode without notice.
        if (dynamic_cast<TextLayer *>(layer.get()))
            writeTextNode(canvas, *layer);
        else if (dynamic_cast<FrameLayer *>(layer.get()))
            writeFrameNode(*layer);
        else
            writeImageNode(canvas, *layer);
        m_text += QLatin1String("\r\n\r\n");
    }
    return IoStatus::success();
}

void TarrowsIniFile::writeCanvasNode(const QSizeF &printInches)
{
    m_text += QLatin1String("\r\n\r\n");
    sectionLine();
    emptyKeys({QStringLiteral("Autocrop"), QStringLiteral("AutoRotate"), QStringLiteral("Autocroprotation"),
               QStringLiteral("Bgcoloropacity")});
    key(QStringLiteral("Icolor"), QStringLiteral("0 255 255 255"));
    key(QStringLiteral("Ifile"), QString());
    // This is the print itself, in inches, so neither the crop offsets nor the enlarged canvas
    // enter here. The layers that follow are placed relative to this rectangle and may reach
    // beyond it.
    key(QStringLiteral("Ilocation"),
        QLatin1String("0 0 ") + DoubleFormat::toText(printInches.width()) + QLatin1Char(' ')
            + DoubleFormat::toText(printInches.height()));
    emptyKeys({QStringLiteral("Justification"), QStringLiteral("Maskfile"), QStringLiteral("Minfontsize"),
               QStringLiteral("Overrideimagecrop"), QStringLiteral("Strokeimagerect")});
    emptyKeys(kTextKeys);
    emptyKeys({QStringLiteral("Retouch"), QStringLiteral("RetouchText"), QStringLiteral("Color")});
    m_text += QLatin1String("\r\n\r\n");
}

// The twelve empty keys from Strokeimagerect to RetouchText, the colour, and an empty line.
void TarrowsIniFile::writeShadowOrTextTail(const QString &colorValue)
{
    emptyKeys({QStringLiteral("Strokeimagerect")});
    emptyKeys(kTextKeys);
    emptyKeys({QStringLiteral("Retouch"), QStringLiteral("RetouchText")});
    key(QStringLiteral("Color"), colorValue);
    line(QString());
}

void TarrowsIniFile::writeShadowNode(Layer &layer)
{
    // The shadow is used without a test, so this may be called only for a layer whose hasShadow()
    // is true, as writeCompositePrint does.
    ImageShadow &shadow = *layer.getShadow();
    sectionLine();
    key(QStringLiteral("Autocrop"), QStringLiteral("50 50 50 50 100 100"));
    key(QStringLiteral("AutoRotate"), QString());
    key(QStringLiteral("Autocroprotation"), QStringLiteral("0"));
    emptyKeys({QStringLiteral("Bgcoloropacity"), QStringLiteral("Icolor")});
    key(QStringLiteral("Ifile"), fileNameJpg(shadow.getHighResShadowFile()));
    QRectF rect = shadow.getShadowLocation();
    if (layer.getLayerRotation() != 0)
        rect = Layer::getRotatedBounds(rect, layer.getLayerRotation());
    key(QStringLiteral("Ilocation"), locationText(inches(rect)));
    key(QStringLiteral("Justification"), QString());
    key(QStringLiteral("Maskfile"), fileNameJpg(shadow.getHighResShadowMaskFile()));
    key(QStringLiteral("Minfontsize"), QString());
    key(QStringLiteral("Overrideimagecrop"), QStringLiteral("1"));
    writeShadowOrTextTail(QStringLiteral("C"));
}

// Serves three cases: a picture, with or without a frame; a frame whose area has no picture yet;
// and a plain coloured area, or a layer with no area at all. The two flags image and frame steer
// each key below, and area may be used only where one of them, or a border size above zero, has
// shown that it exists.
void TarrowsIniFile::writeImageNode(const DigitalCanvas &canvas, Layer &layer)
{
    ImageArea *area = layer.getFirstImageArea();
    const bool image = area && area->getImageData();
    const bool frame = hasFrame(area);
    const double rot = normalisedRotation(layer.getLayerRotation());
    const QRectF position(layer.getLayerPosition());
    const QSize imagePixels = image ? area->getHighResSize() : QSize();
    const CropSet *crop = image ? area->getCropSet().get() : nullptr;
    sectionLine();
    // Crop numbers and location go together. An unturned picture gets its real crop and the
    // layer's rectangle; a turned one gets fixed numbers, and its location further down is then
    // the upright box around the whole turned image, not just its cropped part.
    if (image && crop)
        key(QStringLiteral("Autocrop"),
            rot != 0 ? QStringLiteral("50 50 50 50 100 100")
                     : doublesText(DP2Utils::getOvCropAsDP2Crop(imagePixels, position.width() / position.height(), *crop)));
    else
        key(QStringLiteral("Autocrop"), QString());
    if (image) {
        double turn = area->getImageData()->getImageRotation() - (crop ? crop->getCropSetRotation() * 100.0 : 0.0) + rot;
        if (turn < 0)
            turn += 360.0;
        key(QStringLiteral("Autocroprotation"), turn != 0 ? QString::number(roundFloat(turn)) : QStringLiteral("0"));
        key(QStringLiteral("AutoRotate"), QString());
    } else {
        emptyKeys({QStringLiteral("AutoRotate"), QStringLiteral("Autocroprotation")});
    }
    const QColor background = layer.getColor();
    // For a picture the key is written only when the background is fully transparent, and is
    // otherwise missing altogether. An area without picture and frame gets "0" when transparent, a
    // percentage when the layer is partly opaque (0.5 gives 50), and else an empty value.
    if (image) {
        if (background.alpha() == 0)
            key(QStringLiteral("Bgcoloropacity"), QStringLiteral("0"));
    } else if (!frame) {
        if (background.alpha() == 0)
            key(QStringLiteral("Bgcoloropacity"), QStringLiteral("0"));
        else if (layer.getOpacity() != 1.0f)
            key(QStringLiteral("Bgcoloropacity"), QString::number(static_cast<int>(layer.getOpacity() * 100)));
        else
            key(QStringLiteral("Bgcoloropacity"), QString());
    } else {
        key(QStringLiteral("Bgcoloropacity"), QString());
    }
    // The picture wins over the frame. An area with a frame but no picture names the frame file as
    // its image, and a picture with a frame names its frame under Framefile below.
    if (image)
        key(QStringLiteral("Ifile"), fileNameJpg(area->getImageData()->getName()));
    else if (frame)
        key(QStringLiteral("Ifile"), fileNameJpg(area->getImageFrameFile()));
    else
        key(QStringLiteral("Ifile"), QString());
    if (image)
        key(QStringLiteral("Imageresize"), QStringLiteral("C"));
    if (image && frame) {
        key(QStringLiteral("Framefile"), fileNameJpg(area->getImageFrameFile()));
        key(QStringLiteral("Framemask"), fileNameJpg(area->getImageFrameMaskFile()));
        for (const QString &text : kFrameKeys)
            line(text);
    }
    // A frame leaves the colour empty. An invalid or fully transparent background is written as "0
    // 0 0 0", which rgb() alone would not set apart from black.
    if (frame)
        key(QStringLiteral("Icolor"), QString());
    else if (background.isValid() && background.alpha() != 0)
        key(QStringLiteral("Icolor"), QLatin1String("0 ") + rgb(background));
    else
        key(QStringLiteral("Icolor"), QStringLiteral("0 0 0 0"));
    QRectF node = position;
    if (rot != 0)
        node = image && crop ? rotatedImageBounds(position, *crop->getCropSetLocation(), QSizeF(imagePixels), rot)
                             : Layer::getRotatedBounds(position, rot);
    key(QStringLiteral("Ilocation"), locationText(inches(node)));
    key(QStringLiteral("Justification"), QString());
    if (frame)
        key(QStringLiteral("Maskfile"),
            QFileInfo(image ? area->getImageMaskFile() : area->getImageFrameMaskFile()).fileName() + QLatin1String(".jpg"));
    else if (image && layer.getOpacity() != 1.0f && !layer.getStoredOpacityMaskFile().isEmpty())
        key(QStringLiteral("Maskfile"), fileNameJpg(layer.getStoredOpacityMaskFile()));
    else
        key(QStringLiteral("Maskfile"), QString());
    key(QStringLiteral("Minfontsize"), QString());
    key(QStringLiteral("Overrideimagecrop"), QStringLiteral("1"));
    const double version = canvas.getCanvasVersionValue();
    const float border = area ? area->getBorderSize() : 0.0f;
    if (version >= 1.0)
        key(QStringLiteral("Strokeimagerect"), QStringLiteral("0 0 100 0 0 0 0"));
    else if (border > 0)
        key(QStringLiteral("Strokeimagerect"),
            FloatFormat::toText(static_cast<float>(border / kNodeDpi)) + QLatin1String(" 0 100 ")
                + rgb(area->getBorderColor()) + (m_offsetX == 0 && m_offsetY == 0 ? QLatin1String(" 1") : QLatin1String(" 0")));
    emptyKeys(kTextKeys);
    if (image) {
        // Only the ids of the area's services are collected; retouchText puts them together with
        // what it finds for the image's own id.
        QStringList areaServices;
        for (const auto &[id, description] : area->getImageServices())
            areaServices.append(id);
        const QString imageKey = area->getImageData()->getID();
        key(QStringLiteral("Retouch"), retouchText(imageKey, areaServices));
        key(QStringLiteral("RetouchText"), FileUtils::removeLineReturns(m_order->getImageNotes(imageKey)));
        // Black and white is asked first and wins if both are set. A picture without a crop set is
        // written as colour.
        key(QStringLiteral("Color"),
            crop && crop->isBlackAndWhite() ? QStringLiteral("B") : crop && crop->isSepia() ? QStringLiteral("S") : QStringLiteral("C"));
    } else {
        emptyKeys({QStringLiteral("Retouch"), QStringLiteral("RetouchText")});
        key(QStringLiteral("Color"), QStringLiteral("C"));
    }
    line(QString());
    // The border becomes a node of its own right after the picture and takes the next number.
    // compositeNodeCount makes the same test, so the two must stay alike.
    if (version > 1.0 && border > 0 && !frame)
        writeBorderNode(canvas, layer);
}

void TarrowsIniFile::writeBorderNode(const DigitalCanvas &canvas, Layer &layer)
{
    // Used without a test: the caller has already found a border size above zero, which it reads
    // as zero when there is no area.
    const ImageArea &area = *layer.getFirstImageArea();
    const double b = area.getBorderSize();
    const QRectF position(layer.getLayerPosition());
    sectionLine();
    key(QStringLiteral("Autocrop"), QStringLiteral("50 50 50 50 100 100"));
    key(QStringLiteral("AutoRotate"), QString());
    key(QStringLiteral("Autocroprotation"), QStringLiteral("0"));
    key(QStringLiteral("Bgcoloropacity"), QStringLiteral("0"));
    emptyKeys({QStringLiteral("Icolor"), QStringLiteral("Ifile")});
    key(QStringLiteral("Ilocation"), locationText(inches(position.adjusted(-b / 2, -b / 2, b / 2, b / 2))));
    emptyKeys({QStringLiteral("Justification"), QStringLiteral("Maskfile"), QStringLiteral("Minfontsize")});
    key(QStringLiteral("Overrideimagecrop"), QStringLiteral("1"));
    // The border size is scaled with the canvas height before it becomes inches. Size 4 on a
    // canvas 2350 pixels high gives 4 * 2350 / 470 = 20 pixels, which is 0.08 inch.
    const double width = (b * canvas.getHeight() / 470.0) / kNodeDpi;
    key(QStringLiteral("Strokeimagerect"),
        FloatFormat::toText(static_cast<float>(width)) + QLatin1String(" 0 100 ") + rgb(area.getBorderColor())
            + QLatin1String(" 0"));
    emptyKeys(kTextKeys);
    emptyKeys({QStringLiteral("Retouch"), QStringLiteral("RetouchText")});
    key(QStringLiteral("Color"), QStringLiteral("C"));
    line(QString());
}

void TarrowsIniFile::writeTextNode(const DigitalCanvas &canvas, Layer &layer)
{
    auto *textLayer = dynamic_cast<TextLayer *>(&layer);
    TextImage *text = textLayer ? &textLayer->getTextImage() : nullptr;
    const QRectF position(layer.getLayerPosition());
    sectionLine();
    // From canvas version 1.3 on, the text goes out as a picture with a mask, and the node names
    // the two files. Older canvases send the words, font and colour, and leave the setting of the
    // text to the lab.
    if (canvas.getCanvasVersionValue() >= 1.3) {
        key(QStringLiteral("Autocrop"), QStringLiteral("50 50 50 50 100 100"));
        key(QStringLiteral("Autocroprotation"), QStringLiteral("0"));
        key(QStringLiteral("Ifile"), text ? fileNameJpg(text->getTextImageFile()) : QStringLiteral(""));
        QRectF node = position;
        if (layer.getLayerRotation() != 0) {
            const double b = text ? text->getBorderSize() : 0.0;
            node = Layer::getRotatedBounds(position.adjusted(-b / 2, -b / 2, b / 2, b / 2), layer.getLayerRotation());
        }
        key(QStringLiteral("Ilocation"), locationText(inches(node)));
        key(QStringLiteral("Maskfile"), text ? fileNameJpg(text->getTextMaskFile()) : QStringLiteral(""));
        key(QStringLiteral("Overrideimagecrop"), QStringLiteral("1"));
        key(QStringLiteral("AutoRotate"), QStringLiteral("0"));
        // The picture form ends here without the text keys and without a closing empty line;
        // writeCompositePrint adds the separation between layers.
        return;
    }
    emptyKeys({QStringLiteral("Autocrop"), QStringLiteral("AutoRotate"), QStringLiteral("Autocroprotation"),
               QStringLiteral("Bgcoloropacity"), QStringLiteral("Icolor"), QStringLiteral("Ifile"),
               QStringLiteral("Ilocation")});
    const int alignment = text ? text->getTextAlignment() : 0;
    key(QStringLiteral("Justification"),
        alignment == 0 ? QStringLiteral("Left") : alignment == 1 ? QStringLiteral("Center") : QStringLiteral("Right"));
    emptyKeys({QStringLiteral("Maskfile"), QStringLiteral("Minfontsize"), QStringLiteral("Overrideimagecrop"),
               QStringLiteral("Strokeimagerect")});
    key(QStringLiteral("Tlocation"), locationText(inches(position)));
    // The key takes how much shows through and not how much covers: an opacity of 0.75 gives 25,
    // and full opacity gives 0, for which Translucenttext is left out.
    const int translucency = static_cast<int>(100 - layer.getOpacity() * 100);
    const QColor color = text ? text->getColor() : QColor(Qt::black);
    key(QStringLiteral("Tcolor"), QString::number(translucency) + QLatin1Char(' ') + rgb(color));
    if (translucency != 0)
        key(QStringLiteral("Translucenttext"), QString::number(translucency));
    key(QStringLiteral("Tfont"), text ? FileUtils::removeLineReturns(text->getFontFamily()) : QStringLiteral(""));
    // Line feeds must become "<LINEBREAK>" before the line returns are removed. The other way
    // round, the breaks in the text would be lost, and a raw break left in would split the value
    // over two lines of the file.
    key(QStringLiteral("Text"), FileUtils::removeLineReturns(getDP2LineBreakString(text ? text->getText() : QString())));
    key(QStringLiteral("Tstyle"), QString::number(text ? text->getStyle() : 0));
    // Pixels to points, by way of inches: a font size of 125 pixels is 125 / 250 = 0.5 inch, or 36
    // points.
    key(QStringLiteral("Tsize"), DoubleFormat::toText((text ? text->getFontSize() : 0.0) / kNodeDpi * 72.0));
    key(QStringLiteral("TextAlignment"), QStringLiteral("Bottom"));
    key(QStringLiteral("TLeading"), QStringLiteral("0.25"));
    key(QStringLiteral("Wordwrap"), QStringLiteral("0"));
    emptyKeys({QStringLiteral("Retouch"), QStringLiteral("RetouchText")});
    key(QStringLiteral("Color"), QStringLiteral("C"));
    line(QString());
}

void TarrowsIniFile::writeFrameNode(Layer &layer)
{
    ImageArea *area = layer.getFirstImageArea();
    auto *frame = dynamic_cast<ImageFrame *>(area);
    const QRectF position(layer.getLayerPosition());
    sectionLine();
    if (area) {
        // Without a crop set or a crop location the whole picture counts as the crop, as a
        // rectangle in fractions from 0 to 1.
        const QRectF crop = area->getCropSet() && area->getCropSet()->getCropSetLocation()
                                ? *area->getCropSet()->getCropSetLocation()
                                : QRectF(0, 0, 1, 1);
        // The layer's rotation goes into the calculation of the crop numbers, so a turned frame
        // layer gets calculated ones too, unlike a turned picture in writeImageNode.
        key(QStringLiteral("Autocrop"),
            doublesText(DP2Utils::getFRAMEOvCropAsDP2Crop(crop, area->getHighResSize(), position.width() / position.height(),
                                                          layer.getLayerRotation())));
    } else {
        key(QStringLiteral("Autocrop"), QString());
    }
    emptyKeys({QStringLiteral("AutoRotate"), QStringLiteral("Autocroprotation"), QStringLiteral("Bgcoloropacity"),
               QStringLiteral("Icolor")});
    // The area may be missing or of another type, and then frame is null; the node is still
    // written in full, with an empty file name, so the node count holds.
    key(QStringLiteral("Ifile"), frame ? fileNameJpg(frame->getImageFile()) : QStringLiteral(""));
    key(QStringLiteral("Ilocation"), QLatin1Char(' ') + locationText(inches(position)));
    key(QStringLiteral("Framefile"), area ? fileNameJpg(area->getImageFrameFile()) : QStringLiteral(""));
    key(QStringLiteral("Framemask"), area ? fileNameJpg(area->getImageFrameMaskFile()) : QStringLiteral(""));
    for (const QString &text : kFrameKeys)
        line(text);
    key(QStringLiteral("Justification"), QString());
    key(QStringLiteral("Maskfile"), area ? fileNameJpg(area->getImageMaskFile()) : QStringLiteral(""));
    emptyKeys({QStringLiteral("Minfontsize"), QStringLiteral("Overrideimagecrop")});
    writeShadowOrTextTail(QStringLiteral("C"));
}

} // namespace orvella
