/*
 * Builds the three ranking groups and links them so that adding an image to one takes it out of
 * the others. The index selects the name, shortcut keys and icons, while the sort order is worked
 * out from the names. Trashed images are filtered out on reading and never removed here, so the
 * stored list and the shown list can differ. createRankedGroups needs All Images to be filled
 * first, since Maybe copies it during construction.
 */
#include "project/group/RankedImageGroup.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"
#include "base/SystemResources.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"

#include <Qt>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

// The digit and keypad-digit codes of each rank, in index order.
constexpr int kShortcutKeys[3][2] = {{0x33, 0x63}, {0x31, 0x61}, {0x32, 0x62}};

bool isRankIndex(int index)
{
    return index >= 0 && index < 3;
}

// Gives a null text for an index out of range. The constructor's initialiser list calls this
// before its assertion runs, so the list access must be guarded here.
QString rankNameOf(int index)
{
    return isRankIndex(index) ? RankedImageGroup::rankNames().at(index) : QString();
}

} // namespace

const QStringList &RankedImageGroup::rankNames()
{
    static const QStringList names{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Maybe")};
    return names;
}

QString RankedImageGroup::getFullName(const QString &rankName)
{
    return QLatin1String(NAME_PREFIX) + rankName;
}

RankedImageGroup::RankedImageGroup(int index, ImageProject *project)
    : ImageGroup(getFullName(rankNameOf(index)), project)
    , m_index(index)
{
    Q_ASSERT(isRankIndex(index));
    // No group is linked as exclusive yet at this point, so filling Maybe touches no other group.
    // Empty places from All Images are passed in too, and addImage ignores them.
    if (index == MAYBE && project) {
        for (const ImagePtr &image : project->getAllGroup().getImageDataList())
            addImage(image);
    }
}

RankedImageGroup::RankedImageGroup(const pugi::xml_node &root, ImageProject *project)
    : ImageGroup(root, project)
{
    // A missing or unreadable index becomes -1, which leaves the group without shortcut keys and
    // icons, and isMaybeGroup answers false.
    m_index = NumberText::toInt(XmlUtils::getNodeValue(root, QStringLiteral("group-index")),
                                NumberText::Whole::BlanksAround)
                  .value_or(-1);
}

std::vector<std::shared_ptr<RankedImageGroup>> RankedImageGroup::createRankedGroups(ImageProject *project)
{
    std::vector<std::shared_ptr<RankedImageGroup>> groups;
    for (int index = YES; index <= MAYBE; ++index)
        groups.push_back(std::make_shared<RankedImageGroup>(index, project));
    std::sort(groups.begin(), groups.end(), RankedComparator());
    // The exclusive sets hold plain pointers, so the returned shared pointers must be kept for as
    // long as the links are used.
    makeSetMutuallyExclusive(true, groups);
    return groups;
}

void RankedImageGroup::makeSetMutuallyExclusive(bool flag, const std::vector<ImageGroup *> &groups)
{
    for (ImageGroup *first : groups) {
        // Visits each pair in both directions: three groups make six calls for three pairs. The
        // second call of a pair repeats a link or unlink that already covers both sides.
        for (ImageGroup *second : groups) {
            if (first != second)
                makeMutuallyExclusive(flag, first, second);
        }
    }
}

void RankedImageGroup::makeSetMutuallyExclusive(bool flag,
                                                const std::vector<std::shared_ptr<RankedImageGroup>> &groups)
{
    std::vector<ImageGroup *> plain;
    for (const std::shared_ptr<RankedImageGroup> &group : groups)
        plain.push_back(group.get());
    makeSetMutuallyExclusive(flag, plain);
}

QString RankedImageGroup::getRankName() const
{
    const QString name = getGroupName();
    const QLatin1String prefix(NAME_PREFIX);
    // "Ranking - Maybe" loses its ten leading characters and gives "Maybe"; a name without the
    // prefix comes back whole.
    return name.startsWith(prefix) ? name.mid(prefix.size()) : name;
}

std::vector<int> RankedImageGroup::getShortcutKeys() const
{
    if (!isRankIndex(m_index))
        return {};
    return {kShortcutKeys[m_index][0], kShortcutKeys[m_index][1]};
}

bool RankedImageGroup::isShortcutKey(int keyCode) const
{
    const std::vector<int> keys = getShortcutKeys();
    return std::find(keys.begin(), keys.end(), keyCode) != keys.end();
}

int RankedImageGroup::shortcutKeyCode(int qtKey, bool keypad)
{
    if (qtKey < Qt::Key_0 || qtKey > Qt::Key_9)
        return -1;
    // Qt reports the same key for both digit rows, so the caller must say which one was pressed.
    // For example Qt::Key_3 gives 0x33, or 0x63 from the keypad, and both belong to Yes.
    const int digit = qtKey - Qt::Key_0;
    return (keypad ? 0x60 : 0x30) + digit;
}

QString RankedImageGroup::getSmallIconName() const
{
    switch (m_index) {
    case YES:
        return QStringLiteral("Star16.png");
    case NO:
        return QStringLiteral("RedX16.png");
    default:
        return QString();
    }
}

QString RankedImageGroup::getLargeIconName() const
{
    switch (m_index) {
    case YES:
        return QStringLiteral("Star24.png");
    case NO:
        return QStringLiteral("RedX20.png");
    default:
        return QString();
    }
}

QImage RankedImageGroup::getSmallIcon() const
{
    const QString name = getSmallIconName();
    return name.isNull() ? QImage() : SystemResources::getImageIcon(name);
}

QImage RankedImageGroup::getLargeIcon() const
{
    const QString name = getLargeIconName();
    return name.isNull() ? QImage() : SystemResources::getImageIcon(name);
}

ImageGroup::ImageList RankedImageGroup::getImageDataList() const
{
    ImageList shown = ImageGroup::getImageDataList();
    // Works on the copy returned by the base class, so the stored list keeps its trashed images.
    // Empty places go as well, which lets getImageList use each entry without a null test.
    shown.erase(std::remove_if(shown.begin(),
                               shown.end(),
                               [](const ImagePtr &image) { return !image || image->isTrash(); }),
                shown.end());
    return shown;
}

QStringList RankedImageGroup::getImageList() const
{
    QStringList ids;
    for (const ImagePtr &image : getImageDataList())
        ids.append(image->getID());
    return ids;
}

bool RankedImageGroup::isPermanent() const
{
    return true;
}

int RankedImageGroup::compareTo(const ImageGroup *other) const
{
    if (other == this)
        return 0;
    const auto *ranked = dynamic_cast<const RankedImageGroup *>(other);
    if (!ranked)
        return -1;
    const QString name = getGroupName();
    const QString otherName = ranked->getGroupName();
    // The first rank that matches either name decides. Maybe against No passes Yes without a
    // match, then finds the other name at No and answers 1; No against Maybe stops at the same
    // step with -1.
    for (const QString &rank : rankNames()) {
        const QString full = getFullName(rank);
        if (name == full)
            return -1;
        if (otherName == full)
            return 1;
    }
    return -1;
}

int RankedImageGroup::RankedComparator::compare(const RankedImageGroup *a, const RankedImageGroup *b) const
{
    // A missing group sorts after a present one, and two missing groups are equal.
    if (!a)
        return b ? 1 : 0;
    return a->compareTo(b);
}

std::unique_ptr<pugi::xml_document> RankedImageGroup::toXml() const
{
    std::unique_ptr<pugi::xml_document> document = ImageGroup::toXml();
    XmlUtils::createNode(
        document->document_element(), QStringLiteral("group-index"), QString::number(m_index));
    return document;
}

} // namespace orvella
