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

// The designers' modal "Preferences" dialog over the designer preferences: a tree of pages on the
// left, the chosen page on the right, "Cancel" and "Save & Close". Edits stay in the preferences
// until "Save & Close" writes them; "Cancel" after an edit asks, and "Yes" reloads the file.
// Ctrl+Shift+L in the dialog opens the lab-only login, whose state outlives the dialog.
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

    // Rebuilds the tree after the lab login changed; the first page is shown again.
    void refreshMenu();

Q_SIGNALS:
    // "Save & Close" wrote the preferences: an open designer takes its grid options again.
    void saved();

private:
    class Dialog;

    void buildMenu();
    void showPage(int index);
    void saveAndClose();
    void cancel();
    PreferencesPageConditions conditions() const;

    DesignerPreferences &m_preferences;
    std::vector<std::unique_ptr<PrefsManager>> m_pages;
    std::unique_ptr<LabLogin> m_login; // made at the first display
    // The showing dialog and two of its children; null between displays.
    QDialog *m_dialog = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_shown = nullptr;
};

} // namespace orvella
