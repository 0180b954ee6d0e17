#pragma once

#include "project/group/ImageGroup.h"

#include <QImage>

#include <array>
#include <memory>
#include <vector>

namespace orvella {

// One of the three ranking groups, "Ranking - Yes", "Ranking - No" and "Ranking - Maybe" (index
// 0, 1, 2; -1 for a group file without `group-index`). The three are mutually exclusive, so
// ranking an image is adding it to its group. Trashed images stay in the list but are hidden
// from the readers, so a restored image shows in its rank again. Ranking groups are permanent
// and sort Yes, No, Maybe. The document carries `group-index` as the root's last child.
// Threads as ImageGroup; the class data is constant.
class RankedImageGroup : public ImageGroup
{
public:
    static constexpr char NAME_PREFIX[] = "Ranking - ";
    static constexpr int YES = 0;
    static constexpr int NO = 1;
    static constexpr int MAYBE = 2;

    // Orders ranking groups as compareTo does.
    struct RankedComparator
    {
        int compare(const RankedImageGroup *a, const RankedImageGroup *b) const;
        bool operator()(const std::shared_ptr<RankedImageGroup> &a,
                        const std::shared_ptr<RankedImageGroup> &b) const
        {
            return compare(a.get(), b.get()) < 0;
        }
    };

    // The group of that index (0 to 2); the Maybe group starts with every image of All Images.
    RankedImageGroup(int index, ImageProject *project);
    // From the group document, then the index from `group-index`.
    RankedImageGroup(const pugi::xml_node &root, ImageProject *project);

    // The three groups, Yes, No, Maybe, made mutually exclusive; Maybe holds All Images.
    static std::vector<std::shared_ptr<RankedImageGroup>> createRankedGroups(ImageProject *project);
    // Links (flag set) or unlinks every pair of distinct groups of the collection.
    static void makeSetMutuallyExclusive(bool flag, const std::vector<ImageGroup *> &groups);
    static void makeSetMutuallyExclusive(bool flag,
                                         const std::vector<std::shared_ptr<RankedImageGroup>> &groups);

    // "Yes", "No", "Maybe".
    static const QStringList &rankNames();
    // "Ranking - " + the rank name.
    static QString getFullName(const QString &rankName);
    // The name without the "Ranking - " prefix.
    QString getRankName() const;
    int getIndex() const { return m_index; }
    bool isMaybeGroup() const { return m_index == MAYBE; }

    // The key codes of the index: the digit and the keypad digit (0x60 + the digit): Yes 3,
    // No 1, Maybe 2; none for an unknown index.
    std::vector<int> getShortcutKeys() const;
    bool isShortcutKey(int keyCode) const;
    // The key code of a digit key (Qt::Key_0 to Qt::Key_9, from the keypad or not) as the ranking
    // groups know it; -1 for other keys.
    static int shortcutKeyCode(int qtKey, bool keypad);

    // Built-in pictures: "Star16.png" / "RedX16.png" and "Star24.png" / "RedX20.png" for Yes and
    // No; Maybe has none (null text, null image).
    QString getSmallIconName() const;
    QString getLargeIconName() const;
    QImage getSmallIcon() const;
    QImage getLargeIcon() const;

    // Fresh lists without trashed images.
    ImageList getImageDataList() const override;
    QStringList getImageList() const override;

    bool isPermanent() const override;
    // 0 for the same group; -1 for a missing or other kind of group; else the rank order.
    int compareTo(const ImageGroup *other) const override;
    std::unique_ptr<pugi::xml_document> toXml() const override;

private:
    int m_index = -1;
};

} // namespace orvella
