#pragma once

#include "lab/ProductGroup.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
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
class TableLayout;
class WholeRowScrollArea;

// The Edit/Order quantities panel beside the image editor: one row per print size of the chosen
// product group (quantity field, the size's name, its price while show-pricing is on), each with
// the quantity of the current image and crop mask in the current order. Every accepted change is
// written into that order at once.
//
// The quantity road: a text change of a field is the document event. It never writes the order
// itself; it queues one update behind the waiting events and, until that update has finished,
// every further text change of any field is ignored (isUpdatePending), so the update's own writes
// cannot start a second one. The panel's own rewrites (setTextFields, updateEditability and single
// field writes) are not taken as input either.
//
// Files, by concern, behind this one header:
//   ImageOrderQuickDisplay.cpp          rows, filling, locks, colours, prices
//   ImageOrderQuickDisplay_road.cpp     the queued quantity update, multiples, low resolution
//   ImageOrderQuickDisplay_mouse.cpp    mouse, keys and focus of a field, the 0-to-10 list
//   ImageOrderQuickDisplay_fitting.cpp  crop fitting and service carry-over
//
// GUI thread only.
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
    // The size whose quantity was accepted last.
    void setLastOrderedSize(const std::shared_ptr<ImageSize> &size) { m_lastOrderedSize = size; }
    const std::shared_ptr<ImageSize> &getLastOrderedSize() const { return m_lastOrderedSize; }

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
    // Applies the size (without one, the current size) to the editor's crop mask and cropper. The
    // mask is fitted to the size when it gets its first size or a size of another shape; a mask
    // that already has the size's shape keeps its placement.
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
    // The rows again for the same project, then the fields for the current crop mask.
    void resetPrices();
    // The text of the field to select becomes the text an album crop mask's field gets back.
    void saveLastOrderQty();
    // True while a quantity field has the keyboard focus.
    bool isTextFieldSelected() const;
    // True from a field's text change until its queued update has finished.
    bool isUpdatePending() const { return m_updatePending; }

    // The quantity to record for q prints of the size: q when it is a multiple of the size's order
    // multiple, otherwise what the person answers to the prompts over the field (0 for an empty
    // answer). Shared with the package set-up.
    static int validateOrderMuliple(const std::shared_ptr<ImageSize> &size, int q, QWidget *field);

    QSize sizeHint() const override;

private:
    class FieldListener; // ImageOrderQuickDisplay_mouse.cpp

    // ---- ImageOrderQuickDisplay.cpp ----
    // Enables each field and applies the locks and backgrounds; rewrites the texts when asked.
    void refreshFields(bool writeTexts);
    // A single field written by the panel, not taken as input.
    void setFieldText(QLineEdit *field, const QString &text);
    // The current crop mask's area on the high-resolution image in whole pixels.
    QSize cropArea() const;

    // ---- ImageOrderQuickDisplay_road.cpp ----
    void documentChanged(QLineEdit *field, const std::shared_ptr<ImageSize> &size);
    void runQuantityUpdate(const QPointer<QLineEdit> &field, const std::shared_ptr<ImageSize> &size);
    void updateQuantity(QLineEdit *field, const std::shared_ptr<ImageSize> &size);
    void lowResolutionUpdate(QLineEdit *field, const std::shared_ptr<ImageSize> &size, int q);
    // Steps of the road both paths share: the last ordered size, and a new crop mask for a second
    // size of exactly the same aspect ratio.
    void takeLastOrderedSize(QLineEdit *field, const std::shared_ptr<ImageSize> &size, int q);
    void recordQuantity(const std::shared_ptr<ImageSize> &size, int q);

    // ---- ImageOrderQuickDisplay_mouse.cpp ----
    // The field's focus, mouse and key listeners and its document listener.
    void attachFieldListeners(QLineEdit *field, const std::shared_ptr<ImageSize> &size);
    void fieldPressed(QLineEdit *field, const std::shared_ptr<ImageSize> &size, Qt::MouseButton button,
                      const QPoint &globalPosition);
    void lockedFieldPressed(QLineEdit *field, const std::shared_ptr<ImageSize> &size, bool &commonEnding);
    // A new crop mask for the size made current, the field to select kept for the refresh.
    void addCropSetFor(QLineEdit *field, const std::shared_ptr<ImageSize> &size);
    void showQuantityList(QLineEdit *field, const std::shared_ptr<ImageSize> &size, const QPoint &globalPosition);
    void fieldFocused(QLineEdit *field);

    // ---- ImageOrderQuickDisplay_fitting.cpp ----
    // The package's croppers: one per print size, the primary one for the package's own shape.
    void setPackageCroppers(const std::shared_ptr<Package> &package, int cropType);

    ImageEditor *m_editor; // not owned; the editor owns the panel
    QPointer<WholeRowScrollArea> m_scrollPane;
    ImageProject *m_project = nullptr; // not owned
    Order *m_order = nullptr;          // the project's
    ProductGroup m_productGroup;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    std::shared_ptr<ImageSize> m_currentSize;
    std::shared_ptr<ImageSize> m_lastOrderedSize;

    TableLayout *m_layout = nullptr; // the panel's
    // Size to quantity field, ordered as the rows (row r at index r - 1); the fields are children.
    std::vector<std::pair<std::shared_ptr<ImageSize>, QLineEdit *>> m_fields;
    // Each row's price label, row r at index r - 1; children, out of the layout while prices hide.
    std::vector<QLabel *> m_priceLabels;
    // Whose whole text the next refresh selects, so the next keystrokes replace it.
    QPointer<QLineEdit> m_fieldToSelect;
    // An album crop mask's quantity text, put back when the person keeps its order.
    QString m_previousText;
    bool m_settingFields = false;
    bool m_settingText = false;
    bool m_updatePending = false;

    // The crop fitting's state (ImageOrderQuickDisplay_fitting.cpp).
    // The orientation the last horizontal or vertical fit left; a square mask falls back on it.
    int m_lastNonSquareCropType = 1;
    std::shared_ptr<CropTypeOrder> m_cropTypeOrder; // made on first use
};

} // namespace orvella
