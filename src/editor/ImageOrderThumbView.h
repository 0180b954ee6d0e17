#pragma once

#include "project/ImageProject.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;

namespace orvella {

class CropSet;
class ImageData;
class ImageEditor;
class ImageSize;
class Order;

// The strip beside the editor's picture: one small thumbnail per print size of the image that has a
// quantity in the order being worked on, cut to that line's crop mask and captioned "(quantity)-size".
// It follows the order as it changes and marks the line being worked on; a click on a thumbnail makes
// its crop mask current and moves the focus to its quantity field. The editor builds a new strip for
// every image; the strip unregisters from the project when it goes. The project tells order changes
// on the thread that made them; the strip takes them to the GUI thread. GUI thread otherwise.
class ImageOrderThumbView : public QWidget, public ImageProject::OrderListener
{
    Q_OBJECT

public:
    // One order line of the image: a crop mask and a print size with its quantity.
    class OrderThumb : public QWidget
    {
    public:
        OrderThumb(ImageOrderThumbView *view, std::shared_ptr<CropSet> crop, std::shared_ptr<ImageSize> size,
                   int quantity);

        const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }
        const std::shared_ptr<ImageSize> &getImageSize() const { return m_size; }
        int getQuantity() const { return m_quantity; }
        void setQuantity(int quantity);
        const QImage &getThumb() const { return m_thumb; }
        void setThumb(const QImage &thumb) { m_thumb = thumb; }
        // Same mask object and the same size text.
        bool equals(const OrderThumb &other) const;
        bool isSelected() const;
        void setAsSelected(bool selected);
        QColor getNormalColor() const;
        QColor getHighLightColor() const;
        void display();
        void reDisplay();
        void onSelect();
        void focusOnTextField();
        // "Album Mask: (2)-8x10"; empty without a mask and a size.
        QString toString() const;
        QString getCaptionText() const;

    protected:
        void mousePressEvent(QMouseEvent *event) override;
        bool event(QEvent *event) override;

    private:
        ImageOrderThumbView *m_view; // not owned; the strip owns its thumbnails
        std::shared_ptr<CropSet> m_crop;
        std::shared_ptr<ImageSize> m_size;
        int m_quantity;
        QImage m_thumb;
        QLabel *m_caption = nullptr;
    };

    ImageOrderThumbView(ImageEditor *editor, const std::shared_ptr<ImageData> &image, ImageProject *project);
    ~ImageOrderThumbView() override;

    // ImageProject::OrderListener: any thread.
    void orderChanged(Order *order) override;

    void addOrder(OrderThumb *thumb);
    void removeOrder(const OrderThumb &thumb);
    bool containsOrder(const OrderThumb &thumb) const;
    OrderThumb *getOrder(const OrderThumb &thumb) const;
    bool isEmpty() const { return m_thumbs.empty(); }
    // The pair last asked to be selected; it may have no thumbnail.
    const OrderThumb *getSelectedThumb() const { return m_selected; }
    const std::vector<OrderThumb *> &getThumbs() const { return m_thumbs; }
    void deselectAllThumbs();
    void selectOrderThumb(const std::shared_ptr<CropSet> &crop, const std::shared_ptr<ImageSize> &size,
                          bool deselectOthers = true);
    void initialSelectOrderThumb(const std::shared_ptr<CropSet> &crop, const std::shared_ptr<ImageSize> &size);
    void updateAllCrops();
    void updateCrops(const std::shared_ptr<CropSet> &crop);
    void updateCrops();
    void updateIOTV(const std::shared_ptr<CropSet> &crop, const std::shared_ptr<ImageSize> &size, int quantity);

    ImageEditor *getEditor() const { return m_editor; }
    const std::shared_ptr<ImageData> &getImage() const { return m_image; }

private:
    // On the GUI thread.
    void applyOrder(Order *order);

    ImageEditor *m_editor; // not owned
    std::shared_ptr<ImageData> m_image;
    ImageProject *m_project; // not owned; the strip unregisters before it goes
    QGridLayout *m_grid = nullptr;
    std::vector<OrderThumb *> m_thumbs; // children
    std::unique_ptr<OrderThumb> m_selectedKey; // the key of a selected pair without a thumbnail
    const OrderThumb *m_selected = nullptr;
};

} // namespace orvella
