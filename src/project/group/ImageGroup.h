#pragma once

#include "project/group/OvGroup.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class ImageData;
class ImageGroupListener;
class ImageProject;

// A named, ordered selection of the project's images, and the base of every kind of image group.
// Its identity is its name. The group holds shared references to the project's records; an empty
// place in the list is a null pointer (left by an insertion past the end) and is skipped by the
// readers and writers. Membership tests are hashed beside the ordered list, so contains, adding
// and batch removal cost no scan of the whole group per image.
//
// The group document (toXml, and the reading constructor): root `orvella-group` holding
// `image-group-name`, `image-list` with one `image-name` (the image's identifier) per image,
// and `mutex-groups` with one `mutex` (a group name) per mutually exclusive group.
//
// Threads: groups are changed from the GUI thread and from worker threads (trash workers, the
// import). Every membership change and every read of the list (contains, addImage in all forms,
// addImages, remove, removeImages, moveImage(s), sortGroup, sortByFile, getImageDataList,
// getImageList) holds the project's lock (ProjectSaving::getProjectLock; a group made without a
// project uses a lock of its own), as does the exclusion set. Listeners are told after the lock is
// released, on the thread that made the change, while the group's listener lock (a separate
// recursive mutex) is held. The records' own fields are not guarded here.
//
// The project owns its groups (std::shared_ptr); groups point at the project and at each other
// with plain pointers that stay valid as long as the project lives.
class ImageGroup : public OvGroup
{
public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // The names of the built-in groups.
    static constexpr char ALL_IMAGES_NAME[] = "All Images";
    static constexpr char UNGROUPED_NAME[] = "Ungrouped";
    static constexpr char COMPOSITE_IMAGES_NAME[] = "Composite Images";
    static constexpr char TRASH_NAME[] = "Trash";
    static constexpr char ORDERED_IMAGES_NAME[] = "Ordered Images";

    // Orders image records by a sort key and a direction. Key 0 is the image name in natural
    // order (digit runs as numbers); key k from 1 is EXIF key k-1 of ExifSortKeys::keys(),
    // compared as text; a missing first value, a missing record and an unknown key compare equal.
    // Direction 1 reverses the order.
    class CompareImages
    {
    public:
        CompareImages(int sortKey, int direction);
        // Negative, zero or positive.
        int compare(const ImageData *a, const ImageData *b) const;
        bool operator()(const ImagePtr &a, const ImagePtr &b) const { return compare(a.get(), b.get()) < 0; }

    private:
        int m_sortKey;
        int m_direction;
    };

    // An empty group.
    ImageGroup(const QString &name, ImageProject *project);
    // A group read from its document: the root element `orvella-group` (a document node stands for
    // its root). Identifiers the project does not know are skipped, one listed twice gives one
    // entry; the `mutex` names wait for loadMutualExclusions.
    ImageGroup(const pugi::xml_node &root, ImageProject *project);
    ~ImageGroup() override;
    ImageGroup(const ImageGroup &) = delete;
    ImageGroup &operator=(const ImageGroup &) = delete;

    // The group file's name for a group name: the name without \ / : * ? " < > | ~.
    static QString safeFileName(const QString &groupName);

    // Identity: the names, exact and case-sensitive.
    virtual bool equals(const ImageGroup &other) const;
    bool operator==(const ImageGroup &other) const { return equals(other); }
    // Plain text order of the names; a missing group comes first.
    virtual int compareTo(const ImageGroup *other) const;

    // ---- Membership ------------------------------------------------------------------------
    // The one real insertion: nothing for a missing image or when isImageValid refuses it; an
    // index past the end pads the list with empty places first. The image then leaves every
    // mutually exclusive group (each of them notifies, whether it held the image or not), and
    // this group notifies when asked.
    virtual void addImage(const ImagePtr &image, bool notify, int index);
    // At the end.
    virtual void addImage(const ImagePtr &image, bool notify);
    virtual void addImage(const ImagePtr &image);
    // Appends the images not yet held; only when one was appended, notifies once and then has
    // every mutually exclusive group remove the images.
    virtual void addImages(const ImageList &images);
    virtual bool contains(const ImagePtr &image) const;
    bool contains(const ImageData *image) const;
    // Removes the image's first entry, if any; notifies when asked.
    virtual void remove(const ImagePtr &image, bool notify);
    virtual void remove(const ImagePtr &image);
    // Removes one entry per listed image; notifies once when anything was removed. Exclusive
    // groups are not touched.
    virtual void removeImages(const ImageList &images);

    // ---- Reading -----------------------------------------------------------------------------
    QString getGroupName() const;
    ImageProject *getProject() const { return m_project; }
    // A copy of the group's records, in order (empty places included as null).
    virtual ImageList getImageDataList() const;
    // The identifiers in group order, empty places skipped.
    virtual QStringList getImageList() const;
    // The base rule: valid when the group does not hold the image yet.
    virtual bool isImageValid(const ImagePtr &image, int index) const;
    bool isMutuallyExclusive(const ImageGroup &group) const;
    bool isMutuallyExclusive() const;
    virtual bool isPermanent() const;
    virtual bool isProtected() const;

    // ---- Order -------------------------------------------------------------------------------
    // Places the image between two neighbours: first without a previous one, last without a
    // next one, right after the previous one when the next is the image itself, else before the
    // next; a neighbour outside the group counts as position 0. Notifies.
    virtual void moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next);
    // The same for a block; the next neighbour is compared with the block's first image.
    virtual void moveImages(const ImageList &images, const ImagePtr &previous, const ImagePtr &next);
    // A stable sort by CompareImages, then a notification.
    virtual void sortGroup(int sortKey, int direction);
    // Takes name and order from a group file: the images become the project's records for the
    // file's identifiers, in file order (unknown ones skipped, those the file lacks dropped), then
    // the group notifies. A missing file changes nothing; a file that cannot be read is logged
    // and changes nothing.
    virtual void sortByFile(const QString &groupFile, ImageProject *project);

    // ---- Mutual exclusion ------------------------------------------------------------------
    // Each group enters (flag set) or leaves the other's exclusive set. Nothing when either is
    // missing or both are the same group.
    static void makeMutuallyExclusive(bool flag, ImageGroup *groupA, ImageGroup *groupB);
    // Resolves the names read from the group file through the project; a name no group has is
    // dropped.
    virtual void loadMutualExclusions();

    // ---- Listeners -----------------------------------------------------------------------------
    // Not owned; a listener stays registered until removed and must outlive its registration.
    void addListener(ImageGroupListener *listener);
    void removeListener(ImageGroupListener *listener);
    bool hasListener(ImageGroupListener *listener) const;
    // Tells every listener, in registration order, on the calling thread.
    virtual void notifyListeners();
    // Inside groupChanged: whether the change being told is one step of a larger operation that
    // notifies again when it has finished. False outside a notification.
    bool isChangePartOfLargerOperation() const;

    // ---- Persistence ---------------------------------------------------------------------------
    // The group document of the group's own list.
    virtual std::unique_ptr<pugi::xml_document> toXml() const;

protected:
    // The Trash moves images between several groups in one step under the project lock and
    // notifies them afterwards.
    friend class TrashGroup;

    // For subclasses that read their document themselves (so that their own rules apply).
    explicit ImageGroup(ImageProject *project);
    void readGroupDocument(const pugi::xml_node &root);
    void setGroupName(const QString &name);

    // The membership lock: the project's, or the group's own without a project.
    std::recursive_mutex &membershipLock() const;
    // Notifies with the larger-operation mark set as given.
    void notifyListeners(bool partOfLargerOperation);

    // The own list, read and changed under membershipLock by the caller.
    const ImageList &ownImages() const { return m_images; }
    bool holdsOwn(const ImageData *image) const { return m_counts.contains(image); }
    void appendOwn(const ImagePtr &image);
    void insertOwn(int index, const ImagePtr &image);
    // Removes the first entry of the image; false when it held none.
    bool removeOwn(const ImageData *image);
    // Removes one entry per listed image in one pass; answers how many went.
    int removeOwn(const ImageList &images);
    // Removes every entry of the listed images (an album may hold one twice); answers how many went.
    int removeEveryOwn(const ImageList &images);
    void replaceOwn(ImageList images);

    // The shared rules of moveImage(s) applied to the own list; no lock, no notification.
    void moveOwn(const ImageList &images, const ImagePtr &previous, const ImagePtr &next);

    // Writes the group's base document; subclasses append to its root.
    void writeBaseDocument(pugi::xml_document &document) const;

private:
    int indexOfOwn(const ImageData *image) const;

    QString m_name;
    ImageProject *m_project; // not owned
    ImageList m_images;
    QHash<const ImageData *, int> m_counts;      // entries per record; empty places are not counted
    std::map<QString, ImageGroup *> m_exclusive; // by name; not owned
    std::set<QString> m_pendingMutexNames;
    mutable std::recursive_mutex m_ownLock; // only without a project

    mutable std::recursive_mutex m_listenerMutex;
    std::vector<ImageGroupListener *> m_listeners; // not owned
    bool m_notifyingLargerOperation = false;       // guarded by m_listenerMutex
};

} // namespace orvella
