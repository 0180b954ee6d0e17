/*
 * Keeps a package's contents, derives its dimensions from them, and carries it to and from a
 * ".pkg" XML file named by its id. Loading checks the package's own fields first, then matches the
 * file's sizes against the lab's records; sizes the lab lacks may go into a process-wide table
 * instead of the package. Saving takes the sizes from that table, puts them in for the length of
 * the write and removes them again, so the file can hold more than the package in memory. Adding
 * or removing a size recomputes the dimensions at once.
 */
#include "lab/Package.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/PlainText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace orvella {

namespace {

// Per package id, the sizes the photographer left out for this run the last time it was loaded.
struct OmittedSizes
{
    std::mutex mutex;
    // Keyed by the stored id. A completed load replaces the entry even with an empty list, so a
    // size that is back at the lab is not still treated as left out.
    QHash<QString, Package::Contents> table;
};

OmittedSizes &omittedSizes()
{
    // A local static is created at first use, and the language makes that initialization
    // thread-safe; the mutex inside covers the table only.
    static OmittedSizes sizes;
    return sizes;
}

Package::Contents omittedFor(const QString &id)
{
    OmittedSizes &omitted = omittedSizes();
    const std::lock_guard<std::mutex> lock(omitted.mutex);
    // Returns a copy taken under the lock, so the caller can walk it without holding the mutex. An
    // unknown id gives an empty list.
    return omitted.table.value(id);
}

// A size the lab gives no minimum resolution counts as 0 x 0.
QSize minimumOf(const ImageSize &size)
{
    return size.getMinResolution().value_or(QSize(0, 0));
}

// The text of the first child of the first descendant of that name in document order: a
// package's own fields come before the same names inside its sizes.
QString firstValue(const pugi::xml_node &start, const char *tag)
{
    const pugi::xml_node found
        = start.find_node([tag](const pugi::xml_node &node) { return std::strcmp(node.name(), tag) == 0; });
    return found ? XmlUtils::getNodeValue(found) : QString();
}

QString missing(const char *tag, const QString &text)
{
    // A null text stands for an absent value, any other text for one that did not parse. Passing
    // both arguments to one arg() call fills them in a single pass, so a "%1" inside the file's
    // text is not taken for a placeholder.
    return text.isNull() ? QStringLiteral("There was an error opening a package: no value for %1")
                               .arg(QLatin1String(tag))
                         : QStringLiteral("There was an error opening a package: %1 is not a number for %2")
                               .arg(text, QLatin1String(tag));
}

// True for "Remove temporarily", the default; false for "Remove permanently" and a closed dialog.
bool askRemoveTemporarily(const QString &packageName, const QString &sizeName)
{
    // A null parent: the main window.
    const IoResult<UserDialogs::Answer> answer
        = Question(
              nullptr,
              QStringLiteral("Size Unavailable"),
              QLatin1String(" Package ") + packageName + QLatin1String(" is supposed to contain the size ")
                  + sizeName + QLatin1String(", but\n this size is no longer available ")
                  + QLatin1String(
                      "with the lab you are using.\n Would you like to remove this size from the package ")
                  + QLatin1String("permanently\n or temporarily omit it from the package?"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Remove permanently"), QStringLiteral("Remove temporarily")})
              .defaultButton(1)
              .ask();
    if (!answer) {
        Console::log(QLatin1String("Package: could not ask about an unavailable size: ") + answer.errorMessage());
        return false;
    }
    // Option 1 is the second entry of the button list above, so reordering the buttons would swap
    // the meaning of the answer.
    return answer.value().option == 1;
}

} // namespace

Package::Package(const QString &description, const QString &labId)
    : ImageSize(description, QString::number(QDateTime::currentMSecsSinceEpoch()))
    , m_labId(labId)
{
    setStandardPrintSize(false);
}

Package::Package(Contents contents, const QString &description, const QString &labId)
    : Package(description, labId)
{
    // Assigned in the body because a delegating constructor cannot also initialize members. The
    // contents are taken as they stand, and the dimensions are not computed from them until
    // setDimensions runs.
    m_contents = std::move(contents);
}

QString Package::getPackageDirectory()
{
    return DataHome::getPackageDirectory();
}

void Package::addImageSize(const std::shared_ptr<ImageSize> &size, int quantity)
{
    // Entries are matched by record address, not by id or description. Quantities replace and do
    // not add up: 2 and then 3 of the same record leaves 3, and a following 0 erases the entry.
    auto it = std::find_if(
        m_contents.begin(), m_contents.end(), [&size](const auto &entry) { return entry.first == size; });
    if (quantity > 0) {
        if (it != m_contents.end())
            it->second = quantity;
        else
            m_contents.emplace_back(size, quantity);
    } else if (it != m_contents.end()) {
        m_contents.erase(it);
    }
    // Runs even when nothing was changed, and overwrites any width, height and minimum set by hand
    // before.
    setDimensions();
}

int Package::getSize() const
{
    int total = 0;
    for (const auto &entry : m_contents)
        total += entry.second;
    return total;
}

void Package::setDimensions()
{
    // -1 marks that no content size has been chosen yet; the first one with a positive quantity is
    // taken whatever its ratio.
    double width = -1;
    double height = -1;
    double bestRatio = -1;
    for (const auto &[size, quantity] : m_contents) {
        if (quantity <= 0)
            continue;
        // The ratio closest to 1 wins, and a tie keeps the earlier entry. For 5 x 7 the ratio is
        // about 0.71 and the distance 0.29; for 8 x 10 it is 0.8 and 0.2, so the 8 x 10 supplies
        // the pixel minimums. Turned to 10 x 8 it would be 1.25 and 0.25, so orientation counts.
        const double ratio = std::abs(size->getWidth() / size->getHeight());
        if (bestRatio < 0 || std::abs(1 - ratio) < std::abs(1 - bestRatio)) {
            const QSize minimum = minimumOf(*size);
            width = minimum.width();
            height = minimum.height();
            bestRatio = ratio;
        }
    }
    if (width > 0 && height > 0) {
        // Both numbers come from whole pixel counts, so the rounding leaves them unchanged.
        setMinResolution(
            QSize(static_cast<int>(std::floor(width + 0.5)), static_cast<int>(std::floor(height + 0.5))));
    } else if (width == -1 || height == -1) {
        // Reached when no size with a positive quantity exists: the -1 markers become 0 and do not
        // leave this method.
        width = 0;
        height = 0;
        setMinResolution(QSize(0, 0));
    }
    setWidth(width);
    setHeight(height);
}

bool Package::equals(const ImageSize &other) const
{
    // The pointer form of dynamic_cast yields null for a plain size, which makes the result false
    // instead of throwing.
    const auto *package = dynamic_cast<const Package *>(&other);
    return package && package->getDescription() == getStoredDescription();
}

std::unique_ptr<pugi::xml_document> Package::toXml() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_document building;
    pugi::xml_node root = building.append_child("package");
    const QSize minimum = minimumOf(*this);
    // The package's own fields have to be written before the image-size elements. loadPackage
    // takes the first match in document order, so a size's description or id written earlier would
    // be read as the package's.
    XmlUtils::createNode(root, QStringLiteral("lab-id"), m_labId);
    XmlUtils::createNode(root, QStringLiteral("description"), getStoredDescription());
    XmlUtils::createNode(root, QStringLiteral("price"), DoubleFormat::toText(getPrice()));
    XmlUtils::createNode(root, QStringLiteral("id"), getStoredID());
    XmlUtils::createNode(root, QStringLiteral("width"), DoubleFormat::toText(getWidth()));
    XmlUtils::createNode(root, QStringLiteral("height"), DoubleFormat::toText(getHeight()));
    Console::log(QLatin1String("Package.toXml(), here is the package size we're working with: ")
                 + getDescription());
    XmlUtils::createNode(root, QStringLiteral("x-pixel-min"), QString::number(minimum.width()));
    XmlUtils::createNode(root, QStringLiteral("y-pixel-min"), QString::number(minimum.height()));
    XmlUtils::createNode(root, QStringLiteral("pack-visible"), booleanText(isVisible()));
    XmlUtils::createNode(root, QStringLiteral("is-standard-print-size"), booleanText(false));
    for (const auto &[size, quantity] : m_contents) {
        pugi::xml_node element = root.append_child("image-size");
        XmlUtils::createNode(element, QStringLiteral("quantity"), QString::number(quantity));
        // Works on a plain copy because the record is shared with the lab and must not change. The
        // copy gets an explicit minimum, 0 x 0 where the lab gives none, since loadPackage rejects
        // a size without x-pixel-min and y-pixel-min.
        ImageSize written = *size;
        written.setMinResolution(minimumOf(*size));
        written.toXml(element);
    }
    // Clones the finished tree into the document handed to the caller; the one it was built in is
    // destroyed on return.
    document->append_copy(root);
    return document;
}

QString Package::getPackageFile() const
{
    const QString name
        = (getStoredID().isNull() ? QStringLiteral("null") : getStoredID()) + QLatin1String(".pkg");
    // The id can come from a package file through loadPackage, so it is checked before it becomes
    // part of a path.
    if (!PathContainment::isSafeName(name))
        return QString();
    return PathContainment::resolve(getPackageDirectory(), name);
}

void Package::savePackage()
{
    // The left-out sizes join the contents only for the write. With two 8 x 10 in the package and
    // four wallets left out, the file lists both sizes, and afterwards the package again holds
    // just the two 8 x 10.
    const Contents omitted = omittedFor(getStoredID());
    for (const auto &[size, quantity] : omitted)
        addImageSize(size, quantity);
    // Still needed when nothing was left out: no addImageSize call has then recomputed the
    // dimensions, and getContents() lets callers change the contents directly.
    setDimensions();
    if (getWidth() != -1 && getHeight() != -1) {
        const QString path = getPackageFile();
        if (path.isNull()) {
            Console::log(QLatin1String("Package.savePackage(): not written, the id is no file name: ")
                         + getStoredID());
        } else {
            const IoStatus written = XmlDocumentWriter::write(*toXml(), path);
            if (!written.ok())
                Console::errorLog(written.errorMessage());
        }
    }
    // Runs whether or not the write succeeded. The removal finds the entries because the copied
    // list holds the same record addresses that were added above.
    for (const auto &entry : omitted)
        addImageSize(entry.first, 0);
}

bool Package::deletePackage() const
{
    const QString path = getPackageFile();
    return !path.isNull() && QFile::remove(path);
}

IoResult<std::shared_ptr<Package>> Package::loadPackage(const pugi::xml_node &packageElement,
                                                        const OrvelLab &lab)
{
    QString texts[9];
    // The positions matter: the code below picks texts by index, 3 to 7 being the numbers, so a
    // new tag belongs at the end or the indexes must follow.
    const char *tags[9] = {"lab-id",
                           "description",
                           "id",
                           "price",
                           "width",
                           "height",
                           "x-pixel-min",
                           "y-pixel-min",
                           "pack-visible"};
    for (int i = 0; i < 9; ++i) {
        texts[i] = firstValue(packageElement, tags[i]);
        if (texts[i].isNull())
            return IoStatus::failure(missing(tags[i], texts[i]));
    }
    const std::optional<double> price = NumberText::toDouble(texts[3]);
    const std::optional<double> width = NumberText::toDoubleWithinInt(texts[4]);
    const std::optional<double> height = NumberText::toDoubleWithinInt(texts[5]);
    const std::optional<int> xMin = NumberText::toInt(texts[6], NumberText::Whole::DigitsOnly);
    const std::optional<int> yMin = NumberText::toInt(texts[7], NumberText::Whole::DigitsOnly);
    // Pairs each parse result with its tag index, so the first failure in tag order is the one
    // reported: with both price and width unreadable, the message names the price.
    for (const auto &[ok, index] : {std::pair<bool, int>{price.has_value(), 3},
                                    {width.has_value(), 4},
                                    {height.has_value(), 5},
                                    {xMin.has_value(), 6},
                                    {yMin.has_value(), 7}}) {
        if (!ok)
            return IoStatus::failure(missing(tags[index], texts[index]));
    }

    // The constructor takes the description before the lab id, the reverse of the tag order. Its
    // time-based id is replaced by the one from the file.
    auto package = std::make_shared<Package>(texts[1], texts[0]);
    package->setID(texts[2]);
    package->setPrice(*price);
    package->setWidth(*width);
    package->setHeight(*height);
    package->setMinResolution(QSize(*xMin, *yMin));
    package->setVisible(NumberText::isTrue(texts[8]));

    Contents omitted;
    bool markedForSaving = false;
    // The search finds the first image-size at whatever depth it lies; from there only its
    // siblings are visited.
    for (pugi::xml_node element = packageElement.find_node(
             [](const pugi::xml_node &node) { return std::strcmp(node.name(), "image-size") == 0; });
         element;
         element = element.next_sibling("image-size")) {
        IoResult<ImageSize> read = ImageSize::fromXml(element);
        if (!read.ok())
            return IoStatus::failure(read.errorMessage());
        ImageSize size = std::move(read).value();
        const QString sizeId = size.getID();
        const QString quantityText = firstValue(element, "quantity");
        const QString xText = firstValue(element, "x-pixel-min");
        const QString yText = firstValue(element, "y-pixel-min");
        const std::optional<int> quantity = NumberText::toInt(quantityText, NumberText::Whole::DigitsOnly);
        const std::optional<int> x = NumberText::toInt(xText, NumberText::Whole::DigitsOnly);
        const std::optional<int> y = NumberText::toInt(yText, NumberText::Whole::DigitsOnly);
        if (!quantity)
            return IoStatus::failure(missing("quantity", quantityText));
        if (!x)
            return IoStatus::failure(missing("x-pixel-min", xText));
        if (!y)
            return IoStatus::failure(missing("y-pixel-min", yText));
        size.setMinResolution(QSize(*x, *y));

        // Where the lab knows the id, its own record goes into the package and the values read
        // from the file are dropped, apart from the quantity. Adding it also recomputes the
        // dimensions set from the file above.
        const std::shared_ptr<ImageSize> labSize = lab.getImageSize(sizeId);
        if (labSize) {
            package->addImageSize(labSize, *quantity);
            continue;
        }
        Console::log(QStringLiteral("labsize == null"));
        if (askRemoveTemporarily(package->getDescription(), size.getDescription())) {
            // The lab has no record to share here, so the size as read from the file is kept,
            // quantity included, for savePackage to write back.
            omitted.emplace_back(std::make_shared<ImageSize>(size), *quantity);
            markedForSaving = true;
        }
    }

    {
        OmittedSizes &table = omittedSizes();
        // The lock must end with this block: savePackage below takes the same non-recursive mutex
        // through omittedFor and would otherwise deadlock. The entry has to be in the table by
        // then, or the rewritten file would lose these sizes.
        const std::lock_guard<std::mutex> lock(table.mutex);
        table.table.insert(package->getStoredID(), omitted);
    }
    if (markedForSaving)
        package->savePackage();
    return package;
}

} // namespace orvella
