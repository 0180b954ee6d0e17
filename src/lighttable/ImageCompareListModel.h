#pragma once

#include <QAbstractListModel>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;

// The images of one group as a compare pane's image selector lists them: one row per image, by
// name, the record under Qt::UserRole. Rows are made as the selector asks, so a group of
// thousands costs no item each. GUI thread only.
class ImageCompareListModel : public QAbstractListModel
{
public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    explicit ImageCompareListModel(QObject *parent = nullptr);

    void setImages(ImageList images);
    const ImageList &getImages() const { return m_images; }
    // The row of the image, or -1.
    int indexOf(const ImagePtr &image) const;
    // Removes every row of the image.
    void removeImage(const ImagePtr &image);
    ImagePtr imageAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    ImageList m_images;
};

} // namespace orvella
