#pragma once

#include "project/group/ImageGroup.h"

namespace orvella {

class Order;

// "Composite Images": the project's images whose composite-image mark is set and that are not in
// the Trash. The list is kept and grown on every read from the project's image list; the Trash
// removes what it trashes. Moving reorders the kept list, then does the same in All Images.
// Threads as ImageGroup.
class CompositeImagesGroup : public ImageGroup
{
public:
    explicit CompositeImagesGroup(ImageProject *project);

    ImageList getImageDataList() const override;
    QStringList getImageList() const override;

    void moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next) override;
    void moveImages(const ImageList &images, const ImagePtr &previous, const ImagePtr &next) override;

    // removeImages of the one image: removes it and notifies.
    void removeImage(const ImagePtr &image);

    // Notify only.
    void orderChanged(Order *order);
    void updated();

private:
    void growKeptList() const;
};

} // namespace orvella
