#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;

// One group of an online event while the event image editor is open: a name and an ordered list
// of the project's images that holds an image at most once (an image name the project lacks
// enters as one empty place, which the upload skips). Neither stored nor sent by itself: the
// editor loads the groups from the service and sends them back.
//
// GUI thread only; no locking. Workers get copies of the list.
class WebAlbumGroup
{
public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // Told after every change of a group it listens to.
    class WebAlbumGroupModified
    {
    public:
        virtual ~WebAlbumGroupModified() = default;
        virtual void groupModified(WebAlbumGroup &group) = 0;
    };

    explicit WebAlbumGroup(const QString &name);
    WebAlbumGroup(const WebAlbumGroup &) = delete;
    WebAlbumGroup &operator=(const WebAlbumGroup &) = delete;

    // Also the group's text form, which the choosers show.
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The live list.
    const ImageList &getImages() const { return m_images; }
    bool isEmpty() const { return m_images.empty(); }

    // Appends an image the group does not hold yet; notifies only then.
    void addImage(const ImagePtr &image);
    // Each in order as addImage, then one notification more.
    void addImages(const ImageList &images);
    // Removes the image when held; notifies either way.
    void removeImage(const ImagePtr &image);
    // removeImage for each, in order (a copy: the group's own list may be given).
    void removeImages(ImageList images);
    // Puts the image at the drop point between its left and right neighbours (either may be
    // none): last without a right one, first without a left one, right after the left one when
    // the right one is the image itself, else before the right one. Notifies.
    void moveImage(const ImagePtr &image, const ImagePtr &before, const ImagePtr &after);

    // Not owned; each listener outlives the group or leaves first.
    void addListener(WebAlbumGroupModified *listener);
    void removeListener(WebAlbumGroupModified *listener);
    void notifyListeners();

private:
    // Adds without telling; true when the image was appended.
    bool append(const ImagePtr &image);
    int indexOf(const ImagePtr &image) const;

    QString m_name;
    ImageList m_images;
    std::vector<WebAlbumGroupModified *> m_listeners;
};

} // namespace orvella
