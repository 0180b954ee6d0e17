/*
 * Turns an order into the partner's INI text: a header with the customer, services and drop-ship
 * address, then one numbered section for each image that has order lines. All output is gathered
 * in m_text and reaches the disk in a single write at the end, so an error among the images leaves
 * no half-written file. The header has to come first, not only for the layout: it also finds out
 * whether the order is true black and white, which the print lines read later. Within an image one
 * running number ties together the keys of each print, with packages broken up into their single
 * sizes.
 */
#include "partnerlab/TarrowsIniFile.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/StudioPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "partnerlab/TarrowsOrderData.h"
#include "partnerlab/TarrowsUtils.h"
#include "project/ImageProject.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Fixed to carriage return and line feed, so the file has the same line ends on each platform.
const QString kIniLineEnd = QStringLiteral("\r\n");

} // namespace

// The order and the project are plain pointers that this object does not own, so both must outlive
// it. The project may be null; the order is checked in buildINI.
TarrowsIniFile::TarrowsIniFile(Order *order,
                               const QString &iniFile,
                               std::shared_ptr<const TarrowsOrderData> orderData,
                               ImageProject *project)
    : m_order(order)
    , m_iniFile(iniFile)
    , m_orderData(std::move(orderData))
    , m_project(project)
{}

TarrowsIniFile::~TarrowsIniFile() = default;

// Puts the six crop numbers on one line with a single space between them, in the order of the
// array.
QString TarrowsIniFile::doublesText(const std::array<double, 6> &values)
{
    QStringList texts;
    for (double value : values)
        texts.append(DoubleFormat::toText(value));
    return texts.join(QLatin1Char(' '));
}

// Puts the number at the end of the key, before the first "=": "Color=C" with 3 gives "Color3=C".
// A text without "=" just gets the number appended.
QString TarrowsIniFile::getNumberedKey(const QString &text, int n)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return text + QString::number(n);
    return text.left(equals) + QString::number(n) + text.mid(equals);
}

// A line break inside a value would end its INI line, so each one becomes a marker: "a\nb" turns
// into "a<LINEBREAK>b". A null text comes back as an empty one.
QString TarrowsIniFile::getDP2LineBreakString(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    QString result = text;
    return result.replace(QLatin1Char('\n'), QLatin1String("<LINEBREAK>"));
}

// Returns false when the order, the path or the order data is missing, when an image cannot be
// written or when the file cannot be saved. Only the image error is also shown to the person; a
// failed save is just logged.
bool TarrowsIniFile::buildINI()
{
    if (!m_order || m_iniFile.isEmpty() || !m_orderData)
        return false;
    // Text and section counter start afresh, so a second call does not append to the first result
    // or go on with its numbers.
    m_text.clear();
    m_imageBlock = 0;
    writeHeader();
    const IoStatus images = writeImages();
    if (!images.ok()) {
        UiUtils::showMessageLater(
            AppState::getDialogParent(),
            QLatin1String("<html>There was a problem compiling the information of this order into the format "
                          "<p>of Tarrow's production system. Please report this problem to Orvella."
                          "<p>For reference, the error is :<p><p>")
                + images.errorMessage(),
            QStringLiteral("Error in order!"),
            UserDialogs::ERROR_MESSAGE);
        Console::log(QLatin1String("THERE WAS AN ERROR WRITING OUT THE IMAGES IN TARROWS INI FILE ")
                     + images.errorMessage());
        return false;
    }
    // The drop-ship customer's name and address: the owner's alone.
    const IoStatus written = FileUtils::writePrivateFile(m_iniFile, m_text.toUtf8());
    if (!written) {
        Console::log(QLatin1String(" COULD NOT CLOSE TARROWS INI OUTPUT STREAM ") + written.errorMessage());
        return false;
    }
    return true;
}

// Adds to the text in memory only. A line break inside the text would start a new INI line, so
// callers strip it from values that people typed.
void TarrowsIniFile::line(const QString &text)
{
    m_text += text + kIniLineEnd;
}

// The value is written as it comes, without quoting or escaping.
void TarrowsIniFile::key(const QString &name, const QString &value)
{
    line(name + QLatin1Char('=') + value);
}

// Writes each name with nothing after the "=", so the key is there although it has no value.
void TarrowsIniFile::emptyKeys(const QStringList &names)
{
    for (const QString &name : names)
        key(name, QString());
}

// ---- Header ---------------------------------------------------------------------------------------

void TarrowsIniFile::writeHeader()
{
    const TarrowsOrderData &data = *m_orderData;
    line(QStringLiteral("[OrderInfo]"));
    key(QStringLiteral("OrderSource"), QStringLiteral("Orvellia"));
    const QString projectName = m_project ? m_project->getProjectName() : QString();
    // Special characters in the project name become "-" and line breaks are removed, which keeps
    // the description on one line. Without a project only the prefix remains.
    key(QStringLiteral("OrderDescription"),
        QLatin1String("Ov - ")
            + FileUtils::removeLineReturns(FileUtils::replaceSpecialCharacters(projectName, QLatin1Char('-'))));
    key(QStringLiteral("Version"), QString::fromLatin1(AppState::VERSION));
    key(QStringLiteral("OrderID"), data.getPartnerOrderId());
    key(QStringLiteral("Identity_ID"), data.getIdentityId());
    key(QStringLiteral("CustomerID"),
        FileUtils::removeLineReturns(StudioPreferences::getUserAccountNumber()));
    key(QStringLiteral("LogoPosition"), QStringLiteral("lr"));
    // These entries already have the form "id=sum", so they are written as lines and not through
    // key().
    for (const QString &value : matrixServiceValues())
        line(value);
    key(QStringLiteral("TypeCanvas"), QStringLiteral("N"));
    const QStringList services = nonMatrixServiceTexts();
    // The service must be selected and its id must match this text exactly. The flag is set here
    // for writePrintLines, which is why the header has to be written before the images.
    m_trueBlackAndWhite = services.contains(QStringLiteral("TrueBlackAndWhite=TRUE"));
    for (const QString &text : services)
        line(text);
    const bool dropShip = data.getDropShip();
    // The drop-ship keys are written in either case, but their values stay empty unless drop
    // shipping is on, even if an address is still stored in the order data.
    const auto dropShipValue = [dropShip](const QString &value) {
        return dropShip ? FileUtils::removeLineReturns(value) : QString();
    };
    key(QStringLiteral("dsCustomerName"), dropShipValue(data.getDropShipName()));
    key(QStringLiteral("dsAddress1"), dropShipValue(data.getDropShipAddress()));
    key(QStringLiteral("dsAddress2"), dropShipValue(data.getDropShipAddress2()));
    key(QStringLiteral("dsCity"), dropShipValue(data.getDropShipCity()));
    key(QStringLiteral("dsState"), dropShipValue(data.getDropShipState()));
    key(QStringLiteral("dsZip"), dropShipValue(data.getDropShipZip()));
    key(QStringLiteral("NumberOfImageInfoBlocks"), QString::number(m_order->getNumImagesInOrder()));
}

// Makes one "id=sum" entry for each service that is chosen per size. The sum adds up the values of
// the selected sizes: two sizes with the values 1 and 4 give "=5", and a selected service without
// sizes gives "=0".
QStringList TarrowsIniFile::matrixServiceValues() const
{
    QStringList values;
    // Holds the ids as the service gives them, before line breaks are removed, so that the lookup
    // in the second loop compares like with like.
    QSet<QString> added;
    for (const OrderData::SelectedService &selected : m_orderData->getSelectedServices()) {
        const Service *service = selected.service.get();
        if (!service || !service->isOfferedOnSizeLevel() || service->isSeperator())
            continue;
        int sum = 0;
        for (const std::shared_ptr<ImageSize> &size : selected.sizes)
            sum += TarrowsUtils::getSizeBinaryValue(*size);
        values.append(FileUtils::removeLineReturns(service->getID()) + QLatin1Char('=') + QString::number(sum));
        added.insert(service->getID());
    }
    // The lab's remaining size-level services follow with 0, which states them as not ordered.
    // Without a project or a lab only the selected ones are listed.
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    if (lab) {
        for (const std::shared_ptr<const Service> &service : lab->getLabOrderServicesList()) {
            if (service->isOfferedOnSizeLevel() && !service->isSeperator() && !added.contains(service->getID()))
                values.append(FileUtils::removeLineReturns(service->getID()) + QLatin1String("=0"));
        }
    }
    return values;
}

// Covers the services that apply to the whole order. Separators are skipped, and so are size-level
// services, which matrixServiceValues already writes.
QStringList TarrowsIniFile::nonMatrixServiceTexts() const
{
    QStringList texts;
    if (!m_orderData->getPartnerServices())
        return texts;
    for (const std::shared_ptr<DisplayableService> &service : *m_orderData->getPartnerServices()) {
        if (!service || service->isSeparator() || service->getService()->isOfferedOnSizeLevel())
            continue;
        const QString id = FileUtils::removeLineReturns(service->getID());
        // The id of such a service is itself a whole INI line, for example "Name=TRUE", so a
        // selected one is written unchanged.
        if (service->isSelected()) {
            // A service that is not selected still gets its key, but only if it stands alone.
            // Inside a button group it is left out.
            texts.append(id);
        } else if (!service->getButtonGroup()) {
            // Cuts the value off behind the first "=": both "Name=TRUE" and a plain "Name" become
            // "Name=".
            const qsizetype equals = id.indexOf(QLatin1Char('='));
            const QString name = equals < 0 ? id + QLatin1Char('=') : id.left(equals + 1);
            texts.append(name == QLatin1String("dieCutBillfolds=") ? QStringLiteral("dieCutBillfolds=TRUE") : name);
        }
    }
    return texts;
}

// ---- Image sections -------------------------------------------------------------------------------

IoStatus TarrowsIniFile::writeImages()
{
    // Sorts a copy of the list, so the order itself keeps its sequence. Images that compare equal
    // stay in the sequence they had.
    std::vector<std::shared_ptr<ImageData>> images = m_order->getOrderedImagesList();
    std::stable_sort(images.begin(), images.end(), [](const auto &a, const auto &b) { return a->compareTo(*b) < 0; });
    for (const std::shared_ptr<ImageData> &image : images) {
        const std::shared_ptr<ImageOrder> lines = m_order->getImageOrder(*image);
        // Images without order lines are skipped before the section counter moves, so the section
        // numbers have no gaps.
        if (!lines || lines->getOrders().empty())
            continue;
        const IoStatus written = writeImage(image);
        if (!written.ok())
            return written;
    }
    return IoStatus::success();
}

// Prefers the contents held by the size itself. If it is no package object, or an empty one, the
// project is asked for the package with the same id; if that fails too, the result is empty and
// the package adds no print lines.
std::vector<std::pair<std::shared_ptr<ImageSize>, int>> TarrowsIniFile::packageContents(const ImageSize &size) const
{
    if (const auto *package = dynamic_cast<const Package *>(&size); package && !package->getContents().empty())
        return package->getContents();
    if (m_project) {
        if (const std::shared_ptr<Package> known = m_project->getPackage(size.getID()))
            return known->getContents();
    }
    return {};
}

// Fits the crop chosen for a whole package to the shape of one of its sizes. The result is a copy,
// because the order's own crop has to serve the other sizes of the package as well.
std::shared_ptr<CropSet> TarrowsIniFile::packageCrop(const ImageData &image, const CropSet &crop, const ImageSize &size) const
{
    const QSize highRes = image.getHighResSize().value_or(QSize());
    // A crop without a location means the full image, from 0 to 1 in both directions.
    const QRectF rect = crop.getCropSetLocation() ? *crop.getCropSetLocation() : QRectF(0, 0, 1, 1);
    // The crop type decides whether the rectangle is fitted by its width or by its height to the
    // size's aspect ratio.
    const QRectF packageRect = crop.getCropType() == CropSet::CROP_HORIZONTAL
                                   ? CropSet::getPackageWidthRect(rect, size.getAspectRatio(), highRes)
                                   : CropSet::getPackageHeightRect(rect, size.getAspectRatio(), highRes);
    std::shared_ptr<CropSet> copy = crop.cloneCropSet(false);
    copy->setCropSetLocation(std::make_shared<QRectF>(packageRect));
    return copy;
}

// Writes one section; the image must have an ImageOrder, which writeImages has checked. The keys
// up to the name are common to both kinds of image, then a composite takes its own path.
IoStatus TarrowsIniFile::writeImage(const std::shared_ptr<ImageData> &image)
{
    ++m_imageBlock;
    line(QString());
    line(QLatin1String("[ImageInfo") + QString::number(m_imageBlock) + QLatin1Char(']'));
    // A package counts with its number of different sizes, not as one: a single print and a
    // package with three sizes make 4. Quantities play no part here.
    int printSizes = 0;
    for (const ImageOrder::Qty &qty : m_order->getImageOrder(*image)->getOrders())
        printSizes += qty.isPackage() ? static_cast<int>(packageContents(*qty.getImageSize()).size()) : 1;
    key(QStringLiteral("NumberOfPrintSizes"), QString::number(printSizes));
    key(QStringLiteral("ImageName"), image->getImageNameNoSpeicalChars());
    if (image->isCompositeImage())
        return writeComposite(image);
    const QSize source = image->getHighResOriginalSize().value_or(QSize());
    key(QStringLiteral("ImgWidth"), QString::number(source.width()));
    key(QStringLiteral("ImgHeight"), QString::number(source.height()));
    key(QStringLiteral("Retouch"), retouchText(image->getID(), {}));
    key(QStringLiteral("RetouchText"), FileUtils::removeLineReturns(m_order->getImageNotes(image->getID())));
    writeSingleImagePrints(*image);
    return IoStatus::success();
}

// Joins the retouch values with commas, led by "SI" when the image has notes. With notes and the
// services "Retouch=A" and "RetouchEyes=B" the result is "SI,A,B"; without notes it is "A,B".
QString TarrowsIniFile::retouchText(const QString &imageKey, const QStringList &extraServices) const
{
    QString text = m_order->getImageNotes(imageKey).isEmpty() ? QStringLiteral("") : QStringLiteral("SI");
    QStringList services = OrvelLab::getCurrentServices(m_order->getLabImageService(imageKey));
    services += extraServices;
    for (const QString &service : services) {
        if (!service.contains(QLatin1String("Retouch")))
            continue;
        // Takes everything after the first "=", so "Retouch=A=B" gives "A=B". A service without
        // "=" or with a blank value adds nothing, not even a comma.
        const QString value = service.section(QLatin1Char('='), 1).trimmed();
        if (value.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += value;
    }
    return FileUtils::removeLineReturns(text.trimmed());
}

void TarrowsIniFile::writeSingleImagePrints(const ImageData &image)
{
    // Counts the prints of this image across all its order lines. A single print followed by a
    // package of two sizes gets the numbers 1, 2 and 3; each image starts at 1 again.
    int k = 1;
    for (const ImageOrder::Qty &qty : m_order->getImageOrder(image)->getOrders()) {
        if (qty.getQty() <= 0 || !qty.getCropSet())
            continue;
        const CropSet &crop = *qty.getCropSet();
        if (!qty.isPackage()) {
            writePrintLines(image, *qty.getImageSize(), qty.getQty(), crop, crop, k);
            continue;
        }
        // The quantity is multiplied out: two packages holding three prints of a size give 6. The
        // order line's own crop goes along as the last crop argument, because the color service is
        // looked up by its id and not by that of the fitted copy.
        for (const auto &[size, count] : packageContents(*qty.getImageSize()))
            writePrintLines(image, *size, qty.getQty() * count, *packageCrop(image, crop, *size), crop, k);
    }
}

// Writes the keys of one print, all ending in the same number, and then raises k for the caller.
// Returning early before that step would give two prints the same keys.
void TarrowsIniFile::writePrintLines(const ImageData &image, const ImageSize &size, int qty, const CropSet &crop,
                                     const CropSet &colorCrop, int &k)
{
    const QString n = QString::number(k);
    key(QLatin1String("PrintSize") + n, size.getZeroPrecisionName());
    key(QLatin1String("Qty") + n, QString::number(qty));
    const QSize highRes = image.getHighResSize().value_or(QSize());
    key(QLatin1String("UnitCrop") + n, doublesText(crop.getDP2Crop(highRes, size.getAspectRatio())));
    // The crop's rotation is scaled by 100 and taken off the image's. With an image rotation of 0
    // and a crop rotation of 0.9 the difference is -90, which becomes 270.
    double rotation = image.getImageRotation() - crop.getCropSetRotation() * 100.0;
    if (rotation < 0)
        rotation += 360.0;
    key(QLatin1String("Rotation") + n, DoubleFormat::toText(rotation));
    // The color service is stored under the image id with the crop id directly behind it: image
    // "A1" and crop 7 give "A17". This has to match the key used when the service is set.
    QString color = m_order->getLabImageService(image.getID() + QString::number(colorCrop.getId()));
    // Plain color is the default when nothing was chosen. In a true black and white order it also
    // replaces any choice made for the single print, since the header already states the service
    // for the whole order.
    if (color.isEmpty() || m_trueBlackAndWhite)
        color = QStringLiteral("Color=C");
    line(getNumberedKey(FileUtils::removeLineReturns(color), k));
    ++k;
}

} // namespace orvella
