#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAbstractButton;
class QPlainTextEdit;
class QTabWidget;

namespace orvella {

class CropSet;
class DisplayableService;
class EditorOrdering;
class FinishingServicesPanel;
class ImageData;
class Order;
class OrvelLab;
class Service;
class ServiceToggleBinder;
class ServiceToggleGroup;

// The modal "Services" dialog: the lab's image services for one image (image level) and its
// current crop mask (crop level, the services starting with "*"), the retouching notes and, when
// the lab allows print-level services, the "Print Services" tab for the crop mask's prints.
// Nothing reaches the order before "Save & Close"; Cancel and the close box write nothing.
// GUI thread only.
class ImageServices : public QDialog
{
public:
    static constexpr char SAVE_AND_CLOSE[] = "saveandclose";
    static constexpr char CANCEL[] = "cancel";
    static constexpr char NOTES_PROMPT[] = "Add notes for lab retouching services.";
    static constexpr int WIDTH = 470;
    static constexpr int HEIGHT = 520;

    // Builds the whole dialog, not yet shown (exec shows it modally). The lab, image, crop mask
    // and order outlive the dialog; not owned. A null owner places the dialog over the main window.
    // The editor, when there is one, shows the saved services at once.
    ImageServices(OrvelLab &lab,
                  QWidget *owner,
                  std::shared_ptr<ImageData> imageData,
                  std::shared_ptr<CropSet> cropSet,
                  Order *order,
                  std::shared_ptr<EditorOrdering> editor = {});
    ~ImageServices() override;

    // Makes this dialog the lab's services manager (OrvelLab::showServicesManager), its saves
    // shown in that editor.
    static void install(std::shared_ptr<EditorOrdering> editor = {});

    // "saveandclose" or "cancel"; any other command does nothing.
    void actionPerformed(const QString &command);

    // The dialog's parts, for the people who test it. The toggles follow the lab's image services
    // in catalogue order, null for a separator.
    const std::vector<QAbstractButton *> &serviceToggles() const { return m_toggles; }
    QPlainTextEdit *notesArea() const { return m_notesArea; }
    // Null without print-level services.
    QTabWidget *tabs() const { return m_tabs; }
    FinishingServicesPanel *finishingPanel() const { return m_finishingPanel; }
    int selectedCount() const { return m_selectedCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *getServicesToolBar(int buttonGroups, int unselectableGroups);
    QWidget *buildImageServicesDisplay();
    void buildDialog(QWidget *owner);
    // Counts the toggles that are on and lets the notes be edited while any is.
    void servicesChanged();
    void focusGained();
    void saveAndClose();
    void cancel();

    OrvelLab &m_lab;                      // not owned
    std::shared_ptr<ImageData> m_imageData;
    std::shared_ptr<CropSet> m_cropSet;
    Order *m_order;                       // not owned
    std::shared_ptr<EditorOrdering> m_editor;
    std::vector<std::shared_ptr<const Service>> m_services;
    std::vector<std::shared_ptr<DisplayableService>> m_shown; // null for a separator
    std::vector<QAbstractButton *> m_toggles;                 // owned by the services panel
    std::vector<std::shared_ptr<ServiceToggleGroup>> m_groups;
    ServiceToggleBinder *m_binder;        // owned by the dialog
    QStringList m_selectedIds;
    QWidget *m_servicesToolBar = nullptr;  // owned by the dialog
    QPlainTextEdit *m_notesArea = nullptr; // owned by the dialog; null without image notes
    QTabWidget *m_tabs = nullptr;          // owned by the dialog
    FinishingServicesPanel *m_finishingPanel = nullptr; // owned by the tabs
    bool m_promptCleared = false;
    int m_selectedCount = 0;
    bool m_wasBlackAndWhite = false;
    bool m_wasSepia = false;
};

} // namespace orvella
