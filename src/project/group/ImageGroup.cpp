/*
 * Holds an ordered list of shared images and, beside it, a count of entries per image, so that
 * membership tests need no scan. Membership changes are made under the membership lock, which is
 * let go before the listeners are called. Groups can be mutually exclusive: adding an image to one
 * takes it out of its partners. Loading takes two steps, first the name, images and partner names,
 * then loadMutualExclusions, which needs the partner groups to exist. Writing produces the
 * elements that loading looks for.
 */
#include "project/group/ImageGroup.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NaturalNameOrder.h"
#include "base/PlainText.h"
#include "base/XmlUtils.h"
#include "image/ExifSortKeys.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroupListener.h"

#include <QFileInfo>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <string>

namespace orvella {

namespace {

int orderSign(int value)
{
    // Reduces a comparison result of any size to -1, 0 or 1: -7 gives 0 - 1 = -1. The result can
    // then be negated without overflow.
    return (value > 0) - (value < 0);
}

pugi::xml_node rootElementOf(const pugi::xml_node &node)
{
    // Callers may pass a whole document or an element. For a document the first element child is
    // taken, so a declaration or comment ahead of it is skipped; with no element the result is an
    // empty node.
    if (node.type() != pugi::node_document)
        return node;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element)
            return child;
    }
    return pugi::xml_node();
}

// The text of each child element of that name below the parent, in document order.
QStringList childTexts(const pugi::xml_node &parent, const char *name)
{
    QStringList texts;
    for (const pugi::xml_node child : parent.children(name))
        texts.append(XmlUtils::getNodeValue(child));
    return texts;
}

// The single element of that tag at any depth, as the shared reading rule finds it.
pugi::xml_node singleElement(const pugi::xml_node &start, const char *tag)
{
    pugi::xml_node found;
    for (const pugi::xpath_node hit : start.select_nodes((std::string(".//") + tag).c_str())) {
        // A second hit makes the tag ambiguous and counts as not found, so a document with two
        // image-list elements yields no images instead of those of the first.
        if (found)
            return pugi::xml_node();
        found = hit.node();
    }
    return found;
}

} // namespace

// ---- CompareImages ---------------------------------------------------------------------------

ImageGroup::CompareImages::CompareImages(int sortKey, int direction)
    : m_sortKey(sortKey)
    , m_direction(direction)
{}

int ImageGroup::CompareImages::compare(const ImageData *a, const ImageData *b) const
{
    if (!a || !b)
        return 0;
    int result = 0;
    // Key 0 compares by natural name order. Keys from 1 up to the size of the EXIF key list pick a
    // field, so key 3 reads keys.at(2), and a key outside that range makes all images equal.
    if (m_sortKey == 0) {
        result = orderSign(compareNaturalNames(a->toString(), b->toString()));
    } else {
        const QStringList &keys = ExifSortKeys::keys();
        if (m_sortKey < 1 || m_sortKey > keys.size())
            return 0;
        const QString &key = keys.at(m_sortKey - 1);
        const auto first = a->getExifData().constFind(key);
        const auto second = b->getExifData().constFind(key);
        // An image without the field compares equal to every other image.
        if (first == a->getExifData().constEnd() || second == b->getExifData().constEnd())
            return 0;
        result = orderSign(first.value().compare(second.value()));
    }
    // Direction 1 reverses the order; every other value leaves it ascending.
    return m_direction == 1 ? -result : result;
}

// ---- Construction ----------------------------------------------------------------------------

ImageGroup::ImageGroup(ImageProject *project)
    : m_project(project)
{}

ImageGroup::ImageGroup(const QString &name, ImageProject *project)
    : m_name(name)
    , m_project(project)
{}

ImageGroup::ImageGroup(const pugi::xml_node &root, ImageProject *project)
    : m_project(project)
{
    // Virtual calls made during this constructor reach ImageGroup's own isImageValid, so an
    // identifier listed twice is kept once. A subclass with another rule must use the constructor
    // without a document and call readGroupDocument from its own.
    readGroupDocument(root);
}

ImageGroup::~ImageGroup() = default;

void ImageGroup::readGroupDocument(const pugi::xml_node &node)
{
    const pugi::xml_node root = rootElementOf(node);
    setGroupName(XmlUtils::getNodeValue(root, QStringLiteral("image-group-name")));
    const pugi::xml_node list = singleElement(root, "image-list");
    // Identifiers are resolved through the project, so a group without one gets its name but no
    // images. Identifiers the project does not know are skipped.
    if (list && m_project) {
        for (const QString &id : childTexts(list, "image-name")) {
            if (id.isNull())
                continue;
            if (const ImagePtr image = m_project->getImageData(id))
                addImage(image);
        }
    }
    const pugi::xml_node mutexes = singleElement(root, "mutex-groups");
    // Partners are kept as names for now, because the groups they stand for are looked up later by
    // loadMutualExclusions. The set drops repeated names.
    std::set<QString> pending;
    for (const QString &name : childTexts(mutexes, "mutex")) {
        if (!name.isNull())
            pending.insert(name);
    }
    const std::lock_guard lock(membershipLock());
    m_pendingMutexNames = std::move(pending);
}

QString ImageGroup::safeFileName(const QString &groupName)
{
    return FileUtils::removeSpecialCharacters(groupName);
}

bool ImageGroup::equals(const ImageGroup &other) const
{
    return getGroupName() == other.getGroupName();
}

int ImageGroup::compareTo(const ImageGroup *other) const
{
    // A null group sorts before every real one.
    if (!other)
        return 1;
    if (other == this)
        return 0;
    return orderSign(getGroupName().compare(other->getGroupName()));
}

QString ImageGroup::getGroupName() const
{
    const std::lock_guard lock(membershipLock());
    return m_name;
}

void ImageGroup::setGroupName(const QString &name)
{
    const std::lock_guard lock(membershipLock());
    m_name = name;
}

std::recursive_mutex &ImageGroup::membershipLock() const
{
    // Groups of one project share its lock, so an image can move between exclusive partners as one
    // step. The mutex has to be recursive: addImage holds it while calling isImageValid and a
    // partner's remove, which take it again.
    return m_project ? m_project->getProjectLock() : m_ownLock;
}

// ---- The own list ----------------------------------------------------------------------------

void ImageGroup::appendOwn(const ImagePtr &image)
{
    // The own-list helpers take no lock themselves, so callers must hold the membership lock. They
    // keep m_counts equal to the number of entries of each image. Null entries are not counted,
    // and an image has a key only while it has an entry.
    m_images.push_back(image);
    if (image)
        ++m_counts[image.get()];
}

void ImageGroup::insertOwn(int index, const ImagePtr &image)
{
    const int size = static_cast<int>(m_images.size());
    // An index outside the list is moved to the nearest end: with three entries, -1 becomes 0 and
    // 9 becomes 3.
    index = std::clamp(index, 0, size);
    m_images.insert(m_images.begin() + index, image);
    if (image)
        ++m_counts[image.get()];
}

int ImageGroup::indexOfOwn(const ImageData *image) const
{
    // The count answers for an absent image without a scan. For an image held more than once, the
    // search below gives its first place.
    if (!image || !m_counts.contains(image))
        return -1;
    const auto found = std::find_if(
        m_images.begin(), m_images.end(), [image](const ImagePtr &entry) { return entry.get() == image; });
    return found == m_images.end() ? -1 : static_cast<int>(found - m_images.begin());
}

bool ImageGroup::removeOwn(const ImageData *image)
{
    const int index = indexOfOwn(image);
    if (index < 0)
        return false;
    m_images.erase(m_images.begin() + index);
    auto count = m_counts.find(image);
    // The key must go when the count reaches zero, since contains looks only for the key.
    if (--count.value() <= 0)
        m_counts.erase(count);
    return true;
}

int ImageGroup::removeOwn(const ImageList &images)
{
    QHash<const ImageData *, int> toRemove;
    for (const ImagePtr &image : images) {
        // Each mention of an image removes one entry, the earliest first. With A, B, A, A held and
        // A given twice, the first two A entries go, B, A remain, the count of A falls from 3 to
        // 1, and 2 is returned.
        if (image && m_counts.contains(image.get()))
            ++toRemove[image.get()];
    }
    if (toRemove.isEmpty())
        return 0;
    int removed = 0;
    ImageList kept;
    kept.reserve(m_images.size());
    for (ImagePtr &entry : m_images) {
        auto wanted = entry ? toRemove.find(entry.get()) : toRemove.end();
        if (wanted != toRemove.end() && wanted.value() > 0) {
            --wanted.value();
            auto count = m_counts.find(entry.get());
            if (--count.value() <= 0)
                m_counts.erase(count);
            ++removed;
        } else {
            kept.push_back(std::move(entry));
        }
    }
    // Entries were moved one by one into the new list, so the survivors keep their order and many
    // removals cost a single pass.
    m_images = std::move(kept);
    return removed;
}

int ImageGroup::removeEveryOwn(const ImageList &images)
{
    QSet<const ImageData *> leaving;
    for (const ImagePtr &image : images) {
        // Unlike removeOwn, one mention takes out every entry: with A, B, A, A held and A given
        // once, only B remains and 3 is returned.
        if (image && m_counts.contains(image.get()))
            leaving.insert(image.get());
    }
    if (leaving.isEmpty())
        return 0;
    const std::size_t before = m_images.size();
    std::erase_if(m_images,
                  [&leaving](const ImagePtr &entry) { return entry && leaving.contains(entry.get()); });
    for (const ImageData *image : leaving)
        m_counts.remove(image);
    return static_cast<int>(before - m_images.size());
}

void ImageGroup::replaceOwn(ImageList images)
{
    m_images = std::move(images);
    // The counts are rebuilt from nothing, so they fit the new list even when it repeats images.
    m_counts.clear();
    for (const ImagePtr &image : m_images) {
        if (image)
            ++m_counts[image.get()];
    }
}

// ---- Membership ------------------------------------------------------------------------------

void ImageGroup::addImage(const ImagePtr &image, bool notify, int index)
{
    if (!image)
        return;
    std::vector<ImageGroup *> exclusivePartners;
    {
        const std::lock_guard lock(membershipLock());
        // The test and the insertion share one hold of the lock, so no other thread can add the
        // same image in between.
        if (!isImageValid(image, index))
            return;
        // Null entries fill the gap so that the image lands on the index asked for: index 5 with
        // three entries adds two nulls and puts the image at 5. Code that walks m_images must
        // therefore expect nulls.
        if (index > static_cast<int>(m_images.size()))
            m_images.resize(static_cast<std::size_t>(index));
        insertOwn(index, image);
        for (const auto &[name, partner] : m_exclusive) {
            if (partner && partner != this) {
                // Partners stay silent here because this group still holds the membership lock;
                // their listeners are called after the block.
                partner->remove(image, false);
                exclusivePartners.push_back(partner);
            }
        }
    }
    // The image is taken out of every exclusive partner, and each of them tells its listeners.
    for (ImageGroup *partner : exclusivePartners)
        partner->notifyListeners();
    if (notify)
        notifyListeners();
}

void ImageGroup::addImage(const ImagePtr &image, bool notify)
{
    int end = 0;
    {
        const std::lock_guard lock(membershipLock());
        end = static_cast<int>(m_images.size());
    }
    addImage(image, notify, end);
}

void ImageGroup::addImage(const ImagePtr &image)
{
    addImage(image, true);
}

void ImageGroup::addImages(const ImageList &images)
{
    bool appended = false;
    std::vector<ImageGroup *> partners;
    {
        const std::lock_guard lock(membershipLock());
        for (const ImagePtr &image : images) {
            // This tests the count and not isImageValid, so images already held, or repeated in
            // the argument, are skipped even in a group whose rule allows repeats.
            if (image && !m_counts.contains(image.get())) {
                appendOwn(image);
                appended = true;
            }
        }
        if (!appended)
            return;
        for (const auto &[name, partner] : m_exclusive) {
            if (partner && partner != this)
                partners.push_back(partner);
        }
    }
    notifyListeners();
    // Partners get the whole argument, not just the images appended. Those that held none of them
    // stay quiet, because removeImages notifies only after a real removal.
    for (ImageGroup *partner : partners)
        partner->removeImages(images);
}

bool ImageGroup::contains(const ImagePtr &image) const
{
    return contains(image.get());
}

bool ImageGroup::contains(const ImageData *image) const
{
    if (!image)
        return false;
    const std::lock_guard lock(membershipLock());
    return m_counts.contains(image);
}

void ImageGroup::remove(const ImagePtr &image, bool notify)
{
    {
        const std::lock_guard lock(membershipLock());
        removeOwn(image.get());
    }
    // Listeners are told even if the image was not held, unlike in removeImages.
    if (notify)
        notifyListeners();
}

void ImageGroup::remove(const ImagePtr &image)
{
    remove(image, true);
}

void ImageGroup::removeImages(const ImageList &images)
{
    int removed = 0;
    {
        const std::lock_guard lock(membershipLock());
        removed = removeOwn(images);
    }
    if (removed > 0)
        notifyListeners();
}

// ---- Reading ---------------------------------------------------------------------------------

ImageGroup::ImageList ImageGroup::getImageDataList() const
{
    const std::lock_guard lock(membershipLock());
    // Returns a copy, so the caller can walk it without the lock while the group changes. The
    // shared pointers keep the images alive.
    return m_images;
}

QStringList ImageGroup::getImageList() const
{
    // Goes through the virtual call, so a subclass that builds its list differently is respected.
    // Null entries are left out, so positions in the result can be lower than in the group.
    const ImageList images = getImageDataList();
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(images.size()));
    for (const ImagePtr &image : images) {
        if (image)
            ids.append(image->getID());
    }
    return ids;
}

bool ImageGroup::isImageValid(const ImagePtr &image, int /*index*/) const
{
    const std::lock_guard lock(membershipLock());
    // The default rule allows an image once, at any index. AlbumGroup overrides it to allow
    // repeats.
    return image && !m_counts.contains(image.get());
}

bool ImageGroup::isMutuallyExclusive(const ImageGroup &group) const
{
    const std::lock_guard lock(membershipLock());
    const auto found = m_exclusive.find(group.getGroupName());
    // The pointer must match as well as the name, so a different group with the same name does not
    // count as a partner.
    return found != m_exclusive.end() && found->second == &group;
}

bool ImageGroup::isMutuallyExclusive() const
{
    const std::lock_guard lock(membershipLock());
    return !m_exclusive.empty();
}

bool ImageGroup::isPermanent() const
{
    return false;
}

bool ImageGroup::isProtected() const
{
    return false;
}

// ---- Order -----------------------------------------------------------------------------------

void ImageGroup::moveOwn(const ImageList &images, const ImagePtr &previous, const ImagePtr &next)
{
    if (images.empty())
        return;
    // The images are taken out first, because the positions below are looked up in the list that
    // remains.
    removeOwn(images);
    int position = 0;
    // No previous image means the front, even when next is null too; otherwise no next image means
    // the end. In A, B, C, D, moving D between A and B leaves A, B, C, finds B at 1 and gives A,
    // D, B, C. If next is itself the first image moved, it is already out of the list, so the
    // place after previous is used.
    if (!previous)
        position = 0;
    else if (!next)
        position = static_cast<int>(m_images.size());
    else if (next == images.front())
        position = indexOfOwn(previous.get()) + 1;
    else
        position = indexOfOwn(next.get());
    // A neighbour that is not in the list gives -1, which becomes the front.
    position = std::max(position, 0);
    for (const ImagePtr &image : images)
        insertOwn(position++, image);
}

void ImageGroup::moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next)
{
    {
        const std::lock_guard lock(membershipLock());
        moveOwn(ImageList{image}, previous, next);
    }
    notifyListeners();
}

void ImageGroup::moveImages(const ImageList &images, const ImagePtr &previous, const ImagePtr &next)
{
    {
        const std::lock_guard lock(membershipLock());
        moveOwn(images, previous, next);
    }
    notifyListeners();
}

void ImageGroup::sortGroup(int sortKey, int direction)
{
    {
        const std::lock_guard lock(membershipLock());
        // A stable sort leaves images that compare equal in their present order. Only positions
        // change, so m_counts stays right.
        std::stable_sort(m_images.begin(), m_images.end(), CompareImages(sortKey, direction));
    }
    notifyListeners();
}

void ImageGroup::sortByFile(const QString &groupFile, ImageProject *project)
{
    // A missing or unreadable file leaves the group as it was, and no listener is called.
    if (!QFileInfo(groupFile).isFile())
        return;
    const IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::getDocument(groupFile);
    if (!parsed) {
        Console::log(QLatin1String(" COULD NOT READ THE GROUP FILE ") + parsed.errorMessage());
        return;
    }
    // The project passed in takes precedence over the group's own for resolving identifiers.
    ImageProject *lookup = project ? project : m_project;
    const pugi::xml_node root = parsed.value()->document_element();
    QString name = XmlUtils::getNodeValue(root, QStringLiteral("image-group-name"));
    if (name.isNull())
        name = QString("");

    ImageList ordered;
    QSet<const ImageData *> seen;
    if (lookup) {
        const pugi::xml_node list = singleElement(root, "image-list");
        for (const QString &id : childTexts(list, "image-name")) {
            if (id.isNull())
                continue;
            const ImagePtr image = lookup->getImageData(id);
            if (!image)
                continue;
            // The order file of a group lists an image once; a repeated identifier keeps its first place.
            if (seen.contains(image.get()))
                continue;
            seen.insert(image.get());
            ordered.push_back(image);
        }
    }
    {
        // This replaces the name and the whole membership, not just the order: images the file
        // does not list leave the group. Parsing is done by now, so the lock is held briefly and
        // readers see the new name and list together.
        const std::lock_guard lock(membershipLock());
        m_name = name;
        replaceOwn(std::move(ordered));
    }
    notifyListeners();
}

// ---- Mutual exclusion ------------------------------------------------------------------------

void ImageGroup::makeMutuallyExclusive(bool flag, ImageGroup *groupA, ImageGroup *groupB)
{
    if (!groupA || !groupB || groupA == groupB)
        return;
    // Both sides are changed under both locks, so the link works whichever group receives an
    // image. For two groups of one project this is the same recursive lock taken twice.
    const std::lock_guard lockA(groupA->membershipLock());
    const std::lock_guard lockB(groupB->membershipLock());
    if (flag) {
        groupA->m_exclusive[groupB->m_name] = groupB;
        groupB->m_exclusive[groupA->m_name] = groupA;
    } else {
        groupA->m_exclusive.erase(groupB->m_name);
        groupB->m_exclusive.erase(groupA->m_name);
    }
}

void ImageGroup::loadMutualExclusions()
{
    std::set<QString> pending;
    {
        const std::lock_guard lock(membershipLock());
        // The names are taken out in one go, so a second call finds nothing to do. A name the
        // project cannot find now is dropped, which is why the partner groups must be there first.
        pending.swap(m_pendingMutexNames);
    }
    if (!m_project)
        return;
    for (const QString &name : pending) {
        ImageGroup *partner = m_project->getGroupObjectByName(name);
        if (!partner || partner == this)
            continue;
        const std::lock_guard lock(membershipLock());
        // Only this group's side is set; the partner's side comes from its own document and its
        // own call.
        m_exclusive[partner->getGroupName()] = partner;
    }
}

// ---- Listeners -------------------------------------------------------------------------------

void ImageGroup::addListener(ImageGroupListener *listener)
{
    if (!listener)
        return;
    const std::lock_guard lock(m_listenerMutex);
    // A listener added twice is called twice, and each removeListener takes back one registration.
    m_listeners.push_back(listener);
}

void ImageGroup::removeListener(ImageGroupListener *listener)
{
    const std::lock_guard lock(m_listenerMutex);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

bool ImageGroup::hasListener(ImageGroupListener *listener) const
{
    const std::lock_guard lock(m_listenerMutex);
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void ImageGroup::notifyListeners()
{
    notifyListeners(false);
}

void ImageGroup::notifyListeners(bool partOfLargerOperation)
{
    // The mutex is held for the whole round, so another thread's removeListener returns only after
    // the round has ended. A listener must not wait for a thread that needs this mutex.
    const std::lock_guard lock(m_listenerMutex);
    const bool previous = m_notifyingLargerOperation;
    m_notifyingLargerOperation = partOfLargerOperation;
    // The round walks a copy, so a change to m_listeners during it counts from the next round.
    const std::vector<ImageGroupListener *> listeners = m_listeners;
    for (ImageGroupListener *listener : listeners)
        listener->groupChanged(*this);
    // Restoring the earlier value, not false, matters when a listener sets off another
    // notification of this group: the outer round goes on with its own flag.
    m_notifyingLargerOperation = previous;
}

bool ImageGroup::isChangePartOfLargerOperation() const
{
    const std::lock_guard lock(m_listenerMutex);
    // The value describes the round in progress, so it is meant to be asked from within
    // groupChanged.
    return m_notifyingLargerOperation;
}

// ---- Persistence -----------------------------------------------------------------------------

void ImageGroup::writeBaseDocument(pugi::xml_document &document) const
{
    const std::lock_guard lock(membershipLock());
    pugi::xml_node root = document.append_child("orvella-group");
    XmlUtils::createNode(root, QStringLiteral("image-group-name"), orEmpty(m_name));
    pugi::xml_node list = root.append_child("image-list");
    for (const ImagePtr &image : m_images) {
        // Null entries are not written, so gaps left by adding at a high index close up when the
        // group is read again.
        if (!image) {
            Console::log(QStringLiteral("iData is null!! Group is holding a null image?!"));
            continue;
        }
        XmlUtils::createNode(list, QStringLiteral("image-name"), image->getID());
    }
    pugi::xml_node mutexes = root.append_child("mutex-groups");
    // Only resolved partners are written. Names still waiting in m_pendingMutexNames are not, so
    // loadMutualExclusions must run before a loaded group is written.
    for (const auto &[name, partner] : m_exclusive)
        XmlUtils::createNode(mutexes, QStringLiteral("mutex"), name);
}

std::unique_ptr<pugi::xml_document> ImageGroup::toXml() const
{
    auto document = std::make_unique<pugi::xml_document>();
    writeBaseDocument(*document);
    return document;
}

} // namespace orvella
