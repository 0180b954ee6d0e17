#pragma once

#include "framework/DialogPane.h"
#include "framework/WindowForm.h"

#include <QFont>
#include <QList>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvella {

class MarketOrder;
class TabbedForm;

// One downloaded storefront order in a dialog of its own: its prints with a thumbnail of each image
// ("Product Details"), the billing and shipping addresses ("Billing & Shipping") and the totals
// under both pages. It only displays. The thumbnails are read and scaled on a worker and handed to
// the GUI thread as pictures. Non-modal; GUI thread.
class OrderDetailPane : public DialogPane
{
    Q_OBJECT

public:
    static constexpr int kThumbSide = 100;

    // The order manager window owns the dialog.
    OrderDetailPane(std::shared_ptr<const MarketOrder> order, QWidget *owner);
    ~OrderDetailPane() override;

    const MarketOrder &order() const { return *m_order; }
    // The page holder; null until the dialog is built.
    TabbedForm *pages() const { return m_pages; }
    // The text beside each print's picture, and the picture labels, in row order.
    QStringList printTexts() const;
    const QList<QLabel *> &printPictures() const { return m_pictures; }
    QPlainTextEdit *billingText() const { return m_billing; }
    QPlainTextEdit *shippingText() const { return m_shipping; }
    // Subtotal, shipping, sales tax and total due.
    QList<QLineEdit *> totalFields() const { return m_totals; }
    void handleActionEvent(const WindowEvent &event) override;
    // True once the thumbnails are in.
    bool picturesLoaded() const { return m_picturesLoaded; }

    // One print's text, a line per item, each label followed by a tab and its value.
    static QString printText(const MarketOrder &order, const QString &imageName, int printIndex);
    // The address lines of the page, empty lines for an order without that record.
    static QString billingLines(const MarketOrder &order);
    static QString shippingLines(const MarketOrder &order);

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    class ThumbLoader;

    WindowForm *loadPrintsPage();
    WindowForm *loadBillToPage();
    WindowForm *loadTotalsForm();
    void setPictures(const QList<QImage> &pictures);

    std::shared_ptr<const MarketOrder> m_order;
    TabbedForm *m_pages = nullptr; // child of the content form
    QList<QLabel *> m_pictures;    // children of the prints page
    QList<QLabel *> m_texts;
    QPlainTextEdit *m_billing = nullptr;
    QPlainTextEdit *m_shipping = nullptr;
    QList<QLineEdit *> m_totals;
    bool m_picturesLoaded = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvella
