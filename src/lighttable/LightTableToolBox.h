#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace orvella {

class LightTablePanel;
class OvComboBox;
class RenamePanel;

// The light table's "Tool Box": a non-modal dialog owned by the main window with the tabs "Sort"
// (the current group by name or date and time shot), "Rename" (the current group's images),
// "Relink" (the originals of a group looked up in another folder) and "Print" (contact sheets).
// Made by the panel when its toggle is pressed and gone when it is released; closing the dialog
// releases the toggle. The box reads the panel that made it (its groups, its sort keys): the two
// are one window's parts.
//
// GUI thread. The relink runs on a worker with a copy of the folder and the records, each record
// changed under its own lock; its result comes back as a queued message.
class LightTableToolBox : public QDialog
{
    Q_OBJECT

public:
    // The panel outlives the box; the box belongs to the owner (the main window).
    LightTableToolBox(LightTablePanel *panel, QWidget *owner);
    ~LightTableToolBox() override;

    // The rename tab is handed the current group's images.
    void updateRename();
    // The relink tab's group chooser is filled again from the project's groups.
    void updateRelink();

private:
    QWidget *buildSortTab();
    QWidget *buildRenameTab();
    QWidget *buildRelinkTab();
    QWidget *buildPrintTab();
    void sort();
    void tabSelected(int index);
    void chooseRelinkFolder();
    void relink();

    LightTablePanel *m_panel; // not owned
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_sortKeys = nullptr;
    QButtonGroup *m_sortOrder = nullptr;
    RenamePanel *m_rename = nullptr;
    int m_renameTab = -1;
    OvComboBox *m_relinkGroups = nullptr;
    QLineEdit *m_relinkFolder = nullptr;
};

} // namespace orvella
