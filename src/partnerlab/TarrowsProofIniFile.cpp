/*
 * Turns a proof order, the partner's order ids and the project's images into the text of an INI
 * file. The constructor takes the size, the cover name and the image list from the order; buildINI
 * then clears a text buffer, appends the header, appends one section per image and writes the
 * buffer out in one go. Both writers append through key and line, which share that buffer and fix
 * the form of a line. The header already states the frame count, so the image list has to be final
 * before buildINI runs.
 */
#include "partnerlab/TarrowsProofIniFile.h"

#include "base/AppState.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/settings/StudioPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "partnerlab/TarrowsOrderData.h"
#include "project/ImageProject.h"
#include "proofing/ProofOrder.h"

namespace orvella {

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The project is settled before the body runs, because setOrderSize asks it for the lab. Without a
// proof order the cover name keeps its default, the image list stays empty and buildINI refuses to
// run.
TarrowsProofIniFile::TarrowsProofIniFile(const QString &iniFile,
                                         const ProofOrder *proofOrder,
                                         std::shared_ptr<const TarrowsOrderData> orderData,
                                         ImageProject *project)
    : m_iniFile(iniFile)
    , m_proofOrder(proofOrder)
    , m_orderData(std::move(orderData))
    , m_project(project ? project : AppState::getProject())
{
    setOrderSize();
    if (m_proofOrder) {
        m_coverImageName = m_proofOrder->getPoofBookCoverImage();
        m_imageNames = m_proofOrder->getOrderedImages();
    }
}

// Drops the earlier size first, so each early exit leaves none and writeOrders falls back on the
// crop set's own ratio. "8x10" splits at index 1 into 8 and 10, which the lab turns into its size;
// "8xten" fails the second conversion and leaves the size unset.
void TarrowsProofIniFile::setOrderSize()
{
    m_orderSize.reset();
    const QString size = m_proofOrder ? m_proofOrder->getOrderSize() : QString();
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    if (x < 0 || !m_project || !m_project->getLab())
        return;
    bool widthOk = false;
    bool heightOk = false;
    const double width = size.left(x).toDouble(&widthOk);
    const double height = size.mid(x + 1).toDouble(&heightOk);
    if (widthOk && heightOk)
        m_orderSize = m_project->getLab()->getImageSize(width, height);
}

// The new default mask is stored on the image as well as returned, so building the file can change
// the project's image data.
std::shared_ptr<CropSet> TarrowsProofIniFile::getCropSet(ImageData &image)
{
    for (const std::shared_ptr<CropSet> &crop : image.getCropSets()) {
        if (crop->getParent() != CropSet::PARENT_COMPOSITE)
            return crop;
    }
    std::shared_ptr<CropSet> crop = image.createDefaultCropSet();
    crop->resetId();
    image.addCropSet(crop);
    return crop;
}

// The line end is added by hand, as buildINI hands the text over as plain UTF-8 bytes. An empty
// text gives the blank line between sections.
void TarrowsProofIniFile::line(const QString &text)
{
    m_text += text + QLatin1String("\r\n");
}

void TarrowsProofIniFile::key(const QString &name, const QString &value)
{
    // A line break inside a value would open a key or section of its own.
    line(name + QLatin1Char('=') + FileUtils::removeLineReturns(value));
}

// Tests up front what writeInIHeader and writeOrders dereference without a check. A missing
// project is not caught here: the header copes with it, and writeOrders fails at the first image
// name. All text is built in memory before the write, so an unknown image returns before the file
// is touched.
IoStatus TarrowsProofIniFile::buildINI()
{
    if (!m_proofOrder || !m_orderData || m_iniFile.isEmpty())
        return IoStatus::failure(QStringLiteral("The proof order file has nothing to describe"));
    // Lets one object build more than once without the new text following the old.
    m_text.clear();
    writeInIHeader();
    const IoStatus frames = writeOrders();
    if (!frames.ok())
        return frames;
    // The drop-ship customer's name and address: the owner's alone.
    return FileUtils::writePrivateFile(m_iniFile, m_text.toUtf8());
}

// Relies on buildINI's checks of the proof order and the order data. A key belongs to the last
// bracketed line above it, so moving one across such a line changes its section; everything from
// OrderDescription down to NumberOfFrames lies in OrderInfo.
void TarrowsProofIniFile::writeInIHeader()
{
    const ProofOrder &order = *m_proofOrder;
    line(QStringLiteral("[Proofing Remote Order File]"));
    key(QStringLiteral("Version"), QString::fromLatin1(AppState::VERSION));
    key(QStringLiteral("OrderSource"), QStringLiteral("Orvellia"));
    line(QString());
    line(QStringLiteral("[Customer Info]"));
    key(QStringLiteral("CustomerID"), StudioPreferences::getUserAccountNumber());
    line(QStringLiteral("[OrderInfo]"));
    key(QStringLiteral("OrderDescription"),
        FileUtils::replaceSpecialCharacters(m_project ? m_project->getProjectName() : QString(), QLatin1Char('-')));
    key(QStringLiteral("OrderID"), m_orderData->getPartnerOrderId());
    key(QStringLiteral("Identity_ID"), m_orderData->getIdentityId());
    key(QStringLiteral("TarrowsID"), m_orderData->getPartnerOrderId());
    // The ds keys are written for every order, but without drop shipping their values are empty,
    // so an address still stored in the order stays out of the file.
    const bool dropShip = order.getDropShip();
    const auto dropShipValue = [dropShip](const QString &value) { return dropShip ? value : QString(); };
    key(QStringLiteral("dsCustomerName"), dropShipValue(order.getDSName()));
    key(QStringLiteral("dsAddress1"), dropShipValue(order.getDSAddress1()));
    key(QStringLiteral("dsAddress2"), dropShipValue(order.getDSAddress2()));
    key(QStringLiteral("dsCity"), dropShipValue(order.getDSCity()));
    key(QStringLiteral("dsState"), dropShipValue(order.getDSState()));
    key(QStringLiteral("dsZip"), dropShipValue(order.getDSZip()));

    key(QStringLiteral("PrintSize"), order.getOrderSize());
    // Stays empty unless the background choice reads "Image" and the project knows the named
    // image; the key is written either way.
    QString background;
    if (order.getPoofBookBackgroundColor() == QLatin1String("Image") && m_project) {
        if (const std::shared_ptr<ImageData> image = m_project->getImageData(order.getPoofBookBackgroundImage()))
            background = image->getName();
    }
    key(QStringLiteral("BackgroundImage"), background);
    key(QStringLiteral("portPageSize"), order.getProofBookSheetSize());
    key(QStringLiteral("portImagesPerPage"), order.getProofBookImagesPerPage());
    key(QStringLiteral("portBackgroundColor"), order.getPoofBookBackgroundColor());
    key(QStringLiteral("portSpiralBound"), flagText(order.getPoofBookIsSpiralBound()));
    key(QStringLiteral("portInsertPages"), flagText(order.getProofBookInsertPages()));
    key(QStringLiteral("portSlipCover"), flagText(order.getPoofBookUseSlipCover()));
    key(QStringLiteral("portPrintFilenames"), flagText(order.getProofBookInsertFileNames()));
    key(QStringLiteral("portEurohydeCover"), flagText(order.getProofBookUserEurohydeCover()));
    key(QStringLiteral("portImageBorder"), flagText(order.getPrintBorderAroundImages()));
    key(QStringLiteral("portType"), order.getPoofBookEventType());
    // One unset part blanks the whole date. The placeholders differ: words for day and year, "0"
    // for the month.
    const bool dateUnset = order.getEventDay() == QLatin1String("Day") || order.getEventMonth() == QLatin1String("0")
                           || order.getEventYear() == QLatin1String("Year");
    key(QStringLiteral("portEventDate"), dateUnset ? QString() : order.getEventDate());
    key(QStringLiteral("portEventPartic1"), order.value(QStringLiteral("last-name-one")));
    key(QStringLiteral("portEventPartic2"), order.value(QStringLiteral("last-name-two")));
    key(QStringLiteral("portCity"), order.value(QStringLiteral("portCity")));
    key(QStringLiteral("portState"), order.value(QStringLiteral("portState")));
    // Text lines stored in the order are held back for each event type but "Other"; their keys
    // remain, with empty values.
    const bool other = order.getPoofBookEventType() == QLatin1String("Other");
    for (const char *name : {"portTextLine1", "portTextLine2", "portTextLine3"})
        key(QLatin1String(name), other ? order.value(QLatin1String(name)) : QString());
    key(QStringLiteral("nocorrections"), flagText(order.getSkipColorCorrection()));
    key(QStringLiteral("PrintQty"), QString::number(order.getQuantity()));
    key(QStringLiteral("InsertFileName"), flagText(order.getInsertProofFileName()));
    key(QStringLiteral("InsertStudioLogo"), flagText(order.getInsertStudioLogo()));
    key(QStringLiteral("InsertWaterMark"), flagText(order.getUseWatermark()));
    key(QStringLiteral("SpiralBindComposite"), QStringLiteral("false"));
    key(QStringLiteral("LustreCoating"), flagText(order.getUseLustreCoating()));
    key(QStringLiteral("SmallPrintTexture"), flagText(order.getUseSmallPrintTexture()));
    const QString frameType = order.getDigitalFrameType();
    key(QStringLiteral("DigitalFrameType"),
        frameType.compare(QLatin1String("No Frame on this order"), Qt::CaseInsensitive) == 0 ? QStringLiteral("None")
                                                                                             : frameType);
    // Counts names, not sections. The two agree because writeOrders fails on a name without an
    // image instead of skipping it.
    key(QStringLiteral("NumberOfFrames"), QString::number(m_imageNames.size()));
}

// Sections follow the list order and are numbered from 1; a name listed twice gets two. On a
// failure the sections already appended stay in the buffer, but buildINI returns without writing
// them.
IoStatus TarrowsProofIniFile::writeOrders()
{
    int n = 0;
    for (const QString &name : m_imageNames) {
        const std::shared_ptr<ImageData> image = m_project ? m_project->getImageData(name) : nullptr;
        if (!image)
            return IoStatus::failure(QLatin1String("The project has no image ") + name);
        ++n;
        line(QString());
        line(QLatin1String("[FrameInfo") + QString::number(n) + QLatin1Char(']'));
        key(QStringLiteral("Frame"), QString::number(n));
        key(QStringLiteral("FileName"), image->getImageNameNoSpeicalChars());
        key(QStringLiteral("OriginalFilename"), image->getImageNameNoSpeicalChars());
        // A default QSize is -1 by -1, so an unknown original size shows as -1 in both keys.
        const QSize original = image->getHighResOriginalSize().value_or(QSize());
        key(QStringLiteral("ImageHeight"), QString::number(original.height()));
        key(QStringLiteral("ImageWidth"), QString::number(original.width()));
        const bool crop = m_proofOrder->getCropImages();
        const std::shared_ptr<CropSet> cropSet = crop ? getCropSet(*image) : nullptr;
        // The crop set's rotation is scaled by 100 and taken off the image's: 90 and 0.02 give 90
        // - 2 = 88. The crop set is null when cropping is off, so the same flag guards each use of
        // it.
        const double rotation = crop ? image->getImageRotation() - 100.0 * cropSet->getCropSetRotation()
                                     : image->getImageRotation();
        key(QStringLiteral("Rotation"), DoubleFormat::toText(rotation));
        key(QStringLiteral("Template"), QString());
        // Compares the project's image name, not the cleaned file name written above.
        key(QStringLiteral("Cover"), flagText(name == m_coverImageName));
        key(QStringLiteral("NumImageNodes"), QString());
        key(QStringLiteral("NumTextNodes"), QString());
        if (!crop) {
            key(QStringLiteral("UnitCrop"), QStringLiteral("50.0 50.0 50.0 50.0 100.0 100.0"));
            // The code below needs a crop set, and there is none here.
            continue;
        }
        const QSize highRes = image->getHighResSize().value_or(QSize());
        // The lab's size wins over the mask's own shape: a width of 10 and a height of 5 give a
        // ratio of 2.
        const double ratio = m_orderSize ? m_orderSize->getWidth() / m_orderSize->getHeight()
                                         : cropSet->getCropSetAspectRatio(highRes);
        QStringList texts;
        for (double value : cropSet->getDP2Crop(highRes, ratio))
            texts.append(DoubleFormat::toText(value));
        key(QStringLiteral("UnitCrop"), texts.join(QLatin1Char(' ')));
    }
    return IoStatus::success();
}

} // namespace orvella
