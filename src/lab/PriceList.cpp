/*
 * Reads, builds, edits and writes a lab's retail price lists as XML files, and caches the lists
 * already read by lab and list id. A document passes through fromDocument, parseDoc and readEntry,
 * which match its entries against the lab's sizes and the current project's packages, and is then
 * written back. The static lookups go through loadPriceLists, so the folder is read once per lab
 * until reloadPriceLists drops that lab's entry. Changes to the entries live in m_sizes and reach
 * the disk through saveList, while getListFile decides the path for both saving and deleting.
 */
#include "lab/PriceList.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/PlainText.h"
#include "base/settings/DataHome.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <unordered_set>

namespace orvella {

namespace {

// The lowest version that getListFile files under the list id; anything below it is filed under
// the list name.
const QString kNewListVersion = QStringLiteral("1.2");

using ListsById = std::map<QString, std::shared_ptr<PriceList>>;

// Keyed by the lab object itself: a lab read again is another lab with its own lists.
std::map<std::weak_ptr<OrvelLab>, ListsById, std::owner_less<std::weak_ptr<OrvelLab>>> &cache()
{
    // owner_less orders keys by control block, so a key keeps its place even after its lab is
    // gone. The weak key holds no lab alive, but a cached list does through m_lab.
    static std::map<std::weak_ptr<OrvelLab>, ListsById, std::owner_less<std::weak_ptr<OrvelLab>>> lists;
    return lists;
}

QString freshListId()
{
    const QDir folder(PriceList::getListDirectory());
    qint64 id = QDateTime::currentMSecsSinceEpoch();
    // With 1700000000000.pl and 1700000000001.pl on disk in that millisecond, the id becomes
    // 1700000000002. The number is taken only once its file exists, which is why the constructor
    // saves immediately.
    while (QFileInfo::exists(folder.filePath(QString::number(id) + QStringLiteral(".pl"))))
        ++id;
    return QString::number(id);
}

// Sameness is decided by ImageSize::equals, not by address, so two separate objects can count as
// one entry.
bool containsEqual(const PriceList::Sizes &sizes, const ImageSize &size)
{
    for (const std::shared_ptr<ImageSize> &entry : sizes) {
        if (entry->equals(size))
            return true;
    }
    return false;
}

bool isPackage(const ImageSize &size)
{
    // The pointer form of the cast gives null for a plain size, where the reference form would
    // throw.
    return dynamic_cast<const Package *>(&size) != nullptr;
}

std::optional<int> intValue(const pugi::xml_node &element, const char *tag)
{
    return NumberText::toInt(XmlUtils::getNodeValue(element, QString::fromLatin1(tag)), NumberText::Whole::BlanksAround);
}

} // namespace

const QString &PriceList::INCORRECT_LAB_MESSAGE()
{
    static const QString message
        = QStringLiteral("Error: This price list was created for a different labs catalog");
    return message;
}

// Saves nothing, unlike the public constructor: id, name and version stay null until parseDoc
// fills them.
PriceList::PriceList(std::shared_ptr<OrvelLab> lab)
    : m_lab(std::move(lab))
{}

PriceList::PriceList(const QString &name, std::shared_ptr<OrvelLab> lab, Sizes sizes)
    : m_listId(freshListId())
    , m_listName(name)
    , m_version(kNewListVersion)
    , m_lab(std::move(lab))
    , m_sizes(std::move(sizes))
{
    // Runs last because the path needs the id and version, and the content needs the lab and
    // sizes. A failed write leaves a console line and a list that exists in memory only.
    saveList();
}

IoResult<std::shared_ptr<PriceList>> PriceList::fromDocument(const pugi::xml_document &document,
                                                             std::shared_ptr<OrvelLab> lab)
{
    // Plain new, since make_shared cannot reach the private constructor.
    std::shared_ptr<PriceList> list(new PriceList(std::move(lab)));
    const IoStatus status = list->parseDoc(document);
    // A half-filled list is dropped here. Its file is still as it was, because parseDoc saves only
    // after the last entry was read.
    if (!status)
        return status;
    return list;
}

IoStatus PriceList::parseDoc(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    const pugi::xml_node header = root.child("list");
    // Checked before anything is read or saved, so a list of another lab is never rewritten by the
    // save below.
    if (XmlUtils::getNodeValue(header, QStringLiteral("lab-id")) != m_lab->getLabID())
        return IoStatus::failure(INCORRECT_LAB_MESSAGE());
    m_listName = XmlUtils::getNodeValue(header, QStringLiteral("list-name"));
    m_version = XmlUtils::getNodeValue(header, QStringLiteral("price-list-version"));
    m_listId = XmlUtils::getNodeValue(header, QStringLiteral("list-ID"));

    for (const pugi::xml_node &element : root.children("list-size")) {
        const IoStatus read = readEntry(element);
        if (!read)
            return read;
    }
    // Comes after the document's entries because addIfAbsent keeps whichever equal entry is there
    // first: a package already read keeps the price from the list.
    if (const ImageProject *project = AppState::getProject()) {
        for (const std::shared_ptr<Package> &package : project->getPackages())
            addIfAbsent(package);
    }
    // The result does not affect the return value: a list that was read but could not be written
    // back still counts as read.
    saveList();
    return IoStatus::success();
}

// Turns one list-size element into an entry of m_sizes. A failure here makes parseDoc give up the
// whole list, whereas an entry that no longer applies is left out with success.
IoStatus PriceList::readEntry(const pugi::xml_node &element)
{
    IoResult<ImageSize> read = ImageSize::fromXml(element);
    if (!read)
        return read.status();
    ImageSize size = std::move(read).value();
    // The lab's size list also holds the project's packages; an entry for one of them stays a
    // package rather than becoming a plain size.
    const std::shared_ptr<ImageSize> labSize = m_lab->getImageSize(size.getID());
    // These five values come from the lab's catalogue and overrule the document; the rest of the
    // entry, such as its price, stays as read.
    if (labSize && !isPackage(*labSize)) {
        size.setDescription(labSize->getStoredDescription());
        size.setOrderMultiple(labSize->getOrderMultiple());
        size.setMinResolution(labSize->getMinResolution());
        size.setStandardPrintSize(labSize->isStandardPrintSize());
        size.setDeprecated(labSize->isDeprecated());
        addIfAbsent(std::make_shared<ImageSize>(std::move(size)));
        return IoStatus::success();
    }

    // A package entry, kept only while the current project still has that package. The list
    // writes no contents, so the entry takes the project package's.
    const ImageProject *project = AppState::getProject();
    const std::shared_ptr<Package> projectPackage
        = project && !size.getStoredID().isNull() ? project->getPackage(size.getStoredID()) : nullptr;
    // Success without adding anything drops the entry, and the save at the end of parseDoc then
    // removes it from the file too. Without a current project this happens to each entry that
    // reaches this point.
    if (!projectPackage)
        return IoStatus::success();
    // A separate object, so the price and visibility set from the entry leave the project's own
    // package alone.
    auto package
        = std::make_shared<Package>(projectPackage->getContents(), size.getDescription(), m_lab->getLabID());
    package->setID(size.getStoredID());
    package->setPrice(size.getPrice());
    package->setVisible(size.isVisible());
    package->setWidth(size.getWidth());
    package->setHeight(size.getHeight());
    const std::optional<int> x = intValue(element, "x-pixel-min");
    const std::optional<int> y = intValue(element, "y-pixel-min");
    // Both numbers are needed: 640 and 800 give QSize(640, 800), while a single readable one is
    // ignored and the package keeps the minimum it was constructed with.
    if (x && y)
        package->setMinResolution(QSize(*x, *y));
    addIfAbsent(package);
    return IoStatus::success();
}

// The first of two equal entries wins and the later one is dropped, with its price.
void PriceList::addIfAbsent(const std::shared_ptr<ImageSize> &size)
{
    if (!containsEqual(m_sizes, *size))
        m_sizes.push_back(size);
}

std::shared_ptr<PriceList> PriceList::createPriceList(const Sizes &sizes,
                                                      std::shared_ptr<OrvelLab> lab,
                                                      const ImageProject *project,
                                                      const QString &name)
{
    // The lab's lists on file come into its cache first: the new list joins them rather than
    // standing in for them.
    loadPriceLists(lab);
    // Packages come from the current project, which need not be the project argument; that one is
    // used only for copying the plain sizes.
    const ImageProject *current = AppState::getProject();
    const std::vector<std::shared_ptr<Package>> projectPackages
        = current ? current->getPackages() : std::vector<std::shared_ptr<Package>>();
    Sizes copies;
    copies.reserve(sizes.size() + projectPackages.size());
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        // Packages among the given sizes are passed over because the loop below adds the
        // project's; taking both would list them twice.
        if (isPackage(*size))
            continue;
        // A copy, so setting the price to 0 does not touch the caller's size.
        auto copy = std::make_shared<ImageSize>(*size, project);
        copy->setPrice(0);
        copies.push_back(std::move(copy));
    }
    for (const std::shared_ptr<Package> &package : projectPackages) {
        auto copy = std::make_shared<Package>(*package);
        copy->setPrice(0);
        copy->setVisible(true);
        copies.push_back(std::move(copy));
    }
    auto list = std::make_shared<PriceList>(name, lab, std::move(copies));
    // The constructor writes the file but does not touch the cache, so a list constructed directly
    // is found by the lookups only after reloadPriceLists.
    cache()[lab][list->getListID()] = list;
    return list;
}

std::shared_ptr<PriceList>
PriceList::createPriceList(const Sizes &sizes, std::shared_ptr<OrvelLab> lab, const ImageProject *project)
{
    return createPriceList(sizes, std::move(lab), project, getDefaultPriceListName());
}

QString PriceList::getDefaultPriceListName()
{
    const QString base = QStringLiteral("Default Price List");
    const QDir folder(getListDirectory());
    QString name = base;
    // With "Default Price List.pl" and "Default Price List1.pl" present, the loop ends at "Default
    // Price List2".
    for (int number = 1; QFileInfo::exists(folder.filePath(name + QStringLiteral(".pl"))); ++number)
        name = base + QString::number(number);
    return name;
}

void PriceList::loadPriceLists(const std::shared_ptr<OrvelLab> &lab)
{
    if (cache().count(lab) != 0)
        return;
    // The entry is made before any file is read, so a lab without lists also counts as loaded and
    // the folder is not scanned at each lookup.
    ListsById &lists = cache()[lab];
    const QDir folder(getListDirectory());
    // Files of any extension are tried. The order matters when two files carry the same list id:
    // the later name replaces the earlier in the map.
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(path);
        if (!document) {
            Console::log(QStringLiteral("Could not read price list ") + document.errorMessage());
            continue;
        }
        // Reading also writes, since parseDoc saves the list again. The names were gathered before
        // the loop, so a file created by such a save is not visited in this pass.
        IoResult<std::shared_ptr<PriceList>> list = fromDocument(*document.value(), lab);
        if (!list) {
            Console::log(path + QStringLiteral(": ") + list.errorMessage());
            continue;
        }
        lists[list.value()->getListID()] = list.value();
    }
}

void PriceList::reloadPriceLists(const std::shared_ptr<OrvelLab> &lab)
{
    // Lists that callers still hold stay alive but are no longer the cached objects, so later
    // edits to them do not show in the lookups.
    cache().erase(lab);
    loadPriceLists(lab);
}

std::shared_ptr<PriceList> PriceList::getPriceList(const std::shared_ptr<OrvelLab> &lab,
                                                   const QString &listId)
{
    loadPriceLists(lab);
    const ListsById &lists = cache()[lab];
    const auto found = lists.find(listId);
    return found == lists.end() ? nullptr : found->second;
}

std::shared_ptr<PriceList> PriceList::getPriceList(const std::shared_ptr<OrvelLab> &lab)
{
    loadPriceLists(lab);
    const ListsById &lists = cache()[lab];
    // The map is sorted by id as text, so this is the lowest id; among ids of equal length made
    // from the clock, that is the oldest list.
    return lists.empty() ? nullptr : lists.begin()->second;
}

std::vector<std::shared_ptr<PriceList>> PriceList::getPriceLists(const std::shared_ptr<OrvelLab> &lab)
{
    loadPriceLists(lab);
    // A vector of its own, so a caller may delete lists while walking through it.
    std::vector<std::shared_ptr<PriceList>> lists;
    for (const auto &[listId, list] : cache()[lab])
        lists.push_back(list);
    return lists;
}

bool PriceList::hasPriceLists(const std::shared_ptr<OrvelLab> &lab)
{
    return getPriceList(lab) != nullptr;
}

QString PriceList::getListDirectory()
{
    return DataHome::getPriceListDirectory();
}

double PriceList::getPriceListVersion() const
{
    return NumberText::toDouble(m_version).value_or(0);
}

QString PriceList::getListFile() const
{
    // Version "1.1" with the name "Wedding" gives Wedding.pl, and "1.2" gives the id. A version
    // that is no number counts as 0 and so goes by name. Below 1.2, setListName therefore also
    // changes the path that the next save or delete uses.
    const QString stem = getPriceListVersion() < 1.2 ? m_listName : m_listId;
    // Needed before the suffix is appended: a null stem plus ".pl" would no longer be null.
    if (stem.isNull())
        return QString();
    const QString name = stem + QStringLiteral(".pl");
    if (!PathContainment::isSafeName(name))
        return QString();
    return PathContainment::resolve(getListDirectory(), name);
}

bool PriceList::addSize(const std::shared_ptr<ImageSize> &size, bool save)
{
    addSize(size);
    // True also when no save was asked for. Equal entries are not looked for, unlike in
    // addIfAbsent.
    return !save || saveList();
}

bool PriceList::addSize(const Sizes &sizes)
{
    m_sizes.insert(m_sizes.end(), sizes.begin(), sizes.end());
    return saveList();
}

bool PriceList::removeSize(const ImageSize &size, bool save)
{
    // Only the first equal entry goes, and the loop must stop there because erase invalidates the
    // iterator. The return value tells of the save, not of whether anything was found.
    for (auto entry = m_sizes.begin(); entry != m_sizes.end(); ++entry) {
        if ((*entry)->equals(size)) {
            m_sizes.erase(entry);
            break;
        }
    }
    return !save || saveList();
}

PriceList::Sizes PriceList::getAvailableSizesList(bool includePackages) const
{
    Sizes available;
    for (const std::shared_ptr<ImageSize> &size : m_sizes) {
        // Hidden entries are skipped before the duplicate test, so a hidden one does not mask a
        // visible equal one later in the list.
        if (!size->isVisible() || (!includePackages && isPackage(*size)))
            continue;
        if (!containsEqual(available, *size))
            available.push_back(size);
    }
    return available;
}

bool PriceList::setAvailableSizesList(const Sizes &sizes)
{
    // Entries that the argument lacks stay in the list; nothing is removed. The list then shares
    // the caller's objects rather than copying them.
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        bool replaced = false;
        for (std::shared_ptr<ImageSize> &entry : m_sizes) {
            if (entry->equals(*size)) {
                entry = size;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_sizes.push_back(size);
    }
    return saveList();
}

std::unique_ptr<pugi::xml_document> PriceList::toXml() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("price-list");
    pugi::xml_node list = root.append_child("list");
    // The list's own lab, not the current one: a list read while another lab is current must
    // still belong to its lab when it is read next.
    XmlUtils::createNode(list, QStringLiteral("list-ID"), orEmpty(m_listId));
    XmlUtils::createNode(list, QStringLiteral("list-name"), orEmpty(m_listName));
    XmlUtils::createNode(list, QStringLiteral("price-list-version"), orEmpty(m_version));
    XmlUtils::createNode(list, QStringLiteral("lab-id"), orEmpty(m_lab->getLabID()));
    XmlUtils::createNode(list, QStringLiteral("lab-name"), orEmpty(m_lab->getLabName()));
    // A package is written in the print-size form as well; an entry held twice is written once.
    std::unordered_set<const ImageSize *> written;
    for (const std::shared_ptr<ImageSize> &size : m_sizes) {
        // The set compares addresses: one object held twice is written once, but two equal objects
        // are both written, and the next read keeps the first.
        if (written.insert(size.get()).second)
            size->toXml(root.append_child("list-size"));
    }
    return document;
}

bool PriceList::saveList() const
{
    const QString path = getListFile();
    if (path.isNull()) {
        Console::log(QStringLiteral("Price list not saved: its file name is not safe: ")
                     + (getPriceListVersion() < 1.2 ? m_listName : m_listId));
        return false;
    }
    const IoStatus status = XmlDocumentWriter::write(*toXml(), path);
    if (!status) {
        Console::log(QStringLiteral("Price list not saved: ") + status.errorMessage());
        return false;
    }
    return true;
}

bool PriceList::deletePriceList()
{
    const QString path = getListFile();
    // False when there is no usable path or the file could not be removed; the list leaves the
    // cache in either case.
    const bool removed = !path.isNull() && QFile::remove(path);
    // The cache may hold the last reference to this list, so nothing of it is used after this.
    const QString listId = m_listId;
    // find rather than the subscript, which would add an empty entry for an unread lab and make
    // loadPriceLists take it as loaded.
    const auto lists = cache().find(m_lab);
    if (lists != cache().end())
        lists->second.erase(listId);
    return removed;
}

} // namespace orvella
