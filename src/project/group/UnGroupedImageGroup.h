#pragma once

#include "project/group/ImageGroup.h"

namespace orvella {

// "Ungrouped": the images of All Images that are in no group of the project's group list and not
// in the Trash. The list is kept and brought up to date on every read: images that left All
// Images stay in it until removeImage(s) drops them. Adding only notifies; moving one image moves
// it in All Images, whose order Ungrouped shows. Threads as ImageGroup.
class UnGroupedImageGroup : public ImageGroup
{
public:
    explicit UnGroupedImageGroup(ImageProject *project);

    using ImageGroup::addImage;
    void addImage(const ImagePtr &image, bool notify, int index) override;
    void addImage(const ImagePtr &image, bool notify) override;
    void addImage(const ImagePtr &image) override;
    void addImages(const ImageList &images) override;

    ImageList getImageDataList() const override;
    QStringList getImageList() const override;

    void moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next) override;

    // Drop the images from the kept list without notifying.
    void removeImage(const ImagePtr &image);
    void removeImages(const ImageList &images) override;

    // Notifies: the project calls it after a group changed.
    void updated();

private:
    // Whether All Images' record belongs here now.
    bool belongsHere(const ImageData &image) const;
    // Brings the kept list up to date.
    void refreshKeptList();
};

} // namespace orvella
