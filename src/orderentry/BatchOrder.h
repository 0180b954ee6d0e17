#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace orvella {

class EditorOrdering;
class ImageGroup;
class ImageSize;
class MessageParent;
class OvComboBox;

// The "Batch Order" dialog: orders one quantity of one print size for every image of a group of
// the open project, in its current order, on each image's batch mask (BatchOrderBooking). A
// rectangular size serves horizontal and vertical crops, a square size square ones. The dialog
// stays open for further batches until "Close" or its close box.
//
// GUI thread only, construction included.
class BatchOrder
{
public:
    static constexpr int WIDTH = 430;
    static constexpr int HEIGHT = 410;
    static constexpr char FAQ[] = "batchfaq";
    static constexpr char GENERATE[] = "generatebatchorder";
    static constexpr char CLOSE[] = "close";

    // The Edit/Order panel's ordering parts, which follow the orders made, and the window the
    // panel stands over; none without a main window.
    struct Roles
    {
        std::shared_ptr<EditorOrdering> ordering;
        std::shared_ptr<MessageParent> messages;
    };

    // Builds the panel and shows it modally over the main window; returns once it has closed.
    explicit BatchOrder(Roles mainWindow);
    ~BatchOrder();
    BatchOrder(const BatchOrder &) = delete;
    BatchOrder &operator=(const BatchOrder &) = delete;

    void actionPerformed(const QString &command);
    // The checks in their order; a failed one has told the person why and nothing is booked.
    bool validateOrder(ImageGroup *group,
                       const std::shared_ptr<ImageSize> &rectangular,
                       const std::shared_ptr<ImageSize> &square,
                       int quantity);
    void generateOrder(ImageGroup *group,
                       const std::shared_ptr<ImageSize> &rectangular,
                       const std::shared_ptr<ImageSize> &square,
                       int quantity);

private:
    using SizeList = std::vector<std::shared_ptr<ImageSize>>;

    QWidget *buildDisplay();
    // The project's print sizes in reverse order, of ratio exactly 1 or of any other ratio.
    QComboBox *getSizesCombo(bool square, SizeList &sizes);
    static std::shared_ptr<ImageSize> chosenSize(const QComboBox *combo, const SizeList &sizes);
    int enteredQuantity() const;
    void showFaq();
    void close();

    QPointer<QDialog> m_dialog;         // owned
    Roles m_mainWindow;
    QWidget *m_panel = nullptr;         // the dialog's
    OvComboBox *m_groupCombo = nullptr; // the panel's
    QComboBox *m_rectangularCombo = nullptr;
    QComboBox *m_squareCombo = nullptr;
    QLineEdit *m_quantityField = nullptr;
    SizeList m_rectangularSizes;
    SizeList m_squareSizes;
};

} // namespace orvella
