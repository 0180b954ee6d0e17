#pragma once

#include "labproducts/ui/PreferencesPage.h"

#include <QObject>

#include <memory>
#include <vector>

class QDialog;
class QStackedWidget;
class QTreeWidget;

namespace orvella {

class DesignerPreferences;
class LabLogin;
class PrefsManager;
class SetupManager;
class TemplateDesigner;

// The designers' modal "Preferences" dialog over the designer preferences: a tree of pages on the
// left, the chosen page on the right, "Cancel" and "Save & Close". Edits stay in the preferences
// until "Save & Close" writes them; "Cancel" after an edit asks, and "Yes" reloads the file.
// Ctrl+Shift+L in the dialog opens the lab-only login, whose state outlives the dialog; while it is
// active the tree also lists the lab's setup pages, made at the first login and kept for the process
// (each display borrows them and hands them back before its dialog goes).
//
// One per process, made by the main window; every display makes a new dialog and new panels.
// GUI thread only.
class DesignerPreferencesWindow : public QObject
{
    Q_OBJECT

public:
    explicit DesignerPreferencesWindow(DesignerPreferences &preferences, QObject *parent = nullptr);
    ~DesignerPreferencesWindow() override;

    // Shows the dialog over the owner (null: no owner) and returns when it closed.
    void displayWindow(QWidget *owner);
    // The dialog while it shows, else null.
    QDialog *dialog() const { return m_dialog; }
    QTreeWidget *tree() const { return m_tree; }

    // Rebuilds the tree after the lab login changed; the first page is shown again. At the first
    // active login the setup pages are made from the current project's print sizes and the
    // template library.
    void refreshMenu();
    // The designer whose template library the setup pages offer (the full-screen designer
    // window's); not owned, it outlives this window. Read once, when the setup pages are made.
    void setTemplateLibrary(TemplateDesigner *designer) { m_library = designer; }

Q_SIGNALS:
    // "Save & Close" wrote the preferences: an open designer takes its grid options again.
    void saved();

private:
    class Dialog;

    void buildMenu();
    void createSetupPages();
    // The preference pages, then the setup pages in the order they were made.
    std::vector<PreferencesPage *> allPages() const;
    void showPage(int index);
    void saveAndClose();
    void cancel();
    PreferencesPageConditions conditions() const;

    DesignerPreferences &m_preferences;
    std::vector<std::unique_ptr<PrefsManager>> m_pages;
    std::vector<std::unique_ptr<SetupManager>> m_setupPages; // made at the first login
    std::unique_ptr<LabLogin> m_login; // made at the first display
    TemplateDesigner *m_library = nullptr; // not owned
    // The showing dialog and two of its children; null between displays.
    QDialog *m_dialog = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_shown = nullptr;
};

} // namespace orvella
