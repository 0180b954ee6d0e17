#pragma once

#include "framework/DisposableDialog.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orvella {

class BasicProofCatalog;
class ImageGroup;
class ImageProject;
class MessageParent;
class OpenLab;
class ProofOrder;
class TableLayout;

// The modal "Proof Ordering" wizard over the open project: it creates or opens a loose proof
// order of the project's proof-orders folder, walks through the proof size, text-on-print, frame
// (or, for the partner lab, proof portfolio and event) options and the group of images, saving
// the order after every choice, and ends on the page that shows the summary and builds the order
// for the lab's upload or for a disc.
//
// Every control carries a component name; one handler dispatches on it. Going to a page builds
// it anew from the order.
//
// Threads: GUI thread only. The build runs on the builder's thread with a runner that waits for
// it; both reach the wizard only by queued calls. The dialog deletes itself once disposed.
class Proofing : public DisposableDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 425;
    static constexpr int HEIGHT = 420;
    static constexpr int SUMMARY_WIDTH = 410;
    static constexpr int SUMMARY_HEIGHT = 400;
    static constexpr int DROP_SHIP_WIDTH = 425;
    static constexpr int DROP_SHIP_HEIGHT = 450;

    // The main window's lab, whose proof catalogue the wizard reads, and the window it stands
    // over; the wizard opens only over a main window.
    struct Roles
    {
        std::shared_ptr<OpenLab> lab;
        std::shared_ptr<MessageParent> messages;
    };

    // Opens the wizard over the main window's project and returns at once, the wizard shown
    // modally. An ordinary lab's proof catalogue is read from its archive again first; when that
    // fails the "Xml Loading Error" message shows instead. Nothing without a project. GUI thread.
    static void open(Roles main);

    ~Proofing() override;

    // The project's proof-orders folder, made when missing.
    QString getProofOrderDir() const;
    // One order per readable file of that folder, in the folder's listing order.
    std::vector<std::shared_ptr<ProofOrder>> openAllProofOrders() const;
    // Null until an order is created or opened.
    const std::shared_ptr<ProofOrder> &getCurrentOrder() const { return m_order; }

    // The handler of every page control, by its component name.
    void actionPerformed(QObject *source);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Proofing(Roles main, ImageProject &project, std::unique_ptr<const BasicProofCatalog> catalog);

    void saveOrder();
    void showPage(QWidget *page);
    void updateText(const QString &fieldName, const QString &text);
    bool onMacTitle() const;
    QString title(const QString &text, bool alwaysFive = false) const;

    // Controls that report to the handler.
    QPushButton *addButton(QWidget *parent, const QString &text, const QString &name);
    QCheckBox *addCheckBox(QWidget *parent, const QString &text, const QString &name, bool checked);
    // A check box whose long text wraps beside it; clicking the text ticks it too.
    QWidget *addWrappedCheckBox(QWidget *parent, const QString &text, const QString &name, bool checked);
    QComboBox *addCombo(QWidget *parent, const QString &name, const QStringList &items, const QString &selected);
    QLineEdit *addField(QWidget *parent, const QString &name, const QString &text);
    // The row of Close, "< Back" and the forward button at the page's bottom.
    QWidget *buttonRow(QWidget *parent,
                       const QString &closeName,
                       const QString &backName,
                       const QString &forwardText,
                       const QString &forwardName);

    // Pages (Proofing.cpp, Proofing_pages.cpp).
    QWidget *buildProofOrderMain();
    QWidget *buildProofingOptions();
    QWidget *buildStandardProofInfo();
    QWidget *buildPortfolioOptions();
    QWidget *buildEventInformation();
    QWidget *buildEventDetails(bool wedding);
    QWidget *buildSelectImages();
    void createProofOrder();
    void openProofOrder();
    void proofingOptionsNext();
    void fillAlbumOptions(const QString &sheetSize);
    void backgroundColourChosen(const QString &colour);
    void eventTypeChosen(bool wedding);
    void groupChosen();
    void coverChosen();
    void selectImagesNext();
    void fillGroupControls();

    // The last page, the summary and the drop-ship dialog (Proofing_submit.cpp).
    QWidget *buildSubmitOrder();
    void completeOrder();
    void buildOrderFile(int megabytes, bool upload);
    void showOrderPreview();
    void closeSummaryDialog();
    QWidget *buildOrderPreview(QDialog *dialog);
    void writeOutOrderPreview();
    void showDropShip();
    QWidget *buildDropShipInfo(QDialog *dialog);
    void saveAndCloseDropShip();
    void cancelDropShip();
    void closeDropShipDialog();
    void dropShipWindowClosed();

    QWidget *m_main;                     // the main window, not owned
    ImageProject &m_project;             // the main window's when opened
    // The lab's, read when the wizard opened; null for the partner lab.
    std::unique_ptr<const BasicProofCatalog> m_catalog;
    const bool m_partnerLab;
    std::shared_ptr<ProofOrder> m_order; // shared with a running build

    // The current page's controls that other controls change; owned by the page.
    QPointer<QComboBox> m_openCombo;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLineEdit> m_setsField;
    QPointer<QComboBox> m_albumOptions;
    QPointer<QComboBox> m_backgroundImage;
    QPointer<QWidget> m_eventPage;
    QPointer<QWidget> m_eventDetails;
    QPointer<QComboBox> m_groupCombo;
    QPointer<QLabel> m_groupCount;
    QPointer<QListWidget> m_groupList;
    QPointer<QComboBox> m_coverCombo;
    QPointer<QCheckBox> m_dropShipBox;
    QPointer<QRadioButton> m_uploadButton;
    QPointer<QLineEdit> m_sizeField;
    std::vector<std::shared_ptr<ImageGroup>> m_offeredGroups; // the group combo's, after its placeholder
    std::vector<std::shared_ptr<ProofOrder>> m_offeredOrders;

    QPointer<DisposableDialog> m_dropShipDialog;
    QPointer<DisposableDialog> m_summaryDialog;
    QString m_summaryFolder; // null until the chooser was left on a folder
};

} // namespace orvella
