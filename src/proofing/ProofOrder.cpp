/*
 * Holds a proof order as texts under string keys and moves it between memory and an XML file named
 * after the order's id. One fixed key table drives reading, defaults and writing, so a key outside
 * it is neither read from nor written to the file. Loading parses the file, fills the map and the
 * image list, then settles the id; saving makes the folder, builds a fresh document and writes it.
 * Lookups fall back from the map to the table's default. The same values also feed a line-by-line
 * text description and a numeric event date.
 */
#include "proofing/ProofOrder.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <pugixml.hpp>

namespace orvella {

namespace {

// One row of the key table; a new row is enough for a value to be loaded, defaulted and saved.
struct ProofOrderKey
{
    // Serves both as the key in the value map and as the XML element name, so renaming it cuts off
    // values in files already saved.
    const char *name;
    // Marks rows whose text is reduced to "true" or "false" when written.
    bool boolean;
    const char *absent; // null: no value
};

// The table of the file, in written order.
constexpr ProofOrderKey kProofOrderKeys[] = {
    {"id", false, nullptr},
    {"order-name", false, "ORDER NAME MISSING"},
    {"proof-book-order", true, "false"},
    {"order-size", false, nullptr},
    {"order-size-id", false, nullptr},
    {"portPageSize", false, nullptr},
    {"drop-ship", true, "false"},
    {"portImagesPerPage", false, "6"},
    {"portBackgroundColor", false, "Black"},
    {"background-image", false, ""},
    {"cover-image", false, ""},
    {"album-options", false, "Proof Sheets Only"},
    {"portPrintFilenames", true, "false"},
    {"portImageBorder", true, "false"},
    {"portType", false, "Wedding"},
    {"last-name-one", false, ""},
    {"last-name-two", false, ""},
    {"event-month", false, "Month"},
    {"event-day", false, "Day"},
    {"event-year", false, "Year"},
    {"portCity", false, ""},
    {"portState", false, ""},
    {"InsertStudioLogo", true, "false"},
    {"InsertFileName", true, "false"},
    {"InsertWaterMark", true, "false"},
    {"LustreCoating", true, "false"},
    {"SmallPrintTexture", true, "false"},
    {"dsCustomerName", false, ""},
    {"dsAdress1", false, ""},
    {"dsAddress2", false, ""},
    {"dsCity", false, ""},
    {"dsState", false, ""},
    {"dsZip", false, ""},
    {"skip-color-correction", true, "false"},
    {"DigitalFrameType", false, "No Frame on this order"},
    {"portTextLine1", false, ""},
    {"portTextLine2", false, ""},
    {"portTextLine3", false, ""},
    {"crop-images", true, "false"},
};

// Case-sensitive linear search. The result points into the static table, so callers must not free
// it; null means the key has no row.
const ProofOrderKey *proofOrderKey(const QString &key)
{
    for (const ProofOrderKey &entry : kProofOrderKeys) {
        if (key == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

QString proofOrderBoolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Built once, on the first call, in table order; the returned reference stays valid for later
// calls.
const QStringList &proofOrderKeys()
{
    static const QStringList keys = [] {
        QStringList names;
        for (const ProofOrderKey &entry : kProofOrderKeys)
            names << QString::fromLatin1(entry.name);
        return names;
    }();
    return keys;
}

ProofOrder::ProofOrder(const QString &folder, const QString &orderName)
    : m_folder(folder)
{
    // Two orders made within one millisecond must not share a file.
    qint64 id = QDateTime::currentMSecsSinceEpoch();
    // Counts up from the clock until no such file is in the folder: with a clock of 5000 and
    // 5000.xml and 5001.xml present, the id becomes 5002.
    while (QFileInfo::exists(QDir(folder).filePath(QString::number(id) + QStringLiteral(".xml"))))
        ++id;
    m_id = QString::number(id);
    m_values.insert(QStringLiteral("id"), m_id);
    m_values.insert(QStringLiteral("order-name"), orderName);
}

IoResult<std::shared_ptr<ProofOrder>> ProofOrder::load(const QString &file)
{
    IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::getDocument(file);
    // A parse failure goes back to the caller with the parser's own status, before an order is
    // made.
    if (!parsed)
        return parsed.status();
    std::shared_ptr<ProofOrder> order(new ProofOrder());
    // Made absolute so that a later save returns to the same folder even if the working directory
    // has changed.
    order->m_folder = QFileInfo(file).absolutePath();
    order->loadXML(*parsed.value());
    // The id names the file the order is saved to: one that is not a plain number (a path, say)
    // gives way to the name of the file it was read from.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // A missing id fails the match too, as at least one digit is needed. An id of "../x" read from
    // 17.xml becomes "17".
    if (!digits.match(order->m_id).hasMatch()) {
        order->m_id = QFileInfo(file).completeBaseName();
        // The id is kept twice: the file name uses the member, lookups by key use the map, so both
        // must change together.
        order->m_values.insert(QStringLiteral("id"), order->m_id);
    }
    return order;
}

// Replaces the values, the image list and the id; the folder, the quantity and the order group
// stay as they were.
void ProofOrder::loadXML(const pugi::xml_document &document)
{
    m_values.clear();
    m_orderedImages.clear();
    const pugi::xml_node root = document.document_element();
    for (const ProofOrderKey &entry : kProofOrderKeys) {
        const QString text = XmlUtils::getNodeValue(root, QString::fromLatin1(entry.name));
        // A null text is not stored, so the default still applies later. An empty but non-null
        // text is stored and hides the default: portType then reads as "" and not "Wedding".
        if (!text.isNull())
            m_values.insert(QString::fromLatin1(entry.name), text);
    }
    // Searches at any depth below the root, so the images are found with or without their wrapper
    // element.
    for (const pugi::xpath_node &image : root.select_nodes(".//ordered-image"))
        m_orderedImages << XmlUtils::toQString(image.node().text().get());
    m_id = m_values.value(QStringLiteral("id"));
}

QString proofOrderFile(const ProofOrder &order)
{
    return QDir(order.m_folder).filePath(order.m_id + QStringLiteral(".xml"));
}

// A stored text wins, then the table's default, then null. With nothing stored, portImagesPerPage
// gives "6" and order-size gives null.
QString ProofOrder::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    if (found != m_values.constEnd())
        return *found;
    const ProofOrderKey *entry = proofOrderKey(key);
    // A default of "" yields an empty string that is not null, which callers testing isNull can
    // tell from a key without a default.
    return entry && entry->absent ? QString::fromLatin1(entry->absent) : QString();
}

// "TRUE" counts as on; other words such as "yes" or "1" count as off.
bool ProofOrder::flag(const QString &key) const
{
    return value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void setProofOrderFlag(ProofOrder &order, const QString &key, bool on)
{
    order.setValue(key, proofOrderBoolText(on));
}

// Writes a row for each table key, stored or not, so defaults become explicit in the file: an
// order without portType is saved with "Wedding".
std::unique_ptr<pugi::xml_document> ProofOrder::toXml() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(ROOT);
    for (const ProofOrderKey &entry : kProofOrderKeys) {
        const QString key = QString::fromLatin1(entry.name);
        // The id comes from the member, which also names the file, so content and file name agree.
        // Booleans pass through flag(), turning "TRUE" into "true" and "yes" into "false".
        const QString text = key == QLatin1String("id") ? m_id
                             : entry.boolean             ? proofOrderBoolText(flag(key))
                                                         : value(key);
        XmlUtils::createNode(root, key, text);
    }
    pugi::xml_node images = root.append_child("ordered-images");
    for (const QString &image : m_orderedImages)
        XmlUtils::createNode(images, QStringLiteral("ordered-image"), image);
    return document;
}

IoStatus ProofOrder::save() const
{
    // Creates missing parent folders as well and succeeds when the folder is already there.
    if (!QDir().mkpath(m_folder))
        return IoStatus::failure(QStringLiteral("Could not make the folder ") + m_folder);
    return XmlDocumentWriter::writePrivate(*toXml(), proofOrderFile(*this));
}

// Returns separate lines for the caller to join. The two switches are independent: one picks HTML
// or plain headings, the other decides which details are listed.
QStringList ProofOrder::getOrderDescription(bool htmlHeadings, bool partnerLab, const ImageProject *project) const
{
    const auto yes = [](bool on) { return proofOrderBoolText(on); };
    QStringList lines;
    lines << (htmlHeadings ? QStringLiteral("<font size=4><b>Order Information</b></font><font size=3>")
                           : QStringLiteral("      Order Information"));
    lines << QString();
    lines << QStringLiteral("Order Description : ") + getOrderName();
    lines << QStringLiteral("No Corrections : ") + yes(getSkipColorCorrection());
    lines << QStringLiteral("Print Qty : ") + QString::number(m_quantity);
    // A missing size is shown as the word "null", while an empty one stays empty.
    const QString size = getOrderSize().isNull() ? QStringLiteral("null") : getOrderSize();
    // Both conditions are needed: a proof book order described without partnerLab gets the print
    // details below instead.
    if (partnerLab && isProofBookOrder()) {
        const QString colour = getPoofBookBackgroundColor();
        lines << QStringLiteral("Page Size : ") + getProofBookSheetSize();
        lines << QStringLiteral("Images Per Page : ") + getProofBookImagesPerPage();
        lines << QStringLiteral("Background Color : ") + colour;
        // The colour "image", in any case, means a picture is used as background. Its name stays
        // blank when there is no project or the project does not find the image.
        if (colour.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0) {
            const std::shared_ptr<ImageData> image
                = project ? project->getImageData(getPoofBookBackgroundImage()) : nullptr;
            lines << QStringLiteral("Background Image : ") + (image ? image->getName() : QString());
        }
        lines << QStringLiteral("Print Filenames : ") + yes(getProofBookInsertFileNames());
        lines << QStringLiteral("Album Options : ") + getPoofBookAlbumOptions();
        lines << QStringLiteral("Eurohyde Cover : FALSE");
        lines << QStringLiteral("Print Border Around Images : ") + yes(getPrintBorderAroundImages());
        lines << QStringLiteral("Portfolio Type : ") + getPoofBookEventType();
    } else {
        lines << QStringLiteral("Print size : ") + size;
        lines << QStringLiteral("Digital Frame : ") + getDigitalFrameType();
        lines << QStringLiteral("Insert Studio Logo : ") + yes(getInsertStudioLogo());
        lines << QStringLiteral("Insert File Name : ") + yes(getInsertProofFileName());
        lines << QStringLiteral("Insert Proof Watermark : ") + yes(getUseWatermark());
        if (partnerLab) {
            lines << QStringLiteral("Lustre Coating : ") + yes(getUseLustreCoating());
            lines << QStringLiteral("Small Print Texture : ") + yes(getUseSmallPrintTexture());
        }
    }
    lines << QString();
    // Names come from the attached group, not from the image list read from the file; without a
    // group this section is left out.
    if (m_orderGroup) {
        if (htmlHeadings) {
            lines << QStringLiteral("<font size=4><b>Images In Order</b></font><font size=3>");
        } else {
            lines << QStringLiteral("      Images In Order");
            lines << QString();
        }
        for (const std::shared_ptr<ImageData> &image : m_orderGroup->getImageDataList()) {
            if (image)
                lines << image->getName();
        }
    }
    return lines;
}

// Gives month/day/year with the month as a number: "March", "14", "2020" becomes "3/14/2020".
QString ProofOrder::getEventDate() const
{
    // The placeholder at index 0 shifts the names so that January is 1 and December 12; the order
    // of this list must not change.
    static const QStringList months{QStringLiteral("Month"),   QStringLiteral("January"),
                                    QStringLiteral("February"), QStringLiteral("March"),
                                    QStringLiteral("April"),    QStringLiteral("May"),
                                    QStringLiteral("June"),     QStringLiteral("July"),
                                    QStringLiteral("August"),   QStringLiteral("September"),
                                    QStringLiteral("October"),  QStringLiteral("November"),
                                    QStringLiteral("December")};
    const qsizetype month = months.indexOf(getEventMonth());
    const QString dayYear = getEventDay() + QLatin1Char('/') + getEventYear();
    // A month name not in the list, including one in different case, drops the month and leaves
    // "14/2020".
    return month < 0 ? dayYear : QString::number(month) + QLatin1Char('/') + dayYear;
}

} // namespace orvella
