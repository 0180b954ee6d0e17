#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace orvella {

class EditorOrdering;
class ImageSize;
class InvoiceWork;
class MessageParent;
class OrvelLab;
class PriceList;
class WholeRowScrollArea;

// The "Setup Pricing" dialog: the price lists of the current lab. The photographer adds and
// removes lists, chooses the one that prices the Edit/Order panel (written into the project's and
// the lab's preferences at once), edits each size's price and offered flag (written into the list
// file at each change) and switches the Edit/Order panel's price column (written on closing).
//
// A plain object that owns its modal dialog; setVisible(true) runs it and returns once it closed.
// GUI thread only.
class SetupPricing
{
public:
    static constexpr int WIDTH = 485;
    static constexpr int HEIGHT = 435;

    // The Edit/Order panel's ordering parts and the invoicing panel, which show the new prices,
    // and the window the dialog stands over; none without a main window.
    struct Roles
    {
        std::shared_ptr<EditorOrdering> ordering;
        std::shared_ptr<InvoiceWork> invoices;
        std::shared_ptr<MessageParent> messages;
    };

    // Reads the lab, the project's list and the lab's lists (read from their folder when the cache
    // has none) and builds the dialog (not shown yet). With includePackages the packages are
    // listed among the sizes.
    SetupPricing(Roles mainWindow, bool includePackages);
    ~SetupPricing();
    SetupPricing(const SetupPricing &) = delete;
    SetupPricing &operator=(const SetupPricing &) = delete;

    // Showing runs the modal dialog and returns once it has closed.
    void setVisible(bool visible);
    QDialog *dialog() const { return m_dialog; }

    void actionPerformed(const QString &command);
    // The close box and "Save & Close": the Edit/Order panel and the Invoicing tab follow the
    // prices, the show-pricing setting is written when it was switched, and the dialog closes.
    void close();

private:

    void buildDisplay();
    void setPriceListsModel();
    // The "Show*" boxes again, on the rows there are.
    void markCurrentList();
    void updateSelectedListPanel();
    void valueChanged();
    void tableChanged(int row);
    void setSelectedPriceList(const std::shared_ptr<PriceList> &list);
    void addPriceList();
    void removePriceList();
    void priceFocusGained(QLineEdit *field);
    void priceFocusLost(QLineEdit *field);
    void sizeVisibilityChanged(const std::shared_ptr<ImageSize> &size, bool visible);
    void setAllVisible(bool visible);
    std::shared_ptr<PriceList> findList(const QString &listId) const;

    Roles m_mainWindow;
    bool m_includePackages;
    std::shared_ptr<OrvelLab> m_lab;
    std::vector<std::shared_ptr<PriceList>> m_lists; // the lab's lists by id
    QString m_currentListId;
    std::shared_ptr<PriceList> m_currentList;
    int m_highlightedRow = -1;
    bool m_pricingVisibilityChanged = false;
    bool m_marking = false; // the dialog itself ticks the "Show*" boxes
    QString m_previousText;

    QPointer<QDialog> m_dialog;          // owned; the widgets below are the dialog's
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_listTitle = nullptr;
    WholeRowScrollArea *m_sizePane = nullptr;
    QCheckBox *m_showPricing = nullptr;
    QList<QCheckBox *> m_sizeBoxes;
    QList<QLineEdit *> m_priceFields;
    std::vector<std::shared_ptr<ImageSize>> m_shownSizes; // one per price field and size box
};

} // namespace orvella
