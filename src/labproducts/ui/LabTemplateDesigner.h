#pragma once

#include "canvas/TemplateDesigner.h"
#include "designer/StandaloneTemplateDesigner.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvella {

class ImageProject;
class ImageSize;

// The designer of the Digital Products tab: a standalone designer whose top bar saves and orders
// ("Save", "Save As", "Quantity:", "Add to Order", the order label, the invert box) and whose
// template library is the current lab's own. A lab template always starts a new composite, of
// the lab's canvas kind; a composite whose template names a default print size is booked into
// the project's order at that size.
//
// GUI thread; the booking of "Add to Order" runs on a worker of its own, one at a time, and
// touches no widget.
class LabTemplateDesigner : public StandaloneTemplateDesigner, public TemplateDesigner::CompositeUpdatedListener
{
    Q_OBJECT

public:
    static constexpr char ORDER_HINT[] = "Please order this product from the Edit / Order screen.";

    LabTemplateDesigner(FullScreenDesigner &container, QWidget *mainWindow, QWidget *parent);
    ~LabTemplateDesigner() override;

    // "savecomposite", "savecompositeas", "invertclientonly" and "orderproduct".
    void labActionPerformed(const QString &command);

    // The lab's all-templates group and its group files in name order, empty groups dropped.
    void openTemplateGroups() override;
    // Asks for a new composite of the template's size; a created one takes the template's layout
    // and default print size. The open composite is never re-laid.
    void swapCanvas(const QString &templateFile);

    // The quantity booked at the composite's default print size, its label and the invert box.
    void refreshOrderInfo();
    // Reads the quantity, asks to save a modified composite, then books on a worker.
    void orderProduct();
    // The booking itself: quantity of the canvas's default print size for the composite's image in
    // the project's current order, written; false when nothing could be booked. Any thread that
    // holds no widget.
    static bool orderProduct(ImageProject *project, const QString &imageId,
                             const std::shared_ptr<ImageSize> &size, int quantity);
    bool isOrdering() const { return m_ordering; }
    // The client-only layers' colours inverted, opaque.
    void invertClientOnlyColors();

    QLineEdit *quantityField() const { return m_quantity; }
    QPushButton *addToOrderButton() const { return m_addToOrder; }
    QLabel *orderLabel() const { return m_orderLabel; }
    QCheckBox *invertBox() const { return m_invert; }

    QString windowTitle(const QString &name) const override;

    // TemplateDesigner::CompositeUpdatedListener
    void compositeUpdated(DigitalCanvas &canvas) override;

Q_SIGNALS:
    // A booking ended (true when the order was updated).
    void orderFinished(bool ordered);

private:
    friend class LabDesignerViews;

    QWidget *buildLabTopBar();
    // The project's record of the canvas's composite, or null.
    std::shared_ptr<ImageData> compositeRecord() const;

    QPushButton *m_save = nullptr;       // child of the bar
    QPushButton *m_saveAs = nullptr;     // child of the bar
    QLineEdit *m_quantity = nullptr;     // child of the bar
    QPushButton *m_addToOrder = nullptr; // child of the bar
    QLabel *m_orderLabel = nullptr;      // child of the bar
    QCheckBox *m_invert = nullptr;       // child of the bar
    bool m_ordering = false;
    bool m_hadRecord = false; // the shown composite had a project image when shown or last saved
};

} // namespace orvella
