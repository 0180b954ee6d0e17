#pragma once

#include "lab/ProductGroup.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QLineEdit;
class QScrollArea;

namespace orvella {

class CropSet;
class CropTypeOrder;
class ImageData;
class ImageEditor;
class ImageProject;
class ImageSize;
class Order;
class Package;

// The Edit/Order quantities panel beside the image editor: one row per print size of the chosen
// product group, each with the quantity of the current image and crop mask in the current order.
// So far it keeps what the editor hands it (project, product group, image, crop mask, current print
// size) and shows no rows; what the rows would answer is empty. A quantity field is any line edit
// inside the panel. GUI thread.
class ImageOrderQuickDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit ImageOrderQuickDisplay(ImageEditor *editor);
    ~ImageOrderQuickDisplay() override;

    // The scroll area around the panel, made at the first call and kept.
    QScrollArea *getScrollPane();

    void setProject(ImageProject *project);
    void setProductGroup(const ProductGroup &group);
    void setProjectAndProductGroup(ImageProject *project, const ProductGroup &group);
    const ProductGroup &getProductGroup() const { return m_productGroup; }

    void setImageData(const std::shared_ptr<ImageData> &image);
    const std::shared_ptr<ImageData> &getImageData() const { return m_image; }
    // The order the panel writes into: the project's current order when it was set.
    Order *getOrder() const { return m_order; }
    void setOrder(Order *order) { m_order = order; }

    // The new current crop mask; none keeps the one there is.
    void updateQty(const std::shared_ptr<CropSet> &crop);
    const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }

    // The print size whose quantity is being worked on.
    void setCurrentImageSize(const std::shared_ptr<ImageSize> &size) { m_currentSize = size; }
    const std::shared_ptr<ImageSize> &getCurrentImageSize() const { return m_currentSize; }

    // Each ordered size's quantity field, and the sizes too small for their print area.
    std::map<QLineEdit *, std::shared_ptr<ImageSize>> updateResolutions();
    void checkResolutions();
    // The text colour of a quantity field whose print area is below the lab's minimum.
    static QColor lowResolutionColor();
    void setTextFields();
    void updateEditability();

    // Crop fitting and service carry-over (ImageOrderQuickDisplay_fitting.cpp).
    void updateCropTypeOrder(const std::shared_ptr<CropSet> &crop, int oldType);
    void setCropSetMinSize(const std::shared_ptr<ImageSize> &size);
    // Fits the editor's crop mask to the size's ratio; without one, to the current size's.
    void setAspectRatio(const std::shared_ptr<ImageSize> &size);
    void setAspectRatio();
    // The crop mask's services and toning follow a size whose quantity became qty.
    void updateServices(const std::shared_ptr<ImageSize> &size, int qty);
    // Fit the current crop mask to a print size for the crop type the mask had: a plain size,
    // and one print size of a package (into that mask).
    void adjustCropSet(const std::shared_ptr<ImageSize> &size, int cropType);
    void adjustPackageCropSet(const std::shared_ptr<ImageSize> &size, int cropType,
                              const std::shared_ptr<CropSet> &crop);

    void resetPricingVisibility();
    // True while a quantity field has the keyboard focus.
    bool isTextFieldSelected() const;

private:
    ImageEditor *m_editor; // not owned; the editor owns the panel
    QPointer<QScrollArea> m_scrollPane;
    ImageProject *m_project = nullptr; // not owned
    Order *m_order = nullptr;          // the project's
    ProductGroup m_productGroup;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    std::shared_ptr<ImageSize> m_currentSize;

    // ---- The crop fitting's state (ImageOrderQuickDisplay_fitting.cpp) ----
private:
    // The package's croppers: one per print size, the primary one for the package's own shape.
    void setPackageCroppers(const std::shared_ptr<Package> &package, int cropType);

    // The orientation the last horizontal or vertical fit left; a square mask falls back on it.
    int m_lastNonSquareCropType = 1;
    std::shared_ptr<CropTypeOrder> m_cropTypeOrder; // made on first use
    // These two belong with the panel's members: whether the panel is rewriting its fields,
    // and each row's quantity field by size.
    bool m_settingFields = false;
    std::map<std::shared_ptr<ImageSize>, QLineEdit *> m_fields;
};

} // namespace orvella
