#pragma once

#include "project/ImageProject.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace orvella {

class CropSet;
class ImageData;
class ImageEditor;
class ImageSize;
class Order;
class TableLayout;

// The strip beside the editor's picture: one small thumbnail per print size of the image that has a
// quantity in the order being worked on, cut to that line's crop mask and captioned "(quantity)-size".
// It follows the order as it changes and marks the line being worked on; a click on a thumbnail makes
// its crop mask current and moves the focus to its quantity field. The editor builds a new strip for
// every image.
//
// Threads: orderChanged may be called on any thread (the project tells its order listeners on the
// thread that changed the order, holding its listener lock). Off the GUI thread it only posts a
// call through a guarded pointer; that call reads the project's current order on the GUI thread,
// since the order handed over may be gone by then. The destructor unregisters first, so no
// notification reaches a strip that is going. Everything else is GUI thread only.
class ImageOrderThumbView : public QWidget, public ImageProject::OrderListener
{
    Q_OBJECT

public:
    // One order line of the image: a crop mask and a print size with its quantity. Made as a key
    // for look-ups too; only thumbnails handed to addOrder are shown.
    class OrderThumb : public QWidget
    {
    public:
        // Takes the picture when the strip has an image.
        OrderThumb(ImageOrderThumbView *view,
                   std::shared_ptr<CropSet> crop,
                   std::shared_ptr<ImageSize> size,
                   int quantity);

        const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }
        const std::shared_ptr<ImageSize> &getImageSize() const { return m_size; }
        int getQuantity() const { return m_quantity; }
        void setQuantity(int quantity);
        // The image's thumbnail cut to the crop mask, 42 pixels on its longer side; null without one.
        const QImage &getThumb() const { return m_thumb; }
        void setThumb(const QImage &thumb) { m_thumb = thumb; }
        // Same mask object and the same size text; quantity and picture take no part.
        bool equals(const OrderThumb &other) const;
        bool matches(const CropSet *crop, const ImageSize *size) const;
        // Read back from the background.
        bool isSelected() const;
        void setAsSelected(bool selected);
        QColor getNormalColor() const;
        QColor getHighLightColor() const;
        void display();
        void reDisplay();
        // The click: the mask becomes the editor's current one, the thumbnail the selected one, and
        // the focus goes to the size's quantity field.
        void onSelect();
        void focusOnTextField();
        // "Album Mask: (2)-8x10"; empty without a mask and a size.
        QString toString() const;
        // The tool tip; empty gives none.
        QString getToolTipText() const { return toString(); }
        QString getCaptionText() const;
        // The shown picture, toned as the mask says; null before display.
        QPixmap getDisplayedPicture() const;

    protected:
        void mousePressEvent(QMouseEvent *event) override;
        void paintEvent(QPaintEvent *event) override;

    private:
        void showCaption();

        ImageOrderThumbView *m_view; // not owned; the strip owns its shown thumbnails
        std::shared_ptr<CropSet> m_crop;
        std::shared_ptr<ImageSize> m_size;
        int m_quantity;
        QImage m_thumb;
        TableLayout *m_layout = nullptr;
        QLabel *m_picture = nullptr;
        QLabel *m_caption = nullptr;
    };

    // Registers with the project (not owned; it outlives the strip) and builds the empty view.
    ImageOrderThumbView(ImageEditor *editor, const std::shared_ptr<ImageData> &image, ImageProject *project);
    ~ImageOrderThumbView() override;

    // ImageProject::OrderListener: any thread.
    void orderChanged(Order *order) override;

    // Takes the thumbnail: one with a picture is shown at the right end, one without is deleted.
    void addOrder(OrderThumb *thumb);
    void removeOrder(const OrderThumb &thumb);
    bool containsOrder(const OrderThumb &thumb) const;
    // The shown thumbnail equal to the given one; null when there is none.
    OrderThumb *getOrder(const OrderThumb &thumb) const;
    bool isEmpty() const { return m_thumbs.empty(); }
    // The pair last asked to be selected; it may have no thumbnail.
    const OrderThumb *getSelectedThumb() const { return m_selected; }
    const std::vector<OrderThumb *> &getThumbs() const { return m_thumbs; }
    void deselectAllThumbs();
    void selectOrderThumb(const std::shared_ptr<CropSet> &crop,
                          const std::shared_ptr<ImageSize> &size,
                          bool deselectOthers = true);
    void initialSelectOrderThumb(const std::shared_ptr<CropSet> &crop,
                                 const std::shared_ptr<ImageSize> &size);
    void updateAllCrops();
    void updateCrops(const std::shared_ptr<CropSet> &crop);
    void updateCrops();
    void
    updateIOTV(const std::shared_ptr<CropSet> &crop, const std::shared_ptr<ImageSize> &size, int quantity);

    ImageEditor *getEditor() const { return m_editor; }
    const std::shared_ptr<ImageData> &getImage() const { return m_image; }
    // The image's thumbnail cut to the crop mask and scaled to 42 pixels on the longer side; null
    // without a thumbnail, which is told once while the image is shown.
    QImage makePicture(const CropSet &crop);
    // A strip that replaces one of the same image takes over whether its missing thumbnail was told.
    bool isThumbnailFailureTold() const { return m_thumbnailFailureTold; }
    void setThumbnailFailureTold(bool told) { m_thumbnailFailureTold = told; }
    TableLayout *getGrid() const { return m_grid; }

private:
    void buildView();
    // The note stands over the strip while no thumbnail does.
    void showEmptyNote();
    // On the GUI thread.
    void applyOrder(Order *order);
    // The position of the shown thumbnail of the pair, -1 when none.
    int indexOf(const CropSet *crop, const ImageSize *size) const;
    void removeAt(int index);
    void refreshLayout();

    ImageEditor *m_editor; // not owned
    std::shared_ptr<ImageData> m_image;
    ImageProject *m_project; // not owned
    TableLayout *m_grid = nullptr;
    QLabel *m_emptyNote = nullptr;             // child, outside the grid
    std::vector<OrderThumb *> m_thumbs;        // children, left to right
    bool m_thumbnailFailureTold = false;
    std::unique_ptr<OrderThumb> m_selectedKey; // the selected pair while it has no shown thumbnail
    const OrderThumb *m_selected = nullptr;
};

} // namespace orvella
