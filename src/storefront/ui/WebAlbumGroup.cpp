/*
 * Keeps one group's ordered images free of duplicates and tells the listeners of changes. Adding
 * goes through append, which refuses an image already held; moving first takes the image out and
 * then puts it back, so it too leaves a single copy. Lookup compares the shared pointers, not what
 * the images contain.
 */
#include "storefront/ui/WebAlbumGroup.h"

#include <algorithm>

namespace orvella {

WebAlbumGroup::WebAlbumGroup(const QString &name)
    : m_name(name)
{}

int WebAlbumGroup::indexOf(const ImagePtr &image) const
{
    const auto found = std::find(m_images.cbegin(), m_images.cend(), image);
    return found == m_images.cend() ? -1 : int(found - m_images.cbegin());
}

bool WebAlbumGroup::append(const ImagePtr &image)
{
    if (indexOf(image) >= 0)
        return false;
    m_images.push_back(image);
    return true;
}

void WebAlbumGroup::addImage(const ImagePtr &image)
{
    if (append(image))
        notifyListeners();
}

void WebAlbumGroup::addImages(const ImageList &images)
{
    for (const ImagePtr &image : images)
        addImage(image);
    notifyListeners();
}

void WebAlbumGroup::removeImage(const ImagePtr &image)
{
    const int index = indexOf(image);
    if (index >= 0)
        m_images.erase(m_images.begin() + index);
    notifyListeners();
}

void WebAlbumGroup::removeImages(ImageList images)
{
    for (const ImagePtr &image : images)
        removeImage(image);
}

void WebAlbumGroup::moveImage(const ImagePtr &image, const ImagePtr &before, const ImagePtr &after)
{
    // Taken out first, so the positions below are those of the list without the image.
    if (const int index = indexOf(image); index >= 0)
        m_images.erase(m_images.begin() + index);
    if (!after) {
        m_images.push_back(image);
    } else if (!before) {
        m_images.insert(m_images.begin(), image);
    } else {
        // With A, B, C and B dropped between A and itself, the list is A, C here and B returns to
        // index 1. A right neighbour the group lacks gives -1, raised to 0, the front.
        const int position = std::max(0, after == image ? indexOf(before) + 1 : indexOf(after));
        m_images.insert(m_images.begin() + std::min(position, int(m_images.size())), image);
    }
    notifyListeners();
}

void WebAlbumGroup::addListener(WebAlbumGroupModified *listener)
{
    m_listeners.push_back(listener);
}

void WebAlbumGroup::removeListener(WebAlbumGroupModified *listener)
{
    std::erase(m_listeners, listener);
}

void WebAlbumGroup::notifyListeners()
{
    // A listener may leave while it is told.
    const std::vector<WebAlbumGroupModified *> listeners = m_listeners;
    for (WebAlbumGroupModified *listener : listeners)
        listener->groupModified(*this);
}

} // namespace orvella
