#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace orvella {

class EditorOrdering;
class ImageProject;
class ImageSize;
class MessageParent;
class OrvelLab;
class Package;

// The "Setup Packages" dialog: the photographer bundles print sizes of the open project's lab into
// packages, each ordered like one print size. Package files are written at every focus loss of a
// quantity field and removed at once on "Delete"; the lab's price lists and the project's orders
// follow the deleted packages when the dialog is saved and closed ("Save & Close" or its close box,
// both through the same save task).
//
// A plain object that owns its modal dialog; setVisible(true) runs it and returns once it closed.
//
// Threads: everything runs on the GUI thread except the save task's construct, which does the file
// and order work (package files, price lists, order lines). It shows its please-wait dialog and its
// messages through UiUtils; the please-wait dialog is application modal, so no input reaches the
// program while the task changes the lab, its price lists and the orders. The refresh of the
// Edit/Order panel and the closing run in the task's finished, on the GUI thread.
class SetupPackages
{
public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 420;
    static constexpr int MIN_DESCRIPTION_LENGTH = 1;
    static constexpr int MAX_DESCRIPTION_LENGTH = 8;

    // The Edit/Order panel's ordering parts, which follow the new packages, and the window the
    // dialog stands over; none without a main window.
    struct Roles
    {
        std::shared_ptr<EditorOrdering> ordering;
        std::shared_ptr<MessageParent> messages;
    };

    // Reads the main window's open project and its lab and builds the dialog (not shown yet).
    explicit SetupPackages(Roles mainWindow);
    ~SetupPackages();
    SetupPackages(const SetupPackages &) = delete;
    SetupPackages &operator=(const SetupPackages &) = delete;

    // Showing runs the modal dialog and returns once it has closed.
    void setVisible(bool visible);
    QDialog *dialog() const { return m_dialog; }

    void actionPerformed(const QString &command);
    // Case is ignored.
    bool packageExists(const QString &description) const;
    // Whether any order of the project holds prints of a size of that name.
    bool orderContainsPackage(const QString &description) const;
    void enableTextFields();
    void disableTextFields();

    // The close box: the empty-package check, then the same save as "Save & Close".
    void windowClosing();

    // The text of the "Empty Package(s)" warning for these descriptions.
    static QString emptyPackagesText(const QStringList &descriptions);

private:
    class SaveTask;

    void init();
    void buildDisplay();
    QWidget *initializeTable();
    void updateQuantities();
    void focusGained(QLineEdit *field);
    void focusLost(QLineEdit *field, bool temporary);
    void addPackage();
    void removePackage();
    void selectPackage();

    // ---- SetupPackages_save.cpp ----
    void savePackages();
    void saveAndClose();
    // 1 when no package is empty; otherwise the answer to the warning (0 "Ok", -1 closed). Any thread.
    int checkForEmptyPackages();
    // False, with the failure's text, when a price list could not be written.
    bool removeFromPriceLists(QString &failure);
    void updateOrders();
    // The Edit/Order panel's rows and the editor's cropper follow the new packages; GUI thread.
    void refreshEditOrder();

    Roles m_mainWindow;
    ImageProject *m_project = nullptr;                 // not owned
    std::shared_ptr<OrvelLab> m_lab;
    std::vector<std::shared_ptr<ImageSize>> m_sizes;   // the lab's plain sizes, reversed
    std::vector<std::shared_ptr<Package>> m_packages;  // the project's list, handed back at each change
    std::vector<std::shared_ptr<Package>> m_removed;   // deleted while the dialog is open
    std::shared_ptr<Package> m_currentPackage;
    QPointer<QDialog> m_dialog;                        // owned
    QComboBox *m_chooser = nullptr;                    // owned by the dialog, as are the fields
    QList<QLineEdit *> m_fields;                       // one per entry of m_sizes
    bool m_choosing = false;                           // the dialog itself changes the chooser
    bool m_saving = false;                             // a save task runs
};

} // namespace orvella
